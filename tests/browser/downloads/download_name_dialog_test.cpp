#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "browser/downloads/download_manager.h"
#include "browser/engine/cefbrowserapp.h"
#include "browser/main_window/vantordlg.h"
#include "browser/page/browser_page.h"
#include "browser/site_requests/permission_answers.h"
#include "launch/launch_state.h"
#include "platform/message_box.h"
#include "tests/browser/desktop_input.h"
#include "tests/browser/window_pages.h"
#include "tests/support/folder_entries.h"
#include "tests/support/gui_waits.h"
#include "tests/support/http_test_server.h"

namespace {

constexpr int kTimeout = 20000;
const QString kContractName = QStringLiteral("房屋合同.xls");
const std::string kContractBytes = "\xD0\xA3\xCF\xC2 contract \x01\x02\x03";

std::vector<QString> g_messages;

void RecordMessage(const std::u16string& text)
{
    g_messages.push_back(QString::fromStdU16String(text));
}

// The four ways servers name 房屋合同.xls.
const char* const kDispositions[][2] = {
    {"raw-gbk", "attachment; filename=\"\xB7\xBF\xCE\xDD\xBA\xCF\xCD\xAC.xls\""},
    {"raw-utf8", "attachment; filename=\"\xE6\x88\xBF\xE5\xB1\x8B\xE5\x90\x88\xE5\x90\x8C.xls\""},
    {"rfc5987", "attachment; filename*=UTF-8''%E6%88%BF%E5%B1%8B%E5%90%88%E5%90%8C.xls"},
    {"percent", "attachment; filename=\"%E6%88%BF%E5%B1%8B%E5%90%88%E5%90%8C.xls\""},
};

std::string Links()
{
    std::string links;
    for (const auto& disposition : kDispositions)
        links += std::string("<p><a id=") + disposition[0] + " href=/files/" + disposition[0] + ">" +
                 disposition[0] + "</a></p>";
    return links;
}

// Presses Enter in the next save dialog once it has the keyboard, as a user
// accepts the name it proposes.
class SaveDialogAccepter : public QObject {
public:
    SaveDialogAccepter()
    {
        connect(&m_timer, &QTimer::timeout, this, &SaveDialogAccepter::PressEnterWhenReady);
        m_timer.start(20);
    }

    QString proposedFile() const { return m_proposedFile; }

private:
    void PressEnterWhenReady()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
                continue;
            auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!nameBox || !nameBox->hasFocus())
                continue;
            m_timer.stop();
            m_proposedFile = dialog->selectedFiles().value(0);
            PressKeyLater(QStringLiteral("Return"));
            return;
        }
    }

    QTimer m_timer;
    QString m_proposedFile;
};

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// Files with a Chinese name from servers old and new, saved through the save
// dialog with the name it proposes.
class DownloadNameDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void savedFileHasTheServersChineseName_data();
    void savedFileHasTheServersChineseName();

private:
    CCefBrowserApp m_browserApp;
    DownloadManager m_downloads;
    PermissionAnswers m_permissions;
    HttpTestServer m_server;
    QTemporaryDir m_home;
    QString m_downloadFolder;
    std::unique_ptr<CVantorDlg> m_window;
};

void DownloadNameDialogTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    m_downloadFolder = m_home.filePath(QStringLiteral("下载"));
    QVERIFY(QDir().mkpath(m_downloadFolder));
    QFile userDirs(m_home.filePath(QStringLiteral("user-dirs.dirs")));
    QVERIFY(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DOWNLOAD_DIR=\"" + m_downloadFolder.toUtf8() + "\"\n");
    userDirs.close();
    qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), m_downloadFolder);

    auto& server = m_server.server();
    server.Get("/utf8-page", [](const httplib::Request&, httplib::Response& response) {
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
        const std::string value = disposition[1];
        server.Get(std::string("/files/") + disposition[0],
                   [value](const httplib::Request&, httplib::Response& response) {
                       response.set_header("Content-Disposition", value);
                       response.set_content(kContractBytes, "application/vnd.ms-excel");
                   });
    }
    m_server.start();
    m_browserApp.Initialize();
    SetMessageBoxSink(RecordMessage);
}

void DownloadNameDialogTest::cleanupTestCase()
{
    SetMessageBoxSink(nullptr);
    m_server.stop();
}

void DownloadNameDialogTest::cleanup()
{
    m_window.reset();
    g_messages.clear();
    for (const QString& name : FilesIn(m_downloadFolder))
        QFile::remove(QDir(m_downloadFolder).filePath(name));
}

void DownloadNameDialogTest::savedFileHasTheServersChineseName_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("link");
    const QString pages[][2] = {{QStringLiteral("/utf8-page"), QStringLiteral("新系统 合同")},
                                {QStringLiteral("/gbk-page"), QStringLiteral("旧系统 合同")}};
    for (const auto& page : pages) {
        for (const auto& disposition : kDispositions) {
            const QString link = QString::fromLatin1(disposition[0]);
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
    LaunchState.StartUrl = (QString::fromStdString(m_server.baseUrl()) + page).toStdU16String();
    m_window = std::make_unique<CVantorDlg>(m_browserApp.Profile(), m_downloads, m_permissions);
    m_window->OpenStartUrl();
    m_window->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->windowTitle(), title, kTimeout);
    SaveDialogAccepter accepter;

    MainPageOf(*m_window)->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(link));

    const QString expected = QDir(m_downloadFolder).filePath(kContractName);
    QTRY_COMPARE_WITH_TIMEOUT(accepter.proposedFile(), expected, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(g_messages.size(), size_t(1), kTimeout);
    QCOMPARE(g_messages.front(), QStringLiteral("下载成功"));
    QCOMPARE(FilesIn(m_downloadFolder), QStringList{kContractName});
    QCOMPARE(FileBytes(expected), QByteArray::fromStdString(kContractBytes));
}

QTEST_MAIN(DownloadNameDialogTest)
#include "download_name_dialog_test.moc"
