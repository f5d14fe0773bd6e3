#pragma once

#include <string>
#include <string_view>

// Bytes written as "%XX" (upper-case hexadecimal) unless `keep` lets them
// stand, with `space` in place of a blank when it is not 0: the one encoder
// of form values and of a request line's path and query.
std::string PercentEncode(std::string_view bytes, bool (*keep)(unsigned char), char space = 0);
