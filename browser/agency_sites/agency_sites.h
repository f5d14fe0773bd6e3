#pragma once

#include <functional>
#include <string>
#include <vector>

// The sites the launcher shows itself: every host that shares its registered
// domain with one of the site hosts (the configured site server, the start
// page), and each trusted host by itself. Hosts are in lower case, as a URL
// holds them.
class AgencySites {
public:
    // The registered domain of a host; a host that has none stands for itself.
    using DomainOf = std::function<std::string(const std::string& host)>;

    AgencySites(DomainOf domainOf, std::vector<std::string> siteHosts,
                std::vector<std::string> trustedHosts);

    bool Contains(const std::string& host) const;

private:
    DomainOf m_domainOf;
    std::vector<std::string> m_siteDomains;
    std::vector<std::string> m_trustedHosts;
};
