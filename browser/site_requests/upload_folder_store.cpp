/*
 * Keeps the last upload folder as the first line of the user-settings file kUploadFolderFile, and
 * reads it back with a size cap.
 */
#include "browser/site_requests/upload_folder_store.h"

#include <QFile>

#include "platform/user_settings_file.h"

namespace {

const QString kUploadFolderFile = QStringLiteral("upload-folder");
// A path, not a document: anything longer is not ours.
constexpr std::size_t kMaxFolderBytes = 4096;

}

QString StoredUploadFolder()
{
    const std::string text = ReadUserSettings(kUploadFolderFile, kMaxFolderBytes);
    // Only the text before the first newline counts. With no newline, npos makes substr keep the
    // whole text.
    return QFile::decodeName(QByteArray::fromStdString(text.substr(0, text.find('\n'))));
}

bool StoreUploadFolder(const QString& folder)
{
    return WriteUserSettings(kUploadFolderFile, QFile::encodeName(folder).toStdString() + "\n");
}
