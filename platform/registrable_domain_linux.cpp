#include "platform/registrable_domain.h"

#include <libpsl.h>

#include "platform/address_syntax.h"

namespace {

// The newer of the list built into libpsl and the system's copy, which the
// distribution updates; loaded once.
const psl_ctx_t* SuffixList()
{
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

}

std::string RegistrableDomain(const std::string& host)
{
    // The list would read the last two numbers of an address as a domain.
    if (host.empty() || IsIpv4Address(host) || IsIpv6Address(host) || !SuffixList())
        return host;
    const char* domain = psl_registrable_domain(SuffixList(), host.c_str());
    return domain ? std::string(domain) : host;
}
