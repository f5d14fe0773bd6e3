#include "browser/downloads/download_name.h"

namespace {

// The name's characters as the bytes the engine read them from, when each is
// one byte (U+0000 to U+00FF) and some are not ASCII.
std::optional<std::string> SingleByteCharacters(const std::u16string& name)
{
    std::string bytes;
    bool beyondAscii = false;
    for (const char16_t character : name) {
        if (character > 0xFF)
            return std::nullopt;
        beyondAscii = beyondAscii || character > 0x7F;
        bytes.push_back(static_cast<char>(character));
    }
    if (!beyondAscii)
        return std::nullopt;
    return bytes;
}

}

std::u16string ReadableDownloadName(const std::u16string& suggestedName, Gb18030Reader readGb18030)
{
    const std::optional<std::string> bytes = SingleByteCharacters(suggestedName);
    if (!bytes)
        return suggestedName;
    return readGb18030(*bytes).value_or(suggestedName);
}
