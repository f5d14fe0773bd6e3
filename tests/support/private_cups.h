#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "tests/support/gui_waits.h"

// A CUPS server of the test's own, on a socket in a temporary folder, with one
// cups-pdf queue: a printer as the office has one, whose jobs end as PDF files
// in cups-pdf's spool folder of the user. Programs of this process reach it
// once CUPS_SERVER names its socket. cups-pdf runs only for root.
class PrivateCups {
public:
    static constexpr char kQueue[] = "VantorPDF";

    ~PrivateCups()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(10000);
        }
    }

    // False when the server or its queue did not come up.
    bool Start()
    {
        if (!m_folder.isValid())
            return false;
        for (const char* folder : {"spool", "tmp", "state", "cache", "log"})
            QDir(m_folder.path()).mkpath(QString::fromLatin1(folder));
        const QString root = m_folder.path();
        Write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                             "DefaultAuthType None\n<Location />\n Order allow,deny\n Allow all\n"
                             "</Location>\n<Policy default>\n <Limit All>\n  Order allow,deny\n"
                             "  Allow all\n </Limit>\n</Policy>\n")
                  .arg(SocketPath()));
        Write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                             "StateDir %1/state\nCacheDir %1/cache\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                             "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\n")
                  .arg(root));
        m_server.start(QStringLiteral("cupsd"),
                       {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                        QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        if (!m_server.waitForStarted() || !WaitFor([&] { return QFileInfo::exists(SocketPath()); }))
            return false;
        QProcess admin;
        admin.start(QStringLiteral("lpadmin"),
                    {QStringLiteral("-h"), SocketPath(), QStringLiteral("-p"),
                     QString::fromLatin1(kQueue), QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("cups-pdf:/vantor"), QStringLiteral("-P"),
                     QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")});
        return admin.waitForFinished(30000) && admin.exitCode() == 0;
    }

    QString SocketPath() const { return m_folder.filePath(QStringLiteral("cups.sock")); }

    // Where cups-pdf puts the PDF files of a user's jobs: the queue names an
    // instance, cups-pdf:/vantor, that has no configuration file, so cups-pdf
    // keeps its own defaults whatever the PC's cups-pdf.conf says.
    static QString OutputFolder(const QString& user)
    {
        return QStringLiteral("/var/spool/cups-pdf/") + user;
    }

private:
    void Write(const QString& name, const QString& text)
    {
        QFile file(m_folder.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
    }

    QTemporaryDir m_folder;
    QProcess m_server;
};
