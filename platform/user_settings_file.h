#pragma once

#include <cstddef>
#include <string>

#include <QString>

// The launcher's own files of each user, "vantor/NAME" under the user's
// configuration folder: the zoom levels and the last upload folder.
QString UserSettingsPath(const QString& name);
// At most `maxBytes` of the file; empty when there is none.
std::string ReadUserSettings(const QString& name, std::size_t maxBytes);
// Replaces the file whole, its folder made first; false when that failed,
// and the old file then stays whole.
bool WriteUserSettings(const QString& name, const std::string& bytes);
