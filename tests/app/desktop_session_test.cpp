/*
 * A table of DesktopSession values is fed to ChosenInputMethodModule and ChosenDisplayPlatform,
 * each row with the module and platform it expects. An empty expected string means nothing is
 * chosen, so whatever the session exported stays in force.
 */
#include "app/desktop_session.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SessionCase {
    const char* name;
    DesktopSession session;
    const char* inputMethodModule;
    const char* displayPlatform;
};

void PrintTo(const SessionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds an X11 session; a non-empty exportedModule stands for a module the session already
// exports.
DesktopSession X11(bool fcitx, bool ibus, const char* exportedModule = "")
{
    DesktopSession session;
    session.inputMethodModule = exportedModule;
    session.x11Display = true;
    session.fcitxRunning = fcitx;
    session.ibusRunning = ibus;
    return session;
}

// Every Wayland session here has ibus running; xwayland says whether an X11 display is there too.
DesktopSession Wayland(bool xwayland, const char* exportedPlatform = "")
{
    DesktopSession session;
    session.displayPlatform = exportedPlatform;
    session.waylandSession = true;
    session.x11Display = xwayland;
    session.ibusRunning = true;
    return session;
}

// When both are running, fcitx is chosen over ibus, and any exported module leaves both choices
// empty. On Wayland, "xcb" is chosen only when Xwayland is there, and an exported platform blocks
// that choice.
const SessionCase kCases[] = {
    {"NoInputMethodRunning", X11(false, false), "", ""},
    {"IbusRunning", X11(false, true), "ibus", ""},
    {"FcitxRunning", X11(true, false), "fcitx", ""},
    {"BothRunningFcitxFirst", X11(true, true), "fcitx", ""},
    {"ExportedIbusWins", X11(true, false, "ibus"), "", ""},
    {"ExportedXimWins", X11(false, true, "xim"), "", ""},
    {"WaylandWithXwayland", Wayland(true), "ibus", "xcb"},
    {"WaylandWithoutXwayland", Wayland(false), "ibus", ""},
    {"ExportedWaylandWins", Wayland(true, "wayland"), "ibus", ""},
};

class DesktopSessionTest : public testing::TestWithParam<SessionCase> {};

TEST_P(DesktopSessionTest, ChoosesOnlyWhatTheSessionLeavesOpen)
{
    const SessionCase& c = GetParam();
    // A const char* compared with a std::string compares text, not pointers.
    EXPECT_EQ(ChosenInputMethodModule(c.session), c.inputMethodModule);
    EXPECT_EQ(ChosenDisplayPlatform(c.session), c.displayPlatform);
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopSessionTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SessionCase>& info) { return info.param.name; });

}
