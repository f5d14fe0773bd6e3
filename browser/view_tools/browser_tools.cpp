/*
 * Makes every tool a child of the view, so the view deletes them. The zoom and print controllers
 * come first, because the context menu and the shortcuts use them.
 */
#include "browser/view_tools/browser_tools.h"

#include <QWebEngineView>

#include "browser/view_tools/browser_shortcuts.h"
#include "browser/view_tools/kiosk_context_menu.h"
#include "browser/view_tools/mouse_back_button.h"
#include "browser/view_tools/print_controller.h"
#include "browser/view_tools/zoom_controller.h"

void AddBrowserTools(QWebEngineView* view)
{
    auto* zoom = new ZoomController(view);
    auto* printer = new PrintController(view);
    new KioskContextMenu(view, [printer] { printer->Print(); });
    new BrowserShortcuts(view, *zoom, *printer);
    new MouseBackButton(view);
}
