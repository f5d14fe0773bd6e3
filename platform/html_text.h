#pragma once

#include <string>

// '&', '<', '>', '"' and '\'' as character references; everything else,
// UTF-8 included, as it stands.
std::string EscapeHtmlText(const std::string& text);
