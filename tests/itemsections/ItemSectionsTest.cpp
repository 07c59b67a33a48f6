/*
 * Prints jewelry items through the section printers and compares the recorded text with what a
 * certificate should show. A test fills records, loads them into the global item arrays with
 * SetItems, calls one section printer and reads the result back through Lines (height and text) or
 * Texts (text only). The printers take items, labels, numbering and the grand total from globals,
 * so these must be set before the print call. A test that prints again on a fresh sheet clears the
 * recording first, since earlier output would otherwise mix with the new.
 */
#include "SectionsFixture.h"

#include "printing/ItemSections.h"

using namespace printing;
using namespace appraisaldb;

namespace sectionstest {
namespace {

using ItemSectionsTest = SectionsTest;

// Gives a metal with a value for each line the first test expects, so a test can clear single
// fields and see which line goes. The ticked kinds sit in slots 4 and 5, and numPrimary_Metal
// names slot 4, which is why "(Primary )" follows Sterling Silver and not Gold Filled. Changing a
// value here changes the expected text in several tests.
MetalRecord FullMetal()
{
    MetalRecord metal;
    metal.arrPreciousMetals[4] = Ticked("Sterling Silver");
    metal.arrPreciousMetals[5] = Ticked("Gold Filled");
    metal.numPrimary_Metal = 4;
    metal.txtTested_Stamped = QStringLiteral("Stamped");
    metal.txtPurity = QStringLiteral("925");
    metal.txtColor = QStringLiteral("White");
    metal.txtCondition = QStringLiteral("Good");
    metal.txtFinish = QStringLiteral("Polished");
    metal.txtMethod = QStringLiteral("Cast");
    metal.txtTrade_Marks = QStringLiteral("TIFFANY");
    metal.numQuantity = 2;
    metal.txtGiven_Weight = QStringLiteral("12.5");
    metal.numTotal_Weight = 12.5F;
    metal.txtWeight_Units = QStringLiteral("grams");
    metal.txtWeight_Incl_Gems = QStringLiteral("included");
    metal.txtLength = QStringLiteral("18");
    metal.txtLength_Units = QStringLiteral("inches");
    metal.txtWidth = QStringLiteral("4");
    metal.txtWidth_Units = QStringLiteral("mm");
    metal.txtDiameter = QStringLiteral("20");
    metal.txtStyle = QStringLiteral("Ring");
    metal.numFinger_Size = 7.25F;
    metal.txtDesc = QStringLiteral("Comfort fit");
    metal.numRetail_Price = 450;
    return metal;
}

// Replaces the whole array, with a blank record in slot 0 because items are counted from 1. Two
// items give a vector of three and a count of 2, so the count is also the index of the last item.
// Record is deduced from the array argument, which lets callers pass a braced list.
template <typename Record> void SetItems(std::vector<Record>& items, int16_t& count, std::vector<Record> list)
{
    items = {Record{}};
    items.insert(items.end(), list.begin(), list.end());
    count = static_cast<int16_t>(list.size());
}

TEST_F(ItemSectionsTest, AMetalPrintsItsLinesInOrderUnderTheHeading)
{
    settings::numGramDisplayFactor = -1;
    // The grand total is set next to the item's price in each test here that expects a value line.
    curJewelry.numGrand_Total_Value = 450;
    SetItems(arrMetals, numMetalCount, {FullMetal()});
    PrintMetalsSection();
    // Each line is its height on the page and its text. Lines are 240 apart, so sixteen lines from
    // 1440 put the last one at 5040.
    EXPECT_EQ(Lines(), (QStringList{
                           "1440 Metal(s): Metal: Sterling Silver(Primary ); Gold Filled, Stamped",
                           "1680 Purity: 925",
                           "1920 Color: White",
                           "2160 Condition: Good",
                           "2400 Finish: Polished",
                           "2640 Manufaturing Method: Cast",
                           "2880 Trademarks/Engraving/Identification Marks: TIFFANY",
                           "3120 Quantity: 2",
                           "3360 Weight: 12.5 grams, gemstones included",
                           "3600 Length: 18 inches",
                           "3840 Width: 4 mm",
                           "4080 Diameter- 20mm",
                           "4320 Style: Ring",
                           "4560 Finger Size: 7.25",
                           "4800 Additional Description: Comfort fit",
                           "5040 Value: $450",
                       }));
    // The heading stands at the margin, the item's lines in the value column.
    EXPECT_DOUBLE_EQ(recording.FindText(QStringLiteral("Metal(s): "))->from.x(), 1440);
    // Lines carries only the height, so the horizontal position has to be checked on the recorded
    // piece itself.
    EXPECT_DOUBLE_EQ(recording.FindText(QStringLiteral("Purity: "))->from.x(), 3600);
    // An item that ends in a value line leaves the position just one step below it: 5040 + 240 =
    // 5280, with no blank line added.
    EXPECT_DOUBLE_EQ(printer.CurrentY, 5280);
}

// Covers what makes a metal line disappear: cleared text, text of blanks only, a zero finger size
// or price, and a quantity of 1. It also covers item numbering, an empty section and the rounding
// of finger sizes.
TEST_F(ItemSectionsTest, MetalLinesLeftOutAndNumberedItems)
{
    MetalRecord plain = FullMetal();
    plain.txtGiven_Weight.clear(); // a stored total weight alone prints no weight
    plain.numQuantity = 1;
    // Blanks count as empty, so no Color line may appear.
    plain.txtColor = QStringLiteral("  ");
    plain.txtCondition.clear();
    plain.txtFinish.clear();
    plain.txtMethod.clear();
    plain.txtTrade_Marks.clear();
    plain.txtLength.clear();
    plain.txtWidth.clear();
    plain.txtDiameter.clear();
    plain.txtStyle.clear();
    plain.numFinger_Size = 0;
    plain.txtDesc.clear();
    plain.numRetail_Price = 0;
    MetalRecord bare; // no kind ticked: the editor refuses one, but it still prints, without a lone comma
    // No slot has index -1, so no kind can be marked as primary.
    bare.numPrimary_Metal = -1;
    bare.txtTested_Stamped = QStringLiteral("Tested");
    settings::numNumberingIndex = 1;
    settings::txtNumberingPrefix = QStringLiteral("#");
    settings::txtNumberingSuffix = QStringLiteral(".");
    // The numbers in the output follow the order of this list: plain becomes "#1." and bare "#2.",
    // each with the prefix and suffix set above.
    SetItems(arrMetals, numMetalCount, {plain, bare});
    PrintMetalsSection();
    // The first value is longer than the room left of the right limit: it goes on under itself.
    EXPECT_EQ(Lines(), (QStringList{"1440 Metal(s): #1. Metal: Sterling Silver(Primary ); Gold Filled,", "1680 Stamped",
                                    "1920 Purity: 925", "2400 #2. Metal: Tested"}))
        << "each item ends with a new line, an empty one without a value line";
    // The search text ends in a blank because it is the whole first piece of the wrapped value.
    // "Stamped" must start at that piece's left edge, not at the label's.
    EXPECT_DOUBLE_EQ(recording.FindText(QStringLiteral("Stamped"))->from.x(),
                     recording.FindText(QStringLiteral("Sterling Silver(Primary ); Gold Filled, "))->from.x());
    // The last text stands at 2400. One step ends that line and one more leaves the blank line of
    // an item without a value: 2400 + 240 + 240 = 2880. The same blank line explains the jump from
    // 1920 to 2400 between the items.
    EXPECT_DOUBLE_EQ(printer.CurrentY, 2880);

    // The records stay in the array; the count alone decides what prints. With 0 not even the
    // heading may be drawn.
    numMetalCount = 0;
    recording.Clear();
    PrintMetalsSection();
    EXPECT_TRUE(recording.drawn.empty());

    // Sizes go to the nearest quarter, and a tie goes to the even number of quarters. 7.3 is 29.2
    // quarters, so 29, or 7.25. 7.125 is 28.5 quarters and goes down to 28, or 7, while 10.375 is
    // 41.5 quarters and goes up to 42, or 10.5. Both ties are needed: rounding halves up would
    // pass the second and fail the first.
    const std::pair<float, const char*> sizes[] = {{7, "7"},       {7.5F, "7.5"}, {7.25F, "7.25"},  {7.75F, "7.75"},
                                                   {7.3F, "7.25"}, {7.125F, "7"}, {10.375F, "10.5"}};
    for (const auto& [size, text] : sizes) {
        EXPECT_EQ(FormatFingerSize(size), QString::fromLatin1(text)) << size;
    }
}

// The maximum size separates the two forms. Without it the pearl prints one "Size" line and drops
// its length and composition; with it the strand prints minimum and maximum size, then those
// details. Unlike a metal, a pearl shows its quantity even when it is 1.
TEST_F(ItemSectionsTest, PearlsSingleAndStrand)
{
    PearlRecord single;
    single.numQuantity = 1;
    single.txtStyle = QStringLiteral("Single pearl");
    single.txtNature = QStringLiteral("Cultured");
    single.txtShape = QStringLiteral("Round");
    single.numCircled = -1;
    single.txtMax_Size.clear();
    single.txtLength = QStringLiteral("16"); // no strand details without a maximum size
    single.txtComposition = QStringLiteral("Akoya");
    PearlRecord strand;
    strand.numQuantity = 85;
    strand.txtSize = QStringLiteral("7");
    strand.txtMax_Size = QStringLiteral("8.5");
    strand.txtLength = QStringLiteral("16");
    strand.numLength1 = 18;
    strand.txtLength1 = QStringLiteral("18");
    // The number decides whether an extra length prints, not its text: 18 comes through, while the
    // "20" below is left out because its number is 0. The result is "Length: 16; 18 inches".
    strand.numLength2 = 0;
    strand.txtLength2 = QStringLiteral("20");
    strand.txtLength_Units = QStringLiteral("inches");
    strand.txtComposition = QStringLiteral("Graduated");
    strand.txtColor = QStringLiteral("Cream");
    strand.txtSurface = QStringLiteral("Clean");
    strand.txtNacre = QStringLiteral("Thick");
    strand.txtLuster = QStringLiteral("High");
    strand.txtOrient = QStringLiteral("Strong");
    strand.txtMatching = QStringLiteral("Very good");
    // Slots 0 and 2 are ticked with a gap between them; the gap must not leave an empty entry or a
    // double separator in the joined list.
    strand.arrPearlEnhancements[0] = Ticked("Dyeing");
    strand.arrPearlEnhancements[2] = Ticked("Bleached");
    strand.txtDesc = QStringLiteral("Knotted");
    strand.numRetail_Price = 2400;
    curJewelry.numGrand_Total_Value = 2400;
    SetItems(arrPearls, numPearlCount, {single, strand});
    PrintPearlsSection();
    EXPECT_EQ(Texts(), (QStringList{
                           "Pearl(s): Quantity: 1",
                           "Style: Single pearl",
                           "Nature: Cultured",
                           "Size: mm",
                           "Shape: Round (Circled )",
                           "Quantity: 85",
                           "Min. Size: 7mm",
                           "Max. Size: 8.5mm",
                           "Length: 16; 18 inches",
                           "Composition: Graduated",
                           "Color: Cream",
                           "Blemish: Clean",
                           "Nacre: Thick",
                           "Luster: High",
                           "Orient: Strong",
                           "Matching: Very good",
                           "Enhancements: Dyeing; Bleached",
                           "Additional Description: Knotted",
                           "Value: $2,400",
                       }));
}

// When a label is empty, the brackets around it must go as well: "Sterling Silver(Primary )"
// becomes "Sterling Silver", and "Round (Circled )" becomes "Round" without a trailing blank.
TEST_F(ItemSectionsTest, ALabelLeftEmptyLeavesNoEmptyBrackets)
{
    settings::arrPrtLabels[76].clear();  // "Primary"
    settings::arrPrtLabels[104].clear(); // "Circled"
    SetItems(arrMetals, numMetalCount, {FullMetal()});
    PrintMetalsSection();
    PearlRecord pearl;
    pearl.numQuantity = 1;
    pearl.txtShape = QStringLiteral("Round");
    pearl.numCircled = -1;
    SetItems(arrPearls, numPearlCount, {pearl});
    PrintPearlsSection();
    // Both sections were printed onto the same recording, so the test looks for single lines
    // instead of comparing the whole list.
    const QStringList texts = Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Metal(s): Metal: Sterling Silver; Gold Filled, Stamped")))
        << texts.join(u'\n').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Shape: Round"))) << texts.join(u'\n').toStdString();
}

// The first watch fills its optional parts, which are appended to other lines: cover to type,
// diameter to size, jewels to mechanism, buckle to band. The second leaves them out and shows that
// neither separators nor empty lines remain.
TEST_F(ItemSectionsTest, AWatchWithItsListsAndItsShortForms)
{
    WatchRecord watch;
    watch.numQuantity = 1;
    watch.txtType = QStringLiteral("Pocket watch");
    watch.numWithCover = 1;
    watch.txtWithCover = QStringLiteral("Hunter case");
    watch.txtBrand = QStringLiteral("Waltham");
    watch.txtModel = QStringLiteral("Riverside");
    watch.txtSerial = QStringLiteral("1234567");
    watch.txtSizeGender = QStringLiteral("Men's");
    watch.txtDiameter = QStringLiteral("50");
    watch.txtShape = QStringLiteral("Round");
    watch.txtCrystal = QStringLiteral("Glass");
    watch.txtDialColor = QStringLiteral("White");
    watch.txtStrapColor = QStringLiteral("Black");
    watch.txtMechanism = QStringLiteral("Manual wind");
    watch.numJewels = 17;
    watch.numBuckle = -1;
    watch.arrWatchDisplays[0] = Ticked("Analog");
    watch.arrWatchNumbering[1] = Ticked("Roman Numerals");
    watch.arrWatchBands[3] = Ticked("Chain");
    // Ticked in reverse on purpose: the output follows the slots, so Date (1) comes before Seconds
    // hand (3).
    watch.arrWatchFeatures[3] = Ticked("Seconds hand");
    watch.arrWatchFeatures[1] = Ticked("Date");
    watch.arrWatchDiamonds[1] = Ticked("Bezel");
    watch.arrWatchGemstones[0] = Ticked("Dial");
    watch.txtDesc = QStringLiteral("Engraved case back");
    watch.numRetail_Price = 1800;
    curJewelry.numGrand_Total_Value = 1800;
    SetItems(arrWatches, numWatchCount, {watch});
    PrintWatchesSection();
    EXPECT_EQ(Texts(), (QStringList{
                           "Watch(es): Quantity: 1",
                           "Type: Pocket watch, Hunter case",
                           "Brand: Waltham",
                           "Model: Riverside",
                           "Serial Number: 1234567",
                           "Size/Gender: Men's; Diameter-50mm",
                           "Shape: Round",
                           "Crystal: Glass",
                           "Dial Color: White",
                           "Strap Color: Black",
                           "Mechanism: Manual wind; 17 jewels",
                           "Display Attributes: Analog",
                           "Numbering System: Roman Numerals",
                           "Band: Chain, with deployment buckle",
                           "Features: Date; Seconds hand",
                           "Diamond(s): Bezel",
                           "GemStone(s): Dial",
                           "Additional Description: Engraved case back",
                           "Value: $1,800",
                       }));

    // No cover chosen, no jewels, the buckle without a band entry, no diameter, nothing else.
    WatchRecord plain;
    plain.numQuantity = 2;
    plain.txtType = QStringLiteral("Wrist watch");
    // For the cover, -1 means none chosen, although -1 switches numBuckle and numCircled on. The
    // leftover text "stale" must therefore not reach the Type line.
    plain.numWithCover = -1;
    plain.txtWithCover = QStringLiteral("stale");
    plain.txtSizeGender = QStringLiteral("Ladies'");
    plain.txtMechanism = QStringLiteral("Quartz");
    // The buckle is only an addition to the band list, so with no band ticked it prints no Band
    // line.
    plain.numBuckle = -1;
    SetItems(arrWatches, numWatchCount, {plain});
    recording.Clear();
    NewSheet();
    printer.CurrentY = numTopY;
    PrintWatchesSection();
    EXPECT_EQ(Texts(), (QStringList{"Watch(es): Quantity: 2", "Type: Wrist watch", "Size/Gender: Ladies'",
                                    "Mechanism: Quartz"}));
}

// A quantity of 0 still prints, and with no description or price it is the item's only line. The
// second half fills more than a page to check the break between items.
TEST_F(ItemSectionsTest, OtherItemsAlwaysShowTheirQuantityAndBreakThePageWithoutAHeading)
{
    MiscRecord none;
    none.numQuantity = 0;
    MiscRecord box;
    box.numQuantity = 1;
    box.txtDesc = QStringLiteral("Original presentation box");
    box.numRetail_Price = 25;
    curJewelry.numGrand_Total_Value = 25;
    SetItems(arrMiscs, numMiscCount, {none});
    PrintOtherItemsSection();
    EXPECT_EQ(Texts(), (QStringList{"Other: Quantity: 0"}));

    // Three lines an item; the body holds 54 lines, so the 19th item starts page 2.
    SetItems(arrMiscs, numMiscCount, std::vector<MiscRecord>(20, box));
    recording.Clear();
    NewSheet();
    printer.CurrentY = numTopY;
    PrintOtherItemsSection();
    // 54 lines hold 18 items of three lines. Items 19 and 20 go to page 2, which has to open with
    // the bare quantity line, without "Other: ".
    const QStringList second = Texts(2);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(second.first(), QStringLiteral("Quantity: 1"));
    EXPECT_EQ(Texts(1).filter(QStringLiteral("Other: ")).size(), 1) << "the heading is not repeated";
    // The first item's text is "Other: Quantity: 1", which the filter also finds, so the two pages
    // must add up to all 20 items.
    EXPECT_EQ(Texts(1).filter(QStringLiteral("Quantity: 1")).size() +
                  second.filter(QStringLiteral("Quantity: 1")).size(),
              20);
    // One page break draws the frame's pieces once each, in this order.
    EXPECT_EQ(called, (QStringList{"logo", "header", "date and page", "certificate number"}));
}

// An item's value line that would open a page goes there with the item's last line: a value never
// stands apart from what it values.
TEST_F(ItemSectionsTest, AValueLineGoesToThePageOfTheBlockItCloses)
{
    MiscRecord box;
    box.numQuantity = 1;
    box.txtDesc = QStringLiteral("Original presentation box");
    box.numRetail_Price = 25;
    curJewelry.numGrand_Total_Value = 25;
    // Three lines an item from the body's second line: the 18th item's value line would be the 55th line,
    // one past the 54 of the body.
    SetItems(arrMiscs, numMiscCount, std::vector<MiscRecord>(20, box));
    printer.CurrentY = numTopY + 240;
    PrintOtherItemsSection();
    const QStringList first = Lines(1);
    const QStringList second = Texts(2);
    // Stops the test before the indexing below if page 2 has fewer than two lines.
    ASSERT_GE(second.size(), 2);
    EXPECT_EQ(first.last(), QStringLiteral("13920 Quantity: 1"));
    EXPECT_EQ(second[0], QStringLiteral("Description: Original presentation box"));
    EXPECT_EQ(second[1], QStringLiteral("Value: $25"));
    const QStringList all = Texts(1) + second;
    // Moving a line to the next page must neither lose it nor print it twice, so descriptions and
    // values are counted over both pages.
    EXPECT_EQ(all.filter(QStringLiteral("Original presentation box")).size(), 20);
    EXPECT_EQ(all.filter(QStringLiteral("$25")).size(), 20);
}

} // namespace
} // namespace sectionstest
