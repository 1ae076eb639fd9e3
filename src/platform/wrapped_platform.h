#pragma once
// A platform built around another one, its `inner`: the computer player, the game's recorder, the
// player of recordings and the trace log each take over a few hooks of the live
// platform, and the hooks they leave alone pass straight through.
#include "platform/platform.h"

inline bool innerAfterFlip(const Platform& inner, const GameState& game)
{
    return inner.afterFlip == nullptr || inner.afterFlip(inner.context, game);
}

// Every hook of `wrapper->inner`, called with the inner context; the wrapper then replaces some.
template <typename Wrapper>
Platform passThrough(Wrapper* wrapper)
{
    using DelayHook = void (*)(void*, uint32_t);
    const DelayHook delay = [](void* self, uint32_t milliseconds) {
        const Platform& in = static_cast<Wrapper*>(self)->inner;
        in.delay(in.context, milliseconds);
    };
    return Platform{
        .context = wrapper,
        .readInput =
            [](void* self, const GameState& game) {
                const Platform& in = static_cast<Wrapper*>(self)->inner;
                return in.readInput(in.context, game);
            },
        .ticks =
            [](void* self) {
                const Platform& in = static_cast<Wrapper*>(self)->inner;
                return in.ticks(in.context);
            },
        .flip =
            [](void* self) {
                const Platform& in = static_cast<Wrapper*>(self)->inner;
                in.flip(in.context);
            },
        .afterFlip = [](void* self,
                        const GameState& game) { return innerAfterFlip(static_cast<Wrapper*>(self)->inner, game); },
        .paced = wrapper->inner.paced,
        .delay = wrapper->inner.delay != nullptr ? delay : nullptr,
    };
}
