/*
 * Drives the browser's pop-ups with real mouse and keyboard input in a Qt test, against pages
 * served by the test bench's local HTTP server. Clicking a page's target sends /clicked?on=<name>,
 * and ClicksOn counts those recorded requests, which proves that a click reached a given page.
 * initTestCase starts the server once, while init builds a main window on /main and cleanup closes
 * it around every test. Each test hands its steps to WhileRunning, which runs them inside the
 * window's modal loop and then ends that loop.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "launch/launch_state.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/desktop_input.h"
#include "tests/support/gui_waits.h"
#include "tests/support/page_script.h"

namespace {

// Every page but its top strip is one target whose clicks the server records.
std::string ClickPage(const std::string& title, const std::string& name, const std::string& links)
{
    // The target fills everything below the 60-pixel strip, so a click at the centre of a
    // maximised window lands on it. The box has autofocus so typed keys have a place to go.
    return "<html><head><title>" + title + "</title><style>"
           "body{margin:0} #links{height:60px} "
           "#target{position:absolute;top:60px;left:0;right:0;bottom:0;background:#eef}"
           "</style></head><body><div id=links>" + links +
           "<input id=box autofocus></div>"
           "<div id=target onclick=\"fetch('/clicked?on=" + name + "')\"></div></body></html>";
}

}

// Pop-ups on a desktop with a window manager, used with the real mouse and
// keyboard: each comes up in front and takes input until its close box ends it.
class PopupInputTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void popupInFrontTakesClicksAndKeys_data();
    void popupInFrontTakesClicksAndKeys();
    void twoPopupsCloseInTurn();
    void restoredPopupKeepsItsTitleBarOnScreen();

private:
    void WhileRunning(const std::function<void()>& steps);
    BrowserPage* OpenPopupBy(BrowserPage* opener, const QString& id, const QString& title);
    size_t ClicksOn(const QString& name) const;
    bool ClickInTheMiddleReaches(const QString& name) const;

    BrowserTestBench m_bench;
    CVantorDlg* m_window = nullptr;
};

void PopupInputTest::initTestCase()
{
    auto& server = m_bench.Server();
    // The main page offers both ways of opening a pop-up: a target=_blank link to n=1 and a
    // window.open button for n=2.
    server.Get("/main", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(ClickPage("主页", "main",
                                       "<a id=link href=/popup?n=1 target=_blank>链接</a> "
                                       "<button id=script onclick=\"window.open('/popup?n=2')\">"
                                       "脚本</button> "),
                             "text/html; charset=utf-8");
    });
    server.Get("/popup", [](const httplib::Request& request, httplib::Response& response) {
        // The pop-up's title and click name follow n, and its own button opens n followed by b.
        // From n=1 the button opens /popup?n=1b, titled 弹出 1b, whose clicks are recorded as
        // popup1b.
        const std::string n = request.get_param_value("n");
        response.set_content(ClickPage("弹出 " + n, "popup" + n,
                                       "<button id=script onclick=\"window.open('/popup?n=" + n +
                                           "b')\">脚本</button> "),
                             "text/html; charset=utf-8");
    });
    // Only the request matters here, since the bench records it for ClicksOn.
    server.Get("/clicked", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("ok", "text/plain");
    });
    // A failed check in initTestCase stops every test of the run, as none of them could reach the
    // server.
    QVERIFY(m_bench.Start());
}

void PopupInputTest::init()
{
    // Resets the whole launch state first so nothing from the previous test carries over, then
    // points the start URL at /main as UTF-16.
    LaunchState = LaunchStateRecord();
    LaunchState.StartUrl = m_bench.Url(QStringLiteral("/main")).toString().toStdU16String();
    m_window = &m_bench.MakeMainWindow();
    m_window->OpenStartUrl();
}

void PopupInputTest::cleanup()
{
    m_bench.CloseMainWindow();
    m_window = nullptr;
}

// Runs `steps` while the main window runs as the launcher runs it, then ends
// the window.
void PopupInputTest::WhileRunning(const std::function<void()>& steps)
{
    // Queued with zero delay, so the steps start only once exec below has its event loop running.
    QTimer::singleShot(0, m_window, [&] {
        // QVERIFY returns from the function it sits in. Wrapping the checks in a lambda called at
        // once makes a failure return only from that lambda, so done still runs and exec returns
        // instead of waiting forever.
        [&] {
            QVERIFY(WaitUntilMaximised(*m_window));
            QVERIFY(WaitFor([&] {
                return m_window->windowTitle() == QStringLiteral("主页") &&
                       m_window->isActiveWindow();
            }));
            steps();
        }();
        m_window->done(QDialog::Rejected);
    });
    m_window->exec();
}

size_t PopupInputTest::ClicksOn(const QString& name) const
{
    const std::string target = "/clicked?on=" + name.toStdString();
    const auto requests = m_bench.Site().requests();
    // Targets must match exactly, so clicks recorded for popup1b do not count toward popup1.
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                             [&](const RecordedRequest& request) {
                                                 return request.target == target;
                                             }));
}

bool PopupInputTest::ClickInTheMiddleReaches(const QString& name) const
{
    const size_t before = ClicksOn(name);
    // Exactly one new record is required, so the click must arrive once, at the page in front,
    // whose target covers the screen's centre.
    return ClickScreenCentre() && WaitFor([&] { return ClicksOn(name) == before + 1; });
}

// Clicks the opener's element `id` as a user would and waits for the pop-up's
// page; null when none came.
BrowserPage* PopupInputTest::OpenPopupBy(BrowserPage* opener, const QString& id,
                                         const QString& title)
{
    // The container is held by reference so the wait below sees it grow, and the new page is then
    // taken from its back.
    const auto& browsers = m_window->BrowserClient().Browsers();
    const size_t before = browsers.size();
    if (!ClickAt(ElementCentreOnScreen(opener, id)))
        return nullptr;
    if (!WaitFor([&] { return browsers.size() == before + 1; }))
        return nullptr;
    BrowserPage* popup = browsers.back();
    QWidget* window = popup->HostWindow();
    // Waits for the title, an active and maximised window, and document focus inside the page, so
    // later clicks and keys go to this pop-up.
    const bool ready = WaitFor([&] {
        return popup->title() == title && window->isActiveWindow() && window->isMaximized() &&
               RunScript(popup, QStringLiteral("document.hasFocus()")).toBool();
    });
    return ready ? popup : nullptr;
}

void PopupInputTest::popupInFrontTakesClicksAndKeys_data()
{
    // opener is the id of the element clicked on the main page, and name is the pop-up's n, which
    // also sets its title and click name.
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("name");
    QTest::newRow("link to a new window") << QStringLiteral("link") << QStringLiteral("1");
    QTest::newRow("window.open") << QStringLiteral("script") << QStringLiteral("2");
}

void PopupInputTest::popupInFrontTakesClicksAndKeys()
{
    QFETCH(QString, opener);
    QFETCH(QString, name);
    WhileRunning([&] {
        BrowserPage* main = m_bench.MainBrowser();

        BrowserPage* popup = OpenPopupBy(main, opener, QStringLiteral("弹出 ") + name);
        QVERIFY(popup);
        // QPointer turns null once the window is deleted, which is how the close is detected
        // below.
        QPointer<QWidget> window = popup->HostWindow();
        // Taken before the click so the comparison afterwards shows the main page received
        // nothing.
        const size_t mainClicks = ClicksOn(QStringLiteral("main"));

        QVERIFY(ClickInTheMiddleReaches(QStringLiteral("popup") + name));
        QCOMPARE(ClicksOn(QStringLiteral("main")), mainClicks);
        // The click took the focus from the box; give it back and type.
        QVERIFY(ClickAt(ElementCentreOnScreen(popup, QStringLiteral("box"))));
        QVERIFY(TypeText(QStringLiteral("abc")));
        QVERIFY(WaitFor([&] {
            return RunScript(popup, QStringLiteral("document.getElementById('box').value")) ==
                   QStringLiteral("abc");
        }));

        // alt+F4 goes through the window manager. After it only the main page must remain, still
        // shown and still taking clicks.
        QVERIFY(PressKey(QStringLiteral("alt+F4")));
        QVERIFY(WaitFor([&] { return !window; }));
        QCOMPARE(m_window->BrowserClient().Browsers().size(), size_t(1));
        QVERIFY(m_window->isVisible());
        QVERIFY(ClickInTheMiddleReaches(QStringLiteral("main")));
    });
}

void PopupInputTest::twoPopupsCloseInTurn()
{
    WhileRunning([&] {
        BrowserPage* main = m_bench.MainBrowser();
        // The second pop-up is opened from the first, so the two stack over the main window and
        // must close from the top down, each close handing clicks to the window beneath.
        BrowserPage* first = OpenPopupBy(main, QStringLiteral("link"), QStringLiteral("弹出 1"));
        QVERIFY(first);
        QPointer<QWidget> firstWindow = first->HostWindow();
        BrowserPage* second = OpenPopupBy(first, QStringLiteral("script"), QStringLiteral("弹出 1b"));
        QVERIFY(second);
        QPointer<QWidget> secondWindow = second->HostWindow();

        QVERIFY(ClickInTheMiddleReaches(QStringLiteral("popup1b")));
        QVERIFY(PressKey(QStringLiteral("alt+F4")));
        QVERIFY(WaitFor([&] { return !secondWindow; }));
        QVERIFY(ClickInTheMiddleReaches(QStringLiteral("popup1")));
        QVERIFY(PressKey(QStringLiteral("alt+F4")));
        QVERIFY(WaitFor([&] { return !firstWindow; }));
        QVERIFY(ClickInTheMiddleReaches(QStringLiteral("main")));
        QCOMPARE(m_window->BrowserClient().Browsers().size(), size_t(1));
        QVERIFY(m_window->isVisible());
    });
}

// The title bar's double-click restores and maximises, as openbox has it.
void PopupInputTest::restoredPopupKeepsItsTitleBarOnScreen()
{
    WhileRunning([&] {
        BrowserPage* main = m_bench.MainBrowser();
        BrowserPage* popup = OpenPopupBy(main, QStringLiteral("link"), QStringLiteral("弹出 1"));
        QVERIFY(popup);
        QWidget* window = popup->HostWindow();
        const auto doubleClickTitleBar = [&] {
            const QRect frame = window->frameGeometry();
            // Halfway down the decoration above the client area: with the frame at y 0 and the
            // client area at y 24, this is y 12. The xdotool arguments "click --repeat 2 1" press
            // button 1 twice.
            const int titleBarMiddle = frame.top() + (window->geometry().top() - frame.top()) / 2;
            return RunXdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()),
                               QString::number(titleBarMiddle), QStringLiteral("click"),
                               QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        };

        QVERIFY(doubleClickTitleBar());
        QVERIFY(WaitFor([&] {
            // Also waits for the X server's size to match the widget's, so the frame read next has
            // settled.
            return !window->isMaximized() && ServerWindowSize(window->winId()) == window->size();
        }));
        // The frame, title bar included, runs from the screen origin to about
        // the main page's lower-right corner: a restored frame has borders
        // that the maximised main window's has not.
        const QRect area = m_window->BrowserArea()->geometry();
        // One past the browser area's lower-right pixel, in screen coordinates.
        const QPoint lowerRight = m_window->mapToGlobal(area.topLeft() + QPoint(area.width(), area.height()));
        QTRY_COMPARE(window->frameGeometry().topLeft(), QPoint(0, 0));
        // QRect's right and bottom are its last pixel, hence the +1. A frame from x 0 to 1279 ends
        // at 1280, which is 0 away from a corner at 1280; up to 8 pixels of difference are
        // allowed.
        QVERIFY2(qAbs(window->frameGeometry().right() + 1 - lowerRight.x()) <= 8 &&
                     qAbs(window->frameGeometry().bottom() + 1 - lowerRight.y()) <= 8,
                 qPrintable(QStringLiteral("frame %1x%2, corner %3,%4")
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(lowerRight.x())
                                .arg(lowerRight.y())));

        // A second double-click maximises the pop-up again, after which it must still take the
        // centre click.
        QVERIFY(doubleClickTitleBar());
        QVERIFY(WaitUntilMaximised(*window));
        QVERIFY(ClickInTheMiddleReaches(QStringLiteral("popup1")));
    });
}

QTEST_MAIN(PopupInputTest)
#include "popup_input_test.moc"
