/*
 * Checks the scales that diamond grades are picked from, without any widgets. A GradeScale holds
 * the cells, with grades at even indices and the splits between neighbours at odd ones.
 * ScaleMarking keeps the chosen cell, StoredGradeCell decides whether a saved grade may be shown,
 * and LayoutScale turns a scale into positions in twips. The placements then go to ClarityBands
 * and ColorBands, which lay captions over groups of cells.
 */
#include "stones/GradingScales.h"

#include "tests/stones/StonesFixture.h"

#include <gtest/gtest.h>

using namespace stones;

namespace {

class GradingScalesTest : public stonestest::StonesTest {};

// Expected shape of one scale. A split is one unit wide and a grade gradeUnits wide, so GIA
// clarity with 12 grades and 11 splits has 12 * 2 + 11 = 35 units.
struct ScaleCase {
    int16_t system;
    int cells;
    int units;
    int gradeUnits;
    bool doubleHeight;
    std::vector<std::pair<int, const char*>> texts; // cell and stored text
};

TEST_F(GradingScalesTest, ClarityScalesOfEverySystem)
{
    const std::vector<ScaleCase> cases{
        {kGradingGIA, 23, 35, 2, false, {{0, "FL"}, {5, "VVS1-VVS2"}, {16, "SI3"}, {17, "SI3-I1"}, {22, "I3"}}},
        {kGradingAGS, 21, 32, 2, false, {{0, " 0"}, {7, " 3- 4"}, {20, " 10"}}},
        {kGradingCIBJO, 19, 29, 2, true, {{0, "Loupe clean"}, {13, "SI2-Pique I"}, {18, "Pique III"}}},
        {kGradingHRD, 17, 26, 2, true, {{10, "SI"}, {11, "SI-P1"}, {16, "P3"}}},
        {kGrading5x7, 13, 20, 2, false, {{0, " 1"}, {12, " 7"}}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.system);
        // With false the GIA scale keeps SI3.
        const GradeScale scale = ClarityScale(c.system, false);
        EXPECT_EQ(scale.cellCount(), c.cells);
        EXPECT_EQ(scale.units, c.units);
        EXPECT_EQ(scale.gradeUnits, c.gradeUnits);
        EXPECT_EQ(scale.doubleHeight, c.doubleHeight);
        EXPECT_FALSE(scale.wrapCaptions);
        // Splits show just a dash, while text() gives the full "SI2-Pique I" form that is stored.
        for (int i = 1; i < scale.cellCount(); i += 2)
            EXPECT_EQ(scale.captions[i], QStringLiteral("-"));
        for (const auto& [cell, text] : c.texts)
            EXPECT_EQ(scale.text(static_cast<int16_t>(cell)), QString::fromLatin1(text)) << cell;
        // One step outside either end gives an empty text and no failure, so callers can pass -1
        // for no grade.
        EXPECT_EQ(scale.text(-1), QString());
        EXPECT_EQ(scale.text(static_cast<int16_t>(c.cells)), QString());
    }
    // Each AGS clarity grade is padded to two characters, which makes a split 2 + 1 + 2 long. The
    // blanks belong to the stored text and matter when it is compared.
    EXPECT_EQ(ClarityScale(kGradingAGS, false).text(7).size(), 5);
    // An unknown system number gives an empty scale, both above and below the valid range.
    EXPECT_EQ(ClarityScale(5, false).cellCount(), 0);
    EXPECT_EQ(ClarityScale(-1, false).cellCount(), 0);
}

TEST_F(GradingScalesTest, ColourScalesOfEverySystemWithTheirLastCell)
{
    // AGS colours run from 0 to 10.0 in steps of a half: 21 grades and 20 splits make 41 cells and
    // 21 * 2 + 20 = 62 units. HRD grades are four units wide: 8 * 4 + 7 = 39.
    const std::vector<ScaleCase> cases{
        {kGradingGIA, 45, 68, 2, false, {{0, "D"}, {1, "D-E"}, {43, "Y-Z"}, {44, "Z"}}},
        {kGradingAGS, 41, 62, 2, false, {{0, "0"}, {1, "0-0.5"}, {2, "0.5"}, {4, "1.0"}, {40, "10.0"}}},
        {kGradingCIBJO, 11, 17, 2, true, {{0, "Exceptional white"}, {10, "Tinted color"}}},
        {kGradingHRD, 15, 39, 4, true, {{0, "Exceptional white(+)"}, {1, "Exceptional white(+)-Exceptional white"}}},
        {kGrading5x7, 9, 24, 4, true, {{0, "AA"}, {7, "C-D"}, {8, "D"}}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.system);
        const GradeScale scale = ColorScale(c.system);
        EXPECT_EQ(scale.cellCount(), c.cells);
        EXPECT_EQ(scale.units, c.units);
        EXPECT_EQ(scale.gradeUnits, c.gradeUnits);
        EXPECT_EQ(scale.doubleHeight, c.doubleHeight);
        EXPECT_TRUE(scale.wrapCaptions);
        // The last cell matters beyond the layout: storing a diamond sets its fancy colour flag by
        // it.
        EXPECT_EQ(LastColorCell(c.system), c.cells - 1);
        for (const auto& [cell, text] : c.texts)
            EXPECT_EQ(scale.text(static_cast<int16_t>(cell)), QString::fromLatin1(text)) << cell;
    }
    // Agrees with the rule above, as an unknown system has no cells and 0 - 1 is -1.
    EXPECT_EQ(LastColorCell(7), -1);
}

TEST_F(GradingScalesTest, AgsColoursUseTheLocaleDecimalSeparator)
{
    // The separator goes into the texts themselves, both in plain grades and in splits, so it also
    // ends up in what is stored.
    setDecimal(QStringLiteral(","), QStringLiteral("."));
    const GradeScale scale = ColorScale(kGradingAGS);
    EXPECT_EQ(scale.text(1), QStringLiteral("0-0,5"));
    EXPECT_EQ(scale.text(40), QStringLiteral("10,0"));
}

TEST_F(GradingScalesTest, NoSI3ReadsSI2TwiceAndOffersNoSI2ToSI2Split)
{
    // SI3 is replaced, not removed. The count stays at 23, so the cells from 17 on keep the index
    // they have on the full scale.
    const GradeScale scale = ClarityScale(kGradingGIA, true);
    ASSERT_EQ(scale.cellCount(), 23);
    EXPECT_EQ(scale.text(14), QStringLiteral("SI2"));
    EXPECT_EQ(scale.text(16), QStringLiteral("SI2"));
    // The split keeps a text although it is not offered, so that a stone stored with it can still
    // be recognised.
    EXPECT_EQ(scale.text(15), QStringLiteral("SI2-SI2"));
    EXPECT_EQ(scale.text(17), QStringLiteral("SI2-I1"));
    for (int16_t cell = 0; cell < scale.cellCount(); ++cell)
        EXPECT_EQ(scale.offered(cell), cell != 15) << cell;
    EXPECT_TRUE(ClarityScale(kGradingGIA, false).offered(15));

    // The cell cannot be chosen, but a stone stored with it keeps it marked.
    ScaleMarking marking(scale);
    // A refused click returns false and leaves the current cell alone, here still -1.
    EXPECT_FALSE(marking.click(15));
    EXPECT_EQ(marking.current(), -1);
    // setCurrent does not ask whether the cell is offered, which is how a stored grade gets its
    // mark.
    marking.setCurrent(15);
    EXPECT_EQ(marking.current(), 15);
    EXPECT_TRUE(marking.inverted(14) && marking.inverted(15) && marking.inverted(16));
    EXPECT_TRUE(marking.click(12));
    EXPECT_EQ(marking.current(), 12);
    EXPECT_FALSE(marking.inverted(15));
}

// Lists the inverted cells in ascending order, so a test compares the whole marking and also
// notices cells that should not be marked.
std::vector<int16_t> Inverted(const ScaleMarking& marking)
{
    std::vector<int16_t> cells;
    for (int16_t i = 0; i < marking.cellCount(); ++i) {
        if (marking.inverted(i))
            cells.push_back(i);
    }
    return cells;
}

TEST_F(GradingScalesTest, ClickingMovesTheMarkAndASplitSpansThreeCells)
{
    ScaleMarking marking(ClarityScale(kGradingGIA, false));
    EXPECT_TRUE(Inverted(marking).empty());
    marking.click(4);
    // Cell 4 belongs to both the old and the new mark. The old one has to come off first, because
    // flipping cell 4 a second time would leave it plain.
    marking.click(5);
    EXPECT_EQ(Inverted(marking), (std::vector<int16_t>{4, 5, 6}));
    marking.click(4);
    EXPECT_EQ(Inverted(marking), (std::vector<int16_t>{4}));
    marking.click(4); // the marked cell stays marked
    EXPECT_EQ(Inverted(marking), (std::vector<int16_t>{4}));
    EXPECT_EQ(marking.current(), 4);
    // Cell 21 is the last split; its right neighbour 22 is the last cell, so the three cells just
    // fit on the scale.
    marking.click(21);
    EXPECT_EQ(Inverted(marking), (std::vector<int16_t>{20, 21, 22}));
    marking.clear();
    EXPECT_TRUE(Inverted(marking).empty());
    EXPECT_EQ(marking.current(), -1);
    // toggle flips the look of the cells, unlike click, where repeating the same cell leaves it
    // marked.
    marking.toggle(5);
    marking.toggle(5); // twice restores
    EXPECT_TRUE(Inverted(marking).empty());
}

TEST_F(GradingScalesTest, AStoredGradeOpensOnlyUnderItsSystemWithItsOwnText)
{
    // The cases below hold pointers to these two scales, and the pointer also tells which system
    // is in force.
    const GradeScale gia = ColorScale(kGradingGIA);
    const GradeScale ags = ColorScale(kGradingAGS);
    // One stored grade, with the system its appraisal was saved under and the cell that should
    // open; -1 means none.
    struct Case {
        const GradeScale* scale;
        int16_t index;
        const char* text;
        int16_t appraisalSystem;
        int16_t expected;
    };
    const std::vector<Case> cases{
        {&gia, 3, "E-F", 0, 3},     // graded under the system in force
        {&gia, 3, "E-F", 1, -1},    // under another system
        {&gia, 3, "E-F", -1, -1},   // a new appraisal
        {&ags, 3, "E-F", 1, -1},    // a GIA grade in an appraisal since saved under AGS
        {&ags, 3, "0.5-1.0", 1, 3}, // the same index with the AGS text
        {&gia, 45, "", 0, -1},      // outside the scale
        {&gia, 200, "", 0, -1},     // far outside
        {&gia, -1, "", 0, -1},      // no grade
        {&gia, 2, "f", 0, -1},      // the text must be exactly the scale's
    };
    for (const Case& c : cases) {
        // The last argument is the system in force. The comparison adds 1 for the AGS scale and 0
        // for GIA, matching the two system numbers.
        EXPECT_EQ(
            StoredGradeCell(*c.scale, c.index, QString::fromLatin1(c.text), c.appraisalSystem, 0 + (c.scale == &ags)),
            c.expected)
            << c.index << " " << c.text;
    }
    // Settings changed since the stone was graded: SI3 given up, the stored SI3 is not shown as SI2.
    EXPECT_EQ(StoredGradeCell(ClarityScale(kGradingGIA, true), 16, QStringLiteral("SI3"), 0, 0), -1);
    // The split is accepted since its text is unchanged, although the same cell could not be
    // clicked.
    EXPECT_EQ(StoredGradeCell(ClarityScale(kGradingGIA, true), 15, QStringLiteral("SI2-SI2"), 0, 0), 15);
}

TEST_F(GradingScalesTest, CellsFillTheFrameInWholePixels)
{
    // GIA clarity in a frame of 9000 twips: unit 8880 / 35 = 253, down to 240 (16 pixels).
    const GradeScale scale = ClarityScale(kGradingGIA, false);
    // The 60 twips are kept free on both sides, which leaves 9000 - 120 = 8880 to share out.
    const std::vector<CellPlacement> cells = LayoutScale(scale, 9000, 60);
    ASSERT_EQ(cells.size(), 23u);
    EXPECT_EQ(cells[0].left, 60);
    EXPECT_EQ(cells[0].width, 480);
    EXPECT_EQ(cells[1].width, 240);
    // The cells have to adjoin exactly: a gap or an overlap would show in the row and throw off
    // the bands.
    for (size_t i = 1; i < cells.size(); ++i)
        EXPECT_EQ(cells[i].left, cells[i - 1].left + cells[i - 1].width) << i;
    // The last cell takes what rounding left over. It starts at 7980 and ends at 8940, so it is
    // 960 wide where other grades have 480.
    EXPECT_EQ(cells.back().left + cells.back().width, 9000 - 60);
    EXPECT_EQ(cells.back().left, 60 + 11 * 480 + 11 * 240);

    // HRD colour: grade cells four units wide.
    const std::vector<CellPlacement> hrd = LayoutScale(ColorScale(kGradingHRD), 9000, 60);
    // Here 8880 / 39 is 227, taken down to 225 or 15 pixels, so a grade is 4 * 225 = 900 wide. The
    // last cell again stretches to 8940.
    ASSERT_EQ(hrd.size(), 15u);
    EXPECT_EQ(hrd[1].width, 225);
    EXPECT_EQ(hrd[0].width, 900);
    EXPECT_EQ(hrd.back().left + hrd.back().width, 8940);
    EXPECT_TRUE(LayoutScale(ClarityScale(9, false), 9000, 60).empty());
}

TEST_F(GradingScalesTest, GiaBandsMeetAtTheMiddleOfTheirSeparatorCells)
{
    const std::vector<CellPlacement> cells = LayoutScale(ClarityScale(kGradingGIA, false), 9000, 60);
    const ScaleBands clarity = ClarityBands(kGradingGIA, cells);
    ASSERT_EQ(clarity.bands.size(), 5u);
    ASSERT_EQ(clarity.separators.size(), 4u);
    EXPECT_EQ(clarity.bands[0].caption, QStringLiteral("Clean"));
    EXPECT_EQ(clarity.bands[0].left, 60);
    // Cell 3 starts at 60 + 480 + 240 + 480 = 1260 and is 240 wide, so the first line stands at
    // 1380. The next band starts at that same point, without a gap.
    EXPECT_EQ(clarity.separators[0], cells[3].left + 120);
    EXPECT_EQ(clarity.bands[1].left, clarity.separators[0]);
    EXPECT_EQ(clarity.bands[3].caption, QStringLiteral("Small Inclusion"));
    EXPECT_EQ(clarity.separators[3], cells[17].left + 120);
    // The last band ends where the last cell ends, so it takes in that cell's extra width.
    EXPECT_EQ(clarity.bands[4].left + clarity.bands[4].width, 8940);

    const std::vector<CellPlacement> colourCells = LayoutScale(ColorScale(kGradingGIA), 9000, 60);
    const ScaleBands colour = ColorBands(kGradingGIA, colourCells);
    ASSERT_EQ(colour.bands.size(), 6u);
    EXPECT_EQ(colour.bands[5].caption, QStringLiteral("Fancy Yellow"));
    // Cell 43 is the split before Z, so the last band covers half of that split and the whole of
    // Z.
    EXPECT_EQ(colour.separators[4], colourCells[43].left + colourCells[43].width / 2);

    // A separator in a cell of an odd number of twips is rounded to a whole twip.
    const std::vector<CellPlacement> odd = LayoutScale(ClarityScale(kGradingGIA, false), 2000, 60, 1);
    // With a step of 1 twip the unit is 1880 / 35 = 53. The assertion makes sure that the width
    // really is odd, as the rounding below would otherwise go untested.
    ASSERT_EQ(odd[3].width % 2, 1);
    const ScaleBands oddBands = ClarityBands(kGradingGIA, odd);
    // Cell 3 starts at 325, so its middle is 351.5. The tolerance accepts 351 as well as 352.
    EXPECT_NEAR(oddBands.separators[0], odd[3].left + odd[3].width / 2.0, 0.5);

    // Whether there are bands depends on the system passed in: GIA cells are supplied here, and
    // the result is still empty.
    EXPECT_TRUE(ClarityBands(kGradingAGS, cells).bands.empty());
    EXPECT_TRUE(ColorBands(kGrading5x7, colourCells).separators.empty());
}

TEST_F(GradingScalesTest, TheCutScaleHasNineCells)
{
    // Five grades of four units and four splits of one make 5 * 4 + 4 = 24 units. Cell 5 falls
    // between Good at 4 and Fair at 6.
    const GradeScale cut = CutScale();
    ASSERT_EQ(cut.cellCount(), 9);
    EXPECT_EQ(cut.units, 24);
    EXPECT_EQ(cut.gradeUnits, 4);
    EXPECT_EQ(cut.text(0), QStringLiteral("Excellent"));
    EXPECT_EQ(cut.text(1), QStringLiteral("Excellent-Very Good"));
    EXPECT_EQ(cut.text(5), QStringLiteral("Good-Fair"));
    EXPECT_EQ(cut.text(8), QStringLiteral("Poor"));
}

} // namespace
