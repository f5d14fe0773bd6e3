/*
 * Walks back from `current` to the nearest earlier entry with another address: A, B, B with
 * current 2 gives 2.
 */
#include "browser/load_errors/history_steps.h"

int StepsBackToAnotherAddress(const std::vector<std::string>& addresses, int current)
{
    if (current < 0 || current >= static_cast<int>(addresses.size()))
        return 0;
    for (int entry = current - 1; entry >= 0; --entry) {
        if (addresses[entry] != addresses[current])
            return current - entry;
    }
    return 0;
}
