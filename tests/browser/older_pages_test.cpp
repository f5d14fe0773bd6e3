/*
 * Runs end-to-end tests of the browser window against pages built like older agency systems. The
 * cases are a GBK receipt page that prints from a pop-up it writes itself, links whose loads fail
 * and show the launcher's error page, the find bar on a form, and the upload file chooser.
 * initTestCase sets process-wide state once (translations, retry delay, an optional private CUPS,
 * the unresolvable host, the server's routes) and starts the bench's server last. init and cleanup
 * give each test a fresh launch state and config folder and close the window. Each test opens the
 * window, drives it with real keys and clicks, and answers modal dialogs through ModalDriver
 * callbacks set up before the click that opens them.
 */
#include <iconv.h>
#include <unistd.h>

#include <memory>
#include <string>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QAbstractItemView>
#include <QComboBox>
#include <QStandardPaths>
#include <QCursor>
#include <QRegularExpression>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QAbstractProxyModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

#include "browser/load_errors/failed_load_retry.h"
#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/page/cefbrowsereventhandler.h"
#include "browser/view_tools/find_bar.h"
#include "launch/launch_state.h"
#include "platform/ui_translations.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/desktop_input.h"
#include "tests/support/gui_waits.h"
#include "tests/support/http_test_server.h"
#include "tests/support/misbehaving_server.h"
#include "tests/support/modal_driver.h"
#include "tests/support/page_script.h"
#include "tests/support/private_cups.h"
#include "tests/support/refusing_port.h"
#include "tests/support/working_directory.h"

namespace {

// A host the engine is told cannot be resolved: no name server is asked.
constexpr char kUnresolvedHost[] = "nowhere.vantor.test";

// Receipts as agency systems of 2014 print them: a pop-up written by the
// opener, printed, and closed at once, from afterprint, or a little later.
constexpr char kReceiptsPage[] = R"page(<html><head><meta charset="gbk"><title>收款</title></head><body>
<script>
var receipt = null;
function write() {
  receipt = window.open('');
  receipt.document.write('<html><head><title>收据 1001</title></head><body>' +
      '<h1>收据</h1><p>租金 叁仟元整</p>' + (arguments[0] || '') + '</body></html>');
  receipt.document.close();
}
function printAndClose() { write(); receipt.print(); receipt.close(); }
function closeAfterPrint() {
  write('<script>window.onafterprint = function () { window.close(); };<\/script>');
  receipt.print();
}
function closeLater() { write(); receipt.print(); setTimeout(function () { receipt.close(); }, 1000); }
</script>
<button id="now" onclick="printAndClose()">打印收据</button>
<button id="afterprint" onclick="closeAfterPrint()">打印收据（afterprint）</button>
<button id="later" onclick="closeLater()">打印收据（稍后关闭）</button>
<button id="after" onclick="document.title = '已点击'">之后</button>
</body></html>)page";

// The word invoice appears three times, so the find bar's count has a fixed total. The prefilled
// first field lets the find bar test prove that later typing lands only in the second field.
constexpr char kFormPage[] = R"page(<html><head><meta charset="gbk"><title>登记</title></head><body>
<input id="first" value="甲方"> <input id="second">
<p>发票 invoice, invoice, invoice</p></body></html>)page";

// Served as UTF-8, unlike the GBK pages. Its onchange handler puts the chosen file's name in the
// title, which is how the test sees that the pick reached the page.
constexpr char kUploadPage[] = R"page(<html><head><title>上传</title></head><body>
<input type="file" id="file" onchange="document.title = '已选 ' + this.files[0].name">
</body></html>)page";

// The page's text in GBK, as older servers send it.
std::string ToGbk(const std::string& utf8)
{
    // A converter from UTF-8 to GBK, used once per page when a route is registered.
    iconv_t toGbk = iconv_open("GBK", "UTF-8");
    std::string in = utf8;
    // Twice the input is enough: every character GBK can encode takes no more bytes in GBK than in
    // UTF-8 (ASCII 1 to 1, CJK 3 to 2).
    std::string out(in.size() * 2, '\0');
    char* inBytes = in.data();
    char* outBytes = out.data();
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    // iconv moves both pointers forward and lowers both counters as it converts. It returns
    // (size_t)-1 on invalid UTF-8 or on a character with no GBK form.
    const bool converted = iconv(toGbk, &inBytes, &inLeft, &outBytes, &outLeft) != size_t(-1);
    iconv_close(toGbk);
    // outLeft is the unused tail, so this keeps only the bytes written. For example, "收款" is 6
    // bytes in UTF-8, the buffer is 12, 4 bytes are written, 8 are left, and out becomes 4 bytes.
    out.resize(out.size() - outLeft);
    // On failure the route serves an empty body, so the page's title checks fail instead of
    // showing half-converted text.
    return converted ? out : std::string();
}

// The page's HTML once the launcher's error page shows there.
bool ShowsErrorPage(QWebEnginePage* page)
{
    // Looks at the whole HTML, not the title. Callers poll it with WaitFor until the failed load
    // has been replaced by the error page.
    return PageHtml(page).contains(QStringLiteral("无法打开此页面"));
}

bool HasElement(QWebEnginePage* page, const QString& id)
{
    // The id goes into the script unescaped, so callers pass plain identifiers only.
    return RunScript(page, QStringLiteral("document.getElementById('%1') !== null").arg(id)).toBool();
}

QString ElementValue(QWebEnginePage* page, const QString& id)
{
    // Reads the live value property, so it reflects typed text rather than the value attribute in
    // the markup.
    return RunScript(page, QStringLiteral("document.getElementById('%1').value").arg(id)).toString();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written; a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

// Pages written the way older agency systems write them, with the real
// embedded Chromium under a window manager, driven by real keys and clicks.
class OlderPagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void receiptPrintedFromAWrittenPopup_data();
    void receiptPrintedFromAWrittenPopup();

    void backLeavesTheErrorPage_data();
    void backLeavesTheErrorPage();
    void firstPageFailedHasNoBackButton();
    void reloadButtonLoadsThePageOnceTheServerIsUp();

    void closingTheFindBarGivesTheFocusBack_data();
    void closingTheFindBarGivesTheFocusBack();

    void uploadChooserOpensInTheUsersFolders();

private:
    // Can be null until the window has made its page, which is why firstPageFailedHasNoBackButton
    // tests it before use.
    BrowserPage* MainBrowser() const { return m_bench.MainBrowser(); }
    QUrl Url(const QString& path) const { return m_bench.Url(path); }
    bool OpenMainWindow(const QUrl& url);

    // Owns the HTTP server the routes below are registered on, and the main window.
    BrowserTestBench m_bench;
    // Holds PDFs printed to a file, one per button name.
    QTemporaryDir m_files;
    // Recreated in init and dropped in cleanup, so each test gets its own config folder and, in
    // the upload test, its own home.
    std::unique_ptr<QTemporaryDir> m_home;
    // Points into the bench's window; it is not owned, and cleanup clears it when the window
    // closes.
    CVantorDlg* m_window = nullptr;
    // Set only when running as root with cupsd present. The printer-queue row skips otherwise.
    std::unique_ptr<PrivateCups> m_cups;
};

void OlderPagesTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    // Installed before any window exists, so every widget and error page the tests inspect comes
    // up in Chinese.
    InstallChineseTranslations(*qApp);
    // No retry of its own reloads an error page while a test works on it.
    FailedLoadRetry::SetDelays([](int) { return 10 * 60 * 1000; });
    // Before the first print: the print dialog asks this server for printers.
    if (geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")}).isEmpty()) {
        // Start must succeed before CUPS_SERVER is pointed at its socket. Otherwise the print
        // dialog would list no usable queue.
        m_cups = std::make_unique<PrivateCups>();
        QVERIFY(m_cups->Start());
        qputenv("CUPS_SERVER", QFile::encodeName(m_cups->SocketPath()));
    }
    // Sets the flag to --host-resolver-rules="MAP nowhere.vantor.test ~NOTFOUND". It has to be set
    // before the first window, since the engine reads its flags when it starts.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            QByteArray("--host-resolver-rules=\"MAP ") + kUnresolvedHost + " ~NOTFOUND\"");

    auto& server = m_bench.Server();
    // Echoes n into the title and heading, and puts to unescaped into the #go link. For example,
    // /page?n=1&to=<encoded URL> gives the title "页面 1" and a link to that URL. This is the page
    // Back is expected to return to.
    server.Get("/page", [](const httplib::Request& request, httplib::Response& response) {
        const std::string n = request.get_param_value("n");
        const std::string to = request.get_param_value("to");
        response.set_content("<html><head><title>页面 " + n + "</title></head><body><h1>页面 " +
                                 n + "</h1><a id=go href=\"" + to + "\">前往</a></body></html>",
                             "text/html; charset=utf-8");
    });
    // Converts each page once when the route is registered and captures the bytes, so every
    // request gets the same GBK body. The header's charset matches the page's meta tag.
    const auto serveGbk = [](const char* utf8) {
        return [page = ToGbk(utf8)](const httplib::Request&, httplib::Response& response) {
            response.set_content(page, "text/html; charset=gbk");
        };
    };
    server.Get("/receipts", serveGbk(kReceiptsPage));
    server.Get("/form", serveGbk(kFormPage));
    server.Get("/upload", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kUploadPage, "text/html; charset=utf-8");
    });
    // Started only after every route is registered.
    QVERIFY(m_bench.Start());
}

void OlderPagesTest::init()
{
    // Resets the global launch record, so a StartUrl or TrustedHosts set by one test does not
    // carry into the next.
    LaunchState = LaunchStateRecord();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Points the XDG config folder into this test's temporary home, so anything written there
    // starts empty in each test. Within one test it survives closing and reopening the window.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->filePath(QStringLiteral(".config"))));
}

void OlderPagesTest::cleanup()
{
    // The window is closed before m_window is cleared and the home folder removed.
    m_bench.CloseMainWindow();
    m_window = nullptr;
    m_home.reset();
}

// Leaves m_window untouched when the bench cannot open the window; callers wrap the call in
// QVERIFY.
bool OlderPagesTest::OpenMainWindow(const QUrl& url)
{
    if (!m_bench.OpenMainWindow(url))
        return false;
    m_window = m_bench.Window();
    return true;
}

void OlderPagesTest::receiptPrintedFromAWrittenPopup_data()
{
    QTest::addColumn<QString>("button");
    // onQueue sends the print to the private CUPS queue instead of a PDF file. Only the "now"
    // button also runs on the queue.
    QTest::addColumn<bool>("onQueue");
    QTest::newRow("print() then close()") << QStringLiteral("now") << false;
    QTest::newRow("close() from afterprint") << QStringLiteral("afterprint") << false;
    QTest::newRow("close() a second later") << QStringLiteral("later") << false;
    QTest::newRow("print() then close(), printer queue") << QStringLiteral("now") << true;
}

void OlderPagesTest::receiptPrintedFromAWrittenPopup()
{
    QFETCH(QString, button);
    QFETCH(bool, onQueue);
    if (onQueue && !m_cups)
        QSKIP("cups-pdf prints only for root, with cupsd installed");
    // Looks in root's output folder, since queue rows run only as root. The PDFs already there are
    // recorded so only the new one is checked.
    const QString spool = PrivateCups::OutputFolder(QStringLiteral("root"));
    const QStringList spooledBefore = QDir(spool).entryList({QStringLiteral("*.pdf")});
    QVERIFY(OpenMainWindow(Url(QStringLiteral("/receipts"))));
    BrowserPage* page = MainBrowser();
    QCOMPARE(page->title(), QStringLiteral("收款"));
    // Named after the button, so each file-printing row writes its own PDF.
    QString file = m_files.filePath(button + QStringLiteral(".pdf"));

    // Registered before the click so it is in place when the dialog shows. It either prints to the
    // file, or picks the private queue in the "printers" combo and presses the accept button.
    ModalDriver<QPrintDialog> printDialog([&](QPrintDialog* dialog) {
        if (!onQueue) {
            AnswerPrintDialog(dialog, file, true);
            return;
        }
        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        QVERIFY(printers);
        const int index = printers->findText(QString::fromLatin1(PrivateCups::kQueue));
        QVERIFY2(index >= 0, qPrintable(QStringLiteral("no queue")));
        printers->setCurrentIndex(index);
        QAbstractButton* print = DialogButton(dialog, QDialogButtonBox::AcceptRole);
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
    });
    QString document;
    bool previewStayed = false;
    ModalDriver<QPrintPreviewDialog> preview([&](QPrintPreviewDialog* dialog) {
        // The preview's document name comes from the page being printed. The check below expects
        // the pop-up's title, not the opener's.
        document = dialog->printer()->docName();
        // The page has asked to close its window by now; the preview stays
        // until the user is done with it, and what it prints below is the
        // pop-up's page, which must still be there.
        QVERIFY(WaitFor([&] { return RunScript(page, QStringLiteral("receipt.closed")).toBool(); }));
        // Read only after receipt.closed is true, so it shows whether the preview outlived the
        // pop-up's close.
        previewStayed = dialog->isVisible();
        QToolButton* print = PreviewPrintButton(dialog);
        QVERIFY(print);
        QTest::mouseClick(print, Qt::LeftButton);
    });
    QVERIFY(FocusPage(page));
    QVERIFY(ClickInPage(page, QLatin1Char('#') + button));
    // Up to 30 s, covering the print dialog, the preview and Chromium's rendering.
    QVERIFY(WaitFor([&] { return preview.answered(); }, 30000));
    QCOMPARE(document, QStringLiteral("收据 1001"));
    QVERIFY(previewStayed);
    // The print dialog must have been answered as well, meaning the whole print path ran.
    QVERIFY(printDialog.answered());

    // Printed, then the pop-up went as its page asked. A printer gets the
    // pages as pictures; a PDF file keeps their text.
    if (onQueue) {
        QStringList spooled;
        // Compares only files that were not in the spool before the click, and waits up to 60 s
        // for one with content, because the queue writes it asynchronously.
        QVERIFY(WaitFor([&] {
            spooled = QDir(spool).entryList({QStringLiteral("*.pdf")});
            for (const QString& old : spooledBefore)
                spooled.removeAll(old);
            return !spooled.isEmpty() && QFileInfo(spool + QLatin1Char('/') + spooled.first()).size() > 0;
        }, 60000));
        file = spool + QLatin1Char('/') + spooled.first();
    } else {
        QVERIFY(WaitFor([&] { return QFileInfo(file).size() > 0; }, 30000));
        // The "-" argument makes pdftotext write the text to standard output, where the receipt's
        // rent line must appear.
        const QString text = ProgramOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("租金 叁仟元整")), qPrintable(text));
    }
    const QString info = ProgramOutput(QStringLiteral("pdfinfo"), {file});
    // Demands "Pages:", whitespace, 1 and a newline, so "Pages: 12" does not pass. The receipt
    // must print as exactly one page.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    if (onQueue)
        QFile::remove(file);
    // One browser left means the pop-up's browser is gone and only the main page remains.
    QVERIFY(WaitFor([&] { return m_window->BrowserClient().Browsers().size() == 1; }));

    // The main window takes the next click.
    QVERIFY(FocusPage(page));
    QVERIFY(ClickInPage(page, QStringLiteral("#after")));
    // The title changes only if the click reached the main page's script, proving the opener still
    // takes input after the pop-up closed.
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("已点击"), 20000);
}

// Passed through the data table as int, since QTest columns need a registered metatype and int
// already is one.
enum class Failure { Refused, Unresolved, EmptyReply };

void OlderPagesTest::backLeavesTheErrorPage_data()
{
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("explanation");

    // The explanation text each failure kind must show. All four ways back are tried on the
    // refused case; the others use Alt+Left only.
    const QString refused = QStringLiteral("服务器拒绝了连接");
    QTest::newRow("refused, Alt+Left") << int(Failure::Refused) << QStringLiteral("alt+Left") << refused;
    QTest::newRow("refused, context menu") << int(Failure::Refused) << QStringLiteral("menu") << refused;
    QTest::newRow("refused, mouse back button") << int(Failure::Refused) << QStringLiteral("mouse") << refused;
    QTest::newRow("refused, page button") << int(Failure::Refused) << QStringLiteral("button") << refused;
    QTest::newRow("unresolved, Alt+Left") << int(Failure::Unresolved) << QStringLiteral("alt+Left")
                                          << QStringLiteral("找不到网站的服务器");
    QTest::newRow("empty reply, Alt+Left") << int(Failure::EmptyReply) << QStringLiteral("alt+Left")
                                           << QStringLiteral("服务器没有返回任何内容");
}

void OlderPagesTest::backLeavesTheErrorPage()
{
    QFETCH(int, failure);
    QFETCH(QString, way);
    QFETCH(QString, explanation);

    // Both helpers are made in every row; the switch picks which address the link will fail on.
    RefusingPort refusing;
    MisbehavingServer empty(MisbehavingServer::Behaviour::CloseWithoutAnswer);
    empty.start();
    QString failing;
    switch (Failure(failure)) {
    case Failure::Refused:
        failing = QStringLiteral("http://127.0.0.1:%1/contracts").arg(refusing.port());
        break;
    case Failure::Unresolved:
        // One of the agency's own hosts, which the office's network cannot find.
        LaunchState.TrustedHosts = {QString::fromLatin1(kUnresolvedHost).toStdU16String()};
        failing = QStringLiteral("http://%1/contracts").arg(QLatin1String(kUnresolvedHost));
        break;
    case Failure::EmptyReply:
        failing = QString::fromStdString(empty.baseUrl()) + QStringLiteral("/contracts");
        break;
    }
    // The failing address is percent-encoded into the to parameter, so clicking #go adds a history
    // entry after page 1. That entry is what Back returns to.
    const QUrl start = Url(QStringLiteral("/page?n=1&to=") + QUrl::toPercentEncoding(failing));
    QVERIFY(OpenMainWindow(start));
    BrowserPage* page = MainBrowser();
    QVERIFY(FocusPage(page));
    QVERIFY(ClickInPage(page, QStringLiteral("#go")));
    QVERIFY(WaitFor([&] { return ShowsErrorPage(page); }, 30000));
    QVERIFY2(PageHtml(page).contains(explanation), qPrintable(PageHtml(page)));
    // Both buttons must be present, because there is history behind the error page.
    QVERIFY(HasElement(page, QStringLiteral("reload")));
    QVERIFY(HasElement(page, QStringLiteral("back")));

    QVERIFY(FocusPage(page));
    if (way == QLatin1String("menu")) {
        // Finds the back action by object name in the menu that opens, checks that it is enabled,
        // and triggers it with Return as a keyboard user would.
        QVERIFY(ClickInPage(page, QStringLiteral("#explanation"), 3));
        QMenu* menu = WaitForMenu();
        QVERIFY(menu);
        auto* back = menu->findChild<QAction*>(QStringLiteral("back"));
        QVERIFY(back);
        QVERIFY(back->isEnabled());
        menu->setActiveAction(back);
        QTest::keyClick(menu, Qt::Key_Return);
    } else if (way == QLatin1String("mouse")) {
        // X button 8 is the mouse's back button, sent as a real click through xdotool.
        QVERIFY(RunXdotool({QStringLiteral("click"), QStringLiteral("8")}));
    } else if (way == QLatin1String("button")) {
        QVERIFY(ClickInPage(page, QStringLiteral("#back")));
    } else {
        // Any other way is a key chord handed to PressKey, here alt+Left.
        QVERIFY(PressKey(way));
    }
    // The title of page 1 and the exact start URL together show that Back left the error page
    // instead of reloading the failure.
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("页面 1"), 10000);
    QCOMPARE(page->url(), start);
}

void OlderPagesTest::firstPageFailedHasNoBackButton()
{
    const RefusingPort refusing;
    const QUrl failing(QStringLiteral("http://127.0.0.1:%1/").arg(refusing.port()));
    // The launch record is set before the window exists, so the window's very first load fails and
    // leaves no history.
    LaunchState.StartUrl = failing.toString().toStdU16String();
    m_window = &m_bench.ShowMainWindow();
    // Polls through MainBrowser each time, since the page may not exist yet when the wait begins.
    QVERIFY(WaitFor([&] { return MainBrowser() && ShowsErrorPage(MainBrowser()); }, 30000));
    QVERIFY(HasElement(MainBrowser(), QStringLiteral("reload")));
    // With no earlier page, the error page offers reload but no back.
    QVERIFY(!HasElement(MainBrowser(), QStringLiteral("back")));
}

void OlderPagesTest::reloadButtonLoadsThePageOnceTheServerIsUp()
{
    // Held in a unique_ptr so ServeOnRefusedPort can later take the port over and serve on it,
    // keeping the failed URL unchanged.
    auto refusing = std::make_unique<RefusingPort>();
    const int port = refusing->port();
    const QUrl failing(QStringLiteral("http://127.0.0.1:%1/contracts").arg(port));
    const QUrl start = Url(QStringLiteral("/page?n=1&to=") + QUrl::toPercentEncoding(failing.toString()));
    QVERIFY(OpenMainWindow(start));
    BrowserPage* page = MainBrowser();
    QVERIFY(FocusPage(page));
    QVERIFY(ClickInPage(page, QStringLiteral("#go")));
    QVERIFY(WaitFor([&] { return ShowsErrorPage(page); }, 30000));

    // The site comes up only after the error page shows, so the reload button is what loads it.
    const auto site = ServeOnRefusedPort(
        std::move(refusing), "/contracts", "<html><head><title>合同列表</title></head><body>合同</body></html>");
    QVERIFY(FocusPage(page));
    QVERIFY(ClickInPage(page, QStringLiteral("#reload")));
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("合同列表"), 10000);
    // The loaded page replaces the error at the same URL.
    QCOMPARE(page->url(), failing);

    // Back from the page that loaded leads past the failure, to where the
    // user came from.
    QVERIFY(PressKey(QStringLiteral("alt+Left")));
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("页面 1"), 10000);
    // Stopped explicitly before the site object goes out of scope.
    site->stop();
}

void OlderPagesTest::closingTheFindBarGivesTheFocusBack_data()
{
    QTest::addColumn<QString>("closeWith");
    QTest::newRow("Esc") << QStringLiteral("Escape");
    // Ctrl+F while the bar is open closes it again.
    QTest::newRow("关闭") << QStringLiteral("button");
    QTest::newRow("Ctrl+F") << QStringLiteral("ctrl+f");
}

void OlderPagesTest::closingTheFindBarGivesTheFocusBack()
{
    QFETCH(QString, closeWith);
    QVERIFY(OpenMainWindow(Url(QStringLiteral("/form"))));
    BrowserPage* page = MainBrowser();
    QWebEngineView* view = QWebEngineView::forPage(page);
    QVERIFY(FocusPage(page));
    // Waits until the page reports #second as its active element, so the typing below cannot land
    // elsewhere.
    QVERIFY(ClickInPage(page, QStringLiteral("#second")));
    QVERIFY(WaitFor([&] {
        return RunScript(page, QStringLiteral("document.activeElement.id")) == QStringLiteral("second");
    }));
    QVERIFY(TypeText(QStringLiteral("abc")));
    QTRY_COMPARE_WITH_TIMEOUT(ElementValue(page, QStringLiteral("second")), QStringLiteral("abc"), 10000);

    QVERIFY(PressKey(QStringLiteral("ctrl+f")));
    FindBar* bar = nullptr;
    // Polls for the bar and for its focus widget actually holding focus, so "invoice" is typed
    // into the bar and not the page.
    QVERIFY(WaitFor([&] {
        bar = view->findChild<FindBar*>();
        return bar && bar->isVisible() && bar->focusWidget() && bar->focusWidget()->hasFocus();
    }));
    QVERIFY(TypeText(QStringLiteral("invoice")));
    // The text reads first match of three, one for each "invoice" in the form page.
    QTRY_COMPARE_WITH_TIMEOUT(bar->MatchText(), QStringLiteral("第 1 项，共 3 项"), 10000);

    if (closeWith == QLatin1String("button")) {
        // Found by object name and clicked at its global centre, as a real pointer click.
        auto* close = bar->findChild<QToolButton*>(QStringLiteral("findClose"));
        QVERIFY(close);
        QVERIFY(ClickAt(close->mapToGlobal(close->rect().center())));
    } else {
        QVERIFY(PressKey(closeWith));
    }
    QVERIFY(WaitFor([&] { return !bar->isVisible(); }));
    // The view's focus proxy is the widget that takes keyboard input for the web content, so its
    // focus means typing goes to the page again.
    QVERIFY(WaitFor([&] { return view->focusProxy()->hasFocus(); }));
    // The find highlights are gone with the bar.
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(page, QStringLiteral("window.getSelection().toString()")).toString(),
                              QString(), 10000);

    // Typing continues in the same field: "abc" becomes "abcdef", and the first field keeps its
    // prefilled text.
    QVERIFY(TypeText(QStringLiteral("def")));
    QTRY_COMPARE_WITH_TIMEOUT(ElementValue(page, QStringLiteral("second")), QStringLiteral("abcdef"), 10000);
    QCOMPARE(ElementValue(page, QStringLiteral("first")), QStringLiteral("甲方"));
}

void OlderPagesTest::uploadChooserOpensInTheUsersFolders()
{
    // A fresh home with its Documents, and the launcher working in a folder of
    // its own with its files.
    const QString home = m_home->path();
    // HOME is saved and restored at the end of the test, so the rest of the process keeps its own
    // home.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    const QString documents = home + QStringLiteral("/Documents");
    const QString contracts = home + QStringLiteral("/合同扫描件");
    const TemporaryWorkingDirectory inWorkingFolder;
    const QString working = QString::fromStdString(inWorkingFolder.path().string());
    for (const QString& folder : {documents, contracts})
        QVERIFY(QDir().mkpath(folder));
    // 96 bytes, so the size column has a known value to compare with Qt's Chinese formatting of 96
    // below.
    QVERIFY(WriteFile(documents + QStringLiteral("/说明.txt"), QByteArray(96, 'a')));
    QVERIFY(WriteFile(contracts + QStringLiteral("/租约.txt"), "lease"));
    // Files shaped like the launcher's own, in the working folder; the chooser must not open
    // there.
    QVERIFY(WriteFile(working + QStringLiteral("/QLX32-bs.ini"), "[Server]\r\n"));
    QVERIFY(WriteFile(working + QStringLiteral("/qlx.ico"), "ico"));

    QVERIFY(OpenMainWindow(Url(QStringLiteral("/upload"))));
    BrowserPage* page = MainBrowser();

    // First: Documents, with Chinese sizes, and never the launcher's files.
    QString firstFolder;
    QStringList listed;
    QString size;
    {
        ModalDriver<QFileDialog> first([&](QFileDialog* dialog) {
            firstFolder = dialog->directory().absolutePath();
            QAbstractProxyModel* model = dialog->proxyModel();
            QVERIFY(model);
            // Polls until the 说明.txt row shows a size. listed collects names on every pass, so
            // duplicates can occur, but only the absence of a name is checked.
            QVERIFY(WaitFor([&] {
                const QModelIndex root = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"))->rootIndex();
                for (int row = 0; row < model->rowCount(root); ++row)
                    listed << model->index(row, 0, root).data().toString();
                for (int row = 0; row < model->rowCount(root); ++row) {
                    if (model->index(row, 0, root).data().toString() == QStringLiteral("说明.txt"))
                        size = model->index(row, 1, root).data().toString();
                }
                return !size.isEmpty();
            }));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            // A full path typed into the name field and confirmed with Return picks a file in a
            // folder other than the one shown.
            name->setText(contracts + QStringLiteral("/租约.txt"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        QVERIFY(FocusPage(page));
        QVERIFY(ClickInPage(page, QStringLiteral("#file")));
        QVERIFY(WaitFor([&] { return first.answered(); }));
    }
    QCOMPARE(firstFolder, documents);
    QVERIFY2(!listed.contains(QStringLiteral("QLX32-bs.ini")), qPrintable(listed.join(',')));
    // The size must match Qt's Chinese locale formatting and must not use the English word
    // "bytes".
    QCOMPARE(size, QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(96));
    QVERIFY2(!size.contains(QStringLiteral("bytes")), qPrintable(size));
    QTRY_COMPARE_WITH_TIMEOUT(page->title(), QStringLiteral("已选 租约.txt"), 10000);

    // Then where the user picked the last file, across starts too.
    m_bench.CloseMainWindow();
    QVERIFY(OpenMainWindow(Url(QStringLiteral("/upload"))));
    page = MainBrowser();
    QString secondFolder;
    ModalDriver<QFileDialog> second([&](QFileDialog* dialog) {
        secondFolder = dialog->directory().absolutePath();
        // Rejected once the folder is read, so no file reaches the page this time.
        dialog->reject();
    });
    QVERIFY(FocusPage(page));
    QVERIFY(ClickInPage(page, QStringLiteral("#file")));
    QVERIFY(WaitFor([&] { return second.answered(); }));
    QCOMPARE(secondFolder, contracts);
    qputenv("HOME", oldHome);
}

QTEST_MAIN(OlderPagesTest)
#include "older_pages_test.moc"
