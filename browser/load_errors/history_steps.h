#pragma once

#include <string>
#include <vector>

// How many entries Back goes from entry `current` of a history whose entries
// show `addresses`: past the entries before it that show the same address,
// which a failed load, its error page and its retries leave behind, to the
// page before them. 0 when there is no such page.
int StepsBackToAnotherAddress(const std::vector<std::string>& addresses, int current);
