#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>

// Names `folder` as the user's download folder, in the desktop's own
// settings file in `configHome`, which becomes XDG_CONFIG_HOME; false when
// Qt does not take it so.
inline bool UseDownloadFolder(const QString& configHome, const QString& folder)
{
    QFile userDirs(QDir(configHome).filePath(QStringLiteral("user-dirs.dirs")));
    if (!QDir().mkpath(configHome) || !userDirs.open(QIODevice::WriteOnly) ||
        userDirs.write("XDG_DOWNLOAD_DIR=\"" + folder.toUtf8() + "\"\n") <= 0)
        return false;
    userDirs.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) == folder;
}
