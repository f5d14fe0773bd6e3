/*
 * Checks StepsBackToAnotherAddress, which counts the steps back from the current history entry to
 * the nearest earlier entry with a different address. Going back therefore skips a failed address
 * together with its error-page entries. Entries after the current one are ignored. The result is 0
 * when there is no such entry or when the current index lies outside the list.
 */
#include "browser/load_errors/history_steps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct StepsCase {
    const char* name;
    std::vector<std::string> addresses;
    int current;
    int steps;
};

class HistoryStepsTest : public testing::TestWithParam<StepsCase> {};

TEST_P(HistoryStepsTest, BackGoesPastTheSameAddress)
{
    EXPECT_EQ(StepsBackToAnotherAddress(GetParam().addresses, GetParam().current), GetParam().steps);
}

const std::string kList = "http://site/list";
const std::string kFailed = "http://site/contract";
const std::string kOther = "http://site/other";

// In RetriedTwice, entries 1 to 4 share the failed address, so from index 4 it takes 4 steps to
// reach the list page.
const StepsCase kCases[] = {
    {"PlainPage", {kList, kOther}, 1, 1},
    {"FailedLoadAndItsErrorPage", {kList, kFailed, kFailed}, 2, 2},
    {"RetriedTwice", {kList, kFailed, kFailed, kFailed, kFailed}, 4, 4},
    {"LoadedAfterTheFailure", {kList, kFailed, kFailed}, 1, 1},
    {"ForwardEntriesDoNotCount", {kList, kFailed, kFailed, kOther}, 2, 2},
    {"FailureIsTheFirstPage", {kFailed, kFailed}, 1, 0},
    {"FirstPage", {kList}, 0, 0},
    {"EmptyHistory", {}, 0, 0},
    {"NoCurrentEntry", {kList, kOther}, -1, 0},
    {"CurrentPastTheEnd", {kList, kOther}, 2, 0},
};

INSTANTIATE_TEST_SUITE_P(Histories, HistoryStepsTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}
