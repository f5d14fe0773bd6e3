#pragma once

#include <string>

// `text` as HTML text: '&', '<', '>' and quotes as character references.
std::string HtmlEscape(const std::string& text);
