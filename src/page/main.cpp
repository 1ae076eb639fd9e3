// The game in a web page. The page's script calls the functions below: play a
// game (recorded as it goes, so that it can be downloaded), watch a recording,
// or run a key script unpaced and collect its trace; the computer may play either
// side or both. The game itself runs as in the window, one frame per call of the
// page's timer.
#include "computer/computer_input.h"
#include "computer/computer_sides.h"
#include "core/frame_counter.h"
#include "core/random.h"
#include "hud/palette.h"
#include "hud/result_screen.h"
#include "hud/status_hud.h"
#include "loop/game_loop.h"
#include "match/match.h"
#include "page/online_play.h"
#include "page/online_watch.h"
#include "platform/video.h"
#include "platform/web/web_platform.h"
#include "replay/key_script.h"
#include "replay/recorder.h"
#include "replay/scripted_run.h"
#include "replay/trace_log.h"
#include "replay/trace_sink.h"
#include "sound/sound_watch.h"
#include "watch/playback.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the page is doing; the page reads it from the panel. The attract mode is the
// computer playing itself behind the title screen: neither recorded nor scored.
enum class Mode : int32_t { idle = 0, playing = 1, watching = 2, testing = 3, ended = 4, attract = 5, online = 6 };

// Where the page's files live in the browser's in-memory file system.
constexpr const char* recordingPath = "/game.rec";
constexpr const char* tracePath = "/game.trace";

// How long a test run plays unpaced frames before it lets the browser run, in milliseconds.
constexpr double testSliceMs = 50.0;
// The frame times kept for the page's median and 99th percentile.
constexpr size_t framesTimed = 4096;

// What the page shows beside the canvas, refreshed after every frame.
struct Panel {
    int32_t mode = 0;
    int32_t state = 0;
    int32_t winnerIndex = 0;
    int32_t frame = 0;
    int32_t damage[playerCount] = {};
    int32_t followers[playerCount] = {};
    int32_t charged[playerCount] = {};
    int32_t alive[playerCount] = {};
    int32_t wins[playerCount] = {};  // matches won since the page opened, in played games
    int32_t computer = 0;            // the players the computer plays: 1 the first, 2 the second, 3 both
    int32_t paused = 0;
    int32_t holding = 0;  // a watched recording has ended, its last frame held for the viewer's controls
    int32_t muted = 0;    // the sound is muted (M, the page's button, or its settings)
};
// The page reads the panel as 18 consecutive 32-bit integers, in the order above.
static_assert(sizeof(Panel) == 18 * sizeof(int32_t));

// A key script run without pacing, its trace lines collected as ringmote-replay prints them.
struct TestRun {
    TestRun(int32_t frames, bool summary)
        : run(script, static_cast<uint64_t>(frames), false), traceSink(&trace, summary)
    {
        run.addSink(traceSink.sink());
    }

    Platform platform()
    {
        Platform base = webPlatform();
        // The canvas shows nothing the trace needs; it is drawn once, at the end.
        base.flip = [](void*) {};
        return run.platform(base);
    }

    KeyScript script;
    std::string trace;
    ScriptedRun run;
    TraceSink traceSink;
};

// A recording watched with the window's controls: pause, jumps, speed.
struct Watching {
    explicit Watching(KeyScript&& recording) : script(std::move(recording)) {}

    const KeyScript script;
    std::optional<Playback> playback;
};

// How the page's runs are shown over the game's picture (never in what the rules read):
// the palette, the head markers, and the result screen with what starts the next match.
struct Look {
    const Palette* palette = &classicPalette();
    bool markers = false;
    bool resultScreen = false;
    std::string nextMatch;
};

struct Page {
    Mode mode = Mode::idle;
    bool running = false;  // a run goes on, its frames coming
    GameState game;
    Platform platform{};
    ComputerSides nextSides;  // whom the computer plays in the next game or test the page starts
    ComputerSides sides;      // whom it plays in this run
    std::optional<ComputerInput> computer;
    Look look;
    ResultScreen result;
    std::optional<ResultScreenInput> resultInput;
    std::optional<StatusHud> hud;
    std::optional<Recorder> recorder;
    std::optional<Watching> watching;
    std::optional<TestRun> test;
    std::optional<TraceLog> traceLog;  // a played or watched run's trace, when the page asks for it
    std::optional<OnlinePlay> online;  // a game through a server of rooms
    std::optional<OnlineWatch> onlineWatch;
    // The page's one sound card, opened after the player's first key or touch; each game
    // played or watched hears through a watch of its own.
    SoundOutput soundCard{"ringmote"};
    std::optional<SoundWatch> sound;
    Panel panel;
    std::string error;
    std::string text;  // the last text handed to the page
    std::vector<double> frameTimes = std::vector<double>(framesTimed);
    size_t framesMeasured = 0;
};

Page page;

// The game on screen: the watched recording's, or the page's own.
const GameState& shownGame()
{
    return page.watching && page.watching->playback ? page.watching->playback->game() : page.game;
}

void fillPanel()
{
    const GameState& game = shownGame();
    Panel& panel = page.panel;
    panel.mode = static_cast<int32_t>(page.mode);
    panel.state = static_cast<int32_t>(game.state);
    panel.winnerIndex = game.winnerIndex;
    panel.frame = frameCounter;
    panel.computer = (page.sides.plays[0] ? 1 : 0) | (page.sides.plays[1] ? 2 : 0);
    for (int i = 0; i < playerCount; ++i) {
        if (!game.players)
            continue;
        const Player& player = game.players[i];
        panel.damage[i] = player.damageLevel();
        panel.followers[i] = player.getFollowerCount();
        panel.charged[i] = player.charged ? 1 : 0;
        panel.alive[i] = player.alive ? 1 : 0;
    }
    panel.muted = page.soundCard.muted() ? 1 : 0;
}

// One frame of the match loop: a match starts where the last one ended.
void playOneFrame()
{
    GameState& game = page.game;
    startMatchIfOver(game);
    const MatchState before = game.state;
    const double start = webMilliseconds();
    runFrame(game, page.platform);
    page.frameTimes[page.framesMeasured++ % framesTimed] = webMilliseconds() - start;
    if (page.mode == Mode::playing && game.state == MatchState::Winner && before != MatchState::Winner)
        ++page.panel.wins[game.winnerIndex];
    fillPanel();
}

void finishGame()
{
    stopFrames();
    page.running = false;
    page.panel.paused = 0;
    page.panel.holding = 0;
    endMatch(page.game);
    if (page.recorder && !page.recorder->finish(frameCounter))
        page.error = page.recorder->error();
    if (page.traceLog && !page.traceLog->finish())
        page.error = page.traceLog->error();
    page.mode = Mode::ended;
    fillPanel();
}

void finishOnline()
{
    stopFrames();
    page.running = false;
    if (page.online)
        page.online->stop(page.game);
    if (page.onlineWatch)
        page.onlineWatch->stop();
    endMatch(page.game);
    page.mode = Mode::ended;
    fillPanel();
}

// A run the page leaves for another ends as Escape ends it, its recording and trace complete.
void endCurrentRun()
{
    if (page.mode == Mode::online)
        finishOnline();
    else if (page.running)
        finishGame();
}

// The result screen's filter around `base`, when the look asks for it: before the recorder,
// so that a recording holds the keys the rules saw.
Platform withResultScreen(const Platform& base)
{
    page.resultInput.reset();
    page.result = ResultScreen{};
    if (!page.look.resultScreen)
        return base;
    return page.resultInput.emplace(base, page.result).platform();
}

// What is shown over the picture, around `base` (outermost, so that every platform inside
// sees the screen as the rules left it); timed, the result screen says when a key starts the next match.
Platform shownOver(const Platform& base, bool timed)
{
    StatusHud& hud = page.hud.emplace(base, false, [] { return webPressedInLastDrain(keyStatusOverlay); });
    hud.setPalette(*page.look.palette);
    hud.showHeadMarkers(page.look.markers);
    if (page.look.resultScreen) {
        ResultWords words;
        for (int i = 0; i < playerCount; ++i)
            if (page.sides.plays[i])
                words.name[i] = "COMPUTER";
        words.nextMatch =
            page.sides.plays[0] && page.sides.plays[1] ? "THE NEXT MATCH STARTS BY ITSELF" : page.look.nextMatch;
        hud.showResults(words, timed ? &page.result : nullptr);
    }
    return hud.platform();
}

// The sound of a game played or watched, around the page's input, clock and flip; M mutes and unmutes it.
Platform withSound(const Platform& base)
{
    return page.sound.emplace(base, page.soundCard, [] { return webPressedInLastDrain(keyMute); }, false).platform();
}

// The computer's keys, when it plays, in place of `base`'s for its players.
Platform withComputer(const Platform& base, const ComputerSides& sides, uint32_t seed)
{
    page.computer.reset();
    page.sides = sides;
    if (!sides.any())
        return base;
    return page.computer.emplace(base, sides, seed).platform();
}

void pagedFrame(void*)
{
    playOneFrame();
    if (page.game.state == MatchState::Exit)
        finishGame();
}

// One period of watching; at the recording's end the page says it has ended, while the
// controls still work on its last frame until the viewer leaves.
void watchedPeriod(void*)
{
    Playback& playback = *page.watching->playback;
    const double start = webMilliseconds();
    const bool goesOn = playback.period();
    page.frameTimes[page.framesMeasured++ % framesTimed] = webMilliseconds() - start;
    if (!goesOn) {
        finishGame();
        return;
    }
    page.mode = playback.atEnd() ? Mode::ended : Mode::watching;
    page.panel.holding = playback.atEnd() ? 1 : 0;
    fillPanel();
}

void testFrames(void*)
{
    const double start = webMilliseconds();
    while (page.game.state != MatchState::Exit && webMilliseconds() - start < testSliceMs)
        playOneFrame();
    if (page.game.state == MatchState::Exit) {
        flipScreen();
        finishGame();
    }
}

bool startRun(Mode mode, uint32_t seed, const Platform& platform, bool traced)
{
    stopFrames();
    page.traceLog.reset();
    page.platform = platform;
    if (traced) {
        page.traceLog.emplace(platform);
        if (!page.traceLog->create(tracePath, page.error))
            return false;
        page.platform = page.traceLog->platform();
    }
    startUp(seed, stdout);
    page.game = GameState{};
    releaseWebKeys();
    page.watching.reset();
    page.framesMeasured = 0;
    page.running = true;
    page.mode = mode;
    page.panel.paused = 0;
    page.error.clear();
    fillPanel();
    return true;
}

// The match through a server starts as every run does, from the program's start and the match's seed.
void startOnlineGame(uint32_t seed)
{
    startUp(seed, stdout);
    page.game = GameState{};
    releaseWebKeys();
    fillPanel();
}

void onlineFrame(void*)
{
    const double start = webMilliseconds();
    const bool going = page.online ? page.online->frame(page.game) : page.onlineWatch->frame(page.game);
    page.frameTimes[page.framesMeasured++ % framesTimed] = webMilliseconds() - start;
    fillPanel();
    if (!going) {
        stopFrames();
        endMatch(page.game);
        page.mode = Mode::ended;
        fillPanel();
    }
}

bool loadScript(const char* path, KeyScript& script)
{
    script = KeyScript{};
    return loadKeyScript(path, script, page.error);
}

// The whole of a file the page's runs wrote, into page.text.
bool readPageFile(const char* path)
{
    page.text.clear();
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr)
        return false;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        page.text.append(buffer, got);
    std::fclose(in);
    return true;
}

}  // namespace

extern "C" {

// Whom the computer plays in the runs started from now on: a value of --computer
// ("2:hard"), added to those given since the last empty one; "" plays no one.
// On a bad value returns 0, ringmote_error() saying why, and the computer plays no one.
int ringmote_computer(const char* value)
{
    std::string error;
    if (value[0] != '\0' && addComputerSide(value, page.nextSides, error))
        return 1;
    page.nextSides = ComputerSides{};
    page.error = error;
    return value[0] == '\0' ? 1 : 0;
}

// How the runs started from now on are shown: the palette by name (as --palette takes it),
// the head markers, and the result screen, whose last line says what starts the next match
// (upper case: the game's font has capitals only). Returns 0, with ringmote_error()
// saying why, for a palette it does not know, which leaves the look as it was.
int ringmote_show(const char* palette, int markers, int resultScreen, const char* nextMatch)
{
    const Palette* chosen = findPalette(palette);
    if (chosen == nullptr) {
        page.error = "the palette is one of " + paletteNames() + ", not '" + std::string(palette) + "'";
        return 0;
    }
    page.look =
        Look{.palette = chosen, .markers = markers != 0, .resultScreen = resultScreen != 0, .nextMatch = nextMatch};
    return 1;
}

// A live game from the seed, recorded as it is played, the computer playing whom
// ringmote_computer named; traced, its trace is ringmote_run_trace().
int ringmote_play(uint32_t seed, int traced)
{
    endCurrentRun();
    page.recorder.reset();
    page.recorder.emplace(withResultScreen(withComputer(withSound(webPlatform()), page.nextSides, seed)));
    std::string error;
    if (!page.recorder->create(recordingPath, seed, error)) {
        page.error = error;
        page.recorder.reset();
        return 0;
    }
    if (!startRun(Mode::playing, seed, page.recorder->platform(), traced != 0))
        return 0;
    page.platform = shownOver(page.platform, true);
    runEveryFrame(pagedFrame, nullptr, framePeriodMs);
    return 1;
}

// Watches the recording (or key script) at path with the window's controls; a seed of the
// page's own, if any, wins over its own. Traced, each frame is written the first time it is played.
int ringmote_watch(const char* path, int hasSeed, uint32_t seed, int traced)
{
    endCurrentRun();
    page.recorder.reset();
    page.computer.reset();
    page.sides = ComputerSides{};
    KeyScript script;
    if (!loadScript(path, script))
        return 0;
    if (!hasSeed && !script.seed) {
        page.error = "the recording names no seed ('# seed N'): give one with ?seed=N";
        return 0;
    }
    const uint32_t runSeed = hasSeed ? seed : *script.seed;
    if (!startRun(Mode::watching, runSeed, webPlatform(), traced != 0))
        return 0;
    Watching& watching = page.watching.emplace(std::move(script));
    watching.playback.emplace(shownOver(withSound(webPlatform()), false), watching.script,
                              page.traceLog ? &*page.traceLog : nullptr);
    watching.playback->begin();
    fillPanel();
    runEveryFrame(watchedPeriod, nullptr, framePeriodMs);
    return 1;
}

// Runs the key script at path for frames frames (0: the recording's own count) as fast as
// it can; the trace is then ringmote_trace(). Seed and frames as for ringmote-replay.
int ringmote_test(const char* path, int hasSeed, uint32_t seed, int32_t frames, int summary)
{
    endCurrentRun();
    page.recorder.reset();
    page.test.reset();
    KeyScript script;
    if (path[0] != '\0' && !loadScript(path, script))
        return 0;
    if (!hasSeed && !script.seed) {
        page.error = "no seed: give ?seed=N";
        return 0;
    }
    if (frames <= 0 && !script.lastFrame) {
        page.error = "no frame count: give ?frames=N";
        return 0;
    }
    TestRun& test = page.test.emplace(frames > 0 ? frames : *script.lastFrame, summary != 0);
    test.script = std::move(script);
    const uint32_t runSeed = hasSeed ? seed : *test.script.seed;
    if (!startRun(Mode::testing, runSeed, withComputer(test.platform(), page.nextSides, runSeed), false))
        return 0;
    runEveryFrame(testFrames, nullptr, 0);
    return 1;
}

// The computer playing itself behind the title screen, from the seed: not recorded.
int ringmote_attract(uint32_t seed)
{
    endCurrentRun();
    page.recorder.reset();
    const ComputerSides both{.plays = {true, true}, .level = {ComputerLevel::normal, ComputerLevel::normal}};
    if (!startRun(Mode::attract, seed, withResultScreen(withComputer(webPlatform(), both, seed)), false))
        return 0;
    page.platform = shownOver(page.platform, true);
    runEveryFrame(pagedFrame, nullptr, framePeriodMs);
    return 1;
}

// Pauses (1) or resumes (0) a game being played: while paused no frame runs, so
// the recording and the trace are those of the same keys without the pause.
void ringmote_pause(int paused)
{
    if (page.mode != Mode::playing || (paused != 0) == (page.panel.paused != 0))
        return;
    page.panel.paused = paused != 0 ? 1 : 0;
    if (paused != 0)
        stopFrames();
    else
        runEveryFrame(pagedFrame, nullptr, framePeriodMs);
}

// The player's first key or touch: the browser lets the page's sound start only then.
// Returns whether the sound card is open.
int ringmote_start_sound()
{
    page.soundCard.open();
    return page.soundCard.playing() ? 1 : 0;
}

// Mutes (1) or unmutes (0) the sound, as M does.
void ringmote_mute(int muted)
{
    page.soundCard.setMuted(muted != 0);
    page.panel.muted = muted != 0 ? 1 : 0;
}

// The viewer's Escape: stops watching, as it ends the program in the window.
void ringmote_stop()
{
    endCurrentRun();
}

const char* ringmote_trace()
{
    if (page.online)
        return page.online->trace().c_str();
    if (page.onlineWatch)
        return page.onlineWatch->trace().c_str();
    return page.test ? page.test->trace.c_str() : "";
}

// A game through the server at url (ws://HOST:PORT/): kind 0 makes a room, 1 joins the room of
// code, 2 plays anyone, 3 watches the room of code. With a key script the page's side plays from
// it, and after frames confirmed frames (0: the match's end) the page leaves; traced, the trace
// is ringmote_trace().
int ringmote_online(int kind, const char* code, int hasSeed, uint32_t seed, const char* url, const char* script,
                    int32_t frames, int traced)
{
    endCurrentRun();
    page.recorder.reset();
    page.test.reset();
    page.online.reset();
    page.onlineWatch.reset();
    OnlineRequest request;
    const RoomKind kinds[] = {RoomKind::create, RoomKind::join, RoomKind::playAnyone, RoomKind::watch};
    if (kind < 0 || kind > 3) {
        page.error = "no such way to play online";
        return 0;
    }
    request.kind = kinds[kind];
    if ((request.kind == RoomKind::join || request.kind == RoomKind::watch) && !parseRoomCode(code, request.code)) {
        page.error = "a room's code is eight letters and digits";
        return 0;
    }
    if (hasSeed != 0)
        request.seed = seed;
    request.url = url;
    request.scriptPath = script;
    request.frames = frames;
    request.traced = traced != 0;
    request.recordingPath = recordingPath;
    if (!startRun(Mode::online, 0, webPlatform(), false))
        return 0;
    // Heard as it is shown, like a game on one machine; a test run from a script stays silent.
    const Platform keys = request.scriptPath.empty() ? withSound(webPlatform()) : webPlatform();
    const bool started = request.kind == RoomKind::watch
                             ? page.onlineWatch.emplace().start(request, keys, startOnlineGame, page.error)
                             : page.online.emplace().start(request, keys, startOnlineGame, page.error);
    if (!started) {
        page.mode = Mode::ended;
        fillPanel();
        return 0;
    }
    runEveryFrame(onlineFrame, nullptr, framePeriodMs);
    return 1;
}

// Where a game through a server stands, for the page: {"stage":...,"code":...,"watchers":N,"player":P,
// "seed":S,"message":...}.
const char* ringmote_online_status()
{
    static const char* const stages[] = {"connecting", "waiting", "playing", "watching", "ended", "failed"};
    const OnlineStatus none;
    const OnlineStatus& status = page.online ? page.online->status() : page.onlineWatch ? page.onlineWatch->status() : none;
    std::string message;
    for (const char c : status.message) {
        if (c == '"' || c == '\\')
            message += '\\';
        message += c;
    }
    page.text = std::string("{\"stage\":\"") + stages[static_cast<int>(status.stage)] + "\",\"code\":\"" + status.code +
                "\",\"watchers\":" + std::to_string(status.watchers) + ",\"player\":" + std::to_string(status.player) +
                ",\"seed\":" + std::to_string(status.seed) + ",\"message\":\"" + message + "\"}";
    return page.text.c_str();
}

// The recording of the game being played, or of the last one: complete after Escape; while
// the game goes on, closed with the frame just shown, so that it replays the game so far.
const char* ringmote_recording()
{
    if (!readPageFile(recordingPath))
        return "";
    if (page.mode == Mode::playing)
        page.text += lastFrameLine(frameCounter) + '\n';
    return page.text.c_str();
}

// The trace lines of the traced run being played or watched, or of the last one.
const char* ringmote_run_trace()
{
    return readPageFile(tracePath) ? page.text.c_str() : "";
}

const char* ringmote_error()
{
    return page.error.c_str();
}

// What the window's caption would say: while watching, the frame, paused, the speed.
const char* ringmote_caption()
{
    return webCaption().c_str();
}

const int32_t* ringmote_panel()
{
    return reinterpret_cast<const int32_t*>(&page.panel);
}

// The median and the 99th percentile of the last frames' work (events, play, flip), in
// milliseconds, into out[0] and out[1]; returns how many frames they cover.
int ringmote_frame_times(double* out)
{
    const size_t count = std::min(page.framesMeasured, framesTimed);
    std::vector<double> times(page.frameTimes.begin(), page.frameTimes.begin() + static_cast<long>(count));
    std::sort(times.begin(), times.end());
    out[0] = count > 0 ? times[count / 2] : 0.0;
    out[1] = count > 0 ? times[std::min(count - 1, count * 99 / 100)] : 0.0;
    return static_cast<int>(count);
}

}  // extern "C"
