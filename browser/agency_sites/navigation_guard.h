#pragma once

#include <QObject>

#include "browser/agency_sites/desktop_hand_over.h"
#include "browser/agency_sites/navigation_policy.h"

class QUrl;
class QWidget;

// Applies the navigation rule for every browser of the launcher: a page of
// another site goes to the desktop's web browser, another program's link
// only after the user agreed, a local file nowhere. The agency's sites are
// those of this start's launch state.
class NavigationGuard : public QObject {
    Q_OBJECT

public:
    explicit NavigationGuard(QObject* parent = nullptr);

    // True when the browser loads `url` itself; otherwise the address has
    // been handed on, or is being asked about over `dialogParent`.
    bool Allows(const QUrl& url, NavigationFrame frame, NavigationStarter starter,
                QWidget* dialogParent);

private:
    void AskToOpenProgram(const QUrl& url, QWidget* dialogParent);

    DesktopHandOver m_handOver;
};
