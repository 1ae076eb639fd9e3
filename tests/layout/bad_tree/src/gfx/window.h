#pragma once
// Breaks the rule: a layer of every build includes the desktop's port.
#include "platform/sdl/window_port.h"
