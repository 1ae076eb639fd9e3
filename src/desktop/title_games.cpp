/*
 * Turns a menu choice into command-line arguments, has the option parser read them into a game,
 * then lays over the result what the arguments do not carry: options of the title screen's own
 * start and saved settings. A refusal by the parser returns before that second step.
 */
#include "desktop/title_games.h"

std::vector<std::string> titleGameArguments(const TitleChoice& choice)
{
    const char* const level = choice.level == ComputerLevel::easy     ? "easy"
                              : choice.level == ComputerLevel::normal ? "normal"
                                                                      : "hard";
    switch (choice.action) {
        // With personPlays 0 and the level hard this gives "2:hard"; any other personPlays puts
        // the computer on side 1.
        case TitleAction::againstComputer:
            // The computer plays the side the person does not.
            return {"--computer", std::string(choice.personPlays == 0 ? "2:" : "1:") + level};
        case TitleAction::makeRoom:
            return {"--online", choice.server};
        case TitleAction::joinRoom:
            return {"--online", choice.server, "--room", choice.room};
        case TitleAction::playAnyone:
            return {"--online", choice.server, "--room", "any"};
        case TitleAction::watchRoom:
            return {"--spectate", choice.server, "--room", choice.room};
        case TitleAction::hostGame:
            return {"--host", choice.port};
        case TitleAction::joinGame:
            return {"--join", choice.address};
        case TitleAction::watchKept:
            return {"--play", choice.keptPath};
        // Other actions give no arguments, which leaves the parser the program name alone.
        default:
            return {};
    }
}

bool titleGameOptions(const TitleChoice& choice, const Settings& settings, const GameOptions& started,
                      GameOptions& game, std::string& error)
{
    const std::vector<std::string> arguments = titleGameArguments(choice);
    std::vector<const char*> argv = {"ringmote"};
    // These pointers lead into the strings of arguments, which must stay unchanged until the
    // parser has returned.
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    if (parseGameOptions(static_cast<int>(argv.size()), argv.data(), game, error) != GameCommand::play) {
        error = "cannot start that game: " + error;
        return false;
    }
    game.lowCpu = started.lowCpu;
    game.hud = started.hud;
    // A palette given at the start wins; the settings' palette serves only when there was none.
    game.palette = started.palette != nullptr ? started.palette : settings.palette;
    game.markers = started.markers || settings.markers;
    // Both must agree to keep matches, whereas for the markers above either one is enough.
    game.keepMatches = started.keepMatches && settings.keepMatches;
    game.firstKey = settings.firstKey;
    game.secondKey = settings.secondKey;
    // Online, the end of a match is shown in words of its own rather than on the result screen.
    if (game.role == OnlineRole::none)
        game.resultScreen = started.resultScreen || settings.resultScreen;
    return true;
}
