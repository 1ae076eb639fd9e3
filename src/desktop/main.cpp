// ringmote: the game. Without options it plays live; the options record a run,
// play a recording back, write the trace of every frame, show the status overlay,
// play over the network, or start at the title screen, from which every game is chosen.
#include "desktop/game_options.h"
#include "desktop/play_game.h"
#include "desktop/title_loop.h"
#include "io/file_size_limit.h"
#include "io/refusal.h"
#include "platform/sdl/window.h"
#include "platform/standard_streams.h"
#include "ringmote_version.h"
#include "settings/settings_file.h"
#include "sound/sound_output.h"

int main(int argc, char** argv)
{
    requireStandardStreams("ringmote");
    failWritesPastSizeLimit();
    GameOptions options;
    std::string error;
    switch (parseGameOptions(argc, argv, options, error)) {
        case GameCommand::showHelp:
            return printToStandardOutput("ringmote", gameUsage());
        case GameCommand::showVersion:
            return printToStandardOutput("ringmote", std::string("ringmote ") + RINGMOTE_VERSION + "\n");
        case GameCommand::refuse:
            refuseAndExit("ringmote", error, exitRefused);
        case GameCommand::play:
            break;
    }
    // The settings hold everywhere: the players' keys, the palette unless --palette names one,
    // fullscreen, keeping matches unless --no-keep. A bad file is said and the defaults used.
    const LoadedSettings loaded = loadSettings(settingsPath());
    if (!loaded.problem.empty())
        reportLine("ringmote", loaded.problem);
    const Settings& settings = loaded.settings;
    setFullScreen(settings.fullScreen);
    // One sound card for every game of the run; M mutes and unmutes it, the settings' sound = no
    // starts it muted (the settings file keeps what the player chose there).
    SoundOutput sound("ringmote");
    sound.setMuted(options.mute || !settings.sound);
    if (options.title)
        return runTitleScreen(options, loaded, sound);
    if (options.palette == nullptr)
        options.palette = settings.palette;
    options.keepMatches = options.keepMatches && settings.keepMatches;
    options.firstKey = settings.firstKey;
    options.secondKey = settings.secondKey;
    const bool mutedBefore = sound.muted();
    int status = playGame(options, sound);
    // M in the game turned the sound off or on: the settings file keeps it (a bad one kept aside).
    if (sound.muted() != mutedBefore && !settingsPath().empty()) {
        Settings kept = settings;
        kept.sound = !sound.muted();
        std::string saveError;
        if (!saveSettings(settingsPath(), kept, !loaded.problem.empty(), saveError)) {
            reportLine("ringmote", saveError);
            status = status == 0 ? exitFailed : status;
        }
    }
    return status;
}
