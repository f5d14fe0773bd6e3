/*
 * Routes every browser's events through one client: pages report creation, title changes, load
 * failures, closes and downloads, and the handler keeps m_browserList in creation order with the
 * main browser first. A polite CloseAllBrowsers sets m_bClosingAll and asks the newest browser to
 * close; each OnBeforeClose queues CloseNextBrowser for the next one, until IsClosing lets the
 * main window close. OnCloseCancelled clears both closing flags, so a page that keeps its window
 * stops the round. Downloads come from the profile, are matched to their page by address and go to
 * the download manager; their state changes come back to close a pop-up that never showed a page.
 */
#include "browser/page/cefbrowsereventhandler.h"

#include <algorithm>

#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWidget>

#include "browser/agency_sites/navigation_guard.h"
#include "browser/downloads/download_manager.h"
#include "browser/load_errors/certificate_error_page.h"
#include "browser/load_errors/error_page.h"
#include "browser/load_errors/page_navigation.h"
#include "browser/page/browser_page.h"
#include "browser/window/browser_host_window.h"
#include "browser/window/dialog_parent.h"

// Written on every title change of any browser, so it holds whichever browser changed its title
// last.
std::u16string g_strBrowserTitle;

namespace {

// The core names the engine's certificate errors by Chromium's numbers, as Qt does.
static_assert(int(CertificateErrorCode::CommonNameInvalid) ==
              QWebEngineCertificateError::CertificateCommonNameInvalid);
static_assert(int(CertificateErrorCode::DateInvalid) == QWebEngineCertificateError::CertificateDateInvalid);
static_assert(int(CertificateErrorCode::AuthorityInvalid) ==
              QWebEngineCertificateError::CertificateAuthorityInvalid);
static_assert(int(CertificateErrorCode::Revoked) == QWebEngineCertificateError::CertificateRevoked);

// Builds the replacement HTML for a failed load: a code that IsCertificateError accepts gets the
// certificate page, which takes only the URL and code; every other code gets the general page with
// the error text and the back-step count.
QString PageFor(int errorCode, const QString& errorText, const QUrl& failedUrl, int backSteps)
{
    const std::string url = failedUrl.toString().toStdString();
    if (IsCertificateError(errorCode))
        return QString::fromStdString(ComposeCertificateErrorPage(url, errorCode));
    return QString::fromStdString(ComposeErrorPage(url, errorText.toStdString(), errorCode, backSteps));
}

}

// The download signal is connected only when a profile is given; with a null profile no download
// reaches this handler.
CCefBrowserEventHandler::CCefBrowserEventHandler(BrowserHostWindow& mainWindow, QWebEngineProfile* profile,
                                                 DownloadManager& downloads,
                                                 PermissionAnswers& permissions)
    : m_mainWindow(mainWindow),
      m_downloads(downloads),
      m_permissions(permissions),
      m_navigation(std::make_unique<NavigationGuard>())
{
    if (profile)
        connect(profile, &QWebEngineProfile::downloadRequested, this,
                &CCefBrowserEventHandler::OnDownloadRequested);
}

CCefBrowserEventHandler::~CCefBrowserEventHandler()
{
    // Destruction takes the forced path, so windows are deleted without any page being asked.
    CloseAllBrowsers(true);
}

// Display.

void CCefBrowserEventHandler::OnTitleChange(BrowserPage& browser, const QString& title)
{
    // Every page has its main frame here, so the title always becomes the
    // main window's caption.
    m_mainWindow.HostWidget().setWindowTitle(title);
    g_strBrowserTitle = title.toStdU16String();
    // The global is updated before the main window is notified, so a read of it during
    // OnBrowserTitle already sees this title.
    m_mainWindow.OnBrowserTitle(browser.HostWindow());
}

// Load.

void CCefBrowserEventHandler::OnLoadError(BrowserPage& browser, int errorCode,
                                          const QString& errorText, const QUrl& failedUrl)
{
    // Codes that LoadErrorShowsPage rejects leave the engine's own result in place.
    if (!LoadErrorShowsPage(errorCode))
        return;
    // The failed URL is passed as the base URL, so the error page keeps the address that failed.
    browser.setHtml(PageFor(errorCode, errorText, failedUrl, ErrorPageBackSteps(browser)), failedUrl);
}

// Life span.

void CCefBrowserEventHandler::OnAfterCreated(BrowserPage& browser)
{
    // Appended, so creation order is kept and the newest pop-up is always at the back, which
    // CloseNextBrowser relies on.
    m_browserList.push_back(&browser);
    m_mainWindow.OnBrowserWindowCreated(browser.HostWindow());
}

bool CCefBrowserEventHandler::DoClose(BrowserPage& browser)
{
    // Only the main browser's agreement is noted; with it set and one browser left, IsClosing lets
    // the main window end. Returning false lets the close go on.
    if (!browser.IsPopup())
        m_bMainBrowserClosing = true;
    return false;
}

void CCefBrowserEventHandler::OnBeforeClose(const BrowserPage& browser)
{
    // A browser that is not in the list is simply ignored here.
    const auto entry = std::find(m_browserList.begin(), m_browserList.end(), &browser);
    if (entry != m_browserList.end())
        m_browserList.erase(entry);
    // After the last removal the signal fires; if a round is running, the queued CloseNextBrowser
    // then finds the list empty and closes the main window.
    if (m_browserList.empty())
        emit quitRequested();
    if (m_bClosingAll)
        // Not inside the closing page's destruction.
        QMetaObject::invokeMethod(this, &CCefBrowserEventHandler::CloseNextBrowser,
                                  Qt::QueuedConnection);
}

// A flag left set would let a later close finish a round the user stopped, or make IsClosing true
// too early.
void CCefBrowserEventHandler::OnCloseCancelled(BrowserPage&)
{
    m_bClosingAll = false;
    m_bMainBrowserClosing = false;
}

// Downloads.

void CCefBrowserEventHandler::OnBeforeDownload(BrowserPage* browser,
                                               QWebEngineDownloadRequest* download,
                                               const QString& suggestedName)
{
    // A download with no known page, or a page without a dialog parent, asks its questions over
    // the main window.
    QWidget* owner = DialogParentOf(browser);
    if (!owner)
        owner = &m_mainWindow.HostWidget();
    // When the manager declines the download, no state watch is attached, so OnDownloadUpdated
    // never runs for it.
    if (!m_downloads.Start(download, suggestedName, *owner, m_mainWindow.HostWidget()))
        return;
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, page = QPointer<BrowserPage>(browser), download] {
                OnDownloadUpdated(page, download);
            });
}

void CCefBrowserEventHandler::OnDownloadUpdated(BrowserPage* browser,
                                                QWebEngineDownloadRequest* download)
{
    // An interrupted download is cancelled next, after its message.
    if (download->state() != QWebEngineDownloadRequest::DownloadCompleted &&
        download->state() != QWebEngineDownloadRequest::DownloadCancelled)
        return;
    // A pop-up that only started the download has nothing left to show.
    if (browser && browser->IsPopup() && !browser->HasDocument())
        browser->CloseBrowser();
}

void CCefBrowserEventHandler::OnDownloadRequested(QWebEngineDownloadRequest* download)
{
    // A page that is not in the list gives null, and the download still goes on without a page.
    BrowserPage* browser = FindBrowser(download->page());
    OnBeforeDownload(browser, download, download->suggestedFileName());
}

// Closing every browser.

void CCefBrowserEventHandler::CloseAllBrowsers(bool bForceClose)
{
    // Polite round: only the first browser is asked here; each later step runs from OnBeforeClose.
    if (!bForceClose) {
        m_bClosingAll = true;
        CloseNextBrowser();
        return;
    }
    m_bClosingAll = false;
    // The windows are copied out first because deleting one can end its browser and change
    // m_browserList; a QPointer that is already null makes its delete do nothing.
    std::vector<QPointer<QWidget>> windows;
    for (BrowserPage* browser : m_browserList)
        windows.emplace_back(browser->HostWindow());
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

bool CCefBrowserEventHandler::IsClosing() const
{
    // E.g. with {main, pop-up} and the main browser agreed this is false until the pop-up is gone;
    // with {main} and the main browser agreed it is true.
    return m_browserList.empty() || (m_bMainBrowserClosing && m_browserList.size() == 1);
}

void CCefBrowserEventHandler::CloseNextBrowser()
{
    // A queued call left over from a cancelled round does nothing.
    if (!m_bClosingAll)
        return;
    if (IsClosing()) {
        m_bClosingAll = false;
        // Closing the main window ends the main browser with it.
        m_mainWindow.HostWidget().close();
        return;
    }
    // The list starts with the main browser, whose close ends the main window.
    m_browserList.back()->RequestClose();
}

bool CCefBrowserEventHandler::MayCloseMainWindow()
{
    // The main window is the parent of any question about running downloads.
    return m_downloads.MayEndSession(m_mainWindow.HostWidget());
}

PermissionAnswers& CCefBrowserEventHandler::Permissions() const
{
    return m_permissions;
}

NavigationGuard& CCefBrowserEventHandler::Navigation() const
{
    return *m_navigation;
}

const std::vector<BrowserPage*>& CCefBrowserEventHandler::Browsers() const
{
    return m_browserList;
}

BrowserPage* CCefBrowserEventHandler::FindBrowser(const QObject* page) const
{
    // Matching is by address alone, so any QObject that is not a listed page gives null.
    const auto entry = std::find(m_browserList.begin(), m_browserList.end(), page);
    return entry == m_browserList.end() ? nullptr : *entry;
}
