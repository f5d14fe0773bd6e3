/*
 * Serves two pages, one UTF-8 and one GBK, each linking to four download URLs whose
 * Content-Disposition headers name the file in different ways, and checks that for every page and
 * link pair the save dialog proposes the readable name inside the chosen download folder.
 * initTestCase points the download folder at a temporary home and registers every route before the
 * bench's server starts. Each data row opens its page, clicks one link by script and lets a
 * ModalDriver press Return in the dialog. cleanup closes the window, drops collected messages and
 * empties the folder, so the next row starts with no files.
 */
#include <string>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "browser/page/browser_page.h"
#include "tests/support/browser_test_bench.h"
#include "tests/support/desktop_input.h"
#include "tests/support/folder_entries.h"
#include "tests/support/modal_driver.h"
#include "tests/support/user_dirs.h"

namespace {

// Milliseconds each QTRY wait may poll before the row fails.
constexpr int kTimeout = 20000;
const QString kContractName = QStringLiteral("房屋合同.xls");
// Payload with bytes above 0x7F and low control bytes, compared byte for byte with the saved file
// so any change to the content is caught.
const std::string kContractBytes = "\xD0\xA3\xCF\xC2 contract \x01\x02\x03";

// The four ways servers name 房屋合同.xls.
const char* const kDispositions[][2] = {
    {"raw-gbk", "attachment; filename=\"\xB7\xBF\xCE\xDD\xBA\xCF\xCD\xAC.xls\""},
    {"raw-utf8", "attachment; filename=\"\xE6\x88\xBF\xE5\xB1\x8B\xE5\x90\x88\xE5\x90\x8C.xls\""},
    {"rfc5987", "attachment; filename*=UTF-8''%E6%88%BF%E5%B1%8B%E5%90%88%E5%90%8C.xls"},
    {"percent", "attachment; filename=\"%E6%88%BF%E5%B1%8B%E5%90%88%E5%90%8C.xls\""},
};

// Builds one link per disposition, with id, href and text all taken from its label, so a row can
// click it by id and the route /files/<label> answers with that label's header.
std::string Links()
{
    std::string links;
    for (const auto& disposition : kDispositions)
        links += std::string("<p><a id=") + disposition[0] + " href=/files/" + disposition[0] + ">" +
                 disposition[0] + "</a></p>";
    return links;
}

// The save dialog with the keyboard in its name box, where a user's Enter
// accepts the name it proposes.
bool NameBoxHasKeyboard(const QFileDialog* dialog)
{
    // The name box is looked up by object name; if the dialog has no such child, the check stays
    // false.
    const auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return HasKeyboard(dialog) && nameBox && nameBox->hasFocus();
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty array, which then fails the byte comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// Files with a Chinese name from servers old and new, saved through the save
// dialog with the name it proposes.
class DownloadNameDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void savedFileHasTheServersChineseName_data();
    void savedFileHasTheServersChineseName();

private:
    BrowserTestBench m_bench;
    QTemporaryDir m_home;
    QString m_downloadFolder;
};

void DownloadNameDialogTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    // A Chinese folder name also puts non-ASCII characters into the expected path.
    m_downloadFolder = m_home.filePath(QStringLiteral("下载"));
    QVERIFY(QDir().mkpath(m_downloadFolder));
    // The dialog's proposal is later compared against this folder, so the browser must be told to
    // use it before any page loads.
    QVERIFY(UseDownloadFolder(m_home.path(), m_downloadFolder));

    auto& server = m_bench.Server();
    server.Get("/utf8-page", [](const httplib::Request&, httplib::Response& response) {
        // The title is what OpenMainWindow waits for in each row, so it must match the data table
        // exactly.
        response.set_content("<html><head><title>新系统 合同</title></head><body>" + Links() +
                                 "</body></html>",
                             "text/html; charset=utf-8");
    });
    // An older system's page, GBK throughout: "旧系统 合同".
    server.Get("/gbk-page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><head><meta http-equiv=Content-Type content=\"text/html; "
                             "charset=gb2312\"><title>\xBE\xC9\xCF\xB5\xCD\xB3\x20\xBA\xCF\xCD\xAC"
                             "</title></head><body>" +
                                 Links() + "</body></html>",
                             "text/html; charset=gbk");
    });
    for (const auto& disposition : kDispositions) {
        // Copied into a std::string and captured by value, so each handler keeps its own header
        // after the loop moves on.
        const std::string value = disposition[1];
        server.Get(std::string("/files/") + disposition[0],
                   [value](const httplib::Request&, httplib::Response& response) {
                       response.set_header("Content-Disposition", value);
                       response.set_content(kContractBytes, "application/vnd.ms-excel");
                   });
    }
    // Routes must all be registered before the server starts; a failed start stops the whole test
    // case.
    QVERIFY(m_bench.Start());
}

void DownloadNameDialogTest::cleanup()
{
    m_bench.CloseMainWindow();
    m_bench.ForgetMessages();
    // Files are removed one by one so the configured folder itself survives for the next row.
    for (const QString& name : FilesIn(m_downloadFolder))
        QFile::remove(QDir(m_downloadFolder).filePath(name));
}

void DownloadNameDialogTest::savedFileHasTheServersChineseName_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("link");
    // Each title must equal the page's <title> text, since OpenMainWindow waits for it.
    const QString pages[][2] = {{QStringLiteral("/utf8-page"), QStringLiteral("新系统 合同")},
                                {QStringLiteral("/gbk-page"), QStringLiteral("旧系统 合同")}};
    for (const auto& page : pages) {
        for (const auto& disposition : kDispositions) {
            const QString link = QString::fromLatin1(disposition[0]);
            // Row names read like "utf8-page raw-gbk": the page path without its slash, then the
            // link label; two pages by four links give eight rows.
            QTest::addRow("%s %s", qPrintable(page[0].mid(1)), disposition[0])
                << page[0] << page[1] << link;
        }
    }
}

void DownloadNameDialogTest::savedFileHasTheServersChineseName()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QString, link);
    QVERIFY(m_bench.OpenMainWindow(page, title));
    QString proposedFile;
    // NameBoxHasKeyboard goes in as the driver's second argument, so the Return is meant for a
    // dialog whose name box has the keyboard.
    ModalDriver<QFileDialog> accept(
        [&](QFileDialog* dialog) {
            // The first selected path is the dialog's proposal, recorded before Return accepts it
            // unchanged.
            proposedFile = dialog->selectedFiles().value(0);
            PressKeyLater(QStringLiteral("Return"));
        },
        NameBoxHasKeyboard);

    m_bench.MainBrowser()->runJavaScript(
        QStringLiteral("document.getElementById('%1').click()").arg(link));

    const QString expected = QDir(m_downloadFolder).filePath(kContractName);
    // A wrongly decoded name fails here first, before anything is saved.
    QTRY_COMPARE_WITH_TIMEOUT(proposedFile, expected, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(m_bench.Messages().size(), 1, kTimeout);
    // Exactly one message arrives, and it must be the success text.
    QCOMPARE(m_bench.Messages().front(), QStringLiteral("下载成功"));
    // Only the one file may be in the folder, so no second copy or partial file is left behind.
    QCOMPARE(FilesIn(m_downloadFolder), QStringList{kContractName});
    QCOMPARE(FileBytes(expected), QByteArray::fromStdString(kContractBytes));
}

QTEST_MAIN(DownloadNameDialogTest)
#include "download_name_dialog_test.moc"
