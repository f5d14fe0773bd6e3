#pragma once

#include <string>
#include <string_view>
#include <vector>

// The hosts of a TrustedHosts value: separated by semicolons, each without the
// blanks around it; empty entries are left out.
std::vector<std::u16string> SplitTrustedHosts(std::u16string_view value);
