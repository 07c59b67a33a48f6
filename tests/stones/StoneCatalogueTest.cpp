/*
 * Pins down the stone tables as a user sees them: how many kinds, shapes and cuts there are, which
 * names, gravity texts and picture files belong to a code, and which codes the pickers offer.
 * Stone names can be replaced at run time, and the replacement lasts beyond the call, so the
 * fixture resets them around each test. BuiltInStoneName is checked against the fixed table,
 * StoneName against the replaceable one. Name and picture lookups outside a table must give an
 * empty text.
 */
#include "stones/StoneCatalogue.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace stones;

namespace {

class StoneCatalogueTest : public ::testing::Test {
protected:
    // The names are shared by the whole program. Resetting before a test shields it from earlier
    // ones, and resetting afterwards keeps a name such as "Name 77" from reaching tests of other
    // fixtures.
    void SetUp() override { ResetStoneNames(); }
    void TearDown() override { ResetStoneNames(); }
};

TEST_F(StoneCatalogueTest, HoldsAllKindsShapesAndCuts)
{
    EXPECT_EQ(StoneKinds().size(), 78u);
    EXPECT_EQ(Shapes().size(), 22u);
    EXPECT_EQ(CutMethods().size(), 10u);

    EXPECT_EQ(BuiltInStoneName(0), "Adularia");
    EXPECT_EQ(BuiltInStoneName(35), "Jet");
    EXPECT_EQ(BuiltInStoneName(64), "Strontium Titanate");
    EXPECT_EQ(BuiltInStoneName(74), "Zoisite");
    EXPECT_EQ(BuiltInStoneName(75), "(custom)");
    EXPECT_EQ(BuiltInStoneName(76), "Diamond");
    EXPECT_EQ(BuiltInStoneName(77), "Pearl");
    EXPECT_EQ(BuiltInStoneName(78), "");
    EXPECT_EQ(BuiltInStoneName(-1), "");

    EXPECT_EQ(BuiltInShapeName(0), "Round Brilliant cut");
    EXPECT_EQ(BuiltInShapeName(21), "Cushion");
    EXPECT_EQ(CutMethodName(0), "Faceted");
    EXPECT_EQ(CutMethodName(6), "other...");
    EXPECT_EQ(CutMethodName(9), "Bead");
    EXPECT_EQ(CutMethodName(10), "");
}

TEST_F(StoneCatalogueTest, NamedKindsStandInAlphabeticalOrder)
{
    // The loop ends at 74 because "(custom)", Diamond and Pearl follow Zoisite out of order.
    // Demanding less than 0 also rules out two equal neighbours.
    for (int k = 1; k <= 74; ++k)
        EXPECT_LT(QString::compare(BuiltInStoneName(k - 1), BuiltInStoneName(k), Qt::CaseInsensitive), 0)
            << BuiltInStoneName(k - 1).toStdString() << " / " << BuiltInStoneName(k).toStdString();
}

TEST_F(StoneCatalogueTest, GravityTextsStayAsWritten)
{
    // These are compared as texts: 4.0 and 4 are the same number, yet must stay different strings,
    // so passing them through a float would fail here.
    EXPECT_EQ(SpecificGravityText(3), "4.0");
    EXPECT_EQ(SpecificGravityText(54), "4");
    EXPECT_EQ(SpecificGravityText(48), "5.0");
    EXPECT_EQ(SpecificGravityText(25), "7.05");
    EXPECT_EQ(SpecificGravityText(75), "0");
    EXPECT_EQ(SpecificGravityText(76), "3.52");
    EXPECT_EQ(SpecificGravityText(77), "0");
}

TEST_F(StoneCatalogueTest, PickerTabsHoldTheirKindsInCodeOrder)
{
    const auto tab0 = StoneKindsOnTab(0);
    const auto tab1 = StoneKindsOnTab(1);
    const auto tab2 = StoneKindsOnTab(2);
    // 27 + 24 + 25 makes 76, which is codes 0 to 75 without a gap. ASSERT stops the test on a
    // wrong size, so front() and back() below never meet an empty list.
    ASSERT_EQ(tab0.size(), 27u);
    ASSERT_EQ(tab1.size(), 24u);
    ASSERT_EQ(tab2.size(), 25u);
    EXPECT_EQ(tab0.front(), 0);
    EXPECT_EQ(tab0.back(), 26);
    EXPECT_EQ(tab1.front(), 27);
    EXPECT_EQ(tab1.back(), 50);
    EXPECT_EQ(tab2.front(), 51);
    EXPECT_EQ(tab2.back(), 75); // the custom stone comes last
    for (const auto& tab : {tab0, tab1, tab2})
        EXPECT_LE(tab.size(), static_cast<std::size_t>(kStonePickerButtonCount));
    EXPECT_TRUE(StoneKindsOnTab(99).empty()); // diamond and pearl are never offered

    EXPECT_EQ(StonePickerTab(-1), 0);
    EXPECT_EQ(StonePickerTab(30), 1);
    EXPECT_EQ(StonePickerTab(75), 2);
    EXPECT_EQ(StonePickerTab(76), 99);
    EXPECT_EQ(StonePickerTabText(77), "99");
    EXPECT_EQ(StonePickerTabCaptions(), QStringList({"A..G", "H...Q", "R...Z"}));
}

TEST_F(StoneCatalogueTest, ShapePickersOfferTheirFamilies)
{
    // Diamond lacks 1, 8 and 16, which Gemstone has, so the two lists together reach all 22
    // shapes. A new shape has to be added to at least one of them.
    const std::vector<int16_t> diamond{0, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
    const std::vector<int16_t> gemstone{1, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19};
    EXPECT_EQ(OfferedShapes(ShapePicker::Diamond, 22), diamond);
    EXPECT_EQ(OfferedShapes(ShapePicker::Gemstone, 22), gemstone);
    // The names list bounds the codes; a longer list offers nothing beyond the 22 shapes.
    EXPECT_EQ(OfferedShapes(ShapePicker::Diamond, 7), std::vector<int16_t>({0, 2, 3, 4, 5, 6}));
    EXPECT_EQ(OfferedShapes(ShapePicker::Gemstone, 40), gemstone);
    EXPECT_TRUE(OfferedShapes(ShapePicker::Gemstone, 0).empty());
}

TEST_F(StoneCatalogueTest, PictureFilesAreNamedByCodeAndMissingWhereThereIsNone)
{
    EXPECT_EQ(StoneKindPictureFile(0), "GemPic0.png");
    EXPECT_EQ(StoneKindPictureFile(76), "GemPic76.png");
    EXPECT_EQ(ShapePictureFile(21), "GemShp21.png");
    EXPECT_EQ(CutMethodPictureFile(9), "GemCut9.png");
    // Codes 75, 18, 19 and 6 are valid but have no picture. They give the same empty text as the
    // codes out of range below.
    EXPECT_EQ(StoneKindPictureFile(75), "");
    EXPECT_EQ(ShapePictureFile(18), "");
    EXPECT_EQ(ShapePictureFile(19), "");
    EXPECT_EQ(CutMethodPictureFile(6), "");
    EXPECT_EQ(StoneKindPictureFile(78), "");
    EXPECT_EQ(ShapePictureFile(-1), "");

    QSet<QString> files;
    for (int k = 0; k < 78; ++k)
        files.insert(StoneKindPictureFile(k));
    for (int s = 0; s < 22; ++s)
        files.insert(ShapePictureFile(s));
    for (int c = 0; c < 10; ++c)
        files.insert(CutMethodPictureFile(c));
    // The set drops duplicates, so its size shows that no two codes share a file. The four codes
    // without a picture left one empty entry, removed here: 106 names remain.
    files.remove(QString());
    EXPECT_EQ(files.size(), 77 + 20 + 9);
}

TEST_F(StoneCatalogueTest, SettingsNamesReplaceTheFirstKindsOnly)
{
    FillStoneNames(QStringList{"Moonstone", "", "Alex"});
    EXPECT_EQ(StoneName(0), "Moonstone");
    EXPECT_EQ(StoneName(1), ""); // an empty row gives an empty caption
    EXPECT_EQ(StoneName(2), "Alex");
    EXPECT_EQ(StoneName(3), "Almandite");
    EXPECT_EQ(StoneName(76), "Diamond");

    ResetStoneNames();
    EXPECT_EQ(StoneName(0), "Adularia");
}

TEST_F(StoneCatalogueTest, NamesBeyondTheCatalogueAreIgnored)
{
    QStringList names;
    // Rows 78 to 99 have no kind to go to and must not lengthen the catalogue.
    for (int i = 0; i < 100; ++i)
        names << QStringLiteral("Name %1").arg(i);
    FillStoneNames(names);
    EXPECT_EQ(StoneName(0), "Name 0");
    EXPECT_EQ(StoneName(77), "Name 77");
    EXPECT_EQ(StoneName(78), "");
    EXPECT_EQ(StoneName(-1), "");
}

} // namespace
