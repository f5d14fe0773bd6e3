/*
 * A frameless, application-modal box showing the icon and the lookup message, sized once to its
 * layout's hint. Both show functions centre its frame on a point before showing it: the dialog's
 * centre or the centre of the screen's available area. Close requests are ignored, so the window
 * goes only when its owner hides or destroys it.
 */
#include "config/site_lookup_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

#include "res/app_icon.h"

SiteLookupWindow::SiteLookupWindow()
{
    setWindowTitle(QStringLiteral("正在查询站点"));
    setWindowIcon(AppIcon());
    // No title bar: a close box would promise a cancel there is not.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setWindowModality(Qt::ApplicationModal);

    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("正在查询站点…"), this);
    text->setObjectName(QStringLiteral("lookupText"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 18, 32, 18);
    layout->setSpacing(14);
    layout->addWidget(icon);
    layout->addWidget(text);
    // The size is fixed at the hint computed here, so a longer text later would not enlarge the
    // window.
    setFixedSize(sizeHint());
}

void SiteLookupWindow::ShowInPlaceOf(const QWidget& dialog)
{
    // frameGeometry gives the size to centre even before the first show; moveCenter shifts the
    // rectangle and keeps its size.
    QRect place = frameGeometry();
    place.moveCenter(dialog.frameGeometry().center());
    move(place.topLeft());
    show();
}

void SiteLookupWindow::ShowCentred()
{
    QRect place = frameGeometry();
    // availableGeometry leaves out the areas the desktop reserves, such as panels.
    place.moveCenter(screen()->availableGeometry().center());
    move(place.topLeft());
    show();
}

void SiteLookupWindow::closeEvent(QCloseEvent* event)
{
    // Only close requests are refused; hide() and deletion still remove the window.
    event->ignore();
}
