/*
 * Runs an httplib server on a thread of its own for a test. The constructor limits each connection
 * to one request and has the logger record every request under m_mutex. start() binds, starts the
 * listening thread and waits until the loop runs; stop() and the destructor end and join it.
 */
#include "tests/support/http_test_server.h"

#include <chrono>
#include <stdexcept>

HttpTestServer::HttpTestServer(std::string host, int port)
    : m_host(std::move(host)), m_port(port)
{
    // A kept-alive connection would hold stop() up for the keep-alive time-out
    // (5 s); a test that wants reuse raises the count again.
    m_server.set_keep_alive_max_count(1);
    // The logger runs on the server's threads once an answer has gone out, so the list is guarded
    // against requests() reading it from the test thread.
    m_server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back({request.method, request.target, request.path, request.body,
                              request.headers});
    });
}

HttpTestServer::~HttpTestServer()
{
    stop();
}

void HttpTestServer::start()
{
    // bind_to_any_port returns the chosen port or -1, while bind_to_port only reports success, so
    // a failure there is turned into -1 and one check covers both.
    if (m_port == 0) {
        m_port = m_server.bind_to_any_port(m_host);
    } else if (!m_server.bind_to_port(m_host, m_port)) {
        m_port = -1;
    }
    if (m_port <= 0)
        throw std::runtime_error("cannot bind the test server on " + m_host);
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // The socket is bound already, so clients may connect before the loop runs.
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpTestServer::stop()
{
    // Only a started server has a joinable thread, so stop() may run twice, or after a start()
    // that threw before the thread existed.
    if (m_thread.joinable()) {
        m_server.stop();
        m_thread.join();
    }
}

std::string HttpTestServer::baseUrl() const
{
    return "http://" + m_host + ":" + std::to_string(m_port);
}

std::vector<RecordedRequest> HttpTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

std::unique_ptr<HttpTestServer> ServeOnRefusedPort(std::unique_ptr<RefusingPort> refusing,
                                                   const std::string& path, const std::string& html)
{
    const int port = refusing->port();
    // The refusing socket is dropped first so that its port is free for the new server to bind.
    refusing.reset();
    auto server = std::make_unique<HttpTestServer>("127.0.0.1", port);
    server->server().Get(path, [html](const httplib::Request&, httplib::Response& response) {
        response.set_content(html, "text/html; charset=utf-8");
    });
    server->start();
    return server;
}
