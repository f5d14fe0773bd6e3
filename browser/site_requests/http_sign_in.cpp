/*
 * Connects one page's server and proxy sign-in requests to a modal dialog, counting the questions
 * asked per load. The start of a load resets the count. Each request beyond the limit is answered
 * with an empty authenticator and no dialog.
 */
#include "browser/site_requests/http_sign_in.h"

#include <QAuthenticator>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>

#include "browser/window/dialog_parent.h"

namespace {

// Enough for a mistyped password; a server that never accepts anything must
// not keep the user in a loop of dialogs.
constexpr int kMostQuestionsPerLoad = 3;

}

HttpSignIn::HttpSignIn(QWebEnginePage* page) : QObject(page), m_page(page)
{
    connect(page, &QWebEnginePage::authenticationRequired, this, &HttpSignIn::OnServerRequest);
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this, &HttpSignIn::OnProxyRequest);
    connect(page, &QWebEnginePage::loadingChanged, this, &HttpSignIn::OnLoadingChanged);
}

void HttpSignIn::OnServerRequest(const QUrl& requestUrl, QAuthenticator* authenticator)
{
    Answer(SignInDialog::Asker::Server, requestUrl.host(), authenticator);
}

void HttpSignIn::OnProxyRequest(const QUrl&, QAuthenticator* authenticator,
                                const QString& proxyHost)
{
    Answer(SignInDialog::Asker::Proxy, proxyHost, authenticator);
}

void HttpSignIn::OnLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // Only a new load's start resets the count, so repeated requests within one load add up.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        m_asked = 0;
}

void HttpSignIn::Answer(SignInDialog::Asker asker, const QString& host, QAuthenticator* authenticator)
{
    // E.g. a server that rejects every password: the first three requests show the dialog, and the
    // fourth gets an empty authenticator at once.
    if (m_asked >= kMostQuestionsPerLoad) {
        *authenticator = QAuthenticator();
        return;
    }
    ++m_asked;
    SignInDialog dialog(asker, host, authenticator->realm(), DialogParentOf(m_page));
    // Cancel or closing the dialog also answers with an empty authenticator, which gives up on
    // this request.
    if (dialog.exec() != QDialog::Accepted) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(dialog.User());
    authenticator->setPassword(dialog.Password());
}
