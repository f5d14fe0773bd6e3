/*
 * Table-driven check of RegistrableDomain. Each case gives a host and the domain expected back,
 * and the case's name labels the instantiated test.
 */
#include "platform/registrable_domain.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct DomainCase {
    const char* name;
    std::string host;
    std::string domain;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const DomainCase& c, std::ostream* out)
{
    *out << c.name;
}

class RegistrableDomainTest : public testing::TestWithParam<DomainCase> {};

TEST_P(RegistrableDomainTest, FollowsThePublicSuffixList)
{
    EXPECT_EQ(RegistrableDomain(GetParam().host), GetParam().domain);
}

// Covers suffixes of one and two labels, a host equal to its registrable domain or to its suffix,
// a single label, Unicode and punycode labels, and addresses, which must come back whole. The
// empty host maps to empty.
const DomainCase kCases[] = {
    {"DeepUnderTwoPartSuffix", "a.b.example.com.cn", "example.com.cn"},
    {"DomainItself", "example.com.cn", "example.com.cn"},
    {"GovernmentSuffix", "www.agency.gov.cn", "agency.gov.cn"},
    {"SingleTopLevel", "sso.example.com", "example.com"},
    // A suffix anyone may register under: each name is its own owner's.
    {"PrivateSuffix", "office.github.io", "office.github.io"},
    {"PrivateSuffixDeeper", "a.office.github.io", "office.github.io"},
    {"SuffixItself", "com.cn", "com.cn"},
    {"SingleLabel", "localhost", "localhost"},
    {"InternationalName", "www.政府.cn", "政府.cn"},
    {"InternationalNameAscii", "www.abc.xn--fiqs8s", "abc.xn--fiqs8s"},
    // The list would take "0.1" of an address for a domain.
    {"Ipv4Loopback", "127.0.0.1", "127.0.0.1"},
    {"Ipv4Private", "10.20.0.1", "10.20.0.1"},
    {"Ipv6", "::1", "::1"},
    {"Empty", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Hosts, RegistrableDomainTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}
