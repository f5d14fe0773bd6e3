/*
 * Checks how ReadDesktopSession finds ibus from the address files in a temporary configuration
 * folder. Each case writes at most one file. ibus counts as running only when the file lies under
 * ibus/bus and its IBUS_DAEMON_PID names a live process. A second test exports QT_IM_MODULE and
 * expects that module to be taken as it is, with no address file read.
 */
#include "app/desktop_session_linux.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/support/temporary_folder.h"

namespace {

// ibus's address files as a user's configuration folder holds them; the
// session bus is out of reach (the tests run with DBUS_SESSION_BUS_ADDRESS
// "disabled:").
struct AddressFileCase {
    const char* name;
    const char* file;  // below the configuration folder; none when empty
    std::string content;
    // Expected result: true only for the case whose file is in ibus/bus and names this test's own
    // pid.
    bool ibusRunning;
};

// Gives gtest the case's name to print, in place of the struct's raw bytes.
void PrintTo(const AddressFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// This test's own pid, which is surely alive while the test runs, so a file naming it stands for a
// running daemon.
const std::string kThisProcess = std::to_string(getpid());
// Beyond any pid_max: no such process.
const std::string kEndedProcess = "2000000000";

const AddressFileCase kCases[] = {
    {"NoFile", "", "", false},
    {"RunningDaemon", "ibus/bus/0123-unix-0",
     "# This file is created by ibus-daemon\nIBUS_ADDRESS=unix:abstract=/tmp/x\nIBUS_DAEMON_PID=" +
         kThisProcess + "\n",
     true},
    {"EndedDaemon", "ibus/bus/0123-unix-0", "IBUS_ADDRESS=unix:abstract=/tmp/x\nIBUS_DAEMON_PID=" + kEndedProcess + "\n",
     false},
    {"NoPid", "ibus/bus/0123-unix-0", "IBUS_ADDRESS=unix:abstract=/tmp/x\n", false},
    {"PidNotANumber", "ibus/bus/0123-unix-0", "IBUS_DAEMON_PID=self\n", false},
    {"FileElsewhere", "ibus/0123-unix-0", "IBUS_DAEMON_PID=" + kThisProcess + "\n", false},
};

class DesktopSessionLinuxTest : public testing::TestWithParam<AddressFileCase> {
protected:
    // An exported module would make ReadDesktopSession skip the address files, as the second test
    // shows, so each case starts with none exported.
    void SetUp() override { unsetenv("QT_IM_MODULE"); }
};

TEST_P(DesktopSessionLinuxTest, FindsIbusByItsAddressFile)
{
    const AddressFileCase& c = GetParam();
    TemporaryFolder config;
    // The "NoFile" case has an empty path, so it writes nothing.
    if (*c.file)
        config.write(c.file, c.content);
    const DesktopSession session = ReadDesktopSession(config.path().string());
    EXPECT_EQ(session.ibusRunning, c.ibusRunning);
    // No fcitx state is written into the folder, so fcitx is expected as not running in every
    // case.
    EXPECT_FALSE(session.fcitxRunning);
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopSessionLinuxTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AddressFileCase>& info) { return info.param.name; });

TEST(DesktopSessionLinux, TakesTheExportedModuleWithoutLooking)
{
    TemporaryFolder config;
    config.write("ibus/bus/0123-unix-0", "IBUS_DAEMON_PID=" + kThisProcess + "\n");
    // The third argument 1 overwrites any value already set.
    setenv("QT_IM_MODULE", "xim", 1);
    const DesktopSession session = ReadDesktopSession(config.path().string());
    // Removed straight after the read so the exported module does not reach later tests.
    unsetenv("QT_IM_MODULE");
    EXPECT_EQ(session.inputMethodModule, "xim");
    // The file names this live process, yet ibus is reported as not running, because the exported
    // module is taken without looking.
    EXPECT_FALSE(session.ibusRunning);
}

}
