#pragma once

#include <string>
#include <vector>

// What one start of the launcher decides: the configured site server, the
// site code typed on first use, the page the browser opens and the hosts
// beyond the site server's domain that it shows itself.
struct LaunchStateRecord {
    std::u16string HttpServer;
    std::u16string Port;
    std::u16string Path;
    std::u16string SiteCode;
    std::u16string StartUrl;
    std::vector<std::u16string> TrustedHosts;
};

extern LaunchStateRecord LaunchState;
