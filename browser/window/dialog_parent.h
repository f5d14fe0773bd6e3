#pragma once

class QWebEnginePage;
class QWidget;

// The window a page's dialogs belong to: the window of the view that shows
// the page; null when no view shows it (any more).
QWidget* DialogParentOf(const QWebEnginePage* page);
