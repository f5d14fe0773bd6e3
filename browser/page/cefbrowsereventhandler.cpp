#include "browser/page/cefbrowsereventhandler.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineCertificateError>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWidget>

#include "browser/agency_sites/navigation_guard.h"
#include "browser/downloads/download_name.h"
#include "browser/downloads/download_progress_window.h"
#include "browser/downloads/download_target.h"
#include "browser/downloads/download_texts.h"
#include "browser/load_errors/certificate_error_page.h"
#include "browser/load_errors/error_page.h"
#include "browser/load_errors/page_navigation.h"
#include "browser/page/browser_page.h"
#include "browser/site_requests/permission_answers.h"
#include "browser/window/browser_host_window.h"
#include "browser/window/dialog_parent.h"
#include "browser/window/file_details_model.h"
#include "platform/code_page.h"
#include "platform/message_box.h"

std::u16string g_strBrowserTitle;

namespace {

// The core names the engine's codes by Chromium's numbers, as Qt does.
using QtReason = QWebEngineDownloadRequest::DownloadInterruptReason;
static_assert(int(DownloadInterruptReason::FileFailed) == QtReason::FileFailed);
static_assert(int(DownloadInterruptReason::FileNoSpace) == QtReason::FileNoSpace);
static_assert(int(DownloadInterruptReason::FileHashMismatch) == QtReason::FileHashMismatch);
static_assert(int(DownloadInterruptReason::NetworkFailed) == QtReason::NetworkFailed);
static_assert(int(DownloadInterruptReason::NetworkInvalidRequest) == QtReason::NetworkInvalidRequest);
static_assert(int(DownloadInterruptReason::ServerFailed) == QtReason::ServerFailed);
static_assert(int(DownloadInterruptReason::ServerUnreachable) == QtReason::ServerUnreachable);
static_assert(int(DownloadInterruptReason::UserCanceled) == QtReason::UserCanceled);
static_assert(int(CertificateErrorCode::CommonNameInvalid) ==
              QWebEngineCertificateError::CertificateCommonNameInvalid);
static_assert(int(CertificateErrorCode::DateInvalid) == QWebEngineCertificateError::CertificateDateInvalid);
static_assert(int(CertificateErrorCode::AuthorityInvalid) ==
              QWebEngineCertificateError::CertificateAuthorityInvalid);
static_assert(int(CertificateErrorCode::Revoked) == QWebEngineCertificateError::CertificateRevoked);

QString ProposedDownloadFile(const QString& suggestedName)
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const std::string folder = ProposedDownloadFolder(
        downloads.toStdString(), QFileInfo(downloads).isDir(), QDir::homePath().toStdString());
    const QString name = QString::fromStdU16String(
        ReadableDownloadName(suggestedName.toStdU16String(), Gb18030ToWide));
    return QString::fromStdString(ProposedDownloadPath(folder, name.toStdString()));
}

QString AskSaveTarget(QWidget* owner, const QString& suggestedName)
{
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileDetailsModel(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(ProposedDownloadFile(suggestedName));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QString PageFor(int errorCode, const QString& errorText, const QUrl& failedUrl, int backSteps)
{
    const std::string url = failedUrl.toString().toStdString();
    if (IsCertificateError(errorCode))
        return QString::fromStdString(ComposeCertificateErrorPage(url, errorCode));
    return QString::fromStdString(ComposeErrorPage(url, errorText.toStdString(), errorCode, backSteps));
}

}

CCefBrowserEventHandler::CCefBrowserEventHandler(BrowserHostWindow& mainWindow,
                                                 QWebEngineProfile* profile)
    : m_mainWindow(mainWindow),
      m_permissions(std::make_unique<PermissionAnswers>()),
      m_navigation(std::make_unique<NavigationGuard>())
{
    if (profile)
        connect(profile, &QWebEngineProfile::downloadRequested, this,
                &CCefBrowserEventHandler::OnDownloadRequested);
}

CCefBrowserEventHandler::~CCefBrowserEventHandler()
{
    CloseAllBrowsers(true);
}

// Display.

void CCefBrowserEventHandler::OnTitleChange(BrowserPage& browser, const QString& title)
{
    // Every page has its main frame here, so the title always becomes the
    // main window's caption.
    m_mainWindow.HostWidget().setWindowTitle(title);
    g_strBrowserTitle = title.toStdU16String();
    m_mainWindow.OnBrowserTitle(browser.HostWindow());
}

// Load.

void CCefBrowserEventHandler::OnLoadError(BrowserPage& browser, int errorCode,
                                          const QString& errorText, const QUrl& failedUrl)
{
    if (!LoadErrorShowsPage(errorCode))
        return;
    browser.setHtml(PageFor(errorCode, errorText, failedUrl, ErrorPageBackSteps(browser)), failedUrl);
}

// Life span.

void CCefBrowserEventHandler::OnAfterCreated(BrowserPage& browser)
{
    m_browserList.push_back(&browser);
    m_mainWindow.OnBrowserWindowCreated(browser.HostWindow());
}

bool CCefBrowserEventHandler::DoClose(BrowserPage& browser)
{
    if (!browser.IsPopup())
        m_bMainBrowserClosing = true;
    return false;
}

void CCefBrowserEventHandler::OnBeforeClose(const BrowserPage& browser)
{
    const auto entry = std::find(m_browserList.begin(), m_browserList.end(), &browser);
    if (entry != m_browserList.end())
        m_browserList.erase(entry);
    if (m_browserList.empty())
        emit quitRequested();
    if (m_bClosingAll)
        // Not inside the closing page's destruction.
        QMetaObject::invokeMethod(this, &CCefBrowserEventHandler::CloseNextBrowser,
                                  Qt::QueuedConnection);
}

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
    const auto placed = m_downloadTargets.find(download->id());
    const bool resumed = placed != m_downloadTargets.end();
    QWidget* owner = DialogParentOf(browser);
    if (!owner)
        owner = &m_mainWindow.HostWidget();
    const QString target = resumed ? placed->second : AskSaveTarget(owner, suggestedName);
    if (target.isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo targetFile(target);
    download->setDownloadDirectory(targetFile.absolutePath());
    download->setDownloadFileName(targetFile.fileName());
    m_downloadTargets[download->id()] = target;
    DownloadWindow().Track(download);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, page = QPointer<BrowserPage>(browser), download] {
                OnDownloadUpdated(page, download);
            });
    download->accept();
}

void CCefBrowserEventHandler::OnDownloadUpdated(BrowserPage* browser,
                                                QWebEngineDownloadRequest* download)
{
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        ShowMessageBox(u"下载成功");
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        // The engine has given up resuming it; its partial file goes.
        ShowMessageBox(DownloadFailureText(download->downloadFileName().toStdU16String(),
                                           download->interruptReason()));
        download->cancel();
        return;
    case QWebEngineDownloadRequest::DownloadCancelled:
        break;
    default:
        return;
    }
    // A pop-up that only started the download has nothing left to show.
    if (browser && browser->IsPopup() && !browser->HasDocument())
        browser->CloseBrowser();
}

void CCefBrowserEventHandler::OnDownloadRequested(QWebEngineDownloadRequest* download)
{
    BrowserPage* browser = FindBrowser(download->page());
    OnBeforeDownload(browser, download, download->suggestedFileName());
}

// Closing every browser.

void CCefBrowserEventHandler::CloseAllBrowsers(bool bForceClose)
{
    if (!bForceClose) {
        m_bClosingAll = true;
        CloseNextBrowser();
        return;
    }
    m_bClosingAll = false;
    std::vector<QPointer<QWidget>> windows;
    for (BrowserPage* browser : m_browserList)
        windows.emplace_back(browser->HostWindow());
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
}

bool CCefBrowserEventHandler::IsClosing() const
{
    return m_browserList.empty() || (m_bMainBrowserClosing && m_browserList.size() == 1);
}

void CCefBrowserEventHandler::CloseNextBrowser()
{
    if (!m_bClosingAll)
        return;
    if (IsClosing()) {
        m_bClosingAll = false;
        m_mainWindow.HostWidget().close();
        return;
    }
    // The list starts with the main browser, whose close ends the main window.
    m_browserList.back()->RequestClose();
}

bool CCefBrowserEventHandler::MayCloseMainWindow()
{
    return !m_downloadWindow || m_downloadWindow->RunningCount() == 0 ||
           m_downloadWindow->ConfirmEndingDownloads(&m_mainWindow.HostWidget());
}

DownloadProgressWindow& CCefBrowserEventHandler::DownloadWindow()
{
    // Made at the first download: most sessions have none.
    if (!m_downloadWindow)
        m_downloadWindow = new DownloadProgressWindow(&m_mainWindow.HostWidget());
    return *m_downloadWindow;
}

PermissionAnswers& CCefBrowserEventHandler::Permissions() const
{
    return *m_permissions;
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
    const auto entry = std::find(m_browserList.begin(), m_browserList.end(), page);
    return entry == m_browserList.end() ? nullptr : *entry;
}
