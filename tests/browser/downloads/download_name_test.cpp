/*
 * Checks ReadableDownloadName, given Gb18030ToWide as its decoder, on names the engine produced
 * one character per byte. Where every character fits in one byte and the whole sequence reads as
 * valid GB18030, including four-byte forms and one beyond the BMP, the decoded name is expected.
 * Names already readable, plain Latin-1, empty input, cut-short or never-used sequences and any
 * name holding a character above 0xFF come back unchanged.
 */
#include "browser/downloads/download_name.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/code_page.h"

namespace {

struct NameCase {
    const char* name;
    std::u16string suggested;
    std::u16string proposed;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

// The engine's names as it reads raw bytes: one character per byte.
const NameCase kCases[] = {
    {"GbkBytes", u"\u00B7\u00BF\u00CE\u00DD\u00BA\u00CF\u00CD\u00AC.xls", u"房屋合同.xls"},
    {"GbkBesideAscii", u"2024\u00C4\u00EA \u00D4\u00C2\u00B1\u00A8.xls", u"2024年 月报.xls"},
    {"Gb18030FourBytes", u"\u0081\u0039\u00EE\u0039.txt", u"\u3400.txt"},
    {"Gb18030FourBytesBeyondTheBmp", u"\u0095\u0032\u0082\u0036.doc", u"\U00020000.doc"},
    {"Utf8AlreadyRead", u"房屋合同.xls", u"房屋合同.xls"},
    {"Latin1StaysLatin1", u"caf\u00E9.txt", u"caf\u00E9.txt"},
    {"Ascii", u"report 2024.bin", u"report 2024.bin"},
    {"Empty", u"", u""},
    {"LeadByteAtTheEnd", u"\u00B7\u00BF\u00CE", u"\u00B7\u00BF\u00CE"},
    {"LeadByteBeforeAscii", u"\u00B7.txt", u"\u00B7.txt"},
    {"ByteNeverUsed", u"\u00FF\u00FF.txt", u"\u00FF\u00FF.txt"},
    {"Byte80Alone", u"\u0080.txt", u"\u0080.txt"},
    {"FourByteFormCutShort", u"\u0081\u0039\u00EE.txt", u"\u0081\u0039\u00EE.txt"},
    {"OneCharacterBeyondLatin1", u"\u00B7\u00BF\u4E2D.xls", u"\u00B7\u00BF\u4E2D.xls"},
};

class DownloadNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DownloadNameTest, ProposesTheGb18030ReadingOfRawBytesOnly)
{
    const NameCase& c = GetParam();
    // The decoder is passed in, so the cases exercise the platform's GB18030 conversion itself.
    EXPECT_EQ(ReadableDownloadName(c.suggested, Gb18030ToWide), c.proposed);
}

INSTANTIATE_TEST_SUITE_P(Cases, DownloadNameTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

}
