#pragma once
// How long one frame of the game lasts: the pacing, the playback's hold and the clips' timing.
#include <cstdint>

constexpr uint32_t framePeriodMs = 33;
