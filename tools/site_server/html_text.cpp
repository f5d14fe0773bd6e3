/*
 * Copies text byte by byte, replacing the five HTML-special characters with references, so the
 * result fits between tags or in quoted attributes.
 */
#include "tools/site_server/html_text.h"

std::string HtmlEscape(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}
