// The live platform's input: the key state after the frame's events, with the
// keys that went down and up again within them (a tap shorter than a frame)
// counted as held for that frame.
#include "core/keys.h"
#include "match/game_state.h"
#include "platform/key_presses.h"
#include "platform/sdl/live_platform.h"
#include "support/test_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Fields other than these three keep their defaults, so a comparison with the result also fails if
// one of the fields equality covers changed unexpectedly.
FrameInput keysOnly(bool first, bool second, bool escape)
{
    FrameInput input;
    input.firstPlayer = first;
    input.secondPlayer = second;
    input.escape = escape;
    return input;
}

TEST(KeyPresses, AKeyThatWentDownCountsAsHeldWhateverTheKeyStateSays)
{
    struct Case {
        // The list does not own its elements. Their backing arrays last as long as the cases array
        // because that array is brace-initialised in place; a Case copied out of a shorter-lived
        // one would dangle.
        std::initializer_list<int> pressed;
        FrameInput held;
        FrameInput expected;
    };
    // Rows pair the noted presses with the sampled key state, and the result is the union of both.
    // The last row mixes keys that play for nobody with negative and large codes, none of which
    // may set a field.
    const Case cases[] = {
        {{}, keysOnly(false, false, false), keysOnly(false, false, false)},
        {{}, keysOnly(true, false, true), keysOnly(true, false, true)},  // held across frames: as the state says
        {{keyEscape}, keysOnly(false, false, false), keysOnly(false, false, true)},  // a tap
        {{keyFirstPlayer, keyReturn}, keysOnly(false, false, false), keysOnly(true, true, false)},
        {{keyReturn}, keysOnly(false, true, false), keysOnly(false, true, false)},  // pressed and still held
        {{'a', keyStatusOverlay, 0, 511, -1, 512}, keysOnly(false, false, false), keysOnly(false, false, false)},
    };
    for (const Case& c : cases) {
        // Notes accumulate until cleared, so each case needs a fresh object.
        KeyPresses presses;
        for (const int key : c.pressed)
            presses.note(key);
        EXPECT_EQ(presses.withTaps(c.held), c.expected);
    }
    // Keys chosen in the settings tap for their players; the defaults then do not.
    KeyPresses chosen;
    chosen.note('a');
    chosen.note(keyFirstPlayer);
    EXPECT_EQ(chosen.withTaps(FrameInput{}, 'a', 'l'), keysOnly(true, false, false));
    KeyPresses presses;
    presses.note(keyEscape);
    presses.clear();
    EXPECT_EQ(presses.withTaps(FrameInput{}), FrameInput{});
    EXPECT_FALSE(presses.pressed(keyEscape));
}

// Quick presses within one drain each count (a viewer's three taps of Right are three jumps).
TEST(KeyPresses, EveryKeyDownOfADrainIsCounted)
{
    KeyPresses presses;
    for (int i = 0; i < 3; ++i)
        presses.note(keySpace);
    // An out-of-range code must be ignored both when noted and when asked for, hence the zero for
    // -1 below.
    presses.note(-1);
    EXPECT_EQ(presses.presses(keySpace), 3);
    EXPECT_EQ(presses.presses(keyEscape), 0);
    EXPECT_EQ(presses.presses(-1), 0);
    // 300 presses pass the limit of 255; a wrapping byte would show 300 - 256 = 44 instead.
    for (int i = 0; i < 300; ++i)
        presses.note(keyEscape);
    EXPECT_EQ(presses.presses(keyEscape), 255) << "counted up to a byte's worth, not wrapped";
    presses.clear();
    EXPECT_EQ(presses.presses(keySpace), 0);
}

// SDL copies the event into its queue but leaves its own key state untouched. A key pushed here
// therefore never looks held in that state, and only the event handling can report it. A failed
// assertion leaves this helper, not the calling test.
void pushKey(Uint8 type, SDLKey key)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

class LiveInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        openTestScreen();
        readFrame();  // whatever start-up left in the queue
    }
    // Each call drains the queue once, so everything pushed since the previous call belongs to one
    // frame.
    FrameInput readFrame() { return live.readInput(live.context, game); }

    const Platform live = livePlatform(false);
    GameState game;
};

TEST_F(LiveInput, ATapWithinOneFrameCountsForThatFrameOnly)
{
    for (const SDLKey key : {SDLK_ESCAPE, SDLK_1, SDLK_RETURN}) {
        pushKey(SDL_KEYDOWN, key);
        pushKey(SDL_KEYUP, key);
        const FrameInput tapped = readFrame();
        EXPECT_TRUE(tapped.holds(static_cast<uint8_t>(key))) << key;
        // The flags add up as 0 or 1, so a sum of 1 shows that the tap reached its own field and
        // no other.
        EXPECT_EQ(tapped.firstPlayer + tapped.secondPlayer + tapped.escape, 1) << key;
        // Nothing is queued for this second read, so a tap carried over from the previous drain
        // would show here.
        EXPECT_FALSE(readFrame().holds(static_cast<uint8_t>(key))) << key;
    }
}

TEST_F(LiveInput, OtherKeysAreNotedAsPressesForOneDrainAndNeverPlay)
{
    pushKey(SDL_KEYDOWN, SDLK_h);
    pushKey(SDL_KEYUP, SDLK_h);
    EXPECT_EQ(readFrame(), FrameInput{});
    EXPECT_TRUE(pressedInLastDrain(keyStatusOverlay));
    EXPECT_FALSE(pressedInLastDrain(keyEscape));
    // An empty drain still replaces the noted presses, which is what ends the overlay key's press.
    readFrame();
    EXPECT_FALSE(pressedInLastDrain(keyStatusOverlay));
}

TEST_F(LiveInput, FocusLostClicksAndTypedCharactersAreNotedForOneDrain)
{
    SDL_Event focus{};
    focus.type = SDL_ACTIVEEVENT;
    focus.active.gain = 0;
    focus.active.state = SDL_APPMOUSEFOCUS;  // only the pointer left: no pause
    ASSERT_EQ(SDL_PushEvent(&focus), 0);
    readFrame();
    EXPECT_FALSE(lastDrainActivity().focusLost);
    // The same event can be changed and pushed again because the queue holds copies; gain is still
    // 0, so this one reports lost input focus.
    focus.active.state = SDL_APPINPUTFOCUS;
    ASSERT_EQ(SDL_PushEvent(&focus), 0);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 300;
    click.button.y = 200;
    ASSERT_EQ(SDL_PushEvent(&click), 0);
    SDL_Event typed{};
    typed.type = SDL_KEYDOWN;
    typed.key.keysym.sym = SDLK_PERIOD;
    typed.key.keysym.unicode = '.';
    ASSERT_EQ(SDL_PushEvent(&typed), 0);
    // Focus loss, click and typed character arrive in one drain, and none of them may register as
    // play.
    EXPECT_EQ(readFrame(), FrameInput{});
    EXPECT_TRUE(lastDrainActivity().focusLost);
    EXPECT_TRUE(lastDrainActivity().clicked);
    EXPECT_EQ(lastDrainActivity().mouseX, 300);
    EXPECT_EQ(lastDrainActivity().mouseY, 200);
    EXPECT_EQ(lastDrainActivity().typed, ".");
    EXPECT_EQ(lastDrainActivity().keyDown, SDLK_PERIOD);
    readFrame();
    EXPECT_FALSE(lastDrainActivity().focusLost);
    EXPECT_FALSE(lastDrainActivity().clicked);
    EXPECT_EQ(lastDrainActivity().mouseX, 300);  // the pointer stays where it was
    EXPECT_EQ(lastDrainActivity().typed, "");
}

TEST_F(LiveInput, KeysChosenInTheSettingsPlayInPlaceOfOneAndReturn)
{
    setPlayerKeys(SDLK_a, SDLK_l);
    pushKey(SDL_KEYDOWN, SDLK_a);
    pushKey(SDL_KEYUP, SDLK_a);
    pushKey(SDL_KEYDOWN, SDLK_1);
    pushKey(SDL_KEYUP, SDLK_1);
    const FrameInput input = readFrame();
    // The chosen keys outlive the fixture, so the defaults go back before the next test; the input
    // read above is already a finished copy.
    setPlayerKeys(SDLK_1, SDLK_RETURN);
    EXPECT_TRUE(input.firstPlayer);
    EXPECT_FALSE(input.secondPlayer);
}

TEST_F(LiveInput, ACloseRequestAmongTheEventsIsKept)
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    // Escape is queued behind the close request, so both flags are set only if the drain carries
    // on past the request.
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    const FrameInput input = readFrame();
    EXPECT_TRUE(input.closeRequested);
    EXPECT_TRUE(input.escape);
}

}  // namespace
