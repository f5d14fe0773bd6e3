#pragma once

// Half of a deliberate cycle: the include check must find it.
#include "platform/second.h"
