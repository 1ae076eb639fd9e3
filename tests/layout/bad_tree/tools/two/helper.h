#pragma once
#include "one/main.h"
