#pragma once
#include "gfx/drawing.h"
