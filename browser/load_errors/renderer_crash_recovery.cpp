/*
 * Turns each renderer death of a page into RendererCrashPolicy's answer. A first abnormal death
 * reloads the page on the next event-loop turn, and a repeated one shows a CrashNotice whose
 * button reloads. m_bReloading marks a reload this object started, so that the next finished load
 * gives the view the keyboard focus.
 */
#include "browser/load_errors/renderer_crash_recovery.h"

#include <QTimer>
#include <QWebEngineView>

#include "browser/load_errors/crash_notice.h"

RendererCrashRecovery::RendererCrashRecovery(QWebEnginePage& page, QWebEngineView& view)
    : QObject(&view), m_page(page), m_view(view)
{
    connect(&page, &QWebEnginePage::renderProcessTerminated, this,
            &RendererCrashRecovery::OnRenderProcessTerminated);
    connect(&page, &QWebEnginePage::loadFinished, this, &RendererCrashRecovery::OnLoadFinished);
}

void RendererCrashRecovery::OnRenderProcessTerminated(
    QWebEnginePage::RenderProcessTerminationStatus status)
{
    const bool normalExit = status == QWebEnginePage::NormalTerminationStatus;
    switch (m_policy.OnRendererGone(normalExit, RendererCrashPolicy::Clock::now())) {
    case RendererCrashResponse::None:
        return;
    case RendererCrashResponse::ReloadByItself:
        // Not inside the engine's own report of the death.
        QTimer::singleShot(0, this, &RendererCrashRecovery::Reload);
        return;
    case RendererCrashResponse::ShowNotice:
        // Unmarks a reload still pending, so a load ending while the notice shows leaves the focus
        // where it is.
        m_bReloading = false;
        Notice().ShowOverPage();
        return;
    }
}

void RendererCrashRecovery::Reload()
{
    // A reload from the notice's button hides the notice first.
    if (m_notice)
        m_notice->hide();
    m_bReloading = true;
    m_page.triggerAction(QWebEnginePage::Reload);
}

CrashNotice& RendererCrashRecovery::Notice()
{
    // Made at the first need: most pages never show it.
    if (!m_notice) {
        m_notice = new CrashNotice(m_view);
        connect(m_notice, &CrashNotice::reloadClicked, this, &RendererCrashRecovery::Reload);
    }
    return *m_notice;
}

void RendererCrashRecovery::OnLoadFinished(bool)
{
    // Only a load this object started moves the focus to the view; other loads leave it alone.
    if (!m_bReloading)
        return;
    m_bReloading = false;
    m_view.setFocus();
}
