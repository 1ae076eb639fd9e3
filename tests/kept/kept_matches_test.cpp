// Kept matches: a match played through the keeper is in the list, complete, with
// its mode, score and length, and replays to its trace; a full disk or a folder
// that cannot be made keeps nothing and never stops the game; the list keeps the
// newest 100, and partial files of crashed games are cleared away.
#include "kept/kept_matches.h"

#include "core/keys.h"
#include "kept/kept_file.h"
#include "kept/kept_recorder.h"
#include "replay/key_script.h"
#include "support/file_size_limit.h"
#include "support/one_line.h"
#include "support/program_run.h"
#include "support/scripted_platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A file system without hard links (FAT, some network shares): while this is set, link()
// fails for the keeper as it does there.
bool hardLinksRefused = false;

extern "C" int link(const char* from, const char* to)
{
    if (hardLinksRefused) {
        errno = EPERM;
        return -1;
    }
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

namespace {

namespace fs = std::filesystem;

constexpr uint32_t seed = 71;

class KeptMatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/ringmote-kept-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        folder = (root / "ringmote" / "matches").string();
    }
    void TearDown() override { fs::remove_all(root); }

    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A match the second player loses at frame 10, then a second match that runs on; the
    // first player's key held in frame 20, or, busy, in every other frame.
    struct Played {
        bool started = false;
        bool finished = false;
        std::string startError;
        std::string finishError;
        int frames = 0;
    };
    Played play(KeptRecorder& keeper, ScriptedPlatform& live, GameState& game, int frames, bool busy = false)
    {
        Played played;
        played.started = keeper.start(seed, "computer-2-hard", played.startError);
        live.watch(&game);
        live.keepRandom();
        live.tamperAt(10, [](GameState& g) { g.players[1].damage = 20; });
        for (int frame = busy ? 0 : 20; frame < (busy ? frames : 21); frame += 2)
            live.holdKey(frame, keyFirstPlayer);
        live.stopAfter(frames);
        runProgram(keeper.platform(), seed, game);
        played.finished = keeper.finish(frames, played.finishError);
        played.frames = static_cast<int>(live.afterFlip().size());
        return played;
    }

    fs::path root;
    std::string folder;
};

TEST_F(KeptMatches, AMatchPlayedIsInTheListCompleteAndReplaysToItsTrace)
{
    ScriptedPlatform live;
    GameState game;
    KeptRecorder keeper(live.platform(), folder);
    const Played played = play(keeper, live, game, 60);
    ASSERT_TRUE(played.started) << played.startError;
    ASSERT_TRUE(played.finished) << played.finishError;
    const std::vector<KeptMatch> list = listKeptMatches(folder);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, keeper.keptPath());
    EXPECT_EQ(files().size(), 1u);  // no partial file left
    EXPECT_EQ(list[0].mode, "computer-2-hard");
    EXPECT_EQ(list[0].wins[0], 1u);
    EXPECT_EQ(list[0].wins[1], 0u);
    EXPECT_EQ(list[0].frames, 60);
    EXPECT_EQ(describeMode(list[0].mode), "AGAINST THE COMPUTER (HARD)");
    EXPECT_EQ(describeResult(list[0]), "PLAYER 1 WINS 1-0");
    EXPECT_EQ(describeLength(list[0].frames), "0:01");
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    // The kept recording is an ordinary recording: its seed, its keys, its last frame.
    KeyScript script;
    std::string error;
    ASSERT_TRUE(loadKeyScript(list[0].path, script, error)) << error;
    EXPECT_EQ(script.seed, seed);
    EXPECT_EQ(script.lastFrame, 60);
    ASSERT_FALSE(script.entries.empty());
    EXPECT_TRUE(script.entries[0].keys.firstPlayer);
}

TEST_F(KeptMatches, AFullDiskKeepsNothingSaysSoOnceAndTheGamePlaysOn)
{
    ScriptedPlatform live;
    GameState game;
    KeptRecorder keeper(live.platform(), folder);
    testing::internal::CaptureStderr();
    Played played;
    {
        // The disk fills up a few entries in (the line said on standard error still fits).
        const FileSizeLimit limit(200);
        played = play(keeper, live, game, 120, true);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(played.started) << played.startError;
    EXPECT_FALSE(played.finished);
    EXPECT_EQ(played.frames, 120);  // every frame was played
    EXPECT_TRUE(files().empty());   // neither a kept match nor a partial one
    EXPECT_EQ(said.rfind("ringmote: this match is not kept: cannot write", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(isOneLine(played.finishError)) << played.finishError;
}

TEST_F(KeptMatches, AFolderThatCannotBeMadeOrWrittenKeepsNothingAndTheGamePlaysOn)
{
    // A file where the matches' folder should be, or where its parent should be.
    const std::pair<fs::path, std::string> blocked[] = {
        {root / "ringmote" / "matches", "Not a directory"},
        {root / "ringmote", "cannot make the folder"},
    };
    for (const auto& [file, why] : blocked) {
        fs::remove_all(root / "ringmote");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "a file where a folder should be";
        ScriptedPlatform live;
        GameState game;
        KeptRecorder keeper(live.platform(), folder);
        const Played played = play(keeper, live, game, 30);
        EXPECT_FALSE(played.started) << why;
        EXPECT_EQ(played.startError.rfind("cannot keep the match: ", 0), 0u) << played.startError;
        EXPECT_NE(played.startError.find(why), std::string::npos) << played.startError;
        EXPECT_TRUE(isOneLine(played.startError)) << played.startError;
        EXPECT_EQ(played.frames, 30);
        EXPECT_FALSE(played.finished);
    }
}

TEST_F(KeptMatches, TheListKeepsTheNewestHundredAndOnlyCompleteKeptRecordings)
{
    fs::create_directories(folder);
    const auto keep = [&](const std::string& name, const std::string& text) {
        std::ofstream(fs::path(folder) / name) << text;
    };
    const std::string complete = "# ringmote recording\n# seed 1\n# mode two-players\n5 1\n# score 2 3\n# frames 90\n";
    for (int i = 0; i < 105; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "2026-01-01-00%02d%02d.rec", i / 60, i % 60);
        keep(name, complete);
    }
    keep("notes.txt", "not a match");
    keep("2026-01-02-000000.rec", "# ringmote recording\n# seed 1\n5 1\n");  // cut off: no last frame
    keep("2026-01-02-000001.rec", "garbage\n");
    keep(".partial-1.rec", complete);
    pruneKeptMatches(folder);
    const std::vector<KeptMatch> list = listKeptMatches(folder);
    ASSERT_EQ(list.size(), 98u);  // of the newest hundred kept names, two are not complete recordings
    EXPECT_EQ(fs::path(list.front().path).filename(), "2026-01-01-000144.rec");
    EXPECT_EQ(fs::path(list.back().path).filename(), "2026-01-01-000007.rec");  // the five oldest went
    EXPECT_EQ(list.front().when, "2026-01-01 00:01:44");
    EXPECT_EQ(describeResult(list.front()), "PLAYER 2 WINS 2-3");
    EXPECT_EQ(describeLength(list.front().frames), "0:02");
    EXPECT_TRUE(fs::exists(fs::path(folder) / "notes.txt"));
}

// Online the confirmed frames go to the kept file itself; a match that never got a frame is discarded.
TEST_F(KeptMatches, AKeptFileTakesFramesAndScoreFromItsCallerOrIsDiscarded)
{
    {
        KeptFile kept(folder);
        std::string error;
        ASSERT_TRUE(kept.start(seed, "online-guest", error)) << error;
        FrameInput held;
        held.secondPlayer = true;
        kept.addFrame(5, held, MatchState::Playing, 0);
        kept.addFrame(9, FrameInput{}, MatchState::Winner, 1);
        kept.addFrame(10, FrameInput{}, MatchState::Winner, 1);  // the same win, still on screen
        ASSERT_TRUE(kept.finish(12, error)) << error;
    }
    const std::vector<KeptMatch> list = listKeptMatches(folder);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mode, "online-guest");
    EXPECT_EQ(describeResult(list[0]), "PLAYER 2 WINS 0-1");
    EXPECT_EQ(list[0].frames, 12);
    KeptFile discarded(folder);
    std::string error;
    ASSERT_TRUE(discarded.start(seed, "online-host", error)) << error;
    EXPECT_EQ(files().size(), 2u);  // its partial file beside the kept one
    discarded.discard();
    EXPECT_FALSE(discarded.keeping());
    EXPECT_EQ(files().size(), 1u);
    EXPECT_EQ(listKeptMatches(folder).size(), 1u);
}

TEST_F(KeptMatches, AMatchEndingInTheSecondOfAnotherIsKeptBesideItWithoutHardLinksToo)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "without hard links" : "with hard links");
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Matches already kept under this second's name and the next two's, whenever finish comes.
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        for (int64_t second = now; second < now + 3; ++second)
            std::ofstream(folder + "/" + keptName(second, 0)) << "# ringmote recording\n";
        KeptFile kept(folder);
        std::string error;
        ASSERT_TRUE(kept.start(seed, "two-players", error)) << error;
        kept.addFrame(3, FrameInput{}, MatchState::Playing, 0);
        hardLinksRefused = refused;
        const bool finished = kept.finish(3, error);
        hardLinksRefused = false;
        ASSERT_TRUE(finished) << error;
        EXPECT_EQ(files().size(), 4u);  // the three before it, and this one under a number of its own
        EXPECT_EQ(fs::path(kept.keptPath()).filename().string().find(".ringmote"), std::string::npos);
        EXPECT_EQ(listKeptMatches(folder).size(), 1u);  // the three before are no complete recordings
    }
}

TEST_F(KeptMatches, PartialFilesOfGamesNoLongerRunningAreCleared)
{
    fs::create_directories(folder);
    // A process id that no process has: forked and waited for.
    const pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    for (const int owner : {static_cast<int>(gone), static_cast<int>(getpid()), 1})
        std::ofstream(fs::path(folder) / partialName(owner)) << "# ringmote recording\n";
    removeStalePartials(folder);
    EXPECT_FALSE(fs::exists(fs::path(folder) / partialName(gone)));
    EXPECT_TRUE(fs::exists(fs::path(folder) / partialName(getpid())));  // this game's own
    EXPECT_TRUE(fs::exists(fs::path(folder) / partialName(1)));         // a game still running
}

TEST(KeptMatchWords, ModesReadAsAPlayerReadsThem)
{
    const std::pair<const char*, const char*> modes[] = {
        {"two-players", "TWO PLAYERS"},
        {"computer-1-easy", "AGAINST THE COMPUTER (EASY)"},
        {"computer-both-normal", "THE COMPUTER AGAINST ITSELF (NORMAL)"},
        {"computer-both-easy-hard", "THE COMPUTER AGAINST ITSELF (EASY, HARD)"},
        {"online-host", "ONLINE AS HOST"},
        {"something-new", "A MATCH"},
    };
    for (const auto& [mode, words] : modes)
        EXPECT_EQ(describeMode(mode), words);
}

TEST(KeptNames, NameTheMomentAndNumberTheClashes)
{
    const std::string first = keptName(0, 0);
    EXPECT_EQ(first.size(), std::string("1970-01-01-000000.rec").size());
    EXPECT_EQ(keptName(0, 1), first.substr(0, 17) + "-2.rec");
    EXPECT_EQ(describeMode("two-players"), "TWO PLAYERS");
    EXPECT_EQ(describeMode("online-join"), "ONLINE");
    for (const auto& [mode, words] : {std::pair{"online-host", "ONLINE AS HOST"},
                                      std::pair{"online-guest", "ONLINE AS GUEST"},
                                      std::pair{"online-room", "ONLINE IN A ROOM"}})
        EXPECT_EQ(describeMode(mode), words);
    EXPECT_EQ(describeLength(0), "0:00");
    EXPECT_EQ(describeLength(1819), "1:00");  // 60.027 seconds
}

}  // namespace
