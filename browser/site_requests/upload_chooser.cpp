/*
 * Opens Qt's own file dialog for a page's file field, in the mode the page asks for and filtered
 * by what the page accepts. StartFolder picks the folder it opens in. NameFilters turns the page's
 * accepted extensions and MIME types into glob patterns, and FileModeFor maps the engine's
 * selection mode onto the dialog's. After the user accepts, the folder of the first chosen path is
 * stored, so the next chooser starts there.
 */
#include "browser/site_requests/upload_chooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

#include "browser/site_requests/upload_folder_store.h"
#include "browser/window/file_details_model.h"

namespace {

// Returns the first candidate that is not empty, is a folder and is not the working folder. The
// root path is the fallback, even when the root is itself the working folder that the loop
// skipped.
QString StartFolder()
{
    const QString working = QDir::currentPath();
    const QStringList candidates = {
        StoredUploadFolder(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QDir::homePath(),
        QDir::rootPath(),
    };
    for (const QString& folder : candidates) {
        // Comparing canonical paths makes a symlinked or relative spelling of the working folder
        // count as the same folder.
        if (!folder.isEmpty() && QFileInfo(folder).isDir() &&
            QDir(folder).canonicalPath() != QDir(working).canonicalPath())
            return folder;
    }
    return QDir::rootPath();
}

// A page names what it takes as extensions (".xls") or MIME types
// ("image/*"); the dialog shows those files first, and every file on demand.
QStringList NameFilters(const QStringList& accepted)
{
    QStringList patterns;
    const QMimeDatabase types;
    for (const QString& entry : accepted) {
        if (entry.startsWith(QLatin1Char('.'))) {
            patterns << QLatin1Char('*') + entry;
        } else if (entry.endsWith(QLatin1String("/*"))) {
            const QString group = entry.chopped(1);
            for (const QMimeType& type : types.allMimeTypes()) {
                if (type.name().startsWith(group))
                    patterns << type.globPatterns();
            }
        } else {
            // An unknown name gives the invalid type, whose glob list is empty, so that entry adds
            // nothing.
            patterns << types.mimeTypeForName(entry).globPatterns();
        }
    }
    patterns.removeDuplicates();
    QStringList filters;
    // With no patterns at all, only the all-files filter is offered.
    if (!patterns.isEmpty())
        filters << QStringLiteral("可上传的文件 (%1)").arg(patterns.join(QLatin1Char(' ')));
    filters << QStringLiteral("所有文件 (*)");
    return filters;
}

// FileSelectOpen, like any mode not listed, gives a single existing file.
QFileDialog::FileMode FileModeFor(QWebEnginePage::FileSelectionMode mode)
{
    switch (mode) {
    case QWebEnginePage::FileSelectOpenMultiple:
        return QFileDialog::ExistingFiles;
    case QWebEnginePage::FileSelectUploadFolder:
        return QFileDialog::Directory;
    case QWebEnginePage::FileSelectSave:
        return QFileDialog::AnyFile;
    case QWebEnginePage::FileSelectOpen:
        break;
    }
    return QFileDialog::ExistingFile;
}

}

QStringList ChooseUploadFiles(QWidget* parent, QWebEnginePage::FileSelectionMode mode,
                              const QStringList& acceptedMimeTypes)
{
    QFileDialog dialog(parent);
    // A proxy model is used only by Qt's own dialog, so the native dialog is turned off before the
    // model is set.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileDetailsModel(&dialog));
    dialog.setFileMode(FileModeFor(mode));
    if (mode == QWebEnginePage::FileSelectSave)
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (mode != QWebEnginePage::FileSelectUploadFolder)
        dialog.setNameFilters(NameFilters(acceptedMimeTypes));
    dialog.setDirectory(StartFolder());
    // Cancelling returns an empty list and leaves the stored folder as it was.
    if (dialog.exec() != QDialog::Accepted)
        return {};

    const QStringList chosen = dialog.selectedFiles();
    // A folder chosen for upload counts as picked from its parent.
    if (!chosen.isEmpty())
        StoreUploadFolder(QFileInfo(chosen.first()).absolutePath());
    return chosen;
}
