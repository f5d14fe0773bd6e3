/*
 * Decides each navigation by its scheme first, and for web addresses by frame, starter and host.
 */
#include "browser/agency_sites/navigation_policy.h"

namespace {

bool IsWebScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https";
}

// Content of the page itself, never another site or program.
bool IsPageScheme(const std::string& scheme)
{
    return scheme == "data" || scheme == "blob" || scheme == "about" || scheme == "javascript";
}

}

NavigationAction DecideNavigation(const NavigationTarget& target, const AgencySites& sites)
{
    // file is refused before anything else, so no frame or starter can load a local file.
    if (target.scheme == "file")
        return NavigationAction::Refuse;
    if (IsPageScheme(target.scheme))
        return NavigationAction::Load;
    if (!IsWebScheme(target.scheme))
        return target.scheme.empty() ? NavigationAction::Refuse : NavigationAction::AskToOpenProgram;
    // Sub-frames and the launcher's own loads pass with any host; any other web navigation needs
    // an agency host.
    if (target.frame == NavigationFrame::SubFrame || target.starter == NavigationStarter::Launcher ||
        sites.Contains(target.host))
        return NavigationAction::Load;
    return NavigationAction::OpenInDesktopBrowser;
}
