#pragma once

#include <QApplication>
#include <QWidget>

#include "browser/main_window/vantordlg.h"

// The main window the launcher made and shows; null until it shows.
inline CVantorDlg* ShownMainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<CVantorDlg*>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}
