#pragma once
// Moved to the platform layer, where the computer player's input wraps the live platform too.
#include "platform/wrapped_platform.h"
