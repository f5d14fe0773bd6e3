/*
 * Lists running downloads as DownloadProgressRow children in one vertical layout. Track drops any
 * row for the same id or for a request that is gone, then adds a row. That row leaves when its
 * request reaches any state other than requested or in progress. A hidden window is placed at the
 * bottom right of the screen and shown. RemoveRow detaches and deletes a row and hides the window
 * when the last row goes. ConfirmEndingDownloads asks the user and, on consent, cancels every
 * listed request.
 */
#include "browser/downloads/download_progress_window.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

#include "browser/downloads/download_progress_row.h"

namespace {

// Every row is fixed to this width, so the window's width does not follow file names.
constexpr int kWidth = 460;
constexpr int kScreenMargin = 24;

}

DownloadProgressWindow::DownloadProgressWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool), m_rows(new QVBoxLayout(this))
{
    setWindowTitle(QStringLiteral("正在下载"));
    setObjectName(QStringLiteral("downloadProgressWindow"));
    m_rows->setSizeConstraint(QLayout::SetFixedSize);
}

void DownloadProgressWindow::Track(QWebEngineDownloadRequest* download)
{
    // A resumed download comes back as a new request under the same id.
    for (auto* row : findChildren<DownloadProgressRow*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Rows whose request the engine has already deleted are cleared here too.
        if (!row->Download() || row->Download()->id() == download->id())
            RemoveRow(row);
    }
    auto* row = new DownloadProgressRow(download, this);
    row->setFixedWidth(kWidth);
    m_rows->addWidget(row);
    // The row is the context, so this connection ends when the row is destroyed.
    connect(download, &QWebEngineDownloadRequest::stateChanged, row,
            [this, row](QWebEngineDownloadRequest::DownloadState state) {
                // Completed, cancelled and interrupted downloads all leave the list.
                if (state != QWebEngineDownloadRequest::DownloadRequested &&
                    state != QWebEngineDownloadRequest::DownloadInProgress)
                    RemoveRow(row);
            });
    // A window that is already shown stays where it is, and only a hidden one is placed again.
    if (isVisible())
        return;
    // Bottom right of the screen, out of the way of the page.
    adjustSize();
    // adjustSize just before makes width() and height() fit the new row. The owner's screen is
    // used, or the primary screen when there is no owner.
    const QRect screen = (parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
                             ->availableGeometry();
    // The bottom gap is three margins (72 px). Example: available right 1919 and bottom 1039, with
    // a window of 480 × 100, give x = 1415 and y = 867.
    move(screen.right() - width() - kScreenMargin, screen.bottom() - height() - kScreenMargin * 3);
    show();
}

int DownloadProgressWindow::RunningCount() const
{
    // Only direct child rows count, and RemoveRow detaches a row at once, so rows waiting for
    // deletion are not counted.
    return static_cast<int>(findChildren<DownloadProgressRow*>(QString(), Qt::FindDirectChildrenOnly).size());
}

bool DownloadProgressWindow::ConfirmEndingDownloads(QWidget* questionParent)
{
    QMessageBox question(QMessageBox::Warning, questionParent->windowTitle(),
                         QStringLiteral("下载尚未完成。现在关闭会取消正在进行的下载，"
                                        "已下载的部分将被删除。"),
                         QMessageBox::NoButton, questionParent);
    // "Keep waiting" is both the default and the escape button, so Enter, Escape or closing the
    // box leaves the downloads running. Only a click on "end" cancels them.
    QPushButton* wait = question.addButton(QStringLiteral("继续等待"), QMessageBox::RejectRole);
    QPushButton* end = question.addButton(QStringLiteral("取消下载并关闭"), QMessageBox::AcceptRole);
    wait->setObjectName(QStringLiteral("keepWaiting"));
    end->setObjectName(QStringLiteral("endDownloads"));
    question.setDefaultButton(wait);
    question.setEscapeButton(wait);
    question.exec();
    if (question.clickedButton() != end)
        return false;
    CancelAll();
    return true;
}

void DownloadProgressWindow::RemoveRow(QWidget* row)
{
    row->hide();
    m_rows->removeWidget(row);
    row->setParent(nullptr);
    // deleteLater, not delete, because RemoveRow is called from inside a slot whose context is the
    // row itself.
    row->deleteLater();
    // RunningCount no longer sees this row, since its parent was cleared above.
    if (RunningCount() == 0)
        hide();
    else
        adjustSize();
}

void DownloadProgressWindow::CancelAll()
{
    for (auto* row : findChildren<DownloadProgressRow*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Rows whose request is already destroyed are skipped.
        if (row->Download())
            row->Download()->cancel();
    }
}
