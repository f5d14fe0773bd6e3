/*
 * Reads and writes per-host zoom levels through the user settings file "zoom-levels". Each call
 * reads and parses the whole file afresh; StoreZoom changes one host and writes the whole
 * reformatted map back.
 */
#include "browser/view_tools/zoom_store.h"

#include "browser/view_tools/zoom_levels.h"
#include "platform/user_settings_file.h"

namespace {

const QString kZoomFile = QStringLiteral("zoom-levels");
// A few hundred hosts at most; anything larger is not ours.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

ZoomLevels ReadZoomLevels()
{
    // Reading stops at kMaxSettingsBytes; nothing is cached between calls.
    return ZoomLevels::Parse(ReadUserSettings(kZoomFile, kMaxSettingsBytes));
}

}

QString ZoomSettingsPath()
{
    return UserSettingsPath(kZoomFile);
}

double StoredZoom(const QString& host)
{
    return ReadZoomLevels().Get(host.toStdString());
}

bool StoreZoom(const QString& host, double factor)
{
    ZoomLevels levels = ReadZoomLevels();
    levels.Set(host.toStdString(), factor);
    return WriteUserSettings(kZoomFile, levels.Format());
}
