/*
 * Separates engine and network failures from HTTP error statuses, and marks the error page's
 * data-URL document.
 */
#include "browser/load_errors/load_failure.h"

#include <QUrl>
#include <QWebEngineLoadingInfo>

bool IsLoadFailure(const QWebEngineLoadingInfo& info)
{
    return info.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
           info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain &&
           info.errorDomain() != QWebEngineLoadingInfo::NoErrorDomain;
}

bool IsErrorPageDocument(const QUrl& documentUrl)
{
    return documentUrl.scheme() == QLatin1String("data");
}
