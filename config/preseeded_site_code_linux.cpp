/*
 * Reads at most kFirstLineBound bytes of a regular file and parses its first line; when the read
 * gives nothing, so does this.
 */
#include "config/preseeded_site_code.h"

#include "platform/working_file.h"

std::optional<std::u16string> ReadPreseededSiteCode(const std::string& path)
{
    const std::optional<std::string> text = ReadRegularFile(path, kFirstLineBound);
    return text ? ParsePreseededSiteCode(*text) : std::nullopt;
}
