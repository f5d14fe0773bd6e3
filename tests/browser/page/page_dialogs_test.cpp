/*
 * Drives the main window's page through JavaScript dialogs and through the leave-page question a
 * page can raise from beforeunload. A local server serves three pages: a plain one, one guarded
 * once its textarea holds text, and one whose beforeunload handler never returns. A ModalDriver
 * built from PressIn answers each modal with a real key and records its title and text in
 * DialogNotes. Each test opens the window with OpenMainWindow and often types with
 * TypeIntoTheTextOf. It then closes the window with alt+F4 or close() and checks the
 * QDialog::finished count, visibility and the number of answers. init resets LaunchState before
 * each test, and cleanup closes the window after it.
 */
#include <string>

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "launch/launch_state.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/desktop_input.h"
#include "tests/support/gui_waits.h"
#include "tests/support/modal_driver.h"
#include "tests/support/page_script.h"

namespace {

// What the page's dialogs showed.
struct DialogNotes {
    // Gets one entry for every dialog answered, in order, so a second dialog makes the whole-list
    // comparisons fail.
    QStringList titles;
    // Gets an entry only for a QMessageBox or QInputDialog, so it can hold fewer entries than
    // titles.
    QStringList texts;
};

// Answers each dialog of the page with a real key, and notes what it showed.
ModalDriver<>::Answer PressIn(const QString& key, DialogNotes& notes)
{
    // notes is captured by reference, so the DialogNotes must outlive the ModalDriver that holds
    // this answer; the key goes to PressKeyLater rather than being sent from inside the callback.
    return [key, &notes](QWidget* dialog) {
        notes.titles << dialog->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            notes.texts << box->text();
        else if (auto* input = qobject_cast<QInputDialog*>(dialog))
            notes.texts << input->labelText();
        PressKeyLater(key);
    };
}

const QString kLeavePage = QStringLiteral(
    "Are you sure you want to leave this page? Changes that you made may not be saved.");

}

// Dialogs that pages raise, and the page's own guard against losing typed
// work when its window closes, on a desktop with a window manager.
class PageDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void javaScriptDialogsAreTitledWithTheHost_data();
    void javaScriptDialogsAreTitledWithTheHost();
    void pageWithoutGuardClosesAtOnce();
    void pageHangingInItsGuardStillCloses();
    void guardedPageAsksAndStayKeepsTheWindow();
    void closingTheMainWindowAsksThePopupsFirst();

private:
    bool OpenMainWindow(const QString& path, const QString& title);
    BrowserPage* MainBrowser() const { return m_bench.MainBrowser(); }
    bool TypeIntoTheTextOf(BrowserPage* page);

    BrowserTestBench m_bench;
    // Set by OpenMainWindow from the bench and reset to null in cleanup; only valid after a
    // successful open.
    CVantorDlg* m_window = nullptr;
};

void PageDialogsTest::initTestCase()
{
    auto& server = m_bench.Server();
    server.Get("/plain", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>无守护</title></head><body>"
                             "<textarea id=text autofocus></textarea>" +
                                 std::string(kKeyRecorder) + "</body></html>",
                             "text/html; charset=utf-8");
    });
    // Asks before leaving once something has been typed.
    server.Get("/guarded", [](const httplib::Request& request, httplib::Response& response) {
        // The optional n parameter tells pop-ups apart by title: /guarded?n=1 is titled 守护 1,
        // which closingTheMainWindowAsksThePopupsFirst looks for.
        const std::string title = request.has_param("n") ? "守护 " + request.get_param_value("n")
                                                         : "守护";
        // The handler cancels the unload only while the textarea is non-empty, so the guard stays
        // silent until TypeIntoTheTextOf has put text there.
        response.set_content(
            "<html><head><title>" + title + "</title></head><body>"
            "<textarea id=text autofocus></textarea>" + std::string(kKeyRecorder) + "<script>"
            "addEventListener('beforeunload', e => {"
            "  if (document.getElementById('text').value) { e.preventDefault(); e.returnValue = ''; }"
            "});</script></body></html>",
            "text/html; charset=utf-8");
    });
    // The handler loops forever, so the window can only close once that handler has been
    // abandoned.
    server.Get("/hung", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>卡住</title></head><body>"
                             "<textarea id=text autofocus></textarea>" +
                                 std::string(kKeyRecorder) +
                                 "<script>addEventListener('beforeunload', () => { for (;;) {} });"
                                 "</script></body></html>",
                             "text/html; charset=utf-8");
    });
    QVERIFY(m_bench.Start());
}

void PageDialogsTest::init()
{
    // Every test starts from a default LaunchStateRecord, so no launch state carries over from the
    // test before.
    LaunchState = LaunchStateRecord();
}

void PageDialogsTest::cleanup()
{
    // Closes whatever main window the test left open, so the next test's OpenMainWindow starts
    // without one.
    m_bench.CloseMainWindow();
    m_window = nullptr;
}

bool PageDialogsTest::OpenMainWindow(const QString& path, const QString& title)
{
    if (!m_bench.OpenMainWindow(path, title))
        return false;
    m_window = m_bench.Window();
    // Opening alone is not enough: alt+F4 and typing go to the active window, so this waits until
    // the window is active.
    return WaitFor([&] { return m_window->isActiveWindow(); });
}

// Types into the page's text box with the real keyboard, which also gives the
// page the user's activation that a leave-page question needs.
bool PageDialogsTest::TypeIntoTheTextOf(BrowserPage* page)
{

    // Runs in order: autofocus has reached the textarea, the page takes keys, the text is typed,
    // and the value shows in the DOM; && stops at the first step that fails and returns false.
    return WaitFor([&] {
               return RunScript(page, QStringLiteral("document.activeElement.id")) ==
                      QStringLiteral("text");
           }) &&
           WaitUntilPageTakesKeys(page) && TypeText(QStringLiteral("unsaved")) && WaitFor([&] {
               return RunScript(page, QStringLiteral("document.getElementById('text').value")) ==
                      QStringLiteral("unsaved");
           });
}

void PageDialogsTest::javaScriptDialogsAreTitledWithTheHost_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("result");
    // The text is markup, so the test can check that the dialog shows it literally; alert yields
    // undefined, so the script ends with 'done' to give a value to compare.
    QTest::newRow("alert") << QStringLiteral("alert('<b>注意</b>'); 'done'")
                           << QStringLiteral("Return") << QVariant(QStringLiteral("done"));
    // For confirm, Return accepts and gives true, while Escape dismisses and gives false.
    QTest::newRow("confirm, OK") << QStringLiteral("confirm('<b>注意</b>')")
                                 << QStringLiteral("Return") << QVariant(true);
    QTest::newRow("confirm, cancel") << QStringLiteral("confirm('<b>注意</b>')")
                                     << QStringLiteral("Escape") << QVariant(false);
    // Return accepts the prompt untouched, so the result is the default text it was given.
    QTest::newRow("prompt") << QStringLiteral("prompt('<b>注意</b>', '默认')")
                            << QStringLiteral("Return") << QVariant(QStringLiteral("默认"));
}

void PageDialogsTest::javaScriptDialogsAreTitledWithTheHost()
{
    QFETCH(QString, script);
    QFETCH(QString, key);
    QFETCH(QVariant, result);
    // The start page's query carries the device's values.
    QVERIFY(OpenMainWindow(QStringLiteral("/plain?version=1.20140927&id=0123456789ABCDEF"),
                           QStringLiteral("无守护")));
    DialogNotes notes;
    ModalDriver<> answerer(PressIn(key, notes), HasKeyboard);

    // The script's value depends on the answer, so this comparison also checks that the key
    // reached the dialog.
    QCOMPARE(RunScript(MainBrowser(), script), result);

    QCOMPARE(answerer.answered(), 1);
    // The title is the host of the page's URL, not the page's own title.
    QCOMPARE(notes.titles, QStringList{QStringLiteral("127.0.0.1")});
    // The page's text stands as it was written, never as markup.
    QCOMPARE(notes.texts, QStringList{QStringLiteral("<b>注意</b>")});
    QVERIFY(m_window->isVisible());
}

void PageDialogsTest::pageWithoutGuardClosesAtOnce()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/plain"), QStringLiteral("无守护")));
    QVERIFY(TypeIntoTheTextOf(MainBrowser()));
    // The spy starts after typing, so it counts only the close that follows.
    QSignalSpy finished(m_window, &QDialog::finished);
    DialogNotes notes;
    ModalDriver<> answerer(PressIn(QStringLiteral("Return"), notes), HasKeyboard);

    // With no beforeunload guard, alt+F4 closes at once even though text was typed, so no dialog
    // is answered.
    QVERIFY(PressKey(QStringLiteral("alt+F4")));

    QVERIFY(WaitFor([&] { return finished.count() == 1; }));
    QVERIFY(!m_window->isVisible());
    QCOMPARE(answerer.answered(), 0);
}

// The engine gives up on a guard that never returns, and the window closes.
void PageDialogsTest::pageHangingInItsGuardStillCloses()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/hung"), QStringLiteral("卡住")));
    QVERIFY(TypeIntoTheTextOf(MainBrowser()));
    QSignalSpy finished(m_window, &QDialog::finished);

    QVERIFY(PressKey(QStringLiteral("alt+F4")));

    // This waits far longer than the default, because the close finishes only after the endless
    // handler has been given up on.
    QVERIFY(WaitFor([&] { return finished.count() == 1; }, 30000));
}

void PageDialogsTest::guardedPageAsksAndStayKeepsTheWindow()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/guarded"), QStringLiteral("守护")));
    QVERIFY(TypeIntoTheTextOf(MainBrowser()));
    QSignalSpy finished(m_window, &QDialog::finished);

    {
        // The block ends the stay driver's life before the leave driver is made, so each close
        // meets a single answerer.
        DialogNotes notes;
        ModalDriver<> stay(PressIn(QStringLiteral("Escape"), notes), HasKeyboard);
        QVERIFY(PressKey(QStringLiteral("alt+F4")));
        // Waiting also until no modal widget is active makes sure the question is gone before the
        // script below runs.
        QVERIFY(WaitFor([&] { return stay.answered() == 1 && !QApplication::activeModalWidget(); }));
        QCOMPARE(notes.titles, QStringList{QStringLiteral("127.0.0.1")});
        // A single text entry shows that the question was a QMessageBox or a QInputDialog.
        QCOMPARE(notes.texts.size(), 1);
        // The page has heard the answer once it runs a script again.
        QCOMPARE(RunScript(MainBrowser(), QStringLiteral("document.getElementById('text').value")),
                 QVariant(QStringLiteral("unsaved")));
        QVERIFY(m_window->isVisible());
        QCOMPARE(finished.count(), 0);
    }

    DialogNotes notes;
    ModalDriver<> leave(PressIn(QStringLiteral("Return"), notes), HasKeyboard);
    // The window must be active again after the dialog, since alt+F4 goes to the active window.
    QVERIFY(WaitFor([&] { return m_window->isActiveWindow(); }));
    QVERIFY(PressKey(QStringLiteral("alt+F4")));
    QVERIFY(WaitFor([&] { return finished.count() == 1; }));
    QCOMPARE(leave.answered(), 1);
    QVERIFY(!m_window->isVisible());
}

void PageDialogsTest::closingTheMainWindowAsksThePopupsFirst()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/plain"), QStringLiteral("无守护")));
    // Held by reference, so the size check at the end sees the list as it is after the close.
    const auto& browsers = m_window->BrowserClient().Browsers();
    // The pop-up opens from the page's own script, and n=1 gives it the title that PopupTitled
    // waits for.
    MainBrowser()->runJavaScript(QStringLiteral("window.open('/guarded?n=1')"));
    BrowserPage* popup = m_bench.PopupTitled(QStringLiteral("守护 1"));
    QVERIFY(popup);
    // A QPointer becomes null when the pop-up's window is deleted, which is how the end of the
    // test sees it gone.
    QPointer<QWidget> popupWindow = popup->HostWindow();
    QVERIFY(WaitFor([&] { return popupWindow->isActiveWindow(); }));
    QVERIFY(TypeIntoTheTextOf(popup));
    QSignalSpy finished(m_window, &QDialog::finished);

    {
        DialogNotes notes;
        ModalDriver<> stay(PressIn(QStringLiteral("Escape"), notes), HasKeyboard);
        // Closing the main window brings up the pop-up's leave-page question; Escape keeps both
        // windows open.
        m_window->close();
        QVERIFY(WaitFor([&] { return stay.answered() == 1 && !QApplication::activeModalWidget(); }));
        QCOMPARE(RunScript(popup, QStringLiteral("document.getElementById('text').value")),
                 QVariant(QStringLiteral("unsaved")));
        QVERIFY(popupWindow);
        QVERIFY(m_window->isVisible());
        QCOMPARE(finished.count(), 0);
    }

    DialogNotes notes;
    ModalDriver<> leave(PressIn(QStringLiteral("Return"), notes), HasKeyboard);
    m_window->close();
    QVERIFY(WaitFor([&] { return finished.count() == 1; }));
    QCOMPARE(leave.answered(), 1);
    // Answering Return closes the pop-up's window and the main one, and leaves one browser in the
    // client's list.
    QVERIFY(!popupWindow);
    QCOMPARE(browsers.size(), size_t(1));
}

QTEST_MAIN(PageDialogsTest)
#include "page_dialogs_test.moc"
