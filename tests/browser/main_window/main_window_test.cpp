/*
 * Drives the main window through the test bench and checks how the embedded QWebEngineView behaves
 * inside it. Each test sets LaunchState.StartUrl or leaves it empty, makes or shows the window,
 * then waits on both Qt's state and the X server's own view of the window before checking the
 * view. init resets LaunchState before every test and cleanup closes the window, so no case
 * inherits another's start URL or window. MainView takes the first browser of the window's
 * BrowserClient, and PageText turns the engine's asynchronous plain-text callback into a blocking
 * read. WindowHistory and WaitUntilIconified record and await what the window manager did, because
 * Qt's flags can change before the server has caught up.
 */
#include <algorithm>

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QWindow>

#include "browser/engine/page_compositing.h"
#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "launch/launch_state.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/desktop_input.h"
#include "tests/support/gui_waits.h"
#include "tests/support/page_script.h"

namespace {

// What a window went through: its native windows, and its states from its
// first show on.
class WindowHistory : public QObject {
public:
    // Holds the window by reference and filters its events, so a history must not outlive the
    // window it watches.
    explicit WindowHistory(QWidget& window) : m_window(window) { window.installEventFilter(this); }

    // Counts WinIdChange events: a window given its native window once reads 1, and one made again
    // after its first show reads 2.
    int nativeWindowChanges = 0;
    // Stays empty until the first Show; from then on it gets one entry per Show or state change,
    // holding the state Qt reports at that moment.
    QList<Qt::WindowStates> statesSinceShow;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events of any other object pass through untouched.
        if (watched != &m_window)
            return false;
        // A state change before the first Show is not recorded, so a maximise applied while hidden
        // does not count, but every later change does.
        if (event->type() == QEvent::WinIdChange)
            ++nativeWindowChanges;
        else if (event->type() == QEvent::Show || (event->type() == QEvent::WindowStateChange &&
                                                   !statesSinceShow.isEmpty()))
            statesSinceShow.append(m_window.windowState());
        // Always lets the event through, because the filter only observes.
        return false;
    }

private:
    QWidget& m_window;
};

// Iconified by the window manager, with the size it gave the window. A
// restore sent before its WM_STATE is out races the iconify itself.
bool WaitUntilIconified(const QWidget& window)
{
    // All four must hold at once: Qt's minimised flag, an unexposed platform window, the server's
    // iconic state and a server size equal to Qt's. The next step then starts from a settled
    // window.
    return WaitFor([&] {
        return window.isMinimized() && !window.windowHandle()->isExposed() &&
               ServerWindowIconic(window.winId()) && ServerWindowSize(window.winId()) == window.size();
    });
}

}

// The main window with the real embedded Chromium, on pages of a server on
// this machine, in a display with a window manager.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensMaximisedWithTheBrowserFillingIt();
    void pageTitleBecomesTheCaption();
    void emptyStartUrlStillOpensTheWindow();
    void pageIsOnTheScreen();
    void desktopGetsTheIconInEverySize();
    void mapsOnceAndMaximised_data();
    void mapsOnceAndMaximised();
    void waitingPageUntilTheStartUrlIsKnown_data();
    void waitingPageUntilTheStartUrlIsKnown();
    void restoreAndMaximiseScaleTheBrowser();
    void browserFillsTheClientAreaAfterEverySizeChange_data();
    void browserFillsTheClientAreaAfterEverySizeChange();
    void minimiseLeavesTheChildrenAlone_data();
    void minimiseLeavesTheChildrenAlone();
    void escapeInThePageKeepsTheWindowOpen();
    void closingEndsTheRunAndEveryBrowser();

private:
    // Returns null while the window has no browser yet. Otherwise it casts the first browser's
    // host widget, which is null if that host is not a QWebEngineView.
    QWebEngineView* MainView(const CVantorDlg& window) const;
    static QString PageText(QWebEngineView& view);

    // Owns the local HTTP server and each test's main window; cleanup closes that window through
    // it.
    BrowserTestBench m_bench;
};

void MainWindowTest::initTestCase()
{
    // The title is non-ASCII and contains a space, so the caption checks show whether UTF-8 text
    // survives from the server to the window.
    m_bench.Server().Get("/titled", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>登录 页面</title></head><body>text</body></html>",
                             "text/html; charset=utf-8");
    });
    // A solid green page, so that one pixel in the window's centre shows whether the page reached
    // the screen.
    m_bench.Server().Get("/green", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body style='background:#00ff00'></body></html>", "text/html");
    });
    // An autofocused input followed by the key recorder script, so the keys the page received can
    // be read back.
    m_bench.Server().Get("/input", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>input</title></head><body>"
                             "<input id=box autofocus>" +
                                 std::string(kKeyRecorder) + "</body></html>",
                             "text/html; charset=utf-8");
    });
    // Routes are registered before Start, so every test finds them served.
    QVERIFY(m_bench.Start());
}

void MainWindowTest::init()
{
    // Every test starts without a start URL, and tests that need one set StartUrl before making
    // the window.
    LaunchState = LaunchStateRecord();
}

void MainWindowTest::cleanup()
{
    // Cleanup also runs after a failed check, so the next test still gets a fresh window.
    m_bench.CloseMainWindow();
}

QWebEngineView* MainWindowTest::MainView(const CVantorDlg& window) const
{
    // The first entry of this list is taken as the main browser.
    const auto& browsers = window.BrowserClient().Browsers();
    if (browsers.empty())
        return nullptr;
    return qobject_cast<QWebEngineView*>(browsers.front()->HostWindow());
}

void MainWindowTest::opensMaximisedWithTheBrowserFillingIt()
{
    LaunchState.StartUrl = m_bench.Url(QStringLiteral("/titled")).toString().toStdU16String();
    CVantorDlg& window = m_bench.ShowMainWindow();

    QVERIFY(WaitUntilMaximised(window));
    const QRect available = window.screen()->availableGeometry();
    // The frame must match the available width and fit within its height. The client area must
    // then be taller than nine tenths of that height: for an available height of 1080 pixels, more
    // than 972.
    QTRY_COMPARE(window.frameGeometry().width(), available.width());
    QVERIFY(window.frameGeometry().height() <= available.height());
    QVERIFY(window.height() > available.height() * 9 / 10);
    QCOMPARE(window.windowTitle().isEmpty(), false);
    QWebEngineView* view = MainView(window);
    QVERIFY(view);
    // The view is a direct child of the window and covers its whole client rect, while BrowserArea
    // stays hidden.
    QCOMPARE(view->parentWidget(), &window);
    QTRY_COMPARE(view->geometry(), window.rect());
    QVERIFY(view->isVisible());
    QVERIFY(!window.BrowserArea()->isVisible());
    QCOMPARE(window.BrowserClient().Browsers().size(), size_t(1));
    QVERIFY(!window.windowIcon().isNull());
}

void MainWindowTest::pageTitleBecomesTheCaption()
{
    LaunchState.StartUrl = m_bench.Url(QStringLiteral("/titled")).toString().toStdU16String();
    // Made without being shown, so the caption can be checked before any page title arrives.
    CVantorDlg& window = m_bench.MakeMainWindow();
    window.OpenStartUrl();
    // Until a page reports its title, the window keeps its default caption.
    QCOMPARE(window.windowTitle(), QStringLiteral("栖澜浏览器"));
    window.show();

    QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("登录 页面"), 20000);
    // The global browser title follows the caption.
    QCOMPARE(QString::fromStdU16String(g_strBrowserTitle), QStringLiteral("登录 页面"));
    // The main browser's own window carries the title too, unseen.
    QCOMPARE(MainView(window)->windowTitle(), QStringLiteral("登录 页面"));
    QCOMPARE(MainView(window)->url(), m_bench.Url(QStringLiteral("/titled")));
}

void MainWindowTest::emptyStartUrlStillOpensTheWindow()
{
    // init reset LaunchState, so the start URL is empty here.
    CVantorDlg& window = m_bench.ShowMainWindow();

    QTRY_VERIFY(window.isMaximized());
    QVERIFY(window.isVisible());
    QWebEngineView* view = MainView(window);
    QVERIFY(view);
    QTRY_COMPARE(view->geometry(), window.rect());
    // With no start URL the view has either loaded nothing or sits on about:blank; either is
    // accepted.
    QVERIFY(view->url().isEmpty() || view->url() == QUrl(QStringLiteral("about:blank")));
}

// What the user sees: the page's pixels in the window on the X server, however
// the engine composites. This run's choice follows the environment: Xvfb's
// OpenGL is Mesa's llvmpipe, and a second run sets QT_QUICK_BACKEND=rhi, the
// OpenGL path of a PC with a graphics chip.
void MainWindowTest::pageIsOnTheScreen()
{
    // Software compositing is expected exactly when QT_QUICK_BACKEND is unset, so a run with it
    // set covers the other path.
    QCOMPARE(PagesCompositedInSoftware(), qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"));
    LaunchState.StartUrl = m_bench.Url(QStringLiteral("/green")).toString().toStdU16String();
    CVantorDlg& window = m_bench.ShowMainWindow();
    QVERIFY(WaitUntilMaximised(window));

    // grabWindow reads the server's pixels of the native window, so the wait ends only once
    // composited output is on X and the centre is pure green.
    const QPoint centre = window.rect().center();
    QVERIFY(WaitFor([&] {
        const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
        return !shown.isNull() && shown.pixelColor(centre) == QColor(0, 255, 0);
    }));
}

void MainWindowTest::desktopGetsTheIconInEverySize()
{
    CVantorDlg& window = m_bench.ShowMainWindow();
    QVERIFY(WaitUntilMaximised(window));
    // The window manager's _NET_WM_ICON property as text, with one "Icon (N x N)" entry for each
    // size Qt handed over.
    const QString icons = ServerWindowProperty(window.winId(), QStringLiteral("_NET_WM_ICON"));
    // Qt 6.4 hands the window manager no size above 128 pixels.
    for (const int pixels : {16, 32, 48, 64, 128})
        QVERIFY2(icons.contains(QStringLiteral("Icon (%1 x %1)").arg(pixels)),
                 qPrintable(QStringLiteral("no %1 px icon").arg(pixels)));
}

void MainWindowTest::mapsOnceAndMaximised_data()
{
    QTest::addColumn<bool>("startUrlKnown");  // else the waiting page

    QTest::newRow("start URL known") << true;
    QTest::newRow("waiting page") << false;
}

// A window made again after its first show is mapped anew, unmaximised, and
// then maximised: the user sees it jump, and the page is drawn twice.
void MainWindowTest::mapsOnceAndMaximised()
{
    QFETCH(bool, startUrlKnown);
    CVantorDlg& window = m_bench.MakeMainWindow();
    // Installed before OpenStartUrl and show, so the first native window creation is already
    // counted.
    const WindowHistory history(window);
    if (startUrlKnown) {
        LaunchState.StartUrl = m_bench.Url(QStringLiteral("/titled")).toString().toStdU16String();
        window.OpenStartUrl();
    }
    window.show();

    QVERIFY(WaitUntilMaximised(window));
    QWebEngineView* view = MainView(window);
    // Waits until the page has loaded and has text, so any re-creation of the window during
    // loading has already happened by the time of the checks.
    QVERIFY(WaitFor([&] { return !view->page()->isLoading() && !PageText(*view).isEmpty(); }));
    // Exactly one native window. A second would mean the window was made again after its show.
    QCOMPARE(history.nativeWindowChanges, 1);
    QVERIFY(!history.statesSinceShow.isEmpty());
    // Every state recorded since the first show must include maximised, so the window never
    // appeared restored.
    for (const Qt::WindowStates states : history.statesSinceShow)
        QVERIFY2(states & Qt::WindowMaximized, qPrintable(QString::number(int(states))));
}

QString MainWindowTest::PageText(QWebEngineView& view)
{
    // toPlainText answers through a callback on the event loop, and WaitFor spins events until it
    // has run. If the wait times out, the empty string is returned.
    QString text;
    bool read = false;
    view.page()->toPlainText([&](const QString& plain) {
        text = plain;
        read = true;
    });
    WaitFor([&] { return read; });
    return text;
}

void MainWindowTest::waitingPageUntilTheStartUrlIsKnown_data()
{
    QTest::addColumn<QString>("path");  // empty: no start URL
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");

    // With a start URL the page's title and text replace the waiting page. Without one, the view
    // ends on a page with no text and keeps the default caption.
    QTest::newRow("start URL") << "/titled" << "登录 页面" << "text";
    QTest::newRow("no start URL") << "" << "栖澜浏览器" << "";
}

void MainWindowTest::waitingPageUntilTheStartUrlIsKnown()
{
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    // The icon of an earlier case's page may still be on its way.
    const auto pageRequests = [this] {
        const std::vector<RecordedRequest> requests = m_bench.Site().requests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const RecordedRequest& request) { return request.path != "/favicon.ico"; });
    };
    const auto requestsBefore = pageRequests();
    CVantorDlg& window = m_bench.MakeMainWindow();
    window.show();
    QWebEngineView* view = MainView(window);
    QVERIFY(view);
    // The waiting page shows until OpenStartUrl is called, and the site must not have been asked
    // for anything meanwhile.
    QVERIFY(WaitFor([&] { return !view->page()->isLoading() && PageText(*view) == "正在连接服务器…"; }));
    QCOMPARE(window.windowTitle(), QStringLiteral("栖澜浏览器"));
    QCOMPARE(pageRequests(), requestsBefore);

    if (!path.isEmpty())
        LaunchState.StartUrl = m_bench.Url(path).toString().toStdU16String();
    // The spy is set up before OpenStartUrl, so a quick loadFinished is not missed.
    QSignalSpy loaded(view->page(), &QWebEnginePage::loadFinished);
    window.OpenStartUrl();

    QVERIFY(WaitFor([&] { return !loaded.isEmpty() && !view->page()->isLoading(); }));
    QCOMPARE(PageText(*view), text);
    QCOMPARE(window.windowTitle(), caption);
    // Back never leads to the waiting page again.
    QVERIFY(!view->history()->canGoBack());
}

void MainWindowTest::restoreAndMaximiseScaleTheBrowser()
{
    CVantorDlg& window = m_bench.ShowMainWindow();
    QVERIFY(WaitUntilMaximised(window));
    QWebEngineView* view = MainView(window);
    QTRY_COMPARE(view->geometry(), window.rect());
    // Kept so that maximising again can be checked to return to the same size.
    const QSize maximised = window.size();

    window.showNormal();
    QTRY_VERIFY(window.height() < maximised.height());
    // Scaled with truncation: within a pixel of the client area per edge.
    QTRY_VERIFY(qAbs(view->width() - window.width()) <= 1);
    QVERIFY(qAbs(view->height() - window.height()) <= 1);
    // The view stays at the window's origin after restoring.
    QVERIFY(view->x() == 0 && view->y() == 0);

    window.showMaximized();
    QVERIFY(WaitUntilMaximised(window));
    QCOMPARE(window.size(), maximised);
    // After maximising again, a difference of up to two pixels per edge is accepted.
    QTRY_VERIFY(qAbs(view->width() - maximised.width()) <= 2);
    QVERIFY(qAbs(view->height() - maximised.height()) <= 2);
}

void MainWindowTest::browserFillsTheClientAreaAfterEverySizeChange_data()
{
    // Each step: max (maximise), normal (restore), min (minimise) or WxH
    // (resize while restored).
    QTest::addColumn<QStringList>("steps");
    // Splits a space-separated string into steps: "normal 800x600" becomes the two steps "normal"
    // and "800x600".
    const auto row = [](const char* name, const char* steps) {
        QTest::newRow(name) << QString::fromLatin1(steps).split(QLatin1Char(' '));
    };
    row("restore", "normal");
    row("restore and maximise", "normal max");
    row("three rounds", "normal max normal max normal max");
    row("resize while restored", "normal 800x600");
    row("odd sizes", "normal 777x555 max normal 641x479 max");
    row("growing", "normal 300x200 500x400 900x700 max");
    row("shrinking", "normal 1000x800 700x500 333x211 max");
    row("minimise in between", "min max normal min normal max");
    row("resize after minimise", "normal 640x480 min normal 1001x703 max");
    row("tiny and back", "normal 120x90 max normal 1111x777 max");
    row("ten rounds", "normal 701x503 max normal 659x431 max normal 913x611 max normal 517x389 max "
                      "normal 853x599 max normal 723x457 max normal 613x409 max normal 887x653 max "
                      "normal 591x367 max normal 977x701 max");
    // A repeated size and a repeated maximise change nothing, yet the view must still fill the
    // window afterwards.
    row("same size twice", "normal 800x600 800x600 max max");
}

void MainWindowTest::browserFillsTheClientAreaAfterEverySizeChange()
{
    QFETCH(QStringList, steps);
    CVantorDlg& window = m_bench.ShowMainWindow();
    QVERIFY(WaitUntilMaximised(window));
    QWebEngineView* view = MainView(window);
    QTRY_COMPARE(view->geometry(), window.rect());
    // Taken once, while the window is maximised, and used as the target width for every later
    // "max" step.
    const QRect available = window.screen()->availableGeometry();

    for (const QString& step : steps) {
        if (step == QLatin1String("max")) {
            window.showMaximized();
            // The frame's width may still be that of the restored window.
            QVERIFY(WaitFor([&] {
                return window.isMaximized() && window.width() == available.width() &&
                       ServerWindowSize(window.winId()) == window.size();
            }));
        } else if (step == QLatin1String("normal")) {
            window.showNormal();
            // Restored means neither maximised nor minimised, a frame shorter than the available
            // height, and a platform window that is exposed again.
            QVERIFY(WaitFor([&] {
                return !window.isMaximized() && !window.isMinimized() &&
                       window.frameGeometry().height() < available.height() &&
                       window.windowHandle()->isExposed();
            }));
        } else if (step == QLatin1String("min")) {
            // The view is not compared while iconified: the step after a "min" restores or
            // maximises the window, and the view is checked there.
            window.showMinimized();
            QVERIFY(WaitUntilIconified(window));
            continue;
        } else {
            // Parses a WxH step: "777x555" gives 777 by 555, and the wait lasts until both Qt and
            // the server report exactly that size.
            const QStringList size = step.split(QLatin1Char('x'));
            const QSize wanted(size[0].toInt(), size[1].toInt());
            window.resize(wanted);
            QVERIFY2(WaitFor([&] {
                         return window.size() == wanted &&
                                ServerWindowSize(window.winId()) == wanted;
                     }),
                     qPrintable(step));
        }
        // After every step except "min" the view must cover the client rect exactly, and a failure
        // message gives both sizes.
        QVERIFY2(view->geometry() == window.rect(),
                 qPrintable(QStringLiteral("after %1: view %2,%3 %4x%5 in %6x%7")
                                .arg(step)
                                .arg(view->x())
                                .arg(view->y())
                                .arg(view->width())
                                .arg(view->height())
                                .arg(window.width())
                                .arg(window.height())));
    }
}

void MainWindowTest::minimiseLeavesTheChildrenAlone_data()
{
    QTest::addColumn<bool>("maximised");
    QTest::newRow("restored") << false;
    // Qt takes the maximised state away on the way to the icon and gives it
    // back, so the window manager may size the window as restored meanwhile.
    QTest::newRow("maximised") << true;
}

void MainWindowTest::minimiseLeavesTheChildrenAlone()
{
    QFETCH(bool, maximised);
    CVantorDlg& window = m_bench.ShowMainWindow();
    QVERIFY(WaitUntilMaximised(window));
    // The restored case first waits for the server to apply a size other than the maximised one,
    // so minimising starts from a settled restored window.
    if (!maximised) {
        const QSize maximisedSize = window.size();
        window.showNormal();
        QVERIFY(WaitFor([&] {
            return !window.isMaximized() && window.size() != maximisedSize &&
                   ServerWindowSize(window.winId()) == window.size();
        }));
    }
    QWebEngineView* view = MainView(window);
    QTRY_COMPARE(view->geometry(), window.rect());
    // Geometries are taken before minimising; in the restored case they must be the same while the
    // window is iconified.
    const QRect viewBefore = view->geometry();
    const QRect areaBefore = window.BrowserArea()->geometry();

    window.showMinimized();
    QVERIFY(WaitUntilIconified(window));
    // While iconified, the view still matches whatever rect the window then has.
    QCOMPARE(view->geometry(), window.rect());
    if (!maximised) {
        QCOMPARE(view->geometry(), viewBefore);
        QCOMPARE(window.BrowserArea()->geometry(), areaBefore);
    }

    if (maximised)
        window.showMaximized();
    else
        window.showNormal();
    // Restores into the same state as before, and waits until both the server and Qt have returned
    // to the earlier size.
    QVERIFY(WaitFor([&] {
        // The window manager's last size may still be on its way to Qt.
        return !window.isMinimized() && window.windowHandle()->isExposed() &&
               ServerWindowSize(window.winId()) == viewBefore.size() && window.size() == viewBefore.size();
    }));
    QCOMPARE(view->geometry(), viewBefore);
}

void MainWindowTest::escapeInThePageKeepsTheWindowOpen()
{
    LaunchState.StartUrl = m_bench.Url(QStringLiteral("/input")).toString().toStdU16String();
    CVantorDlg& window = m_bench.ShowMainWindow();
    // Escape on a QDialog rejects it, which would emit finished, so the spy shows whether the key
    // reached the dialog.
    QSignalSpy finished(&window, &QDialog::finished);
    QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), QStringLiteral("input"), 20000);
    QWebEngineView* view = MainView(window);
    // Keyboard focus must be on the view's focus proxy inside the active window, so that xdotool's
    // keys reach the page.
    QTRY_VERIFY(window.isActiveWindow() && view->focusProxy() && view->focusProxy()->hasFocus());

    // Keys sent before the page's listener is ready would be lost.
    QVERIFY(WaitUntilPageTakesKeys(view->page()));
    QVERIFY(PressKey(QStringLiteral("Escape")));
    QVERIFY(PressKey(QStringLiteral("Return")));
    // The page must have received both keys, in order.
    QVERIFY(WaitFor([&] { return KeysTaken(view->page()) == QStringLiteral("Escape,Enter"); }));
    QVERIFY(window.isVisible());
    // No finished signal means the dialog was neither accepted nor rejected.
    QCOMPARE(finished.count(), 0);
}

void MainWindowTest::closingEndsTheRunAndEveryBrowser()
{
    LaunchState.StartUrl = m_bench.Url(QStringLiteral("/titled")).toString().toStdU16String();
    // Held as a pointer because the lambda below and the calls after exec use it.
    CVantorDlg* window = &m_bench.MakeMainWindow();
    window->OpenStartUrl();
    // Counts quit requests across the whole test: closing the window alone must not emit one, and
    // the bench's close must emit exactly one.
    QSignalSpy quit(&window->BrowserClient(), &CCefBrowserEventHandler::quitRequested);
    // A QPointer becomes null when the view is destroyed, which shows whether the browser went
    // away.
    QPointer<QWebEngineView> view;
    // Closes the window once its page has come, from inside its run.
    QTimer::singleShot(0, window, [&] {
        view = MainView(*window);
        connect(view->page(), &QWebEnginePage::loadFinished, window, [&] { window->close(); });
    });

    // Blocks in the dialog's own event loop until the window closes.
    window->exec();

    QVERIFY(view);
    QCOMPARE(quit.count(), 0);
    // Destroying the window through the bench is what ends the browser and emits quitRequested.
    m_bench.CloseMainWindow();
    QVERIFY(!view);
    QCOMPARE(quit.count(), 1);
}

// Creates the application the window and the engine need, and then runs every slot above in order.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
