/*
 * Takes each download the engine offers, asks where to save it unless a target is already known
 * for the same id, points the request at that file and accepts it. A single progress window, made
 * on first use under the main window, tracks every accepted download and is consulted before the
 * session ends. State changes then report completion or failure in a message box, and an
 * interrupted download is cancelled.
 */
#include "browser/downloads/download_manager.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWidget>

#include "browser/downloads/download_name.h"
#include "browser/downloads/download_progress_window.h"
#include "browser/downloads/download_target.h"
#include "browser/downloads/download_texts.h"
#include "browser/window/file_details_model.h"
#include "platform/code_page.h"
#include "platform/message_box.h"

namespace {

// The core names the engine's codes by Chromium's numbers, as Qt does.
using QtReason = QWebEngineDownloadRequest::DownloadInterruptReason;
// These checks keep the core's interrupt reasons numerically equal to Qt's, so a value can pass
// between the two by number; any mismatch stops the build.
static_assert(int(DownloadInterruptReason::FileFailed) == QtReason::FileFailed);
static_assert(int(DownloadInterruptReason::FileNoSpace) == QtReason::FileNoSpace);
static_assert(int(DownloadInterruptReason::FileHashMismatch) == QtReason::FileHashMismatch);
static_assert(int(DownloadInterruptReason::NetworkFailed) == QtReason::NetworkFailed);
static_assert(int(DownloadInterruptReason::NetworkInvalidRequest) == QtReason::NetworkInvalidRequest);
static_assert(int(DownloadInterruptReason::ServerFailed) == QtReason::ServerFailed);
static_assert(int(DownloadInterruptReason::ServerUnreachable) == QtReason::ServerUnreachable);
static_assert(int(DownloadInterruptReason::UserCanceled) == QtReason::UserCanceled);

QString ProposedDownloadFile(const QString& suggestedName)
{
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // ProposedDownloadFolder gets the downloads location, whether it is an existing folder, and
    // the home path, and chooses among them.
    const std::string folder = ProposedDownloadFolder(
        downloads.toStdString(), QFileInfo(downloads).isDir(), QDir::homePath().toStdString());
    const QString name = QString::fromStdU16String(
        ReadableDownloadName(suggestedName.toStdU16String(), Gb18030ToWide));
    return QString::fromStdString(ProposedDownloadPath(folder, name.toStdString()));
}

QString AskSaveTarget(QWidget& owner, const QString& suggestedName)
{
    QFileDialog dialog(&owner);
    // Qt's own dialog is used because a proxy model applies only to it; the dialog owns the
    // FileDetailsModel.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new FileDetailsModel(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(ProposedDownloadFile(suggestedName));
    // A cancelled dialog gives an empty string, which Start takes as a refusal; otherwise the
    // first selected file is returned.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}

bool DownloadManager::Start(QWebEngineDownloadRequest* download, const QString& suggestedName,
                            QWidget& dialogOwner, QWidget& mainWindow)
{
    // A download seen again under the same id keeps its earlier target and asks nothing.
    const auto placed = m_targets.find(download->id());
    const QString target =
        placed != m_targets.end() ? placed->second : AskSaveTarget(dialogOwner, suggestedName);
    // With no target the request is cancelled, and false tells the caller that nothing started.
    if (target.isEmpty()) {
        download->cancel();
        return false;
    }
    const QFileInfo targetFile(target);
    // The target is split into folder and file name, e.g. /home/u/Downloads/a.pdf gives
    // /home/u/Downloads and a.pdf.
    download->setDownloadDirectory(targetFile.absolutePath());
    download->setDownloadFileName(targetFile.fileName());
    // Recorded so that a later Start for the same id skips the dialog.
    m_targets[download->id()] = target;
    ProgressWindow(mainWindow).Track(download);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this,
            [this, download] { OnStateChanged(download); });
    download->accept();
    return true;
}

void DownloadManager::OnStateChanged(QWebEngineDownloadRequest* download)
{
    switch (download->state()) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        ShowMessageBox(u"下载成功");
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        // The engine has given up resuming it; its partial file goes.
        ShowMessageBox(DownloadFailureText(download->downloadFileName().toStdU16String(),
                                           download->interruptReason()));
        download->cancel();
        break;
    default:
        break;
    }
}

bool DownloadManager::MayEndSession(QWidget& questionParent)
{
    // No progress window means no download was ever accepted; no running downloads also lets the
    // session end; only otherwise is the user asked.
    return !m_progressWindow || m_progressWindow->RunningCount() == 0 ||
           m_progressWindow->ConfirmEndingDownloads(&questionParent);
}

DownloadProgressWindow& DownloadManager::ProgressWindow(QWidget& mainWindow)
{
    // Made on the first download and parented to that main window; later calls ignore the
    // argument.
    if (!m_progressWindow)
        m_progressWindow = new DownloadProgressWindow(&mainWindow);
    return *m_progressWindow;
}
