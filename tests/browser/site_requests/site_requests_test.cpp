/*
 * Exercises what sites ask of the user and of the network through the main window's BrowserPage:
 * Basic and Digest sign-in, permission questions, full screen, and retries of failed loads. Each
 * sign-in case gets a fresh HttpTestServer from SignInServer, which checks credentials with
 * BasicIsRight or DigestIsRight and otherwise answers 401 with its own page. A ModalDriver from
 * SignIn fills in the dialog, accepts or rejects it, and records it in SignInRecord. Counters over
 * the server's request log show what the engine sent, read after the server is stopped. Retry
 * tests make loads fail on a RefusingPort and then serve that port; a pop-up failed there later
 * marks when a main-page retry would have come.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <QCryptographicHash>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include "browser/load_errors/failed_load_retry.h"
#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "launch/launch_state.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/gui_waits.h"
#include "tests/support/http_test_server.h"
#include "tests/support/misbehaving_server.h"
#include "tests/support/modal_driver.h"
#include "tests/support/page_script.h"
#include "tests/support/refusing_port.h"

namespace {

// Upper bound in milliseconds for each QTRY wait on the engine.
constexpr int kTimeout = 20000;
// Every retry waits this long whatever its attempt, so two pages that fail at different times
// retry in the order they failed.
constexpr int kRetryMilliseconds = 500;
constexpr char kUser[] = "clerk";
constexpr char kPassword[] = "s3cret";
// The fixed nonce handed out in every Digest challenge; DigestIsRight turns down a reply that
// carries any other.
constexpr char kNonce[] = "5f1b7c2a";
// Sent with every 401, so a test can recognise it once sign-in is cancelled or has failed.
constexpr char kUnauthorizedPage[] =
    "<html><head><title>未授权</title></head><body>server's own 401</body></html>";

// Lower-case hex MD5, the form Digest uses for its intermediate hashes and for the response.
std::string Md5(const std::string& text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

// One parameter of an Authorization: Digest header.
std::string DigestField(const std::string& header, const std::string& name)
{
    // Tries the quoted form name="..." first and returns the text up to the next quote; otherwise
    // it tries the bare form name=... and stops at the first comma or space. Example: for
    // qop=auth, nc=... and name qop, the quoted search fails and the bare one returns auth. It
    // returns an empty string when the name is absent.
    const std::string quoted = name + "=\"";
    std::string::size_type at = header.find(quoted);
    if (at != std::string::npos) {
        at += quoted.size();
        return header.substr(at, header.find('"', at) - at);
    }
    const std::string bare = name + "=";
    at = header.find(bare);
    if (at == std::string::npos)
        return std::string();
    at += bare.size();
    return header.substr(at, header.find_first_of(", ", at) - at);
}

bool DigestIsRight(const httplib::Request& request, const std::string& realm)
{
    const std::string header = request.get_header_value("Authorization");
    // rfind at position 0 tests that the header starts with Digest; the username and nonce must
    // also match before any hashing is done.
    if (header.rfind("Digest ", 0) != 0 || DigestField(header, "username") != kUser ||
        DigestField(header, "nonce") != kNonce)
        return false;
    // HA1 = MD5(user:realm:password), HA2 = MD5(method:uri), and response =
    // MD5(HA1:nonce:nc:cnonce:qop:HA2); the uri, nc, cnonce and qop are all taken from the header
    // itself.
    const std::string ha1 = Md5(std::string(kUser) + ":" + realm + ":" + kPassword);
    const std::string ha2 = Md5(request.method + ":" + DigestField(header, "uri"));
    const std::string expected =
        Md5(ha1 + ":" + kNonce + ":" + DigestField(header, "nc") + ":" +
            DigestField(header, "cnonce") + ":" + DigestField(header, "qop") + ":" + ha2);
    return DigestField(header, "response") == expected;
}

bool BasicIsRight(const httplib::Request& request)
{
    // The exact header expected: Basic followed by a space and base64 of clerk:s3cret; any other
    // value fails.
    const QByteArray expected =
        "Basic " + QByteArray(kUser).append(':').append(kPassword).toBase64();
    return request.get_header_value("Authorization") == expected.toStdString();
}

// A page behind sign-in on a server of its own: the engine keeps accepted
// credentials for an origin, so every case starts on a fresh one.
std::unique_ptr<HttpTestServer> SignInServer(bool digest, bool acceptsAnything)
{
    auto server = std::make_unique<HttpTestServer>();
    // digest picks the scheme and realm; with acceptsAnything false, even right credentials get a
    // 401, which keeps the wrong-password case failing on every try.
    server->server().Get("/secret", [digest, acceptsAnything](const httplib::Request& request,
                                                             httplib::Response& response) {
        const std::string realm = digest ? "office digest" : "办公 站点";
        const bool right = digest ? DigestIsRight(request, realm) : BasicIsRight(request);
        if (right && acceptsAnything) {
            response.set_content("<html><head><title>机密</title></head><body>ok</body></html>",
                                 "text/html; charset=utf-8");
            return;
        }
        // Anything not let through, including a request with no Authorization at all, gets a 401
        // with a new challenge and the server's own page.
        response.status = 401;
        response.set_header("WWW-Authenticate",
                            digest ? "Digest realm=\"" + realm + "\", qop=\"auth\", nonce=\"" +
                                         kNonce + "\", algorithm=MD5"
                                   : "Basic realm=\"" + realm + "\"");
        response.set_content(kUnauthorizedPage, "text/html; charset=utf-8");
    });
    server->start();
    return server;
}

struct SignInAnswer {
    QString user;
    QString password;
    // When true, the dialog is rejected and user and password are ignored.
    bool cancel = false;
};

// Answers each sign-in dialog and records what it showed.
struct SignInRecord {
    int dialogs = 0;
    QString text;
    // Object name of the widget holding focus when the dialog came up, or empty when nothing has
    // focus.
    QString focus;
};

ModalDriver<>::Answer SignIn(SignInAnswer answer, SignInRecord& record)
{
    return [answer, &record](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        // Modal widgets that are not sign-in dialogs are ignored and not counted.
        if (!dialog || !dialog->findChild<QLineEdit*>(QStringLiteral("user")))
            return;
        ++record.dialogs;
        // The first QLabel child holds the prompt that names the host and the realm.
        record.text = dialog->findChild<QLabel*>()->text();
        record.focus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        if (answer.cancel) {
            dialog->reject();
            return;
        }
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("user")), answer.user);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("password")), answer.password);
        dialog->accept();
    };
}

// Requests for the page behind sign-in, leaving out the engine's icon requests.
int PageRequests(const HttpTestServer& server, bool authorized)
{
    // Counts only /secret; with authorized set, only requests carrying Authorization. Example: the
    // wrong-password case expects 1 bare request plus 3 with credentials, 4 in all.
    const auto requests = server.requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [&](const auto& request) {
        return request.path == "/secret" &&
               (!authorized || request.headers.count("Authorization") > 0);
    }));
}

// Counts requests whose path is exactly path, in any method.
int Requests(const HttpTestServer& server, const std::string& path)
{
    const auto requests = server.requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [&](const auto& request) { return request.path == path; }));
}

// Counts every request except /favicon.ico, so one page load counts as 1 whatever icon fetches
// follow it.
int RequestsBesidesTheIcon(const HttpTestServer& server)
{
    const auto requests = server.requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const auto& request) {
        return request.path != "/favicon.ico";
    }));
}

}

// What sites ask of the user and of the network: sign-in, permissions, full
// screen, and loading again once the server is back; with the real embedded
// Chromium and servers on this machine.
class SiteRequestsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rightCredentialsOpenThePage_data();
    void rightCredentialsOpenThePage();
    void wrongPasswordIsAskedAtMostThreeTimes_data();
    void wrongPasswordIsAskedAtMostThreeTimes();
    void cancelShowsTheServersOwnPage();

    void featureRequestsAreAnswered_data();
    void featureRequestsAreAnswered();
    void fullScreenEndsWithEsc();

    void pageLoadsWhenTheServerIsBack();
    void sentFormIsNotSentAgain();
    void navigatingElsewhereEndsTheRetries();

private:
    bool OpenMainWindow(const QString& path, const QString& title);
    BrowserPage* MainBrowser() const { return m_bench.MainBrowser(); }
    QUrl Url(const QString& path) const { return m_bench.Url(path); }
    // A pop-up whose own retry of an address on `port` marks the moment by
    // which the main browser's retry would have come; null when none came.
    BrowserPage* OpenRetryClock();
    // Loads an address on port in the clock and waits for its error page, so the clock fails after
    // the main page and then follows the same delay.
    bool FailRetryClock(BrowserPage* clock, int port);
    static bool ShowsErrorPage(BrowserPage* page);

    BrowserTestBench m_bench;
    // Temporary directory that HOME is pointed at for the run.
    QTemporaryDir m_home;
};

void SiteRequestsTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME points at a fresh temporary directory, so nothing from an earlier home is seen.
    qputenv("HOME", m_home.path().toUtf8());
    // A camera and a microphone that exist in the engine only; the question
    // stays ours.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
    // Retries a moment apart, all alike: a check that one does not come waits
    // for another page's retry, failed later on the same schedule.
    FailedLoadRetry::SetDelays([](int) { return kRetryMilliseconds; });
    auto& server = m_bench.Server();
    server.Get("/main", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>主页</title></head><body>main</body></html>",
                             "text/html; charset=utf-8");
    });
    server.Get("/fullscreen", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>全屏</title></head><body>"
                             "<button id=go style='width:200px;height:80px' "
                             "onclick='document.documentElement.requestFullscreen()'>全屏</button>"
                             "</body></html>",
                             "text/html; charset=utf-8");
    });
    QVERIFY(m_bench.Start());
}

void SiteRequestsTest::init()
{
    LaunchState = LaunchStateRecord();
}

void SiteRequestsTest::cleanup()
{
    m_bench.CloseMainWindow();
}

bool SiteRequestsTest::OpenMainWindow(const QString& path, const QString& title)
{
    return m_bench.OpenMainWindow(path, title);
}

BrowserPage* SiteRequestsTest::OpenRetryClock()
{
    return m_bench.OpenPopupByScript(QStringLiteral("/main"), QStringLiteral("主页"));
}

bool SiteRequestsTest::FailRetryClock(BrowserPage* clock, int port)
{
    clock->load(QUrl(QStringLiteral("http://127.0.0.1:%1/clock").arg(port)));
    return ShowsErrorPage(clock);
}

bool SiteRequestsTest::ShowsErrorPage(BrowserPage* page)
{
    // Recognises the engine's error page by its text and waits for it with WaitFor's default
    // timeout.
    return WaitFor([&] { return PageHtml(page).contains(QStringLiteral("Failed to load URL")); });
}

void SiteRequestsTest::rightCredentialsOpenThePage_data()
{
    QTest::addColumn<bool>("digest");
    QTest::addColumn<QString>("realm");
    QTest::newRow("Basic") << false << QStringLiteral("办公 站点");
    QTest::newRow("Digest") << true << QStringLiteral("office digest");
}

void SiteRequestsTest::rightCredentialsOpenThePage()
{
    QFETCH(bool, digest);
    QFETCH(QString, realm);
    const auto site = SignInServer(digest, true);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页")));
    SignInRecord record;
    // The answerer is set up only after the window opens, so only the /secret sign-in meets it.
    ModalDriver<> signIn(SignIn({QString::fromLatin1(kUser), QString::fromLatin1(kPassword)}, record));

    MainBrowser()->load(QUrl(QString::fromStdString(site->baseUrl() + "/secret")));

    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Window()->windowTitle(), QStringLiteral("机密"), kTimeout);
    QCOMPARE(record.dialogs, 1);
    QVERIFY(record.text.contains(QStringLiteral("127.0.0.1")));
    QVERIFY(record.text.contains(QStringLiteral("“%1”").arg(realm)));
    // The dialog opens with the focus in the user field.
    QCOMPARE(record.focus, QStringLiteral("user"));

    // The session keeps the credentials: the page opens again without a question.
    MainBrowser()->load(Url(QStringLiteral("/main")));
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Window()->windowTitle(), QStringLiteral("主页"), kTimeout);
    MainBrowser()->load(QUrl(QString::fromStdString(site->baseUrl() + "/secret")));
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Window()->windowTitle(), QStringLiteral("机密"), kTimeout);
    // Still one dialog after the second load of /secret.
    QCOMPARE(record.dialogs, 1);
}

void SiteRequestsTest::wrongPasswordIsAskedAtMostThreeTimes_data()
{
    QTest::addColumn<bool>("digest");
    QTest::newRow("Basic") << false;
    QTest::newRow("Digest") << true;
}

void SiteRequestsTest::wrongPasswordIsAskedAtMostThreeTimes()
{
    QFETCH(bool, digest);
    const auto site = SignInServer(digest, false);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页")));
    SignInRecord record;
    ModalDriver<> signIn(SignIn({QString::fromLatin1(kUser), QStringLiteral("wrong")}, record));

    MainBrowser()->load(QUrl(QString::fromStdString(site->baseUrl() + "/secret")));

    // The engine sends 1 bare request and then one per dialog; after the third wrong answer the
    // 401 page is shown.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Window()->windowTitle(), QStringLiteral("未授权"), kTimeout);
    // The sign-in ends with the server's own page: once it has loaded, nothing
    // more is asked or sent.
    QVERIFY(WaitFor([&] { return DocumentComplete(MainBrowser()); }));
    // Stopping the server before counting keeps a late request from changing the numbers.
    site->stop();
    QCOMPARE(record.dialogs, 3);
    QCOMPARE(PageRequests(*site, true), 3);
    QCOMPARE(PageRequests(*site, false), 4);
    QVERIFY(PageHtml(MainBrowser()).contains(QStringLiteral("server's own 401")));
}

void SiteRequestsTest::cancelShowsTheServersOwnPage()
{
    const auto site = SignInServer(false, true);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页")));
    SignInRecord record;
    SignInAnswer cancel;
    cancel.cancel = true;
    // Every sign-in dialog this driver sees is rejected.
    ModalDriver<> signIn(SignIn(cancel, record));

    MainBrowser()->load(QUrl(QString::fromStdString(site->baseUrl() + "/secret")));

    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Window()->windowTitle(), QStringLiteral("未授权"), kTimeout);
    QVERIFY(PageHtml(MainBrowser()).contains(QStringLiteral("server's own 401")));
    QVERIFY(WaitFor([&] { return DocumentComplete(MainBrowser()); }));
    site->stop();
    QCOMPARE(record.dialogs, 1);
    // Cancelling sends nothing more: only the first bare request reached /secret.
    QCOMPARE(PageRequests(*site, false), 1);
}

void SiteRequestsTest::featureRequestsAreAnswered_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("feature");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QString>("received");

    const QString notification = QStringLiteral("Notification.requestPermission()");
    const QString location = QStringLiteral(
        "new Promise(done => navigator.geolocation.getCurrentPosition("
        "() => done('granted'), e => done(e.code == e.PERMISSION_DENIED ? 'denied' : 'granted'),"
        // With no position source here, a granted request runs out of time.
        "{timeout: 1000}))");
    const QString media = QStringLiteral(
        "navigator.mediaDevices.getUserMedia(%1).then(s => { s.getTracks().forEach(t => t.stop());"
        "return 'granted'; }, e => e.name == 'NotAllowedError' ? 'denied' : e.name)");
    const QString camera = media.arg(QStringLiteral("{video: true}"));
    const QString microphone = media.arg(QStringLiteral("{audio: true}"));
    const QString both = media.arg(QStringLiteral("{audio: true, video: true}"));

    QTest::newRow("notifications allowed") << notification << QStringLiteral("显示通知") << true
                                           << QStringLiteral("granted");
    QTest::newRow("notifications denied") << notification << QStringLiteral("显示通知") << false
                                          << QStringLiteral("denied");
    QTest::newRow("location allowed") << location << QStringLiteral("获取您的位置") << true
                                      << QStringLiteral("granted");
    QTest::newRow("location denied") << location << QStringLiteral("获取您的位置") << false
                                     << QStringLiteral("denied");
    QTest::newRow("camera allowed") << camera << QStringLiteral("使用您的摄像头") << true
                                    << QStringLiteral("granted");
    QTest::newRow("camera denied") << camera << QStringLiteral("使用您的摄像头") << false
                                   << QStringLiteral("denied");
    QTest::newRow("microphone allowed") << microphone << QStringLiteral("使用您的麦克风") << true
                                        << QStringLiteral("granted");
    QTest::newRow("microphone denied") << microphone << QStringLiteral("使用您的麦克风") << false
                                       << QStringLiteral("denied");
    QTest::newRow("camera and microphone allowed")
        << both << QStringLiteral("使用您的摄像头和麦克风") << true << QStringLiteral("granted");
}

void SiteRequestsTest::featureRequestsAreAnswered()
{
    QFETCH(QString, request);
    QFETCH(QString, feature);
    QFETCH(bool, allow);
    QFETCH(QString, received);
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页")));
    QStringList questions;
    ModalDriver<> answer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        questions << box->text();
        // The buttons are found by their object names, allow or deny.
        box->findChild<QPushButton*>(allow ? QStringLiteral("allow") : QStringLiteral("deny"))->click();
    });
    // Clears window.answer, starts the request, then polls until the promise has stored a
    // non-empty string; if WaitFor runs out, an empty string is returned.
    const auto ask = [&] {
        RunScript(MainBrowser(), QStringLiteral("window.answer = undefined;"
                                                "(%1).then(r => window.answer = r)")
                                     .arg(request));
        QString answer;
        WaitFor([&] {
            answer = RunScript(MainBrowser(), QStringLiteral("window.answer || ''")).toString();
            return !answer.isEmpty();
        });
        return answer;
    };

    QCOMPARE(ask(), received);
    QCOMPARE(questions.size(), 1);
    // The question names the site by its base URL and the feature by its wording from the row.
    QVERIFY(questions.front().contains(QString::fromStdString(m_bench.Site().baseUrl())));
    QVERIFY(questions.front().contains(feature));

    // Remembered for the site: no second question, the same answer.
    QCOMPARE(ask(), received);
    QCOMPARE(questions.size(), 1);
}

void SiteRequestsTest::fullScreenEndsWithEsc()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/fullscreen"), QStringLiteral("全屏")));
    // Starts maximised, so the end of the test can check that leaving full screen restores that
    // state.
    QVERIFY(WaitUntilMaximised(*m_bench.Window()));
    const QString fullScreenElement = QStringLiteral("String(document.fullscreenElement)");

    QVERIFY(ClickElement(MainBrowser(), QStringLiteral("go")));

    QTRY_VERIFY_WITH_TIMEOUT(m_bench.Window()->isFullScreen(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(MainBrowser(), fullScreenElement).toString(),
                              QStringLiteral("[object HTMLHtmlElement]"), kTimeout);

    // Escape goes to the view's focus proxy, the widget that receives the page's key events.
    QTest::keyClick(QWebEngineView::forPage(MainBrowser())->focusProxy(), Qt::Key_Escape);

    QTRY_VERIFY_WITH_TIMEOUT(!m_bench.Window()->isFullScreen(), kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(MainBrowser(), fullScreenElement).toString(),
                              QStringLiteral("null"), kTimeout);
    QVERIFY(WaitUntilMaximised(*m_bench.Window()));
    QVERIFY(m_bench.Window()->isVisible());
}

void SiteRequestsTest::pageLoadsWhenTheServerIsBack()
{
    // Connections to this port are refused, so the link's first load fails.
    auto refusing = std::make_unique<RefusingPort>();
    const int port = refusing->port();
    const QUrl back(QStringLiteral("http://127.0.0.1:%1/back").arg(port));
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页")));
    // The link is added and clicked, so the failed load is a navigation started by the page.
    RunScript(MainBrowser(), QStringLiteral("const a = document.createElement('a'); a.id = 'back';"
                                            "a.href = '%1'; a.textContent = 'back';"
                                            "document.body.appendChild(a)")
                                 .arg(back.toString()));
    QVERIFY(ClickElement(MainBrowser(), QStringLiteral("back")));
    QVERIFY(ShowsErrorPage(MainBrowser()));

    // The refusing port is taken over, and the page is served on that same port for the pending
    // retry to find.
    const auto server = ServeOnRefusedPort(std::move(refusing), "/back",
                                           "<html><head><title>回来了</title></head><body>back</body></html>");

    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Window()->windowTitle(), QStringLiteral("回来了"), kTimeout);
    QCOMPARE(MainBrowser()->url(), back);
    server->stop();
    // Exactly one request reached the new server: the retry that loaded the page.
    QCOMPARE(RequestsBesidesTheIcon(*server), 1);
}

void SiteRequestsTest::sentFormIsNotSentAgain()
{
    auto refusing = std::make_unique<RefusingPort>();
    const int port = refusing->port();
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页")));
    BrowserPage* clock = OpenRetryClock();
    QVERIFY(clock);
    // Each page's FailedLoadRetry child is watched for retrying signals.
    QSignalSpy mainRetries(MainBrowser()->findChild<FailedLoadRetry*>(), &FailedLoadRetry::retrying);
    QSignalSpy clockRetries(clock->findChild<FailedLoadRetry*>(), &FailedLoadRetry::retrying);
    // The form is posted to the refusing port, so the load that fails is a POST.
    RunScript(MainBrowser(), QStringLiteral("const f = document.createElement('form');"
                                            "f.method = 'post'; f.action = 'http://127.0.0.1:%1/save';"
                                            "f.innerHTML = '<input name=amount value=100>';"
                                            "document.body.appendChild(f); f.submit()")
                                 .arg(port));
    QVERIFY(ShowsErrorPage(MainBrowser()));
    QVERIFY(FailRetryClock(clock, port));

    refusing.reset();  // the server takes the port over
    // Both POST and GET handlers answer /save, so a form resent by either method would show in the
    // count below.
    HttpTestServer server("127.0.0.1", port);
    server.server().Post("/save", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>已保存</title></head></html>", "text/html");
    });
    server.server().Get("/save", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>已保存</title></head></html>", "text/html");
    });
    server.start();

    // The clock failed later on the same schedule: once it retries, the
    // form's retry would have come.
    QTRY_VERIFY_WITH_TIMEOUT(!clockRetries.isEmpty(), kTimeout);
    // The clock has retried, yet the main page has not, so the failed POST is not retried.
    QCOMPARE(mainRetries.size(), 0);
    server.stop();
    QCOMPARE(Requests(server, "/save"), 0);
    QVERIFY(ShowsErrorPage(MainBrowser()));
}

void SiteRequestsTest::navigatingElsewhereEndsTheRetries()
{
    auto refusing = std::make_unique<RefusingPort>();
    const int port = refusing->port();
    QVERIFY(OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页")));
    BrowserPage* clock = OpenRetryClock();
    QVERIFY(clock);
    // Fails a load first, then navigates to a working page; the spies come after, so they count
    // only retries from then on.
    MainBrowser()->load(QUrl(QStringLiteral("http://127.0.0.1:%1/gone").arg(port)));
    QVERIFY(ShowsErrorPage(MainBrowser()));
    MainBrowser()->load(Url(QStringLiteral("/fullscreen")));
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Window()->windowTitle(), QStringLiteral("全屏"), kTimeout);
    QSignalSpy mainRetries(MainBrowser()->findChild<FailedLoadRetry*>(), &FailedLoadRetry::retrying);
    QSignalSpy clockRetries(clock->findChild<FailedLoadRetry*>(), &FailedLoadRetry::retrying);
    QVERIFY(FailRetryClock(clock, port));

    refusing.reset();  // the server takes the port over
    HttpTestServer server("127.0.0.1", port);
    server.start();
    // The clock failed after the navigation, on the same schedule: once it
    // retries, a retry still pending from before would have come.
    QTRY_VERIFY_WITH_TIMEOUT(!clockRetries.isEmpty(), kTimeout);
    QCOMPARE(mainRetries.size(), 0);
    server.stop();
    // /gone was never requested again, and the page stays on the full-screen page it navigated to.
    QCOMPARE(Requests(server, "/gone"), 0);
    QCOMPARE(MainBrowser()->title(), QStringLiteral("全屏"));
}

QTEST_MAIN(SiteRequestsTest)
#include "site_requests_test.moc"
