#pragma once

#include <optional>
#include <string>

// The site code an administrator preseeded for every user of the PC, kept in a
// system file that the package writes (BuildConfig::kPreseedFile). A start
// looks it up in place of the site-code dialog only while the working folder
// holds no configuration file at all; after that lookup the folder always
// holds one, so each folder takes the code once.

// The code in the file's text: its first line without the line end, as UTF-8
// (the system file is the same for users of any locale). Nothing when that
// line is empty or is not UTF-8.
std::optional<std::u16string> ParsePreseededSiteCode(const std::string& text);

// The code preseeded in the file at `path`; nothing when no regular file is
// there or it holds no code.
std::optional<std::u16string> ReadPreseededSiteCode(const std::string& path);
