/*
 * Binds the window-wide keys of a browser view to page navigation, the zoom and print controllers,
 * the view's find bar and full screen. Bind makes one QShortcut per key sequence on the view, so
 * one action can answer to several keys. Each activation is delivered later through the event
 * loop. The lambdas hold the zoom and print controllers by reference, so both must live at least
 * as long as the view's shortcuts.
 */
#include "browser/view_tools/browser_shortcuts.h"

#include <QShortcut>
#include <QWebEngineView>

#include "browser/load_errors/page_navigation.h"
#include "browser/view_tools/find_bar.h"
#include "browser/view_tools/print_controller.h"
#include "browser/view_tools/zoom_controller.h"

BrowserShortcuts::BrowserShortcuts(QWebEngineView* view, ZoomController& zoom, PrintController& printer)
    : QObject(view), m_view(view)
{
    QWebEnginePage* page = view->page();
    Bind({Qt::Key_F5, Qt::CTRL | Qt::Key_R}, [page] { ReloadPage(*page, false); });
    // The same reload with true as its second argument, against false for F5 and Ctrl+R above.
    Bind({Qt::CTRL | Qt::Key_F5, Qt::CTRL | Qt::SHIFT | Qt::Key_R},
         [page] { ReloadPage(*page, true); });
    Bind({Qt::ALT | Qt::Key_Left}, [page] { GoBack(*page); });
    Bind({Qt::ALT | Qt::Key_Right}, [page] { page->triggerAction(QWebEnginePage::Forward); });
    // Ctrl+= is Ctrl+plus without Shift on most keyboards.
    Bind({Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal}, [&zoom] { zoom.ZoomIn(); });
    Bind({Qt::CTRL | Qt::Key_Minus}, [&zoom] { zoom.ZoomOut(); });
    Bind({Qt::CTRL | Qt::Key_0}, [&zoom] { zoom.ResetZoom(); });
    Bind({Qt::CTRL | Qt::Key_F}, [view] { FindBar::Of(view).Toggle(); });
    Bind({Qt::CTRL | Qt::Key_P}, [&printer] { printer.Print(); });
    Bind({Qt::Key_F11}, [this] { ToggleFullScreen(); });
}

template <typename Action>
void BrowserShortcuts::Bind(std::initializer_list<QKeySequence> keys, Action action)
{
    for (const QKeySequence& key : keys) {
        auto* shortcut = new QShortcut(key, m_view);
        // Window context: the keys work wherever the focus is in the view's window, the find bar's
        // text box included.
        shortcut->setContext(Qt::WindowShortcut);
        // Queued: a print preview or a navigation must not run inside the
        // key event that asked for it.
        connect(shortcut, &QShortcut::activated, this, action, Qt::QueuedConnection);
    }
}

void BrowserShortcuts::ToggleFullScreen()
{
    QWidget* window = m_view->window();
    // XOR flips only the full-screen bit and keeps the other state bits. For example, Maximized
    // becomes Maximized|FullScreen and then Maximized again.
    window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
}
