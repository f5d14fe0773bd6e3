/*
 * Places the launcher's per-user files under the configuration folder Qt reports, and reads or
 * replaces them through the bounded file helpers, with paths in the local 8-bit file-name
 * encoding.
 */
#include "platform/user_settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/working_file.h"

QString UserSettingsPath(const QString& name)
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return folder.filePath(QStringLiteral("vantor/") + name);
}

std::string ReadUserSettings(const QString& name, std::size_t maxBytes)
{
    // A missing, unreadable or non-regular file reads as empty, the same as an empty file.
    return ReadRegularFile(QFile::encodeName(UserSettingsPath(name)).toStdString(), maxBytes)
        .value_or(std::string());
}

bool WriteUserSettings(const QString& name, const std::string& bytes)
{
    const QString path = UserSettingsPath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return ReplaceFile(QFile::encodeName(path).toStdString(), bytes) == FileWriteResult::Written;
}
