/*
 * Tests the working-folder file helpers against each kind of entry that may stand at a path. Each
 * test runs in its own temporary working folder, plants a regular file, link, FIFO or folder, and
 * then calls a helper. Reads must give only regular-file contents, cut at a bound, and nothing for
 * any other kind. Writes must replace a planted link or FIFO with a regular file, without touching
 * the link's target and without blocking. Removal counts a missing file as removed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/working_file.h"
#include "tests/support/working_directory.h"

namespace {

namespace fs = std::filesystem;

// Kept small so that OverTheBound (640 bytes) and LongerThanTheBound (128 bytes plus a line end)
// both run past it and show the cut at 64.
constexpr std::size_t kBound = 64;

// What stands at "file" in the working folder before the read.
struct ReadCase {
    const char* name;
    // Called in the test body, after the fixture's temporary folder is in place; every name it
    // plants is relative.
    std::function<void()> plant;
    // nullopt means the read must report nothing, which differs from the empty string an empty
    // regular file yields.
    std::optional<std::string> expected;
};

const ReadCase kReadCases[] = {
    {"Regular", [] { WriteBytes("file", "[QLXBSINFO]\r\n"); }, "[QLXBSINFO]\r\n"},
    {"Empty", [] { WriteBytes("file", ""); }, ""},
    {"OverTheBound", [] { WriteBytes("file", std::string(10 * kBound, 'x')); },
     std::string(kBound, 'x')},
    {"LinkToRegular",
     [] {
         // The link is relative, so it resolves to target in the same folder.
         WriteBytes("target", "text");
         fs::create_symlink("target", "file");
     },
     "text"},
    {"LinkToDevZero", [] { fs::create_symlink("/dev/zero", "file"); }, std::nullopt},
    {"Fifo", [] { ASSERT_EQ(mkfifo("file", 0600), 0); }, std::nullopt},
    {"Folder", [] { fs::create_directory("file"); }, std::nullopt},
    {"DanglingLink", [] { fs::create_symlink("nowhere", "file"); }, std::nullopt},
    {"Missing", [] {}, std::nullopt},
};

class ReadRegularFileTest : public testing::TestWithParam<ReadCase> {
protected:
    TemporaryWorkingDirectory m_directory;
};

// A pipe or device is no file: the read neither blocks nor grows without end.
TEST_P(ReadRegularFileTest, ReadsRegularFilesUpToTheBound)
{
    GetParam().plant();
    EXPECT_EQ(ReadRegularFile("file", kBound), GetParam().expected);
}

// Whatever stands there counts, also what cannot be read as a file.
TEST_P(ReadRegularFileTest, PathExistsUnlessNothingStandsThere)
{
    GetParam().plant();
    // Missing is the only case that plants nothing, so every other kind, a dangling link included,
    // must count as existing.
    EXPECT_EQ(PathExists("file"), std::string(GetParam().name) != "Missing");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadRegularFileTest, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FirstLineCase {
    const char* name;
    std::string bytes;
    std::string line;
};

const FirstLineCase kFirstLineCases[] = {
    {"Lf", "abc\ndef", "abc"},
    {"CrLf", "abc\r\ndef", "abc"},
    {"NoLineEnd", "abc", "abc"},
    {"LongerThanTheBound", std::string(2 * kBound, 'a') + "\n", std::string(kBound, 'a')},
};

class ReadFirstLineTest : public testing::TestWithParam<FirstLineCase> {
protected:
    TemporaryWorkingDirectory m_directory;
};

TEST_P(ReadFirstLineTest, GivesTheLineWithoutItsEnd)
{
    WriteBytes("file", GetParam().bytes);
    EXPECT_EQ(ReadFirstLine("file", kBound), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Lines, ReadFirstLineTest, testing::ValuesIn(kFirstLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadFirstLine, PipeReadsAsNoLine)
{
    TemporaryWorkingDirectory directory;
    ASSERT_EQ(mkfifo("qlx.ico", 0600), 0);
    // Uses the helper's own kFirstLineBound. A FIFO with no writer must read as the empty string
    // and must not hold the test.
    EXPECT_EQ(ReadFirstLine("qlx.ico", kFirstLineBound), "");
}

// A link planted where a file is written is replaced, never written through.
struct WriteCase {
    const char* name;
    // Both writers share this signature, so every link and FIFO test below runs once against each.
    std::function<FileWriteResult(const std::string&, const std::string&)> write;
};

const WriteCase kWriteCases[] = {
    {"CreateFreshFile", CreateFreshFile},
    {"ReplaceFile", ReplaceFile},
};

class LinkInTheWayTest : public testing::TestWithParam<WriteCase> {
protected:
    TemporaryWorkingDirectory m_directory;
};

TEST_P(LinkInTheWayTest, LinkToAFileLeavesItsTarget)
{
    WriteBytes("bashrc", "export PATH\n");
    // An absolute link, so a write that followed it would change bashrc instead of the written
    // name.
    fs::create_symlink(m_directory.path() / "bashrc", "key.json");

    EXPECT_EQ(GetParam().write("key.json", "{\"Domain\":\"srv01\"}"), FileWriteResult::Written);

    EXPECT_EQ(ReadBytes("bashrc"), "export PATH\n");
    EXPECT_FALSE(fs::is_symlink("key.json"));
    EXPECT_EQ(ReadBytes("key.json"), "{\"Domain\":\"srv01\"}");
    // No temporary or leftover entries may remain beside the two names.
    EXPECT_EQ(FolderEntries("."), (std::set<std::string>{"bashrc", "key.json"}));
}

TEST_P(LinkInTheWayTest, DanglingLinkCreatesNothingAtItsTarget)
{
    // The link's target does not exist, so writing through the link would create created.
    fs::create_symlink(m_directory.path() / "created", "key.json");

    EXPECT_EQ(GetParam().write("key.json", "{}"), FileWriteResult::Written);

    EXPECT_FALSE(fs::exists(m_directory.path() / "created"));
    EXPECT_EQ(ReadBytes("key.json"), "{}");
}

TEST_P(LinkInTheWayTest, FifoIsReplacedWithoutBlocking)
{
    // A FIFO with no reader: an ordinary open for writing waits until a reader appears.
    ASSERT_EQ(mkfifo("key.json", 0600), 0);

    EXPECT_EQ(GetParam().write("key.json", "{}"), FileWriteResult::Written);

    EXPECT_TRUE(fs::is_regular_file("key.json"));
    EXPECT_EQ(ReadBytes("key.json"), "{}");
}

INSTANTIATE_TEST_SUITE_P(Writers, LinkInTheWayTest, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceFile, FileInAnotherFolderIsReplacedBesideItself)
{
    TemporaryWorkingDirectory directory;
    fs::create_directory("sub");
    WriteBytes("sub/file", "old");

    EXPECT_EQ(ReplaceFile("sub/file", "new"), FileWriteResult::Written);

    EXPECT_EQ(ReadBytes("sub/file"), "new");
    // The replacement stays in sub and leaves no extra entry in either folder.
    EXPECT_EQ(FolderEntries("sub"), std::set<std::string>{"file"});
    EXPECT_EQ(FolderEntries("."), std::set<std::string>{"sub"});
}

TEST(RemoveFile, MissingFileCountsAsRemoved)
{
    TemporaryWorkingDirectory directory;
    WriteBytes("key.json", "{}");
    EXPECT_TRUE(RemoveFile("key.json"));
    // A second removal, of a file already gone, still reports true.
    EXPECT_TRUE(RemoveFile("key.json"));
    EXPECT_TRUE(FolderEntries(".").empty());
}

}
