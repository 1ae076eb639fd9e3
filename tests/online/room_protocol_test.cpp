// Room codes and the messages between a game and the server: every kind survives
// its encoding, typed codes are read as people type them, and anything malformed
// is refused before use.
#include "online/room_protocol.h"

#include "online/room_code.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(RoomCodes, TypedCodesAreReadAsPeopleTypeThem)
{
    const struct {
        const char* typed;
        const char* read;  // null: refused
    } cases[] = {
        {"7K3M9QXZ", "7K3M9QXZ"}, {"7k3m9qxz", "7K3M9QXZ"},  // any case
        {"O0IL1ABC", "00111ABC"},                            // the look-alikes of 0 and 1
        {"7K3M9QXU", nullptr},                               // U is not in the alphabet
        {"7K3M9QX", nullptr},                                // too short
        {"7K3M9QXZ1", nullptr},                              // too long
        {"7K3M 9QX", nullptr},    {"7K3M-9QX", nullptr},    {"", nullptr},
    };
    for (const auto& c : cases) {
        RoomCode code{};
        EXPECT_EQ(parseRoomCode(c.typed, code), c.read != nullptr) << c.typed;
        if (c.read != nullptr) {
            EXPECT_EQ(roomCodeText(code), c.read) << c.typed;
        }
    }
}

TEST(RoomCodes, EveryOneOfFortyBitsChangesTheCode)
{
    std::set<std::string> seen{roomCodeText(roomCodeFromBits(0))};
    for (int bit = 0; bit < 40; ++bit)
        seen.insert(roomCodeText(roomCodeFromBits(uint64_t{1} << bit)));
    EXPECT_EQ(seen.size(), 41u);
    // Bits beyond the fortieth are not part of the code.
    EXPECT_EQ(roomCodeText(roomCodeFromBits(uint64_t{1} << 40)), roomCodeText(roomCodeFromBits(0)));
    for (const std::string& code : seen) {
        RoomCode parsed{};
        ASSERT_TRUE(parseRoomCode(code, parsed));
        EXPECT_EQ(roomCodeText(parsed), code);
    }
}

RoomMessage withCode(RoomKind kind)
{
    RoomMessage message = greeting(kind, "1.0.0");
    parseRoomCode("7K3M9QXZ", message.code);
    return message;
}

TEST(RoomMessages, EveryKindSurvivesItsEncoding)
{
    std::vector<RoomMessage> sent;
    RoomMessage create = greeting(RoomKind::create, "1.0.0");
    create.seedGiven = true;
    create.seed = 4294967295u;
    sent.push_back(create);
    sent.push_back(greeting(RoomKind::playAnyone, "1.0.0-rc1"));
    sent.push_back(withCode(RoomKind::join));
    sent.push_back(withCode(RoomKind::watch));
    RoomMessage made = withCode(RoomKind::roomMade);
    sent.push_back(made);
    RoomMessage start;
    start.kind = RoomKind::matchStart;
    start.player = 1;
    start.seed = 77;
    sent.push_back(start);
    RoomMessage refused = greeting(RoomKind::refused, "2.0.0");
    refused.reason = RefusalReason::matchOver;
    sent.push_back(refused);
    RoomMessage inputs;
    inputs.kind = RoomKind::watchInputs;
    inputs.firstFrame = 301;
    inputs.count = framesPerWatchMessage;
    for (int i = 0; i < inputs.count; ++i)
        inputs.frames[static_cast<size_t>(i)] =
            packFrameInputs(static_cast<uint8_t>(i % 8), static_cast<uint8_t>(i / 8 % 8));
    sent.push_back(inputs);
    RoomMessage ended;
    ended.kind = RoomKind::matchEnded;
    ended.lastFrame = 9000;
    sent.push_back(ended);
    RoomMessage gone;
    gone.kind = RoomKind::playerGone;
    gone.saidGoodbye = true;
    sent.push_back(gone);
    RoomMessage watchers;
    watchers.kind = RoomKind::watchers;
    watchers.watcherCount = 50;
    sent.push_back(watchers);
    for (const RoomMessage& message : sent) {
        const RoomDatagram datagram = encodeRoomMessage(message);
        ASSERT_TRUE(isRoomMessage(datagram.bytes.data(), datagram.size));
        RoomMessage got;
        ASSERT_TRUE(decodeRoomMessage(datagram.bytes.data(), datagram.size, got)) << static_cast<int>(message.kind);
        EXPECT_EQ(encodeRoomMessage(got).bytes, datagram.bytes) << static_cast<int>(message.kind);
        EXPECT_EQ(got.kind, message.kind);
    }
    EXPECT_EQ(encodeRoomMessage(inputs).size, longestRoomMessage);
}

TEST(RoomMessages, MalformedMessagesAreRefused)
{
    const RoomDatagram join = encodeRoomMessage(withCode(RoomKind::join));
    std::vector<uint8_t> good(join.bytes.begin(), join.bytes.begin() + join.size);
    const size_t codeAt = 1 + 2 + 1 + 5;
    const auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    RoomMessage inputs;
    inputs.kind = RoomKind::watchInputs;
    inputs.count = 1;
    const RoomDatagram oneFrame = encodeRoomMessage(inputs);
    std::vector<uint8_t> frames(oneFrame.bytes.begin(), oneFrame.bytes.begin() + oneFrame.size);
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        std::vector<uint8_t>(good.begin(), good.end() - 1),          // cut short
        longer,                                                      // a byte too many
        changed(0, 36),                                              // an unknown kind
        changed(codeAt, 'U'),                                        // not in the alphabet
        changed(codeAt, 'k'),                                        // a program writes codes in capitals
        changed(codeAt, 'O'),                                        // nor their look-alikes
        changed(3, 0),                                               // an empty version
        changed(4, 0x7f),                                            // a version that is not printable
        changed(good.size() - 5, 2),                                 // a seed flag that is neither 0 nor 1
        {static_cast<uint8_t>(RoomKind::refused), 0, 1, 0, 1, '1'},  // no such reason
        {static_cast<uint8_t>(RoomKind::refused), 7, 1, 0, 1, '1'},
        {static_cast<uint8_t>(RoomKind::matchStart), 2, 0, 0, 0, 0},                  // a third player
        {static_cast<uint8_t>(RoomKind::watchInputs), 1, 0, 0, 0, 0},                 // no frames
        {static_cast<uint8_t>(RoomKind::watchInputs), 0, 0, 0, 0, 1, 0},              // frame 0
        {static_cast<uint8_t>(RoomKind::watchInputs), 1, 0, 0, 0, 1, 0x40},           // bits of no input
        {static_cast<uint8_t>(RoomKind::watchInputs), 0xff, 0xff, 0xff, 0x7f, 1, 0},  // beyond the last frame
    };
    for (const std::vector<uint8_t>& bytes : bad) {
        RoomMessage message;
        EXPECT_FALSE(decodeRoomMessage(bytes.data(), bytes.size(), message)) << bytes.size();
    }
    RoomMessage message;
    EXPECT_TRUE(decodeRoomMessage(good.data(), good.size(), message));
    EXPECT_TRUE(decodeRoomMessage(frames.data(), frames.size(), message));
    // The game's own datagrams are not room messages.
    const uint8_t inputsKind = static_cast<uint8_t>(PacketKind::inputs);
    EXPECT_FALSE(isRoomMessage(&inputsKind, 1));
}

}  // namespace
