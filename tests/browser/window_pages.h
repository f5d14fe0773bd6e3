#pragma once

#include <memory>

#include <QCursor>
#include <QPoint>
#include <QString>
#include <QWebEngineView>
#include <QUrl>

#include "browser/downloads/download_manager.h"
#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "browser/site_requests/permission_answers.h"
#include "launch/launch_state.h"
#include "tests/browser/desktop_input.h"
#include "tests/support/gui_waits.h"
#include "tests/support/page_script.h"

// The main window's own page; null until the window has made it.
inline BrowserPage* MainPageOf(const CVantorDlg& window)
{
    const auto& browsers = window.BrowserClient().Browsers();
    return browsers.empty() ? nullptr : browsers.front();
}

// Opens a pop-up from the main page's script and waits until it shows its
// title, maximised; null when none came.
inline BrowserPage* OpenPopupByScript(const CVantorDlg& window, const QString& path, const QString& title)
{
    const auto& browsers = window.BrowserClient().Browsers();
    const size_t before = browsers.size();
    MainPageOf(window)->runJavaScript(QStringLiteral("window.open('%1')").arg(path));
    if (!WaitFor([&] { return browsers.size() == before + 1; }))
        return nullptr;
    BrowserPage* popup = browsers.back();
    if (!WaitFor([&] { return popup->title() == title; }) || !WaitUntilMaximised(*popup->HostWindow()))
        return nullptr;
    return popup;
}

// A main window on `url`, maximised, once the page there has loaded; null when
// it did not come.
inline std::unique_ptr<CVantorDlg> OpenMainWindowOn(QWebEngineProfile* profile, DownloadManager& downloads,
                                                    PermissionAnswers& permissions, const QUrl& url)
{
    LaunchState.StartUrl = url.toString().toStdU16String();
    auto window = std::make_unique<CVantorDlg>(profile, downloads, permissions);
    window->OpenStartUrl();
    window->show();
    if (!WaitUntilMaximised(*window) || !MainPageOf(*window))
        return nullptr;
    BrowserPage* page = MainPageOf(*window);
    const bool loaded = WaitFor([&] {
        return page->url() == url &&
               RunScript(page, QStringLiteral("document.readyState")) == QStringLiteral("complete");
    });
    return loaded ? std::move(window) : nullptr;
}

// The page's window active, as the window manager has it, and the keyboard in
// the page's view.
inline bool FocusPage(QWebEnginePage* page)
{
    QWebEngineView* view = QWebEngineView::forPage(page);
    QWidget* window = view->window();
    window->raise();
    window->activateWindow();
    RunXdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                QString::number(window->winId())});
    if (!WaitFor([&] { return window->isActiveWindow(); }))
        return false;
    view->setFocus();
    return WaitFor([&] { return view->focusProxy() && view->focusProxy()->hasFocus(); });
}

// xdotool's own wait never ends when the pointer is there already.
inline bool MoveMouse(const QPoint& global)
{
    return RunXdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                       QString::number(global.y())}) &&
           WaitFor([&] { return QCursor::pos() == global; });
}

// Moves the mouse onto the page's element `selector` and clicks it with
// `button`, as a user does.
inline bool ClickInPage(QWebEnginePage* page, const QString& selector, int button = 1)
{
    const QVariantList box =
        RunScript(page, QStringLiteral("(() => { const r = document.querySelector('%1')"
                                       ".getBoundingClientRect();"
                                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                            .arg(selector))
            .toList();
    QWebEngineView* view = QWebEngineView::forPage(page);
    if (box.size() != 2 || !view)
        return false;
    const double zoom = view->zoomFactor();
    const QPoint global =
        view->mapToGlobal(QPoint(int(box[0].toDouble() * zoom), int(box[1].toDouble() * zoom)));
    return MoveMouse(global) && RunXdotool({QStringLiteral("click"), QString::number(button)});
}
