/*
 * Runs theApp.InitInstance twice in one process against a site server on this machine. The first
 * call goes through the whole start; a QTimer watches the main window from inside its run and
 * closes it once the login page's title shows. The second call must return at once without a
 * window, without rewriting the configuration, without gathering the identity again and without a
 * second report. The slots run in declared order, and the second relies on what the first left
 * behind: LaunchState, qlx.ico and the server's recorded requests.
 */
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "app/vantor.h"
#include "browser/main_window/vantordlg.h"
#include "identity/device_identity.h"
#include "launch/launch_state.h"
#include "tests/support/http_test_server.h"
#include "tests/support/message_recorder.h"
#include "tests/support/no_proxy.h"
#include "tests/support/shown_main_window.h"

// A whole start on a provisioned office PC against a site server on this
// machine, then a second start in the same process, which must do nothing.
class VantorAppTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstCallRunsTheWholeStart();
    void secondCallReturnsAtOnceTouchingNothing();

private:
    // Returns an empty array when the file cannot be opened.
    static QByteArray ReadFile(const QString& path);

    // Holds the office folder, where the configuration is written and the launcher runs, and the
    // cache folder.
    QTemporaryDir m_office;
    QTemporaryDir m_runtime;
    QString m_previousDirectory;
    // Answers the report and the login page, and keeps the requests that the second test counts.
    HttpTestServer m_server;
    // Any message the launcher shows is recorded here, and both tests expect none.
    MessageRecorder m_messages;
};

void VantorAppTest::initTestCase()
{
    ClearProxyEnvironment();
    QVERIFY(m_office.isValid());
    // The cache goes under the temporary folder, away from the user's own.
    qputenv("XDG_CACHE_HOME", QDir(m_office.path()).filePath("cache").toLocal8Bit());
    // A runtime folder of its own: never one shared with another launcher.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    // The answer to the device report.
    m_server.server().Post("/Account/LogOn", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    m_server.server().Get("/Account/LogOn", [](const httplib::Request& request, httplib::Response& response) {
        // The login page's title echoes the pid, cpu and id query values, so the window caption
        // can be compared with DeviceIdentity.
        response.set_content("<html><head><title>登录 pid=" + request.get_param_value("pid") +
                                 " cpu=" + request.get_param_value("cpu") +
                                 " id=" + request.get_param_value("id") +
                                 "</title></head><body>login</body></html>",
                             "text/html; charset=utf-8");
    });
    m_server.start();

    m_previousDirectory = QDir::currentPath();
    const QString office = QDir(m_office.path()).filePath("office");
    QVERIFY(QDir().mkpath(office));
    // The configuration is written by relative path into the current folder, and qlx.ico is later
    // checked by relative path there too.
    QVERIFY(QDir::setCurrent(office));
    QFile config(QStringLiteral("QLX32-bs.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // TrustedHosts is written with blanks around entries and ';' between them; the first test
    // expects the trimmed list of two names.
    config.write("[QLXBSINFO]\r\nHttpServer=127.0.0.1\r\nPort=" +
                 QByteArray::number(m_server.port()) +
                 "\r\nPath=/Account/LogOn\r\nPara=--disable-plugins\r\nBrowserPath=\r\n"
                 "TrustedHosts= sso.example.cn ; 10.0.0.5 ");
}

void VantorAppTest::cleanupTestCase()
{
    m_server.stop();
    QDir::setCurrent(m_previousDirectory);
}

QByteArray VantorAppTest::ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void VantorAppTest::firstCallRunsTheWholeStart()
{
    QString caption;
    bool sawWindow = false;
    // Watches the main window from inside its modal run, then closes it as the
    // user would.
    QTimer watcher;
    QElapsedTimer clock;
    clock.start();
    // The timer fires while InitInstance is blocked in the window's run, because that run keeps
    // processing timer events.
    connect(&watcher, &QTimer::timeout, this, [&] {
        CVantorDlg* window = ShownMainWindow();
        if (!window)
            return;
        sawWindow = true;
        caption = window->windowTitle();
        // The 60-second cap ends a start that never reaches the login page; the caption check then
        // fails.
        if (caption.startsWith(QStringLiteral("登录 pid=")) || clock.elapsed() > 60000)
            window->close();
    });
    watcher.start(100);

    // InitInstance returns false even after a full start.
    QCOMPARE(theApp.InitInstance(), false);
    watcher.stop();

    QVERIFY(sawWindow);
    QVERIFY2(caption.startsWith(QStringLiteral("登录 pid=")), qPrintable(caption));
    const QString startUrl = QString::fromStdU16String(LaunchState.StartUrl);
    // The start URL is the server's base URL, then the configured Path, then the start query with
    // its fixed version.
    QVERIFY2(startUrl.startsWith(QString::fromStdString(m_server.baseUrl()) +
                                 "/Account/LogOn?version=1.20140927&id="),
             qPrintable(startUrl));
    const QString expectedCaption =
        QStringLiteral("登录 pid=%1 cpu=%2 id=%3")
            .arg(QString::fromStdU16String(DeviceIdentity.MacHash),
                 QString::fromStdU16String(DeviceIdentity.TimeToken),
                 QString::fromStdU16String(DeviceIdentity.MachineId));
    // pid maps to MacHash, cpu to TimeToken and id to MachineId.
    QCOMPARE(caption, expectedCaption);
    QVERIFY(m_messages.texts().empty());
    // The start writes qlx.ico into the office folder.
    QVERIFY(QFile::exists(QStringLiteral("qlx.ico")));
    QVERIFY((LaunchState.TrustedHosts == std::vector<std::u16string>{u"sso.example.cn", u"10.0.0.5"}));
}

void VantorAppTest::secondCallReturnsAtOnceTouchingNothing()
{
    const QByteArray configBefore = ReadFile(QStringLiteral("QLX32-bs.ini"));
    const LaunchStateRecord stateBefore = LaunchState;
    // Removed so that it would reappear only if the second call gathered the identity again.
    QFile::remove(QStringLiteral("qlx.ico"));
    bool sawWindow = false;
    int looks = 0;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        sawWindow = sawWindow || ShownMainWindow();
        ++looks;
    });
    watcher.start(10);

    QCOMPARE(theApp.InitInstance(), false);
    // The watcher looks for a window more than once after the call has returned
    // and what it queued has run.
    const int looksAtReturn = looks;
    // Waits, up to QTRY's default timeout, for two more timer ticks, so a window queued by the
    // call would be seen.
    QTRY_VERIFY(looks >= looksAtReturn + 2);

    QVERIFY(!sawWindow);
    QVERIFY(!ShownMainWindow());
    QCOMPARE(ReadFile(QStringLiteral("QLX32-bs.ini")), configBefore);
    QVERIFY2(!QFile::exists(QStringLiteral("qlx.ico")), "the identity was gathered again");
    QVERIFY(LaunchState.StartUrl == stateBefore.StartUrl);
    QVERIFY(m_messages.texts().empty());
    // Stopped before its requests are read, so no handler is still adding to them.
    m_server.stop();
    size_t reports = 0;
    for (const RecordedRequest& request : m_server.requests())
        reports += request.method == "POST" ? 1 : 0;
    // The only report is the one from the first call.
    QCOMPARE(reports, size_t(1));
}

QTEST_MAIN(VantorAppTest)
#include "vantor_app_test.moc"
