#pragma once

#include <QObject>

class QWebEngineView;

// The mouse's back button goes back as Alt+Left does, past a failed load and
// its error page. The view draws its page in a child widget that the engine
// may replace, so every child is watched as it comes.
class MouseBackButton : public QObject {
    Q_OBJECT

public:
    explicit MouseBackButton(QWebEngineView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWebEngineView* m_view;
};
