/*
 * Checks the predicates that sort stones by kind, cut and shape code, and the two rules built on
 * them: when a computed weight is withheld and when a stone may have an inclusion plot. Simple
 * predicates are swept over a range of codes from a table, combined rules are checked by chosen
 * pairs, and the last test goes through the global curGem record.
 */
#include "stones/StoneCodeTests.h"

#include "appraisaldb/records/CurrentRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace stones;

namespace {

struct CodeTestCase {
    const char* name;
    std::function<bool(int16_t)> test;
    std::function<bool(int)> expected;
};

// The lambda keeps its own copy of the set, since the parameter is gone by the time the test runs.
std::function<bool(int)> OneOf(std::set<int> codes)
{
    return [codes](int code) { return codes.count(code) > 0; };
}

TEST(StoneCodeTests, EachTestHoldsForItsCodesOnly)
{
    const std::vector<CodeTestCase> cases{
        {"IsDiamond", IsDiamond, OneOf({76})},
        {"IsNotDiamond", IsNotDiamond, [](int code) { return code != 76; }},
        {"IsZeroCode", IsZeroCode, OneOf({0})},
        {"IsCutCode1Or9", IsCutCode1Or9, OneOf({1, 9})},
        {"IsCutCode2To8Not6", IsCutCode2To8Not6, OneOf({2, 3, 4, 5, 7, 8})},
        {"IsShape18Or19", IsShape18Or19, OneOf({18, 19})},
        {"IsRoundShape", IsRoundShape, OneOf({0, 1, 2, 3, 4, 5, 18})},
        {"IsShape7", IsShape7, OneOf({7})},
    };
    for (const auto& c : cases) {
        // Sweeping past both ends of the tables also catches a predicate that accepts one code too
        // many.
        for (int code = -1; code <= 80; ++code)
            EXPECT_EQ(c.test(static_cast<int16_t>(code)), c.expected(code)) << c.name << "(" << code << ")";
    }
}

TEST(StoneCodeTests, ComputedWeightIsWithheldForOtherShapesAndCarvedCuts)
{
    EXPECT_TRUE(IsShape18Or19OrCut(18, -1));
    EXPECT_TRUE(IsShape18Or19OrCut(19, 0));
    EXPECT_TRUE(IsShape18Or19OrCut(9, 2));
    EXPECT_TRUE(IsShape18Or19OrCut(9, 8));
    EXPECT_FALSE(IsShape18Or19OrCut(9, 6));
    EXPECT_FALSE(IsShape18Or19OrCut(9, 1)); // cabochons are weighed by curvature
    EXPECT_FALSE(IsShape18Or19OrCut(0, -1));
}

TEST(StoneCodeTests, InclusionPlotOnlyForSingleFacetedOrUncutStones)
{
    EXPECT_TRUE(PassesStoneCodeTests(1, 0, -1)); // single round diamond
    EXPECT_TRUE(PassesStoneCodeTests(1, 9, 0));  // single faceted coloured stone
    EXPECT_TRUE(PassesStoneCodeTests(1, 9, 6));  // "other..." cut
    EXPECT_TRUE(PassesStoneCodeTests(0, 9, 0));
    EXPECT_FALSE(PassesStoneCodeTests(2, 0, -1));
    EXPECT_FALSE(PassesStoneCodeTests(1, 18, -1));
    EXPECT_FALSE(PassesStoneCodeTests(1, 19, 0));
    // Together with -1, 0 and 6 above, this covers every cut from -1 to 9.
    for (int16_t cut : {1, 2, 3, 4, 5, 7, 8, 9})
        EXPECT_FALSE(PassesStoneCodeTests(1, 9, cut)) << "cut " << cut;
}

TEST(StoneCodeTests, CurrentStoneIsTestedByItsQuantityShapeAndCut)
{
    appraisaldb::ClearCurrentStone();
    appraisaldb::curGem.numShape = 0;
    // Only the shape was set, so this also shows that a cleared record's quantity and cut pass.
    EXPECT_TRUE(PassesStoneCodeTests());
    appraisaldb::curGem.numQuantity = 2;
    EXPECT_FALSE(PassesStoneCodeTests());
    // Back to one stone, so that the cut alone causes the next refusal.
    appraisaldb::curGem.numQuantity = 1;
    appraisaldb::curGem.numCutMethod = 9;
    EXPECT_FALSE(PassesStoneCodeTests());
    appraisaldb::ClearCurrentStone();
}

} // namespace
