// The settings file: read back as written; a bad or unreadable one named in one
// line, the defaults used and the file left as it is; written whole, so that a
// full disk or a folder that cannot be made never damages the file there.
#include "settings/settings.h"

#include "settings/key_names.h"
#include "settings/settings_file.h"
#include "support/file_size_limit.h"
#include "support/one_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Bytes go out unchanged, NULs and carriage returns included, and any file already there is
// replaced. The parent folder has to exist first: a stream that fails to open drops the text
// without an error.
void writeWhole(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Each test gets a temporary folder of its own. The path lies one folder deeper, in "ringmote",
// which SetUp does not make, so a save has to make it and a test that plants a file must make it
// by hand.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/ringmote-settings-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        path = (folder / "ringmote" / "settings").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    std::string path;
};

TEST(KeyNames, EveryNamedKeyReadsBackAndTheKeysWithJobsOfTheirOwnCannotPlay)
{
    // The name has to survive the trip to a code and back; a key whose two directions disagreed
    // would be written to the file under a name that reads back as another key.
    for (const char* name : {"1", "a", "z", "0", "space", "return", "left-shift", "keypad-enter", "up", "slash"}) {
        const int code = keyCodeOf(name);
        EXPECT_NE(code, 0) << name;
        EXPECT_EQ(keyNameOf(code), name);
        EXPECT_EQ(whyKeyCannotPlay(code), "") << name;
    }
    EXPECT_EQ(keyCodeOf("1"), keyFirstPlayer);
    EXPECT_EQ(keyCodeOf("return"), keyReturn);
    EXPECT_EQ(shownKeyName(keyCodeOf("left-shift")), "LEFT-SHIFT");  // as the screen shows it
    EXPECT_EQ(shownKeyName(keyEscape), "");
    // The casts bring the constants to one type, since a braced list in a range-for deduces its
    // type only when all its elements agree.
    for (const int code :
         {static_cast<int>(keyEscape), keyPause, static_cast<int>(keyStatusOverlay), static_cast<int>(keyMute), keyFullScreen,
          keyFirstFunction}) {
        // A key with no name can neither be written to the file nor be shown, and the reason it is
        // refused has to be there for a player to read.
        EXPECT_EQ(keyNameOf(code), "") << code;
        EXPECT_NE(whyKeyCannotPlay(code), "") << code;
    }
    // Zero is the answer for no such key. Case counts: "return" is a key but "Return" is not, and
    // a bare "shift" does not say which side.
    for (const char* name : {"p", "h", "m", "escape", "f11", "P", "Return", "", "shift"})
        EXPECT_EQ(keyCodeOf(name), 0) << name;
}

TEST(Settings, WrittenSettingsReadBackTheSame)
{
    // The fields are set by hand because a field left at its default would compare equal even if
    // formatSettings never wrote it.
    Settings chosen;
    chosen.firstKey = keyCodeOf("left-shift");
    chosen.secondKey = keyCodeOf("keypad-enter");
    chosen.palette = &colourBlindPalette();
    chosen.fullScreen = true;
    chosen.keepMatches = false;
    chosen.markers = false;
    chosen.resultScreen = false;
    chosen.sound = false;
    Settings read;
    std::string error;
    ASSERT_TRUE(parseSettings(formatSettings(chosen), read, error)) << error;
    EXPECT_EQ(read, chosen);
    // Comments, blank lines, spaces and a carriage return are all fine; unnamed settings keep their values.
    read = Settings{};
    // The American spelling selects the same palette, and a tab serves as well as a space on
    // either side of the equals sign.
    ASSERT_TRUE(parseSettings("# mine\n\n  palette=color-blind  \r\n\tfirst-key =\ta\n", read, error)) << error;
    EXPECT_EQ(read.palette, &colourBlindPalette());
    EXPECT_EQ(read.firstKey, 'a');
    EXPECT_EQ(read.secondKey, keyReturn);
}

TEST(Settings, ABadFileIsRefusedWithItsLineAndChangesNothing)
{
    // Each text is paired with a piece its message must contain. The text with control bytes is
    // given its length, 18 up to the newline plus 3, because a plain literal would end at the
    // first NUL. "second-key = 1" alone is refused since the first key is 1 by default, so the two
    // keys are compared after the defaults are counted in.
    const std::pair<std::string, std::string> bads[] = {
        {"", "empty"},
        {"  \n\n", "empty"},
        {std::string("palette = classic\n\0\x01\x02", 21), "line 2: not text"},
        {"\x89PNG\r\n\x1a\n", "line 1: not text"},
        {"colour = blue\n", "line 1: unknown setting 'colour'"},
        {"palette = classic\npalette = classic\n", "line 2: 'palette' given twice"},
        {"first-key = a\nsecond-key = a\n", "both 'a': they must differ"},
        {"second-key = 1\n", "both '1': they must differ"},
        {"first-key = escape\n", "line 1: no key a player may choose is called 'escape'"},
        {"first-key = p\n", "line 1: no key a player may choose is called 'p'"},
        {"palette = sepia\n", "line 1: the palette is one of classic, colour-blind, not 'sepia'"},
        {"fullscreen = true\n", "line 1: fullscreen is yes or no, not 'true'"},
        {"keep-matches\n", "line 1: expected 'name = value'"},
        {"# fine\n" + std::string(300, 'x') + "\n", "line 2: line too long"},
    };
    for (const auto& [text, why] : bads) {
        Settings settings;
        settings.markers = false;
        // Parsing must not store anything until the whole text has passed. With "first-key = a"
        // and "second-key = a", storing line by line would leave both keys changed when the clash
        // is found, and the comparison with this copy would fail.
        const Settings before = settings;
        std::string error;
        EXPECT_FALSE(parseSettings(text, settings, error)) << why;
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_TRUE(isOneLine(error)) << error;
        EXPECT_EQ(settings, before) << why;
    }
}

TEST_F(SettingsFile, AMissingFileGivesTheDefaultsQuietly)
{
    // Not even the "ringmote" folder exists here. Having no file is no problem to report, unlike a
    // file that is there and cannot be used.
    const LoadedSettings loaded = loadSettings(path);
    EXPECT_EQ(loaded.settings, Settings{});
    EXPECT_FALSE(loaded.fromFile);
    EXPECT_EQ(loaded.problem, "");
}

TEST_F(SettingsFile, BadOrUnreadableFilesAreNamedTheDefaultsUsedAndTheFileLeftAsItIs)
{
    fs::create_directories(fs::path(path).parent_path());
    // The hundred thousand '#' would also be a line too long for the parser, yet the message has
    // to speak of the size of the file.
    const std::pair<std::string, std::string> bads[] = {
        {"", "empty"},
        {std::string("\0\0\0\0", 4), "not text"},
        {"volume = 11\n", "unknown setting 'volume'"},
        {"markers = no\nmarkers = no\n", "given twice"},
        {std::string(100000, '#'), "too large"},
    };
    for (const auto& [text, why] : bads) {
        writeWhole(path, text);
        const LoadedSettings loaded = loadSettings(path);
        EXPECT_EQ(loaded.settings, Settings{}) << why;
        EXPECT_FALSE(loaded.fromFile);
        EXPECT_NE(loaded.problem.find(path), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find(why), std::string::npos) << loaded.problem;
        EXPECT_NE(loaded.problem.find("using the defaults"), std::string::npos) << loaded.problem;
        EXPECT_TRUE(isOneLine(loaded.problem)) << loaded.problem;
        EXPECT_EQ(readWhole(path), text) << why;
    }
    // A folder where the file should be cannot be read.
    fs::remove(path);
    // The path exists, so this must not pass for a missing file, which would give the defaults
    // without a word.
    fs::create_directory(path);
    const LoadedSettings folderThere = loadSettings(path);
    EXPECT_NE(folderThere.problem.find("cannot read it"), std::string::npos) << folderThere.problem;
    EXPECT_EQ(folderThere.settings, Settings{});
}

TEST_F(SettingsFile, SavedSettingsLoadBackAndABadFileIsKeptAside)
{
    Settings chosen;
    chosen.palette = &colourBlindPalette();
    chosen.secondKey = keyCodeOf("l");
    std::string error;
    ASSERT_TRUE(saveSettings(path, chosen, false, error)) << error;  // the folders are made
    LoadedSettings loaded = loadSettings(path);
    EXPECT_TRUE(loaded.fromFile);
    EXPECT_EQ(loaded.settings, chosen);
    // The mask leaves out bits beyond the ordinary nine, such as set-group-ID; what remains must
    // be 0700, so no other user can enter the folder.
    EXPECT_EQ(fs::status(fs::path(path).parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    writeWhole(path, "volume = 11\n");
    chosen.fullScreen = true;
    // The true asks for the file there to be kept under ".bad" before the new one takes its place;
    // its exact bytes are checked next.
    ASSERT_TRUE(saveSettings(path, chosen, true, error)) << error;
    EXPECT_EQ(readWhole(path + ".bad"), "volume = 11\n");
    EXPECT_EQ(loadSettings(path).settings, chosen);
}

TEST_F(SettingsFile, AFullDiskOrAFolderThatCannotBeMadeLeavesTheOldFileWhole)
{
    Settings first;
    std::string error;
    ASSERT_TRUE(saveSettings(path, first, false, error)) << error;
    const std::string before = readWhole(path);
    Settings second;
    second.keepMatches = false;
    {
        // The block ends the limit before the later steps write files of their own.
        const FileSizeLimit limit(20);  // the disk fills up part way
        EXPECT_FALSE(saveSettings(path, second, false, error));
    }
    EXPECT_TRUE(isOneLine(error)) << error;
    EXPECT_EQ(readWhole(path), before);
    // Counting the folder's entries shows that the failed save left no half-written file beside
    // the settings.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator{}), 1);

    // A file where a folder should be.
    const std::string blocked = (folder / "plain-file" / "ringmote" / "settings").string();
    writeWhole(folder / "plain-file", "x");
    EXPECT_FALSE(saveSettings(blocked, second, false, error));
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
    EXPECT_EQ(readWhole(folder / "plain-file"), "x");
}

TEST(SettingsPath, FollowsXdgConfigHomeThenHome)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // The values are copied because setenv may make the pointers from getenv stale. Afterwards the
    // pointers serve just to tell a variable that was unset from one that was empty.
    const std::string savedConfig = config != nullptr ? config : "";
    const std::string savedHome = home != nullptr ? home : "";
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(settingsPath(), "/somewhere/config/ringmote/settings");
    // A relative folder is passed over in favour of HOME, and with neither variable set the path
    // is empty.
    setenv("XDG_CONFIG_HOME", "relative/not/allowed", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(settingsPath(), "/home/player/.config/ringmote/settings");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(settingsPath(), "");
    // A variable that was unset at the start stays unset rather than coming back empty, so later
    // tests see the environment they would have seen.
    if (config != nullptr)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    if (home != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
