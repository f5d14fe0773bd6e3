/*
 * Catches the mouse back button on every child of the view. It swallows the press, release and
 * double-click of that button, and goes back through GoBack only on release, so the engine never
 * sees that button. The view's own events are filtered only to watch each child added later.
 */
#include "browser/view_tools/mouse_back_button.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QWebEngineView>

#include "browser/load_errors/page_navigation.h"

MouseBackButton::MouseBackButton(QWebEngineView* view) : QObject(view), m_view(view)
{
    view->installEventFilter(this);
    // Children that already exist are watched here; later ones come through ChildAdded.
    for (QObject* child : view->children())
        child->installEventFilter(this);
}

bool MouseBackButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::ChildAdded)
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::BackButton)
        return false;
    // The engine's own handling would go back one entry, into the failure.
    if (type == QEvent::MouseButtonRelease)
        GoBack(*m_view->page());
    return true;
}
