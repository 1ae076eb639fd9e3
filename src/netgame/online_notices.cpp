/*
 * Builds the window's texts as lists of lines: each public function picks a headline and some
 * texts, and notice() joins them into one list. Nothing is kept between calls.
 */
#include "netgame/online_notices.h"

#include "core/geometry.h"
#include "hud/label.h"
#include "netgame/server_handshake.h"

namespace {

// The small lines' scale, and the width they are wrapped to.
constexpr int smallScale = 2;
constexpr int lineWidth = screenWidth - 64;

const std::string cancels = "ESCAPE CANCELS";

// The large first line, then each further text wrapped to the screen.
std::vector<std::string> notice(std::string headline, const std::vector<std::string>& texts)
{
    // The headline goes in unwrapped, so it has to be short enough for one large line; only the
    // texts after it are split.
    std::vector<std::string> lines{std::move(headline)};
    for (const std::string& text : texts)
        for (std::string& line : wrapText(text, smallScale, lineWidth))
            lines.push_back(std::move(line));
    return lines;
}

}  // namespace

std::vector<std::string> hostWaitingNotice(uint16_t port, const std::vector<std::string>& addresses)
{
    std::string where;
    for (const std::string& address : addresses)
        where += (where.empty() ? "" : "  ") + address;
    // With addresses a and b, the port line ends in "OF THIS MACHINE:" and the next reads "a  b";
    // with none, the port line ends at the number.
    return notice("WAITING FOR A PLAYER",
                  {"ON UDP PORT " + std::to_string(port) + (where.empty() ? "" : " OF THIS MACHINE:"),
                   where.empty() ? "(THIS MACHINE LISTS NO NETWORK ADDRESS)" : where, cancels});
}

std::vector<std::string> reachingNotice(const OnlineOptions& options)
{
    const std::string server = "ON THE SERVER " + serverName(options);
    switch (options.role) {
        case OnlineRole::join:
            return notice("JOINING", {"THE GAME AT " + serverName(options), cancels});
        case OnlineRole::server:
            // The empty code and "any" are requests, not codes, so both are handled before the
            // line that would print them as a room's code.
            if (options.roomCode.empty())
                return notice("MAKING A ROOM", {server, cancels});
            if (options.roomCode == "any")
                return notice("FINDING A PLAYER", {"WHOEVER COMES NEXT " + server, cancels});
            return notice("JOINING A ROOM", {"ROOM " + options.roomCode + " " + server, cancels});
        case OnlineRole::spectate:
            return notice("WATCHING A ROOM",
                          {"ROOM " + options.roomCode + " " + server, "ITS MATCH SHOWS FROM ITS FIRST FRAME", cancels});
        case OnlineRole::host:
        case OnlineRole::none:
            break;
    }
    // Reached by host and none, which have nobody to name here; it also gives the function a value
    // after the switch.
    return notice("CONNECTING", {cancels});
}

std::vector<std::string> roomMadeNotice(const RoomCode& code, const std::string& link)
{
    return notice("ROOM " + roomCodeText(code),
                  {"WAITING FOR A PLAYER: GIVE THEM THE CODE, OR THIS LINK FOR A BROWSER:", link, cancels});
}

std::vector<std::string> endNotice(const std::string& line)
{
    return notice("MATCH OVER", {line});
}
