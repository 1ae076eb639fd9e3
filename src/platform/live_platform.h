#pragma once
// The real keyboard, event queue, clock and flip, for the game in its window.
#include "platform/platform.h"

Platform livePlatform();
