/*
 * Percent-encodes each byte the caller's predicate rejects, writing `space` for a rejected blank
 * when it is nonzero, so with space '+' a rejected "a b" becomes "a+b".
 */
#include "platform/percent_encoding.h"

std::string PercentEncode(std::string_view bytes, bool (*keep)(unsigned char), char space)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // keep is asked first, so a blank it accepts stays a blank whatever space is.
        if (keep(byte)) {
            encoded += c;
        } else if (byte == ' ' && space != 0) {
            encoded += space;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}
