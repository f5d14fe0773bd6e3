#pragma once

#include <string>

// The part of a host name that one owner registered, decided with the
// public-suffix list: "example.com.cn" for "a.b.example.com.cn". An IP
// address, a public suffix itself (such as "com.cn" or "localhost") and a
// name the list does not take stand only for themselves. `host` is in lower
// case, as a URL holds it; international names in either form.
std::string RegistrableDomain(const std::string& host);
