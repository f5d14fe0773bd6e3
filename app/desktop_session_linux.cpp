/*
 * Fills a DesktopSession from this process's environment and then writes Qt's platform and input
 * method choices back into it. The session bus and ibus's address files are consulted only when no
 * input method module is exported. SessionBusAddress finds an existing bus and never one that
 * would be autolaunched. SessionBus opens a private connection, registers with Hello and answers
 * NameHasOwner queries, each bounded by kBusTimeoutMs. PrepareDesktopSession has to run before the
 * application object exists, because Qt reads these variables as it starts.
 */
#include "app/desktop_session_linux.h"

#include <dbus/dbus.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// A bus that does not answer must not hold up the start.
constexpr int kBusTimeoutMs = 1000;

// Unset and empty variables both come back as an empty string, so callers treat them alike.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The exported session bus, else the user bus in the runtime folder; never
// one that would have to be started.
std::string SessionBusAddress()
{
    const std::string exported = Environment("DBUS_SESSION_BUS_ADDRESS");
    // An autolaunch address would start a bus daemon, so it counts as no bus; comparing 11
    // characters matches just the "autolaunch:" prefix.
    if (exported.compare(0, 11, "autolaunch:") == 0)
        return {};
    if (!exported.empty())
        return exported;
    const std::string runtime = Environment("XDG_RUNTIME_DIR");
    if (runtime.empty())
        return {};
    const std::string socket = runtime + "/bus";
    struct stat info {};
    // The path must exist and be a socket; a missing path or a plain file gives no address.
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return {};
    return "unix:path=" + socket;
}

class SessionBus {
public:
    explicit SessionBus(const std::string& address)
    {
        if (address.empty())
            return;
        DBusError error;
        dbus_error_init(&error);
        // A private connection belongs to this object alone, which is what lets Close shut it.
        m_connection = dbus_connection_open_private(address.c_str(), &error);
        // The error text is not used; a failure shows only as a null connection.
        dbus_error_free(&error);
        // Hello registers the connection with the bus before any other call; with no answer the
        // connection is dropped, and HasOwner then returns false.
        if (m_connection && !CallBus("Hello", nullptr))
            Close();
    }
    ~SessionBus() { Close(); }
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool HasOwner(const char* name)
    {
        if (!m_connection)
            return false;
        const std::unique_ptr<DBusMessage, void (*)(DBusMessage*)> reply(
            CallBus("NameHasOwner", name), dbus_message_unref);
        dbus_bool_t owned = FALSE;
        // False when there is no reply, when the reply holds no boolean, or when the name has no
        // owner.
        return reply && dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_BOOLEAN, &owned,
                                              DBUS_TYPE_INVALID) &&
               owned;
    }

private:
    // The bus's reply to one of its own methods, with one string argument or
    // none; null on an error or when it did not answer in time.
    DBusMessage* CallBus(const char* method, const char* argument)
    {
        DBusMessage* call = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                         "org.freedesktop.DBus", method);
        if (!call)
            return nullptr;
        if (argument)
            dbus_message_append_args(call, DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID);
        DBusError error;
        dbus_error_init(&error);
        DBusMessage* reply =
            dbus_connection_send_with_reply_and_block(m_connection, call, kBusTimeoutMs, &error);
        dbus_error_free(&error);
        // The call message is released here; the reply, if any, is the caller's to unref.
        dbus_message_unref(call);
        return reply;
    }

    void Close()
    {
        if (!m_connection)
            return;
        // A private connection is closed before its last reference is dropped.
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
        m_connection = nullptr;
    }

    DBusConnection* m_connection = nullptr;
};

// The process an ibus address file names, when it still runs.
bool NamesRunningDaemon(const std::string& path)
{
    std::ifstream file(path);
    const std::string key = "IBUS_DAEMON_PID=";
    std::string line;
    // At most 32 lines are read; the first line with the key decides, whatever its value.
    for (int lines = 0; lines < 32 && std::getline(file, line); ++lines) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        // strtol stops at the first non-digit, so "IBUS_DAEMON_PID=1234" gives 1234, while a
        // missing or malformed number gives 0 and counts as no daemon.
        const long pid = std::strtol(line.c_str() + key.size(), nullptr, 10);
        // Signal 0 sends nothing; kill succeeds only when the process exists and this user may
        // signal it.
        return pid > 0 && kill(static_cast<pid_t>(pid), 0) == 0;
    }
    return false;
}

// ibus publishes its address in a file per display under its configuration folder.
bool IbusAddressPublished(const std::string& configFolder)
{
    const std::string folder = configFolder + "/ibus/bus";
    DIR* directory = opendir(folder.c_str());
    if (!directory)
        return false;
    bool published = false;
    while (const dirent* entry = readdir(directory)) {
        // Entries starting with a dot, including . and .., are skipped; the first file that names
        // a live daemon ends the scan.
        if (entry->d_name[0] != '.' && NamesRunningDaemon(folder + "/" + entry->d_name)) {
            published = true;
            break;
        }
    }
    closedir(directory);
    return published;
}

std::string UserConfigFolder()
{
    const std::string configured = Environment("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME wins; otherwise $HOME/.config, which becomes "/.config" when HOME is unset.
    return configured.empty() ? Environment("HOME") + "/.config" : configured;
}

}

DesktopSession ReadDesktopSession(const std::string& configFolder)
{
    DesktopSession session;
    session.inputMethodModule = Environment("QT_IM_MODULE");
    session.displayPlatform = Environment("QT_QPA_PLATFORM");
    session.waylandSession =
        !Environment("WAYLAND_DISPLAY").empty() || Environment("XDG_SESSION_TYPE") == "wayland";
    session.x11Display = !Environment("DISPLAY").empty();
    // Nothing to look for when the session names its input method.
    if (!session.inputMethodModule.empty())
        return session;
    // An empty address leaves the bus unopened, and every HasOwner then returns false.
    SessionBus bus(SessionBusAddress());
    // The fcitx 4 name is queried only when fcitx 5's has no owner.
    session.fcitxRunning = bus.HasOwner("org.fcitx.Fcitx5") || bus.HasOwner("org.fcitx.Fcitx");
    // The file check runs only when the bus says no, so ibus can still be found with no reachable
    // bus.
    session.ibusRunning = bus.HasOwner("org.freedesktop.IBus") || IbusAddressPublished(configFolder);
    return session;
}

void PrepareDesktopSession()
{
    const DesktopSession session = ReadDesktopSession(UserConfigFolder());
    const std::string platform = ChosenDisplayPlatform(session);
    // setenv overwrites, but the Chosen functions return empty whenever the variable was already
    // exported.
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    const std::string module = ChosenInputMethodModule(session);
    if (!module.empty())
        setenv("QT_IM_MODULE", module.c_str(), 1);
}
