/*
 * Runs the browser client end to end through Qt WebEngine against servers on this machine.
 * m_bench's HTTP server serves pages, attachments, an error status and a slow image, while a
 * resetting server and a refusing port make loads fail. initTestCase registers the routes once and
 * starts the bench; init and cleanup reset per-test state and empty the configured download
 * folder. Each test opens the main window through OpenMainWindow, which also records the main
 * browser's loadingChanged reports in m_loads, then drives pages with JavaScript and answers save
 * dialogs through ModalDriver. Checks read captions, the client's browser list, the bench's
 * messages, saved file bytes and page HTML, mostly polled up to kTimeout.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "browser/window/browser_popup_window.h"
#include "launch/launch_state.h"
#include "res/app_icon.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/folder_entries.h"
#include "tests/support/gui_waits.h"
#include "tests/support/misbehaving_server.h"
#include "tests/support/modal_driver.h"
#include "tests/support/page_script.h"
#include "tests/support/refusing_port.h"
#include "tests/support/user_dirs.h"

namespace {

// Upper bound in milliseconds for the QTRY_* waits below; page loads, popups and downloads all
// finish asynchronously in the engine.
constexpr int kTimeout = 20000;
// The message text expected once a download has been saved; tests compare the bench's first
// recorded message against it.
const QString kDownloaded = QStringLiteral("下载成功");

// Every byte value, over several network reads.
std::string DownloadBytes()
{
    // Deterministic, so each call yields the same 300000 bytes; tests call it again to get the
    // expected file contents instead of keeping a copy.
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.push_back(static_cast<char>((i * 7 + i / 256) & 0xff));
    return bytes;
}

// Dialog answer that rejects the save dialog, so the download is declined and nothing is written
// anywhere.
ModalDriver<QFileDialog>::Answer CancelSave()
{
    return [](QFileDialog* dialog) { dialog->reject(); };
}

// The last download the profile was asked for, to wait until it has ended.
class DownloadWatch : public QObject {
public:
    // Each request the profile emits replaces the previous one, so only the most recent download
    // is watched.
    explicit DownloadWatch(QWebEngineProfile* profile)
    {
        // The watch is the connection's context object, so the connection ends when the watch goes
        // out of scope at the end of a test.
        connect(profile, &QWebEngineProfile::downloadRequested, this,
                [this](QWebEngineDownloadRequest* download) { m_download = download; });
    }

    // False until a download has been requested, and also false once the request object is gone,
    // because the QPointer then reads null.
    bool reached(QWebEngineDownloadRequest::DownloadState state) const
    {
        return m_download && m_download->state() == state;
    }

private:
    // The request is not owned here; QPointer clears itself if the object is destroyed, so reached
    // does not dereference a dangling pointer.
    QPointer<QWebEngineDownloadRequest> m_download;
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable or not yet created file gives an empty array, so waits that compare it with
    // the expected bytes simply keep polling.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IsWhite(QRgb pixel)
{
    // Allows a few units below 255 per channel for blending: for example 252,251,253 is white,
    // while 250,255,255 is not, since 250 fails the strict comparison.
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

}

// The browser client with the real embedded Chromium, on pages of servers on
// this machine, in a display with a window manager.
class BrowserClientTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once, then init, the test and cleanup for each test and each data
    // row, then cleanupTestCase.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void mainPageTitleBecomesTheCaption();
    void popupTitleBecomesBothCaptions();
    void windowOpenGivesAMaximisedPopupWithTheIcon();
    void windowCloseEndsOnlyThatPopup();
    void quitRequestFollowsOnlyTheLastBrowser();

    // Each _data slot adds rows; Qt Test runs the matching test once per row, with init and
    // cleanup around every run.
    void failedLoadShowsTheErrorPage_data();
    void failedLoadShowsTheErrorPage();
    void failedUrlShowsAsText_data();
    void failedUrlShowsAsText();
    void httpErrorStatusKeepsTheServersPage();
    void abortedLoadLeavesThePage_data();
    void abortedLoadLeavesThePage();
    void failedSubFrameShowsTheEnginesPlaceholder();

    void downloadIsSavedWhereChosen();
    void saveDialogProposesTheSuggestedName_data();
    void saveDialogProposesTheSuggestedName();
    void cancelledSaveDialogShowsNothing();
    void popupWithoutDocumentClosesAfterTheMessage_data();
    void popupWithoutDocumentClosesAfterTheMessage();
    void popupWithDocumentStaysAfterItsDownload_data();
    void popupWithDocumentStaysAfterItsDownload();

private:
    bool OpenMainWindow(const QString& path, const QString& title);
    BrowserPage* MainBrowser() const { return m_bench.MainBrowser(); }
    BrowserPage* OpenPopup(const QString& path, const QString& title)
    {
        return m_bench.OpenPopupByScript(path, title);
    }
    QUrl Url(const QString& path) const { return m_bench.Url(path); }
    QUrl RefusedUrl(const QString& path) const;

    // Owns the local HTTP server, the main window and the record of messages that the tests read
    // through MainBrowser, Url and Messages.
    BrowserTestBench m_bench;
    // Configured with ResetMidRequest; the failed-load rows pair its URL with ERR_CONNECTION_RESET
    // and code -101.
    MisbehavingServer m_resettingServer{MisbehavingServer::Behaviour::ResetMidRequest};
    // Its port is copied into m_closedPort in initTestCase, so RefusedUrl and the /framed route
    // build URLs from a plain int.
    RefusingPort m_refusingPort;
    int m_closedPort = 0;
    // Atomic because the /slow handler polls it on a server thread while the test thread writes
    // it; init clears it and cleanup sets it.
    std::atomic<bool> m_releaseSlowPage{false};
    // Temporary home holding the user's settings and the download folder, kept for the whole test
    // case.
    QTemporaryDir m_home;
    // Stays empty if initTestCase failed before setting it, and cleanup then skips clearing it.
    QString m_downloadFolder;
    // Recreated in init and destroyed in cleanup, so files saved by one test cannot satisfy
    // another test's FilesIn check.
    std::unique_ptr<QTemporaryDir> m_saveFolder;
    // Taken from the bench on a successful OpenMainWindow; null between tests and after the window
    // is closed, so the message hook then records 0.
    CVantorDlg* m_window = nullptr;
    // Every loadingChanged report from the main browser since init, in arrival order; tests scan
    // it for started, stopped, succeeded or failed loads.
    std::vector<QWebEngineLoadingInfo> m_loads;
    // How many browsers were open as each message came.
    std::vector<size_t> m_browsersAtMessages;
};

void BrowserClientTest::initTestCase()
{
    // The download folder lives inside the temporary home, and UseDownloadFolder is given that
    // home, so the client's settings point into it.
    QVERIFY(m_home.isValid());
    // The user's settings name the download folder.
    m_downloadFolder = m_home.filePath(QStringLiteral("下载"));
    QVERIFY(QDir().mkpath(m_downloadFolder));
    QVERIFY(UseDownloadFolder(m_home.path(), m_downloadFolder));

    // Read before any route is called, so the /framed page and RefusedUrl both see the final port.
    m_closedPort = m_refusingPort.port();
    m_resettingServer.start();
    // Built once and copied into the /attachment handler, so each request serves the same bytes
    // the tests rebuild for comparison.
    const std::string bytes = DownloadBytes();
    auto& server = m_bench.Server();
    // Two links to the same attachment: 'blank' opens it in a new window, 'same' in the current
    // one; either way the response is a download, not a document.
    server.Get("/main", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>主页 标题</title></head><body>"
                             "<p>main page</p>"
                             "<a id=blank href=/attachment target=_blank>blank</a>"
                             "<a id=same href=/attachment>same</a>"
                             "</body></html>",
                             "text/html; charset=utf-8");
    });
    server.Get("/popup", [](const httplib::Request& request, httplib::Response& response) {
        // With n=1 the title is '弹出 1', so several popups can each be waited for by their own
        // title; without n it is '弹出 窗口'.
        const std::string title = request.has_param("n") ? "弹出 " + request.get_param_value("n")
                                                         : "弹出 窗口";
        response.set_content("<html><head><title>" + title + "</title></head><body>"
                             "<a id=same href=/attachment>same</a></body></html>",
                             "text/html; charset=utf-8");
    });
    // A page whose picture never arrives until the test releases it: its
    // document shows while its load goes on.
    server.Get("/still-loading", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>加载 中</title></head><body>"
                             "<a id=same href=/attachment>same</a><img src=/slow>"
                             "</body></html>",
                             "text/html; charset=utf-8");
    });
    // Plain page with its own title, used to see that a navigation actually landed.
    server.Get("/second", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>second</title></head><body>second</body></html>",
                             "text/html; charset=utf-8");
    });
    // Status 404 with a body of its own, to show the client keeps the server's page instead of
    // putting up its error page.
    server.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("<html><head><title>没有</title></head><body>site's own 404</body>"
                             "</html>",
                             "text/html; charset=utf-8");
    });
    // The iframe points at the refusing port, so only the sub-frame fails while the outer page
    // loads normally.
    server.Get("/framed", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>框架</title></head><body>"
                             "<p>outer page</p><iframe id=sub src=\"http://127.0.0.1:" +
                                 std::to_string(m_closedPort) +
                                 "/sub\"></iframe></body></html>",
                             "text/html; charset=utf-8");
    });
    server.Get("/attachment", [bytes](const httplib::Request&, httplib::Response& response) {
        // The attachment disposition turns the response into a download, and the quoted filename,
        // space included, is what the save dialog should propose.
        response.set_header("Content-Disposition", "attachment; filename=\"report 2024.bin\"");
        response.set_content(bytes, "application/octet-stream");
    });
    server.Get("/named", [](const httplib::Request&, httplib::Response& response) {
        // Uses the encoded filename* form; the data row expects the proposed name given there.
        response.set_header("Content-Disposition",
                            "attachment; filename*=UTF-8''%E6%9C%88%E6%8A%A5.xls");
        response.set_content("月报", "application/vnd.ms-excel");
    });
    // No Content-Disposition, so the suggested name must come from the URL's last path segment.
    server.Get("/files/plan.bin", [](const httplib::Request&, httplib::Response& response) {
        // The length is passed explicitly because the data starts with a NUL byte, which would
        // otherwise end the C string at once and give empty content.
        response.set_content(std::string("\x00\x01plan", 6), "application/octet-stream");
    });
    // No body at all; the 'no content' row expects this navigation to stop and /main to stay
    // shown.
    server.Get("/no-content", [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
    });
    server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
        // Holds the reply for up to 200 × 50 ms, about ten seconds, or until m_releaseSlowPage is
        // set; this keeps /still-loading's image and the /slow navigation pending.
        for (int i = 0; i < 200 && !m_releaseSlowPage; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        response.set_content("<html><head><title>slow</title></head></html>",
                             "text/html; charset=utf-8");
    });
    QVERIFY(m_bench.Start());
    // Called for each message the client shows; it records how many browsers were open right then,
    // so a test can tell whether a popup closed before or after its message.
    m_bench.OnMessage([this] {
        m_browsersAtMessages.push_back(m_window ? m_window->BrowserClient().Browsers().size() : 0);
    });
}

void BrowserClientTest::cleanupTestCase()
{
    m_resettingServer.stop();
}

void BrowserClientTest::init()
{
    // Resets the global launch record so state left by one test's window does not carry into the
    // next.
    LaunchState = LaunchStateRecord();
    // Cleared because tests compare these records by exact content, and leftovers from the
    // previous row would fail them.
    m_bench.ForgetMessages();
    m_browsersAtMessages.clear();
    m_loads.clear();
    m_releaseSlowPage = false;
    // A fresh save folder per test; QTemporaryDir removes it and its contents when reset in
    // cleanup.
    m_saveFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_saveFolder->isValid());
}

void BrowserClientTest::cleanup()
{
    // Set before closing so a /slow request still held by the server returns at once instead of
    // running out its ten seconds.
    m_releaseSlowPage = true;
    m_bench.CloseMainWindow();
    // The pointer belonged to the closed window, so it is cleared to keep the message hook from
    // reading a destroyed object.
    m_window = nullptr;
    m_saveFolder.reset();
    // Only the files directly inside are removed; the folder itself stays for the whole run, so
    // the next test's FilesIn checks start empty.
    if (!m_downloadFolder.isEmpty()) {
        for (const QString& name : FilesIn(m_downloadFolder))
            QFile::remove(QDir(m_downloadFolder).filePath(name));
    }
}

QUrl BrowserClientTest::RefusedUrl(const QString& path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_closedPort).arg(path));
}

// Opens the main window on a page of the server and records what its main
// browser reports of its loads.
bool BrowserClientTest::OpenMainWindow(const QString& path, const QString& title)
{
    // Returns false as the bench does; m_window and the load recorder are set only after the page
    // has opened.
    if (!m_bench.OpenMainWindow(path, title))
        return false;
    m_window = m_bench.Window();
    // Hooked up after the bench returns, so m_loads holds the loads the test itself starts; the
    // test object as context ends the connection with it.
    connect(MainBrowser(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) { m_loads.push_back(info); });
    return true;
}

void BrowserClientTest::mainPageTitleBecomesTheCaption()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    // The same title is also published in the global g_strBrowserTitle as UTF-16 and must match
    // exactly, space included.
    QCOMPARE(QString::fromStdU16String(g_strBrowserTitle), QStringLiteral("主页 标题"));
    QCOMPARE(MainBrowser()->HostWindow()->windowTitle(), QStringLiteral("主页 标题"));

    // A later navigation must update both captions, not only the first title.
    MainBrowser()->load(Url(QStringLiteral("/second")));
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), QStringLiteral("second"), kTimeout);
    QCOMPARE(MainBrowser()->HostWindow()->windowTitle(), QStringLiteral("second"));
}

void BrowserClientTest::popupTitleBecomesBothCaptions()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    BrowserPage* popup = OpenPopup(QStringLiteral("/popup"), QStringLiteral("弹出 窗口"));
    QVERIFY(popup);

    // The popup's title is expected on its own window, on the main window's caption and in the
    // global title alike.
    QTRY_COMPARE_WITH_TIMEOUT(popup->HostWindow()->windowTitle(), QStringLiteral("弹出 窗口"),
                              kTimeout);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("弹出 窗口"));
    QCOMPARE(QString::fromStdU16String(g_strBrowserTitle), QStringLiteral("弹出 窗口"));
    // The main browser's own window keeps its page's title.
    QCOMPARE(MainBrowser()->HostWindow()->windowTitle(), QStringLiteral("主页 标题"));
}

void BrowserClientTest::windowOpenGivesAMaximisedPopupWithTheIcon()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    BrowserPage* popup = OpenPopup(QStringLiteral("/popup"), QStringLiteral("弹出 窗口"));
    QVERIFY(popup);

    // Only the page opened by script counts as a popup.
    QVERIFY(popup->IsPopup());
    QVERIFY(!MainBrowser()->IsPopup());
    QWidget* window = popup->HostWindow();
    QVERIFY(window);
    QVERIFY(window->isWindow());
    QVERIFY(window != m_window);
    // Polled, since the window manager applies the maximised state after the window is shown.
    QVERIFY(WaitUntilMaximised(*window));
    QVERIFY(window->isVisible());
    // Restored, its frame runs from the screen origin to the placeholder's
    // lower-right corner (shown where the user restores it, in
    // popup_input_test), so its normal bounds lie within that.
    const QRect area = m_window->BrowserArea()->geometry();
    // Global position of the browser area's bottom-right corner: an area at 0,30 of size 1000x700
    // in a window at 100,50 gives about 1100,780.
    const QPoint lowerRight = m_window->mapToGlobal(area.topLeft() + QPoint(area.width(), area.height()));
    const QRect normal = window->normalGeometry();
    // The normal bounds must fit the rectangle from the screen origin to that corner and be taller
    // than half of it, so a tiny default size fails; the message prints the actual bounds.
    QVERIFY2(QRect(QPoint(0, 0), QSize(lowerRight.x(), lowerRight.y())).contains(normal) &&
                 normal.height() > lowerRight.y() / 2,
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(normal.x())
                            .arg(normal.y())
                            .arg(normal.width())
                            .arg(normal.height())));
    // Compared as 32x32 images, since the icons themselves cannot be compared for equality.
    const QImage icon = window->windowIcon().pixmap(32, 32).toImage();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon, AppIcon().pixmap(32, 32).toImage());
    const auto& browsers = m_window->BrowserClient().Browsers();
    // Main browser plus the popup, with the popup appended last.
    QCOMPARE(browsers.size(), size_t(2));
    QCOMPARE(browsers.back(), popup);
}

void BrowserClientTest::windowCloseEndsOnlyThatPopup()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    // The spy is attached before the popup opens, so any quit request during the whole sequence is
    // counted.
    QSignalSpy quit(&m_window->BrowserClient(), &CCefBrowserEventHandler::quitRequested);
    BrowserPage* popup = OpenPopup(QStringLiteral("/popup"), QStringLiteral("弹出 窗口"));
    QVERIFY(popup);
    // A QPointer lets the wait below see the popup window deleted, not merely hidden.
    QPointer<QWidget> window = popup->HostWindow();

    popup->runJavaScript(QStringLiteral("window.close()"));

    QTRY_VERIFY_WITH_TIMEOUT(!window, kTimeout);
    const auto& browsers = m_window->BrowserClient().Browsers();
    QCOMPARE(browsers.size(), size_t(1));
    QVERIFY(!browsers.front()->IsPopup());
    QVERIFY(MainBrowser()->HostWindow()->isVisible());
    // Closing one popup must not ask the application to quit.
    QCOMPARE(quit.count(), 0);
}

void BrowserClientTest::quitRequestFollowsOnlyTheLastBrowser()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    CCefBrowserEventHandler& client = m_window->BrowserClient();
    QSignalSpy quit(&client, &CCefBrowserEventHandler::quitRequested);
    BrowserPage* first = OpenPopup(QStringLiteral("/popup?n=1"), QStringLiteral("弹出 1"));
    QVERIFY(first);
    BrowserPage* second = OpenPopup(QStringLiteral("/popup?n=2"), QStringLiteral("弹出 2"));
    QVERIFY(second);
    // Main browser plus two popups.
    QCOMPARE(client.Browsers().size(), size_t(3));

    first->runJavaScript(QStringLiteral("window.close()"));
    QTRY_COMPARE_WITH_TIMEOUT(client.Browsers().size(), size_t(2), kTimeout);
    // Closing the first leaves the second as the last entry, so the list keeps its order.
    QCOMPARE(client.Browsers().back(), second);
    QCOMPARE(quit.count(), 0);

    second->runJavaScript(QStringLiteral("window.close()"));
    QTRY_COMPARE_WITH_TIMEOUT(client.Browsers().size(), size_t(1), kTimeout);
    QCOMPARE(quit.count(), 0);

    // Closing the last browser, here forced through CloseAllBrowsers, raises quitRequested once,
    // and the list is already empty when the call returns.
    client.CloseAllBrowsers(true);
    QVERIFY(client.Browsers().empty());
    QCOMPARE(quit.count(), 1);
    // Closing the main window afterwards must not send a second quit request.
    m_bench.CloseMainWindow();
    m_window = nullptr;
    QCOMPARE(quit.count(), 1);
}

void BrowserClientTest::failedLoadShowsTheErrorPage_data()
{
    // refused picks the refusing port, otherwise the resetting server; errorCode and errorText are
    // what the error heading must name.
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("errorText");
    QTest::newRow("refused") << true << -102 << QStringLiteral("net::ERR_CONNECTION_REFUSED");
    QTest::newRow("reset") << false << -101 << QStringLiteral("net::ERR_CONNECTION_RESET");
}

void BrowserClientTest::failedLoadShowsTheErrorPage()
{
    QFETCH(bool, refused);
    QFETCH(int, errorCode);
    QFETCH(QString, errorText);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    BrowserPage* page = MainBrowser();
    const QUrl failed = refused ? RefusedUrl(QStringLiteral("/refused"))
                                : QUrl(QString::fromStdString(m_resettingServer.baseUrl() + "/reset"));

    page->load(failed);

    QString html;
    // Polled because the error document replaces the page only after the failed load is reported;
    // the assignment keeps the last HTML for the failure message below.
    QTRY_VERIFY_WITH_TIMEOUT((html = PageHtml(page)).contains(QStringLiteral("Failed to load URL")),
                             kTimeout);
    QVERIFY2(html.contains(QStringLiteral("<h2>Failed to load URL %1 with error %2 (%3).</h2>")
                               .arg(failed.toString(), errorText)
                               .arg(errorCode)),
             qPrintable(html));
    QVERIFY(html.contains(QStringLiteral("<h1>无法打开此页面</h1>")));
    // The failed URL stays as the page's URL rather than an internal error address.
    QCOMPARE(page->url(), failed);
}

void BrowserClientTest::failedUrlShowsAsText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // Rows pair a path with how it shows in the heading: angle brackets come back percent-encoded,
    // character references stay literal, non-ASCII text stays readable.
    QTest::newRow("script in the path")
        << QStringLiteral("/<script>document.title='pwned'</script>")
        << QStringLiteral("/%3Cscript%3Edocument.title='pwned'%3C/script%3E");
    QTest::newRow("character references in the query")
        << QStringLiteral("/page?q=&lt;script&gt;document.title=1&lt;/script&gt;&amp;")
        << QStringLiteral("/page?q=&lt;script&gt;document.title=1&lt;/script&gt;&amp;");
    QTest::newRow("non-ASCII path") << QStringLiteral("/页面 失败") << QStringLiteral("/页面 失败");
}

void BrowserClientTest::failedUrlShowsAsText()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    BrowserPage* page = MainBrowser();
    const QUrl failed = RefusedUrl(path);

    page->load(failed);

    QTRY_VERIFY_WITH_TIMEOUT(PageHtml(page).contains(QStringLiteral("Failed to load URL")), kTimeout);
    // innerText reads the heading as text, so any markup taken from the URL would appear as
    // characters, not as elements.
    const QString text = RunScript(page, QStringLiteral("document.querySelector('h2').innerText")).toString();
    QCOMPARE(text, QStringLiteral("Failed to load URL http://127.0.0.1:%1%2 with error "
                                  "net::ERR_CONNECTION_REFUSED (-102).")
                       .arg(m_closedPort)
                       .arg(shown));
    // The heading, its line, the sentence and the two buttons: nothing of the URL's.
    QCOMPARE(RunScript(page, QStringLiteral("document.querySelectorAll('body *').length")).toInt(), 6);
    // The URL's text must not have run as script, so the document title stays empty.
    QCOMPARE(RunScript(page, QStringLiteral("document.title")).toString(), QString());
}

void BrowserClientTest::httpErrorStatusKeepsTheServersPage()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    BrowserPage* page = MainBrowser();

    page->load(Url(QStringLiteral("/missing")));

    // The caption turning into the server's title shows that the 404 body was displayed.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), QStringLiteral("没有"), kTimeout);
    // Its load has ended, and with it any replacement of the page.
    QVERIFY(WaitFor([&] {
        return std::any_of(m_loads.begin(), m_loads.end(), [&](const QWebEngineLoadingInfo& info) {
            return info.url() == Url(QStringLiteral("/missing")) &&
                   info.status() != QWebEngineLoadingInfo::LoadStartedStatus;
        });
    }));
    QVERIFY(PageHtml(page).contains(QStringLiteral("site's own 404")));
}

void BrowserClientTest::abortedLoadLeavesThePage_data()
{
    // script starts the navigation, shownPath is where the page must end up, and download tells
    // whether a save dialog should appear and be cancelled.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("shownPath");
    QTest::addColumn<bool>("download");
    QTest::newRow("no content") << QStringLiteral("location.href = '/no-content'")
                                << QStringLiteral("/main") << false;
    QTest::newRow("link that becomes a download")
        << QStringLiteral("document.getElementById('same').click()") << QStringLiteral("/main")
        << true;
    // /slow is held by the server, so the second assignment 300 ms later interrupts it and lands
    // on /second.
    QTest::newRow("interrupted by another navigation")
        << QStringLiteral("location.href = '/slow'; setTimeout(() => location.href = '/second', 300)")
        << QStringLiteral("/second") << false;
}

void BrowserClientTest::abortedLoadLeavesThePage()
{
    QFETCH(QString, script);
    QFETCH(QString, shownPath);
    QFETCH(bool, download);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    BrowserPage* page = MainBrowser();
    // Captured before the navigation so the rows that stay on /main can require the exact same
    // document afterwards.
    const QString mainHtml = PageHtml(page);
    // Cancels any save dialog, so the download row leaves no file; in the other rows no dialog
    // should be asked at all.
    ModalDriver<QFileDialog> cancel(CancelSave());

    page->runJavaScript(script);

    // Qt reports the engine's abort as a stopped load with its code.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_loads.begin(), m_loads.end(), [](const auto& info) {
        return info.status() == QWebEngineLoadingInfo::LoadStoppedStatus && info.errorCode() == -3;
    }), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(page->url(), Url(shownPath), kTimeout);
    // The page shown has finished its own load.
    QVERIFY(WaitFor([&] {
        // For /main there is no new load to wait for; for /second its own load must have
        // succeeded.
        return shownPath == QStringLiteral("/main") ||
               std::any_of(m_loads.begin(), m_loads.end(), [&](const QWebEngineLoadingInfo& info) {
                   return info.url() == Url(shownPath) &&
                          info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
               });
    }));
    QCOMPARE(page->url(), Url(shownPath));
    const QString html = PageHtml(page);
    QVERIFY(!html.contains(QStringLiteral("Failed to load URL")));
    if (shownPath == QStringLiteral("/main"))
        QCOMPARE(html, mainHtml);
    // The download row must have shown exactly one dialog and, being cancelled, no message.
    QCOMPARE(cancel.answered(), download ? 1 : 0);
    QVERIFY(m_bench.Messages().isEmpty());
}

// Qt reports load errors of the main frame only: a sub-frame that fails keeps
// the engine's own error document, drawn as a grey placeholder.
void BrowserClientTest::failedSubFrameShowsTheEnginesPlaceholder()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/framed"), QStringLiteral("框架")));
    BrowserPage* page = MainBrowser();
    const QString script = QStringLiteral(
        "const r = document.getElementById('sub').getBoundingClientRect();"
        "[r.left, r.top, r.width, r.height].map(Math.round).join(',')");
    // The frame's bounds in CSS pixels, joined as 'left,top,width,height' and split back into four
    // ints.
    const QStringList frame = RunScript(page, script).toString().split(QLatin1Char(','));
    QCOMPARE(frame.size(), 4);
    const QRect frameRect(frame[0].toInt(), frame[1].toInt(), frame[2].toInt(), frame[3].toInt());
    // Frames of 40 pixels or less would leave no room for the 10-pixel insets sampled below.
    QVERIFY(frameRect.width() > 40 && frameRect.height() > 40);
    QWidget* view = page->HostWindow();

    // The frame is filled evenly with grey, corner to corner; the page
    // around it stays white.
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        // Samples the grabbed widget at CSS coordinates, which relies on one CSS pixel per widget
        // pixel.
        const QImage shot = view->grab().toImage();
        const QRgb nearTopLeft = shot.pixel(frameRect.topLeft() + QPoint(10, 10));
        const QRgb nearBottomRight = shot.pixel(frameRect.bottomRight() - QPoint(10, 10));
        // 40 pixels right of the frame's top-right corner, which lies on the outer page.
        const QRgb beside = shot.pixel(frameRect.topRight() + QPoint(40, 10));
        // Equal corners show an even fill, and a grey level above 150 rules out a dark fill.
        return !IsWhite(nearTopLeft) && nearTopLeft == nearBottomRight && IsWhite(beside) &&
               qGray(nearTopLeft) > 150;
    }(), kTimeout);

    // The failed sub-frame must not appear as a failed load of the main browser.
    for (const auto& info : m_loads)
        QVERIFY(info.status() != QWebEngineLoadingInfo::LoadFailedStatus);
    const QString html = PageHtml(page);
    QVERIFY(html.contains(QStringLiteral("<p>outer page</p><iframe")));
    QVERIFY(!html.contains(QStringLiteral("Failed to load URL")));
    // The frame holds a document of another origin: the engine's, not ours,
    // and not the empty one it started with.
    QCOMPARE(RunScript(page, QStringLiteral("document.getElementById('sub').contentDocument === null"))
                 .toBool(),
             true);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("框架"));
}

void BrowserClientTest::downloadIsSavedWhereChosen()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    // A name with a space and non-ASCII characters, in a folder other than the download folder, so
    // the chosen path must be used exactly as given.
    const QString target = m_saveFolder->filePath(QStringLiteral("保存 的.bin"));
    ModalDriver<QFileDialog> save(SaveAs(target));
    // Created before the click so the download request is caught.
    const DownloadWatch download(MainBrowser()->profile());

    MainBrowser()->runJavaScript(QStringLiteral("document.getElementById('same').click()"));

    QTRY_VERIFY_WITH_TIMEOUT(save.answered(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Messages().size(), 1, kTimeout);
    QCOMPARE(m_bench.Messages().front(), kDownloaded);
    // Polled, since the file may still be being written when the message appears.
    QTRY_COMPARE_WITH_TIMEOUT(FileBytes(target), QByteArray::fromStdString(DownloadBytes()), kTimeout);
    QCOMPARE(FilesIn(m_saveFolder->path()), QStringList{QStringLiteral("保存 的.bin")});
    // The default download folder stays empty when another path was chosen.
    QCOMPARE(FilesIn(m_downloadFolder), QStringList());
    // Nothing more may follow once the engine has ended the download.
    QTRY_VERIFY_WITH_TIMEOUT(download.reached(QWebEngineDownloadRequest::DownloadCompleted), kTimeout);
    QCOMPARE(m_bench.Messages().size(), 1);
    QCOMPARE(m_window->BrowserClient().Browsers().size(), size_t(1));
    // The attachment link must not navigate the main page away.
    QCOMPARE(MainBrowser()->url(), Url(QStringLiteral("/main")));
}

void BrowserClientTest::saveDialogProposesTheSuggestedName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::newRow("attachment's name") << QStringLiteral("/attachment")
                                       << QStringLiteral("report 2024.bin");
    QTest::newRow("encoded attachment's name") << QStringLiteral("/named")
                                               << QStringLiteral("月报.xls");
    QTest::newRow("name from the URL") << QStringLiteral("/files/plan.bin")
                                       << QStringLiteral("plan.bin");
}

void BrowserClientTest::saveDialogProposesTheSuggestedName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    QString proposedFile;
    // With no target, the answer records the proposed path in proposedFile; the checks below
    // expect the file then to be saved there.
    ModalDriver<QFileDialog> save(SaveAs(QString(), &proposedFile));

    MainBrowser()->runJavaScript(QStringLiteral("location.href = '%1'").arg(path));

    QTRY_VERIFY_WITH_TIMEOUT(save.answered(), kTimeout);
    // For the first row this is the settings' download folder plus 'report 2024.bin'.
    const QString proposed = QDir(m_downloadFolder).filePath(name);
    QCOMPARE(proposedFile, proposed);
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Messages().size(), 1, kTimeout);
    QCOMPARE(FilesIn(m_downloadFolder), QStringList{name});
    QVERIFY(!FileBytes(proposed).isEmpty());
}

void BrowserClientTest::cancelledSaveDialogShowsNothing()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    ModalDriver<QFileDialog> cancel(CancelSave());
    const DownloadWatch download(MainBrowser()->profile());

    MainBrowser()->runJavaScript(QStringLiteral("document.getElementById('same').click()"));

    QTRY_VERIFY_WITH_TIMEOUT(cancel.answered(), kTimeout);
    // The cancelled state shows the engine dropped the download rather than leaving it waiting.
    QTRY_VERIFY_WITH_TIMEOUT(download.reached(QWebEngineDownloadRequest::DownloadCancelled), kTimeout);
    QVERIFY(m_bench.Messages().isEmpty());
    QCOMPARE(FilesIn(m_downloadFolder), QStringList());
    QCOMPARE(FilesIn(m_saveFolder->path()), QStringList());
    QCOMPARE(m_window->BrowserClient().Browsers().size(), size_t(1));
}

void BrowserClientTest::popupWithoutDocumentClosesAfterTheMessage_data()
{
    QTest::addColumn<QString>("script");
    // Both rows open the attachment in a new window, which therefore gets no document of its own.
    QTest::newRow("link to a new window")
        << QStringLiteral("document.getElementById('blank').click()");
    QTest::newRow("window.open") << QStringLiteral("window.open('/attachment')");
}

void BrowserClientTest::popupWithoutDocumentClosesAfterTheMessage()
{
    QFETCH(QString, script);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    const QString target = m_saveFolder->filePath(QStringLiteral("from popup.bin"));
    ModalDriver<QFileDialog> save(SaveAs(target));

    MainBrowser()->runJavaScript(script);

    QTRY_VERIFY_WITH_TIMEOUT(save.answered(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Messages().size(), 1, kTimeout);
    QCOMPARE(m_bench.Messages().front(), kDownloaded);
    // Still open while the message showed, gone after it.
    QCOMPARE(m_browsersAtMessages, std::vector<size_t>{2});
    const auto& browsers = m_window->BrowserClient().Browsers();
    QTRY_COMPARE_WITH_TIMEOUT(browsers.size(), size_t(1), kTimeout);
    QVERIFY(!browsers.front()->IsPopup());
    // No BrowserPopupWindow may remain among the top-level widgets, not merely out of the client's
    // list.
    QTRY_VERIFY_WITH_TIMEOUT([] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::none_of(windows.begin(), windows.end(), [](QWidget* widget) {
            return qobject_cast<BrowserPopupWindow*>(widget) != nullptr;
        });
    }(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(FileBytes(target), QByteArray::fromStdString(DownloadBytes()), kTimeout);
    // The file arriving must not bring a second message.
    QCOMPARE(m_bench.Messages().size(), 1);
}

void BrowserClientTest::popupWithDocumentStaysAfterItsDownload_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // In 'still loading' the popup's /slow image stays pending, so the popup has a document while
    // its load is unfinished.
    QTest::newRow("loaded") << QStringLiteral("/popup") << QStringLiteral("弹出 窗口");
    QTest::newRow("still loading") << QStringLiteral("/still-loading") << QStringLiteral("加载 中");
}

void BrowserClientTest::popupWithDocumentStaysAfterItsDownload()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页 标题")));
    BrowserPage* popup = OpenPopup(path, title);
    QVERIFY(popup);
    QPointer<QWidget> window = popup->HostWindow();
    const QString target = m_saveFolder->filePath(QStringLiteral("kept.bin"));
    ModalDriver<QFileDialog> save(SaveAs(target));

    popup->runJavaScript(QStringLiteral("document.getElementById('same').click()"));

    QTRY_VERIFY_WITH_TIMEOUT(save.answered(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Messages().size(), 1, kTimeout);
    QCOMPARE(m_bench.Messages().front(), kDownloaded);
    // A close would have been asked for with the message: let it happen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer is still set, so the popup window was not deleted by the posted events.
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Main browser and this popup both remain open.
    QCOMPARE(m_window->BrowserClient().Browsers().size(), size_t(2));
    QTRY_COMPARE_WITH_TIMEOUT(FileBytes(target), QByteArray::fromStdString(DownloadBytes()), kTimeout);
}

// Generates a main that creates the QApplication and runs every slot; the moc include supplies the
// Q_OBJECT code for a class defined in this .cpp file.
QTEST_MAIN(BrowserClientTest)
#include "browser_client_test.moc"
