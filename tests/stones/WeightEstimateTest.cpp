/*
 * Checks the carat weight estimated from a stone's measurements, and its depth percentage. The
 * estimate multiplies the measurements by a factor and the specific gravity, adds percentages for
 * girdle and bulge, and is then rounded by the carat code of the settings. Diamonds take the
 * factor from a table by shape and proportion; other stones take it from the shape or, for some
 * cuts, from the curvature. The rounding reads global settings and separators, so the fixture sets
 * them before each test and clears them afterwards. One test inspects the diamond table itself,
 * since the proportion results depend on its row order.
 */
#include "stones/WeightEstimate.h"

#include "appshell/modService.h"
#include "settings/values/SettingsValues.h"

#include <gtest/gtest.h>

using namespace stones;

namespace {

constexpr int16_t kDiamond = 76;
constexpr int16_t kAmethyst = 6; // gravity 2.65
constexpr int16_t kEmerald = 21; // gravity 2.71
// Without a cutting method a coloured stone is weighed by its shape, as with cuts 0 and 6.
constexpr int16_t kNoCut = -1;

// The carat rounding of the settings at two decimals, in a locale with "." as decimal separator.
class WeightEstimateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitWeightFactors();
        settings::numCaratRoundingFactor = -2;
        appshell::txtDecimalSep = QStringLiteral(".");
        appshell::txtThousandSep = QStringLiteral(",");
    }
    // The settings and separators are globals. One test below swaps the separators and the carat
    // code, so they are emptied here to keep them out of tests that run later in the same program.
    void TearDown() override
    {
        settings::numCaratRoundingFactor = 0;
        appshell::txtDecimalSep.clear();
        appshell::txtThousandSep.clear();
    }
};

// A zero measurement means it is missing or not used by the shape. Keeping the unrounded value
// beside the rounded one shows whether a failure comes from the formula or from the rounding.
struct EstimateCase {
    const char* name;
    int16_t kind, shape;
    float length, width, width2, depth;
    int16_t girdle, bulge, cut, curvature;
    double unrounded;
    float rounded; // with two decimals
};

// The round diamond gives 6.5 x 6.5 x 4 x 0.0061 = 1.0309. Girdle 3 multiplies this by 1.03 and
// bulge 2 by a further 1.02, which makes 1.0831, rounded to 1.08. A missing depth or a gravity of
// zero makes the whole product zero, whatever the other values are.
TEST_F(WeightEstimateTest, EstimatesMatchTheWorkedValues)
{
    // The emerald cut of 10 x 6 has the ratio 1.667 and the factor 0.0092, so 240 x 0.0092 =
    // 2.208, and swapping the sides changes nothing. The baguette uses the mean width (7 + 9) / 2
    // = 8, giving 8 x 8 x 5 x 0.01 = 3.2. The cabochon's curvature 26 stands for 0.0026, giving
    // 400 x 0.0026 x 2.65 = 2.756.
    const EstimateCase cases[] = {
        {"round diamond", kDiamond, 0, 6.5f, 6.5f, 0, 4.0f, 0, 0, kNoCut, 0, 1.0309, 1.03f},
        {"round diamond, girdle 3", kDiamond, 0, 6.5f, 6.5f, 0, 4.0f, 3, 0, kNoCut, 0, 1.0309 * 1.03, 1.06f},
        {"girdle and bulge compound", kDiamond, 0, 6.5f, 6.5f, 0, 4.0f, 3, 2, kNoCut, 0, 1.0309 * 1.03 * 1.02, 1.08f},
        {"round mean of length and width", kDiamond, 1, 6.4f, 6.6f, 0, 4.0f, 0, 0, kNoCut, 0, 1.0309, 1.03f},
        {"emerald cut, ratio 1.667", kDiamond, 9, 10, 6, 0, 4, 0, 0, kNoCut, 0, 2.208, 2.21f},
        {"emerald cut, width and length swapped", kDiamond, 9, 6, 10, 0, 4, 0, 0, kNoCut, 0, 2.208, 2.21f},
        {"emerald cut, ratio exactly 1.25", kDiamond, 9, 10, 8, 0, 4, 0, 0, kNoCut, 0, 2.56, 2.56f},
        {"tapered baguette, mean of widths", kDiamond, 7, 8, 7, 9, 5, 0, 0, kNoCut, 0, 3.2, 3.2f},
        {"cabochon by curvature", kAmethyst, 6, 10, 8, 0, 5, 0, 0, 1, 26, 2.756, 2.76f},
        {"faceted coloured stone", kEmerald, 9, 8, 6, 0, 4, 0, 0, 0, 0, 192 * 0.0025 * 2.71, 1.30f},
        {"custom stone has no gravity", 75, 9, 8, 6, 0, 4, 0, 0, 0, 0, 0, 0},
        {"pearl has no gravity", 77, 1, 8, 8, 0, 8, 0, 0, kNoCut, 0, 0, 0},
        {"no depth", kDiamond, 0, 6.5f, 6.5f, 0, 0, 3, 2, kNoCut, 0, 0, 0},
        {"other shape has no coloured factor", kEmerald, 18, 6, 6, 0, 4, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(EstimateStoneWeightUnrounded(c.kind, c.shape, c.length, c.width, c.width2, c.depth, c.girdle,
                                                 c.bulge, c.cut, c.curvature),
                    c.unrounded, 1e-5);
        EXPECT_FLOAT_EQ(EstimateStoneWeight(c.kind, c.shape, c.length, c.width, c.width2, c.depth, c.girdle, c.bulge,
                                            c.cut, c.curvature),
                        c.rounded);
    }
}

TEST_F(WeightEstimateTest, RoundsWithTheCaratCodeOfTheSettings)
{
    // 1.0309 ct (the round diamond of 6.5 x 6.5 x 4.0 mm) under each carat code of the settings.
    const struct {
        // A negative code gives the number of decimals and 0 rounds to whole carats. At one
        // decimal 1.0309 becomes 1.0, the same result as for code 0.
        int16_t code;
        float rounded;
    } codes[] = {{-3, 1.031f}, {-2, 1.03f}, {-1, 1.0f}, {0, 1.0f}, {-4, 1.0309f}};
    for (const auto& c : codes) {
        settings::numCaratRoundingFactor = c.code;
        EXPECT_NEAR(EstimateStoneWeight(kDiamond, 0, 6.5f, 6.5f, 0, 4.0f, 0, 0, kNoCut, 0), c.rounded, 1e-6)
            << "code " << c.code;
    }
    // The rounding reads numbers in the locale's separators.
    settings::numCaratRoundingFactor = -2;
    appshell::txtDecimalSep = QStringLiteral(",");
    appshell::txtThousandSep = QStringLiteral(".");
    // Girdle 3 gives 1.0618, so the expected 1.06 shows that the fraction survives with a comma as
    // decimal separator.
    EXPECT_FLOAT_EQ(EstimateStoneWeight(kDiamond, 0, 6.5f, 6.5f, 0, 4.0f, 3, 0, kNoCut, 0), 1.06f);
    // An estimate below the code's smallest step (0.05 at two decimals) is left as it is.
    EXPECT_NEAR(EstimateStoneWeight(kDiamond, 0, 1, 1, 0, 0.5f, 0, 0, kNoCut, 0), 0.00305f, 1e-7);
}

// A diamond has gravity 1 because its factors give carats directly. Kinds 75 and 77, and codes
// outside the catalogue, yield 0, which in turn makes their estimate 0. Whole and decimal texts
// must both be read, as "4" and "4.0" show.
TEST_F(WeightEstimateTest, SpecificGravityFromTheCatalogue)
{
    EXPECT_FLOAT_EQ(GetSpecificGravity(76), 1.0f); // its text "3.52" is not read
    EXPECT_FLOAT_EQ(GetSpecificGravity(75), 0.0f);
    EXPECT_FLOAT_EQ(GetSpecificGravity(77), 0.0f);
    EXPECT_FLOAT_EQ(GetSpecificGravity(54), 4.0f); // "4"
    EXPECT_FLOAT_EQ(GetSpecificGravity(3), 4.0f);  // "4.0"
    EXPECT_FLOAT_EQ(GetSpecificGravity(6), 2.65f);
    EXPECT_FLOAT_EQ(GetSpecificGravity(25), 7.05f);
    EXPECT_FLOAT_EQ(GetSpecificGravity(-1), 0.0f);
    EXPECT_FLOAT_EQ(GetSpecificGravity(78), 0.0f);
}

struct FactorCase {
    int16_t shape;
    float length, width, width2;
    float factor;
};

// A bound belongs to the row it closes: 10 / 8 = 1.25 still takes 0.008, while 10.0001 / 8 is just
// past it and takes 0.0092. In the same way 7 / 4 = 1.75 stays at 0.0092.
TEST_F(WeightEstimateTest, DiamondFactorsFollowTheRatioBounds)
{
    // The extreme rows use 10 / 0.005 = 2000, which is above even the closing bound of 999.999.
    // The lookup therefore has to stop at the shape's last row instead of running on until some
    // bound fits.
    const FactorCase cases[] = {
        {9, 1, 1, 0, 0.008f},
        {9, 10, 8, 0, 0.008f},
        {9, 10.0001f, 8, 0, 0.0092f},
        {9, 7, 4, 0, 0.0092f},
        {9, 9, 4, 0, 0.01f},
        {9, 9.1f, 4, 0, 0.0106f},
        {11, 7, 4, 0, 0.00565f},
        {11, 11, 4, 0, 0.00585f},
        {11, 12, 4, 0, 0.00595f},
        {13, 11, 8, 0, 0.00615f},
        {13, 1.585f, 1, 0, 0.006f},
        {13, 1.835f, 1, 0, 0.0059f},
        {13, 1.9f, 1, 0, 0.00575f},
        {0, 6.5f, 6.5f, 0, 0.0061f},
        {6, 12, 3, 0, 0.01f},
        // extreme ratios take the shape's last row and never the next shape's
        {21, 10, 0.005f, 0, 0.0084f},
        {0, 10, 0.005f, 0, 0.0061f},
        {17, 10, 0.005f, 0, 0.0048f},
        {9, 0.005f, 10, 0, 0.0106f},
        // a missing width or length is beyond every bound; both missing is no proportion at all
        {9, 10, 0, 0, 0.0106f},
        {9, 0, 10, 0, 0.0106f},
        {9, 0, 0, 0, 0.008f},
        // shape 7 compares the length with the mean of both widths
        {7, 8, 7, 9, 0.01f},
        // shapes without rows give no estimate
        {8, 5, 5, 0, 0.0f},
        {18, 5, 5, 0, 0.0f},
        {19, 5, 5, 0, 0.0f},
        {22, 5, 5, 0, 0.0f},
        {-1, 5, 5, 0, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GetWeightFactor(kDiamond, c.shape, c.length, c.width, c.width2, kNoCut, 0), c.factor)
            << "shape " << c.shape << " " << c.length << " x " << c.width;
}

// Cuts 0 and 6 and no cut use the shape and ignore the curvature passed along. Cuts 1 and 9 use
// the curvature divided by 10000, so 23 gives 0.0023 even for shape 18, which has no factor of its
// own.
TEST_F(WeightEstimateTest, ColouredFactorsByShapeOrCurvature)
{
    EXPECT_FLOAT_EQ(GetWeightFactor(kEmerald, 0, 5, 5, 0, 0, 26), 0.0018f);
    EXPECT_FLOAT_EQ(GetWeightFactor(kEmerald, 8, 5, 5, 0, 6, 26), 0.00245f);
    EXPECT_FLOAT_EQ(GetWeightFactor(kEmerald, 21, 5, 5, 0, kNoCut, 26), 0.002f);
    EXPECT_FLOAT_EQ(GetWeightFactor(kEmerald, 18, 5, 5, 0, 0, 26), 0.0f);
    EXPECT_FLOAT_EQ(GetWeightFactor(kEmerald, 19, 5, 5, 0, 0, 26), 0.0f);
    EXPECT_FLOAT_EQ(GetWeightFactor(kEmerald, 22, 5, 5, 0, 0, 26), 0.0f);
    EXPECT_FLOAT_EQ(GetWeightFactor(kEmerald, -1, 5, 5, 0, 0, 26), 0.0f);
    // Cabochons and beads are weighed by curvature whatever the shape.
    EXPECT_FLOAT_EQ(GetWeightFactor(kEmerald, 18, 5, 5, 0, 1, 23), 0.0023f);
    EXPECT_FLOAT_EQ(GetWeightFactor(kEmerald, 12, 5, 5, 0, 9, 30), 0.0030f);
    // A diamond ignores the curvature.
    EXPECT_FLOAT_EQ(GetWeightFactor(kDiamond, 12, 5, 5, 0, 1, 30), 0.0062f);
}

TEST_F(WeightEstimateTest, DiamondRowsOfAShapeStandTogetherAndEndOpen)
{
    for (int row = 0; row < kDiamondWeightFactorRows; ++row) {
        const auto& r = DiamondWeightFactors[row];
        // The end of the table is tested first, so that row + 1 is not read beyond the last row.
        const bool lastOfShape = row + 1 == kDiamondWeightFactorRows || DiamondWeightFactors[row + 1].shape != r.shape;
        if (lastOfShape) {
            EXPECT_FLOAT_EQ(r.ratioBound, 999.999f) << "row " << row;
        } else {
            // Bounds must rise strictly within a shape; with two equal bounds a search from the
            // top would never reach the second row.
            EXPECT_LT(r.ratioBound, DiamondWeightFactors[row + 1].ratioBound) << "row " << row;
        }
        // Starts two rows on, because neighbouring rows cannot be split. For shapes in the order
        // 9, 11, 9 the row before the second 9 holds 11, and the check fails.
        for (int later = row + 2; later < kDiamondWeightFactorRows; ++later) {
            if (DiamondWeightFactors[later].shape == r.shape) {
                EXPECT_EQ(DiamondWeightFactors[later - 1].shape, r.shape) << "shape " << r.shape << " split";
            }
        }
    }
}

// The fields follow the argument order of ComputeDepthPercent, which takes the depth before the
// second width, unlike the weight functions.
struct DepthCase {
    int16_t shape;
    float length, width, depth, width2;
    double percent;
};

// A round stone divides by the mean diameter, 4 / 6.5 = 61.5 %, and falls back to the one diameter
// that is known. Shape 7 uses the mean of its widths, 5 / 8 = 62.5 %. Shape 9 uses the width
// alone, so a missing width gives 0 even though the length is known.
TEST_F(WeightEstimateTest, DepthPercentOfDiameterOrWidth)
{
    const DepthCase cases[] = {
        {0, 6.4f, 6.6f, 4.0f, 0, 400.0 / 6.5},
        {0, 0, 6.6f, 4.0f, 0, 400.0 / 6.6},
        {0, 6.4f, 0, 4.0f, 0, 400.0 / 6.4},
        {0, 0, 0, 4.0f, 0, 0},
        {18, 5, 5, 3, 0, 60},
        {7, 20, 7, 5, 9, 62.5},
        {7, 20, 0, 5, 0, 0},
        {9, 10, 8, 4, 0, 50},
        {9, 10, 0, 4, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ComputeDepthPercent(c.shape, c.length, c.width, c.depth, c.width2), c.percent, 1e-4)
            << "shape " << c.shape << " " << c.length << " x " << c.width;
}

} // namespace
