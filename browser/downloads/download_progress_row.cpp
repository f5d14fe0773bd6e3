/*
 * Builds the row for one download: the bold file name beside a cancel button, then a line of bytes
 * received, speed and time left. ShowProgress reads the received and total bytes, adds them with
 * the elapsed time to a DownloadRate and fills the three labels through the download_texts
 * functions. It runs on the engine's byte-count signals and also every 500 ms from m_refresh,
 * because the speed and the time left change even while no bytes arrive. m_download is a QPointer,
 * so it turns null once the engine deletes the request.
 */
#include "browser/downloads/download_progress_row.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QWebEngineDownloadRequest>

#include "browser/downloads/download_texts.h"

namespace {

// The speed and the time left change with time even while no bytes arrive.
constexpr int kRefreshMs = 500;

// An empty label with an object name, owned by `parent`, which deletes it.
QLabel* NamedLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

}

// The three labels are made in the initialiser list with the row as parent, so the row owns and
// deletes them.
DownloadProgressRow::DownloadProgressRow(QWebEngineDownloadRequest* download, QWidget* parent)
    : QWidget(parent),
      m_download(download),
      m_transferred(NamedLabel(QStringLiteral("transferred"), this)),
      m_speed(NamedLabel(QStringLiteral("speed"), this)),
      m_timeLeft(NamedLabel(QStringLiteral("timeLeft"), this))
{
    QLabel* name = NamedLabel(QStringLiteral("fileName"), this);
    name->setText(download->downloadFileName());
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(name, 0, 0, 1, 3);
    // The cancel button spans both text rows in the fourth column, and the name spans the three
    // columns above the numbers.
    layout->addWidget(cancel, 0, 3, 2, 1, Qt::AlignVCenter);
    layout->addWidget(m_transferred, 1, 0);
    layout->addWidget(m_speed, 1, 1);
    layout->addWidget(m_timeLeft, 1, 2);
    // The bytes column takes half of the spare width, and speed and time left take a quarter each.
    layout->setColumnStretch(0, 2);
    layout->setColumnStretch(1, 1);
    layout->setColumnStretch(2, 1);

    // Cancel only asks the engine to stop the request; the row does not remove itself here.
    connect(cancel, &QPushButton::clicked, download, &QWebEngineDownloadRequest::cancel);
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &DownloadProgressRow::ShowProgress);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this,
            &DownloadProgressRow::ShowProgress);
    connect(&m_refresh, &QTimer::timeout, this, &DownloadProgressRow::ShowProgress);
    // Sample times count from the row's creation. The first sample comes at once at about 0 ms, so
    // the speed reads 0 until a later sample shows more bytes at a later time.
    m_clock.start();
    m_refresh.start(kRefreshMs);
    ShowProgress();
}

QWebEngineDownloadRequest* DownloadProgressRow::Download() const
{
    return m_download;
}

void DownloadProgressRow::ShowProgress()
{
    // The refresh timer keeps firing after the engine has deleted the request, and the QPointer is
    // then null.
    if (!m_download)
        return;
    const qint64 received = m_download->receivedBytes();
    const qint64 total = m_download->totalBytes();
    // Example: if 1048576 bytes arrive between 0 ms and 500 ms, the rate is 1048576 × 1000 / 500 =
    // 2097152 B/s, shown as "2.0 MB/秒".
    m_rate.AddSample(m_clock.elapsed(), received);
    const double speed = m_rate.BytesPerSecond();
    m_transferred->setText(QString::fromStdU16String(TransferredText(received, total)));
    m_speed->setText(QString::fromStdU16String(SpeedText(speed)));
    m_timeLeft->setText(QString::fromStdU16String(TimeLeftText(received, total, speed)));
}
