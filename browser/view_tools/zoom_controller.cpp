/*
 * Steps a view's zoom through the levels given by NextZoomIn and NextZoomOut. Each chosen factor
 * is stored under the page's host and applied again after navigations. A label over the view shows
 * the new level for a while. Keys come in through ZoomIn, ZoomOut and ResetZoom. Ctrl+wheel comes
 * in through an event filter on each widget child of the view. SetZoom sets, stores and shows a
 * level, while ApplyStoredZoom only sets it.
 */
#include "browser/view_tools/zoom_controller.h"

#include <QChildEvent>
#include <QLabel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>
#include <QWheelEvent>

#include "browser/view_tools/zoom_levels.h"
#include "browser/view_tools/zoom_store.h"

namespace {

constexpr int kIndicatorTop = 12;

// Shared by every controller and read only in the constructor, so a change affects only
// controllers made afterwards.
int s_indicatorMilliseconds = 1500;

}

void ZoomController::SetIndicatorDuration(int milliseconds)
{
    s_indicatorMilliseconds = milliseconds;
}

ZoomController::ZoomController(QWebEngineView* view)
    : QObject(view), m_view(view), m_indicator(new QLabel(view))
{
    m_indicator->setObjectName(QStringLiteral("zoomIndicator"));
    // Clicks pass through the indicator to the page beneath it.
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->setStyleSheet(QStringLiteral(
        "QLabel { background: rgba(40, 40, 40, 220); color: white; border-radius: 6px;"
        " padding: 6px 14px; font-size: 15px; }"));
    m_indicator->hide();
    m_indicatorTimer.setSingleShot(true);
    m_indicatorTimer.setInterval(s_indicatorMilliseconds);
    connect(&m_indicatorTimer, &QTimer::timeout, m_indicator, &QWidget::hide);

    // Each navigation may hand the page to another renderer, which starts at
    // 100 %: the host's level is set again once the page is there.
    connect(view->page(), &QWebEnginePage::urlChanged, this, &ZoomController::ApplyStoredZoom);
    connect(view->page(), &QWebEnginePage::loadingChanged, this,
            [this](const QWebEngineLoadingInfo& info) {
                // Every status except the start applies the host's level again: success, stop and
                // failure alike.
                if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
                    ApplyStoredZoom();
            });

    // The engine zooms on Ctrl+wheel by itself, by steps of its own that
    // nobody would remember: the wheel takes the same steps as the keys.
    view->installEventFilter(this);
    // Children present now are watched here; those added later arrive through ChildAdded in
    // eventFilter.
    for (QObject* child : view->children())
        WatchWheelOf(child);
}

void ZoomController::ZoomIn()
{
    SetZoom(NextZoomIn(m_view->zoomFactor()));
}

void ZoomController::ZoomOut()
{
    SetZoom(NextZoomOut(m_view->zoomFactor()));
}

void ZoomController::ResetZoom()
{
    SetZoom(1.0);
}

bool ZoomController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::ChildAdded)
            WatchWheelOf(static_cast<QChildEvent*>(event)->child());
        return false;
    }
    if (event->type() != QEvent::Wheel)
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier))
        return false;
    const int delta = wheel->angleDelta().y();
    // One step per event, whatever the size. A notch up with angleDelta().y() of 120 gives one
    // ZoomIn. A Ctrl scroll with y of 0 changes nothing but is still swallowed.
    if (delta > 0)
        ZoomIn();
    else if (delta < 0)
        ZoomOut();
    return true;
}

void ZoomController::SetZoom(double factor)
{
    m_view->setZoomFactor(factor);
    const QString host = CurrentHost();
    // A page with no host, such as a local file, is zoomed but nothing is stored.
    if (!host.isEmpty())
        StoreZoom(host, factor);
    ShowIndicator(factor);
}

void ZoomController::ApplyStoredZoom()
{
    const QString host = CurrentHost();
    if (host.isEmpty())
        return;
    const double factor = StoredZoom(host);
    // The factor is set only when it really differs, so repeated load steps on the same host leave
    // the view alone.
    if (!qFuzzyCompare(m_view->zoomFactor(), factor))
        m_view->setZoomFactor(factor);
}

void ZoomController::WatchWheelOf(QObject* child)
{
    // Only widgets get the filter. The indicator, itself a child of the view, is left out.
    if (child->isWidgetType() && child != m_indicator)
        child->installEventFilter(this);
}

void ZoomController::ShowIndicator(double factor)
{
    m_indicator->setText(QStringLiteral("缩放：%1%").arg(ZoomPercent(factor)));
    m_indicator->adjustSize();
    // Centred across the view: a view 800 pixels wide and a label 120 wide put the label at x 340,
    // 12 pixels from the top.
    m_indicator->move((m_view->width() - m_indicator->width()) / 2, kIndicatorTop);
    m_indicator->show();
    m_indicator->raise();
    // Restarting the timer on each step keeps the label up for the full duration after the last
    // step.
    m_indicatorTimer.start();
}

QString ZoomController::CurrentHost() const
{
    // FullyEncoded gives an international host in its ASCII form, so the stored key is plain
    // ASCII.
    return m_view->url().host(QUrl::FullyEncoded);
}
