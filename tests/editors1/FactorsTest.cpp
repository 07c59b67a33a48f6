/*
 * Drives the factors editor through its real widgets and checks what reaches the settings in
 * memory. Each fixture test starts from fixed settings, opens the form, clicks options or types
 * into boxes, and leaves by Finish or Cancel. The validation, the change test and the storing are
 * checked through their visible effects: the message box, the tab and box shown, the form on top
 * and the change mark. The last test calls the text and number rules directly, without a form.
 */
#include "customization/FactorsRules.h"
#include "customization/frmFactors.h"
#include "platform/ui/OptionGroup.h"
#include "settings/LayoutSets.h"
#include "tests/editors1/EditorsFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

using customization::frmFactors;
using editorstest::MsgResult;
namespace s = settings;

namespace {

// Puts fixed factors over the loaded settings, so that the expected options and texts do not
// depend on the shipped data.
class FactorsTest : public editorstest::EditorsTest {
protected:
    void SetUp() override
    {
        // Must come first: it loads the settings and would otherwise overwrite the values below.
        EditorsTest::SetUp();
        // A known starting point: hundredths everywhere, depth 59.3, numbering "(" ")".
        s::numGradingIndex = 0;
        s::txtGradingSystem = QStringLiteral("VELOR-GIA");
        // The factors are powers of ten: -2 stands for hundredths, 0 for whole units and 1 for
        // tens.
        s::numCaratRoundingFactor = -2;
        s::numCaratDisplayFactor = -2;
        s::numGramRoundingFactor = -2;
        s::numGramDisplayFactor = -2;
        s::numValueRoundingFactor = -2;
        s::numValueDisplayFactor = -2;
        s::numDepthIndex = 0;
        // Stored as a fraction, while the form shows percent: 0.593 appears as 59.3.
        s::numDepthFactor = 0.593f;
        s::numNumberingIndex = 1;
        s::txtNumberingPrefix = QStringLiteral("(");
        s::txtNumberingSuffix = QStringLiteral(")");
        s::numTaxPercent = 7.5f;
        // Set 3 belongs to the certificate and set 4 to the mini certificate. They differ in every
        // position, so a test can tell which set a height came from.
        s::PlotLimitSets[3] = {6, 8, 10, 8, 10, 3};
        s::PlotLimitSets[4] = {5, 9, 11, 9, 4, 2};
    }
    frmFactors* openFactors()
    {
        frmFactors* form = open<frmFactors>();
        EXPECT_NE(form, nullptr);
        return form;
    }
    // The kPlot constants serve as indexes into the height boxes.
    QLineEdit* height(frmFactors* form, int box) { return form->txtHeights[static_cast<std::size_t>(box)]; }
};

TEST_F(FactorsTest, OpensFromTheSettingsWholeOnEveryTabAndFinishWithoutChangeMarksNothing)
{
    frmFactors* form = openFactors();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Factors"));
    EXPECT_EQ(form->cmdTab->count(), 7);
    EXPECT_EQ(form->cmdTab->tabText(4), QStringLiteral("Factors/&Tax"));
    // The same factor of -2 is a different option in different groups: the carat rounding list
    // begins with thousandths, so hundredths is option 1, while the gram display list begins with
    // hundredths.
    EXPECT_EQ(form->btnRoundCarat->chosen(), 1);
    EXPECT_EQ(form->btnDisplayGram->chosen(), 0);
    EXPECT_EQ(form->btnDepthFactor->option(0)->text(), QStringLiteral("59.3"));
    // isHidden() tells whether the box itself was hidden. isVisible() would be false here for any
    // box on a tab that is not the current one.
    EXPECT_TRUE(form->txtDepthFactor->isHidden());
    EXPECT_EQ(form->txtTaxPercent->text(), QStringLiteral("7.5"));
    EXPECT_EQ(form->lblNumbering->text(), QStringLiteral("(1),(2)"));
    EXPECT_EQ(height(form, customization::kPlotJewelry)->text(), QStringLiteral("8"));
    EXPECT_EQ(form->txtMiniHeights[3]->text(), QStringLiteral("4")) << "the mini signature height";
    EXPECT_EQ(form->btnDate->option(3)->text(),
              customization::DateOptionCaption(QDate::currentDate(), QStringLiteral("mmmm d, yyyy")));
    // Loading must not count as an edit, although the numbers went through text on their way into
    // the boxes.
    EXPECT_FALSE(form->FactorsFormChanged());
    lookAtTabs(form, form->cmdTab, QStringLiteral("frmFactors"));

    form->cmdOk->click();
    EXPECT_TRUE(backOnMenu());
    // Finish leaves -1 here even when nothing was changed; the separate change mark below stays 0.
    EXPECT_EQ(appshell::numDialogOK, -1);
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
    EXPECT_EQ(ui.messages.count(), 0u);
}

TEST_F(FactorsTest, EachFailingCheckNamesItsRangeShowsItsTabAndFocusesItsBox)
{
    // A row either clicks an option of a group or, with a null group, types into a height box. An
    // empty key means the check passes. Rounding may not be finer than the display: carat rounding
    // at thousandths (-3) with hundredths shown (-2) is refused, while tenths (-1) passes. The
    // heights have their own lower limits and share the upper limit of 15; an empty artwork box
    // fails its minimum of 1.
    const struct {
        const char* group; // an option chosen, or a height box typed
        int index;
        int box;
        const char* text;
        const char* key;
        const char* extra;
        int tab;
    } cases[] = {
        {"btnRoundCarat", 0, -1, "", "Rnd1", "(Carat)", 2}, // thousandths kept, hundredths shown
        {"btnRoundCarat", 2, -1, "", "", "", 0},            // tenths kept, hundredths shown
        {"btnDisplayCarat", 0, -1, "", "", "", 0},
        {"btnDisplayGram", 1, -1, "", "Rnd1", "(Gram)", 2},
        {"btnRoundGram", 1, -1, "", "", "", 0},
        {"btnDisplayMoney", 2, -1, "", "Rnd1", "(Monetary Value)", 2},
        {"btnRoundMoney", 3, -1, "", "", "", 0},
        {nullptr, 0, customization::kPlotJewelry, "3", "Plt1", "4 to 15 lines", 6},
        {nullptr, 0, customization::kPlotArtwork, "", "Plt1", "1 to 15 lines", 6},
        {nullptr, 0, customization::kPlotArtwork, "1", "", "", 0},
        {nullptr, 0, customization::kPlotMaxJewelry, "16", "Plt1", "4 to 15 lines", 6},
        {nullptr, 0, customization::kPlotDiagram, "15", "", "", 0},
        {nullptr, 0, customization::kPlotSignature, "1", "Plt1", "2 to 15 lines", 6},
        {nullptr, 0, customization::kPlotSummary, "0", "", "", 0}, // no range for the summary photos
    };
    frmFactors* form = openFactors();
    ASSERT_NE(form, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.group ? c.group : "height") << " " << c.index << c.box << c.text);
        // Each case starts from a window that passes.
        form->LoadFactorsForm();
        // The first tab is not the target of any refused row, so a jump to tab 2 or 6 must come
        // from the check.
        form->cmdTab->setCurrentIndex(0);
        if (c.group)
            option(form, QString::fromLatin1(c.group), c.index)->click();
        else
            type(height(form, c.box), QString::fromLatin1(c.text));
        const bool refused = *c.key != 0;
        // The answer has to be waiting before the check runs, because the box is shown and closed
        // inside ValidateFactors().
        if (refused)
            ui.messages.answer(MsgResult::OK);
        const std::size_t before = ui.messages.count();
        EXPECT_EQ(form->ValidateFactors(), !refused);
        if (!refused) {
            // A passing row must not show a box at all, not merely return true.
            EXPECT_EQ(ui.messages.count(), before);
            continue;
        }
        EXPECT_EQ(lastKey(), QString::fromLatin1(c.key));
        EXPECT_EQ(lastExtra(), QString::fromLatin1(c.extra));
        EXPECT_EQ(form->cmdTab->currentIndex(), c.tab);
        // Rounding rows name a tab but no box, so the focus is checked for the heights alone.
        if (!c.group) {
            EXPECT_EQ(form->focusWidget(), height(form, c.box));
        }
    }
    EXPECT_EQ(form->txtMiniHeights[0]->text(), QStringLiteral("5"));
    type(form->txtMiniHeights[0], QString()); // the mini boxes are not checked
    EXPECT_TRUE(form->ValidateFactors());

    // An index of -1 leaves no depth option chosen. Finish then refuses with its own message,
    // turns to the depth tab and keeps the editor open.
    s::numDepthIndex = -1;
    form->LoadFactorsForm();
    ui.messages.answer(MsgResult::OK);
    form->cmdOk->click();
    EXPECT_EQ(lastKey(), QStringLiteral("Dep2"));
    EXPECT_EQ(form->cmdTab->currentIndex(), 4);
    EXPECT_EQ(topName(), frmFactors::kFormName);
}

TEST_F(FactorsTest, OtherDepthShowsItsBoxAndAnUnusualPercentIsAskedAndKept)
{
    frmFactors* form = openFactors();
    ASSERT_NE(form, nullptr);
    form->cmdTab->setCurrentIndex(4);
    // Option 2 is the free percentage: choosing it shows the box and moves the focus there, and
    // choosing a listed one hides the box again.
    option(form, QStringLiteral("btnDepthFactor"), 2)->click();
    EXPECT_FALSE(form->txtDepthFactor->isHidden());
    EXPECT_EQ(form->focusWidget(), form->txtDepthFactor);
    option(form, QStringLiteral("btnDepthFactor"), 0)->click();
    EXPECT_TRUE(form->txtDepthFactor->isHidden());
    option(form, QStringLiteral("btnDepthFactor"), 0)->click();
    EXPECT_EQ(form->btnDepthFactor->chosen(), 0) << "a click on the chosen option keeps it";
    option(form, QStringLiteral("btnDepthFactor"), 2)->click();
    // Outside the usual 40 to 80 percent, so Finish asks instead of refusing outright.
    type(form->txtDepthFactor, QStringLiteral("85"));

    // Moves away from the depth tab, so that the return to tab 4 after the answer No can be seen.
    form->cmdTab->setCurrentIndex(0);
    ui.messages.answer(MsgResult::No);
    form->cmdOk->click();
    EXPECT_EQ(topName(), frmFactors::kFormName);
    EXPECT_TRUE(lastAsked(QStringLiteral("Dep3")));
    EXPECT_TRUE(ui.messages.last().request.text.endsWith(QStringLiteral("40 to 80 percent")));
    EXPECT_EQ(form->cmdTab->currentIndex(), 4);
    EXPECT_EQ(form->focusWidget(), form->txtDepthFactor);
    // Answering No must leave the settings as they were, although another option is chosen on the
    // form.
    EXPECT_EQ(s::numDepthIndex, 0);

    // Yes accepts the unusual value: 85 is stored as the fraction 0.85, together with option 2.
    ui.messages.answer(MsgResult::Yes);
    form->cmdOk->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(s::numDepthIndex, 2);
    EXPECT_FLOAT_EQ(s::numDepthFactor, 0.85f);

    // Opened again, the typed percentage comes back in its box and counts as no change.
    frmFactors* again = openFactors();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->txtDepthFactor->text(), QStringLiteral("85"));
    EXPECT_FALSE(again->txtDepthFactor->isHidden());
    EXPECT_FALSE(again->FactorsFormChanged());
}

TEST_F(FactorsTest, FinishStoresEveryTabIntoTheSettingsInMemory)
{
    frmFactors* form = openFactors();
    ASSERT_NE(form, nullptr);
    // At least one edit for most kinds of field, made across the tabs without finishing in
    // between, so a single Finish has to gather them all.
    option(form, QStringLiteral("btnGradingSystem"), 2)->click();
    form->chkNoSI3->setChecked(true);
    option(form, QStringLiteral("btnWeightUnits"), 1)->click();
    // Tens go with whole units below: the rounding factor of 1 is coarser than the display factor
    // of 0, so the check lets the pair through.
    option(form, QStringLiteral("btnRoundMoney"), 3)->click(); // tens
    option(form, QStringLiteral("btnDisplayMoney"), 2)->click();
    option(form, QStringLiteral("btnDepthFactor"), 1)->click();
    option(form, QStringLiteral("btnDate"), 4)->click();
    option(form, QStringLiteral("btnSort"), 7)->click();
    type(form->txtNumberingPrefix, QStringLiteral(" [ "));
    type(form->txtNumberingSuffix, QStringLiteral("]"));
    // The sample follows the typing and already leaves out the blanks around the prefix.
    EXPECT_EQ(form->lblNumbering->text(), QStringLiteral("[1],[2]"));
    // Option 0 switches numbering off and disables its frame, yet both texts are still expected in
    // the settings below.
    option(form, QStringLiteral("btnNumbering"), 0)->click();
    EXPECT_FALSE(form->fraNumbering->isEnabled());
    type(form->txtTaxPercent2, QStringLiteral("2.25"));
    option(form, QStringLiteral("btnMISeparator"), 5)->click();
    option(form, QStringLiteral("btnPhotosPerLine"), 5)->click();
    option(form, QStringLiteral("btnPrtExpirationDate"), 0)->click();
    type(height(form, customization::kPlotDiagram), QStringLiteral("12"));
    type(height(form, customization::kPlotSummary), QStringLiteral("4"));
    type(form->txtMiniHeights[2], QStringLiteral("7"));

    // The finish picture is used here where other tests click the button; both must store and
    // close alike.
    form->imgFinish->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(s::numGradingIndex, 2);
    EXPECT_EQ(s::txtGradingSystem, QStringLiteral("VELOR-CIBJO"));
    EXPECT_EQ(s::numNoSI3, -1);
    EXPECT_EQ(s::numWeightUnits, 1);
    EXPECT_EQ(s::numValueRoundingFactor, 1);
    EXPECT_EQ(s::numValueDisplayFactor, 0);
    // The carat rounding was not edited and must come through Finish with its old factor.
    EXPECT_EQ(s::numCaratRoundingFactor, -2);
    EXPECT_EQ(s::numDepthIndex, 1);
    EXPECT_FLOAT_EQ(s::numDepthFactor, 0.577f);
    EXPECT_EQ(s::numDateIndex, 4);
    EXPECT_EQ(s::txtDateFormat, QStringLiteral("d mmmm yyyy"));
    EXPECT_EQ(s::numSortIndex, 7);
    EXPECT_EQ(s::numNumberingIndex, 0);
    EXPECT_EQ(s::txtNumberingPrefix, QStringLiteral("[")) << "kept while numbering is off, without blanks";
    EXPECT_EQ(s::txtNumberingSuffix, QStringLiteral("]"));
    EXPECT_FLOAT_EQ(s::numTaxPercent2, 2.25f);
    EXPECT_EQ(s::numMISeparator, 5);
    EXPECT_EQ(s::numPhotosPerLine, 5);
    EXPECT_EQ(s::numPrtExpirationDate, 0);
    // The certificate's diagram and summary heights come straight from the two boxes typed above.
    // The mini set has four boxes of its own; its other two heights are taken from the
    // certificate, so its former 11 and 2 become 10 and the newly typed 4.
    const s::PlotLimits& certificate = s::PlotLimitSets[3];
    EXPECT_EQ(certificate.Min_Diagram_Plot, 12);
    EXPECT_EQ(certificate.Min_Summary_Plot, 4);
    const s::PlotLimits& mini = s::PlotLimitSets[4];
    EXPECT_EQ(mini.Min_Diagram_Plot, 7);
    EXPECT_EQ(mini.Min_Artwork_Plot, 5);
    EXPECT_EQ(mini.Max_Jewelry_Plot, 10) << "the mini certificate takes the certificate's appendix height";
    EXPECT_EQ(mini.Min_Summary_Plot, 4) << "and its summary height";
}

// The change test compares the box as typed, "( " against "(", whereas storing trims it. Finish
// therefore sets the change mark although the stored prefix ends up the same.
TEST_F(FactorsTest, BlanksAroundThePrefixCountAsAChangeButAreNotStored)
{
    frmFactors* form = openFactors();
    ASSERT_NE(form, nullptr);
    type(form->txtNumberingPrefix, QStringLiteral("( "));
    EXPECT_TRUE(form->FactorsFormChanged());
    form->cmdOk->click();
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(s::txtNumberingPrefix, QStringLiteral("("));
}

TEST_F(FactorsTest, CancelAsksOnlyAfterAChangeAndKeepsTheSettings)
{
    frmFactors* form = openFactors();
    ASSERT_NE(form, nullptr);
    // With nothing edited, Cancel closes at once; no answer is prepared because no question may
    // appear.
    form->cmdCancel->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(appshell::numDialogOK, 0);
    EXPECT_EQ(ui.messages.count(), 0u);

    form = openFactors();
    ASSERT_NE(form, nullptr);
    // Two edits on different tabs, so that the checks at the end show that neither reached the
    // settings.
    option(form, QStringLiteral("btnGradingSystem"), 4)->click();
    type(form->txtTaxPercent, QStringLiteral("9"));
    // No keeps the editor open with its edits, which is why the second Cancel asks again. Yes
    // gives the edits up and returns to the menu.
    ui.messages.answer(MsgResult::No);
    form->cmdCancel->click();
    EXPECT_EQ(topName(), frmFactors::kFormName);
    EXPECT_TRUE(lastAsked(QStringLiteral("17")));
    ui.messages.answer(MsgResult::Yes);
    form->cmdCancel->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(s::numGradingIndex, 0);
    EXPECT_FLOAT_EQ(s::numTaxPercent, 7.5f);
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
}

TEST(FactorsRules, NumberingSampleAndBoxNumbers)
{
    // Blanks around each part are dropped and empty parts give bare numbers, so the sample matches
    // what would be stored.
    EXPECT_EQ(customization::NumberingSample(QStringLiteral(" ( "), QStringLiteral(")")), QStringLiteral("(1),(2)"));
    EXPECT_EQ(customization::NumberingSample(QString(), QString()), QStringLiteral("1,2"));
    EXPECT_EQ(customization::BoxWholeNumber(QStringLiteral(" 12")), 12);
    EXPECT_EQ(customization::BoxWholeNumber(QStringLiteral("x")), 0);
    // Numbers stop at 32767, the largest 16-bit signed value, instead of wrapping round, and text
    // that is no number counts as 0.
    EXPECT_EQ(customization::BoxWholeNumber(QStringLiteral("99999")), 32767);
    EXPECT_EQ(customization::SingleText(0.5f), QStringLiteral("0.5"));
    // Whole values carry no decimals, which is how a depth of 85 returns to its box as it was
    // typed.
    EXPECT_EQ(customization::SingleText(85.0f), QStringLiteral("85"));
}

} // namespace
