/*
 * Retries one page's failed loads. interceptRequest records the URL and method of the last
 * main-frame request, and OnLoadingChanged turns each load state into a Schedule, a Stop or
 * nothing. Schedule arms the single-shot timer, and its timeout calls Retry, which loads the
 * failed address again. m_failedUrl, m_attempt and m_retrying are shared by these methods, and
 * Stop clears all three.
 */
#include "browser/load_errors/failed_load_retry.h"

#include <QNetworkInformation>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInfo>

#include "browser/load_errors/load_failure.h"
#include "browser/load_errors/load_retry.h"

namespace {

bool IsNetworkFailure(const QWebEngineLoadingInfo& info)
{
    // Only failures IsLoadFailure accepts, so never an HTTP error status, and only codes in the
    // retried list; a cancelled load, -3, is not in it.
    return IsLoadFailure(info) && LoadErrorIsRetried(info.errorCode());
}

}

// Attempt 0 waits 5000 ms, attempt 2 waits 20000 ms, and attempt 4 and later 60000 ms.
FailedLoadRetry::Delays FailedLoadRetry::s_delays = [](int attempt) {
    return RetryDelaySeconds(attempt) * 1000;
};

void FailedLoadRetry::SetDelays(Delays delays)
{
    s_delays = delays;
}

FailedLoadRetry::FailedLoadRetry(QWebEnginePage* page)
    : QWebEngineUrlRequestInterceptor(page), m_page(page)
{
    page->setUrlRequestInterceptor(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &FailedLoadRetry::Retry);
    connect(page, &QWebEnginePage::loadingChanged, this, &FailedLoadRetry::OnLoadingChanged);
}

void FailedLoadRetry::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        return;
    m_lastRequestUrl = info.requestUrl();
    m_lastRequestMethod = info.requestMethod();
}

void FailedLoadRetry::OnLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        // The error page starts as a document of its own, then takes the
        // failed address.
        if (info.url() != m_failedUrl && !IsErrorPageDocument(info.url()))
            Stop();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        // The error page itself loads under the failed address.
        if (m_retrying || info.url() != m_failedUrl)
            Stop();
        break;
    case QWebEngineLoadingInfo::LoadFailedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus: {
        // A failure at the address last requested with POST counts as a sent form, and any failure
        // other than a network one ends the retries.
        const bool sentForm = info.url() == m_lastRequestUrl && m_lastRequestMethod == "POST";
        if (IsNetworkFailure(info) && !sentForm)
            Schedule(info.url());
        else
            Stop();
        break;
    }
    }
}

void FailedLoadRetry::Schedule(const QUrl& failedUrl)
{
    // A new failing address starts again from the first delay; the same address keeps its count,
    // so its waits keep growing.
    if (failedUrl != m_failedUrl) {
        m_failedUrl = failedUrl;
        m_attempt = 0;
    }
    // Cleared so that the error page's own success, loaded under the failed address, keeps the
    // retries going; Retry sets it again.
    m_retrying = false;
    m_timer.start(s_delays(m_attempt));
    RetrySoonerWhenOnline();
}

void FailedLoadRetry::Retry()
{
    // The page shows another address by now, so nothing is reloaded.
    if (m_page->url() != m_failedUrl) {
        Stop();
        return;
    }
    ++m_attempt;
    m_retrying = true;
    emit retrying(m_failedUrl);
    m_page->load(m_failedUrl);
}

void FailedLoadRetry::Stop()
{
    m_timer.stop();
    m_failedUrl.clear();
    m_attempt = 0;
    m_retrying = false;
}

void FailedLoadRetry::RetrySoonerWhenOnline()
{
    // From the first failure on: looking for the system's network state
    // costs every page's set-up several milliseconds.
    if (m_watchingNetwork)
        return;
    m_watchingNetwork = true;
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    QNetworkInformation* network = QNetworkInformation::instance();
    if (!network)
        return;
    connect(network, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability reachability) {
                // Only a retry still waiting is brought forward; stopping the timer first keeps it
                // from loading a second time.
                if (reachability != QNetworkInformation::Reachability::Online ||
                    !m_timer.isActive())
                    return;
                m_timer.stop();
                Retry();
            });
}
