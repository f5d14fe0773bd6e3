#include "browser/agency_sites/navigation_guard.h"

#include <string>
#include <vector>

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "browser/agency_sites/agency_sites.h"
#include "launch/launch_state.h"
#include "platform/registrable_domain.h"

namespace {

// In the form the public-suffix list and the comparison take: lower case,
// international names in their ASCII form.
std::string HostOf(const QUrl& url)
{
    return url.host(QUrl::EncodeUnicode).toLower().toStdString();
}

// "host" or "host:port" as the configuration file holds it.
std::string HostOfAuthority(const std::u16string& authority)
{
    const QUrl url(QStringLiteral("http://") + QString::fromStdU16String(authority), QUrl::StrictMode);
    return url.isValid() ? HostOf(url) : std::string();
}

// Read afresh at every decision: the start page is decided after the first
// pages have been made.
AgencySites SitesOfThisStart()
{
    std::vector<std::string> trustedHosts;
    for (const std::u16string& host : LaunchState.TrustedHosts)
        trustedHosts.push_back(HostOfAuthority(host));
    return AgencySites(RegistrableDomain,
                       {HostOfAuthority(LaunchState.HttpServer),
                        HostOf(QUrl(QString::fromStdU16String(LaunchState.StartUrl)))},
                       std::move(trustedHosts));
}

}

NavigationGuard::NavigationGuard(QObject* parent) : QObject(parent) {}

bool NavigationGuard::Allows(const QUrl& url, NavigationFrame frame, NavigationStarter starter,
                             QWidget* dialogParent)
{
    const NavigationTarget target{url.scheme().toLower().toStdString(), HostOf(url), frame, starter};
    switch (DecideNavigation(target, SitesOfThisStart())) {
    case NavigationAction::Load:
        return true;
    case NavigationAction::OpenInDesktopBrowser:
        m_handOver.Open(url);
        return false;
    case NavigationAction::AskToOpenProgram:
        AskToOpenProgram(url, dialogParent);
        return false;
    case NavigationAction::Refuse:
        break;
    }
    return false;
}

void NavigationGuard::AskToOpenProgram(const QUrl& url, QWidget* dialogParent)
{
    // Asked once the engine has its answer: the question's own event loop
    // must not run inside the engine's call.
    QMetaObject::invokeMethod(
        this,
        [this, url, parent = QPointer<QWidget>(dialogParent)] {
            QMessageBox question(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                                 QStringLiteral("网页要用其他程序打开“%1:”链接。\n要打开吗？")
                                     .arg(url.scheme()),
                                 QMessageBox::Yes | QMessageBox::No, parent);
            question.setTextFormat(Qt::PlainText);
            question.setDefaultButton(QMessageBox::No);
            if (question.exec() == QMessageBox::Yes)
                m_handOver.Open(url);
        },
        Qt::QueuedConnection);
}
