/*
 * Serves the site endpoints a launcher talks to, plus pages for inspecting what arrived.
 * SiteRoutes::install registers a domain lookup answered with m_domain, a form report parsed into
 * a DeviceReport, a login page built from query parameters, a fallback page, the demo folder and
 * routes, and two JSON views. The lookup and report handlers append to m_lookups and m_reports
 * under m_mutex and write to the optional log. reports() and lookups() hand out copies under the
 * same lock, and the JSON views render those copies. Bytes are kept as received and made
 * displayable only on output, through Readable.
 */
#include "tools/site_server/site_routes.h"

#include <iconv.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/html_text.h"
#include "tools/site_server/demo_routes.h"

namespace {

// Returns -1 for anything that is not a hex digit, which lets PercentDecode reject a malformed
// escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A '%' that does not start a valid escape stays as it is.
std::string PercentDecode(const std::string& text, bool plusIsBlank)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the '%', so "%4" at the end stays as it is. In "%%41" the
        // first '%' is kept and the second decodes, giving "%A".
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0
            && HexValue(text[i + 2]) >= 0) {
            // Decoded bytes may take any value, including bytes that are not UTF-8, which later
            // pass through Readable.
            bytes += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (text[i] == '+' && plusIsBlank) {
            bytes += ' ';
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

std::vector<std::pair<std::string, std::string>> ParseForm(const std::string& body)
{
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t start = 0;
    // The loop splits on '&', and the <= lets it visit the last field. For "a=1&&b" it yields
    // ("a","1") and ("b",""), skipping the empty middle field. An empty body yields nothing.
    while (start <= body.size()) {
        const std::size_t end = std::min(body.find('&', start), body.size());
        const std::string field = body.substr(start, end - start);
        // A field with no '=' becomes a name with an empty value. In both parts, '+' becomes a
        // space.
        const std::size_t equals = std::min(field.find('='), field.size());
        if (!field.empty())
            fields.emplace_back(PercentDecode(field.substr(0, equals), true),
                                PercentDecode(field.substr(std::min(equals + 1, field.size())), true));
        start = end + 1;
    }
    return fields;
}

std::optional<std::string> ToUtf8(const std::string& bytes, const char* codeset)
{
    // Returns nullopt when iconv lacks the codeset or the input holds an invalid or incomplete
    // sequence. Converting UTF-8 to UTF-8 therefore works as a validity check.
    const iconv_t converter = iconv_open("UTF-8", codeset);
    if (converter == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Four bytes per input byte is more than UTF-8 or GBK input grows to. Afterwards the string is
    // shrunk to what was written.
    std::string text(bytes.size() * 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = text.data();
    std::size_t outLeft = text.size();
    const std::size_t converted = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1))
        return std::nullopt;
    text.resize(text.size() - outLeft);
    return text;
}

// UTF-8 as it stands, else GBK, else every byte above 0x7F as \xHH.
std::string Readable(const std::string& bytes)
{
    // UTF-8 is tried first because valid UTF-8 can also be valid GBK, so this order decides how
    // ambiguous bytes are shown.
    if (std::optional<std::string> text = ToUtf8(bytes, "UTF-8"))
        return *text;
    if (std::optional<std::string> text = ToUtf8(bytes, "GBK"))
        return *text;
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Example: "a\xC3" fails both conversions because its last byte starts an incomplete
    // character. It comes out as 'a' followed by the four characters \xC3 (0xC3 >> 4 is 12, giving
    // 'C').
    for (const unsigned char c : bytes) {
        if (c < 0x80)
            text += static_cast<char>(c);
        else
            text += std::string("\\x") + kHex[c >> 4] + kHex[c & 0x0F];
    }
    return text;
}

// One line per event: control characters (the MAC text's line feed) escaped.
std::string ForLogLine(const std::string& text)
{
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string line;
    // Backslashes are doubled so an escape written here cannot be confused with one already in the
    // text. Bytes from 0x80 up pass unchanged, which keeps UTF-8 readable. A tab becomes \x09.
    for (const unsigned char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\\')
            line += "\\\\";
        else if (c < 0x20 || c == 0x7F)
            line += std::string("\\x") + kHex[c >> 4] + kHex[c & 0x0F];
        else
            line += static_cast<char>(c);
    }
    return line;
}

std::string JsonText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

std::string HtmlPage(const std::string& title, const std::string& content)
{
    // Only the title is escaped here. content is inserted as HTML, so callers must escape any
    // request data in it.
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>"
        + EscapeHtmlText(title) + "</title></head>\n<body>\n" + content + "</body></html>\n";
}

// The text between <title> and </title>, or the file's name.
std::string PageTitle(const std::filesystem::path& file)
{
    // An unreadable file reads as empty and falls back to the file name. The title is returned
    // raw, and callers escape it.
    std::ifstream stream(file);
    const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    const std::size_t open = text.find("<title>");
    const std::size_t close = text.find("</title>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return file.filename().string();
    // 7 is the length of "<title>".
    return text.substr(open + 7, close - open - 7);
}

// Links to the pages of the demo folder, served under /demo/, by file name.
std::string DemoPageLinks()
{
    std::error_code error;
    std::vector<std::filesystem::path> pages;
    // The error_code overload turns a missing or unreadable folder into an empty listing, so the
    // section is left out instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(kDemoPagesFolder, error)) {
        if (entry.path().extension() == ".html")
            pages.push_back(entry.path());
    }
    if (pages.empty())
        return {};
    // All paths share one folder, so sorting them orders the links by file name.
    std::sort(pages.begin(), pages.end());
    std::string links = "<h2>功能演示</h2>\n<ul id=\"demo-pages\">\n";
    for (const std::filesystem::path& page : pages)
        links += "<li><a href=\"/demo/" + EscapeHtmlText(page.filename().string()) + "\">"
            + EscapeHtmlText(PageTitle(page)) + "</a></li>\n";
    return links + "</ul>\n";
}

void ShowLoginPage(const httplib::Request& request, httplib::Response& response)
{
    // Missing parameters read as empty strings. Each value is shown through Readable and escaped,
    // in a dd whose id is the parameter name.
    const std::string id = request.get_param_value("id");
    const std::string pid = request.get_param_value("pid");
    const std::string cpu = request.get_param_value("cpu");
    std::string content = "<h1>登录</h1>\n<dl>\n";
    const std::pair<const char*, std::string> rows[] = {
        {"version", request.get_param_value("version")}, {"id", id}, {"pid", pid}, {"cpu", cpu}};
    for (const auto& [name, value] : rows)
        content += std::string("<dt>") + name + "</dt><dd id=\"" + name + "\">"
            + EscapeHtmlText(Readable(value)) + "</dd>\n";
    content += "</dl>\n" + DemoPageLinks();
    // LoginPageTitle builds the title from the raw values, and HtmlPage escapes it.
    response.set_content(HtmlPage(LoginPageTitle(id, pid, cpu), content), "text/html; charset=utf-8");
}

void ShowFallbackPage(const httplib::Request&, httplib::Response& response)
{
    response.set_content(HtmlPage(kFallbackPageTitle, "<h1>备用站点</h1>\n<p>站点服务器暂时无法访问。</p>\n"),
                         "text/html; charset=utf-8");
}

}  // namespace

// Returns the first field with this name. An absent field and an empty value both give an empty
// string.
std::string DeviceReport::field(const std::string& name) const
{
    for (const auto& [fieldName, value] : fields) {
        if (fieldName == name)
            return value;
    }
    return {};
}

std::string LoginPageTitle(const std::string& id, const std::string& pid, const std::string& cpu)
{
    // For example, id "7", pid "p" and cpu "c" give "登录 pid=p cpu=c id=7".
    return "登录 pid=" + Readable(pid) + " cpu=" + Readable(cpu) + " id=" + Readable(id);
}

// log may be empty; the handlers test it before each call.
SiteRoutes::SiteRoutes(std::string domain, LineSink log)
    : m_domain(std::move(domain)), m_log(std::move(log))
{
}

void SiteRoutes::install(httplib::Server& server)
{
    // These lambdas capture this, so the SiteRoutes object must outlive the server's use of them.
    server.Post("/home/GetCityGuidDomain", [this](const httplib::Request& request,
                                                  httplib::Response& response) {
        answerLookup(request, response);
    });
    server.Post("/Account/LogOn", [this](const httplib::Request& request,
                                         httplib::Response& response) {
        receiveReport(request, response);
    });
    server.Get("/Account/LogOn", ShowLoginPage);
    server.Get("/fallback.html", ShowFallbackPage);
    // Files in kDemoPagesFolder are served under /demo/, which matches the links DemoPageLinks
    // builds.
    server.set_mount_point("/demo", kDemoPagesFolder);
    InstallDemoRoutes(server);
    server.Get("/reports", [this](const httplib::Request&, httplib::Response& response) {
        showReports(response);
    });
    server.Get("/lookups", [this](const httplib::Request&, httplib::Response& response) {
        showLookups(response);
    });
}

std::vector<DeviceReport> SiteRoutes::reports() const
{
    // Returns a copy made under the lock, so callers can read while handlers keep appending.
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports;
}

std::vector<std::string> SiteRoutes::lookups() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_lookups;
}

void SiteRoutes::answerLookup(const httplib::Request& request, httplib::Response& response)
{
    // The launcher appends the code as typed, so it is read from the target
    // itself: a '+' or '&' in it is part of the code.
    constexpr std::string_view kKey = "CityGuid=";
    const std::size_t query = request.target.find('?');
    // The key is searched from the '?' on, and everything after it to the end of the target is the
    // code, later parameters included. For "?CityGuid=a+b%26c" the code is "a+b&c", because '+' is
    // kept here.
    const std::size_t key = request.target.find(kKey, query == std::string::npos ? 0 : query);
    // Without a query or the key, the code is empty, and it is still recorded.
    const std::string code = query == std::string::npos || key == std::string::npos
        ? std::string()
        : PercentDecode(request.target.substr(key + kKey.size()), false);
    {
        // The lock covers only the append; logging and the answer happen outside it.
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lookups.push_back(code);
    }
    if (m_log)
        m_log("lookup CityGuid=" + ForLogLine(Readable(code)) + " -> Domain=" + m_domain);
    Json::Value answer(Json::objectValue);
    // Every lookup gets the same domain, whatever the code.
    answer["Domain"] = m_domain;
    response.set_content(JsonText(answer), "application/json; charset=utf-8");
}

void SiteRoutes::receiveReport(const httplib::Request& request, httplib::Response& response)
{
    // The raw body is kept beside the parsed fields, so nothing is lost to decoding.
    DeviceReport report{request.body, ParseForm(request.body)};
    // The log line is built before the report is moved into m_reports, because report's fields
    // cannot be relied on after the move.
    std::string line = "report";
    for (const auto& [name, value] : report.fields)
        line += " " + ForLogLine(Readable(name)) + "=" + ForLogLine(Readable(value));
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_reports.push_back(std::move(report));
    }
    if (m_log)
        m_log(line);
    response.set_content("ok", "text/plain; charset=utf-8");
}

void SiteRoutes::showReports(httplib::Response& response) const
{
    Json::Value list(Json::arrayValue);
    // reports() returns a copy, so the JSON is built without holding m_mutex.
    for (const DeviceReport& report : reports()) {
        Json::Value entry(Json::objectValue);
        entry["body"] = Readable(report.body);
        entry["fields"] = Json::Value(Json::objectValue);
        for (const auto& [name, value] : report.fields) {
            // When two names read the same after Readable, the first one's value is kept.
            if (!entry["fields"].isMember(Readable(name)))
                entry["fields"][Readable(name)] = Readable(value);
        }
        list.append(entry);
    }
    response.set_content(JsonText(list), "application/json; charset=utf-8");
}

void SiteRoutes::showLookups(httplib::Response& response) const
{
    Json::Value list(Json::arrayValue);
    // Codes are stored raw and made readable only here, at display time.
    for (const std::string& code : lookups())
        list.append(Readable(code));
    response.set_content(JsonText(list), "application/json; charset=utf-8");
}
