#include <memory>
#include <string>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include "app/desktop_session_linux.h"
#include "browser/downloads/download_manager.h"
#include "browser/engine/cefbrowserapp.h"
#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/site_requests/permission_answers.h"
#include "launch/launch_state.h"
#include "tests/browser/page_script.h"
#include "tests/browser/window_pages.h"
#include "tests/support/gui_waits.h"
#include "tests/support/http_test_server.h"

// Pinyin typed into a page of the launcher's main window, with the input
// method that tests/support/with_input_method.sh started for this session.
class InputMethodTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pinyinReachesThePageAsChinese();

private:
    bool ReceivedByServer(const QString& value) const;

    CCefBrowserApp m_browserApp;
    DownloadManager m_downloads;
    PermissionAnswers m_permissions;
    HttpTestServer m_server;
    std::unique_ptr<CVantorDlg> m_window;
};

void InputMethodTest::initTestCase()
{
    // The page sends each value its field takes to the server.
    m_server.server().Get("/form", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("<html><head><title>中文 表单</title></head><body>"
                                         "<input id=field>") +
                                 kKeyRecorder +
                                 "<script>field.addEventListener('input', () => "
                                 "fetch('/typed?value=' + encodeURIComponent(field.value)));"
                                 "</script></body></html>",
                             "text/html; charset=utf-8");
    });
    m_server.server().Get("/typed", [](const httplib::Request&, httplib::Response& response) {
        response.status = 204;
    });
    m_server.start();
    m_browserApp.Initialize();
}

void InputMethodTest::cleanupTestCase()
{
    m_window.reset();
    m_server.stop();
}

bool InputMethodTest::ReceivedByServer(const QString& value) const
{
    const std::string target = "/typed?value=" + QUrl::toPercentEncoding(value).toStdString();
    for (const RecordedRequest& request : m_server.requests()) {
        if (request.target == target)
            return true;
    }
    return false;
}

void InputMethodTest::pinyinReachesThePageAsChinese()
{
    // Whether exported or chosen by the launcher, a module is set by now.
    const QByteArray module = qgetenv("QT_IM_MODULE");
    QVERIFY2(module == "ibus" || module == "fcitx", module.constData());

    LaunchState.StartUrl = (QString::fromStdString(m_server.baseUrl()) + QStringLiteral("/form"))
                               .toStdU16String();
    m_window = std::make_unique<CVantorDlg>(m_browserApp.Profile(), m_downloads, m_permissions);
    m_window->OpenStartUrl();
    m_window->show();
    QVERIFY(WaitFor([&] { return m_window->windowTitle() == QStringLiteral("中文 表单"); }));
    BrowserPage* page = MainPageOf(*m_window);
    QWidget* view = page->HostWindow();
    QVERIFY(WaitFor([&] {
        return ClickAt(ElementCentreOnScreen(page, *view, QStringLiteral("field"))) &&
               RunScript(page, QStringLiteral("document.activeElement.id")) == QStringLiteral("field");
    }));
    // Shift would switch pinyin to English; Control types nothing and changes nothing.
    QVERIFY(WaitFor([&] {
        RunXdotool({QStringLiteral("key"), QStringLiteral("ctrl")});
        return RunScript(page, QStringLiteral("keys.includes('Control')")).toBool();
    }));
    if (module == "fcitx") {
        QVERIFY(PressKey(QStringLiteral("ctrl+space")));
        QVERIFY(WaitFor([] {
            QProcess remote;
            remote.start(QStringLiteral("fcitx5-remote"), QStringList());
            return remote.waitForFinished(10000) && remote.readAllStandardOutput().trimmed() == "2";
        }));
    }

    QVERIFY(TypeText(QStringLiteral("nihao")));
    QVERIFY(PressKey(QStringLiteral("space")));

    QString value;
    QVERIFY2(WaitFor([&] {
                 value = RunScript(page, QStringLiteral("field.value")).toString();
                 return value == QStringLiteral("你好");
             }),
             qPrintable(value));
    QVERIFY(WaitFor([&] { return ReceivedByServer(QStringLiteral("你好")); }));
}

int main(int argc, char* argv[])
{
    PrepareDesktopSession();
    QApplication application(argc, argv);
    InputMethodTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "input_method_test.moc"
