/*
 * Runs xdg-open as a child process for each address and watches how it ends. A failure to start,
 * or exit status 3, brings a message naming the scheme or web host that has no program. Each
 * QProcess is parented to this object and deleted later from one of its own signals.
 */
#include "browser/agency_sites/desktop_hand_over.h"

#include <QProcess>
#include <QUrl>

#include "platform/message_box.h"

namespace {

// xdg-open's status when it found no program for the address.
constexpr int kNoMethodAvailable = 3;

std::u16string NoProgramMessage(const QUrl& url)
{
    const QString scheme = url.scheme();
    // For web addresses the message names the host; any other scheme is named with its colon.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return u"没有可以打开网页的浏览器：\n" + url.host().toStdU16String();
    return u"没有可以打开“" + scheme.toStdU16String() + u":”链接的程序。";
}

}

DesktopHandOver::DesktopHandOver(QObject* parent) : QObject(parent) {}

void DesktopHandOver::Open(const QUrl& url)
{
    // Not started detached: its status tells whether a program took the
    // address. A program it starts outlives the launcher.
    auto* opener = new QProcess(this);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({url.toString(QUrl::FullyEncoded)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    // Only a failure to start is handled here; in that case Qt emits no finished, so this handler
    // deletes the process itself.
    connect(opener, &QProcess::errorOccurred, this, [opener, url](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        opener->deleteLater();
        ShowMessageBox(NoProgramMessage(url));
    });
    connect(opener, &QProcess::finished, this,
            [opener, url](int exitCode, QProcess::ExitStatus status) {
                opener->deleteLater();
                // A crash or any other status stays silent; the process is deleted in every case.
                if (status == QProcess::NormalExit && exitCode == kNoMethodAvailable)
                    ShowMessageBox(NoProgramMessage(url));
            });
    opener->start();
}
