/*
 * Runs ParsePreseededSiteCode over a table of file texts and compares each result with an optional
 * UTF-16 code. The cases show that only the first line counts and that its "\n" or "\r\n" end is
 * dropped while blanks stay. They show UTF-8 converting to UTF-16, with surrogate pairs beyond the
 * basic plane. An empty first line gives no code, and so does any byte sequence that is not valid
 * UTF-8.
 */
#include "config/preseeded_site_code.h"

#include <gtest/gtest.h>

namespace {

struct PreseedCase {
    const char* name;
    std::string text;
    std::optional<std::u16string> code;
};

// Makes gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const PreseedCase& c, std::ostream* out)
{
    *out << c.name;
}

class PreseededSiteCodeTest : public testing::TestWithParam<PreseedCase> {};

TEST_P(PreseededSiteCodeTest, ReadsTheFirstLine)
{
    EXPECT_EQ(ParsePreseededSiteCode(GetParam().text), GetParam().code);
}

const PreseedCase kCases[] = {
    {"AsWritten", "office-7\n", u"office-7"},
    {"NoLineEnd", "office-7", u"office-7"},
    {"CrLf", "office-7\r\n", u"office-7"},
    {"BlanksKept", "  office-7 \n", u"  office-7 "},
    {"OnlyTheFirstLine", "office-7\noffice-8\n", u"office-7"},
    {"Chinese", "\xE6\xA0\x96\xE6\xBE\x9C-7\n", u"栖澜-7"},
    {"BeyondTheBasicPlane", "\xF0\x9F\x98\x80\n", u"\U0001F600"},
    {"Empty", "", std::nullopt},
    {"EmptyLine", "\n", std::nullopt},
    {"EmptyLineBeforeACode", "\noffice-7\n", std::nullopt},
    {"OnlyCr", "\r\n", std::nullopt},
    {"Gbk", "\xC0\xB8\xC0\xBD\n", std::nullopt},
    {"CutSequence", "office\xE6\xA0\n", std::nullopt},
    {"Overlong", "\xC0\xAF\n", std::nullopt},
    {"Surrogate", "\xED\xA0\x80\n", std::nullopt},
    {"AboveUnicode", "\xF4\x90\x80\x80\n", std::nullopt},
};

// The case names become the test names, so each one has to be unique and use only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Files, PreseededSiteCodeTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}
