#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include "tests/support/desktop_input.h"
#include "tests/support/gui_waits.h"

// The page's markup as the engine has it now; empty when it does not answer.
inline QString PageHtml(QWebEnginePage* page)
{
    QString html;
    bool done = false;
    page->toHtml([&](const QString& result) {
        html = result;
        done = true;
    });
    return WaitFor([&] { return done; }) ? html : QString();
}

// The result of a script run in the page; invalid when none came.
inline QVariant RunScript(QWebEnginePage* page, const QString& script)
{
    QVariant value;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& result) {
        value = result;
        done = true;
    });
    return WaitFor([&] { return done; }) ? value : QVariant();
}

// Whether the page's document has loaded, with everything in it.
inline bool DocumentComplete(QWebEnginePage* page)
{
    return RunScript(page, QStringLiteral("document.readyState")) == QStringLiteral("complete");
}

// The middle of the page's first element matching the CSS `selector`, in the
// view's pixels (the page's zoom applied); null when the page has none.
inline QPoint ElementCentre(QWebEnginePage* page, const QString& selector)
{
    const QVariantList centre =
        RunScript(page, QStringLiteral("(() => { const e = document.querySelector(%1);"
                                       " if (!e) return [];"
                                       " const r = e.getBoundingClientRect();"
                                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                            .arg(QStringLiteral("'%1'").arg(selector)))
            .toList();
    if (centre.size() != 2)
        return {};
    const double zoom = page->zoomFactor();
    return QPointF(centre[0].toDouble() * zoom, centre[1].toDouble() * zoom).toPoint();
}

// The screen point at the middle of the page's element `id`; null when the
// page has no such element or is not shown.
inline QPoint ElementCentreOnScreen(QWebEnginePage* page, const QString& id)
{
    const QPoint centre = ElementCentre(page, QLatin1Char('#') + id);
    QWebEngineView* view = QWebEngineView::forPage(page);
    return centre.isNull() || !view ? QPoint() : view->mapToGlobal(centre);
}

// Clicks the element with that id with the mouse, through Qt's input to the
// view; false when the page has no such element.
inline bool ClickElement(QWebEnginePage* page, const QString& id)
{
    const QPoint centre = ElementCentre(page, QLatin1Char('#') + id);
    QWebEngineView* view = QWebEngineView::forPage(page);
    if (centre.isNull() || !view || !view->focusProxy())
        return false;
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, Qt::NoModifier, centre);
    return true;
}

// Moves the real mouse onto the page's element `selector` and clicks it with
// `button`, as a user does.
inline bool ClickInPage(QWebEnginePage* page, const QString& selector, int button = 1)
{
    const QPoint centre = ElementCentre(page, selector);
    QWebEngineView* view = QWebEngineView::forPage(page);
    if (centre.isNull() || !view)
        return false;
    return MoveMouse(view->mapToGlobal(centre)) &&
           RunXdotool({QStringLiteral("click"), QString::number(button)});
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

// Every key the page takes, in `keys`: add to a page's body.
inline constexpr char kKeyRecorder[] =
    "<script>window.keys = []; addEventListener('keydown', e => keys.push(e.key));</script>";

// Keys typed right after a page took the focus may still be lost on their way
// to its renderer: presses Shift, which types nothing, until the page records
// it. The page must carry kKeyRecorder.
inline bool WaitUntilPageTakesKeys(QWebEnginePage* page)
{
    return WaitFor([&] {
        RunXdotool({QStringLiteral("key"), QStringLiteral("shift")});
        return RunScript(page, QStringLiteral("keys.includes('Shift')")).toBool();
    });
}

// The keys the page took, Shift left out.
inline QString KeysTaken(QWebEnginePage* page)
{
    return RunScript(page, QStringLiteral("keys.filter(k => k != 'Shift').join()")).toString();
}
