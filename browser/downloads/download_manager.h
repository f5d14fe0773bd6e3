#pragma once

#include <map>

#include <QObject>
#include <QPointer>
#include <QString>

class DownloadProgressWindow;
class QWebEngineDownloadRequest;
class QWidget;

// Every download of the session, from the save dialog to its end: where each
// one goes, the progress window, and the message at its end. Made once at
// start-up, it outlives every browser window.
class DownloadManager : public QObject {
    Q_OBJECT

public:
    // Asks in a save dialog over `dialogOwner` where `download` goes, and
    // starts it; one the engine resumes goes where it went before. False when
    // the user declined, and the download is then cancelled. The progress
    // window stays above `mainWindow`.
    bool Start(QWebEngineDownloadRequest* download, const QString& suggestedName, QWidget& dialogOwner,
               QWidget& mainWindow);

    // False when downloads run and the user chose to keep waiting for them.
    bool MayEndSession(QWidget& questionParent);

private:
    void OnStateChanged(QWebEngineDownloadRequest* download);
    DownloadProgressWindow& ProgressWindow(QWidget& mainWindow);

    // Made at the first download: most sessions have none.
    QPointer<DownloadProgressWindow> m_progressWindow;
    // Where each download placed by the user goes, by the engine's id: the
    // engine asks again when it resumes an interrupted download.
    std::map<quint32, QString> m_targets;
};
