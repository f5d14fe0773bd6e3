#pragma once

// The other half of the cycle.
#include "platform/first.h"
