#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Names `folder` as the user's download folder in the desktop's own settings
// file under `configHome` (XDG_CONFIG_HOME); false when it cannot be written.
inline bool NameDownloadFolder(const QString& configHome, const QString& folder)
{
    QFile userDirs(QDir(configHome).filePath(QStringLiteral("user-dirs.dirs")));
    if (!QDir().mkpath(configHome) || !userDirs.open(QIODevice::WriteOnly))
        return false;
    return userDirs.write("XDG_DOWNLOAD_DIR=\"" + folder.toUtf8() + "\"\n") > 0;
}
