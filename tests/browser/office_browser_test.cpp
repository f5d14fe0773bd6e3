/*
 * Tests the office browser end to end: translated menus and dialogs, printing through the preview
 * and print dialogs to a PDF, keyboard and wheel shortcuts in the main window and in pop-ups, the
 * find bar, per-host zoom storage, and reloading from an error page. initTestCase installs the
 * Chinese translations, stretches automatic retry delays, shortens the zoom indicator and
 * registers every server route once. init then gives each test a fresh LaunchState, hit counter
 * and configuration folder, and cleanup closes the window and drops that folder. Modal dialogs are
 * answered by ModalDriver callbacks that are set up before the action that opens them, and keys
 * and clicks go through xdotool to the real display.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

#include "browser/load_errors/failed_load_retry.h"
#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "browser/view_tools/find_bar.h"
#include "browser/view_tools/zoom_controller.h"
#include "browser/view_tools/zoom_store.h"
#include "launch/launch_state.h"
#include "platform/message_box.h"
#include "platform/qt_services.h"
#include "platform/ui_translations.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/desktop_input.h"
#include "tests/support/gui_waits.h"
#include "tests/support/http_test_server.h"
#include "tests/support/modal_driver.h"
#include "tests/support/page_script.h"
#include "tests/support/refusing_port.h"

namespace {

// Used as the contract page's heading and then looked for in the text extracted from the printed
// PDF.
constexpr char kContract[] = "租赁合同";

// The view's find bar once it shows; it is made at its first use.
FindBar* ShownFindBar(const QWebEngineView* view)
{
    // Null before the bar exists and while it is hidden, so callers can wait for it to become
    // non-null.
    auto* bar = view->findChild<FindBar*>();
    return bar && bar->isVisible() ? bar : nullptr;
}

// Only visible buttons that have text are listed, so hidden standard buttons and icon-only buttons
// are left out.
QStringList ButtonTexts(const QWidget* dialog)
{
    QStringList texts;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && !button->text().isEmpty())
            texts << button->text();
    }
    return texts;
}

// The engine keeps zoom levels as logarithms: a factor comes back close to
// the one that was set, not equal.
bool ZoomIs(const QWebEngineView* view, double factor)
{
    // A tolerance of one thousandth is what counts as equal.
    return qAbs(view->zoomFactor() - factor) < 0.001;
}

// Counts the times a widget was shown, however briefly.
class ShowCounter : public QObject {
public:
    // The counter is not the widget's parent, so it must not outlive the widget.
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // isVisible polled later would miss a show followed quickly by a hide, but a Show event is
        // counted either way.
        if (event->type() == QEvent::Show)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

bool HasLatinWord(const QString& text)
{
    // Qt's Chinese texts keep their mnemonic letter, as in "复制(&C)".
    QString bare = text;
    // Strips "(&X)" mnemonics and stray ampersands, then looks for two Latin letters in a row:
    // "复制(&C)" has none left, while "Copy" does.
    bare.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
    return bare.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

}

// The office staff's browser with the real embedded Chromium under a window
// manager, driven by real keys and clicks, under the C locale.
class OfficeBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contextMenuIsChineseAndFitsAKiosk();
    void contextMenuOpensLinksInAPopup();
    void alertButtonIsChinese();
    void saveDialogIsChinese();
    void messageBoxKeepsItsTextsWithAChineseOk();

    void windowPrintOpensThePreviewAndCancelPrintsNothing();
    void ctrlPPrintsToAPdfFileWithTheText();
    void onePrintAtATime();

    void keysAct_data();
    void keysAct();
    void escEnterAndBackspaceGoToThePage_data();
    void escEnterAndBackspaceGoToThePage();
    void findBarClosesWithEsc();
    void zoomIsRememberedPerHostAcrossStarts();
    void reloadOnTheErrorPageAsksTheSiteAgain_data();
    void reloadOnTheErrorPageAsksTheSiteAgain();

private:
    // Accepts either a path on the test server or a full http URL, and keeps the bench's window in
    // m_window.
    bool OpenMainWindow(const QString& path);
    BrowserPage* MainBrowser() const { return m_bench.MainBrowser(); }
    BrowserPage* OpenPopup(const QString& path, const QString& title)
    {
        return m_bench.OpenPopupByScript(path, title);
    }
    QWebEngineView* ViewOf(BrowserPage* page) const;
    QUrl Url(const QString& path) const { return m_bench.Url(path); }

    BrowserTestBench m_bench;
    // Made anew in init and dropped in cleanup, so XDG_CONFIG_HOME points at an empty folder in
    // every test.
    std::unique_ptr<QTemporaryDir> m_config;
    // Holds the PDFs and pictures that the print tests write.
    QTemporaryDir m_files;
    // Set by OpenMainWindow and cleared in cleanup.
    CVantorDlg* m_window = nullptr;
    // Hits on /count since init; the server's handler increments it on its own thread, so it is
    // atomic.
    std::atomic<int> m_countHits{0};
    // Guards m_cacheControl, which the server thread writes and keysAct reads.
    std::mutex m_mutex;
    // The Cache-Control header of the latest /count request.
    std::string m_cacheControl;
};

void OfficeBrowserTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    // The translations are installed before any window exists, so every menu and dialog in the
    // tests is translated.
    InstallChineseTranslations(*qApp);
    // No retry of its own reloads an error page: only the user's reload does.
    FailedLoadRetry::SetDelays([](int) { return 10 * 60 * 1000; });
    // The zoom indicator goes sooner than for a user, who reads it.
    ZoomController::SetIndicatorDuration(200);
    auto& server = m_bench.Server();
    // /page?n=X puts n in the title and body, links to n=linked, and contains "invoice" three
    // times for the find bar.
    server.Get("/page", [](const httplib::Request& request, httplib::Response& response) {
        const std::string n = request.get_param_value("n");
        response.set_content("<html><head><title>页面 " + n + "</title></head><body>"
                             "<p>页面 " + n + "</p><a id=link href=/page?n=linked>链接</a>"
                             "<p>发票 invoice, invoice, invoice</p></body></html>",
                             "text/html; charset=utf-8");
    });
    server.Get("/count", [this](const httplib::Request& request, httplib::Response& response) {
        // Every hit gets a new number in its title, while max-age=3600 lets an ordinary load come
        // from cache. A title with count 2 therefore means a reload reached the server, and the
        // header it sent is kept.
        const int hits = ++m_countHits;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cacheControl = request.get_header_value("Cache-Control");
        }
        response.set_header("Cache-Control", "max-age=3600");
        response.set_content("<html><head><title>计数 " + std::to_string(hits) +
                                 "</title></head><body>计数</body></html>",
                             "text/html; charset=utf-8");
    });
    // Records the key of every keydown in window.keys, so the test can read back what the page
    // received.
    server.Get("/keys", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>按键</title></head><body>"
                             "<input id=field><script>window.keys = [];"
                             "document.addEventListener('keydown', e => keys.push(e.key));"
                             "</script></body></html>",
                             "text/html; charset=utf-8");
    });
    // A blue page with white text, so the rendered PDF shows whether page backgrounds are printed.
    server.Get("/contract", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string("<html><head><title>合同</title><style>"
                                         "html, body { background: #2050c0; color: white; }"
                                         "</style></head><body><h1>") +
                                 kContract + "</h1><p>第一条 双方约定</p></body></html>",
                             "text/html; charset=utf-8");
    });
    // Served as an attachment, so the engine asks where to save it.
    server.Get("/attachment", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "attachment; filename=\"report.bin\"");
        response.set_content("bytes", "application/octet-stream");
    });
    QVERIFY(m_bench.Start());
}

void OfficeBrowserTest::init()
{
    LaunchState = LaunchStateRecord();
    // Reset so that the first /count load of each test is titled with count 1.
    m_countHits = 0;
    // A configuration folder of each test's own: no zoom level carries over.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    // Points the program's configuration lookups at this test's empty folder.
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
}

void OfficeBrowserTest::cleanup()
{
    m_bench.CloseMainWindow();
    m_window = nullptr;
    m_config.reset();
    m_bench.RecordMessages();
}

bool OfficeBrowserTest::OpenMainWindow(const QString& path)
{
    // Anything starting with "http" is taken as a full URL, as with the refused-port address.
    const QUrl url = path.startsWith(QLatin1String("http")) ? QUrl(path) : Url(path);
    if (!m_bench.OpenMainWindow(url))
        return false;
    m_window = m_bench.Window();
    return true;
}

QWebEngineView* OfficeBrowserTest::ViewOf(BrowserPage* page) const
{
    // The view that shows the page, found through the engine's page-to-view mapping.
    return QWebEngineView::forPage(page);
}

void OfficeBrowserTest::contextMenuIsChineseAndFitsAKiosk()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/page?n=1")));
    BrowserPage* page = MainBrowser();
    // A second load leaves history behind the page.
    page->load(Url(QStringLiteral("/page?n=2")));
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("页面 2"), 20000);
    QVERIFY(FocusPage(page));

    QVERIFY(ClickInPage(page, QStringLiteral("#link"), 3));
    QMenu* menu = WaitForMenu();
    QVERIFY(menu);
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    // No entry may keep an English word, and a failure message lists all the entries.
    for (const QString& text : texts)
        QVERIFY2(!HasLatinWord(text), qPrintable(texts.join(QLatin1Char('|'))));
    // These engine actions stay in the menu and must carry the action's own translated text.
    for (const QWebEnginePage::WebAction kept :
         {QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::CopyLinkToClipboard,
          QWebEnginePage::DownloadLinkToDisk}) {
        QVERIFY2(texts.contains(page->action(kept)->text()), qPrintable(texts.join('|')));
    }
    QVERIFY(texts.contains(QStringLiteral("打印...")));
    QVERIFY(texts.contains(QStringLiteral("复制链接地址")));
    // The reload entry is found by its object name "reload".
    QVERIFY(menu->findChild<QAction*>(QStringLiteral("reload")));
    // View source, inspect element and save page are taken out of the menu.
    for (const QWebEnginePage::WebAction dropped :
         {QWebEnginePage::ViewSource, QWebEnginePage::InspectElement, QWebEnginePage::SavePage})
        QVERIFY(!menu->actions().contains(page->action(dropped)));
    menu->close();
}

void OfficeBrowserTest::contextMenuOpensLinksInAPopup()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/page?n=1")));
    BrowserPage* page = MainBrowser();
    QVERIFY(FocusPage(page));
    QVERIFY(ClickInPage(page, QStringLiteral("#link"), 3));
    QMenu* menu = WaitForMenu();
    QVERIFY(menu);
    QAction* newWindow = page->action(QWebEnginePage::OpenLinkInNewWindow);
    QVERIFY(menu->actions().contains(newWindow));
    // Chosen with the keyboard, as from the open menu.
    menu->setActiveAction(newWindow);
    QTest::keyClick(menu, Qt::Key_Return);

    // The pop-up is found by the title of the linked page.
    BrowserPage* popup = m_bench.PopupTitled(QStringLiteral("页面 linked"));
    QVERIFY(popup);
    QVERIFY(popup->IsPopup());
    // Two browsers: the main one and the pop-up.
    QCOMPARE(m_window->BrowserClient().Browsers().size(), size_t(2));
    QVERIFY(WaitUntilMaximised(*popup->HostWindow()));
    // The main page has not navigated.
    QCOMPARE(page->url(), Url(QStringLiteral("/page?n=1")));
}

void OfficeBrowserTest::alertButtonIsChinese()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/page?n=1")));
    QStringList buttons;
    // The driver is set up before the script runs, so it is already waiting when the modal box
    // opens.
    ModalDriver<QMessageBox> answer([&](QMessageBox* box) {
        buttons = ButtonTexts(box);
        box->accept();
    });
    MainBrowser()->runJavaScript(QStringLiteral("alert('请注意')"));
    QVERIFY(WaitFor([&] { return answer.answered(); }));
    QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
}

void OfficeBrowserTest::saveDialogIsChinese()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/page?n=1")));
    QString title;
    QStringList buttons;
    QString nameLabel;
    ModalDriver<QFileDialog> answer([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        buttons = ButtonTexts(dialog);
        // fileNameLabel is the object name of QFileDialog's own file-name label.
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel")))
            nameLabel = label->text();
        // Rejecting the dialog cancels the download.
        dialog->reject();
    });
    MainBrowser()->runJavaScript(QStringLiteral("location.href = '/attachment'"));
    QVERIFY(WaitFor([&] { return answer.answered(); }));
    QCOMPARE(title, QStringLiteral("另存为"));
    // The save button is accepted with or without its mnemonic.
    QVERIFY2(buttons.contains(QStringLiteral("保存(&S)")) || buttons.contains(QStringLiteral("保存")),
             qPrintable(buttons.join('|')));
    QVERIFY2(buttons.contains(QStringLiteral("取消")), qPrintable(buttons.join('|')));
    QVERIFY2(!nameLabel.isEmpty() && !HasLatinWord(nameLabel), qPrintable(nameLabel));
}

void OfficeBrowserTest::messageBoxKeepsItsTextsWithAChineseOk()
{
    InstallMessageBoxWindow();
    QString title;
    QString text;
    QStringList buttons;
    ModalDriver<QMessageBox> answer([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        buttons = ButtonTexts(box);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    ShowMessageBox(u"下载成功");
    // ShowMessageBox returns only after the box has closed, so the answer is checked without
    // waiting.
    QVERIFY(answer.answered());
    QCOMPARE(text, QStringLiteral("下载成功"));
    // The box's title is the base name of the running program's file.
    QCOMPARE(title, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QCOMPARE(buttons, QStringList{QStringLiteral("确定")});
}

void OfficeBrowserTest::windowPrintOpensThePreviewAndCancelPrintsNothing()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/contract")));
    const QString file = m_files.filePath(QStringLiteral("cancelled.pdf"));
    bool previewWasOpen = false;
    bool printDialogCancelled = false;
    // Called with false, after which no PDF may exist once the preview has been rejected.
    ModalDriver<QPrintDialog> printDialog([&](QPrintDialog* dialog) {
        AnswerPrintDialog(dialog, file, false);
        printDialogCancelled = true;
    });
    // Presses the preview's print button, which opens the print dialog above.
    ModalDriver<QPrintPreviewDialog> preview([&](QPrintPreviewDialog* dialog) {
        previewWasOpen = true;
        QToolButton* print = PreviewPrintButton(dialog);
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
        // Cancelling the print dialog leaves the preview open.
        QVERIFY(dialog->isVisible());
        dialog->reject();
    });
    MainBrowser()->runJavaScript(QStringLiteral("window.print()"));
    QVERIFY(WaitFor([&] { return preview.answered(); }));
    QVERIFY(previewWasOpen);
    QVERIFY(printDialogCancelled);
    QVERIFY(!QFile::exists(file));
}

void OfficeBrowserTest::ctrlPPrintsToAPdfFileWithTheText()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/contract")));
    BrowserPage* page = MainBrowser();
    QVERIFY(FocusPage(page));
    // A non-ASCII file name, so printing must handle it in the path.
    const QString file = m_files.filePath(QStringLiteral("合同.pdf"));
    ModalDriver<QPrintDialog> printDialog(
        [&](QPrintDialog* dialog) { AnswerPrintDialog(dialog, file, true); });
    bool previewClosed = false;
    ModalDriver<QPrintPreviewDialog> preview([&](QPrintPreviewDialog* dialog) {
        QToolButton* print = PreviewPrintButton(dialog);
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
        // A successful print closes the preview by itself.
        previewClosed = !dialog->isVisible();
    });
    QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("ctrl+p")}));
    QVERIFY(WaitFor([&] { return preview.answered(); }));
    QVERIFY(printDialog.answered());
    QVERIFY(previewClosed);
    // The file can be written after the dialogs have closed, so the wait lasts until it has
    // content.
    QVERIFY(WaitFor([&] { return QFileInfo(file).size() > 0; }));

    // "-" makes pdftotext write the extracted text to standard output.
    const QString text =
        ProgramOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    QVERIFY2(text.contains(QString::fromUtf8(kContract)), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("第一条 双方约定")));
    const QString info = ProgramOutput(QStringLiteral("pdfinfo"), {file});
    // pdfinfo names the page size, which must be A4.
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));

    // The page's background is printed too.
    const QString picture = m_files.filePath(QStringLiteral("page"));
    // Renders at 20 dots per inch, enough to read one colour; -singlefile writes "page.png" with
    // no page number.
    ProgramOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"),
                                               QStringLiteral("-png"),
                                               QStringLiteral("-singlefile"), file, picture});
    const QImage image(picture + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    // Blue above 150 and red below 80 accepts #2050c0 (red 32, blue 192) and rejects a white page.
    QVERIFY2(centre.blue() > 150 && centre.red() < 80, qPrintable(centre.name()));
}

void OfficeBrowserTest::onePrintAtATime()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/contract")));
    int previews = 0;
    ModalDriver<QPrintPreviewDialog> preview([&](QPrintPreviewDialog* dialog) {
        // A second request while this preview is open opens nothing: the
        // launcher has had it, and what it posted for it has run.
        QSignalSpy requested(MainBrowser(), &QWebEnginePage::printRequested);
        MainBrowser()->runJavaScript(QStringLiteral("window.print()"));
        QVERIFY(WaitFor([&] { return !requested.isEmpty(); }));
        // Lets anything posted for the second request run before the previews are counted.
        QCoreApplication::processEvents();
        // Every visible print preview among the top-level windows is counted, and only one may be
        // found.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QPrintPreviewDialog*>(widget) && widget->isVisible())
                ++previews;
        }
        dialog->reject();
    });
    MainBrowser()->runJavaScript(QStringLiteral("window.print()"));
    QVERIFY(WaitFor([&] { return preview.answered(); }));
    QCOMPARE(previews, 1);
}

// What a key row changes, and so which check keysAct runs after the input.
enum class Effect { Reload, Back, Forward, Zoom, Find, FullScreen };
// Which windows a key row runs in.
enum Windows { Main, Popup, Both };

void OfficeBrowserTest::keysAct_data()
{
    QTest::addColumn<bool>("inPopup");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("effect");
    QTest::addColumn<QString>("expected");

    const QString key = QStringLiteral("key");
    // One shortcut with its expected result: a Cache-Control value for reloads, the n of the page
    // reached for Back and Forward, a zoom factor, the find bar's match text, or whether the
    // window is full screen. xdotool's "click 4" and "click 5" turn the wheel up and down.
    struct Row {
        const char* name;
        QStringList input;
        Effect effect;
        QString expected;
        Windows windows;
    };
    // The keys in both windows; their variants in one.
    const Row rows[] = {
        {"F5 reloads", {key, "F5"}, Effect::Reload, "max-age=0", Both},
        {"Ctrl+R reloads", {key, "ctrl+r"}, Effect::Reload, "max-age=0", Popup},
        {"Ctrl+F5 bypasses the cache", {key, "ctrl+F5"}, Effect::Reload, "no-cache", Both},
        {"Ctrl+Shift+R bypasses the cache", {key, "ctrl+shift+r"}, Effect::Reload, "no-cache",
         Main},
        {"Alt+Left goes back", {key, "alt+Left"}, Effect::Back, "1", Both},
        {"Alt+Right goes forward", {key, "alt+Right"}, Effect::Forward, "2", Both},
        // From 150 %.
        {"Ctrl+plus zooms in", {key, "ctrl+plus"}, Effect::Zoom, "1.75", Both},
        {"Ctrl+= zooms in", {key, "ctrl+equal"}, Effect::Zoom, "1.75", Main},
        {"keypad Ctrl+plus zooms in", {key, "ctrl+KP_Add"}, Effect::Zoom, "1.75", Popup},
        {"Ctrl+minus zooms out", {key, "ctrl+minus"}, Effect::Zoom, "1.25", Both},
        {"Ctrl+0 resets", {key, "ctrl+0"}, Effect::Zoom, "1", Both},
        {"Ctrl+wheel zooms in", {"keydown", "ctrl", "click", "4", "keyup", "ctrl"}, Effect::Zoom,
         "1.75", Main},
        {"Ctrl+wheel zooms out", {"keydown", "ctrl", "click", "5", "keyup", "ctrl"}, Effect::Zoom,
         "1.25", Popup},
        {"Ctrl+F finds", {key, "ctrl+f"}, Effect::Find, "第 1 项，共 3 项", Both},
        {"F11 goes full screen", {key, "F11"}, Effect::FullScreen, "true", Both},
        {"F11 twice comes back", {key, "F11", "F11"}, Effect::FullScreen, "false", Main},
    };
    // Each row gives one or two test rows: Both makes rows for the main window and the pop-up,
    // while Main or Popup make only that one. "Ctrl+R reloads" yields only "Ctrl+R reloads in a
    // pop-up".
    for (const Row& row : rows) {
        for (const bool inPopup : {false, true}) {
            if (row.windows != Both && (row.windows == Popup) != inPopup)
                continue;
            const QByteArray name =
                QByteArray(row.name) + (inPopup ? " in a pop-up" : " in the main window");
            // The effect is passed as an int and cast back in keysAct.
            QTest::newRow(name.constData()) << inPopup << row.input << int(row.effect)
                                            << row.expected;
        }
    }
}

void OfficeBrowserTest::keysAct()
{
    QFETCH(bool, inPopup);
    QFETCH(QStringList, input);
    QFETCH(int, effect);
    QFETCH(QString, expected);

    QVERIFY(OpenMainWindow(QStringLiteral("/page?n=main")));
    BrowserPage* page = MainBrowser();
    if (inPopup) {
        // In the pop-up case, page 1 is opened as a pop-up from the main window and all keys go
        // there.
        page = OpenPopup(QStringLiteral("/page?n=1"), QStringLiteral("页面 1"));
        QVERIFY(page);
    } else {
        page->load(Url(QStringLiteral("/page?n=1")));
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("页面 1"), 20000);
    }
    QWebEngineView* view = ViewOf(page);
    QWidget* window = view->window();

    switch (Effect(effect)) {
    // Each data row loads /count under its own tag, so the engine's cache has no entry and the
    // first load is hit 1 at the server.
    case Effect::Reload:
        // An address of its own: the engine's cache has not seen it.
        page->load(Url(QStringLiteral("/count?row=%1").arg(QString::fromLatin1(QTest::currentDataTag()))));
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("计数 1"), 20000);
        break;
    // Back needs page 2 on top of page 1. Forward also goes back to 1 first, so that going forward
    // reaches 2.
    case Effect::Back:
    case Effect::Forward:
        page->load(Url(QStringLiteral("/page?n=2")));
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("页面 2"), 20000);
        if (Effect(effect) == Effect::Forward) {
            page->triggerAction(QWebEnginePage::Back);
            QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("页面 1"), 20000);
        }
        break;
    case Effect::Zoom:
        // Starting at 1.5 means one step in lands at 1.75 and one step out at 1.25.
        view->setZoomFactor(1.5);
        QVERIFY(WaitFor([&] { return ZoomIs(view, 1.5); }));
        break;
    default:
        break;
    }

    // The view's zoom indicator, found by its object name.
    auto* indicator = view->findChild<QLabel*>(QStringLiteral("zoomIndicator"));
    QVERIFY(indicator);
    // Installed after the setup, so only showings caused by the input are counted.
    const ShowCounter indicatorShowings(indicator);

    QVERIFY(FocusPage(page));
    // The wheel turns over the page.
    const QPoint centre = view->mapToGlobal(view->rect().center());
    QVERIFY(MoveMouse(centre));
    QVERIFY(RunXdotool(input));

    switch (Effect(effect)) {
    case Effect::Reload: {
        // The title with count 2 shows the reload reached the server; the header it sent is
        // max-age=0 for a plain reload and no-cache for one that bypasses the cache.
        QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("计数 2"), 20000);
        std::lock_guard<std::mutex> lock(m_mutex);
        QCOMPARE(QString::fromStdString(m_cacheControl), expected);
        break;
    }
    case Effect::Back:
    case Effect::Forward:
        // The expected column holds the n of the page that must now be shown.
        QTRY_COMPARE_WITH_TIMEOUT(page->url(), Url(QStringLiteral("/page?n=") + expected), 20000);
        break;
    case Effect::Zoom: {
        QVERIFY(WaitFor([&] { return ZoomIs(view, expected.toDouble()); }));
        // One input step shows the indicator exactly once.
        QCOMPARE(indicatorShowings.count(), 1);
        // The factor is shown as a rounded percentage: 1.75 becomes 175.
        QCOMPARE(indicator->text(),
                 QStringLiteral("缩放：%1%").arg(qRound(expected.toDouble() * 100)));
        // It goes away by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!indicator->isVisible(), 20000);
        // The new factor is stored for the host 127.0.0.1.
        QCOMPARE(StoredZoom(QStringLiteral("127.0.0.1")), expected.toDouble());
        break;
    }
    case Effect::Find: {
        QVERIFY(WaitFor([&] { return ShownFindBar(view) != nullptr; }));
        FindBar* findBar = ShownFindBar(view);
        // "invoice" appears three times on the page, so the bar starts at match 1 of 3.
        QVERIFY(RunXdotool({QStringLiteral("type"), QStringLiteral("invoice")}));
        QTRY_COMPARE_WITH_TIMEOUT(findBar->MatchText(), expected, 20000);
        // At the bottom of the window, across its width.
        QCOMPARE(findBar->mapTo(window, QPoint(0, findBar->height())).y(), window->height());
        QCOMPARE(findBar->width(), view->width());
        // Return moves to the next match and Shift+Return back to the previous one.
        QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_COMPARE_WITH_TIMEOUT(findBar->MatchText(), QStringLiteral("第 2 项，共 3 项"), 20000);
        QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("shift+Return")}));
        QTRY_COMPARE_WITH_TIMEOUT(findBar->MatchText(), expected, 20000);
        break;
    }
    case Effect::FullScreen:
        // The page's host window is what enters or leaves full screen.
        QTRY_COMPARE_WITH_TIMEOUT(window->isFullScreen(), expected == QLatin1String("true"),
                                  20000);
        break;
    }
}

void OfficeBrowserTest::escEnterAndBackspaceGoToThePage_data()
{
    QTest::addColumn<bool>("inPopup");
    QTest::newRow("main window") << false;
    QTest::newRow("pop-up") << true;
}

void OfficeBrowserTest::escEnterAndBackspaceGoToThePage()
{
    QFETCH(bool, inPopup);
    // The main-window case opens /keys directly, while the pop-up case opens it from a main window
    // on another page.
    QVERIFY(OpenMainWindow(inPopup ? QStringLiteral("/page?n=main") : QStringLiteral("/keys")));
    BrowserPage* page = inPopup ? OpenPopup(QStringLiteral("/keys"), QStringLiteral("按键"))
                                : MainBrowser();
    QVERIFY(page);
    QVERIFY(FocusPage(page));
    // Until the page takes input: a click before its first frame is lost.
    QVERIFY(WaitFor([&] {
        return ClickInPage(page, QStringLiteral("#field"), 1) &&
               RunScript(page, QStringLiteral("document.activeElement.id")) ==
                   QStringLiteral("field");
    }));
    QVERIFY(RunXdotool({QStringLiteral("type"), QStringLiteral("ab")}));
    // Escape, Return and Backspace go to the page without closing the window or navigating.
    QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("Return"),
                     QStringLiteral("BackSpace")}));
    const QStringList expected{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Escape"),
                               QStringLiteral("Enter"), QStringLiteral("Backspace")};
    QString keys;
    QVERIFY2(WaitFor([&] {
                 keys = RunScript(page, QStringLiteral("keys.join(',')")).toString();
                 return keys == expected.join(QLatin1Char(','));
             }),
             qPrintable(keys));
    // The field keeps "a": Backspace removed "b", and Escape and Return changed nothing in it.
    QCOMPARE(RunScript(page, QStringLiteral("document.getElementById('field').value")).toString(),
             QStringLiteral("a"));
    // Backspace did not go back in history.
    QCOMPARE(page->url(), Url(QStringLiteral("/keys")));
    QVERIFY(m_window->isVisible());
    QVERIFY(page->HostWindow()->isVisible());
}

void OfficeBrowserTest::findBarClosesWithEsc()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/page?n=1")));
    BrowserPage* page = MainBrowser();
    QWebEngineView* view = ViewOf(page);
    QVERIFY(FocusPage(page));
    QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("ctrl+f")}));
    QVERIFY(WaitFor([&] { return ShownFindBar(view) != nullptr; }));
    FindBar* findBar = ShownFindBar(view);
    // The text appears nowhere on the page, so the bar reports no result.
    QVERIFY(RunXdotool({QStringLiteral("type"), QStringLiteral("nowhere")}));
    QTRY_COMPARE_WITH_TIMEOUT(findBar->MatchText(), QStringLiteral("无结果"), 20000);
    QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_VERIFY_WITH_TIMEOUT(!findBar->isVisible(), 20000);
    // The window stays, and the keyboard is back in the page.
    QVERIFY(m_window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(view->focusProxy()->hasFocus(), 20000);
}

void OfficeBrowserTest::zoomIsRememberedPerHostAcrossStarts()
{
    QVERIFY(OpenMainWindow(QStringLiteral("/page?n=1")));
    QVERIFY(FocusPage(MainBrowser()));
    // Two Ctrl+plus steps from the default land at 1.25.
    QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("ctrl+plus"),
                     QStringLiteral("ctrl+plus")}));
    QVERIFY(WaitFor([&] { return ZoomIs(ViewOf(MainBrowser()), 1.25); }));
    // The stored level is read only after the window has closed.
    m_bench.CloseMainWindow();

    // In the user's configuration folder, not in the working folder.
    const QString settings = m_config->filePath(QStringLiteral("vantor/zoom-levels"));
    QCOMPARE(ZoomSettingsPath(), settings);
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One line per host: the host name, a space and the factor.
    QCOMPARE(file.readAll(), QByteArray("127.0.0.1 1.25\n"));
    file.close();

    // A new window opens the same host at the stored factor.
    QVERIFY(OpenMainWindow(QStringLiteral("/page?n=1")));
    QVERIFY(WaitFor([&] { return ZoomIs(ViewOf(MainBrowser()), 1.25); }));
    // The same server under another host name starts at 100 %.
    const QUrl other(QStringLiteral("http://localhost:%1/page?n=2").arg(m_bench.Site().port()));
    // localhost reaches the same server but is a different host name, so its zoom is stored
    // separately.
    MainBrowser()->load(other);
    QTRY_COMPARE_WITH_TIMEOUT(MainBrowser()->title(), QStringLiteral("页面 2"), 20000);
    QVERIFY(WaitFor([&] { return ZoomIs(ViewOf(MainBrowser()), 1.0); }));
    MainBrowser()->load(Url(QStringLiteral("/page?n=3")));
    QTRY_COMPARE_WITH_TIMEOUT(MainBrowser()->title(), QStringLiteral("页面 3"), 20000);
    QVERIFY(WaitFor([&] { return ZoomIs(ViewOf(MainBrowser()), 1.25); }));
}

void OfficeBrowserTest::reloadOnTheErrorPageAsksTheSiteAgain_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("F5") << false;
    QTest::newRow("context menu") << true;
}

void OfficeBrowserTest::reloadOnTheErrorPageAsksTheSiteAgain()
{
    QFETCH(bool, fromMenu);
    // A port that refuses connections, so the first load fails.
    auto refusing = std::make_unique<RefusingPort>();
    const int port = refusing->port();
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/back").arg(port));
    QVERIFY(OpenMainWindow(url.toString()));
    BrowserPage* page = MainBrowser();
    // The engine's error page has taken the place of the page.
    QVERIFY(WaitFor([&] { return PageHtml(page).contains(QLatin1String("Failed to load URL")); }));

    // The same port now serves /back, so only a reload made after this point can succeed.
    const auto site = ServeOnRefusedPort(std::move(refusing), "/back",
                                         "<html><head><title>恢复</title></head><body>恢复</body></html>");

    QVERIFY(FocusPage(page));
    if (fromMenu) {
        // A right-click on the error page's heading opens the context menu.
        QVERIFY(ClickInPage(page, QStringLiteral("h2"), 3));
        QMenu* menu = WaitForMenu();
        QVERIFY(menu);
        auto* reload = menu->findChild<QAction*>(QStringLiteral("reload"));
        QVERIFY(reload);
        // The menu's reload entry carries the same text as the engine's Reload action.
        QCOMPARE(reload->text(), page->action(QWebEnginePage::Reload)->text());
        menu->setActiveAction(reload);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        QVERIFY(RunXdotool({QStringLiteral("key"), QStringLiteral("F5")}));
    }
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("恢复"), 20000);
    // The reload asked for the original address, not the error page's own.
    QCOMPARE(page->url(), url);
    QVERIFY(!PageHtml(page).contains(QLatin1String("Failed to load URL")));
    // Stops the server that was started on the refused port.
    site->stop();
}

// Creates the application and runs every slot above in order.
QTEST_MAIN(OfficeBrowserTest)
#include "office_browser_test.moc"
