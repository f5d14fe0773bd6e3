/*
 * Tests the site server's routes and its program. Each fixture test installs a SiteRoutes on an
 * HttpTestServer on a free loopback port, posts through PostForm, reads pages and JSON listings
 * with an httplib client and compares what the routes recorded. The last test forks and runs the
 * site_server program, reads the address it prints, sends it one lookup and checks that SIGTERM
 * ends it with status 0.
 */
#include "tools/site_server/site_routes.h"

#include "platform/http_exchange.h"
#include "tests/support/http_test_server.h"
#include "tests/support/no_proxy.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

// A form body with each case the decoding must handle: an empty value, %0A for a newline, %26 for
// an ampersand inside a value, + for a blank, and percent bytes that are not UTF-8.
constexpr char kReportBody[] =
    "id=ID&pid=PID&d=&cpu=CPU&MixedMACs=IM001A2B3C4D5E%0AGM000000000000"
    "&WinAccount=a%26b+c&WinDomain=%C0%EE";

Json::Value ParseJson(const std::string& text)
{
    Json::Value root;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    // EXPECT rather than ASSERT, so a bad answer records a failure and hands back what was parsed,
    // and the caller's comparisons then fail as well.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

class SiteRoutesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearProxyEnvironment();
        m_routes.install(m_server.server());
        m_server.start();
    }

    HttpExchangeResult Post(const std::string& object, const std::string& body)
    {
        HttpExchangeRequest request;
        request.address = m_server.baseUrl() + object;
        request.body = body;
        request.readAnswer = true;
        return PostForm(request);
    }

    std::string Get(const std::string& target)
    {
        httplib::Client client("127.0.0.1", m_server.port());
        const httplib::Result result = client.Get(target.c_str());
        EXPECT_TRUE(result);
        // On a failed request the body comes back empty, so the callers' find() checks fail
        // instead of reading through a null result.
        EXPECT_EQ(result ? result->status : 0, 200);
        return result ? result->body : std::string();
    }

    // Declared before m_server, so the server is destroyed, and its thread stopped, before the
    // routes go.
    SiteRoutes m_routes{"srv01"};
    HttpTestServer m_server;
};

TEST_F(SiteRoutesTest, DirectoryAnswersTheDomainAndRecordsTheCode)
{
    // The blanks and the plus stay in the code: the routes record the query value byte for byte,
    // while /lookups lists it as text.
    const std::string code = " \xB1\xB1\xBE\xA9+01 ";  // GBK, blanks and a plus as typed

    const HttpExchangeResult result = Post("/home/GetCityGuidDomain?CityGuid=" + code, "");

    ASSERT_EQ(result.outcome, HttpExchangeOutcome::Sent);
    EXPECT_EQ(ParseJson(result.answer)["Domain"].asString(), "srv01");
    EXPECT_EQ(m_routes.lookups(), std::vector<std::string>{code});
    EXPECT_EQ(ParseJson(Get("/lookups"))[0].asString(), " 北京+01 ");
}

TEST_F(SiteRoutesTest, RecordsAndDecodesTheReport)
{
    ASSERT_EQ(Post("/Account/LogOn", kReportBody).outcome, HttpExchangeOutcome::Sent);

    const std::vector<DeviceReport> reports = m_routes.reports();
    ASSERT_EQ(reports.size(), 1u);
    const DeviceReport& report = reports.front();
    EXPECT_EQ(report.body, kReportBody);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"id", "ID"},
        {"pid", "PID"},
        {"d", ""},
        {"cpu", "CPU"},
        {"MixedMACs", "IM001A2B3C4D5E\nGM000000000000"},
        {"WinAccount", "a&b c"},
        {"WinDomain", "\xC0\xEE"},
    };
    EXPECT_EQ(report.fields, expected);

    const Json::Value listed = ParseJson(Get("/reports"));
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["body"].asString(), kReportBody);
    EXPECT_EQ(listed[0]["fields"]["MixedMACs"].asString(), "IM001A2B3C4D5E\nGM000000000000");
    EXPECT_EQ(listed[0]["fields"]["WinDomain"].asString(), "李");  // GBK read as such
}

TEST_F(SiteRoutesTest, LoginPageShowsTheQueryInItsTitle)
{
    // The title orders the values pid, cpu, id whatever order they are passed in: ("ID", "PID",
    // "CPU") ends in "pid=PID cpu=CPU id=ID".
    EXPECT_EQ(LoginPageTitle("ID", "PID", "CPU"), "登录 pid=PID cpu=CPU id=ID");

    const std::string page = Get("/Account/LogOn?version=1.20140927&id=ID&pid=PID&cpu=CPU");

    EXPECT_NE(page.find("<title>登录 pid=PID cpu=CPU id=ID</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("1.20140927"), std::string::npos);
}

TEST_F(SiteRoutesTest, LoginPageEscapesItsValues)
{
    // %3Cb%3E decodes to <b> and is escaped as &lt;b&gt;, a%26b becomes a&b and then a&amp;b, and
    // the empty cpu leaves nothing after "cpu=".
    const std::string page = Get("/Account/LogOn?id=%3Cb%3E&pid=a%26b&cpu=");

    EXPECT_NE(page.find("<title>登录 pid=a&amp;b cpu= id=&lt;b&gt;</title>"), std::string::npos)
        << page;
    EXPECT_EQ(page.find("<b>"), std::string::npos);
}

// Each demo page is linked from the login page by its title and served as it stands.
TEST_F(SiteRoutesTest, LoginPageLinksEveryDemoPage)
{
    const std::string login = Get("/Account/LogOn?id=I&pid=P&cpu=C");

    EXPECT_NE(login.find("<a href=\"/demo/popups.html\">弹出窗口</a>"), std::string::npos) << login;
    EXPECT_NE(Get("/demo/popups.html").find("<title>弹出窗口</title>"), std::string::npos);
}

TEST_F(SiteRoutesTest, LoginPageLinksTheOtherSitesDemo)
{
    const std::string login = Get("/Account/LogOn?id=I&pid=P&cpu=C");

    EXPECT_NE(login.find("<a href=\"/demo/other-sites.html\">其他网站和程序</a>"), std::string::npos)
        << login;
    EXPECT_NE(Get("/demo/other-sites.html").find("href=\"/demo-files/elsewhere\""), std::string::npos);
}

// The Chinese office demo: the file's name goes out as raw GBK bytes, and the
// form shows what it received, escaped.
TEST_F(SiteRoutesTest, ChineseOfficeDemoNamesItsFileInGbk)
{
    const std::string login = Get("/Account/LogOn?id=I&pid=P&cpu=C");
    EXPECT_NE(login.find("<a href=\"/demo/chinese-office.html\">中文输入与中文文件名</a>"),
              std::string::npos);

    httplib::Client client("127.0.0.1", m_server.port());
    const httplib::Result file = client.Get("/demo-files/contract.xls");
    ASSERT_TRUE(file);
    // The header carries the file name as raw bytes inside the quotes, not percent-escaped.
    EXPECT_EQ(file->get_header_value("Content-Disposition"),
              "attachment; filename=\"\xB7\xBF\xCE\xDD\xBA\xCF\xCD\xAC.xls\"");
    EXPECT_NE(Get("/demo-files/old-system").find("/demo-files/contract.xls"), std::string::npos);

    // The name arrives as percent-encoded UTF-8 with markup in it; the form must show it decoded
    // and escaped.
    const httplib::Result form = client.Post("/demo-files/form", "name=%E7%8E%8B%3Cb%3E&note=",
                                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(form);
    EXPECT_NE(form->body.find("<td id=\"name\">王&lt;b&gt;</td>"), std::string::npos) << form->body;
}

TEST_F(SiteRoutesTest, ServesTheFallbackPage)
{
    EXPECT_NE(Get("/fallback.html").find(std::string("<title>") + kFallbackPageTitle + "</title>"),
              std::string::npos);
}

// The program the demo starts: it says where it listens and stops on SIGTERM.
TEST(SiteServerProgramTest, ListensAndStopsOnSigterm)
{
    ClearProxyEnvironment();
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        execl(SITE_SERVER_PATH, "site_server", "--address", "127.0.0.1", "--port", "0", "--domain",
              "srv01", static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit leaves unflushed the stdio buffers copied from the
        // parent.
        _exit(127);
    }
    // The parent closes its copy of the write end so that fgets sees end of file if the child dies
    // without printing.
    close(output[1]);
    FILE* lines = fdopen(output[0], "r");
    char line[256] = {};
    const bool gotLine = fgets(line, sizeof line, lines) != nullptr;
    int port = 0;
    const bool listening = gotLine && std::sscanf(line, "listening on 127.0.0.1:%d", &port) == 1;

    if (listening) {
        HttpExchangeRequest lookup;
        lookup.address = "http://127.0.0.1:" + std::to_string(port) + "/home/GetCityGuidDomain?CityGuid=1";
        lookup.readAnswer = true;
        const HttpExchangeResult result = PostForm(lookup);
        EXPECT_EQ(result.outcome, HttpExchangeOutcome::Sent);
        EXPECT_EQ(ParseJson(result.answer)["Domain"].asString(), "srv01");
        // Each lookup the program answers is logged as one more line after the listening line.
        EXPECT_NE(fgets(line, sizeof line, lines), nullptr);
        EXPECT_STREQ(line, "lookup CityGuid=1 -> Domain=srv01\n");
    }
    // The child is stopped and reaped before the listening check, so a program that never printed
    // is not left running either.
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fclose(lines);
    EXPECT_TRUE(listening) << line;
    // WIFEXITED is false when the signal killed the process, so these pass only if the program
    // handles SIGTERM and exits with 0.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
