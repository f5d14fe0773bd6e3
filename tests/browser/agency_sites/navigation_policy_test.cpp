#include "browser/agency_sites/navigation_policy.h"

#include "browser/agency_sites/agency_sites.h"
#include "platform/registrable_domain.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Action = NavigationAction;
using Frame = NavigationFrame;
using Starter = NavigationStarter;

struct NavigationCase {
    const char* name;
    std::string scheme;
    std::string host;
    Frame frame;
    Starter starter;
    Action action;
};

void PrintTo(const NavigationCase& c, std::ostream* out)
{
    *out << c.name;
}

// The site server "www.agency.com.cn", the start page on the fallback host
// "start.example.net", and one trusted host of another domain.
AgencySites Sites()
{
    return AgencySites(RegistrableDomain, {"www.agency.com.cn", "start.example.net"},
                       {"sign.trusted.cn", "10.1.2.3"});
}

class NavigationPolicyTest : public testing::TestWithParam<NavigationCase> {};

TEST_P(NavigationPolicyTest, DecidesWhereTheAddressOpens)
{
    const NavigationCase& c = GetParam();
    EXPECT_EQ(DecideNavigation({c.scheme, c.host, c.frame, c.starter}, Sites()), c.action);
}

const NavigationCase kCases[] = {
    // The agency's sites load in every window.
    {"SiteServer", "http", "www.agency.com.cn", Frame::MainWindow, Starter::Page, Action::Load},
    {"SiteServerHttps", "https", "www.agency.com.cn", Frame::Popup, Starter::Page, Action::Load},
    {"SameDomain", "https", "sso.agency.com.cn", Frame::MainWindow, Starter::Page, Action::Load},
    {"SameDomainDeeper", "http", "a.b.agency.com.cn", Frame::Popup, Starter::Page, Action::Load},
    {"DomainItself", "http", "agency.com.cn", Frame::MainWindow, Starter::Page, Action::Load},
    {"StartPageDomain", "http", "www.example.net", Frame::MainWindow, Starter::Page, Action::Load},
    {"TrustedHost", "https", "sign.trusted.cn", Frame::Popup, Starter::Page, Action::Load},
    {"TrustedAddress", "http", "10.1.2.3", Frame::MainWindow, Starter::Page, Action::Load},

    // Everything else goes to the desktop's browser, from either window.
    {"OtherDomain", "http", "www.other.com.cn", Frame::MainWindow, Starter::Page,
     Action::OpenInDesktopBrowser},
    {"OtherDomainInPopup", "https", "www.other.com.cn", Frame::Popup, Starter::Page,
     Action::OpenInDesktopBrowser},
    // The shared suffix is nobody's site.
    {"SuffixOfTheSite", "http", "com.cn", Frame::MainWindow, Starter::Page,
     Action::OpenInDesktopBrowser},
    {"NameEndingLikeTheSite", "http", "evilagency.com.cn", Frame::MainWindow, Starter::Page,
     Action::OpenInDesktopBrowser},
    {"SiteNameUnderOtherDomain", "http", "www.agency.com.cn.evil.cn", Frame::MainWindow,
     Starter::Page, Action::OpenInDesktopBrowser},
    // A trusted host stands for itself, not for its domain.
    {"NeighbourOfTrustedHost", "https", "www.trusted.cn", Frame::Popup, Starter::Page,
     Action::OpenInDesktopBrowser},
    {"NeighbourOfTrustedAddress", "http", "10.1.2.4", Frame::MainWindow, Starter::Page,
     Action::OpenInDesktopBrowser},
    {"NoHost", "http", "", Frame::MainWindow, Starter::Page, Action::OpenInDesktopBrowser},

    // Frames inside a page and the launcher's own loads are not the page's
    // navigation.
    {"OtherDomainInFrame", "https", "www.other.com.cn", Frame::SubFrame, Starter::Page, Action::Load},
    {"LauncherLoadsAnyPage", "http", "www.other.com.cn", Frame::MainWindow, Starter::Launcher,
     Action::Load},

    // The page's own content.
    {"Data", "data", "", Frame::MainWindow, Starter::Page, Action::Load},
    {"Blob", "blob", "", Frame::Popup, Starter::Page, Action::Load},
    {"AboutBlank", "about", "", Frame::Popup, Starter::Page, Action::Load},
    {"Javascript", "javascript", "", Frame::MainWindow, Starter::Page, Action::Load},

    // Other programs only when the user agrees, whoever asks.
    {"Mail", "mailto", "", Frame::MainWindow, Starter::Page, Action::AskToOpenProgram},
    {"Tencent", "tencent", "message", Frame::Popup, Starter::Page, Action::AskToOpenProgram},
    {"WeixinInFrame", "weixin", "", Frame::SubFrame, Starter::Page, Action::AskToOpenProgram},
    {"Thunder", "thunder", "", Frame::MainWindow, Starter::Launcher, Action::AskToOpenProgram},

    // Local files never.
    {"File", "file", "", Frame::MainWindow, Starter::Page, Action::Refuse},
    {"FileInFrame", "file", "", Frame::SubFrame, Starter::Page, Action::Refuse},
    {"FileFromLauncher", "file", "", Frame::MainWindow, Starter::Launcher, Action::Refuse},
    {"NoScheme", "", "", Frame::MainWindow, Starter::Page, Action::Refuse},
};

INSTANTIATE_TEST_SUITE_P(Navigations, NavigationPolicyTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SitesCase {
    const char* name;
    std::vector<std::string> siteHosts;
    std::vector<std::string> trustedHosts;
    std::string host;
    bool contained;
};

void PrintTo(const SitesCase& c, std::ostream* out)
{
    *out << c.name;
}

class AgencySitesTest : public testing::TestWithParam<SitesCase> {};

TEST_P(AgencySitesTest, HoldsTheHostsOfTheStart)
{
    const SitesCase& c = GetParam();
    EXPECT_EQ(AgencySites(RegistrableDomain, c.siteHosts, c.trustedHosts).Contains(c.host), c.contained);
}

const SitesCase kSitesCases[] = {
    // An address given as the site server stands only for itself.
    {"AddressItself", {"127.0.0.1"}, {}, "127.0.0.1", true},
    {"AddressNeighbour", {"127.0.0.1"}, {}, "127.0.0.2", false},
    {"AddressSharesNoDomain", {"192.168.0.1"}, {}, "10.0.0.1", false},
    // A site host that is a suffix itself gives no domain to others.
    {"SingleLabelSite", {"srv01"}, {}, "srv01", true},
    {"OtherSingleLabel", {"srv01"}, {}, "srv02", false},
    // A site server not configured, or not readable as a host, adds nothing.
    {"NoSiteHosts", {"", ""}, {}, "", false},
    {"NothingConfigured", {}, {}, "www.agency.com.cn", false},
    {"OnlyTrusted", {}, {"sso.agency.com.cn"}, "sso.agency.com.cn", true},
    {"OnlyTrustedNeighbour", {}, {"sso.agency.com.cn"}, "www.agency.com.cn", false},
};

INSTANTIATE_TEST_SUITE_P(Starts, AgencySitesTest, testing::ValuesIn(kSitesCases),
                         [](const auto& info) { return std::string(info.param.name); });

}
