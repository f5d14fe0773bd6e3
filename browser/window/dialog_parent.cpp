/*
 * Finds the top-level window of the view showing a page; a null page or a page no view shows gives
 * null.
 */
#include "browser/window/dialog_parent.h"

#include <QWebEngineView>

QWidget* DialogParentOf(const QWebEnginePage* page)
{
    QWebEngineView* view = page ? QWebEngineView::forPage(page) : nullptr;
    return view ? view->window() : nullptr;
}
