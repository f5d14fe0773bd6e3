/*
 * Keeps the last upload folder as one line in vantor/upload-folder under the generic configuration
 * location. It is read through ReadFirstLine with a byte cap and written whole through
 * ReplaceFile.
 */
#include "browser/upload_folder_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/working_file.h"

namespace {

// A path, not a document: anything longer is not ours.
constexpr std::size_t kMaxFolderBytes = 4096;

}

QString UploadFolderPath()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return folder.filePath(QStringLiteral("vantor/upload-folder"));
}

QString StoredUploadFolder()
{
    return QFile::decodeName(QByteArray::fromStdString(
        ReadFirstLine(QFile::encodeName(UploadFolderPath()).toStdString(), kMaxFolderBytes)));
}

bool StoreUploadFolder(const QString& folder)
{
    const QString path = UploadFolderPath();
    // The vantor folder may not exist on the first store; if it cannot be made, false is returned
    // before any write.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // Only a Written result counts as success. Both directions use the local file-name encoding,
    // so decodeName on reading gives back the stored name.
    return ReplaceFile(QFile::encodeName(path).toStdString(), QFile::encodeName(folder).toStdString() + "\n") ==
           FileWriteResult::Written;
}
