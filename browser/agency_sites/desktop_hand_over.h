#pragma once

#include <QObject>

class QUrl;

// Gives an address to the desktop with xdg-open, which opens a web page in
// the user's own web browser and another scheme in the program the desktop
// associates with it. Says so when the desktop has no such program.
class DesktopHandOver : public QObject {
    Q_OBJECT

public:
    explicit DesktopHandOver(QObject* parent = nullptr);

    void Open(const QUrl& url);
};
