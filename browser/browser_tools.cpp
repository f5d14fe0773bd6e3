/*
 * Fits a view with zoom, printing, a context menu, shortcuts and the mouse back button; the menu
 * and the shortcuts use the zoom and print controllers made just before them.
 */
#include "browser/browser_tools.h"

#include <QWebEngineView>

#include "browser/browser_shortcuts.h"
#include "browser/kiosk_context_menu.h"
#include "browser/mouse_back_button.h"
#include "browser/print_controller.h"
#include "browser/zoom_controller.h"

void AddBrowserTools(QWebEngineView* view)
{
    auto* zoom = new ZoomController(view);
    auto* printer = new PrintController(view);
    new KioskContextMenu(view, [printer] { printer->Print(); });
    new BrowserShortcuts(view, *zoom, *printer);
    new MouseBackButton(view);
}
