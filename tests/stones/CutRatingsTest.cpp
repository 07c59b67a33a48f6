/*
 * Checks the way from a stone's record to its cut ratings: BuildCutRows turns the global curGem
 * into rows with an input text and a shown text, and RateCutAttributes reads the inputs, rates and
 * tallies them and works out the table index. The first tests call the rating and step functions
 * directly at the edges of their bands; the later ones fill curGem, mostly through wellCut() and
 * tick(), and change single fields. The helpers write just the fields they name, so the tests
 * count on starting from a cleared stone.
 */
#include "stones/CutRatings.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "tests/stones/StonesFixture.h"

#include <gtest/gtest.h>

using namespace stones;
using appraisaldb::curGem;

namespace {

class CutRatingsTest : public stonestest::StonesTest {
protected:
    // Marks girdles as chosen; -1 is the chosen state, and the place in arrGirdles is the girdle's
    // code.
    static void tick(std::initializer_list<int> codes)
    {
        for (int code : codes) {
            curGem.arrGirdles[static_cast<size_t>(code)] = {-1, GirdleThicknessName(static_cast<int16_t>(code))};
        }
    }

    // A well-cut round brilliant of 6.5 mm.
    static void wellCut()
    {
        curGem.numShape = 0;
        curGem.numLength = 6.5f;
        curGem.numWidth = 6.5f;
        // 3.98 over 6.5 is 61.23 %, the source of the 61.2 expected for the total depth.
        curGem.numDepth = 3.98f;
        // Number and text are both needed: the diagram goes by the number, so a star of 0 hides
        // its label, while the rating follows the text, so a table text of 57.5 moves the index.
        auto set = [](auto& number, QString& text, auto value, const char* typed) {
            number = value;
            text = QString::fromLatin1(typed);
        };
        set(curGem.numTable_Percent, curGem.txtTable_Percent, int16_t{57}, "57");
        set(curGem.numCrown_Angle, curGem.txtCrown_Angle, 34.5f, "34.5");
        set(curGem.numPavilion_Angle, curGem.txtPavilion_Angle, 40.8f, "40.8");
        set(curGem.numStar_Percent, curGem.txtStar_Percent, int16_t{50}, "50");
        set(curGem.numLowerHalf_Percent, curGem.txtLowerHalf_Percent, int16_t{77}, "77");
        set(curGem.numGirdle_Thickness_Percent, curGem.txtGirdle_Thickness_Percent, 3.5f, "3.5");
        set(curGem.numCrown_Height_Percent, curGem.txtCrown_Height_Percent, 15.0f, "15");
        set(curGem.numPavilion_Depth_Percent, curGem.txtPavilion_Depth_Percent, 43.0f, "43");
        curGem.numCulet = 1;
        curGem.txtCulet = QStringLiteral("Very Small");
        curGem.numPolish = 0;
        curGem.txtPolish = QStringLiteral("Excellent");
        curGem.numSymmetry = 1;
        curGem.txtSymmetry = QStringLiteral("Very Good");
        tick({3, 4});
    }
};

struct BandCase {
    float value;
    int16_t rating;
};

void ExpectBands(const char* name, int16_t (*rate)(float), std::initializer_list<BandCase> cases)
{
    for (const BandCase& c : cases)
        EXPECT_EQ(rate(c.value), c.rating) << name << " " << c.value;
}

void ExpectWholeBands(const char* name, int16_t (*rate)(int16_t), std::initializer_list<BandCase> cases)
{
    for (const BandCase& c : cases)
        EXPECT_EQ(rate(static_cast<int16_t>(c.value)), c.rating) << name << " " << c.value;
}

TEST_F(CutRatingsTest, MeasuredAttributesFallIntoTheirBands)
{
    // 52 to 62 rates 0 and the bands around it get worse outwards, down to 4 at 43 and 73. A value
    // of 0 or below counts as not given and must rate 5, not 4.
    ExpectWholeBands(
        "table", RateTablePercent,
        {{0, 5}, {-3, 5}, {52, 0}, {62, 0}, {63, 1}, {50, 1}, {49, 2}, {69, 2}, {44, 3}, {72, 3}, {73, 4}, {43, 4}});
    // 21.75 rates 3 here although CrownStep still rounds it to its first step, 22 degrees: rating
    // and step have their own limits.
    ExpectBands("crown", RateCrownAngle,
                {{0, 5},
                 {31.5f, 0},
                 {36.5f, 0},
                 {36.6f, 1},
                 {26.5f, 1},
                 {22, 2},
                 {40, 2},
                 {40.1f, 3},
                 {21.75f, 3},
                 {41.6f, 4}});
    ExpectBands("pavilion", RatePavilionAngle,
                {{40.6f, 0},
                 {41.8f, 0},
                 {40.5f, 1},
                 {42.4f, 1},
                 {38.8f, 2},
                 {43, 2},
                 {43.1f, 3},
                 {38.6f, 3},
                 {38.7f, 3},
                 {37.3f, 4},
                 {44.1f, 4}});
    ExpectWholeBands("star", RateStarLength, {{0, 5}, {45, 0}, {65, 0}, {40, 1}, {70, 1}, {39, 2}, {99, 2}});
    ExpectWholeBands("lower half", RateLowerHalf, {{70, 0}, {85, 0}, {65, 1}, {90, 1}, {64, 2}, {91, 2}});
    ExpectBands("depth", RateTotalDepth,
                {{57.5f, 0}, {63, 0}, {57.4f, 1}, {64.5f, 1}, {53, 2}, {66.5f, 2}, {51.9f, 3}, {70.9f, 3}, {51.8f, 4}});
    // The thin side falls from 1 at 2.0 straight to 4 at 1.9, while the thick side passes through
    // 2 and 3 first.
    ExpectBands("girdle thickness", RateGirdleThickness,
                {{1.9f, 4}, {2.0f, 1}, {2.5f, 0}, {4.5f, 0}, {5.5f, 1}, {7.5f, 2}, {10.5f, 3}, {10.6f, 4}});
    ExpectBands("crown height", RateCrownHeight,
                {{12.5f, 0}, {17, 0}, {10.5f, 1}, {18, 1}, {9, 2}, {19.5f, 2}, {7, 3}, {21, 3}, {6.9f, 4}, {21.1f, 4}});
    ExpectBands("pavilion depth", RatePavilionDepth,
                {{42.0f, 2},
                 {42.2f, 0},
                 {43.8f, 0},
                 {43.9f, 1},
                 {44.3f, 1},
                 {41.7f, 2},
                 {44.8f, 2},
                 {41.2f, 3},
                 {45.3f, 3},
                 {41.1f, 4}});
}

TEST_F(CutRatingsTest, GirdleCuletPolishAndSymmetryRateTheirCodes)
{
    struct Girdle {
        int16_t min, max, rating;
    };
    // The range is held to its worse end: 5 to 5 rates 0, but 5 to 6 rates 1 and 3 to 7 rates 2.
    // Codes 9 and -1 stand for no girdle.
    for (const Girdle& g : std::initializer_list<Girdle>{
             {3, 4, 0}, {1, 4, 1}, {0, 0, 2}, {3, 7, 2}, {4, 8, 3}, {9, 9, 5}, {-1, -1, 5}, {5, 6, 1}, {5, 5, 0}}) {
        EXPECT_EQ(RateGirdle(g.min, g.max), g.rating) << g.min << ".." << g.max;
    }
    const std::vector<int16_t> culet{5, 0, 0, 0, 1, 2, 2, 3, 4, 5, 5}; // codes -1 to 9
    // Excellent and Very Good finish, codes 0 and 1, both rate 0, and no code rates 3: code 3
    // gives 2 and code 4 gives 4.
    const std::vector<int16_t> finish{5, 0, 0, 1, 2, 4, 5, 5};         // codes -1 to 6
    for (int16_t code = -1; code <= 9; ++code)
        EXPECT_EQ(RateCulet(code), culet[static_cast<size_t>(code + 1)]) << code;
    for (int16_t code = -1; code <= 6; ++code)
        EXPECT_EQ(RatePolishOrSymmetry(code), finish[static_cast<size_t>(code + 1)]) << code;
    EXPECT_EQ(CutRatingName(kCutVeryGood), QStringLiteral("Very Good"));
    EXPECT_EQ(CutRatingName(kCutNotRated), QStringLiteral("N/A"));
}

TEST_F(CutRatingsTest, StepsAndIndexIncludingTheirTies)
{
    // A table step spans 814 records, a pavilion step 37 and a crown step 1: 7 * 814 + 10 * 37 +
    // 25 is 6093.
    EXPECT_EQ(CutTableIndex(TableStep(57), CrownStep(34.5f), PavilionStep(40.8f)), 6093);
    EXPECT_EQ(CutTableIndex(TableStep(50), CrownStep(22.0f), PavilionStep(38.8f)), 0);
    // The last steps, 17, 21 and 36, give 14651, one less than 18 * 22 * 37 = 14652.
    EXPECT_EQ(CutTableIndex(TableStep(67), CrownStep(40.0f), PavilionStep(43.0f)), 14651);
    EXPECT_EQ(kCutTableRecordCount, 14652);

    struct Step {
        float value;
        int expected; // -1: none
    };
    // Crown steps are half a degree from 22, with ties to the even step: 22.25 lies at 0.5 and
    // goes to 0, 22.75 at 1.5 and goes to 2. 21.75 still rounds to 0. At the top the angle itself
    // is held to 40, since 40.1 would round to 36 as well.
    for (const Step& s : std::initializer_list<Step>{{22.25f, 0},
                                                     {22.75f, 2},
                                                     {34.25f, 24},
                                                     {34.75f, 26},
                                                     {21.75f, 0},
                                                     {21.7f, -1},
                                                     {40.0f, 36},
                                                     {40.1f, -1},
                                                     {0.0f, -1}}) {
        const std::optional<int16_t> step = CrownStep(s.value);
        EXPECT_EQ(step ? *step : -1, s.expected) << "crown " << s.value;
    }
    // Pavilion steps are 0.2 degrees from 38.8. Ties here go up: 40.5 lies at 8.5 and gives 9,
    // 40.9 at 10.5 and gives 11, where ties to even would give 8 and 10.
    for (const Step& s : std::initializer_list<Step>{
             {38.7f, 0}, {40.5f, 9}, {40.7f, 10}, {40.9f, 11}, {43.0f, 21}, {43.1f, -1}, {38.6f, -1}, {-2.0f, -1}}) {
        const std::optional<int16_t> step = PavilionStep(s.value);
        EXPECT_EQ(step ? *step : -1, s.expected) << "pavilion " << s.value;
    }
    for (const Step& s : std::initializer_list<Step>{{50, 0}, {58, 8}, {67, 17}, {49, -1}, {68, -1}, {0, -1}}) {
        const std::optional<int16_t> step = TableStep(static_cast<int16_t>(s.value));
        EXPECT_EQ(step ? *step : -1, s.expected) << "table " << s.value;
    }
    EXPECT_EQ(CutTableIndex(std::nullopt, CrownStep(34.5f), PavilionStep(40.8f)), -1);
}

TEST_F(CutRatingsTest, AWellCutStoneIsRatedRowByRow)
{
    wellCut();
    const CutRows rows = BuildCutRows(curGem);
    EXPECT_EQ(rows[CutRow::Table].shown, QStringLiteral("57%"));
    EXPECT_EQ(rows[CutRow::CrownAngle].shown, QStringLiteral("34.5\u00B0"));
    // RateCutAttributes gets nothing but the rows, so the girdle's code has to travel in the input
    // text; the shown text carries just the name.
    EXPECT_EQ(rows[CutRow::GirdleMin].input, QStringLiteral("3 - Thin"));
    EXPECT_EQ(rows[CutRow::GirdleMax].shown, QStringLiteral("Medium"));
    EXPECT_EQ(rows[CutRow::Culet].input, QStringLiteral("1 - Very Small"));
    EXPECT_EQ(rows[CutRow::TotalDepth].input, QStringLiteral("61.2"));
    EXPECT_EQ(rows[CutRow::TotalDepth].shown, QStringLiteral("61.2%"));
    EXPECT_EQ(rows[CutRow::GirdleThickness].shown, QStringLiteral("3.5%"));

    const CutRatingResult result = RateCutAttributes(rows);
    EXPECT_EQ(result.index, 6093);
    EXPECT_FALSE(result.anyRequiredMissing());
    // Symmetry code 1 is Very Good as a finish but rates Excellent as a cut attribute.
    EXPECT_EQ(result.rating(CutRow::Symmetry), kCutExcellent);
    EXPECT_EQ(result.rating(CutRow::GirdleMax), kCutExcellent);
    // The two girdle rows share one rating. With the eight percent and angle texts, the depth, the
    // culet, the polish and the symmetry that makes 13.
    EXPECT_EQ(result.counts[kCutExcellent], 13);
    int total = 0;
    for (int16_t c : result.counts)
        total += c;
    EXPECT_EQ(total, 13);
    // Every estimate rates afresh from the same texts.
    EXPECT_EQ(RateCutAttributes(rows).counts, result.counts);
}

TEST_F(CutRatingsTest, DiagramLabelsShowWhatIsGiven)
{
    wellCut();
    curGem.numStar_Percent = 0;
    curGem.numGirdle_Thickness_Percent = -1;
    const auto labels = CutDiagramTexts(BuildCutRows(curGem));
    EXPECT_EQ(labels[0].text, QStringLiteral("57%"));
    EXPECT_TRUE(labels[0].shown);
    EXPECT_FALSE(labels[3].shown); // no star length
    EXPECT_EQ(labels[5].text, QStringLiteral("Thin"));
    EXPECT_EQ(labels[6].text, QStringLiteral("Medium"));
    EXPECT_EQ(labels[7].text, QStringLiteral("Very Small"));
    EXPECT_EQ(labels[10].text, QStringLiteral("61.2%"));
    EXPECT_EQ(labels[11].text, QStringLiteral("-")); // no thickness: the dash between the girdle names
    EXPECT_TRUE(labels[11].shown);
    EXPECT_EQ(CutDiagramLabelCorner(11).y, 1080);
    EXPECT_EQ(CutDiagramLabelCorner(7).x, 2580);
}

TEST_F(CutRatingsTest, InputTextsAreReadWithTheirOwnRules)
{
    wellCut();
    curGem.txtTable_Percent = QStringLiteral("57.5"); // taken as 58: still Excellent, step 8
    CutRatingResult result = RateCutAttributes(BuildCutRows(curGem));
    EXPECT_EQ(result.rating(CutRow::Table), kCutExcellent);
    // One table step up with the same angles is 814 records further on.
    EXPECT_EQ(result.index, 6093 + 814);

    curGem.txtTable_Percent = QStringLiteral("49"); // Good, but no step
    result = RateCutAttributes(BuildCutRows(curGem));
    EXPECT_EQ(result.rating(CutRow::Table), kCutGood);
    // Missing here means without a step in the table: 49 is given and rated, but the steps begin
    // at 50.
    EXPECT_TRUE(result.requiredMissing(CutRow::Table));
    EXPECT_FALSE(result.requiredMissing(CutRow::CrownAngle));
    EXPECT_EQ(result.index, -1);

    // A computed depth is rated at the one decimal of its text.
    wellCut();
    // 57.46 % is written as 57.5 and so reaches Excellent, which begins there; 57.44 becomes 57.4
    // and does not. Rating the raw quotient would fail the first case.
    curGem.numDepth = 6.5f * 0.5746f;
    EXPECT_EQ(RateCutAttributes(BuildCutRows(curGem)).rating(CutRow::TotalDepth), kCutExcellent);
    curGem.numDepth = 6.5f * 0.5744f;
    EXPECT_EQ(RateCutAttributes(BuildCutRows(curGem)).rating(CutRow::TotalDepth), kCutVeryGood);

    // The locale's decimal separator.
    setDecimal(QStringLiteral(","), QStringLiteral("."));
    wellCut();
    // The index needs just the table and the two angles, and 57 has no decimals, so these two
    // texts are enough.
    curGem.txtCrown_Angle = QStringLiteral("34,5");
    curGem.txtPavilion_Angle = QStringLiteral("40,8");
    EXPECT_EQ(RateCutAttributes(BuildCutRows(curGem)).index, 6093);
}

TEST_F(CutRatingsTest, AStoneWithoutProportionsRatesOnlyItsFinish)
{
    curGem.numCulet = 3;
    curGem.txtCulet = QStringLiteral("Medium");
    curGem.numPolish = 2;
    curGem.txtPolish = QStringLiteral("Good");
    curGem.numSymmetry = -1;
    const CutRows rows = BuildCutRows(curGem);
    EXPECT_EQ(rows[CutRow::Table].shown, QStringLiteral("Missing"));
    EXPECT_TRUE(rows[CutRow::Table].missing);
    EXPECT_TRUE(rows[CutRow::PavilionAngle].missing);
    EXPECT_EQ(rows[CutRow::GirdleMin].shown, QString());
    // Code 9 with an empty name stands for no girdle, and RateGirdle gives it 5.
    EXPECT_EQ(rows[CutRow::GirdleMin].input, QStringLiteral("9 - "));
    EXPECT_EQ(rows[CutRow::TotalDepth].input, QString());
    const CutRatingResult result = RateCutAttributes(rows);
    EXPECT_EQ(result.index, -1);
    EXPECT_TRUE(result.requiredMissing(CutRow::Table));
    EXPECT_TRUE(result.requiredMissing(CutRow::CrownAngle));
    EXPECT_TRUE(result.requiredMissing(CutRow::PavilionAngle));
    EXPECT_EQ(result.rating(CutRow::Culet), kCutVeryGood);
    EXPECT_EQ(result.rating(CutRow::Polish), kCutVeryGood);
    EXPECT_EQ(result.rating(CutRow::Symmetry), kCutNotRated);
    // Eleven unrated and two rated entries make the same 13, so an unrated attribute is counted,
    // not left out.
    EXPECT_EQ(result.counts[kCutNotRated], 11);
    EXPECT_EQ(result.counts[kCutVeryGood], 2);
}

TEST_F(CutRatingsTest, TickedGirdlesGiveTheThinnestAndThickest)
{
    tick({6, 2, 4});
    const GirdleRange range = TickedGirdles(curGem.arrGirdles);
    EXPECT_EQ(range.minimum, 2);
    EXPECT_EQ(range.maximum, 6);
    EXPECT_EQ(range.minimumName, QStringLiteral("Slightly Thin"));
    EXPECT_EQ(range.maximumName, QStringLiteral("Thick"));
    appraisaldb::ClearGirdleList();
    EXPECT_EQ(TickedGirdles(appraisaldb::curGem.arrGirdles).minimum, kNoGirdle);
}

} // namespace
