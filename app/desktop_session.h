#pragma once

#include <string>

// What the desktop session says before the application object exists: the
// settings the user's session exported for Qt, the displays it offers and the
// input methods running for this user.
struct DesktopSession {
    std::string inputMethodModule;  // QT_IM_MODULE; empty when unset
    std::string displayPlatform;    // QT_QPA_PLATFORM; empty when unset
    bool waylandSession = false;    // a Wayland compositor is the session's display
    bool x11Display = false;        // an X server (XWayland in a Wayland session) is reachable
    bool fcitxRunning = false;      // fcitx 5 or fcitx 4 owns its name on the session bus
    bool ibusRunning = false;       // ibus owns its name or has published its address
};

// The Qt input method module to use; empty when the session's choice (or Qt's
// default) stands. An exported module always wins.
std::string ChosenInputMethodModule(const DesktopSession& session);

// The Qt platform to use; empty when the session's choice (or Qt's default)
// stands. In a Wayland session that offers XWayland the launcher runs as an
// X11 client, where Qt 6.4 can raise its window, place its pop-ups and talk
// to every input method.
std::string ChosenDisplayPlatform(const DesktopSession& session);
