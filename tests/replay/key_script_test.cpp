/*
 * Checks how the text of a key script turns into the keys held at a given frame. Good scripts go
 * through parsedOrFail into a KeyScript; expectHeld then looks up chosen frames through heldAt,
 * which spells the keys back as text so that a small table can state the expected result. Bad
 * scripts go straight to parseKeyScript, which must return false and give a one-line error that
 * begins with the line's number and a colon. The last test puts all 256 byte values in the place
 * of a key.
 */
#include "replay/key_script.h"

#include "support/one_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The keys held at a frame, as a script would spell them ("" for none), with
// 'Q' only in the frame of its own entry.
std::string heldAt(const KeyScript& script, int32_t frame)
{
    // The tests expect null before the first entry, and otherwise the latest entry at or before
    // the frame. Letters are added in the fixed order 1, R, E, Q, whatever order the script used,
    // so "QER1" reads back as "1REQ".
    const KeyEntry* entry = script.entryAt(frame);
    std::string keys;
    if (entry == nullptr)
        return keys;
    if (entry->keys.firstPlayer)
        keys += '1';
    if (entry->keys.secondPlayer)
        keys += 'R';
    if (entry->keys.escape)
        keys += 'E';
    // The entry is still the current one on later frames with closeRequested set, so the frame
    // must match too: after "400 Q", frame 400 gives "Q" and 401 gives "".
    if (entry->keys.closeRequested && entry->frame == frame)
        keys += 'Q';
    return keys;
}

struct Held {
    int32_t frame;
    std::string keys;
};

void expectHeld(const KeyScript& script, const std::vector<Held>& table)
{
    for (const Held& h : table)
        EXPECT_EQ(heldAt(script, h.frame), h.keys) << "frame " << h.frame;
}

// EXPECT is used because gtest's ASSERT macros can't return from a function with a result. After a
// failure the caller goes on with whatever the parser left in the script.
KeyScript parsedOrFail(const std::string& text)
{
    KeyScript script;
    std::string error;
    EXPECT_TRUE(parseKeyScript(text, script, error)) << error;
    return script;
}

TEST(KeyScript, HeldKeysLastUntilTheNextEntry)
{
    const KeyScript script = parsedOrFail("100 1\n130 -\n300 1R\n400 Q\n");
    ASSERT_EQ(script.entries.size(), 4u);
    expectHeld(script, {
                           {1, ""},
                           {99, ""},
                           {100, "1"},
                           {129, "1"},
                           {130, ""},
                           {299, ""},
                           {300, "1R"},
                           {399, "1R"},
                           {400, "Q"},  // the close request, with every key let go
                           {401, ""},
                           {2147483647, ""},
                       });
}

// An entry replaces the whole set of keys instead of adding to it: R at frame 3 drops the 1 and E
// of frame 2. Frame 8 has no entry, so the 1 from frame 7 is still held while its Q is gone.
TEST(KeyScript, EntriesHoldExactlyTheirOwnKeys)
{
    const KeyScript script = parsedOrFail("1 E\n2 QER1\n3 R\n4 1\n5 RE\n6 -\n7 Q1\n");
    expectHeld(script, {{1, "E"}, {2, "1REQ"}, {3, "R"}, {4, "1"}, {5, "RE"}, {6, ""}, {7, "1Q"}, {8, "1"}});
}

TEST(KeyScript, SkipsBlankAndCommentLinesAndToleratesTabsAndCarriageReturns)
{
    // Four of the eleven lines are entries. Frames 5 and 7 are looked up because they stand in
    // comments and must have no effect.
    const std::string text =
        "# a comment\n"
        "\n"
        "   # indented comment 5 E\n"
        "\t#tabbed comment\n"
        "#7 1\n"
        "   \t  \n"
        "\r\n"
        "10\t1R\r\n"
        "  20 \t E \r\n"
        "\t30\t\t-\t\n"
        "2147483647 1";  // no newline at the end
    const KeyScript script = parsedOrFail(text);
    ASSERT_EQ(script.entries.size(), 4u);
    expectHeld(script, {{5, ""},
                        {7, ""},
                        {9, ""},
                        {10, "1R"},
                        {19, "1R"},
                        {20, "E"},
                        {29, "E"},
                        {30, ""},
                        {2147483646, ""},
                        {2147483647, "1"}});
}

TEST(KeyScript, EmptyAndCommentOnlyScriptsHoldNothing)
{
    for (const std::string text : {"", "\n\n", "# nothing\n  # at all\r\n"}) {
        const KeyScript script = parsedOrFail(text);
        EXPECT_TRUE(script.entries.empty());
        expectHeld(script, {{1, ""}, {1000, ""}});
    }
}

struct BadScript {
    std::string text;
    // Counted from 1, with blank and comment lines included.
    int line;
};

TEST(KeyScript, RefusesBadEntriesNamingTheLine)
{
    const std::vector<BadScript> scripts = {
        {"0 1\n", 1},
        {"# start\n\n2147483648 1\n", 3},
        {"99999999999999999999 1\n", 1},
        {"5 1\n3 R\n", 2},
        {"5 1\n5 R\n", 2},
        {"5 1\n6 R\n\n# later\n6 -\n", 5},
        {"-5 1\n", 1},
        {"+5 1\n", 1},
        {"0x10 1\n", 1},
        {"1.5 1\n", 1},
        {"five 1\n", 1},
        {"5 r\n", 1},
        {"5 e\n", 1},
        {"5 q\n", 1},
        {"5 X\n", 1},
        {"5 2\n", 1},
        {"5 1x\n", 1},
        {"5 1-\n", 1},
        {"5 -1\n", 1},
        {"5 --\n", 1},
        {"5 1#\n", 1},
        {"5 11\n", 1},
        {"5 1R1\n", 1},
        {"5 QQ\n", 1},
        {"5 EE\n", 1},
        {"5 RR\n", 1},
        {"5 1 R\n", 1},
        {"5 1 # held\n", 1},
        {"5 - -\n", 1},
        {"5\n", 1},
        {"5 \t \r\n", 1},
        {"1R\n", 1},
        {"1 1\r\n2 x\r\n", 2},
        {"\n\n\n5 z", 4},
        {"5\r1\n", 1},
        {"5 1\r\r\n", 1},
        {std::string("5 1\0", 4), 1},
        {"1 1\n2 \x1b[2J\n", 2},
        {"\xff\xfe 1\n", 1},
    };
    for (const BadScript& bad : scripts) {
        SCOPED_TRACE(::testing::PrintToString(bad.text));
        KeyScript script;
        std::string error;
        EXPECT_FALSE(parseKeyScript(bad.text, script, error));
        EXPECT_TRUE(isOneLine(error)) << error;
        const std::string prefix = std::to_string(bad.line) + ":";
        EXPECT_EQ(error.compare(0, prefix.size(), prefix), 0) << error;
    }
}

TEST(KeyScript, EveryByteAsAKeyIsEitherAKeyOrAOneLineError)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const std::string text = std::string("3 -\n7 ") + c + "\n";
        KeyScript script;
        std::string error;
        const bool ok = parseKeyScript(text, script, error);
        // Blanks and line ends leave the entry without keys; that too is an error.
        const bool isKey = c == '1' || c == 'R' || c == 'E' || c == 'Q' || c == '-';
        EXPECT_EQ(ok, isKey) << "byte " << byte;
        if (!ok) {
            EXPECT_TRUE(isOneLine(error)) << "byte " << byte << ": " << error;
            EXPECT_EQ(error.compare(0, 2, "2:"), 0) << "byte " << byte << ": " << error;
        }
    }
}

}  // namespace
