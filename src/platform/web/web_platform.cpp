#include "platform/web/web_platform.h"

#include "platform/key_presses.h"
#include "platform/video.h"

#include <emscripten.h>

namespace {

FrameInput held;         // the keys as the page last reported them
KeyPresses presses;      // the keys that went down since the last frame read its input
KeyPresses lastPresses;  // those the last frame read
bool closeRequested = false;
void (*pageFrame)(void*) = nullptr;
void* pageFrameArgument = nullptr;

// The page's timer: a frame starts periodMs after the previous one started (rounded up
// to the next millisecond), or at once when that has passed; in between the browser runs.
// After each frame the page's own Module.afterFrame, if any, updates what the page shows.
// clang-format off
EM_JS(void, scheduleFrames, (int periodMs), {
    if (Module.frameTimer !== undefined)
        clearTimeout(Module.frameTimer);
    const tick = () => {
        const start = performance.now();
        Module.frameTimer = undefined;
        const more = _ringmote_run_frame();
        if (Module.afterFrame)
            Module.afterFrame();
        if (more && Module.frameTimer === undefined)
            Module.frameTimer = setTimeout(tick, Math.max(0, Math.ceil(start + periodMs - performance.now())));
    };
    Module.frameTimer = setTimeout(tick, 0);
});

EM_JS(void, cancelFrames, (), {
    if (Module.frameTimer !== undefined)
        clearTimeout(Module.frameTimer);
    Module.frameTimer = undefined;
});
// clang-format on

// The page's close requests since the last frame, then its keys: a key that went
// down since then counts as held even if it is up again (a tap shorter than a frame).
FrameInput webReadInput(void*, const GameState&)
{
    FrameInput input = presses.withTaps(held);
    lastPresses = presses;
    presses.clear();
    input.closeRequested = closeRequested;
    closeRequested = false;
    return input;
}

uint32_t webTicks(void*)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

void webFlip(void*)
{
    flipScreen();
}

}  // namespace

// Called by the page's script with the key codes of web_platform.h: the game's
// three keys are held while down; every key's going down is noted as a press.
extern "C" EMSCRIPTEN_KEEPALIVE void ringmote_key(int code, int down)
{
    const bool isDown = down != 0;
    if (isDown)
        presses.note(code);
    if (code == keyFirstPlayer)
        held.firstPlayer = isDown;
    else if (code == keyReturn)
        held.secondPlayer = isDown;
    else if (code == keyEscape)
        held.escape = isDown;
}

// The page's "New match": what closing the window does.
extern "C" EMSCRIPTEN_KEEPALIVE void ringmote_close_request()
{
    closeRequested = true;
}

// The page's timer calls this for every frame; false once the frames have stopped.
extern "C" EMSCRIPTEN_KEEPALIVE int ringmote_run_frame()
{
    if (pageFrame == nullptr)
        return 0;
    pageFrame(pageFrameArgument);
    return pageFrame != nullptr ? 1 : 0;
}

Platform webPlatform()
{
    return Platform{
        .context = nullptr,
        .readInput = webReadInput,
        .ticks = webTicks,
        .flip = webFlip,
        .afterFlip = nullptr,
        .paced = false,
        .delay = nullptr,
    };
}

void releaseWebKeys()
{
    held = FrameInput{};
    presses.clear();
    lastPresses.clear();
    closeRequested = false;
}

bool webPressedInLastDrain(int keyCode)
{
    return lastPresses.pressed(keyCode);
}

double webMilliseconds()
{
    return emscripten_get_now();
}

void runEveryFrame(void (*frame)(void*), void* argument, uint32_t periodMs)
{
    pageFrame = frame;
    pageFrameArgument = argument;
    scheduleFrames(static_cast<int>(periodMs));
}

void stopFrames()
{
    pageFrame = nullptr;
    cancelFrames();
}
