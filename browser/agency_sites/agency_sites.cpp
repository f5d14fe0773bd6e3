/*
 * Reduces the site hosts to registered domains once, at construction; Contains then matches a host
 * exactly against the trusted hosts, and by its domain against the site domains.
 */
#include "browser/agency_sites/agency_sites.h"

#include <algorithm>
#include <utility>

namespace {

bool Holds(const std::vector<std::string>& hosts, const std::string& host)
{
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

}

AgencySites::AgencySites(DomainOf domainOf, std::vector<std::string> siteHosts,
                         std::vector<std::string> trustedHosts)
    : m_domainOf(std::move(domainOf)), m_trustedHosts(std::move(trustedHosts))
{
    for (const std::string& host : siteHosts) {
        // Empty site hosts are skipped, so an unset server or start page adds no domain.
        if (!host.empty())
            m_siteDomains.push_back(m_domainOf(host));
    }
}

bool AgencySites::Contains(const std::string& host) const
{
    if (host.empty())
        return false;
    return Holds(m_trustedHosts, host) || Holds(m_siteDomains, m_domainOf(host));
}
