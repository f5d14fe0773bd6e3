/*
 * Checks the error page composed for a failed load. It has a fixed start with a Chinese
 * explanation for the error code, an English heading with the URL, error text and code, a reload
 * button, and a back button when history allows. The URL and error text are escaped as HTML, and
 * the URL is cut to 2000 characters followed by an ellipsis. LoadErrorShowsPage decides which
 * codes get a page at all.
 */
#include "browser/load_errors/error_page.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "platform/html_text.h"

namespace {

const std::string kPageStart =
    "<html><head><meta charset=\"utf-8\"></head><body bgcolor=\"white\"><h1>无法打开此页面</h1>"
    "<p id=\"explanation\">";
// Reload replaces the current entry rather than adding one, so repeated reloads do not lengthen
// the history.
const std::string kReload =
    "<p><button id=\"reload\" onclick=\"location.replace(location.href)\">重新加载</button>";

TEST(ErrorPageTest, ComposesThePageAroundUrlTextAndCode)
{
    // The last argument is the number of steps back, here 2, and it becomes history.go(-2) on the
    // back button.
    EXPECT_EQ(ComposeErrorPage("http://127.0.0.1:9/", "net::ERR_CONNECTION_REFUSED", -102, 2),
              kPageStart + LoadErrorExplanation(-102) +
                  "</p><h2>Failed to load URL http://127.0.0.1:9/ with "
                  "error net::ERR_CONNECTION_REFUSED (-102).</h2>" + kReload +
                  " <button id=\"back\" onclick=\"history.go(-2)\">返回上一页</button></p>"
                  "</body></html>");
}

TEST(ErrorPageTest, BackButtonOnlyWithAPageToGoBackTo)
{
    // With 0 steps there is no back button, only reload.
    const std::string page = ComposeErrorPage("http://h/", "net::ERR_FAILED", -2, 0);
    EXPECT_NE(page.find("id=\"reload\""), std::string::npos);
    EXPECT_EQ(page.find("id=\"back\""), std::string::npos);
    EXPECT_NE(ComposeErrorPage("http://h/", "net::ERR_FAILED", -2, 5).find("history.go(-5)"),
              std::string::npos);
}

struct ExplanationCase {
    const char* name;
    int code;
    const char* line;
};

class LoadErrorExplanationTest : public testing::TestWithParam<ExplanationCase> {};

TEST_P(LoadErrorExplanationTest, SaysInChineseWhatWentWrong)
{
    EXPECT_EQ(LoadErrorExplanation(GetParam().code), GetParam().line);
}

const char kRefused[] = "服务器拒绝了连接：网站的服务可能暂时没有运行。请稍后重试，或联系系统管理员。";
const char kUnresolved[] = "找不到网站的服务器：请检查网络连接和网址是否正确。";
const char kTimedOut[] = "连接服务器超时：网络可能较慢或服务器正忙。请稍后重试。";
const char kEmpty[] = "服务器没有返回任何内容。请稍后重试，或联系系统管理员。";
const char kReset[] = "与服务器的连接被中断。请检查网络后重试。";
const char kOffline[] = "本机没有连接到网络：请检查网线或无线网络。";
const char kOther[] = "打开页面时出错。请稍后重试，或联系系统管理员。";

// Related codes share a line. Any code without a line of its own, including 0 and unknown codes,
// gets the general line.
const ExplanationCase kExplanationCases[] = {
    {"Refused", -102, kRefused},
    {"NameNotResolved", -105, kUnresolved},
    {"NameResolutionFailed", -137, kUnresolved},
    {"TimedOut", -7, kTimedOut},
    {"ConnectionTimedOut", -118, kTimedOut},
    {"EmptyResponse", -324, kEmpty},
    {"Reset", -101, kReset},
    {"Closed", -100, kReset},
    {"InternetDisconnected", -106, kOffline},
    {"AddressUnreachable", -109, kOffline},
    {"Failed", -2, kOther},
    {"UnknownCode", -999, kOther},
    {"NoCode", 0, kOther},
};

INSTANTIATE_TEST_SUITE_P(Codes, LoadErrorExplanationTest, testing::ValuesIn(kExplanationCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EscapeCase {
    const char* text;
    const char* escaped;
};

class ErrorPageEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(ErrorPageEscapeTest, UrlAndErrorTextShowAsText)
{
    const EscapeCase& c = GetParam();
    // EscapeHtmlText turns & < > " and ' into references and leaves all other characters, Chinese
    // included, as they are. The page escapes both the URL and the error text this way.
    EXPECT_EQ(EscapeHtmlText(c.text), c.escaped);
    EXPECT_EQ(ComposeErrorPage(c.text, c.text, 7, 0),
              kPageStart + LoadErrorExplanation(7) + "</p><h2>Failed to load URL " + c.escaped +
                  " with error " + c.escaped + " (7).</h2>" + kReload + "</p></body></html>");
}

const EscapeCase kEscapeCases[] = {
    {"http://h/<script>alert(1)</script>", "http://h/&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"http://h/?a=1&b=\"2\"&c='3'", "http://h/?a=1&amp;b=&quot;2&quot;&amp;c=&#39;3&#39;"},
    {"http://主机/页面 失败", "http://主机/页面 失败"},
    {"", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ErrorPageEscapeTest, testing::ValuesIn(kEscapeCases));

// The expected page for a net::ERR_FAILED load with no back button, given the URL as it should
// appear on the page.
std::string PageFor(const std::string& shownUrl)
{
    return kPageStart + LoadErrorExplanation(-2) + "</p><h2>Failed to load URL " + shownUrl +
           " with error net::ERR_FAILED (-2).</h2>" + kReload + "</p></body></html>";
}

std::string Repeated(const std::string& text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

struct LongUrlCase {
    const char* name;
    std::string url;
    std::string shown;  // escaped, as on the page
};

// Test names carry the case; gtest need not dump its bytes.
void PrintTo(const LongUrlCase& c, std::ostream* out)
{
    *out << c.name;
}

class ErrorPageLongUrlTest : public testing::TestWithParam<LongUrlCase> {};

TEST_P(ErrorPageLongUrlTest, ShowsAtMostTheFirst2000Characters)
{
    EXPECT_EQ(ComposeErrorPage(GetParam().url, "net::ERR_FAILED", -2, 0), PageFor(GetParam().shown));
}

const std::string kPrefix = "http://h/";
const std::string kEllipsis = "\xE2\x80\xA6";

// The cut comes before escaping. For example, 9 + 1990 + "&<" is 2001 characters, so "<" is cut,
// the kept "&" becomes "&amp;", and the ellipsis follows. A URL of over 2 MB is cut the same way.
const LongUrlCase kLongUrlCases[] = {
    {"Exactly2000", kPrefix + std::string(1991, 'a'), kPrefix + std::string(1991, 'a')},
    {"Of2001", kPrefix + std::string(1992, 'a'), kPrefix + std::string(1991, 'a') + kEllipsis},
    {"TwoMegabytes", kPrefix + std::string(2 * 1024 * 1024, 'a'),
     kPrefix + std::string(1991, 'a') + kEllipsis},
    // Characters, not bytes: a Chinese character is three bytes and never split.
    {"ChineseExactly2000", kPrefix + Repeated("页", 1991), kPrefix + Repeated("页", 1991)},
    {"ChineseOver2000", kPrefix + Repeated("页", 3000), kPrefix + Repeated("页", 1991) + kEllipsis},
    // Cut first, escaped after: no reference is cut in two.
    {"EscapedAfterTheCut", kPrefix + std::string(1990, 'a') + "&<",
     kPrefix + std::string(1990, 'a') + "&amp;" + kEllipsis},
};

INSTANTIATE_TEST_SUITE_P(Urls, ErrorPageLongUrlTest, testing::ValuesIn(kLongUrlCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorPageTest, OnlyAnAbortedLoadLeavesThePage)
{
    // Only -3, the aborted load, leaves the current page in place; every other code, 0 included,
    // shows the error page.
    EXPECT_FALSE(LoadErrorShowsPage(-3));
    EXPECT_TRUE(LoadErrorShowsPage(-105));
    EXPECT_TRUE(LoadErrorShowsPage(-2));
    EXPECT_TRUE(LoadErrorShowsPage(0));
}

}
