/*
 * Prints whole diamond and gemstone sections on the recording printer and compares the texts, in
 * order, with the wording expected on the certificate. A test builds stones from the fixture's
 * round diamond, changes the fields it is about, hands them over with SetDiamonds or SetGemstones
 * and calls the section; the recording then gives texts, pictures and positions. The last two
 * tests skip the sections and call the text and block functions directly, which read the stone
 * from curGem. Lines whose source field is blank are expected to be missing altogether, so many
 * tests clear fields just to shorten the list.
 */
#include "printing/StoneSections.h"

#include "tests/stonesections/StonesFixture.h"

#include <gtest/gtest.h>

using namespace printing;
using appraisaldb::curGem;
using appraisaldb::GemRecord;
using printingtest::Kind;
using printingtest::Placed;

namespace {

class StoneSectionsTest : public stonestest::StonesTest {};

// A round diamond with its three diagrams: the heading stands alone beside them, the stone's lines start
// below them, in the order and wording of the certificate.
TEST_F(StoneSectionsTest, RoundDiamondWithPlotPrintsItsDiagramsAndLines)
{
    // The section takes its stones from the global list, so the list is filled before the call.
    SetDiamonds({RoundDiamond()});
    PrintDiamondsSection();

    const auto pictures = recording.Of(Kind::Picture);
    // The size is asserted, not just expected, because the lines below index the pictures.
    ASSERT_EQ(pictures.size(), 3u);
    // Bottom chart at the right margin, the top chart left of it, the profile left of that, 30 apart.
    EXPECT_EQ(pictures[0].from, QPointF(8160, 1440));
    EXPECT_EQ(pictures[0].to, QPointF(10080, 3360));
    // Widths follow from the height of 1920: the charts are square, so 10080 - 1920 = 8160 for the
    // bottom one and 8160 - 30 - 1920 = 6210 for the top one. The profile is 654 x 480, so it is
    // 1920 * 654 / 480 = 2616 wide.
    EXPECT_EQ(pictures[1].from.x(), 6210);
    EXPECT_EQ(pictures[2].from.x(), 6210 - 30 - 2616);
    EXPECT_EQ(pictures[2].pictureSize, QSize(654, 480));

    // Labels and values are recorded as separate texts. The depth percentage is not set on the
    // stone but worked out: 4.01 over the mean diameter of 6.50 gives 61.7%. The two feathers are
    // named once, and the girdle runs from the first marked thickness to the last.
    EXPECT_EQ(recording.Texts(), (QStringList{"Diamond(s): ",
                                              "Shape: ",
                                              "Round Brilliant",
                                              "Quantity: ",
                                              "1, Mounted",
                                              "Estimated Weight: ",
                                              "1.02 carats ",
                                              "Dimensions: ",
                                              "Max. Diameter- 6.52 mm ; Min. Diameter- 6.48 mm ; Depth- 4.01 mm ",
                                              "Depth Percentage: ",
                                              "61.7%",
                                              "Table Percentage: ",
                                              "57%",
                                              "Pavilion Angle (in degrees): ",
                                              "40.8 degrees",
                                              "Crown Angle (in degrees): ",
                                              "34.5 degrees",
                                              "Girdle: ",
                                              "Thin - Slightly Thick, Faceted",
                                              "Culet: ",
                                              "None",
                                              "Clarity: ",
                                              "VS2",
                                              "Color: ",
                                              "G",
                                              "Cut: ",
                                              "Excellent",
                                              "Symmetry: ",
                                              "Very Good",
                                              "Polish: ",
                                              "Excellent",
                                              "Fluorescence: ",
                                              "None",
                                              "Internal Inclusions: ",
                                              "Feather; Crystal",
                                              "External Inclusions: ",
                                              "Natural",
                                              "Additional Description: ",
                                              "Bright and lively.",
                                              "Value: ",
                                              "$6,500.00"}));
    // Placements follow the order of printing, so with an unnumbered stone index 0 is the heading,
    // odd indexes are labels and even ones their values.
    const auto placed = Placements();
    EXPECT_EQ(placed[0], (Placed{"Diamond(s): ", 1440, 1440, 1}));
    // Three diagrams fill the line: the first line starts below them, at the value column.
    EXPECT_EQ(placed[1], (Placed{"Shape: ", 3600, 1440 + 1920 + 30, 1}));
    // Index 3 is the next label, "Quantity: ", one line of 240 twips further down.
    EXPECT_EQ(placed[3].y, placed[1].y + 240);
}

// Two diamonds, numbered: a pear without diagrams (its first line on the heading's line, colour Z by its
// label) and a parcel weighed together (no measurements or proportions, grades of the average stone).
TEST_F(StoneSectionsTest, FancyDiamondAndParcelAreNumbered)
{
    // With numbering on, each stone begins with its number, the suffix and the stone's name, as in
    // "1. " and "Diamond".
    settings::numNumberingIndex = 1;
    settings::txtNumberingSuffix = QStringLiteral(".");
    GemRecord pear = RoundDiamond();
    pear.numShape = 13;
    pear.txtShape = QStringLiteral("Pear");
    pear.txtMounted_Unmounted = QStringLiteral("Unmounted");
    pear.txtActual_Estimated = QStringLiteral("Actual");
    pear.txtLength = QStringLiteral("8.10");
    pear.txtWidth = QStringLiteral("5.40");
    pear.txtDepth = QStringLiteral("3.30");
    pear.numLength = 8.1F;
    pear.numWidth = 5.4F;
    pear.numDepth = 3.3F;
    pear.txtCrown_Angle.clear();
    pear.txtPavilion_Angle.clear();
    // The thicknesses copied from the round diamond are still marked; with the girdle not visible,
    // the text "Not visible" is printed in place of their range.
    pear.numGirdleVisible = 0;
    pear.txtGirdleVisible = QStringLiteral("Not visible");
    // The letter Z itself is not printed: the "Fancy" label stands for it, followed by the tone
    // text, giving "Fancy, Light Brown".
    pear.txtColor = QStringLiteral("Z");
    pear.txtToneSat = QStringLiteral("Light Brown");
    pear.txtCut.clear();
    pear.txtSymmetry.clear();
    pear.txtPolish.clear();
    pear.txtFluorescence.clear();
    // This empties the list in curGem, not in pear, so the blank list is copied over both of
    // pear's lists. Without that the feathers, crystal and natural of the round diamond would add
    // two inclusion lines.
    appraisaldb::ClearInclusionList();
    pear.arrInclusions = curGem.arrInclusions;
    pear.arrBlemishes = curGem.arrInclusions;
    pear.txtDesc.clear();
    // These two values switch off the marked charts and the profile. With no diagram beside the
    // heading, the first stone can start on the heading's own line.
    pear.numPrint = 1;
    pear.numPrint_Cut_Chart = 1;
    pear.numRetail_Price = 2400;

    // The parcel keeps the pear's dimensions, table percentage, girdle and culet on purpose: their
    // absence from the expected texts shows that the section leaves them out for a parcel, not
    // that the fields were blank.
    GemRecord parcel = pear;
    parcel.txtStone = QStringLiteral("Diamonds");
    parcel.txtShape = QStringLiteral("Round Brilliant");
    parcel.numShape = 0;
    parcel.numQuantity = 12;
    parcel.numType_Of_Weight = 1;
    parcel.numTotal_Weight = 0.6F;
    parcel.txtColor = QStringLiteral("H");
    parcel.txtToneSat.clear();
    parcel.txtClarity = QStringLiteral("SI1");
    // A price of zero drops the value line, so the parcel's list ends with its colour.
    parcel.numRetail_Price = 0;
    SetDiamonds({pear, parcel});
    PrintDiamondsSection();

    EXPECT_TRUE(recording.Of(Kind::Picture).empty());
    // The pear's depth percentage is taken from its width, not its length: 3.30 / 5.40 = 61.1%.
    // For the parcel the "Average" label is put before clarity and colour.
    EXPECT_EQ(recording.Texts(), (QStringList{"Diamond(s): ",
                                              "1. ",
                                              "Diamond",
                                              "Shape: ",
                                              "Pear",
                                              "Quantity: ",
                                              "1, Unmounted",
                                              "Actual Weight: ",
                                              "1.02 carats ",
                                              "Dimensions: ",
                                              "Length- 8.10 mm ; Width- 5.40 mm ; Depth- 3.30 mm ",
                                              "Depth Percentage: ",
                                              "61.1%",
                                              "Table Percentage: ",
                                              "57%",
                                              "Girdle: ",
                                              "Not visible",
                                              "Culet: ",
                                              "None",
                                              "Clarity: ",
                                              "VS2",
                                              "Color: ",
                                              "Fancy, Light Brown",
                                              "Value: ",
                                              "$2,400.00",
                                              "2. ",
                                              "Diamonds",
                                              "Shape: ",
                                              "Round Brilliant",
                                              "Quantity: ",
                                              "12, Unmounted",
                                              "Actual Weight: ",
                                              "0.60 carats ",
                                              "Average Clarity: ",
                                              "SI1",
                                              "Average Color: ",
                                              "H"}));
    const auto placed = Placements();
    EXPECT_EQ(placed[1], (Placed{"1. ", 3600, 1440, 1})); // on the heading's line
    // The value line ends the first stone; the second begins on the next line.
    const auto second = std::find_if(placed.begin(), placed.end(), [](const Placed& p) { return p.text == "2. "; });
    // Stops here when the second number was not printed, since the next line dereferences the
    // iterator.
    ASSERT_NE(second, placed.end());
    EXPECT_EQ(second->y, recording.FindText("$2,400.00")->from.y() + 240);
}

// Under the 5x7 scale colour and clarity are one grade on one line, and no cut line is printed; a job
// of grand totals only prints no value line.
TEST_F(StoneSectionsTest, FiveBySevenScaleJoinsColourAndClarity)
{
    // Selects the scale under test; the round diamond's colour G and clarity VS2 are left as they
    // are, so the joined grade must read "GVS2".
    settings::numGradingIndex = 4;
    // The stone keeps its price of 6500, so it is this flag alone that removes the value line.
    // SetUp puts the flag back to 0 for the next test.
    appraisaldb::curJewelry.numJobGrandTotalOnly = -1;
    GemRecord diamond = RoundDiamond();
    diamond.numPrint = 1;
    diamond.numPrint_Cut_Chart = 1;
    SetDiamonds({diamond});
    PrintDiamondsSection();

    const QStringList texts = recording.Texts();
    const auto at = texts.indexOf(QStringLiteral("Color: Clarity: "));
    // indexOf gives -1 when the joined label is missing, and the lookups after it would then read
    // unrelated entries.
    ASSERT_GE(at, 0);
    EXPECT_EQ(texts.value(at + 1), QStringLiteral("GVS2"));
    EXPECT_FALSE(texts.contains(QStringLiteral("Cut: ")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Value: ")));
    // The joined label and its grade take two entries, so the third is whatever follows. It is
    // symmetry although the stone has a cut grade, which confirms that the cut line was passed
    // over and not merely moved.
    EXPECT_EQ(texts.value(at + 2), QStringLiteral("Symmetry: "));
}

// A coloured stone: its name on the heading's line, nature and shape with the cutting method, primary
// and secondary colours, the bulge but never the girdle, and its treatments.
TEST_F(StoneSectionsTest, ColouredStonePrintsItsOwnLines)
{
    // The round diamond is only a starting point: the fields below turn it into a sapphire, and
    // those cleared are the ones whose lines should not appear.
    GemRecord sapphire = RoundDiamond();
    sapphire.numStone = 12;
    sapphire.txtStone = QStringLiteral("Sapphire");
    sapphire.numShape = 12;
    sapphire.txtShape = QStringLiteral("Oval");
    sapphire.txtCutMethod = QStringLiteral("Mixed cut");
    sapphire.txtNature = QStringLiteral("Natural");
    sapphire.txtLength = QStringLiteral("9.10");
    sapphire.txtWidth = QStringLiteral("7.20");
    sapphire.txtDepth = QStringLiteral("4.50");
    sapphire.numLength = 9.1F;
    sapphire.numWidth = 7.2F;
    sapphire.numDepth = 4.5F;
    sapphire.txtTable_Percent.clear();
    sapphire.txtCrown_Angle.clear();
    sapphire.txtPavilion_Angle.clear();
    sapphire.txtCulet.clear();
    // The girdle stays visible with its thicknesses marked, so the missing girdle line comes from
    // the kind of stone and not from blank data.
    sapphire.numBulgePresent = 1;
    sapphire.txtBulgePresent = QStringLiteral("Slight");
    sapphire.txtClarity = QStringLiteral("Eye clean");
    sapphire.txtClarityType = QStringLiteral("Type II");
    sapphire.txtColor = QStringLiteral("Blue");
    sapphire.txtColor_Enhance = QStringLiteral("Even");
    sapphire.txtColor2 = QStringLiteral("Violet");
    sapphire.txtCut.clear();
    sapphire.txtSymmetry.clear();
    sapphire.txtPolish.clear();
    sapphire.txtFluorescence.clear();
    sapphire.txtIntensity = QStringLiteral("Vivid");
    sapphire.txtTransparency = QStringLiteral("Transparent");
    sapphire.txtTone = QStringLiteral("Medium dark");
    // Entries 0 and 4 are marked with -1 and those between are left blank; the gap must not show
    // in "Heat; Diffusion".
    sapphire.arrGemEnhancements[0] = {-1, QStringLiteral("Heat")};
    sapphire.arrGemEnhancements[4] = {-1, QStringLiteral("Diffusion")};
    appraisaldb::ClearInclusionList();
    sapphire.arrInclusions = curGem.arrInclusions;
    // Two marks of the same kind at different places, which the inclusion line should name once.
    sapphire.arrInclusions[0] = {4, QStringLiteral("[5]"), QStringLiteral("Needle"), 0, 100, 100};
    sapphire.arrInclusions[1] = {4, QStringLiteral("[5]"), QStringLiteral("Needle"), 0, 200, 100};
    sapphire.arrBlemishes = curGem.arrInclusions;
    sapphire.txtDesc = QStringLiteral("Silk throughout.");
    sapphire.numPrint = 1;
    sapphire.numPrint_Cut_Chart = 1;
    sapphire.numRetail_Price = 1200;
    SetGemstones({sapphire});
    PrintGemstonesSection();

    // Several lines join two fields: shape with cutting method, clarity with its type, primary
    // colour with its evenness text. The colour labels are joined too, "Primary" or "Secondary"
    // before "Color:". Depth is again taken from the width, 4.50 / 7.20 = 62.5%.
    EXPECT_EQ(recording.Texts(), (QStringList{"GemStone(s): ",
                                              "GemStone: ",
                                              "Sapphire",
                                              "Nature: ",
                                              "Natural",
                                              "Shape: ",
                                              "Oval, Mixed cut",
                                              "Quantity: ",
                                              "1, Mounted",
                                              "Estimated Weight: ",
                                              "1.02 carats ",
                                              "Dimensions: ",
                                              "Length- 9.10 mm ; Width- 7.20 mm ; Depth- 4.50 mm ",
                                              "Depth Percentage: ",
                                              "62.5%",
                                              "Bulge: ",
                                              "Slight",
                                              "Clarity: ",
                                              "Eye clean, Type II",
                                              "Primary Color: ",
                                              "Blue, Even",
                                              "Secondary Color: ",
                                              "Violet",
                                              "Color Intensity: ",
                                              "Vivid",
                                              "Transparency: ",
                                              "Transparent",
                                              "Tone: ",
                                              "Medium dark",
                                              "Enhancements: ",
                                              "Heat; Diffusion",
                                              "Internal Inclusions: ",
                                              "Needle",
                                              "Additional Description: ",
                                              "Silk throughout.",
                                              "Value: ",
                                              "$1,200.00"}));
    const auto placed = Placements();
    EXPECT_EQ(placed[1], (Placed{"GemStone: ", 3600, 1440, 1}));
}

// With no stones even the headings are left out, so nothing at all may reach the recording.
TEST_F(StoneSectionsTest, EmptyListsPrintNothing)
{
    SetDiamonds({});
    SetGemstones({});
    PrintDiamondsSection();
    PrintGemstonesSection();
    EXPECT_TRUE(recording.drawn.empty());
}

// One row of the dimensions table: the shape and the four measurement texts to put in curGem, then
// the exact wording expected on the full certificate and on the mini one. An empty string means
// that the measurement was not given.
struct DimensionCase {
    int16_t shape;
    const char* length;
    const char* width;
    const char* width2;
    const char* depth;
    const char* certificate;
    const char* mini;
};

// Only the shape and the measurement texts vary, and the numeric measurements are never set, so
// the wording has to be chosen from the texts. The spaces in the expected strings count: a
// trailing one comes from the "mm " unit, and some rows also begin with a space or hold two in a
// row.
TEST_F(StoneSectionsTest, DimensionsFollowTheShape)
{
    // For shape 0, two different diameters print as maximum and minimum, while 6.50 twice
    // collapses to a single "Diameter-". Shape 7 prints maximum and minimum widths when both are
    // given, and an average width when only one of them is, whichever field holds it. With nothing
    // measured both texts are empty.
    const DimensionCase cases[] = {
        {0, "6.52", "6.48", "", "4.01", "Max. Diameter- 6.52 mm ; Min. Diameter- 6.48 mm ; Depth- 4.01 mm ",
         "6.52-6.48mm x 4.01mm "},
        {0, "6.50", "6.50", "", "", "Diameter- 6.50 mm ", "6.50mm "},
        {18, "", "6.55", "", "", "Average Diameter- 6.55 mm ", "6.55mm "},
        {13, "8.0", "6.0", "", "4.0", "Length- 8.0 mm ; Width- 6.0 mm ; Depth- 4.0 mm ", "8.0mm ; 6.0mm x 4.0mm "},
        {7, "9.0", "4.0", "2.5", "", "Length- 9.0 mm ; Max. Width- 4.0 mm ;  Min. Width- 2.5 mm ",
         "9.0mm ; 4.0mm ; 2.5 mm "},
        {7, "", "", "2.5", "1.8", " Average Width- 2.5 mm ; Depth- 1.8 mm ", "2.5 mm x 1.8mm "},
        {7, "", "4.0", "", "", "Average Width- 4.0 mm ", "4.0mm "},
        {9, "", "", "", "", "", ""},
    };
    for (const DimensionCase& c : cases) {
        // Each row sets the shape and all four texts, so nothing carries over from the row before.
        curGem.numShape = c.shape;
        curGem.txtLength = QString::fromLatin1(c.length);
        curGem.txtWidth = QString::fromLatin1(c.width);
        curGem.txtWidth2 = QString::fromLatin1(c.width2);
        curGem.txtDepth = QString::fromLatin1(c.depth);
        // The shape and length are added to the failure message because all rows share these two
        // lines.
        EXPECT_EQ(DimensionsText(), QString::fromLatin1(c.certificate)) << c.shape << " " << c.length;
        EXPECT_EQ(MiniDimensionsText(), QString::fromLatin1(c.mini)) << c.shape << " " << c.length;
    }
}

// A mini certificate prints its own dimensions inside the proportions block; a parcel's inclusion list
// names each kind once however its marks are ordered in runs.
TEST_F(StoneSectionsTest, MiniCertificateProportionsAndInclusionRuns)
{
    curGem = RoundDiamond();
    // Switches the proportions block to its mini form, where it opens with the short dimensions
    // text; the full certificate prints dimensions on a line of their own wording.
    numPrintComponent = 4;
    // The block is called without its section, so the test itself sets the position where printing
    // starts.
    printer.CurrentX = numSubTitleX;
    PrintProportions();
    // Only the first two texts matter here; the percentages and angles that follow are covered by
    // the full certificate test.
    EXPECT_EQ(recording.Texts().mid(0, 2), (QStringList{"Dimensions: ", "6.52-6.48mm x 4.01mm "}));

    recording.Clear();
    // The stone now holds Feather, Feather, Crystal, Crystal, Cloud. The two crystals lie on
    // different charts, 0 and 1, yet must still be merged into one name.
    curGem.arrInclusions[3] = {3, QStringLiteral("[4]"), QStringLiteral("Crystal"), 1, 0, 0};
    curGem.arrInclusions[4] = {5, QStringLiteral("[6]"), QStringLiteral("Cloud"), 1, 0, 0};
    PrintInternalInclusions();
    EXPECT_EQ(recording.Texts(), (QStringList{"Internal Inclusions: ", "Feather; Crystal; Cloud"}));
}

} // namespace
