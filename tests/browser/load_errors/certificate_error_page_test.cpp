/*
 * Checks the page composed when an https load fails on its certificate. For each certificate error
 * code the page must state the reason after "原因：", say whether the server has to change its
 * certificate, give the certutil command for trusting an authority, and show the URL. Only codes
 * from -200 to -299 count as certificate errors, and the URL is escaped as HTML text.
 */
#include "browser/load_errors/certificate_error_page.h"

#include <gtest/gtest.h>

namespace {

// siteMustReplace is false only for -202, the untrusted authority, where trusting the authority on
// this machine is the remedy. A code without a reason of its own, such as -207, shows the code
// inside the reason.
struct CertificateCase {
    int code;
    const char* reason;
    bool siteMustReplace;
};

class CertificateErrorPageTest : public testing::TestWithParam<CertificateCase> {};

TEST_P(CertificateErrorPageTest, SaysWhatIsWrongAndHowToTrustTheAgencysCertificate)
{
    const CertificateCase& c = GetParam();
    ASSERT_TRUE(IsCertificateError(c.code));
    const std::string page = ComposeCertificateErrorPage("https://127.0.0.1:8443/", c.code);
    EXPECT_NE(page.find(std::string("原因：") + c.reason), std::string::npos) << page;
    // The advice to replace the certificate must appear exactly when the case expects it.
    EXPECT_EQ(page.find("更换服务器的证书") != std::string::npos, c.siteMustReplace);
    EXPECT_NE(page.find("<pre>certutil -d sql:$HOME/.pki/nssdb -A -t \"C,,\" -n"), std::string::npos)
        << page;
    EXPECT_NE(page.find("https://127.0.0.1:8443/"), std::string::npos);
}

const CertificateCase kCases[] = {
    {-202, "证书的颁发机构不受本机信任。", false},
    {-201, "证书已过期或尚未生效", true},
    {-200, "证书上的名称与网站的地址不符。", true},
    {-206, "证书已被吊销。", true},
    {-207, "证书无效（错误代码 -207）。", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, CertificateErrorPageTest, testing::ValuesIn(kCases));

TEST(CertificateErrorPageTest, TheUrlShowsAsText)
{
    // Markup, ampersands and single quotes in the URL must come out as entities, so no script tag
    // reaches the page.
    const std::string page =
        ComposeCertificateErrorPage("https://h/<script>alert(1)</script>?a=1&b='2'", -202);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("https://h/&lt;script&gt;alert(1)&lt;/script&gt;?a=1&amp;b=&#39;2&#39;"),
              std::string::npos);
}

TEST(CertificateErrorPageTest, OnlyCertificateCodesCount)
{
    // Both ends of the range are inclusive: -200 and -299 count, while -199, -300 and a connection
    // error such as -102 do not.
    EXPECT_FALSE(IsCertificateError(-199));
    EXPECT_TRUE(IsCertificateError(-200));
    EXPECT_TRUE(IsCertificateError(-299));
    EXPECT_FALSE(IsCertificateError(-300));
    EXPECT_FALSE(IsCertificateError(-102));
}

}
