/*
 * Takes the first line of a preseeded file, drops a trailing CR and decodes the line from strict
 * UTF-8 into UTF-16, rejecting the whole line on any invalid sequence. DecodeUtf8At reads one code
 * point and advances the position only when it succeeds. DecodeUtf8 repeats that call and splits
 * points above 0xFFFF into surrogate pairs.
 */
#include "config/preseeded_site_code.h"

#include <cstddef>

namespace {

// One code point from `text` at `position`, which moves past it; nothing when
// the bytes there are not UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> DecodeUtf8At(const std::string& text, std::size_t& position)
{
    // The caller keeps position below text.size(), so the lead byte exists.
    const auto lead = static_cast<unsigned char>(text[position]);
    std::size_t length = 0;
    char32_t point = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, smallest = 0x10000;
    } else {
        // Continuation bytes (10xxxxxx) and bytes 0xF8 to 0xFF cannot start a sequence.
        return std::nullopt;
    }
    // Rejects a sequence cut off at the end: a three-byte lead with only two bytes left fails.
    if (text.size() - position < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[position + i]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        point = (point << 6) | (next & 0x3F);
    }
    // The smallest value rejects overlong forms: C0 80 decodes to 0, below 0x80. Four-byte forms
    // can reach 0x1FFFFF, so values above 0x10FFFF are rejected too.
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return std::nullopt;
    position += length;
    return point;
}

std::optional<std::u16string> DecodeUtf8(const std::string& text)
{
    std::u16string decoded;
    for (std::size_t position = 0; position < text.size();) {
        const std::optional<char32_t> point = DecodeUtf8At(text, position);
        if (!point)
            return std::nullopt;
        if (*point < 0x10000) {
            decoded += static_cast<char16_t>(*point);
        } else {
            // For U+1F600, 0x1F600 − 0x10000 = 0xF600, giving the high half 0xD800 + 0x3D = 0xD83D
            // and the low half 0xDC00 + 0x200 = 0xDE00.
            decoded += static_cast<char16_t>(0xD800 + ((*point - 0x10000) >> 10));
            decoded += static_cast<char16_t>(0xDC00 + ((*point - 0x10000) & 0x3FF));
        }
    }
    return decoded;
}

}

std::optional<std::u16string> ParsePreseededSiteCode(const std::string& text)
{
    // With no '\n', find gives npos and substr keeps the whole text.
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Text that starts with a line break, or a first line holding only CR, gives nothing.
    if (line.empty())
        return std::nullopt;
    return DecodeUtf8(line);
}
