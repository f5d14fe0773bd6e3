#pragma once

// A room including a room above it: the include check must refuse it.
#include "browser/page/page.h"
