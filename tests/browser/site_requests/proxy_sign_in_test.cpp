/*
 * Checks that a proxy demanding Basic sign-in brings up the sign-in dialog and that, once it is
 * answered, the page loads through the proxy. One catch-all route answers 407 with a
 * Proxy-Authenticate challenge until a request carries the expected Proxy-Authorization header,
 * and then it serves the page. initTestCase points the engine's proxy at that server's port before
 * the engine starts. The test then loads an address on a port where nothing listens, so only the
 * proxy can supply the page.
 */
#include <algorithm>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "browser/main_window/vantordlg.h"
#include "launch/launch_state.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/modal_driver.h"
#include "tests/support/refusing_port.h"

namespace {

// "agent:proxy-pass"
constexpr char kProxyCredentials[] = "Basic YWdlbnQ6cHJveHktcGFzcw==";

}

// A proxy that asks for sign-in before it forwards anything, with the real
// embedded Chromium sending every request through it.
class ProxySignInTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void proxySignInShowsThePageThroughTheProxy();

private:
    // Its site stands in for the proxy and the site behind it at once.
    BrowserTestBench m_bench;
    QTemporaryDir m_home;
};

void ProxySignInTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME points at a fresh temporary directory for the whole run, so nothing from an earlier
    // home is seen.
    qputenv("HOME", m_home.path().toUtf8());
    m_bench.Server().Get(".*", [](const httplib::Request& request, httplib::Response& response) {
        if (request.get_header_value("Proxy-Authorization") != kProxyCredentials) {
            response.status = 407;
            response.set_header("Proxy-Authenticate", "Basic realm=\"office proxy\"");
            response.set_content("<html><head><title>代理拒绝</title></head></html>", "text/html");
            return;
        }
        response.set_content("<html><head><title>经过代理</title></head><body>proxied</body></html>",
                             "text/html; charset=utf-8");
    });
    // The site starts alone first so its port is known for the proxy flag, and the engine starts
    // only after the flag is set.
    m_bench.StartSite();
    // Loopback addresses go through the proxy too, for this test only.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            QStringLiteral("--proxy-server=http://127.0.0.1:%1 --proxy-bypass-list=<-loopback>")
                .arg(m_bench.Site().port())
                .toUtf8());
    QVERIFY(m_bench.StartEngine());
}

void ProxySignInTest::proxySignInShowsThePageThroughTheProxy()
{
    int dialogs = 0;
    QString text;
    ModalDriver<> signIn([&](QWidget* modal) {
        auto* dialog = qobject_cast<QDialog*>(modal);
        // Other modal widgets, and dialogs without a field named user, are left alone.
        if (!dialog || !dialog->findChild<QLineEdit*>(QStringLiteral("user")))
            return;
        ++dialogs;
        // The first QLabel child holds the prompt text that the checks below read.
        text = dialog->findChild<QLabel*>()->text();
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("user")), QStringLiteral("agent"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("password")),
                         QStringLiteral("proxy-pass"));
        dialog->accept();
    });
    LaunchState = LaunchStateRecord();
    // Nothing listens there: only the proxy can answer.
    const RefusingPort nothingListens;
    const QUrl behind(QStringLiteral("http://127.0.0.1:%1/behind-the-proxy").arg(nothingListens.port()));

    QVERIFY(m_bench.OpenMainWindow(behind, QStringLiteral("经过代理")));
    // Exactly one dialog means the first answer was accepted and the proxy forwarded the page.
    QCOMPARE(dialogs, 1);
    // The prompt names the proxy's host, then the realm from Proxy-Authenticate in curly quotes.
    QVERIFY2(text.startsWith(QStringLiteral("代理服务器 127.0.0.1")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("“office proxy”")));
}

QTEST_MAIN(ProxySignInTest)
#include "proxy_sign_in_test.moc"
