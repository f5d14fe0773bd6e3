#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "browser/window/browser_popup_window.h"
#include "launch/launch_state.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/desktop_input.h"
#include "tests/support/http_test_server.h"
#include "tests/support/modal_driver.h"
#include "tests/support/page_script.h"

namespace {

// Milliseconds allowed for each QTRY wait on the engine or on xdg-open.
constexpr int kTimeout = 20000;
constexpr char kMailLink[] = "mailto:office@agency.cn";
constexpr char kTencentLink[] = "tencent://message/?uin=10000";

// Each link and button is a fixed-height block, so each has a clickable centre on the screen.
std::string Page(const std::string& title, const std::string& body)
{
    return "<html><head><meta charset=utf-8><title>" + title +
           "</title><style>a,button{display:block;margin:4px;height:24px}</style></head><body>" +
           body + "</body></html>";
}

// Names the engine resolves to the two servers.
constexpr char kResolverRules[] =
    "--host-resolver-rules=MAP *.agency.com.cn 127.0.0.1,MAP *.other.com.cn 127.0.0.2";

// Every way a page leaves for `other`, and the launcher's own site; `sitePort`
// and `otherPort` for the links by name.
std::string MainPage(const std::string& other, int sitePort, int otherPort)
{
    // The by= value names the element used, so each handed-over address shows which way the page
    // left.
    const std::string landing = other + "/landing?by=";
    // Reaches the other server through the resolver rule for *.other.com.cn, not by its address.
    const std::string byName = "http://www.other.com.cn:" + std::to_string(otherPort) + "/landing?by=";
    return Page("主页",
                "<a id=plain href='" + landing + "plain'>链接</a>"
                "<a id=blank href='" + landing + "blank' target=_blank>新窗口链接</a>"
                "<button id=open onclick=\"window.open('" + landing + "open')\">脚本新窗口</button>"
                "<form method=post action='" + landing + "form'>"
                "<input type=hidden name=amount value=100><button id=form>提交</button></form>"
                "<button id=script onclick=\"location.href='" + landing + "script'\">脚本跳转</button>"
                "<a id=redirect href='/redirect?by=redirect'>重定向</a>"
                "<a id=redirectblank href='/redirect?by=redirectblank' target=_blank>新窗口重定向</a>"
                "<a id=second href='/second'>本站</a>"
                "<a id=sibling href='http://sso.agency.com.cn:" + std::to_string(sitePort) +
                    "/second'>同域名</a>"
                "<a id=suffix href='" + byName + "suffix'>同后缀的其他域名</a>"
                "<a id=mail href='" + kMailLink + "'>邮件</a>"
                "<a id=tencent href='" + kTencentLink + "'>QQ</a>"
                "<a id=thunder href='thunder://QUFodHRwOi8vMTI3LjAuMC4xL2Fa'>迅雷</a>"
                "<a id=file href='file:///etc/hostname'>文件</a>");
}

// Counts the pop-up windows that came up on the screen while it lives.
class PopupShowCounter : public QObject {
public:
    // Installed on the application, the filter sees the Show event of every widget.
    PopupShowCounter() { qApp->installEventFilter(this); }
    ~PopupShowCounter() override { qApp->removeEventFilter(this); }

    int shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<BrowserPopupWindow*>(object))
            ++m_shown;
        // Returning false lets every event go on to its receiver.
        return false;
    }

private:
    int m_shown = 0;
};

void WriteFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

}

// A page of another site opens in the desktop's browser and another program's
// link only after a question, whatever starts it; the agency's sites stay in
// the launcher. With the real embedded Chromium, the agency's site on
// 127.0.0.1 and another site on 127.0.0.2, real clicks, and the desktop's
// browser and programs replaced by a recorder that xdg-open starts.
class LeavingSiteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void otherSiteOpensInTheDesktopBrowser_data();
    void otherSiteOpensInTheDesktopBrowser();
    void agencySitesLoadInTheLauncher_data();
    void agencySitesLoadInTheLauncher();
    void otherProgramsOnlyWhenTheUserAgrees_data();
    void otherProgramsOnlyWhenTheUserAgrees();
    void missingProgramIsSaid();

private:
    // Opens /main, keeps the window and waits until it has the keyboard, so that real clicks reach
    // it.
    bool OpenMainWindow();
    bool Click(const QString& id);
    QString OtherUrl(const QString& by) const;
    // The recorded addresses, one per line; an empty list before anything is recorded.
    QStringList HandedOver() const;
    // True while the window and its browser still show /main, with the page's links still in
    // place.
    bool MainPageStays();
    // True when the main window holds a single browser and no pop-up window remains among the
    // top-level widgets.
    bool NoPopupLeft() const;

    BrowserTestBench m_bench;
    QTemporaryDir m_home;
    QString m_recorder;
    // The file the recorder appends to; init deletes it before each test.
    QString m_record;
    // Recreated in init, so each test counts only its own requests.
    std::unique_ptr<HttpTestServer> m_other;
    // Set by OpenMainWindow and cleared in cleanup.
    CVantorDlg* m_window = nullptr;
};

void LeavingSiteTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    const QString home = m_home.path();
    // xdg-open reads the recorder's desktop entry and defaults from this home folder.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    // No desktop is detected here: xdg-open asks the scheme's default
    // program first and BROWSER after it. Both record what they get.
    m_record = home + "/handed-over.txt";
    m_recorder = home + "/record-address";
    // Appends its first argument as one line of the record file.
    WriteFile(m_recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_record.toUtf8() + "'\n", true);
    // Added before the engine starts: a variable added later makes the C
    // library move the environment while the engine's threads read it.
    qputenv("BROWSER", m_recorder.toUtf8());
    QVERIFY(QDir(home).mkpath(".config") && QDir(home).mkpath(".local/share/applications"));
    // Exec with %u passes the address to the recorder as its first argument.
    WriteFile(home + "/.local/share/applications/recorder.desktop",
              "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + m_recorder.toUtf8() +
                  " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;"
                  "x-scheme-handler/mailto;x-scheme-handler/tencent;\n");
    // thunder and file get no default here, so nothing would run for them.
    WriteFile(home + "/.config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/http=recorder.desktop\n"
              "x-scheme-handler/https=recorder.desktop\nx-scheme-handler/mailto=recorder.desktop\n"
              "x-scheme-handler/tencent=recorder.desktop\n");

    auto& site = m_bench.Server();
    // Built on each request because the other server's port changes in every test.
    site.Get("/main", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(MainPage(m_other->baseUrl(), m_bench.Site().port(), m_other->port()),
                             "text/html; charset=utf-8");
    });
    site.Get("/second", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(Page("第二页", "second"), "text/html; charset=utf-8");
    });
    site.Get("/redirect", [this](const httplib::Request& request, httplib::Response& response) {
        // The site's own link leaves for the other server only after the site server's redirect.
        response.set_redirect(m_other->baseUrl() + "/landing?by=" + request.get_param_value("by"));
    });
    QVERIFY(m_bench.Start());
}

void LeavingSiteTest::init()
{
    // Set again because missingProgramIsSaid replaces BROWSER.
    qputenv("BROWSER", m_recorder.toUtf8());
    QFile::remove(m_record);
    m_other = std::make_unique<HttpTestServer>("127.0.0.2");
    const auto land = [](const httplib::Request&, httplib::Response& response) {
        response.set_content(Page("外站", "other"), "text/html; charset=utf-8");
    };
    m_other->server().Get("/landing", land);
    m_other->server().Post("/landing", land);
    m_other->start();
    LaunchState = LaunchStateRecord();
    LaunchState.HttpServer = u"127.0.0.1";
    LaunchState.Port = QString::number(m_bench.Site().port()).toStdU16String();
    // Messages from earlier tests are dropped, so each test sees only its own.
    m_bench.ForgetMessages();
}

void LeavingSiteTest::cleanup()
{
    m_bench.CloseMainWindow();
    m_window = nullptr;
    m_other.reset();
}

bool LeavingSiteTest::OpenMainWindow()
{
    if (!m_bench.OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页")))
        return false;
    m_window = m_bench.Window();
    return WaitFor([&] { return m_window->isActiveWindow(); });
}

bool LeavingSiteTest::Click(const QString& id)
{
    const QPoint centre = ElementCentreOnScreen(m_bench.MainBrowser(), id);
    // A null point means the element was not found on screen.
    return !centre.isNull() && ClickAt(centre);
}

QString LeavingSiteTest::OtherUrl(const QString& by) const
{
    return QString::fromStdString(m_other->baseUrl()) + "/landing?by=" + by;
}

QStringList LeavingSiteTest::HandedOver() const
{
    QFile file(m_record);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty part after the last newline.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool LeavingSiteTest::MainPageStays()
{
    BrowserPage* page = m_bench.MainBrowser();
    return m_window->windowTitle() == QStringLiteral("主页") &&
           page->url() == m_bench.Url(QStringLiteral("/main")) &&
           RunScript(page, QStringLiteral("document.getElementById('plain') != null")).toBool();
}

bool LeavingSiteTest::NoPopupLeft() const
{
    if (m_window->BrowserClient().Browsers().size() != 1)
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<BrowserPopupWindow*>(window))
            return false;
    }
    return true;
}

void LeavingSiteTest::otherSiteOpensInTheDesktopBrowser_data()
{
    QTest::addColumn<QString>("id");
    // The expected host is only given when the link uses a name in place of the address.
    QTest::addColumn<QString>("host");  // empty: the other server's address
    // A new window opened for a page of the site shows before the site's
    // server sends it elsewhere.
    QTest::addColumn<bool>("popupShows");
    QTest::newRow("link") << QStringLiteral("plain") << QString() << false;
    QTest::newRow("link to a new window") << QStringLiteral("blank") << QString() << false;
    QTest::newRow("window.open from a click") << QStringLiteral("open") << QString() << false;
    QTest::newRow("form post") << QStringLiteral("form") << QString() << false;
    QTest::newRow("script's location change") << QStringLiteral("script") << QString() << false;
    QTest::newRow("server redirect") << QStringLiteral("redirect") << QString() << false;
    QTest::newRow("server redirect in a new window")
        << QStringLiteral("redirectblank") << QString() << true;
    // The site's public suffix is nobody's site.
    QTest::newRow("domain of the same suffix")
        << QStringLiteral("suffix") << QStringLiteral("www.other.com.cn") << false;
}

void LeavingSiteTest::otherSiteOpensInTheDesktopBrowser()
{
    QFETCH(QString, id);
    QFETCH(QString, host);
    QFETCH(bool, popupShows);
    // The site is known by a name here, so the other server's addresses are not part of it.
    LaunchState.HttpServer = u"www.agency.com.cn";
    QVERIFY(OpenMainWindow());
    // Created after the window is open, so only pop-ups from the click are counted.
    const PopupShowCounter popups;

    QVERIFY(Click(id));

    const QString url = host.isEmpty() ? OtherUrl(id)
                                       : QStringLiteral("http://%1:%2/landing?by=%3")
                                             .arg(host)
                                             .arg(m_other->port())
                                             .arg(id);
    // Exactly one address is handed over, with its host and by= value.
    QTRY_COMPARE_WITH_TIMEOUT(HandedOver(), QStringList{url}, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(NoPopupLeft(), kTimeout);
    if (!popupShows)
        QCOMPARE(popups.shown(), 0);
    QVERIFY(MainPageStays());
    // The other server must not have been asked for anything, so the launcher never loaded the
    // page itself and the recorder only wrote the address down.
    m_other->stop();
    // requests() is read after stop() so no request is still being added.
    QCOMPARE(m_other->requests().size(), size_t(0));
}

void LeavingSiteTest::agencySitesLoadInTheLauncher_data()
{
    QTest::addColumn<QString>("httpServer");
    QTest::addColumn<QString>("trustedHosts");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    const QString site = QStringLiteral("127.0.0.1");
    const QString other = QStringLiteral("127.0.0.2");
    const QString byName = QStringLiteral("www.agency.com.cn");
    const QString second = QStringLiteral("第二页");
    const QString landing = QStringLiteral("外站");
    QTest::newRow("page of the site") << site << QString() << QStringLiteral("second") << second;
    QTest::newRow("trusted host") << site << other << QStringLiteral("plain") << landing;
    QTest::newRow("trusted host in a new window") << site << other << QStringLiteral("blank") << landing;
    // Written as a user may write it, with capitals and a port.
    QTest::newRow("trusted host by name")
        << site << QStringLiteral("WWW.Other.com.cn:8443") << QStringLiteral("suffix") << landing;
    QTest::newRow("host of the site's domain") << byName << QString() << QStringLiteral("sibling") << second;
    // The fallback start page, away from the site server: its own site.
    QTest::newRow("start page's site") << byName << QString() << QStringLiteral("second") << second;
}

void LeavingSiteTest::agencySitesLoadInTheLauncher()
{
    QFETCH(QString, httpServer);
    QFETCH(QString, trustedHosts);
    QFETCH(QString, id);
    QFETCH(QString, title);
    LaunchState.HttpServer = httpServer.toStdU16String();
    // Left empty from init when the row gives no host.
    if (!trustedHosts.isEmpty())
        LaunchState.TrustedHosts = {trustedHosts.toStdU16String()};
    QVERIFY(OpenMainWindow());
    // A reference to the window's list, so browsers opened by the click are seen; back() is the
    // newest.
    const auto& browsers = m_window->BrowserClient().Browsers();

    QVERIFY(Click(id));

    QTRY_VERIFY_WITH_TIMEOUT(browsers.back()->title() == title, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(m_window->windowTitle() == title, kTimeout);
    // Nothing is handed to the desktop when the page stays in the launcher.
    QVERIFY(HandedOver().isEmpty());
}

void LeavingSiteTest::otherProgramsOnlyWhenTheUserAgrees_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("scheme");  // empty: no question
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("handedOver");
    const QString mail = QStringLiteral("mailto");
    const QString tencent = QStringLiteral("tencent");
    QTest::newRow("mailto, yes") << QStringLiteral("mail") << mail << true << QString::fromLatin1(kMailLink);
    QTest::newRow("mailto, no") << QStringLiteral("mail") << mail << false << QString();
    QTest::newRow("tencent, yes") << tencent << tencent << true << QString::fromLatin1(kTencentLink);
    QTest::newRow("tencent, no") << tencent << tencent << false << QString();
    // A file link asks no question and hands nothing over.
    QTest::newRow("file") << QStringLiteral("file") << QString() << false << QString();
}

void LeavingSiteTest::otherProgramsOnlyWhenTheUserAgrees()
{
    QFETCH(QString, id);
    QFETCH(QString, scheme);
    QFETCH(bool, agree);
    QFETCH(QString, handedOver);
    QVERIFY(OpenMainWindow());
    QStringList questions;
    QStringList handedOverBeforeAnswer;
    // Called for each modal window: it records the question and what was handed over while the box
    // was up, then clicks Yes or No.
    ModalDriver<> answer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        questions << box->text();
        handedOverBeforeAnswer = HandedOver();
        QTest::mouseClick(box->button(agree ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
    });

    QVERIFY(Click(id));

    if (!scheme.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(questions.size(), 1, kTimeout);
        // The question names the scheme with its colon inside Chinese quotation marks.
        QVERIFY(questions.front().contains(QStringLiteral("“%1:”").arg(scheme)));
        // Nothing is handed over before the user answers.
        QVERIFY(handedOverBeforeAnswer.isEmpty());
    }
    if (!handedOver.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(HandedOver(), QStringList{handedOver}, kTimeout);
    } else {
        // Whatever was handed over for the first link is in before this one's.
        QVERIFY(Click(QStringLiteral("plain")));
        QTRY_VERIFY_WITH_TIMEOUT(!HandedOver().isEmpty(), kTimeout);
        // Only the plain link's address is there, so the refused link handed nothing over.
        QCOMPARE(HandedOver(), QStringList{OtherUrl(QStringLiteral("plain"))});
    }
    // Exactly one question for schemes that ask, and none for file.
    QCOMPARE(questions.size(), scheme.isEmpty() ? 0 : 1);
    QVERIFY(MainPageStays());
    QVERIFY(NoPopupLeft());
}

void LeavingSiteTest::missingProgramIsSaid()
{
    // Neither a default program for the scheme nor a browser that takes it.
    const QString noBrowser = m_home.path() + "/no-browser";
    // Exits with an error, so the browser fallback fails as well.
    WriteFile(noBrowser, "#!/bin/sh\nexit 1\n", true);
    // init restores the recorder before the next test.
    qputenv("BROWSER", noBrowser.toUtf8());
    QVERIFY(OpenMainWindow());
    ModalDriver<> agree([](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });

    QVERIFY(Click(QStringLiteral("thunder")));

    // The launcher reports that no program opens thunder: links.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Messages(),
                              QStringList{QStringLiteral("没有可以打开“thunder:”链接的程序。")}, kTimeout);
    // The question was still asked and answered once before the failure.
    QCOMPARE(agree.answered(), 1);
    QVERIFY(MainPageStays());
}

int main(int argc, char** argv)
{
    // The engine takes the switches after "--webEngineArgs" from the
    // application's arguments, where a switch may hold blanks, unlike in
    // QTWEBENGINE_CHROMIUM_FLAGS. The test itself reads only its own.
    std::vector<char*> arguments(argv, argv + argc);
    // A writable array, because the argument vector takes char*.
    char engineArguments[] = "--webEngineArgs";
    // Copied into a std::string so its data() is writable.
    std::string rules = kResolverRules;
    arguments.push_back(engineArguments);
    arguments.push_back(rules.data());
    // The count leaves out the closing null pointer, which follows the usual argv convention.
    int applicationArgc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    // QApplication keeps references to argc and argv, and both live until main returns.
    QApplication application(applicationArgc, arguments.data());
    LeavingSiteTest test;
    // The test gets the original arguments, so its own option parser never sees the engine's
    // switches.
    return QTest::qExec(&test, argc, argv);
}
#include "leaving_site_test.moc"
