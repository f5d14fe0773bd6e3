#pragma once

#include <string>

#include "app/desktop_session.h"

// Reads this process's environment, the user's session bus (never starting
// one) and ibus's address files under `configFolder` (the user's
// XDG configuration folder).
DesktopSession ReadDesktopSession(const std::string& configFolder);

// Sets Qt's platform and input method module in this process's environment
// where the session leaves them open; run before the application object exists.
void PrepareDesktopSession();
