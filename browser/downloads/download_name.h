#pragma once

#include <optional>
#include <string>

// Reads bytes as GB18030; nothing when they are not valid GB18030.
using Gb18030Reader = std::optional<std::u16string> (*)(const std::string& bytes);

// The name the save dialog proposes for a download the engine named
// `suggestedName`. Older servers send a name as raw GBK bytes, which the
// engine reads one byte to a character (Latin-1): a name made only of such
// characters, some of them beyond ASCII, whose bytes are valid GB18030 is
// proposed in its GB18030 reading. Any other name stays as it is.
std::u16string ReadableDownloadName(const std::u16string& suggestedName, Gb18030Reader readGb18030);
