#include <QApplication>

#include "app/desktop_session_linux.h"
#include "app/single_instance.h"
#include "app/vantor.h"
#include "platform/qt_services.h"
#include "platform/ui_translations.h"

int main(int argc, char* argv[])
{
    // Qt reads its platform and input method from the environment as the
    // application object starts.
    PrepareDesktopSession();
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("vantor"));
    SingleInstance session;
    if (!session.Claim())
        return 0;
    InstallChineseTranslations(application);
    InstallMessageBoxWindow();
    InstallEventPump();
    theApp.InitInstance();
    return 0;
}
