#pragma once

#include <string>

#include "browser/agency_sites/agency_sites.h"

// Where a navigation happens.
enum class NavigationFrame {
    MainWindow,  // the main frame of the main window
    Popup,       // the main frame of a pop-up
    SubFrame,    // a frame inside a page, of any window
};

// Who started it: the launcher's own loads (the start URL, the fallback start
// page, its waiting and error pages) or the page.
enum class NavigationStarter { Launcher, Page };

struct NavigationTarget {
    std::string scheme;  // lower case, without the colon
    std::string host;    // lower case; empty when the address has none
    NavigationFrame frame;
    NavigationStarter starter;
};

enum class NavigationAction {
    Load,                  // in the launcher
    OpenInDesktopBrowser,  // a page outside the agency's sites
    AskToOpenProgram,      // another program's scheme, only if the user agrees
    Refuse,                // local files
};

// The engine the launcher embeds gets no security updates: it shows the
// agency's sites and nothing else. Frames inside a page stay as the page has
// them.
NavigationAction DecideNavigation(const NavigationTarget& target, const AgencySites& sites);
