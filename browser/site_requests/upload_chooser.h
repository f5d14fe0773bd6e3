#pragma once

#include <QStringList>
#include <QWebEnginePage>

class QWidget;

// The chooser of a page's file field: Qt's file dialog in Chinese, opening
// where the user last picked a file, else in the user's Documents folder,
// else at home, never in the launcher's working folder with its own files.
// Returns the chosen paths; empty when the user cancelled.
QStringList ChooseUploadFiles(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                              const QStringList& acceptedMimeTypes);
