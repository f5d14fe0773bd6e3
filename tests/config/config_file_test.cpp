/*
 * Tests reading and writing the launcher's settings file QLX32-bs.ini in the current directory.
 * ReadConfigFile reads it once into a ConfigFile holding the text and whether anything stood at
 * that name. ReadLaunchSettings, ReadServerSetting and ReadTrustedHosts then work from that text,
 * and only ReadLaunchSettings fills LaunchState or shows a message, which MessageRecorder
 * collects. WriteConfigFile writes the provisioned file and reports Written, NotOpened or
 * WriteFailed, and the tests check that a failed write leaves the old file and no other entry.
 * Each test runs in a fresh temporary working directory with LaunchState cleared.
 */
#include "config/config_file.h"

#include "config/config_text.h"

#include "launch/launch_state.h"
#include "tests/support/locale_scope.h"
#include "tests/support/message_recorder.h"
#include "tests/support/working_directory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kFileName[] = "QLX32-bs.ini";
// Exactly what WriteConfigFile(u"srv01") writes, ending after BrowserPath= with no line end. It
// also serves as an input file to read.
constexpr char kProvisionedSrv01[] =
    "[QLXBSINFO]\r\nHttpServer=srv01\r\nPort=80\r\nPath=/Account/LogOn\r\n"
    "Para=--disable-plugins\r\nBrowserPath=";
// A file with different values, to show whether a write replaced it or left it in place.
constexpr char kOldFile[] = "[QLXBSINFO]\r\nHttpServer=old.example\r\nPort=8080\r\n"
                            "Path=/Old/LogOn\r\nPara=--disable-plugins\r\nBrowserPath=\r\n";

std::u16string Wide(const std::string& ascii)
{
    // Widens each byte to one UTF-16 unit, which gives the right text only for ASCII input.
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string FileMessage(const std::u16string& path)
{
    // Expected text of the message ReadLaunchSettings shows for an empty HttpServer or Para, with
    // the file's full path on a line of its own.
    return u"找不到INI文件：\n" + path + u"\n请确认INI文件与启动程序在相同的目录。";
}

std::u16string KeyMessage(const std::u16string& key, const std::u16string& path)
{
    // Expected text of the message for an empty value of key, which is Port or Path here, with the
    // same path line.
    return u"找不到关键字" + key + u"：\n" + path + u"\n请确认INI文件正确设置。";
}

class ConfigFileTest : public testing::Test {
protected:
    // Cleared before each test, since ReadLaunchSettings writes into this global.
    void SetUp() override { LaunchState = {}; }

    std::u16string ExpectedPath() const
    {
        // The file's path as GetConfigFilePath should give it in the test's working directory.
        return Wide(m_directory.path().string()) + u"/QLX32-bs.ini";
    }

    TemporaryWorkingDirectory m_directory;
    MessageRecorder m_messages;
};

// Which message, if any, a launch case expects.
enum class Message { None, File, PortKey, PathKey };

struct LaunchCase {
    const char* name;
    std::optional<std::string> file;  // nothing: no file
    bool result;
    Message message;
    std::u16string httpServer;
    std::u16string port;
    std::u16string path;
};

// Test names carry the case; gtest need not dump its bytes.
void PrintTo(const LaunchCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadLaunchSettingsTest : public ConfigFileTest,
                               public testing::WithParamInterface<LaunchCase> {};

TEST_P(ReadLaunchSettingsTest, FillsLaunchStateOrShowsItsMessage)
{
    const LaunchCase& c = GetParam();
    // With no file given, nothing is written and the case reads a missing file.
    if (c.file)
        WriteBytes(kFileName, *c.file);

    EXPECT_EQ(ReadLaunchSettings(ReadConfigFile(GetConfigFilePath())), c.result);

    const std::u16string path = ExpectedPath();
    switch (c.message) {
    case Message::None:
        EXPECT_TRUE(m_messages.texts().empty());
        break;
    case Message::File:
        EXPECT_EQ(m_messages.texts(), std::vector<std::u16string>{FileMessage(path)});
        break;
    case Message::PortKey:
        EXPECT_EQ(m_messages.texts(), std::vector<std::u16string>{KeyMessage(u"Port", path)});
        break;
    case Message::PathKey:
        EXPECT_EQ(m_messages.texts(), std::vector<std::u16string>{KeyMessage(u"Path", path)});
        break;
    }
    EXPECT_EQ(LaunchState.HttpServer, c.httpServer);
    EXPECT_EQ(LaunchState.Port, c.port);
    EXPECT_EQ(LaunchState.Path, c.path);
}

// 121 characters: a slash and 120 letters.
const std::string kLongPath = "/" + std::string(120, 'p');

// Section and key names match in any case, blanks around them and around values are dropped, one
// pair of quotes is stripped, and a value over 100 characters is kept whole. A missing file or key
// gives the Bogus Value defaults and true, with no message. A key that is present but empty gives
// false instead: an empty HttpServer or Para shows the file message, and Port or Path shows its
// key message. Reading stops there, so an empty Para leaves Port and Path unset.
const LaunchCase kLaunchCases[] = {
    {"Provisioned", kProvisionedSrv01, true, Message::None, u"srv01", u"80", u"/Account/LogOn"},
    {"LowerCaseNamesAndBlanks",
     "[qlxbsinfo]\r\nhttpserver  =  srv01  \r\nport = 80\r\npath= /Account/LogOn \r\npara=x\r\n",
     true, Message::None, u"srv01", u"80", u"/Account/LogOn"},
    {"QuotedValues",
     "[QLXBSINFO]\r\nHttpServer='srv01'\r\nPort=\"8080\"\r\nPath=\"/Account/LogOn\"\r\nPara=x",
     true, Message::None, u"srv01", u"8080", u"/Account/LogOn"},
    {"ValueOver100CharactersWhole",
     "[QLXBSINFO]\r\nHttpServer=srv01\r\nPort=80\r\nPath=" + kLongPath + "\r\nPara=x", true,
     Message::None, u"srv01", u"80", Wide(kLongPath)},
    {"MissingFile", std::nullopt, true, Message::None, u"Bogus Value: Get webUrl didn't work",
     u"Bogus Value: Get Port didn't work", u"Bogus Value: Get Path didn't work"},
    {"MissingPortKey", "[QLXBSINFO]\r\nHttpServer=srv01\r\nPath=/Account/LogOn\r\nPara=x", true,
     Message::None, u"srv01", u"Bogus Value: Get Port didn't work", u"/Account/LogOn"},
    {"MissingParaKey", "[QLXBSINFO]\r\nHttpServer=srv01\r\nPort=80\r\nPath=/Account/LogOn", true,
     Message::None, u"srv01", u"80", u"/Account/LogOn"},
    {"OnlyEmptyHttpServer", "[QLXBSINFO]\r\nHttpServer=", false, Message::File, u"", u"", u""},
    {"BlankHttpServer", "[QLXBSINFO]\r\nHttpServer=   \r\nPort=80\r\nPath=/p\r\nPara=x", false,
     Message::File, u"", u"", u""},
    {"EmptyPara", "[QLXBSINFO]\r\nHttpServer=srv01\r\nPort=80\r\nPath=/Account/LogOn\r\nPara=",
     false, Message::File, u"srv01", u"", u""},
    {"EmptyPort", "[QLXBSINFO]\r\nHttpServer=srv01\r\nPort=\r\nPath=/Account/LogOn\r\nPara=x",
     false, Message::PortKey, u"srv01", u"", u""},
    {"EmptyQuotedPath", "[QLXBSINFO]\r\nHttpServer=srv01\r\nPort=80\r\nPath=\"\"\r\nPara=x", false,
     Message::PathKey, u"srv01", u"80", u""},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadLaunchSettingsTest, testing::ValuesIn(kLaunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ServerCase {
    const char* name;
    std::optional<std::string> file;
    std::u16string expected;
};

void PrintTo(const ServerCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadServerSettingTest : public ConfigFileTest,
                              public testing::WithParamInterface<ServerCase> {};

TEST_P(ReadServerSettingTest, GivesServerOrNothing)
{
    if (GetParam().file)
        WriteBytes(kFileName, *GetParam().file);
    EXPECT_EQ(ReadServerSetting(ReadConfigFile(GetConfigFilePath())), GetParam().expected);
    // ReadServerSetting gives an empty string for any file without a usable HttpServer and never
    // shows a message.
    EXPECT_TRUE(m_messages.texts().empty());
}

const ServerCase kServerCases[] = {
    {"Provisioned", kProvisionedSrv01, u"srv01"},
    {"MissingFile", std::nullopt, u""},
    {"SectionOnly", "[QLXBSINFO]", u""},
    {"MissingKey", "[QLXBSINFO]\r\nPort=80", u""},
    {"EmptyValue", "[QLXBSINFO]\r\nHttpServer=", u""},
    {"BlankValue", "[QLXBSINFO]\r\nHttpServer=  \t ", u""},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadServerSettingTest, testing::ValuesIn(kServerCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TrustedHostsCase {
    const char* name;
    std::optional<std::string> file;
    std::vector<std::u16string> expected;
};

void PrintTo(const TrustedHostsCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReadTrustedHostsTest : public ConfigFileTest,
                             public testing::WithParamInterface<TrustedHostsCase> {};

TEST_P(ReadTrustedHostsTest, GivesEachHostOrNone)
{
    if (GetParam().file)
        WriteBytes(kFileName, *GetParam().file);
    EXPECT_EQ(ReadTrustedHosts(ReadConfigFile(GetConfigFilePath())), GetParam().expected);
    EXPECT_TRUE(m_messages.texts().empty());
}

// Twenty hosts, each followed by a semicolon, 330 characters in all. The last semicolon adds no
// empty host.
const std::string kManyHosts = [] {
    std::string hosts;
    for (int i = 0; i < 20; ++i)
        hosts += "sso" + std::to_string(i) + ".example.cn;";
    return hosts;
}();

// The value is split at semicolons with blanks trimmed and empty pieces dropped, so ";;" adds
// nothing and a port stays with its host. Only the QLXBSINFO section counts.
const TrustedHostsCase kTrustedHostsCases[] = {
    {"Provisioned", kProvisionedSrv01, {}},
    {"MissingFile", std::nullopt, {}},
    {"Empty", "[QLXBSINFO]\r\nHttpServer=srv01\r\nTrustedHosts=", {}},
    {"OneHost", "[QLXBSINFO]\r\nHttpServer=srv01\r\nTrustedHosts=sso.example.cn", {u"sso.example.cn"}},
    {"LowerCaseNameBlanksAndQuotes",
     "[qlxbsinfo]\r\ntrustedhosts = \"sso.example.cn; sign.example.com ;;10.0.0.5:8443\" \r\n",
     {u"sso.example.cn", u"sign.example.com", u"10.0.0.5:8443"}},
    {"OtherSectionIgnored", "[OTHER]\r\nTrustedHosts=evil.example\r\n[QLXBSINFO]\r\nPort=80", {}},
    {"LongValueWhole", "[QLXBSINFO]\r\nTrustedHosts=" + kManyHosts,
     [] {
         std::vector<std::u16string> hosts;
         for (int i = 0; i < 20; ++i)
             hosts.push_back(Wide("sso" + std::to_string(i) + ".example.cn"));
         return hosts;
     }()},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadTrustedHostsTest, testing::ValuesIn(kTrustedHostsCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFileTest, PathIsCurrentDirectoryOfAnyLengthAndFileName)
{
    // Two 200-character folder names place the file more than 400 characters deep.
    const fs::path deep = m_directory.path() / std::string(200, 'a') / std::string(200, 'b');
    fs::create_directories(deep);
    fs::current_path(deep);
    // A file with a server but an empty Para. The server lookup still works, while the launch
    // settings fail with the file message naming the deep path.
    WriteBytes(kFileName, "[QLXBSINFO]\r\nHttpServer=srv01\r\nPara=");

    EXPECT_EQ(GetConfigFilePath(), Wide(deep.string()) + u"/QLX32-bs.ini");
    EXPECT_EQ(ReadServerSetting(ReadConfigFile(GetConfigFilePath())), u"srv01");
    EXPECT_FALSE(ReadLaunchSettings(ReadConfigFile(GetConfigFilePath())));
    EXPECT_EQ(m_messages.texts(),
              std::vector<std::u16string>{FileMessage(Wide(deep.string()) + u"/QLX32-bs.ini")});
}

TEST_F(ConfigFileTest, ReadsGbkFileInGbkFolderUnderGbkLocale)
{
    // Needs the GBK locale. The folder name and the host are written as GBK bytes and must come
    // back as the same characters in UTF-16, both in the path and in the value.
    LocaleScope locale("zh_CN.GBK");
    ASSERT_TRUE(locale.active())
        << "the zh_CN.GBK locale is missing (localedef -i zh_CN -f GBK zh_CN.GBK)";
    const std::string folderGbk = "\xC5\xE4\xD6\xC3";                  // 配置
    const std::string hostGbk = "\xB7\xFE\xCE\xF1\xC6\xF7.example";  // 服务器.example
    fs::create_directory(m_directory.path() / folderGbk);
    fs::current_path(m_directory.path() / folderGbk);
    WriteBytes(kFileName,
               "[QLXBSINFO]\r\nHttpServer=" + hostGbk + "\r\nPort=80\r\nPath=/p\r\nPara=");

    const std::u16string path = Wide(m_directory.path().string()) + u"/配置/QLX32-bs.ini";
    EXPECT_EQ(GetConfigFilePath(), path);
    EXPECT_EQ(ReadServerSetting(ReadConfigFile(path)), u"服务器.example");
    EXPECT_FALSE(ReadLaunchSettings(ReadConfigFile(GetConfigFilePath())));
    EXPECT_EQ(m_messages.texts(), std::vector<std::u16string>{FileMessage(path)});
    // HttpServer stays filled although the launch settings fail, because it is read before the
    // empty Para stops them.
    EXPECT_EQ(LaunchState.HttpServer, u"服务器.example");
}

// What stands at the file's name when it is not a regular file.
struct NotAFileCase {
    const char* name;
    // Creates the object at the file's name in the working directory.
    std::function<void()> plant;
};

// A link to /dev/zero gives bytes without end, and a fifo with no writer blocks on opening for
// read.
const NotAFileCase kNotAFileCases[] = {
    {"LinkToDevZero", [] { fs::create_symlink("/dev/zero", kFileName); }},
    {"Fifo", [] { ASSERT_EQ(mkfifo(kFileName, 0600), 0); }},
    {"Folder", [] { fs::create_directory(kFileName); }},
};

class NotAFileTest : public ConfigFileTest, public testing::WithParamInterface<NotAFileCase> {};

// Read like a missing file: at once, without growing, and without a message.
TEST_P(NotAFileTest, ReadsAsAMissingFile)
{
    GetParam().plant();

    const ConfigFile file = ReadConfigFile(GetConfigFilePath());

    EXPECT_EQ(file.text, u"");
    EXPECT_EQ(ReadServerSetting(file), u"");
    // As with a missing file, the launch settings take their defaults and succeed.
    EXPECT_TRUE(ReadLaunchSettings(file));
    EXPECT_EQ(LaunchState.HttpServer, ConfigText::kHttpServerDefault);
    EXPECT_TRUE(m_messages.texts().empty());
    // Yet something is there: it never counts as a folder's first start.
    EXPECT_TRUE(file.present);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest, testing::ValuesIn(kNotAFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

const std::string kSettings = "[QLXBSINFO]\r\nHttpServer=srv01\r\nPort=81\r\nPath=/p\r\nPara=x\r\n";
// Ten mebibytes of semicolons, far past the one mebibyte ReadConfigFile keeps.
const std::string kTenMegabytes(10 * 1024 * 1024, ';');

TEST_F(ConfigFileTest, MissingFileIsNotPresentAndEmptyFileIs)
{
    EXPECT_FALSE(ReadConfigFile(GetConfigFilePath()).present);
    WriteBytes(kFileName, "");
    EXPECT_TRUE(ReadConfigFile(GetConfigFilePath()).present);
}

TEST_F(ConfigFileTest, LargeFileIsReadUpToItsFirstMebibyteAndLeftAsItIs)
{
    WriteBytes(kFileName, kSettings + kTenMegabytes);

    const ConfigFile file = ReadConfigFile(GetConfigFilePath());

    // The text stops at exactly 1 MiB. Settings at its start still count, and the file on disk is
    // left unchanged.
    EXPECT_EQ(file.text.size(), 1024u * 1024u);
    EXPECT_EQ(ReadServerSetting(file), u"srv01");
    EXPECT_TRUE(ReadLaunchSettings(file));
    EXPECT_EQ(LaunchState.Port, u"81");
    EXPECT_EQ(ReadBytes(kFileName), kSettings + kTenMegabytes);
}

TEST_F(ConfigFileTest, EntryBeyondTheFirstMebibyteReadsAsMissing)
{
    // HttpServer lies after ten mebibytes of filler, outside the text that is kept.
    WriteBytes(kFileName, "[QLXBSINFO]\r\n" + kTenMegabytes + "\r\nHttpServer=far\r\n");

    EXPECT_EQ(ReadServerSetting(ReadConfigFile(GetConfigFilePath())), u"");
}

// The lookups of one start use the text read once, not the file again.
TEST_F(ConfigFileTest, LookupsUseTheTextReadOnce)
{
    WriteBytes(kFileName, kSettings);
    const ConfigFile file = ReadConfigFile(GetConfigFilePath());
    // Removed before the lookups, so they can only use the text already read.
    fs::remove(kFileName);

    EXPECT_EQ(ReadServerSetting(file), u"srv01");
    EXPECT_TRUE(ReadLaunchSettings(file));
    EXPECT_EQ(LaunchState.HttpServer, u"srv01");
    EXPECT_EQ(LaunchState.Port, u"81");
    EXPECT_EQ(LaunchState.Path, u"/p");
}

TEST_F(ConfigFileTest, ProvisionedFileIsExactly97BytesAndReadsBack)
{
    // Afterwards only the file may exist, so nothing else is left beside it, and the written file
    // must read back as srv01, 80 and /Account/LogOn.
    EXPECT_EQ(WriteConfigFile(u"srv01"), WriteConfigResult::Written);

    EXPECT_EQ(ReadBytes(kFileName), std::string(kProvisionedSrv01));
    EXPECT_EQ(ReadBytes(kFileName)->size(), 97u);
    EXPECT_EQ(FolderEntries("."), std::set<std::string>{kFileName});
    EXPECT_TRUE(ReadLaunchSettings(ReadConfigFile(GetConfigFilePath())));
    EXPECT_EQ(LaunchState.HttpServer, u"srv01");
    EXPECT_EQ(LaunchState.Port, u"80");
    EXPECT_EQ(LaunchState.Path, u"/Account/LogOn");
}

TEST_F(ConfigFileTest, ReplacesOldFileWhole)
{
    // The old file is longer than the new one. The whole content must be the new 97 bytes, with
    // nothing of the old tail left.
    WriteBytes(kFileName, kOldFile + std::string(500, ';'));

    EXPECT_EQ(WriteConfigFile(u"srv01"), WriteConfigResult::Written);

    EXPECT_EQ(ReadBytes(kFileName), std::string(kProvisionedSrv01));
    EXPECT_EQ(FolderEntries("."), std::set<std::string>{kFileName});
}

TEST_F(ConfigFileTest, WrittenFileTakesUsualPermissions)
{
    // Under umask 022 the file must come out as 0644. The previous umask is put back before any
    // check, so a failure cannot leave it changed.
    const mode_t previous = umask(022);
    const WriteConfigResult result = WriteConfigFile(u"srv01");
    umask(previous);

    ASSERT_EQ(result, WriteConfigResult::Written);
    EXPECT_EQ(fs::status(kFileName).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                  | fs::perms::others_read);
}

TEST_F(ConfigFileTest, HostWithoutOneBytePerCharacterLeavesOldFile)
{
    WriteBytes(kFileName, kOldFile);

    // A host that is not one byte per character fails as a write, leaving the old file and no
    // other entry.
    EXPECT_EQ(WriteConfigFile(u"服务器.example"), WriteConfigResult::WriteFailed);

    EXPECT_EQ(ReadBytes(kFileName), std::string(kOldFile));
    EXPECT_EQ(FolderEntries("."), std::set<std::string>{kFileName});
}

TEST_F(ConfigFileTest, HostWithoutOneBytePerCharacterLeavesNoFile)
{
    EXPECT_EQ(WriteConfigFile(u"服务器.example"), WriteConfigResult::WriteFailed);
    // Without an old file, the failed write leaves the folder empty.
    EXPECT_TRUE(FolderEntries(".").empty());
}

TEST_F(ConfigFileTest, FolderInTheFileNamesPlaceIsNotReplaced)
{
    fs::create_directory(kFileName);

    // A folder at the file's name counts as not opened and stays in place.
    EXPECT_EQ(WriteConfigFile(u"srv01"), WriteConfigResult::NotOpened);

    EXPECT_TRUE(fs::is_directory(kFileName));
    EXPECT_EQ(FolderEntries("."), std::set<std::string>{kFileName});
}

// Ways to make a folder the current directory and one that even root cannot
// write into; each returns false when this machine does not offer it.
struct UnwritableFolder {
    const char* name;
    std::function<bool(const fs::path& folder)> enter;
    std::function<void(const fs::path& folder)> release;
};

void PrintTo(const UnwritableFolder& c, std::ostream* out)
{
    *out << c.name;
}

// Sets or clears the immutable flag through the file-system flag ioctls. Returns false when the
// folder cannot be opened or the flags cannot be read or set.
bool SetImmutable(const fs::path& folder, bool immutable)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

const UnwritableFolder kUnwritableFolders[] = {
    {"Removed",
     [](const fs::path& folder) {
         // The folder is removed while it is the current directory, so nothing can be created in
         // it afterwards.
         fs::current_path(folder);
         return fs::remove(folder);
     },
     [](const fs::path&) {}},
    {"Immutable",
     [](const fs::path& folder) {
         if (!SetImmutable(folder, true))
             return false;
         fs::current_path(folder);
         return true;
     },
     [](const fs::path& folder) { SetImmutable(folder, false); }},
    {"ReadOnlyMount",
     [](const fs::path& folder) {
         // Mounts a read-only tmpfs over the folder; if mounting fails, the case is skipped.
         if (mount("tmpfs", folder.c_str(), "tmpfs", MS_RDONLY, "size=64k") != 0)
             return false;
         fs::current_path(folder);
         return true;
     },
     [](const fs::path& folder) { umount2(folder.c_str(), MNT_DETACH); }},
};

class UnwritableFolderTest : public ConfigFileTest,
                             public testing::WithParamInterface<UnwritableFolder> {};

TEST_P(UnwritableFolderTest, WriteCreatesNothing)
{
    const fs::path folder = m_directory.path() / "office";
    fs::create_directory(folder);
    if (!GetParam().enter(folder))
        GTEST_SKIP() << "this machine cannot make a folder unwritable this way";

    const WriteConfigResult result = WriteConfigFile(u"srv01");

    // Checked before leaving and releasing the folder. A removed folder counts as empty.
    const bool empty = !fs::exists(folder) || fs::is_empty(folder);
    // Leaves the folder first so that releasing it, for example unmounting, does not find it to be
    // the current directory.
    fs::current_path(m_directory.path());
    GetParam().release(folder);
    EXPECT_EQ(result, WriteConfigResult::NotOpened);
    EXPECT_TRUE(empty);
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableFolderTest, testing::ValuesIn(kUnwritableFolders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigFileTest, WriteCutShortByFileSizeLimitLeavesOldFile)
{
    WriteBytes(kFileName, kOldFile);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // A 40-byte limit, below the 97 bytes the write needs, while the hard limit stays as it was.
    const rlimit small{40, previous.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    const WriteConfigResult result = WriteConfigFile(u"srv01");

    // The limit and the handler are restored before any check, so a failure cannot leave them set.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(result, WriteConfigResult::WriteFailed);
    EXPECT_EQ(ReadBytes(kFileName), std::string(kOldFile));
    EXPECT_EQ(FolderEntries("."), std::set<std::string>{kFileName});
}

TEST_F(ConfigFileTest, WriteOnFullDiskLeavesOldFile)
{
    const fs::path disk = m_directory.path() / "disk";
    fs::create_directory(disk);
    // A 64 KiB tmpfs. The test is skipped where mounting is not allowed.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    fs::current_path(disk);
    WriteBytes(kFileName, kOldFile);
    {
        // Fill every free block.
        const int fd = open("filler", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string block(4096, 'f');
        // Whole blocks first, then single bytes below, to take up whatever is left once no full
        // block fits.
        while (write(fd, block.data(), block.size()) > 0) {
        }
        while (write(fd, block.data(), 1) > 0) {
        }
        close(fd);
    }

    const WriteConfigResult result = WriteConfigFile(u"srv01");

    // Read before unmounting, since the file system and its contents go away with it.
    const std::optional<std::string> kept = ReadBytes(kFileName);
    const std::set<std::string> entries = FolderEntries(".");
    fs::current_path(m_directory.path());
    umount2(disk.c_str(), MNT_DETACH);
    EXPECT_EQ(result, WriteConfigResult::WriteFailed);
    EXPECT_EQ(kept, std::string(kOldFile));
    // The filler stays, so only the old file and the filler may be present.
    EXPECT_EQ(entries, (std::set<std::string>{kFileName, "filler"}));
}

}
