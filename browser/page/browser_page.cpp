/*
 * Implements a browser page for the main window or a pop-up, forwarding title changes, load
 * failures and close requests to its BrowserEvents client. It also attaches the helpers for crash
 * recovery, sign-in, permissions, full screen and retries. Each navigation passes the client's
 * NavigationGuard first. A pop-up counts as shown, and is reported to the client with
 * OnAfterCreated, only once its first main-frame navigation is allowed or a load starts. A close
 * request goes to the client's DoClose, then to CloseBrowser, which closes the main window or
 * deletes a pop-up's window later.
 */
#include "browser/page/browser_page.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include "browser/agency_sites/navigation_guard.h"
#include "browser/load_errors/failed_load_retry.h"
#include "browser/load_errors/load_failure.h"
#include "browser/load_errors/renderer_crash_recovery.h"
#include "browser/page/browser_events.h"
#include "browser/site_requests/full_screen_switch.h"
#include "browser/site_requests/http_sign_in.h"
#include "browser/site_requests/permission_question.h"
#include "browser/site_requests/upload_chooser.h"
#include "browser/view_tools/browser_tools.h"
#include "browser/view_tools/print_controller.h"
#include "browser/window/browser_popup_window.h"
#include "browser/window/dialog_parent.h"

namespace {

// The engine asks its leave-page question through javaScriptConfirm, in this text.
bool IsLeavePageQuestion(const QString& message)
{
    // Translated in the engine's own context, so the comparison follows the language of the
    // engine's texts.
    return message == QCoreApplication::translate("QWebEnginePage",
                                                  "Are you sure you want to leave this page? "
                                                  "Changes that you made may not be saved.");
}

// The site's host: the whole address would carry its query, and with it the
// device's fingerprint, across the screen.
QString DialogTitle(const QUrl& securityOrigin)
{
    const QString host = securityOrigin.host();
    // An origin with no host, as for a data page, falls back to the application's name.
    return host.isEmpty() ? QGuiApplication::applicationDisplayName() : host;
}

bool AskPlainText(QWidget* parent, QMessageBox::Icon icon, const QUrl& securityOrigin,
                  const QString& message, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, DialogTitle(securityOrigin), message, buttons, parent);
    // A page's text is never markup here.
    box.setTextFormat(Qt::PlainText);
    // Only the Ok button counts as accepted; Cancel or closing the box returns false.
    return box.exec() == QMessageBox::Ok;
}

}

BrowserPage::BrowserPage(QWebEngineProfile* profile, BrowserEvents& client, Kind kind,
                         QWebEngineView* view, QWidget* hostWindow)
    : QWebEnginePage(profile, view),
      m_client(client),
      m_kind(kind),
      m_hostWindow(hostWindow),
      // The main window shows its own browser.
      m_bShown(kind == Kind::Main)
{
    view->setPage(this);
    // Parented to the view, so it lives as long as the view does.
    new RendererCrashRecovery(*this, *view);
    AddBrowserTools(view);
    connect(this, &QWebEnginePage::titleChanged, this,
            [this](const QString& title) { m_client.OnTitleChange(*this, title); });
    connect(this, &QWebEnginePage::loadingChanged, this, &BrowserPage::OnLoadingChanged);
    connect(this, &QWebEnginePage::windowCloseRequested, this,
            &BrowserPage::OnWindowCloseRequested);
    new HttpSignIn(this);
    new PermissionQuestion(this, m_client.Permissions());
    new FullScreenSwitch(this);
    new FailedLoadRetry(this);
}

BrowserPage::~BrowserPage()
{
    // Every page reports its end to the client from here, whichever way it was deleted.
    m_client.OnBeforeClose(*this);
}

bool BrowserPage::IsPopup() const
{
    return m_kind == Kind::Popup;
}

bool BrowserPage::HasDocument() const
{
    // Committed documents enter the history as they show, before their load
    // ends; a navigation that turned into a download never does.
    return history()->count() > 0;
}

QWidget* BrowserPage::HostWindow() const
{
    return m_hostWindow;
}

void BrowserPage::RequestClose()
{
    // Runs the page's leave-page handlers first; the engine emits windowCloseRequested only if the
    // close is confirmed.
    triggerAction(QWebEnginePage::RequestClose);
}

void BrowserPage::CloseBrowser()
{
    // Set before anything else, so ShowPopup never shows a page on its way out.
    m_bClosing = true;
    if (!m_hostWindow)
        return;
    if (m_kind == Kind::Main) {
        // The main page closes its top-level window, whose closeEvent takes over from there.
        m_hostWindow->window()->close();
        return;
    }
    // Later, not now: this may run inside one of the page's own signals.
    m_hostWindow->hide();
    m_hostWindow->deleteLater();
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const NavigationFrame frame = !isMainFrame ? NavigationFrame::SubFrame
                                  : IsPopup()  ? NavigationFrame::Popup
                                               : NavigationFrame::MainWindow;
    // The windows have no address bar: only the launcher's own code types an
    // address.
    const NavigationStarter starter =
        type == NavigationTypeTyped ? NavigationStarter::Launcher : NavigationStarter::Page;
    // A pop-up not yet shown has no window to own a dialog, so the guard's questions get no
    // parent.
    QWidget* dialogParent = m_bShown ? DialogParentOf(this) : nullptr;
    if (m_client.Navigation().Allows(url, frame, starter, dialogParent)) {
        // The first allowed main-frame navigation shows a pop-up; later ones return at once inside
        // ShowPopup.
        if (isMainFrame)
            ShowPopup();
        return true;
    }
    // A pop-up refused before it ever committed a document has nothing to show and is closed; one
    // already showing a page stays.
    if (isMainFrame && IsPopup() && !HasDocument())
        CloseBrowser();
    return false;
}

QWebEnginePage* BrowserPage::createWindow(WebWindowType)
{
    auto* popup = new BrowserPopupWindow();
    // The pop-up window hosts the new page's view; the page stays unshown until ShowPopup.
    auto* page = new BrowserPage(profile(), m_client, Kind::Popup, popup->View(), popup);
    // A pop-up that a script writes into loads no address of its own.
    connect(page, &QWebEnginePage::loadStarted, page, &BrowserPage::ShowPopup);
    return page;
}

QStringList BrowserPage::chooseFiles(FileSelectionMode mode, const QStringList&,
                                     const QStringList& acceptedMimeTypes)
{
    return ChooseUploadFiles(DialogParentOf(this), mode, acceptedMimeTypes);
}

void BrowserPage::ShowPopup()
{
    if (m_bShown || m_bClosing)
        return;
    m_bShown = true;
    // Runs at most once per page, so the client hears of each pop-up once.
    m_client.OnAfterCreated(*this);
}

void BrowserPage::javaScriptAlert(const QUrl& securityOrigin, const QString& msg)
{
    AskPlainText(DialogParentOf(this), QMessageBox::Information, securityOrigin, msg, QMessageBox::Ok);
}

bool BrowserPage::javaScriptConfirm(const QUrl& securityOrigin, const QString& msg)
{
    // The dialog runs its own event loop, in which the page may be deleted; the guarded pointer
    // tells whether it still exists afterwards.
    QPointer<BrowserPage> self(this);
    const bool accepted = AskPlainText(DialogParentOf(this), QMessageBox::Question, securityOrigin, msg,
                                       QMessageBox::Ok | QMessageBox::Cancel);
    // A refused leave-page question tells the client that the close it started will not happen.
    if (self && !accepted && IsLeavePageQuestion(msg))
        m_client.OnCloseCancelled(*this);
    return accepted;
}

bool BrowserPage::javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                                   const QString& defaultValue, QString* result)
{
    QInputDialog dialog(DialogParentOf(this));
    dialog.setWindowTitle(DialogTitle(securityOrigin));
    dialog.setLabelText(msg);
    dialog.setTextValue(defaultValue);
    // A QLabel may render text that looks like markup as rich text; forcing plain text keeps the
    // page's message literal.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *result = dialog.textValue();
    return true;
}

void BrowserPage::OnLoadingChanged(const QWebEngineLoadingInfo& info)
{
    // HTTP error statuses and successful loads stay with the page; only engine or network failures
    // reach the client.
    if (IsLoadFailure(info))
        m_client.OnLoadError(*this, info.errorCode(), info.errorString(), info.url());
}

void BrowserPage::OnWindowCloseRequested()
{
    // A page that prints and then closes itself is closed once its print has
    // ended: the engine returns from print() before the preview opens.
    PrintController* printer = PrintController::Of(QWebEngineView::forPage(this));
    // While a print runs, the close waits for printingEnded, and this method runs again then
    // through a single-shot connection.
    if (printer && printer->IsPrinting()) {
        // Connected once, however often the page asks to close during one print.
        if (!m_bCloseAfterPrint)
            connect(printer, &PrintController::printingEnded, this,
                    &BrowserPage::OnWindowCloseRequested, Qt::SingleShotConnection);
        m_bCloseAfterPrint = true;
        return;
    }
    m_bCloseAfterPrint = false;
    // A true answer from DoClose keeps the page; otherwise it closes now.
    if (!m_client.DoClose(*this))
        CloseBrowser();
}


