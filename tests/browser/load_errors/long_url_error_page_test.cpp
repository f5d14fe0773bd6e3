/*
 * Opens the main window on a failed URL of about two million characters and checks that the
 * launcher's own error page still appears, with the URL cut to its first 2000 characters and an
 * ellipsis. The URL goes in through the global launch record, and the window's single browser
 * loads it against a port that refuses connections. The test then polls the page's heading with a
 * script.
 */
#include <QTest>

#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "launch/launch_state.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/gui_waits.h"
#include "tests/support/page_script.h"
#include "tests/support/refusing_port.h"

// A failed URL near the engine's own URL limit must still give the launcher's
// error page, whose HTML the engine takes only up to 2 MB once percent-encoded
// ('=' takes three bytes there).
class LongUrlErrorPageTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void failedUrlOfTwoMegabytesShowsTheLaunchersPage();

private:
    BrowserTestBench m_bench;
};

void LongUrlErrorPageTest::initTestCase()
{
    QVERIFY(m_bench.StartEngine());
}

void LongUrlErrorPageTest::failedUrlOfTwoMegabytesShowsTheLaunchersPage()
{
    // Connections to this port are refused, so the load ends with net::ERR_CONNECTION_REFUSED
    // (-102).
    const RefusingPort refusing;
    // Repeating "a=" a million times makes a path of 2,000,000 characters; percent-encoded, each
    // '=' takes three bytes.
    const QUrl failed(QStringLiteral("http://127.0.0.1:%1/%2")
                          .arg(refusing.port())
                          .arg(QStringLiteral("a=").repeated(1000000)));
    // Set before the window is shown, because the window opens on this start URL.
    LaunchState.StartUrl = failed.toString().toStdU16String();
    CVantorDlg& window = m_bench.ShowMainWindow();
    QCOMPARE(window.BrowserClient().Browsers().size(), size_t(1));
    BrowserPage* page = window.BrowserClient().Browsers().front();

    QString text;
    const QString heading = QStringLiteral(
        "document.querySelector('h2') ? document.querySelector('h2').innerText : ''");
    // The heading starts with "Failed to load URL" only once the error page is loaded; up to 60 s
    // are allowed for the engine to fail the load.
    QVERIFY(WaitFor(
        [&] { return (text = RunScript(page, heading).toString()).startsWith("Failed to load URL"); },
        60000));
    // The same layout as ComposeErrorPage: the first 2000 characters of the URL as Qt writes it,
    // then the ellipsis character.
    QCOMPARE(text, QStringLiteral("Failed to load URL %1%2 with error "
                                  "net::ERR_CONNECTION_REFUSED (-102).")
                       .arg(failed.toString().left(2000), QChar(0x2026)));
}

QTEST_MAIN(LongUrlErrorPageTest)
#include "long_url_error_page_test.moc"
