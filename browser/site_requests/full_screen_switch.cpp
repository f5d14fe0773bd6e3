/*
 * Turns a page's full-screen requests into window states. OnRequested accepts a request to enter
 * only when the page has a view; Enter saves the top-level window's state, adds the full-screen
 * flag and installs an Esc shortcut that asks the page to exit. That exit comes back as another
 * request, which reaches Leave, and Leave restores the saved state and removes the shortcut.
 */
#include "browser/site_requests/full_screen_switch.h"

#include <QShortcut>
#include <QWebEngineFullScreenRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

FullScreenSwitch::FullScreenSwitch(QWebEnginePage* page) : QObject(page), m_page(page)
{
    // The engine refuses every request while this is off.
    page->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    connect(page, &QWebEnginePage::fullScreenRequested, this, &FullScreenSwitch::OnRequested);
}

void FullScreenSwitch::OnRequested(QWebEngineFullScreenRequest request)
{
    QWebEngineView* view = QWebEngineView::forPage(m_page);
    if (request.toggleOn() && !view) {
        request.reject();
        return;
    }
    request.accept();
    if (request.toggleOn())
        Enter(view->window());
    else
        Leave();
}

void FullScreenSwitch::Enter(QWidget* window)
{
    // A second request to enter while already full screen keeps the first saved state, so Leave
    // still restores the window to how it was before.
    if (m_window)
        return;
    m_window = window;
    m_formerState = window->windowState();
    window->setWindowState(m_formerState | Qt::WindowFullScreen);
    // The shortcut is a child of the window, so it goes with the window if the window is deleted
    // first, and m_escape then turns null.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(m_escape, &QShortcut::activated, this,
            [this] { m_page->triggerAction(QWebEnginePage::ExitFullScreen); });
}

void FullScreenSwitch::Leave()
{
    delete m_escape;
    if (m_window)
        m_window->setWindowState(m_formerState);
    m_window = nullptr;
}
