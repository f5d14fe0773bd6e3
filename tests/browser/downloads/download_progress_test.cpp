/*
 * Drives the real browser against local HTTP routes to check the download progress window, failure
 * reporting, closing the main window mid-download and the fallback save folder. initTestCase
 * points HOME and XDG_CONFIG_HOME at a temporary directory and registers a page, a slow 64 MB
 * download and one that breaks off halfway. The slow route records in two atomics how much it sent
 * and whether the transfer ended, and the tests read these from the GUI thread. init resets the
 * launch state and makes a fresh save folder; cleanup answers the close question with endDownloads
 * while a download still runs, so no transfer carries over into the next test.
 */
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include "browser/downloads/download_progress_window.h"
#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "launch/launch_state.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/folder_entries.h"
#include "tests/support/gui_waits.h"
#include "tests/support/modal_driver.h"
#include "tests/support/page_script.h"
#include "tests/support/user_dirs.h"

namespace {

constexpr int kTimeout = 20000;
// Each provider call sends at most this many bytes.
constexpr size_t kChunk = 16 * 1024;
// About a megabyte a second: long enough to watch, to cancel and to close.
constexpr size_t kSlowSize = 64 * 1024 * 1024;
// Announced size of the dying route, which stops at half, so the engine always receives a short
// body.
constexpr size_t kDyingSize = 600 * 1024;

}

// The download progress window, failures and closing during a download, with
// the real embedded Chromium and servers on this machine.
class DownloadProgressTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void slowDownloadShowsProgressAndCancelStopsIt();
    void serverDyingHalfwayGivesTheFailureAndNoSecondDialog();
    void closingDuringADownloadAsksFirst_data();
    void closingDuringADownloadAsksFirst();
    void missingDownloadFolderProposesHome();

private:
    bool OpenMainWindow();
    BrowserPage* MainBrowser() const { return m_bench.MainBrowser(); }
    DownloadProgressWindow* ProgressWindow() const;
    // Made at the first download.
    bool ProgressShown() const;
    void StartDownload(const QString& path);

    BrowserTestBench m_bench;
    // Written on the server's thread and read by the test, hence atomic.
    std::atomic<int> m_slowSent{0};
    std::atomic<bool> m_slowEnded{false};
    QTemporaryDir m_home;
    // Recreated by init so each test saves into an empty folder, which is deleted in cleanup.
    std::unique_ptr<QTemporaryDir> m_saveFolder;
};

void DownloadProgressTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the bench starts, so code that resolves the home or config folder finds the
    // temporary one.
    qputenv("HOME", m_home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toUtf8());

    auto& server = m_bench.Server();
    server.Get("/main", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><title>主页</title></head><body>main</body></html>",
                             "text/html; charset=utf-8");
    });
    server.Get("/slow.bin", [this](const httplib::Request&, httplib::Response& response) {
        // Reset per request, so the counters describe only the most recent slow download.
        m_slowSent = 0;
        m_slowEnded = false;
        response.set_header("Content-Disposition", "attachment; filename=\"slow.bin\"");
        response.set_content_provider(
            kSlowSize, "application/octet-stream",
            [this](size_t offset, size_t, httplib::DataSink& sink) {
                // 15 ms per 16 KB chunk is about 1 MB a second, so the full 64 MB would take about
                // a minute, well past any 20 second wait.
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
                // The last chunk is cut to what remains, so exactly kSlowSize bytes go out if the
                // transfer is never stopped.
                const std::string chunk(std::min(kChunk, kSlowSize - offset), 'v');
                // A failed write means the client went away, as after a cancel; ending here is one
                // of the two ways m_slowEnded becomes true.
                if (!sink.write(chunk.data(), chunk.size())) {
                    m_slowEnded = true;
                    return false;
                }
                m_slowSent += static_cast<int>(chunk.size());
                return true;
            },
            [this](bool) { m_slowEnded = true; });
    });
    // Announces more than it sends and then drops the connection, every time.
    server.Get("/dying.bin", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Content-Disposition", "attachment; filename=\"dying.bin\"");
        response.set_content_provider(
            kDyingSize, "application/octet-stream",
            [](size_t offset, size_t, httplib::DataSink& sink) {
                // At 16 KB a chunk it sends 19 chunks, 311296 of the 614400 announced bytes,
                // before returning false.
                if (offset >= kDyingSize / 2)
                    return false;
                const std::string chunk(kChunk, 'd');
                return sink.write(chunk.data(), chunk.size());
            });
    });
    QVERIFY(m_bench.Start());
}

void DownloadProgressTest::init()
{
    // LaunchState is global; resetting it keeps one test's launch settings from reaching the next.
    LaunchState = LaunchStateRecord();
    m_bench.ForgetMessages();
    m_saveFolder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_saveFolder->isValid());
}

void DownloadProgressTest::cleanup()
{
    // Window() is checked first because ProgressWindow dereferences it; the question comes only
    // while a download runs, and clicking endDownloads lets the close finish.
    if (m_bench.Window() && ProgressWindow() && ProgressWindow()->RunningCount() > 0) {
        ModalDriver<> end([](QWidget* modal) {
            if (auto* button = modal->findChild<QPushButton*>(QStringLiteral("endDownloads")))
                button->click();
        });
        m_bench.Window()->close();
    }
    m_bench.CloseMainWindow();
    // Deleting the temporary save folder removes anything a test left behind.
    m_saveFolder.reset();
}

bool DownloadProgressTest::OpenMainWindow()
{
    return m_bench.OpenMainWindow(QStringLiteral("/main"), QStringLiteral("主页"));
}

DownloadProgressWindow* DownloadProgressTest::ProgressWindow() const
{
    // Dereferences Window() without a check, so callers need the main window to exist.
    return m_bench.Window()->findChild<DownloadProgressWindow*>();
}

bool DownloadProgressTest::ProgressShown() const
{
    return ProgressWindow() && ProgressWindow()->isVisible();
}

void DownloadProgressTest::StartDownload(const QString& path)
{
    // The download starts from a page navigation, as a link on the page would start it.
    MainBrowser()->runJavaScript(QStringLiteral("location.href = '%1'").arg(path));
}

void DownloadProgressTest::slowDownloadShowsProgressAndCancelStopsIt()
{
    QVERIFY(OpenMainWindow());
    const QString target = m_saveFolder->filePath(QStringLiteral("慢.bin"));
    // SaveAs answers the save dialog with this target, whose Chinese name the progress window must
    // then show.
    ModalDriver<QFileDialog> save(SaveAs(target));

    StartDownload(QStringLiteral("/slow.bin"));

    QTRY_VERIFY_WITH_TIMEOUT(ProgressShown(), kTimeout);
    DownloadProgressWindow* window = ProgressWindow();
    QVERIFY(!window->isModal());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("fileName"))->text(), QStringLiteral("慢.bin"));
    auto* transferred = window->findChild<QLabel*>(QStringLiteral("transferred"));
    // Waits until the total reads 64.0 MB and some bytes have arrived, so the label shows real
    // progress rather than its starting text.
    QTRY_VERIFY_WITH_TIMEOUT(transferred->text().endsWith(QStringLiteral(" / 64.0 MB")) &&
                                 !transferred->text().startsWith(QStringLiteral("0 B")),
                             kTimeout);
    const QString earlier = transferred->text();
    // A second, different reading shows the label keeps updating.
    QTRY_VERIFY_WITH_TIMEOUT(transferred->text() != earlier, kTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<QLabel*>(QStringLiteral("speed"))->text().endsWith(
                                 QStringLiteral("/秒")) &&
                                 window->findChild<QLabel*>(QStringLiteral("timeLeft"))
                                     ->text()
                                     .startsWith(QStringLiteral("剩余 ")),
                             kTimeout);
    // The page stays usable meanwhile.
    QCOMPARE(RunScript(MainBrowser(), QStringLiteral("document.body.innerText")).toString(),
             QStringLiteral("main"));

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);

    // Cancelling hides the window and leaves no running download.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kTimeout);
    QCOMPARE(window->RunningCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_slowEnded, kTimeout);
    // The server stopped early, so fewer than 64 MB went out.
    QVERIFY(m_slowSent < static_cast<int>(kSlowSize));
    // The partial file must be removed as well.
    QTRY_COMPARE_WITH_TIMEOUT(FilesIn(m_saveFolder->path()), QStringList(), kTimeout);
    // A cancel the user chose reports no message.
    QVERIFY(m_bench.Messages().isEmpty());
}

void DownloadProgressTest::serverDyingHalfwayGivesTheFailureAndNoSecondDialog()
{
    QVERIFY(OpenMainWindow());
    ModalDriver<QFileDialog> save(SaveAs(m_saveFolder->filePath(QStringLiteral("dying.bin"))));
    // QPointer turns null if the engine deletes the request, so the later check never touches a
    // deleted object.
    QPointer<QWebEngineDownloadRequest> download;
    QObject watch;
    // The watch object owns the connection, which ends when it goes out of scope at the end of the
    // test.
    connect(m_bench.Profile(), &QWebEngineProfile::downloadRequested, &watch,
            [&](QWebEngineDownloadRequest* request) { download = request; });

    StartDownload(QStringLiteral("/dying.bin"));

    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Messages().size(), 1, kTimeout);
    QCOMPARE(m_bench.Messages().front(), QStringLiteral("文件“dying.bin”下载失败：服务器发送的数据不完整。"));
    QTRY_VERIFY_WITH_TIMEOUT(!ProgressWindow()->isVisible(), kTimeout);
    QCOMPARE(ProgressWindow()->RunningCount(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(FilesIn(m_saveFolder->path()), QStringList(), kTimeout);
    // The engine starts the download again by itself a few times before it
    // gives up: those ask nothing and say nothing more.
    QTRY_VERIFY_WITH_TIMEOUT(download && download->isFinished(), kTimeout);
    // Only one save dialog was answered despite the engine's own retries.
    QCOMPARE(save.answered(), 1);
    QCOMPARE(m_bench.Messages().size(), 1);
}

void DownloadProgressTest::closingDuringADownloadAsksFirst_data()
{
    // keepWaiting must leave the window open and the download running; endDownloads must close the
    // window and stop the download.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closes");
    QTest::newRow("keep waiting") << QStringLiteral("keepWaiting") << false;
    QTest::newRow("end the downloads") << QStringLiteral("endDownloads") << true;
}

void DownloadProgressTest::closingDuringADownloadAsksFirst()
{
    QFETCH(QString, button);
    QFETCH(bool, closes);
    QVERIFY(OpenMainWindow());
    ModalDriver<QFileDialog> save(SaveAs(m_saveFolder->filePath(QStringLiteral("slow.bin"))));
    StartDownload(QStringLiteral("/slow.bin"));
    QTRY_VERIFY_WITH_TIMEOUT(ProgressShown(), kTimeout);
    QString question;
    // Other modals are ignored; only a QMessageBox is answered, with the row's button.
    ModalDriver<> answer([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return;
        question = box->text();
        box->findChild<QPushButton*>(button)->click();
    });

    // The question is read right after close() returns, which relies on it being asked and
    // answered within that call.
    m_bench.Window()->close();

    QVERIFY(question.startsWith(QStringLiteral("下载尚未完成")));
    // The pages are asked next, and the window ends once they agreed.
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Window()->isVisible(), !closes, kTimeout);
    QCOMPARE(ProgressWindow()->RunningCount(), closes ? 0 : 1);
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(m_slowEnded, kTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(FilesIn(m_saveFolder->path()), QStringList(), kTimeout);
    } else {
        // Kept waiting: the server must go on sending and the progress window stay visible.
        const int sent = m_slowSent;
        QTRY_VERIFY_WITH_TIMEOUT(m_slowSent > sent, kTimeout);
        QVERIFY(ProgressWindow()->isVisible());
    }
    QVERIFY(m_bench.Messages().isEmpty());
}

void DownloadProgressTest::missingDownloadFolderProposesHome()
{
    // A folder that does not exist; the last check confirms that proposing a path does not create
    // it.
    const QString missing = m_home.filePath(QStringLiteral("不存在"));
    // The settings go under the temporary .config, which initTestCase made XDG_CONFIG_HOME.
    QVERIFY(UseDownloadFolder(m_home.filePath(QStringLiteral(".config")), missing));
    QVERIFY(OpenMainWindow());
    QString proposed;
    ModalDriver<QFileDialog> save(SaveAs(QString(), &proposed));

    // The dying route suffices because only the dialog's proposal matters; waiting for its failure
    // message lets the download finish before cleanup.
    StartDownload(QStringLiteral("/dying.bin"));

    QTRY_VERIFY_WITH_TIMEOUT(!proposed.isEmpty(), kTimeout);
    // With the folder missing, the proposal falls back to home plus the server's file name.
    QCOMPARE(proposed, QDir(m_home.path()).filePath(QStringLiteral("dying.bin")));
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Messages().size(), 1, kTimeout);
    QVERIFY(!QFileInfo::exists(missing));
}

QTEST_MAIN(DownloadProgressTest)
#include "download_progress_test.moc"
