/*
 * Picks the Qt input method module and display platform to export from a session already read; an
 * empty result means leave the environment alone.
 */
#include "app/desktop_session.h"

std::string ChosenInputMethodModule(const DesktopSession& session)
{
    if (!session.inputMethodModule.empty())
        return {};
    // fcitx5's Qt 6 module speaks to fcitx 4 as well.
    if (session.fcitxRunning)
        return "fcitx";
    if (session.ibusRunning)
        return "ibus";
    return {};
}

std::string ChosenDisplayPlatform(const DesktopSession& session)
{
    if (!session.displayPlatform.empty())
        return {};
    if (session.waylandSession && session.x11Display)
        return "xcb";
    return {};
}
