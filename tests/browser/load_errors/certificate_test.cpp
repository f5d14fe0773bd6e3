#include <memory>
#include <string>
#include <thread>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "browser/page/browser_page.h"
#include "launch/launch_state.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/page_script.h"

namespace {

// The README's command, as an administrator types it.
constexpr char kTrustCommand[] =
    "certutil -d sql:$HOME/.pki/nssdb -A -t \"C,,\" -n 机构根证书 -i 机构根证书.crt";

// An https server on the loopback interface with the given certificate.
class HttpsTestServer {
public:
    HttpsTestServer(const QString& certificate, const QString& key)
        : m_server(certificate.toLocal8Bit().constData(), key.toLocal8Bit().constData())
    {
        m_server.Get("/", [](const httplib::Request&, httplib::Response& response) {
            // The body text "secure" is what the tests look for to tell whether the site's own
            // content was shown.
            response.set_content("<html><head><title>安全页面</title></head><body>secure</body></html>",
                                 "text/html; charset=utf-8");
        });
        // The system picks the port; valid() treats any port not above zero as a failed bind.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until stop(), so it runs on its own thread. The lambda uses
        // this, so the object must outlive the thread, which the destructor's join ensures.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        WaitFor([this] { return m_server.is_running(); });
    }
    ~HttpsTestServer()
    {
        // stop() must come first: without it listen_after_bind never returns and join blocks
        // forever.
        m_server.stop();
        m_thread.join();
    }

    bool valid() const { return m_server.is_valid() && m_port > 0; }
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_port)); }

private:
    httplib::SSLServer m_server;
    int m_port = 0;
    std::thread m_thread;
};

}

// Certificates the engine does not trust, with the real embedded Chromium,
// its trust store in a temporary home folder, and https servers on this
// machine.
class CertificateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void certificateProblemShowsTheChinesePage_data();
    void certificateProblemShowsTheChinesePage();
    void certificateOfTheTrustedAgencyLoads();

private:
    bool Run(const QString& program, const QStringList& arguments);
    bool MakeAuthority(const QString& name);
    bool MakeServerCertificate(const QString& name, const QString& authority,
                               const QString& subjectAltName);
    // Path of a file inside the temporary home.
    QString File(const QString& name) const { return m_home.filePath(name); }
    bool OpenMainWindow(const QUrl& url, const QString& title);
    BrowserPage* MainBrowser() const { return m_bench.MainBrowser(); }

    // Declared first, so it is destroyed last, after the servers and the bench that use files in
    // it.
    QTemporaryDir m_home;
    BrowserTestBench m_bench;
    std::unique_ptr<HttpsTestServer> m_untrusted;
    std::unique_ptr<HttpsTestServer> m_wrongHost;
    std::unique_ptr<HttpsTestServer> m_trusted;
};

// Runs a tool in the temporary home, so relative file names in its arguments resolve there, with
// its output and errors merged. A run that does not finish within 60 s, crashes or exits non-zero
// logs the tool's output and returns false.
bool CertificateTest::Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_home.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAll().constData());
        return false;
    }
    return true;
}

// Makes a self-signed authority, written as name.key and name.crt, valid for 30 days, with an
// unencrypted key and the extensions that let it sign certificates.
bool CertificateTest::MakeAuthority(const QString& name)
{
    return Run(QStringLiteral("openssl"),
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                QStringLiteral("30"), QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                QStringLiteral("-out"), name + QStringLiteral(".crt"), QStringLiteral("-subj"),
                QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")});
}

bool CertificateTest::MakeServerCertificate(const QString& name, const QString& authority,
                                            const QString& subjectAltName)
{
    QFile extensions(File(name + QStringLiteral(".ext")));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    extensions.write("subjectAltName=" + subjectAltName.toUtf8() +
                     "\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n");
    extensions.close();
    return Run(QStringLiteral("openssl"),
               {QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                QStringLiteral("-out"), name + QStringLiteral(".csr"), QStringLiteral("-subj"),
                QStringLiteral("/CN=") + name}) &&
           Run(QStringLiteral("openssl"),
               {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                name + QStringLiteral(".csr"), QStringLiteral("-CA"), authority + QStringLiteral(".crt"),
                QStringLiteral("-CAkey"), authority + QStringLiteral(".key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("30"),
                QStringLiteral("-extfile"), name + QStringLiteral(".ext"), QStringLiteral("-out"),
                name + QStringLiteral(".crt")});
}

// Order matters: every certificate exists before a server loads it, the agency's authority is in
// the store before the engine starts, and the engine starts last.
void CertificateTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(MakeAuthority(QStringLiteral("机构根证书")));
    QVERIFY(MakeAuthority(QStringLiteral("stranger")));
    QVERIFY(MakeServerCertificate(QStringLiteral("trusted"), QStringLiteral("机构根证书"),
                                  QStringLiteral("IP:127.0.0.1")));
    QVERIFY(MakeServerCertificate(QStringLiteral("wronghost"), QStringLiteral("机构根证书"),
                                  QStringLiteral("DNS:other.example")));
    QVERIFY(MakeServerCertificate(QStringLiteral("untrusted"), QStringLiteral("stranger"),
                                  QStringLiteral("IP:127.0.0.1")));

    // The user's trust store, as the engine creates it on its first start,
    // then the agency's authority added the README's way.
    qputenv("HOME", m_home.path().toUtf8());
    // HOME now points at the temporary folder, so this is the per-user store path under the new
    // home.
    QVERIFY(QDir().mkpath(File(QStringLiteral(".pki/nssdb"))));
    // -N with an empty password creates the database that the trust command then adds to.
    QVERIFY(Run(QStringLiteral("certutil"),
                {QStringLiteral("-d"), QStringLiteral("sql:") + File(QStringLiteral(".pki/nssdb")),
                 QStringLiteral("-N"), QStringLiteral("--empty-password")}));
    // Run through sh exactly as typed: $HOME expands to the temporary folder set above, and the
    // relative 机构根证书.crt resolves in the working directory that Run sets.
    QVERIFY(Run(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(kTrustCommand)}));

    m_untrusted = std::make_unique<HttpsTestServer>(File(QStringLiteral("untrusted.crt")),
                                                    File(QStringLiteral("untrusted.key")));
    m_wrongHost = std::make_unique<HttpsTestServer>(File(QStringLiteral("wronghost.crt")),
                                                    File(QStringLiteral("wronghost.key")));
    m_trusted = std::make_unique<HttpsTestServer>(File(QStringLiteral("trusted.crt")),
                                                  File(QStringLiteral("trusted.key")));
    // One check covers all three servers, so a port that failed to bind stops the test case before
    // the engine starts.
    QVERIFY(m_untrusted->valid() && m_wrongHost->valid() && m_trusted->valid());
    QVERIFY(m_bench.StartEngine());
}

// Stops the servers and joins their threads before the test object and its temporary home go away.
void CertificateTest::cleanupTestCase()
{
    m_untrusted.reset();
    m_wrongHost.reset();
    m_trusted.reset();
}

void CertificateTest::cleanup()
{
    // Each test opens its own main window, so the window left by the previous test is closed.
    m_bench.CloseMainWindow();
}

bool CertificateTest::OpenMainWindow(const QUrl& url, const QString& title)
{
    // Resets the global launch record before each window, so nothing from an earlier open carries
    // over.
    LaunchState = LaunchStateRecord();
    return m_bench.OpenMainWindow(url, title);
}

// One row for the untrusted-authority server and one for the wrong-name server, each with the
// reason line it must show.
void CertificateTest::certificateProblemShowsTheChinesePage_data()
{
    QTest::addColumn<bool>("wrongHost");
    QTest::addColumn<QString>("reason");
    QTest::newRow("issuer not trusted") << false << QStringLiteral("原因：证书的颁发机构不受本机信任。");
    QTest::newRow("name of another host") << true << QStringLiteral("原因：证书上的名称与网站的地址不符。");
}

void CertificateTest::certificateProblemShowsTheChinesePage()
{
    QFETCH(bool, wrongHost);
    QFETCH(QString, reason);
    const QUrl url = wrongHost ? m_wrongHost->url() : m_untrusted->url();
    QVERIFY(OpenMainWindow(url, QStringLiteral("无法安全连接")));

    // innerText gives the page as the user reads it, so the checks below match visible text only.
    const QString text = RunScript(MainBrowser(), QStringLiteral("document.body.innerText")).toString();
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY(text.contains(url.toString()));
    // The page must give the same command as the README, character for character.
    QVERIFY(text.contains(QString::fromUtf8(kTrustCommand)));
    // Nothing on the page leads on to the site.
    QCOMPARE(RunScript(MainBrowser(), QStringLiteral("document.querySelectorAll('a, button, form').length"))
                 .toInt(),
             0);
    // The site's own body text must not appear, so the content behind the error was not shown.
    QVERIFY(!text.contains(QStringLiteral("secure")));
}

void CertificateTest::certificateOfTheTrustedAgencyLoads()
{
    QVERIFY(OpenMainWindow(m_trusted->url(), QStringLiteral("安全页面")));

    QCOMPARE(RunScript(MainBrowser(), QStringLiteral("document.body.innerText")).toString(),
             QStringLiteral("secure"));
}

QTEST_MAIN(CertificateTest)
#include "certificate_test.moc"
