// Files written whole: the target changes only when the new file is complete,
// and nothing is left beside it when a write fails.
#include "io/output_file.h"

#include "media/png_writer.h"
#include "support/file_size_limit.h"
#include "support/test_screen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A scratch folder of its own for each test.
class OutputFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated suffix over the X's, so this has to be a writable array and
        // not a pointer to a literal. A failed assertion here keeps the test body from running
        // without a folder.
        char pattern[] = "/tmp/ringmote-output-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    // Creates the file or truncates an existing one. The stream is a temporary, destroyed at the
    // end of the statement, so the text is flushed and the file closed before this returns.
    void writeText(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // A file that is missing reads as an empty string, so comparing with "old" also proves that
    // the target still exists.
    std::string readText(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Every name in the folder, hidden ones included.
    std::vector<std::string> names() const
    {
        // readdir gives no particular order. Tests therefore compare the whole list when they
        // expect one name, and just the size when they expect two.
        std::vector<std::string> found;
        DIR* dir = ::opendir(folder.c_str());
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                found.push_back(name);
        }
        ::closedir(dir);
        return found;
    }

    // Held without a trailing slash; path() puts one in.
    std::string folder;
};

using Names = std::vector<std::string>;

TEST_F(OutputFileTest, CommitReplacesTheTargetWithTheWholeFile)
{
    writeText("out.bin", "old");
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open(path("out.bin"), error)) << error;
    // The lengths leave out the terminating null: 4 and 5 bytes join into the nine of "new bytes".
    EXPECT_TRUE(out.write("new ", 4));
    EXPECT_TRUE(out.write("bytes", 5));
    EXPECT_EQ(readText("out.bin"), "old") << "the target changed before the commit";
    ASSERT_TRUE(out.commit(error)) << error;
    EXPECT_EQ(readText("out.bin"), "new bytes");
    EXPECT_EQ(names(), Names{"out.bin"});
}

// Covers both ways to give up a file: an explicit discard, then a destructor that runs while a
// write is still pending.
TEST_F(OutputFileTest, DiscardOrDestructionLeavesTheTargetAndNothingElse)
{
    writeText("out.bin", "old");
    std::string error;
    {
        OutputFile out;
        ASSERT_TRUE(out.open(path("out.bin"), error)) << error;
        out.write("new", 3);
        out.discard();
        EXPECT_EQ(names(), Names{"out.bin"});
        // The same object opens again after a discard. This second file is never committed or
        // discarded, so the closing brace has to clean it up.
        ASSERT_TRUE(out.open(path("out.bin"), error)) << error;
        out.write("newer", 5);
    }
    EXPECT_EQ(readText("out.bin"), "old");
    EXPECT_EQ(names(), Names{"out.bin"});
}

TEST_F(OutputFileTest, NewFileGetsTheUsualModeAndAReplacedOneKeepsItsOwn)
{
    // The umask belongs to the whole process and would otherwise depend on who runs the tests.
    // With 022, the usual 0666 of a new file becomes 0644.
    const mode_t mask = ::umask(022);
    std::string error;
    OutputFile out;
    ASSERT_TRUE(out.open(path("fresh.bin"), error)) << error;
    ASSERT_TRUE(out.commit(error)) << error;
    writeText("private.bin", "old");
    ::chmod(path("private.bin").c_str(), 0640);
    // The old file's 0640 differs from the 0644 that a new file gets under this mask, so the check
    // below can tell a kept mode from a default one.
    ASSERT_TRUE(out.open(path("private.bin"), error)) << error;
    ASSERT_TRUE(out.commit(error)) << error;
    ::umask(mask);

    struct stat info {};
    ASSERT_EQ(::stat(path("fresh.bin").c_str(), &info), 0);
    // st_mode also carries the file type; masking with 0777 leaves the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    ASSERT_EQ(::stat(path("private.bin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(OutputFileTest, TargetsThatCannotBeWrittenAreRefusedUpFront)
{
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
    writeText("locked.bin", "old");
    ::chmod(path("locked.bin").c_str(), 0444);
    const bool root = ::geteuid() == 0;  // root may write a read-only file, as with any redirection
    struct Case {
        std::string target;
        std::string reason;
        // False where the refusal rests on permission bits alone, which root bypasses.
        bool refusedForRoot;
    };
    // The folder is tried with and without a trailing slash, and "locked.bin/out.bin" uses a plain
    // file as if it were a folder. Each reason is the text expected after the quoted target.
    const Case cases[] = {
        {path("no-such-folder/out.bin"), "No such file or directory", true},
        {path("folder"), "Is a directory", true},
        {path("folder/"), "Is a directory", true},
        {"/dev/null", "not a regular file", true},
        {path("locked.bin/out.bin"), "Not a directory", true},
        {path("locked.bin"), "Permission denied", false},
    };
    for (const Case& c : cases) {
        if (root && !c.refusedForRoot)
            continue;
        SCOPED_TRACE(c.target);
        // Fresh for each case, so a message left by the previous target cannot satisfy the
        // comparison.
        std::string error;
        OutputFile out;
        EXPECT_FALSE(out.open(c.target, error));
        EXPECT_EQ(error, "cannot write '" + c.target + "': " + c.reason);
        // The check made ahead of time has to agree with what open does for the same target.
        EXPECT_FALSE(OutputFile::canWrite(c.target, error));
    }
    EXPECT_EQ(readText("locked.bin"), "old");
    const Names left = names();
    // The two are "folder" and "locked.bin", made above.
    EXPECT_EQ(left.size(), 2u) << "something was left beside the targets";
}

TEST_F(OutputFileTest, CanWriteLeavesNothingBehind)
{
    std::string error;
    // The target does not exist yet and the folder starts empty, so anything created while
    // checking has to be gone again.
    EXPECT_TRUE(OutputFile::canWrite(path("out.bin"), error)) << error;
    EXPECT_TRUE(names().empty());
}

TEST_F(OutputFileTest, FailedWriteKeepsTheOldFileAndReportsTheFirstReason)
{
    writeText("out.bin", "old");
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open(path("out.bin"), error)) << error;
    {
        // One 4096-byte block already exceeds these 1000 bytes, and the four together come to
        // 16384. The inner scope destroys the limit before the results are checked.
        const FileSizeLimit limit(1000);
        const std::vector<char> block(4096, 'x');
        // The stream buffers: the failure shows on a later write or at the commit.
        bool failed = false;
        for (int i = 0; i < 4 && !failed; ++i)
            failed = !out.write(block.data(), block.size());
        // A second reason given after the system's own; the message below shows that the first one
        // is kept.
        out.fail("a reason of the writer's own, after the write failed");
        EXPECT_FALSE(out.commit(error));
    }
    EXPECT_EQ(error, "cannot write '" + path("out.bin") + "': File too large");
    EXPECT_EQ(readText("out.bin"), "old");
    EXPECT_EQ(names(), Names{"out.bin"});
}

TEST_F(OutputFileTest, WritersOwnFailureIsReportedAndNothingReplaced)
{
    writeText("out.bin", "old");
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open(path("out.bin"), error)) << error;
    out.write("half", 4);
    out.fail("image too large");
    EXPECT_FALSE(out.write("more", 4)) << "writes go on after a failure";
    EXPECT_FALSE(out.commit(error));
    EXPECT_EQ(error, "cannot write '" + path("out.bin") + "': image too large");
    EXPECT_EQ(readText("out.bin"), "old");
    EXPECT_EQ(names(), Names{"out.bin"});
}

TEST_F(OutputFileTest, PngWrittenWholeOrNotAtAllAndLibpngStaysQuiet)
{
    // Noise, so that the picture is far larger than the stream's buffer.
    openTestScreen();
    uint32_t noise = 1;
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            // Unsigned arithmetic wraps at 32 bits by definition, and the fixed start gives the
            // same picture on every run. The shift below drops the low bits, which repeat soonest
            // in such a generator.
            noise = noise * 1664525u + 1013904223u;
            screenRows.row(y)[x] = noise >> 8;
        }
    }
    std::string error;
    OutputFile out;
    ASSERT_TRUE(out.open(path("shot.png"), error)) << error;
    ASSERT_TRUE(writeScreenPng(out));
    ASSERT_TRUE(out.commit(error)) << error;
    const std::string whole = readText("shot.png");
    // Has to stop the test on failure: with fewer than 8 bytes, size() - 8 would wrap around and
    // substr would throw.
    ASSERT_GT(whole.size(), 100u);
    EXPECT_EQ(whole.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // A PNG ends with a chunk of 12 bytes: length, type and checksum, 4 each. The type therefore
    // starts 8 bytes before the end.
    EXPECT_EQ(whole.substr(whole.size() - 8, 4), "IEND");

    // The same picture onto a disk too small for it.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(out.open(path("shot.png"), error)) << error;
    {
        // Half the size just measured lets the picture start well and fail partway through.
        const FileSizeLimit limit(whole.size() / 2);
        EXPECT_FALSE(writeScreenPng(out));
        EXPECT_FALSE(out.commit(error));
    }
    // libpng prints its errors to stderr unless given other handlers, so an empty capture shows
    // that the failure travels through the return value and the error text alone.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(error, "cannot write '" + path("shot.png") + "': File too large");
    EXPECT_EQ(readText("shot.png"), whole);
    EXPECT_EQ(names(), Names{"shot.png"});
}

}  // namespace
