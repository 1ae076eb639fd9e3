#pragma once
// Breaks the rule: the map lets it include a layer below it, and one the browser does not build.
#include "online/session.h"
