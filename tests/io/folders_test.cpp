// A file's folder, and folders made with their parents.
#include "io/folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

TEST(Folders, TheFolderOfAPath)
{
    // The path is cut at its last slash. With no slash the folder is ".", and a slash at the very
    // start is kept, since cutting it would leave nothing.
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"name.rec", "."}, {"/name.rec", "/"}, {"a/name.rec", "a"}, {"/a/b/name.rec", "/a/b"}, {"a/", "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderOf(c.path), c.folder) << c.path;
}

TEST(Folders, FoldersAreMadeWithTheirParentsAndAFileInTheWayFails)
{
    // mkdtemp writes the unique name over the X's, so this has to be a writable array.
    char scratch[] = "/tmp/ringmote-folders-XXXXXX";
    ASSERT_NE(::mkdtemp(scratch), nullptr);
    const std::string root = scratch;
    const std::string deep = root + "/one/two/three";
    ASSERT_TRUE(makeFolders(deep));
    struct stat info {};
    ASSERT_EQ(::stat(deep.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(makeFolders(deep)) << "folders that are there already";

    std::ofstream(root + "/file") << "in the way\n";
    // Cleared first so that ENOTDIR below can only come from makeFolders, which has to leave errno
    // intact for its caller.
    errno = 0;
    EXPECT_FALSE(makeFolders(root + "/file/below"));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

}  // namespace
