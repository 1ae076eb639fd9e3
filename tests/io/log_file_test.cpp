// Logs written a line at a time: whole lines only on a full disk, and nothing
// emptied or left behind before the writer starts.
#include "io/log_file.h"

#include "support/file_size_limit.h"
#include "support/scratch_file.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(LogFile, AFullDiskLeavesWholeLinesOnly)
{
    ScratchFile file;
    LogFile log;
    std::string error;
    ASSERT_TRUE(log.create(file.path, error)) << error;
    {
        // "# seed 5\n" (9 bytes) fits, "2016 1R\n" (8 bytes) does not: 3 of its bytes would.
        const FileSizeLimit limit(12);
        EXPECT_TRUE(log.writeLine("# seed 5"));
        EXPECT_FALSE(log.writeLine("2016 1R"));
        EXPECT_FALSE(log.writeLine("3 -"));  // nothing after the first failure
    }
    EXPECT_FALSE(log.close());
    EXPECT_EQ(log.error(), "cannot write '" + file.path + "': File too large");
    EXPECT_EQ(file.text(), "# seed 5\n");
}

TEST(LogFile, OpeningEmptiesNothingAndAnAbandonedNewFileIsRemoved)
{
    ScratchFile old;
    std::ofstream(old.path) << "kept\n";
    const std::string fresh = old.path + ".fresh";
    std::string error;
    {
        LogFile oldLog;
        LogFile freshLog;
        LogFile sameAsFresh;
        ASSERT_TRUE(oldLog.open(old.path, error)) << error;
        ASSERT_TRUE(freshLog.open(fresh, error)) << error;
        ASSERT_TRUE(sameAsFresh.open(fresh, error)) << error;
        EXPECT_TRUE(freshLog.isSameFile(sameAsFresh));
        EXPECT_FALSE(freshLog.isSameFile(oldLog));
        EXPECT_TRUE(oldLog.isFile(old.path));
        EXPECT_FALSE(oldLog.isFile(fresh));
        oldLog.abandon();
        sameAsFresh.abandon();  // it did not make the file: the file stays for its maker
        EXPECT_EQ(access(fresh.c_str(), F_OK), 0);
        freshLog.abandon();
    }
    EXPECT_EQ(old.text(), "kept\n");
    EXPECT_NE(access(fresh.c_str(), F_OK), 0);

    LogFile log;
    EXPECT_FALSE(log.open(old.path + "/no-dir/x", error));
    EXPECT_EQ(error, "cannot write '" + old.path + "/no-dir/x': Not a directory");
}

}  // namespace
