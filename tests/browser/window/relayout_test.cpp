/*
 * Checks Relayout, which maps child rectangles from a reference client size to a new client size
 * and returns the new reference with the moved children. A table covers single size events one at
 * a time, and a sequence test shows how truncation carries over from one call to the next.
 */
#include "browser/window/relayout.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// One size event, made of the reference Relayout last recorded, the new client size, the children
// before and after, and the reference it should record.
struct RelayoutCase {
    const char* name;
    SizeChange change;
    ClientSize reference;
    ClientSize client;
    std::vector<ChildRect> children;
    ClientSize expectedReference;
    std::vector<ChildRect> expectedChildren;
};

class RelayoutTest : public testing::TestWithParam<RelayoutCase> {};

TEST_P(RelayoutTest, ScalesChildrenAndRecordsReference)
{
    const RelayoutCase& c = GetParam();
    const RelayoutResult result = Relayout(c.change, c.reference, c.client, c.children);
    EXPECT_EQ(result.reference.width, c.expectedReference.width);
    EXPECT_EQ(result.reference.height, c.expectedReference.height);
    EXPECT_EQ(result.children, c.expectedChildren);
}

// The first and third numbers scale by client width over reference width, the second and fourth by
// the height ratio, truncated toward zero. On maximising, 2 × 997 / 466 = 4.28 gives 4, and 465 ×
// 997 / 466 = 994.9 gives 994. Minimising keeps the reference and the children, and a zero
// reference moves nothing but still records the client size.
const RelayoutCase kCases[] = {
    {"FirstRelayoutWithoutChildrenRecordsClient", SizeChange::Restored, {778, 466}, {778, 466},
     {}, {778, 466}, {}},
    {"MaximiseScalesPlaceholder", SizeChange::Maximized, {779, 466}, {1280, 997},
     {{0, 2, 779, 465}}, {1280, 997}, {{0, 4, 1280, 994}}},
    {"MinimiseChangesNothing", SizeChange::Minimized, {1280, 997}, {160, 0},
     {{0, 4, 1280, 994}}, {1280, 997}, {{0, 4, 1280, 994}}},
    {"BackToMaximisedAfterMinimiseScalesByOne", SizeChange::Maximized, {1280, 997},
     {1280, 997}, {{0, 4, 1280, 994}, {0, 0, 1280, 997}}, {1280, 997},
     {{0, 4, 1280, 994}, {0, 0, 1280, 997}}},
    {"RestoreTruncatesTowardZero", SizeChange::Restored, {1280, 997}, {779, 466},
     {{0, 4, 1280, 994}, {3, 5, 641, 333}}, {779, 466},
     {{0, 1, 779, 464}, {1, 2, 390, 155}}},
    {"NegativeCoordinatesTruncateTowardZero", SizeChange::Restored, {100, 100}, {50, 50},
     {{-3, -5, 7, 9}}, {50, 50}, {{-1, -2, 3, 4}}},
    {"ZeroReferenceLeavesChildrenWhereTheyAre", SizeChange::Restored, {0, 0}, {800, 600},
     {{10, 20, 30, 40}}, {800, 600}, {{10, 20, 30, 40}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RelayoutTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RelayoutCase>& info) {
                             return std::string(info.param.name);
                         });

// Maximised, restored, maximised again: each relayout truncates afresh, so
// the placeholder may come back a pixel short of where it was.
TEST(RelayoutSequenceTest, MaximiseRestoreMaximiseLosesThePixelsTruncationTook)
{
    // Restoring gives 1277 × 779 / 1280 = 777.2, so 777. Maximising again gives 777 × 1280 / 779 =
    // 1276.7, so 1276, a pixel short of 1277.
    const ChildRect maximised{0, 3, 1277, 997};
    const RelayoutResult restored =
        Relayout(SizeChange::Restored, {1280, 1000}, {779, 466}, {maximised});
    const RelayoutResult again =
        Relayout(SizeChange::Maximized, restored.reference, {1280, 1000}, restored.children);

    EXPECT_EQ(restored.children.front(), (ChildRect{0, 1, 777, 464}));
    EXPECT_EQ(again.children.front(), (ChildRect{0, 2, 1276, 995}));
    EXPECT_EQ(again.reference.width, 1280);
    EXPECT_EQ(again.reference.height, 1000);
}

}
