#include "two/helper.h"
#include "core/upward.h"
