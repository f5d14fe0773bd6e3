/*
 * Sends the device report through BackgroundExchange to local servers that answer with a status,
 * refuse, or never answer. Each data row writes a config file into a temporary working folder and
 * composes the report. It then sends the report on a worker while a timer keeps ticking on this
 * thread, and checks the start URL and messages that ApplyReportOutcome leaves. Two more tests
 * check that destroying an exchange neither waits for a silent server nor delivers, and that
 * HandOverNow hands an ended result over once.
 */
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "config/config_file.h"
#include "identity/identity_sources_linux.h"
#include "launch/build_config.h"
#include "launch/launch_state.h"
#include "platform/background_exchange.h"
#include "report/start_url.h"
#include "tests/support/gui_waits.h"
#include "tests/support/held_answer.h"
#include "tests/support/http_test_server.h"
#include "tests/support/message_recorder.h"
#include "tests/support/misbehaving_server.h"
#include "tests/support/no_proxy.h"
#include "tests/support/refusing_port.h"

using namespace std::chrono_literals;

// Counts the queued calls this thread carries out for plain QObjects, such as
// the one through which a BackgroundExchange delivers its result.
class QueuedCallCounter : public QObject {
public:
    // Filters every event the application dispatches, so queued calls to any object pass through
    // it from construction on.
    QueuedCallCounter() { QCoreApplication::instance()->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counts only MetaCall events whose receiver is a plain QObject, so calls queued to the
        // test class or other subclasses are left out.
        if (event->type() == QEvent::MetaCall && watched->metaObject() == &QObject::staticMetaObject)
            ++m_count;
        // Returning false lets each call run as usual; the filter only counts.
        return false;
    }

private:
    int m_count = 0;
};

// The device report as start-up runs it: composed on this thread, sent on a
// worker while this thread's events go on, and applied when the result is
// back. Each outcome gives the start URL and the message of the report made
// in one go.
class ReportInBackgroundTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void outcomeGivesTheStartUrlAndMessage_data();
    void outcomeGivesTheStartUrlAndMessage();
    void destroyingAbandonsAnExchangeThatNeverEnds();
    void handOverNowGivesAnEndedResultOnce_data();
    void handOverNowGivesAnEndedResultOnce();

private:
    void WriteIni(int port, const QByteArray& path) const;

    // Used as the working directory, so the relative config file WriteIni writes lands here.
    QTemporaryDir m_office;
    QString m_previousDirectory;
    MessageRecorder m_messages;
};

// Site picks how the server behaves; StartUrl picks which of three expected values
// LaunchState.StartUrl must hold afterwards.
enum class Site { Answers200, Answers404, Answers500, Refuses, NeverAnswers };
enum class StartUrl { Composed, Fallback, Empty };
Q_DECLARE_METATYPE(Site)
Q_DECLARE_METATYPE(StartUrl)

void ReportInBackgroundTest::initTestCase()
{
    ClearProxyEnvironment();
    QVERIFY(m_office.isValid());
    m_previousDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_office.path()));
}

void ReportInBackgroundTest::init()
{
    // Each test starts from an empty start URL, which the check right after the exchange is
    // created relies on.
    LaunchState = {};
}

void ReportInBackgroundTest::cleanupTestCase()
{
    QDir::setCurrent(m_previousDirectory);
}

void ReportInBackgroundTest::WriteIni(int port, const QByteArray& path) const
{
    QFile config(QStringLiteral("QLX32-bs.ini"));
    QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The path comes from the data row; the split-failure row leaves out its leading slash.
    config.write("[QLXBSINFO]\r\nHttpServer=127.0.0.1\r\nPort=" + QByteArray::number(port) + "\r\nPath=" +
                 path + "\r\nPara=--disable-plugins\r\nBrowserPath=");
}

void ReportInBackgroundTest::outcomeGivesTheStartUrlAndMessage_data()
{
    QTest::addColumn<Site>("site");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<StartUrl>("startUrl");
    QTest::addColumn<bool>("addressShown");  // else no message

    QTest::newRow("sent") << Site::Answers200 << QByteArray("/Account/LogOn") << StartUrl::Composed << false;
    QTest::newRow("404") << Site::Answers404 << QByteArray("/Account/LogOn") << StartUrl::Composed << false;
    QTest::newRow("500") << Site::Answers500 << QByteArray("/Account/LogOn") << StartUrl::Composed << false;
    QTest::newRow("refused") << Site::Refuses << QByteArray("/Account/LogOn") << StartUrl::Fallback << false;
    // Runs into the exchange's time-out, shortened here from the program's 30 s.
    QTest::newRow("never answers") << Site::NeverAnswers << QByteArray("/Account/LogOn")
                                   << StartUrl::Fallback << false;
    // Without the leading slash the row expects an empty start URL and the site address as a
    // message. The request count below must then be zero.
    QTest::newRow("split failure") << Site::Answers200 << QByteArray("Account/LogOn") << StartUrl::Empty
                                   << true;
}

void ReportInBackgroundTest::outcomeGivesTheStartUrlAndMessage()
{
    QFETCH(Site, site);
    QFETCH(QByteArray, path);
    QFETCH(StartUrl, startUrl);
    QFETCH(bool, addressShown);
    std::unique_ptr<HttpTestServer> server;
    std::unique_ptr<MisbehavingServer> silent;
    std::optional<RefusingPort> refusing;
    int port = 0;
    if (site == Site::Refuses) {
        refusing.emplace();
        port = refusing->port();
    } else if (site == Site::NeverAnswers) {
        silent = std::make_unique<MisbehavingServer>(MisbehavingServer::Behaviour::NeverAnswer);
        silent->start();
        port = silent->port();
    } else {
        // 200 unless the row asks for 404 or 500. All three of these rows expect the composed URL,
        // so any HTTP answer counts as sent.
        const int status = site == Site::Answers404 ? 404 : site == Site::Answers500 ? 500 : 200;
        server = std::make_unique<HttpTestServer>();
        server->server().Post("/Account/LogOn", [status](const httplib::Request&, httplib::Response& response) {
            response.status = status;
        });
        server->start();
        port = server->port();
    }
    WriteIni(port, path);
    const ConfigFile config = ReadConfigFile(GetConfigFilePath());

    const std::optional<ComposedReport> report =
        ComposeDeviceReport(LinuxIdentitySources(), [&config] { return ReadLaunchSettings(config); });
    QVERIFY(report);
    // The report's own 30 s timeout is checked first. The never-answers row then shortens only its
    // copy, so that row ends in about 300 ms.
    QVERIFY(report->request.exchangeTimeout == 30s);
    HttpExchangeRequest request = report->request;
    if (site == Site::NeverAnswers)
        request.exchangeTimeout = 300ms;
    bool applied = false;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    // Ticks every 10 ms on this thread; at least one tick while waiting shows that events went on
    // during the exchange.
    ticker.start(10);
    const BackgroundExchange exchange(PostForm, request, [&](const HttpExchangeResult& result) {
        ApplyReportOutcome(*report, result.outcome);
        applied = true;
    });
    QVERIFY(LaunchState.StartUrl.empty());
    QVERIFY(WaitFor([&] { return applied; }, 60000));
    // This thread went on with its events while the exchange ran.
    QVERIFY(ticks > 0);

    // Widens the narrow fallback URL one char at a time into UTF-16, so it compares with the
    // launch state's string.
    const std::u16string expected = startUrl == StartUrl::Composed ? report->startUrl
        : startUrl == StartUrl::Fallback
        ? std::u16string(BuildConfig::kFallbackUrl,
                         BuildConfig::kFallbackUrl + std::char_traits<char>::length(BuildConfig::kFallbackUrl))
        : std::u16string();
    QVERIFY(LaunchState.StartUrl == expected);
    const std::vector<std::u16string> messages =
        addressShown ? std::vector<std::u16string>{report->siteAddress} : std::vector<std::u16string>{};
    QVERIFY(m_messages.texts() == messages);
    if (server) {
        server->stop();
        QCOMPARE(server->requests().size(), size_t(addressShown ? 0 : 1));
    }
    // Exactly one accepted connection shows that the fallback came from the timeout on a real
    // send, not from a refusal.
    if (silent)
        QCOMPARE(silent->acceptedConnections(), 1);
}

void ReportInBackgroundTest::destroyingAbandonsAnExchangeThatNeverEnds()
{
    MisbehavingServer silent(MisbehavingServer::Behaviour::NeverAnswer);
    silent.start();
    HttpExchangeRequest request;
    request.address = silent.baseUrl() + "/Account/LogOn";
    bool done = false;
    QElapsedTimer clock;
    {
        // Scoped, so the exchange is destroyed at the closing brace while its request still waits
        // on the silent server. The clock starts only once that connection is accepted.
        const BackgroundExchange exchange(PostForm, request, [&](const HttpExchangeResult&) { done = true; });
        QVERIFY(WaitFor([&] { return silent.acceptedConnections() == 1; }));
        clock.start();
    }
    // Well inside the exchange's own 30 s: the window's end does not wait for it.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    // The worker has ended, so a delivery it queued is posted by now.
    QCoreApplication::sendPostedEvents();
    // Flushing would run any delivery left in the queue, yet the callback must still not have
    // fired.
    QVERIFY(!done);
}

// Start-up takes an answer that is already in before the main window shows,
// without the event loop; the loop's own delivery must then do nothing. An
// answer still out is left to that delivery.
void ReportInBackgroundTest::handOverNowGivesAnEndedResultOnce_data()
{
    // In the answered row the server is released before the request, so the result is in before
    // HandOverNow. In the other row the reply is held until after HandOverNow.
    QTest::addColumn<bool>("answered");

    QTest::newRow("answered") << true;
    QTest::newRow("still waiting") << false;
}

void ReportInBackgroundTest::handOverNowGivesAnEndedResultOnce()
{
    QFETCH(bool, answered);
    HttpTestServer site;
    HeldAnswer held;
    site.server().Post("/Account/LogOn", [&](const httplib::Request&, httplib::Response& response) {
        held.Hold();
        response.status = 404;
    });
    site.start();
    // Released before any request arrives, so the handler in this row answers at once.
    if (answered)
        held.Release();
    HttpExchangeRequest request;
    request.address = site.baseUrl() + "/Account/LogOn";
    // Counts deliveries from here on, so the final checks can show the exchange queued exactly
    // one.
    const QueuedCallCounter deliveries;
    std::vector<long> handedOver;
    BackgroundExchange exchange(PostForm, request,
                                [&](const HttpExchangeResult& result) { handedOver.push_back(result.status); });

    if (answered) {
        // No event loop runs while it waits, as during the engine's start.
        for (int tries = 0; tries < 1000 && !exchange.EndedResult(); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The loop above polls for about 10 s at most without running events, so the result must
        // have ended and the callback must not have run.
        const std::optional<HttpExchangeResult> result = exchange.EndedResult();
        QVERIFY(result);
        QCOMPARE(result->outcome, HttpExchangeOutcome::Sent);
        QVERIFY(handedOver.empty());
    } else {
        QVERIFY(WaitFor([&] { return held.arrivals() == 1; }));
        // The server has the request but holds its reply, so no result has ended yet.
        QVERIFY(!exchange.EndedResult());
    }
    // Hands an ended result straight to the callback and does nothing when none has ended.
    // EndedResult is empty afterwards either way.
    exchange.HandOverNow();
    QCOMPARE(handedOver, answered ? std::vector<long>{404} : std::vector<long>{});
    QVERIFY(!exchange.EndedResult());

    held.Release();
    // The queued delivery arrives in both rows, yet handedOver then holds one 404 either way: a
    // result already handed over is not handed over again.
    QVERIFY(WaitFor([&] { return deliveries.count() == 1; }));
    QCOMPARE(handedOver, std::vector<long>{404});
    QVERIFY(!exchange.EndedResult());
    // Nothing else is queued behind the one delivery.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(deliveries.count(), 1);
    QCOMPARE(handedOver.size(), size_t(1));
}

QTEST_MAIN(ReportInBackgroundTest)
#include "report_in_background_test.moc"
