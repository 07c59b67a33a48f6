/*
 * Checks the global settings values: the sets held per kind, the order of the layout elements, the
 * count of a list's entries and the clearing of them all. The tests write straight to the globals,
 * then read them back by name, by kind or by element index. These globals outlive a test, so the
 * fixture resets them around it and the order of the tests does not matter.
 */
#include "settings/values/SettingsValues.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace settings;

namespace {

class SettingsValuesTest : public ::testing::Test {
protected:
    // The fixture itself leans on ClearSettingsValues, which the last test checks: if that one
    // fails, results of the others may rest on leftover values.
    void SetUp() override { ClearSettingsValues(); }
    void TearDown() override { ClearSettingsValues(); }
};

TEST_F(SettingsValuesTest, PerKindSetsAreIndexedByKindThreeAndFour)
{
    // Kinds 3 and 4 get different values, so sets that were shared or swapped would show below.
    PageSetups[3].Left_Margin = 1.0f;
    PageSetups[4].Left_Margin = 0.5f;
    PlotLimitSets[4].Max_Jewelry_Plot = 10;
    LayoutSets[3][0].Value = QStringLiteral("Acme Jewellers");

    EXPECT_EQ(PageSetups[kCertificateKind].Left_Margin, 1.0f);
    EXPECT_EQ(PageSetups[kMiniCertificateKind].Left_Margin, 0.5f);
    EXPECT_EQ(PlotLimitSets[3].Max_Jewelry_Plot, 0);
    EXPECT_EQ(PlotLimitSets[4].Max_Jewelry_Plot, 10);
    EXPECT_TRUE(LayoutSets[4][0].Value.isEmpty());

    // The index is the kind itself, not a position: 0 is refused as well, and 2 and 5 lie just
    // outside the valid 3 and 4.
    for (int kind : {-1, 0, 2, 5, 34})
        EXPECT_THROW(PageSetups[kind], std::out_of_range) << kind;
    // Access through a const reference must keep the same range rule.
    const PerKind<PlotLimits>& limits = PlotLimitSets;
    EXPECT_THROW(limits[1], std::out_of_range);
}

TEST_F(SettingsValuesTest, CurrentLayoutElementsFollowTheElementOrder)
{
    // Addresses are compared, so CurrentLayoutElement must give the global itself, not a copy with
    // equal contents.
    const PrintItem* expected[] = {&lyoCompany,   &lyoAddress,    &lyoPicture, &lyoTitle, &lyoCertNo,
                                   &lyoSignature, &lyoDisclaimer, &lyoText,    &lyoLabel, &lyoFooter};
    for (int i = 0; i < kLayoutElementCount; ++i)
        EXPECT_EQ(&CurrentLayoutElement(i), expected[i]) << kLayoutElementNames[i].toString().toStdString();
    EXPECT_THROW(CurrentLayoutElement(-1), std::out_of_range);
    EXPECT_THROW(CurrentLayoutElement(kLayoutElementCount), std::out_of_range);

    EXPECT_EQ(kLayoutElementNames[0], u"Company");
    EXPECT_EQ(kLayoutElementNames[4], u"CertNo");
    EXPECT_EQ(kLayoutElementNames[9], u"Footer");
    EXPECT_EQ(kLayoutExtraNames[0], u"Cover_Letter");
    EXPECT_EQ(kLayoutExtraNames[1], u"Limit_Conditions");
    EXPECT_EQ(kLayoutExtraNames[2], u"Appendix");
}

TEST_F(SettingsValuesTest, ListEntryCountIsTheUpperIndex)
{
    EXPECT_EQ(ListEntryCount(arrShapeNames), 0); // no slots before loading
    arrShapeNames = QStringList{QString()};      // a list of 0 entries: only the empty slot
    EXPECT_EQ(ListEntryCount(arrShapeNames), 0);
    // Three slots with the last one empty: the count is 3 - 1 = 2, the index of the last slot.
    arrShapeNames = QStringList{QStringLiteral("Round"), QStringLiteral("Oval"), QString()};
    EXPECT_EQ(ListEntryCount(arrShapeNames), 2);
}

TEST_F(SettingsValuesTest, ClearSettingsValuesGivesTheStateOfAFreshProgram)
{
    // The values set here all differ from their cleared state, so one that ClearSettingsValues
    // misses fails below. Arrays are sampled at a single element.
    lyoFooter.Value = QStringLiteral("left\\right");
    lyoFooter.FontSize = 10;
    lyoExtras[3].Printme = -1;
    txtCertNoPrefix = QStringLiteral("A-");
    txtFooterRight = QStringLiteral("right");
    CurrentPageSetup.Right_Margin = 3.5f;
    CurrentPlotLimits.Min_Summary_Plot = 3;
    LayoutSets[4][9].FontColor = 255;
    PageSetups[3].Num_Copies = 2;
    numValueDisplayFactor = -2;
    numDepthFactor = 0.593f;
    numTaxPercent2 = 7.5f;
    numMISeparator = 5;
    numStockPaper = 1;
    numNumberingIndex = 1;
    txtDateFormat = QStringLiteral("mmmm d, yyyy");
    txtNumberingPrefix = QStringLiteral("(");
    arrPrtLabels = QStringList{QStringLiteral("Brand: "), QString()};
    arrWatchBrands = QStringList{QStringLiteral("Rolex "), QString()};
    txtCoverLetter = QStringLiteral("Dear client");
    arrPurposeTitle[4] = QStringLiteral("Liquidation");
    arrPhrases[11] = QStringLiteral("phrase");

    ClearSettingsValues();

    EXPECT_TRUE(lyoFooter.Value.isEmpty());
    EXPECT_EQ(lyoFooter.FontSize, 0);
    EXPECT_EQ(lyoExtras[3].Printme, 0);
    EXPECT_TRUE(txtCertNoPrefix.isEmpty());
    EXPECT_TRUE(txtFooterRight.isEmpty());
    EXPECT_EQ(CurrentPageSetup.Right_Margin, 0);
    EXPECT_EQ(CurrentPlotLimits.Min_Summary_Plot, 0);
    EXPECT_EQ(LayoutSets[4][9].FontColor, 0);
    EXPECT_EQ(PageSetups[3].Num_Copies, 0);
    EXPECT_EQ(numValueDisplayFactor, 0);
    EXPECT_EQ(numDepthFactor, 0);
    EXPECT_EQ(numTaxPercent2, 0);
    EXPECT_EQ(numMISeparator, 0);
    EXPECT_EQ(numStockPaper, 0);
    EXPECT_EQ(numNumberingIndex, 0);
    EXPECT_TRUE(txtDateFormat.isEmpty());
    EXPECT_TRUE(txtNumberingPrefix.isEmpty());
    // A cleared list has no slots at all, unlike a list of 0 entries, which keeps its empty slot.
    EXPECT_TRUE(arrPrtLabels.isEmpty());
    EXPECT_TRUE(arrWatchBrands.isEmpty());
    EXPECT_TRUE(txtCoverLetter.isEmpty());
    EXPECT_TRUE(arrPurposeTitle[4].isEmpty());
    EXPECT_TRUE(arrPhrases[11].isEmpty());
}

} // namespace
