/*
 * Builds the HTML page shown in place of a failed load. The page holds an explanation picked by
 * error code, then the shortened and escaped URL with the error text and code, and a reload
 * button. A back button is added when the caller gives steps to go back. LoadErrorShowsPage is
 * false only for kErrAborted.
 */
#include "browser/load_errors/error_page.h"

#include "platform/html_text.h"

namespace {

// Chromium's network error codes the office meets most.
constexpr int kErrTimedOut = -7;
constexpr int kErrConnectionClosed = -100;
constexpr int kErrConnectionReset = -101;
constexpr int kErrConnectionRefused = -102;
constexpr int kErrNameNotResolved = -105;
constexpr int kErrInternetDisconnected = -106;
constexpr int kErrAddressUnreachable = -109;
constexpr int kErrConnectionTimedOut = -118;
constexpr int kErrNameResolutionFailed = -137;
constexpr int kErrEmptyResponse = -324;

// `url` (UTF-8) cut after its first kErrorPageUrlCharacters characters and
// followed by "…"; shorter text as it stands.
std::string ShortenUrlText(const std::string& url)
{
    // Counts characters by their lead bytes, so the cut never falls inside a multi-byte character.
    // Example with a limit of 2: in "aéb" (bytes 61 C3 A9 62), the byte A9 is a continuation byte
    // and "b" is the third character, so the text is cut at byte 3 and gives "aé…".
    std::size_t characters = 0;
    for (std::size_t i = 0; i < url.size(); ++i) {
        // A UTF-8 continuation byte belongs to the character before it.
        const bool startsCharacter = (static_cast<unsigned char>(url[i]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > kErrorPageUrlCharacters)
            return url.substr(0, i) + "\xE2\x80\xA6";  // "…"
    }
    return url;
}

}

bool LoadErrorShowsPage(int errorCode)
{
    return errorCode != kErrAborted;
}

std::string LoadErrorExplanation(int errorCode)
{
    // Codes not listed get the general text.
    switch (errorCode) {
    case kErrConnectionRefused:
        return "服务器拒绝了连接：网站的服务可能暂时没有运行。请稍后重试，或联系系统管理员。";
    case kErrNameNotResolved:
    case kErrNameResolutionFailed:
        return "找不到网站的服务器：请检查网络连接和网址是否正确。";
    case kErrTimedOut:
    case kErrConnectionTimedOut:
        return "连接服务器超时：网络可能较慢或服务器正忙。请稍后重试。";
    case kErrEmptyResponse:
        return "服务器没有返回任何内容。请稍后重试，或联系系统管理员。";
    case kErrConnectionReset:
    case kErrConnectionClosed:
        return "与服务器的连接被中断。请检查网络后重试。";
    case kErrInternetDisconnected:
    case kErrAddressUnreachable:
        return "本机没有连接到网络：请检查网线或无线网络。";
    default:
        return "打开页面时出错。请稍后重试，或联系系统管理员。";
    }
}

// The explanation is a fixed string and goes in unescaped; the URL and the error text are escaped.
std::string ComposeErrorPage(const std::string& failedUrl, const std::string& errorText,
                             int errorCode, int backSteps)
{
    // Loading again replaces this page in the history, as a reload does.
    std::string page =
        "<html><head><meta charset=\"utf-8\"></head><body bgcolor=\"white\">"
        "<h1>无法打开此页面</h1><p id=\"explanation\">" + LoadErrorExplanation(errorCode) +
        "</p><h2>Failed to load URL " + EscapeHtmlText(ShortenUrlText(failedUrl)) +
        " with error " + EscapeHtmlText(errorText) + " (" + std::to_string(errorCode) +
        ").</h2><p><button id=\"reload\" onclick=\"location.replace(location.href)\">"
        "重新加载</button>";
    // With backSteps 2 the button runs history.go(-2). A zero or negative count gives no back
    // button.
    if (backSteps > 0)
        page += " <button id=\"back\" onclick=\"history.go(-" + std::to_string(backSteps) +
                ")\">返回上一页</button>";
    return page + "</p></body></html>";
}
