/*
 * Keeps per-host zoom levels in "vantor/zoom-levels" under the generic configuration location,
 * rereading and reparsing the file on every call. StoreZoom reads the current map, changes one
 * host, creates the folder when needed and replaces the file whole. It reports success only when
 * the replacement was written.
 */
#include "browser/zoom_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "browser/zoom_levels.h"
#include "platform/working_file.h"

namespace {

// A few hundred hosts at most; anything larger is not ours.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

std::string NativePath(const QString& path)
{
    // encodeName gives the path's bytes in the file system's encoding, as the narrow-path file
    // helpers take them.
    return QFile::encodeName(path).toStdString();
}

ZoomLevels ReadZoomLevels()
{
    // When ReadRegularFile gives nothing, empty text is parsed, so every host reads as 100 %.
    return ZoomLevels::Parse(
        ReadRegularFile(NativePath(ZoomSettingsPath()), kMaxSettingsBytes).value_or(std::string()));
}

}

QString ZoomSettingsPath()
{
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return folder.filePath(QStringLiteral("vantor/zoom-levels"));
}

double StoredZoom(const QString& host)
{
    return ReadZoomLevels().Get(host.toStdString());
}

bool StoreZoom(const QString& host, double factor)
{
    ZoomLevels levels = ReadZoomLevels();
    levels.Set(host.toStdString(), factor);
    const QString path = ZoomSettingsPath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return ReplaceFile(NativePath(path), levels.Format()) == FileWriteResult::Written;
}
