/*
 * Registers the demo download, sign-in, redirect, GBK and form routes on an httplib server through
 * InstallDemoRoutes, each handler a free function in the anonymous namespace or a lambda. The two
 * download handlers stream generated bytes through content providers that sleep before each chunk,
 * and one of them stops halfway. The other handlers build whole responses from fixed strings or
 * from request fields. No handler keeps state between requests.
 */
#include "tools/site_server/demo_routes.h"

#include "platform/html_text.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <thread>

namespace {

// Each content provider call writes one chunk of this size. Both sizes below are exact multiples
// of it (20 MiB is 1280 chunks, 2 MiB is 128), so every chunk is full.
constexpr size_t kChunk = 16 * 1024;
// At one 16 KiB chunk per 15 ms sleep, this streams at roughly 1 MiB a second, about 20 seconds in
// all plus write time.
constexpr size_t kSlowSize = 20 * 1024 * 1024;
// This is the length the response announces, but only half of it is ever sent.
constexpr size_t kBrokenSize = 2 * 1024 * 1024;
// "demo:demo"
constexpr char kDemoCredentials[] = "Basic ZGVtbzpkZW1v";

void SendSlowFile(const httplib::Request&, httplib::Response& response)
{
    // filename* carries the name percent-encoded as UTF-8, the form browsers read for names
    // outside ASCII.
    response.set_header("Content-Disposition",
                        "attachment; filename*=UTF-8''%E6%BC%94%E7%A4%BA%E6%96%87%E4%BB%B6.bin");
    response.set_content_provider(kSlowSize, "application/octet-stream",
                                  [](size_t offset, size_t, httplib::DataSink& sink) {
                                      std::this_thread::sleep_for(std::chrono::milliseconds(15));
                                      // The requested-length argument is ignored, and each call
                                      // sends at most one chunk. The min keeps the last chunk
                                      // inside kSlowSize. Returning write's result lets the
                                      // provider stop once the client goes away.
                                      const std::string chunk(std::min(kChunk, kSlowSize - offset), 's');
                                      return sink.write(chunk.data(), chunk.size());
                                  });
}

void SendBrokenFile(const httplib::Request&, httplib::Response& response)
{
    response.set_header("Content-Disposition", "attachment; filename=\"broken.bin\"");
    response.set_content_provider(kBrokenSize, "application/octet-stream",
                                  [](size_t offset, size_t, httplib::DataSink& sink) {
                                      // After 1 MiB (64 chunks) is written, returning false ends
                                      // the response with half of its announced length missing, so
                                      // the client sees a dropped download.
                                      if (offset >= kBrokenSize / 2)
                                          return false;
                                      std::this_thread::sleep_for(std::chrono::milliseconds(15));
                                      const std::string chunk(kChunk, 'b');
                                      return sink.write(chunk.data(), chunk.size());
                                  });
}

void ShowSignedInPage(const httplib::Request& request, httplib::Response& response)
{
    // The header must equal the constant byte for byte. Any other value, or no header at all,
    // falls through to the 401.
    if (request.get_header_value("Authorization") == kDemoCredentials) {
        response.set_content("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                             "<title>已登录</title></head><body><h1>已登录</h1>"
                             "<p>用户名和密码正确。</p><p><a href=\"/demo/sign-in.html\">返回</a></p>"
                             "</body></html>",
                             "text/html; charset=utf-8");
        return;
    }
    // The 401 with a WWW-Authenticate challenge makes the browser ask for a user name and password
    // and retry. The charset parameter says the server expects them in UTF-8.
    response.status = 401;
    response.set_header("WWW-Authenticate", "Basic realm=\"演示站点\", charset=\"UTF-8\"");
    response.set_content("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                         "<title>未登录</title></head><body><h1>401 未登录</h1>"
                         "<p>这是服务器自己的 401 页面。</p>"
                         "<p><a href=\"/demo/sign-in.html\">返回</a></p></body></html>",
                         "text/html; charset=utf-8");
}

// The demo's "other site" is another address of this machine.
void RedirectElsewhere(const httplib::Request&, httplib::Response& response)
{
    // set_redirect answers with httplib's default 302 and this Location.
    response.set_redirect("http://127.0.0.2/?by=redirect");
}

// 房屋合同.xls, named in raw GBK bytes as many older Chinese servers send it.
void SendGbkNamedFile(const httplib::Request&, httplib::Response& response)
{
    // The quoted name is raw non-ASCII bytes with no charset marker, so the client must guess
    // their encoding.
    response.set_header("Content-Disposition",
                        "attachment; filename=\"\xB7\xBF\xCE\xDD\xBA\xCF\xCD\xAC.xls\"");
    // The body starts with the same raw bytes, followed by a tab, a number and CRLF.
    response.set_content("\xB7\xBF\xCE\xDD\xBA\xCF\xCD\xAC\t2024\r\n", "application/vnd.ms-excel");
}

// An older system's page, GBK throughout: "旧系统 房屋合同", "下载房屋合同",
// "这一页用 GBK 编码。", "返回".
void ShowGbkPage(const httplib::Request&, httplib::Response& response)
{
    // The bytes go out unchanged. The charset in both the header and the meta tag tells the
    // browser to read them as GBK.
    response.set_content(
        "<!DOCTYPE html><html><head><meta charset=\"gbk\">"
        "<title>\xBE\xC9\xCF\xB5\xCD\xB3\x20\xB7\xBF\xCE\xDD\xBA\xCF\xCD\xAC</title></head><body>"
        "<p>\xD5\xE2\xD2\xBB\xD2\xB3\xD3\xC3\x20\x47\x42\x4B\x20\xB1\xE0\xC2\xEB\xA1\xA3</p>"
        "<p><a href=\"/demo-files/contract.xls\">\xCF\xC2\xD4\xD8\xB7\xBF\xCE\xDD\xBA\xCF\xCD\xAC</a></p>"
        "<p><a href=\"/demo/chinese-office.html\">\xB7\xB5\xBB\xD8</a></p></body></html>",
        "text/html; charset=gbk");
}

void ShowReceivedForm(const httplib::Request& request, httplib::Response& response)
{
    std::string rows;
    const std::pair<const char*, const char*> fields[] = {
        {"name", "姓名"}, {"address", "房屋地址"}, {"note", "备注"}};
    // Each field is read from the posted form, HTML-escaped and put in a cell whose id is the
    // field name. A missing field gives an empty cell.
    for (const auto& [name, label] : fields)
        rows += std::string("<tr><th>") + label + "</th><td id=\"" + name + "\">" +
                EscapeHtmlText(request.get_param_value(name)) + "</td></tr>";
    // The name is escaped again here because it also appears in the page title.
    response.set_content("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
                         "<title>表单已收到 " + EscapeHtmlText(request.get_param_value("name")) +
                             "</title></head><body><h1>服务器收到的内容</h1><table>" +
                             rows +
                             "</table><p><a href=\"/demo/chinese-office.html\">返回</a></p>"
                             "</body></html>",
                         "text/html; charset=utf-8");
}

}

// Registers every demo route on server. The handlers are plain functions, so nothing here has to
// outlive the call.
void InstallDemoRoutes(httplib::Server& server)
{
    server.Get("/demo-files/contract.xls", SendGbkNamedFile);
    server.Get("/demo-files/old-system", ShowGbkPage);
    server.Post("/demo-files/form", ShowReceivedForm);
    // Answers 204 with no body; only the request itself, query included, matters.
    server.Get("/demo-files/draft", [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
    });
    server.Get("/demo-files/slow.bin", SendSlowFile);
    server.Get("/demo-files/broken.bin", SendBrokenFile);
    server.Get("/demo-files/sign-in", ShowSignedInPage);
    server.Get("/demo-files/elsewhere", RedirectElsewhere);
}
