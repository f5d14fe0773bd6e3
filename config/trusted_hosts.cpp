/*
 * Splits a semicolon-separated value into its entries, trimming spaces and tabs from each and
 * dropping entries left empty.
 */
#include "config/trusted_hosts.h"

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

}

std::vector<std::u16string> SplitTrustedHosts(std::u16string_view value)
{
    std::vector<std::u16string> hosts;
    while (true) {
        const size_t end = value.find(u';');
        // With no semicolon left, end is npos and substr takes the whole rest; " a.com ; ;b.com;"
        // yields "a.com" and "b.com", the blank and trailing entries dropped.
        const std::u16string_view entry = Trimmed(value.substr(0, end));
        if (!entry.empty())
            hosts.emplace_back(entry);
        if (end == std::u16string_view::npos)
            return hosts;
        value.remove_prefix(end + 1);
    }
}
