/*
 * Answers a page's feature permission requests from the session's stored answers first, and
 * otherwise from a question box. The new answer is stored, so later requests for the same origin
 * and feature skip the question. Features that FeatureText leaves empty are denied without asking,
 * and that denial is stored like any other answer.
 */
#include "browser/site_requests/permission_question.h"

#include <QMessageBox>
#include <QPushButton>

#include "browser/site_requests/permission_answers.h"
#include "browser/window/dialog_parent.h"

namespace {

// What the site asks to do, as the question names it; empty for a feature
// that is never asked.
QString FeatureText(QWebEnginePage::Feature feature)
{
    // MouseLock falls out of the switch, so it has no text and is never asked.
    switch (feature) {
    case QWebEnginePage::Notifications: return QStringLiteral("显示通知");
    case QWebEnginePage::Geolocation: return QStringLiteral("获取您的位置");
    case QWebEnginePage::MediaAudioCapture: return QStringLiteral("使用您的麦克风");
    case QWebEnginePage::MediaVideoCapture: return QStringLiteral("使用您的摄像头");
    case QWebEnginePage::MediaAudioVideoCapture: return QStringLiteral("使用您的摄像头和麦克风");
    case QWebEnginePage::DesktopVideoCapture: return QStringLiteral("共享您的屏幕");
    case QWebEnginePage::DesktopAudioVideoCapture: return QStringLiteral("共享您的屏幕和声音");
    case QWebEnginePage::MouseLock: break;
    }
    return QString();
}

}

PermissionQuestion::PermissionQuestion(QWebEnginePage* page, PermissionAnswers& answers)
    : QObject(page), m_page(page), m_answers(answers)
{
    connect(page, &QWebEnginePage::featurePermissionRequested, this,
            &PermissionQuestion::OnRequested);
}

void PermissionQuestion::OnRequested(const QUrl& origin, QWebEnginePage::Feature feature)
{
    // The origin's full string is the key, so the same host under another scheme or port counts as
    // a different site.
    const std::string site = origin.toString().toStdString();
    std::optional<bool> granted = m_answers.Find(site, feature);
    if (!granted) {
        // The && short-circuits, so Ask runs only for features that have text and no box appears
        // for the others.
        granted = !FeatureText(feature).isEmpty() && Ask(origin, feature);
        m_answers.Remember(site, feature, *granted);
    }
    // A stored answer is handed over as the user's own, even when it was given on an earlier page.
    m_page->setFeaturePermission(origin, feature,
                                 *granted ? QWebEnginePage::PermissionGrantedByUser
                                          : QWebEnginePage::PermissionDeniedByUser);
}

bool PermissionQuestion::Ask(const QUrl& origin, QWebEnginePage::Feature feature) const
{
    QWidget* parent = DialogParentOf(m_page);
    QMessageBox question(QMessageBox::Question, QStringLiteral("权限请求"),
                         QStringLiteral("网站 %1 请求%2。\n是否允许？")
                             .arg(origin.toDisplayString(), FeatureText(feature)),
                         QMessageBox::NoButton, parent);
    QPushButton* allow = question.addButton(QStringLiteral("允许"), QMessageBox::AcceptRole);
    QPushButton* deny = question.addButton(QStringLiteral("拒绝"), QMessageBox::RejectRole);
    allow->setObjectName(QStringLiteral("allow"));
    deny->setObjectName(QStringLiteral("deny"));
    // Deny is both the default and the escape button, so Enter, Esc or closing the box all refuse.
    question.setDefaultButton(deny);
    question.setEscapeButton(deny);
    question.exec();
    // After Esc or a close, clickedButton is the escape button, deny, so only a click on allow
    // grants.
    return question.clickedButton() == allow;
}
