/*
 * Locates, reads and writes "QLX32-bs.ini". ReadConfigFile loads the text once into a ConfigFile,
 * and the Read* functions then look up keys of the one section in that text, so a start reads the
 * disk once. ReadLaunchSettings checks HttpServer, Para, Port and Path in that order, filling
 * LaunchState as it goes and stopping at the first empty entry with its message. WriteConfigFile
 * composes the provisioning text and replaces the file in the current directory, mapping the file
 * helper's result onto its own.
 */
#include "config/config_file.h"

#include "config/config_text.h"
#include "config/profile_reader.h"
#include "config/trusted_hosts.h"
#include "launch/launch_state.h"
#include "platform/code_page.h"
#include "platform/message_box.h"
#include "platform/working_file.h"

#include <cerrno>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

std::u16string ReadConfigValue(const ConfigFile& file, const char16_t* key,
                               const char16_t* defaultValue)
{
    return ReadProfileString(file.text, ConfigText::kSection, key, defaultValue);
}

}

std::u16string GetConfigFilePath()
{
    std::string directory(256, '\0');
    // getcwd fails with ERANGE while the buffer is too short; the buffer then doubles and the call
    // repeats: 256, 512, 1024 and so on.
    while (getcwd(directory.data(), directory.size()) == nullptr) {
        // Without a directory name the bare file name still resolves to the same file.
        if (errno != ERANGE)
            return ConfigText::kFileName;
        directory.resize(directory.size() * 2);
    }
    // getcwd ends the name with a NUL; cutting at the first NUL leaves just the directory.
    directory.resize(directory.find('\0'));
    return ToWide(directory) + u"/" + ConfigText::kFileName;
}

ConfigFile ReadConfigFile(const std::u16string& path)
{
    ConfigFile file;
    file.path = path;
    // A file that cannot be read reads like one without the section.
    file.text = ToWide(ReadRegularFile(ToNarrow(file.path), kSettingsFileBound).value_or(""));
    // Checked apart from the read, so a directory or an unreadable file at the path counts as
    // present with empty text.
    file.present = PathExists(ToNarrow(file.path));
    return file;
}

std::u16string ReadServerSetting(const ConfigFile& file)
{
    return ReadConfigValue(file, ConfigText::kHttpServerKey, ConfigText::kServerProbeDefault);
}

bool ReadLaunchSettings(const ConfigFile& file)
{
    const std::u16string& path = file.path;

    const std::u16string server =
        ReadConfigValue(file, ConfigText::kHttpServerKey, ConfigText::kHttpServerDefault);
    // An entry filled before a later one fails stays filled in LaunchState after a false return.
    if (server.empty()) {
        ShowMessageBox(MissingFileMessage(path));
        return false;
    }
    LaunchState.HttpServer = server;

    // Only whether Para is empty matters.
    if (ReadConfigValue(file, ConfigText::kParaKey, ConfigText::kParaDefault).empty()) {
        ShowMessageBox(MissingFileMessage(path));
        return false;
    }

    const std::u16string port = ReadConfigValue(file, ConfigText::kPortKey, ConfigText::kPortDefault);
    if (port.empty()) {
        ShowMessageBox(MissingKeyMessage(ConfigText::kPortKey, path));
        return false;
    }
    LaunchState.Port = port;

    const std::u16string pathValue =
        ReadConfigValue(file, ConfigText::kPathKey, ConfigText::kPathDefault);
    if (pathValue.empty()) {
        ShowMessageBox(MissingKeyMessage(ConfigText::kPathKey, path));
        return false;
    }
    LaunchState.Path = pathValue;
    return true;
}

std::vector<std::u16string> ReadTrustedHosts(const ConfigFile& file)
{
    return SplitTrustedHosts(
        ReadConfigValue(file, ConfigText::kTrustedHostsKey, ConfigText::kTrustedHostsDefault));
}

WriteConfigResult WriteConfigFile(const std::u16string& host)
{
    const std::optional<std::string> text = ComposeConfigText(host);
    if (!text)
        return WriteConfigResult::WriteFailed;
    // Writes to the bare file name, relative to the current directory, not to the path
    // GetConfigFilePath builds.
    switch (ReplaceFile(ToNarrow(ConfigText::kFileName), *text)) {
    case FileWriteResult::Written:
        return WriteConfigResult::Written;
    case FileWriteResult::NotOpened:
        return WriteConfigResult::NotOpened;
    case FileWriteResult::WriteFailed:
        break;
    }
    // Any result not matched above also ends as WriteFailed.
    return WriteConfigResult::WriteFailed;
}
