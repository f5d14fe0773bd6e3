/*
 * Types pinyin into a page of the main window with real desktop input and expects Chinese to reach
 * both the field and the test server. The page's input handler fetches /typed with each new value.
 * ReceivedByServer looks for the encoded value among the bench's recorded requests. main calls
 * PrepareDesktopSession before it constructs QApplication, so an input method module is in the
 * environment when Qt starts.
 */
#include <string>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include "app/desktop_session_linux.h"
#include "browser/page/browser_page.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/desktop_input.h"
#include "tests/support/gui_waits.h"
#include "tests/support/page_script.h"

// Pinyin typed into a page of the launcher's main window, with the input
// method that tests/support/with_input_method.sh started for this session.
class InputMethodTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    // Focuses the field by a real click, checks that keys reach the page, switches fcitx on if
    // needed, then types "nihao" and a space.
    void pinyinReachesThePageAsChinese();

private:
    // Percent-encodes the value as the page's encodeURIComponent does and looks for an exact match
    // of the request target.
    bool ReceivedByServer(const QString& value) const;

    BrowserTestBench m_bench;
};

void InputMethodTest::initTestCase()
{
    // The page sends each value its field takes to the server.
    m_bench.Server().Get("/form", [](const httplib::Request&, httplib::Response& response) {
        // kKeyRecorder is spliced in before the field's script; the test later reads its keys
        // array.
        response.set_content(std::string("<html><head><title>中文 表单</title></head><body>"
                                         "<input id=field>") +
                                 kKeyRecorder +
                                 "<script>field.addEventListener('input', () => "
                                 "fetch('/typed?value=' + encodeURIComponent(field.value)));"
                                 "</script></body></html>",
                             "text/html; charset=utf-8");
    });
    m_bench.Server().Get("/typed", [](const httplib::Request&, httplib::Response& response) {
        // An empty 204 answer is enough: only the request itself is checked.
        response.status = 204;
    });
    QVERIFY(m_bench.Start());
}

bool InputMethodTest::ReceivedByServer(const QString& value) const
{
    const std::string target = "/typed?value=" + QUrl::toPercentEncoding(value).toStdString();
    for (const RecordedRequest& request : m_bench.Site().requests()) {
        if (request.target == target)
            return true;
    }
    return false;
}

void InputMethodTest::pinyinReachesThePageAsChinese()
{
    // Whether exported or chosen by the launcher, a module is set by now.
    const QByteArray module = qgetenv("QT_IM_MODULE");
    // On failure the message shows which module was set instead.
    QVERIFY2(module == "ibus" || module == "fcitx", module.constData());

    QVERIFY(m_bench.OpenMainWindow(QStringLiteral("/form"), QStringLiteral("中文 表单")));
    BrowserPage* page = m_bench.MainBrowser();
    // Retried because the first click may land before the page is laid out or focused.
    QVERIFY(WaitFor([&] {
        return ClickAt(ElementCentreOnScreen(page, QStringLiteral("field"))) &&
               RunScript(page, QStringLiteral("document.activeElement.id")) == QStringLiteral("field");
    }));
    // Shift would switch pinyin to English; Control types nothing and changes nothing.
    QVERIFY(WaitFor([&] {
        // Control is pressed again until the page records it, which shows that desktop key events
        // reach the page.
        RunXdotool({QStringLiteral("key"), QStringLiteral("ctrl")});
        return RunScript(page, QStringLiteral("keys.includes('Control')")).toBool();
    }));
    if (module == "fcitx") {
        // fcitx is switched on with ctrl+space; ibus needs no toggle here.
        QVERIFY(PressKey(QStringLiteral("ctrl+space")));
        QVERIFY(WaitFor([] {
            QProcess remote;
            remote.start(QStringLiteral("fcitx5-remote"), QStringList());
            // fcitx5-remote prints 2 for an active input method; each try waits at most 10 seconds
            // for it.
            return remote.waitForFinished(10000) && remote.readAllStandardOutput().trimmed() == "2";
        }));
    }

    QVERIFY(TypeText(QStringLiteral("nihao")));
    // The space commits the first pinyin candidate.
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
