// The details form over a stand-in workflow menu and stand-in hubs: the six grids, New, Select and Delete,
// the valuation controls, and what Finish, Save and Cancel leave in the current appraisal.
#include "appshell/modIniErr.h"
#include "platform/ui/OptionGroup.h"
#include "tests/details/DetailsFixture.h"
#include "tests/support/FormChecks.h"
#include "tests/support/TextFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace detailstest {
namespace {

using platform::ui::MsgResult;
using DetailsFormTest = DetailsTest;

// Drives the details form by clicking its controls and reads the outcome from its widgets, the
// appraisal globals and menuReturns. The globals must be set before open(), because the form
// builds its grids, tab counts and totals from them on opening. New and Select put a hub on top of
// the form; the test then edits the shared cur record and calls hubCloses with an ok and a changed
// flag to hand it back. Edits stay inside the form until Finish writes them to the globals, and
// Cancel drops them. Answers to questions must be queued before the click that raises them.
TEST_F(DetailsFormTest, GridsShowEveryKindOfComponent)
{
    FillAppraisal();
    frmDetails* form = open();
    EXPECT_EQ(form->cmdTab->currentIndex(), 0);
    const char* captions[] = {"Diamonds (2)", "Gems (1)", "Pearls (1)", "Metals (2)", "Watches (1)", "Other (1)"};
    // A grid has two rows more than its components: the heading row 0 and a blank last row. Two
    // diamonds therefore give 4 rows, one gem gives 3.
    const int rows[] = {4, 3, 3, 4, 3, 3};
    for (int tab = 0; tab < 6; ++tab) {
        EXPECT_EQ(form->cmdTab->tabText(tab), QString::fromLatin1(captions[tab]));
        EXPECT_EQ(form->grdTab[tab]->Rows(), rows[tab]) << tab;
    }
    struct Cell {
        int tab, row, col;
        QString text;
    };
    // Row 1 is the first component, since row 0 holds the headings. The component number in column
    // 0 carries a leading space, which is part of the expected text.
    const Cell cells[] = {
        {0, 1, 0, QStringLiteral(" 1")},
        {0, 2, 0, QStringLiteral(" 2")},
        {0, 1, 1, QStringLiteral("Round Brilliant")},
        {0, 1, 2, QStringLiteral("Actual 0.50 carats ")},
        {0, 1, 3, QStringLiteral("1 (mounted)")},
        {0, 1, 5, QStringLiteral("$1,000")},
        {0, 1, 6, QStringLiteral("6.5 x 6.4")},
        {0, 2, 6, QStringLiteral("6.5 x 6.4 x 4.1")}, // shape 7 has a second width
        {0, 1, 8, QStringLiteral("57%")},
        {0, 2, 8, QString()},
        {0, 1, 9, QStringLiteral("Medium")},
        {0, 2, 9, QStringLiteral("Thin to Medium")},
        {1, 1, 1, QStringLiteral("Ruby")},
        {1, 1, 4, QStringLiteral("Faceted")},
        {1, 1, 11, QStringLiteral("Slight")},
        {2, 1, 1, QStringLiteral("60")},
        {2, 1, 5, QStringLiteral("16; 18; 20 inches")},
        {3, 1, 1, QStringLiteral("Gold; Platinum")},
        {3, 1, 2, QStringLiteral("4.2 grams")},
        {3, 1, 4, QStringLiteral("4.2 grams")},
        {3, 2, 1, QStringLiteral("Sterling Silver")},
        {3, 2, 4, QString()}, // no given weight: no total either
        {4, 1, 2, QStringLiteral("Wristwatch, aut")},
        {4, 1, 3, QStringLiteral("Maison Horloger")},
        {4, 1, 4, QString(50, QLatin1Char('M'))},
        {4, 1, 6, QStringLiteral("$300")},
        {5, 1, 2, QStringLiteral("Presentation box")},
        {5, 1, 3, QStringLiteral("$50")},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(cell(form, c.tab, c.row, c.col), c.text) << c.tab << "/" << c.row << "/" << c.col;
    // The long model did not widen its column; the header row did widen its own.
    EXPECT_LT(form->grdTab[4]->ColWidth(4), form->TextWidth(QString(50, QLatin1Char('M'))));
    EXPECT_GE(form->grdTab[0]->ColWidth(8), form->TextWidth(QStringLiteral("Table Percentage")));
    // Both of these columns hold prices, yet they are aligned differently: the diamond price to
    // the right, the watch price to the left.
    EXPECT_EQ(form->grdTab[0]->ColAlignment(5), platform::ui::GridAlign::RightCenter);
    EXPECT_EQ(form->grdTab[4]->ColAlignment(6), platform::ui::GridAlign::LeftCenter);

    // The six subtotals add up to the jewelry value: 1,500 + 800 + 350 + 450 + 300 + 50 = 3,450.
    // With no costs, devaluation or tax set, the grand total is the same figure.
    const char* subtotals[] = {"$1,500", "$800", "$350", "$450", "$300", "$50"};
    for (int tab = 0; tab < 6; ++tab)
        EXPECT_EQ(form->pnlSubTotalValue[tab]->text(), QString::fromLatin1(subtotals[tab]));
    EXPECT_EQ(form->pnlJewelryComputedValue->text(), QStringLiteral("$3,450"));
    EXPECT_EQ(form->pnlGrandTotalValue->text(), QStringLiteral("$3,450"));
    EXPECT_EQ(form->lblJewelry->text(), QStringLiteral("Details of  Ring:"));

    // The grand total differs from the stored 0: Finish writes the valuation, the arrays as they were.
    form->cmdOK->click();
    // An assertion rather than an expectation, because the lines below index the first entry and
    // must not run on an empty list.
    ASSERT_EQ(menuReturns.size(), 1u);
    EXPECT_TRUE(menuReturns[0].ok);
    EXPECT_TRUE(menuReturns[0].changed);
    EXPECT_FLOAT_EQ(curJewelry.numGrand_Total_Value, 3450);
    EXPECT_FLOAT_EQ(curJewelry.numPearls_Total_Value, 350);
    EXPECT_EQ(numMetalCount, 2);
    // Component arrays count from 1, so the second metal is at index 2. Its id is 72 and not its
    // position, whereas the second diamond below has id 2.
    EXPECT_EQ(arrMetals[2].numMetal_Id, 72);
    EXPECT_EQ(arrDiamonds[2].numGem_Id, 2);
    EXPECT_EQ(arrPearls[1].numPearl_Id, 1);
}

// With no components each grid keeps just its heading and blank row, and a tab caption carries no
// count in brackets. The form still shows a tax percentage of its own, 8.25, and Finish must not
// take that for an edit: it reports ok without changed and leaves the stored percentage empty.
TEST_F(DetailsFormTest, AnEmptyAppraisalOpensOnDiamondsAndFinishChangesNothing)
{
    frmDetails* form = open();
    EXPECT_EQ(form->cmdTab->currentIndex(), 0);
    for (int tab = 0; tab < 6; ++tab) {
        EXPECT_EQ(form->grdTab[tab]->Rows(), 2);
        EXPECT_FALSE(form->cmdTab->tabText(tab).contains(u'('));
        EXPECT_EQ(form->pnlSubTotalValue[tab]->text(), QStringLiteral("$0"));
    }
    for (QLabel* total : {form->pnlJewelryComputedValue, form->pnlTax, form->pnlTax2, form->pnlGrandTotalValue})
        EXPECT_EQ(total->text(), QStringLiteral("$0"));
    // A chosen() of -1 means that no option in the group is selected, which differs from option 0
    // being selected.
    for (platform::ui::OptionGroup* group : {form->btnTax, form->btnTax2, form->btnSale})
        EXPECT_EQ(group->chosen(), -1);
    EXPECT_EQ(form->txtTaxPercent->text(), QStringLiteral("8.25"));
    EXPECT_EQ(form->txtTaxPercent2->text(), QStringLiteral("0"));
    EXPECT_FALSE(form->fraTax->isVisibleTo(form));
    // A copy is needed because curJewelry is the very record that Finish may write to.
    const JewelryRecord before = curJewelry;
    form->cmdOK->click();
    ASSERT_EQ(menuReturns.size(), 1u);
    EXPECT_TRUE(menuReturns[0].ok);
    EXPECT_FALSE(menuReturns[0].changed);
    EXPECT_TRUE(curJewelry.txtTax_Percent.isEmpty());
    EXPECT_EQ(curJewelry.numType_Of_Tax, before.numType_Of_Tax);
}

// The opening tab is the one that has components, here index 4, and not simply the first.
TEST_F(DetailsFormTest, AnItemOfWatchesOnlyOpensOnTheWatchesTab)
{
    FillAppraisal();
    // Only the counts are set to zero; the arrays keep their entries. The form goes by the counts,
    // so those leftover entries must not draw it to an earlier tab.
    numDiamondCount = numGemstoneCount = numPearlCount = numMetalCount = numMiscCount = 0;
    frmDetails* form = open();
    EXPECT_EQ(form->cmdTab->currentIndex(), 4);
    EXPECT_EQ(form->numCurrentTab, 4);
    EXPECT_EQ(form->arrPointerRow[4], 1);
    EXPECT_TRUE(form->grdTab[4]->isVisibleTo(form));
    EXPECT_FALSE(form->grdTab[0]->isVisibleTo(form));
}

// Follows one open form through a new metal, abandoned hubs, a changed diamond and a blank-row
// Select, then checks that Finish delivers the sum of it. The steps build on each other: the grand
// total goes from 3,450 to 3,600 with the metal of 150, and to 3,800 when the diamond rises from
// 1,000 to 1,200.
TEST_F(DetailsFormTest, NewAndSelectGoThroughTheHubs)
{
    FillAppraisal();
    frmDetails* form = open();

    form->cmdTab->setCurrentIndex(3);
    form->cmdAdd->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMets"));
    EXPECT_EQ(numProcessMode, 0);
    // numEditCode records which command on which tab opened the hub, so that the returned record
    // goes to the right place. New gives 0 for a diamond, 2 for a gem, 4 for a metal and 8 for an
    // other item, while Select on a diamond gives 1.
    EXPECT_EQ(form->numEditCode, 4);
    // The test plays the hub here: it fills the shared current metal, which the form reads when
    // the hub closes with both flags true.
    curMetal.arrPreciousMetals[0] = {-1, QStringLiteral("Gold")};
    curMetal.numRetail_Price = 150;
    hubCloses(true, true);
    ASSERT_EQ(topName(), QStringLiteral("frmDetails"));
    // The new metal takes row 3, where the blank row was, and a fresh blank row follows, so 4 rows
    // become 5. The row pointer moves to the new entry.
    EXPECT_EQ(form->grdTab[3]->Rows(), 5);
    EXPECT_EQ(cell(form, 3, 3, 0), QStringLiteral(" 3"));
    EXPECT_EQ(cell(form, 3, 3, 1), QStringLiteral("Gold"));
    EXPECT_EQ(form->arrPointerRow[3], 3);
    EXPECT_EQ(form->cmdTab->tabText(3), QStringLiteral("Metals (3)"));
    EXPECT_EQ(form->pnlSubTotalValue[3]->text(), QStringLiteral("$600"));
    EXPECT_EQ(form->pnlGrandTotalValue->text(), QStringLiteral("$3,600"));

    // A hub cancelled, or closed without a change, leaves everything as it was.
    for (bool ok : {false, true}) {
        form->cmdAdd->click();
        // The first pass sends ok false with changed true, the second ok true with changed false.
        // Neither alone may add a row; an entry is taken only when both are true.
        hubCloses(ok, !ok);
        EXPECT_EQ(form->arrTabCount[3], 3);
        EXPECT_EQ(form->grdTab[3]->Rows(), 5);
    }

    // A new diamond is named as a diamond; a coloured stone is no diamond.
    form->cmdTab->setCurrentIndex(0);
    form->cmdAdd->click();
    EXPECT_EQ(topName(), QStringLiteral("frmGemStone"));
    EXPECT_EQ(curGem.numStone, 76);
    // Diamonds and coloured stones share frmGemStone and curGem, and numDiamond_Rec tells them
    // apart: -1 for a diamond, 0 for a coloured stone.
    EXPECT_EQ(curGem.numDiamond_Rec, -1);
    EXPECT_EQ(form->numEditCode, 0);
    hubCloses(false, false);
    form->cmdTab->setCurrentIndex(1);
    form->cmdAdd->click();
    EXPECT_EQ(curGem.numDiamond_Rec, 0);
    EXPECT_EQ(form->numEditCode, 2);
    hubCloses(false, false);

    // Select opens the row's entry in update mode; the changed price is shown and totalled at once.
    form->cmdTab->setCurrentIndex(0);
    form->grdTab[0]->setRow(1);
    form->cmdUpdate->click();
    EXPECT_EQ(topName(), QStringLiteral("frmGemStone"));
    EXPECT_EQ(curGem.txtShape, QStringLiteral("Round Brilliant"));
    EXPECT_EQ(numProcessMode, 1);
    EXPECT_EQ(form->numEditCode, 1);
    curGem.numRetail_Price = 1200;
    hubCloses(true, true);
    EXPECT_EQ(cell(form, 0, 1, 5), QStringLiteral("$1,200"));
    // An update leaves the pointer on the edited row, unlike New, which moves it to the added one.
    EXPECT_EQ(form->arrPointerRow[0], 1);
    EXPECT_EQ(form->pnlSubTotalValue[0]->text(), QStringLiteral("$1,700"));

    // Select on the blank row is New.
    form->cmdTab->setCurrentIndex(5);
    // With one other item the grid has rows 0 to 2, so row 2 is the blank one.
    form->grdTab[5]->setRow(2);
    form->cmdUpdate->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMiscs"));
    EXPECT_EQ(numProcessMode, 0);
    EXPECT_EQ(form->numEditCode, 8);
    hubCloses(false, false);

    form->cmdOK->click();
    ASSERT_EQ(menuReturns.size(), 1u);
    EXPECT_TRUE(menuReturns[0].changed);
    EXPECT_EQ(numMetalCount, 3);
    EXPECT_FLOAT_EQ(arrMetals[3].numRetail_Price, 150);
    EXPECT_EQ(arrMetals[1].numMetal_Id, 71); // metals keep their ids
    EXPECT_FLOAT_EQ(arrDiamonds[1].numRetail_Price, 1200);
    EXPECT_EQ(arrDiamonds[1].numGem_Id, 1);
    // Diamonds and gems are numbered separately although they share a record type: the first of
    // each has id 1.
    EXPECT_EQ(arrGemstones[1].numGem_Id, 1);
    EXPECT_EQ(arrGemstones[1].numDiamond_Rec, 0);
    EXPECT_FLOAT_EQ(curJewelry.numGrand_Total_Value, 3800);
    EXPECT_FLOAT_EQ(curJewelry.numDiamonds_Total_Value, 1700);
}

// First answers No on all six tabs to show that nothing is removed, then Yes on a diamond and on
// the only watch. The quoted text comes from a different column on some tabs: a watch is named by
// its column 3, a diamond by its column 1.
TEST_F(DetailsFormTest, DeleteAsksQuotingTheRowAndRemovesOnYes)
{
    FillAppraisal();
    frmDetails* form = open();
    const QString quoted[] = {QStringLiteral("Round Brilliant"),
                              QStringLiteral("Ruby"),
                              QStringLiteral("60"),
                              QStringLiteral("Gold; Platinum"),
                              QStringLiteral("Maison Horloger"),
                              QStringLiteral("Presentation box")};
    for (int tab = 0; tab < 6; ++tab) {
        form->cmdTab->setCurrentIndex(tab);
        form->grdTab[tab]->setRow(1);
        // The answer is queued before the click because the question is raised and answered while
        // the click is being handled.
        ui->messages.answer(MsgResult::No);
        form->cmdDelete->click();
        // The expected question is assembled from the same numbered labels the form uses, so the
        // check does not depend on the wording of those labels.
        EXPECT_EQ(ui->messages.last().request.text,
                  appshell::QuestionText(appshell::GetLabelText(QStringLiteral("16")) + QStringLiteral(" 1: ") +
                                         quoted[tab] + QLatin1Char(' ') + appshell::GetLabelText(QStringLiteral("7"))));
        // Rows less heading and blank row must equal the count, so a removal that touched only the
        // grid or only the count would show up here.
        EXPECT_EQ(form->arrTabCount[static_cast<std::size_t>(tab)], form->grdTab[tab]->Rows() - 2);
    }
    EXPECT_FALSE(form->numChanged);

    form->cmdTab->setCurrentIndex(0);
    form->grdTab[0]->setRow(1);
    ui->messages.answer(MsgResult::Yes);
    form->cmdDelete->click();
    EXPECT_EQ(form->grdTab[0]->Rows(), 3);
    EXPECT_EQ(cell(form, 0, 1, 0), QStringLiteral(" 2")); // numbers are not rewritten
    EXPECT_EQ(cell(form, 0, 1, 1), QStringLiteral("Oval"));
    // The second diamond has moved up into row 1 and the pointer stays there, although the number
    // shown in that row is still 2.
    EXPECT_EQ(form->arrPointerRow[0], 1);
    EXPECT_EQ(form->cmdTab->tabText(0), QStringLiteral("Diamonds (1)"));
    EXPECT_EQ(form->pnlSubTotalValue[0]->text(), QStringLiteral("$500"));

    // The blank row asks nothing.
    const std::size_t asked = ui->messages.count();
    form->grdTab[0]->setRow(2);
    form->cmdDelete->click();
    EXPECT_EQ(ui->messages.count(), asked);

    form->cmdTab->setCurrentIndex(4);
    form->grdTab[4]->setRow(1);
    ui->messages.answer(MsgResult::Yes);
    form->cmdDelete->click();
    EXPECT_EQ(form->grdTab[4]->Rows(), 2);
    EXPECT_EQ(form->cmdTab->tabText(4), QStringLiteral("Watches"));

    form->cmdOK->click();
    EXPECT_EQ(numWatchCount, 0);
    // Element 0 is an unused filler, so an array without watches still has size 1.
    EXPECT_EQ(arrWatches.size(), 1u);
    EXPECT_EQ(numDiamondCount, 1);
    EXPECT_EQ(arrDiamonds[1].txtShape, QStringLiteral("Oval"));
    // The id follows the new position: the oval diamond was second and would have finished with id
    // 2, but after the deletion it is first and gets 1.
    EXPECT_EQ(arrDiamonds[1].numGem_Id, 1);
}

// Works on a round base of 600 + 400 = 1,000 so that each percentage can be checked by hand. An
// amount and its percentage are two views of one value: typing a percentage computes the amount,
// and typing an amount clears the percentage. The steps run in sequence on one form, so later
// figures depend on what earlier steps left in the boxes.
TEST_F(DetailsFormTest, ValuationBoxesHoldAnAmountOrAPercentage)
{
    // Entries start at index 1, so each array is given an empty record in front of its single
    // component.
    arrDiamonds = {GemRecord{}, Diamond("Round", 0.5f, 600)};
    numDiamondCount = 1;
    ClearCurrentMetal();
    arrMetals = {MetalRecord{}, curMetal};
    arrMetals[1].numRetail_Price = 400;
    numMetalCount = 1;
    frmDetails* form = open();

    typeKeys(form->txtAdditionalCosts_Percent, QStringLiteral("10"));
    EXPECT_EQ(form->txtAdditionalCosts->text(), QStringLiteral("100"));
    typeKeys(form->txtDevaluation_Percent, QStringLiteral("5"));
    // Devaluation is 5% of the 1,000 jewelry value. Taking it after the additional costs would
    // give 55 instead of 50.
    EXPECT_EQ(form->txtDevaluation->text(), QStringLiteral("50"));
    form->btnTax->option(1)->click();
    EXPECT_TRUE(form->fraTax->isVisibleTo(form));
    form->txtTaxPercent->setText(QStringLiteral("8"));
    // Tax applies after costs and devaluation: 1,000 + 100 - 50 = 1,050, and 8% of that is 84,
    // which makes the grand total 1,134.
    EXPECT_EQ(form->pnlTax->text(), QStringLiteral("$84"));
    EXPECT_EQ(form->pnlGrandTotalValue->text(), QStringLiteral("$1,134"));
    form->btnTax->option(2)->click();
    EXPECT_FALSE(form->fraTax->isVisibleTo(form));
    EXPECT_EQ(form->pnlTax->text(), QStringLiteral("$0"));
    EXPECT_EQ(form->pnlGrandTotalValue->text(), QStringLiteral("$1,050"));

    // A key in the amount box starts the amount afresh; a percentage of 0 leaves the amount empty.
    typeKeys(form->txtAdditionalCosts, QStringLiteral("7"));
    EXPECT_TRUE(form->txtAdditionalCosts_Percent->text().isEmpty());
    EXPECT_EQ(form->txtAdditionalCosts->text(), QStringLiteral("7"));
    typeKeys(form->txtAdditionalCosts_Percent, QStringLiteral("0"));
    EXPECT_TRUE(form->txtAdditionalCosts->text().isEmpty());
    // The letter and the second decimal point are dropped as they are typed, which leaves 12.50.
    typeKeys(form->txtJewelryManualValue, QStringLiteral("1a2.5.0"));
    EXPECT_EQ(form->txtJewelryManualValue->text(), QStringLiteral("12.50"));
    // The devaluation percentage now applies to the manual value too.
    EXPECT_EQ(form->txtDevaluation->text(), QStringLiteral("50.625"));

    // Only the local tax: the base is computed and only that tax applies.
    form->btnTax2->option(1)->click();
    form->txtTaxPercent2->setText(QStringLiteral("2"));
    // The taxable value is 1,012.50 - 50.625 = 961.875, as the additional costs are empty. 2% of
    // it is 19.2375, shown as $19.
    EXPECT_EQ(form->pnlTax2->text(), QStringLiteral("$19"));

    // A sale price typed under Yes and then the option set to No is not kept.
    form->btnSale->option(1)->click();
    EXPECT_TRUE(form->fraSale->isVisibleTo(form));
    typeKeys(form->txtSalePrice, QStringLiteral("950"));
    form->btnSale->option(0)->click();
    EXPECT_FALSE(form->fraSale->isVisibleTo(form));

    form->cmdOK->click();
    ASSERT_EQ(menuReturns.size(), 1u);
    EXPECT_TRUE(menuReturns[0].changed);
    EXPECT_EQ(curJewelry.numType_Of_Sale, 0);
    EXPECT_TRUE(curJewelry.txtSale_Price.isEmpty());
    EXPECT_EQ(curJewelry.txtAdditional_Costs_Percent, QStringLiteral("0"));
    EXPECT_TRUE(curJewelry.txtAdditional_Costs.isEmpty());
    EXPECT_EQ(curJewelry.txtDevaluation, QStringLiteral("50.625"));
    EXPECT_EQ(curJewelry.numType_Of_Tax, 2);
    // The percentage survives although its tax is switched off, whereas the sale price above is
    // emptied when its option is No.
    EXPECT_EQ(curJewelry.txtTax_Percent, QStringLiteral("8"));
    EXPECT_FLOAT_EQ(curJewelry.numBefore_Tax_Value, 961.875f);
    EXPECT_FLOAT_EQ(curJewelry.numTax2, curJewelry.numBefore_Tax_Value * 0.02f);
}

// When a percentage is stored, it wins over the stored amount: 10% of 3,450 replaces the 999 with
// 345. The tax is then worked out from the recomputed figure, 5% of 3,795, or 189.75.
TEST_F(DetailsFormTest, AStoredPercentageIsRecomputedOnOpening)
{
    FillAppraisal();
    curJewelry.txtAdditional_Costs = QStringLiteral("999");
    curJewelry.txtAdditional_Costs_Percent = QStringLiteral("10");
    curJewelry.numType_Of_Tax = 1;
    curJewelry.txtTax_Percent = QStringLiteral("5");
    frmDetails* form = open();
    EXPECT_EQ(form->txtAdditionalCosts->text(), QStringLiteral("345"));
    EXPECT_TRUE(form->fraTax->isVisibleTo(form));
    EXPECT_EQ(form->btnTax->chosen(), 1);
    EXPECT_EQ(form->txtTaxPercent->text(), QStringLiteral("5"));
    EXPECT_FLOAT_EQ(form->valuation.valTax, 3795 * 0.05f);
}

// Cancel closes at once while nothing differs, and otherwise leaves only on Yes. The stored grand
// total is set to the computed 3,450 first; left at 0 it would already count as a change.
TEST_F(DetailsFormTest, CancelAsksOnlyAfterAChangeAndKeepsTheGlobals)
{
    FillAppraisal();
    curJewelry.numGrand_Total_Value = 3450;
    frmDetails* form = open();
    EXPECT_FALSE(form->ValuationChanged());
    form->cmdCancel->click();
    ASSERT_EQ(menuReturns.size(), 1u);
    EXPECT_FALSE(menuReturns[0].ok);

    form = open();
    form->cmdTab->setCurrentIndex(4);
    form->cmdUpdate->click();
    // The watch goes from 300 to 325, so the form totals 3,475 against the stored 3,450. No
    // valuation box was touched.
    curWatch.numRetail_Price = 325;
    hubCloses(true, true);
    EXPECT_TRUE(form->ValuationChanged()); // the grand total alone differs
    ui->messages.answer(MsgResult::No);
    form->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmDetails"));
    EXPECT_EQ(ui->messages.last().request.text, appshell::QuestionText(appshell::GetLabelText(QStringLiteral("17"))));
    ui->messages.answer(MsgResult::Yes);
    form->cmdCancel->click();
    ASSERT_EQ(menuReturns.size(), 2u);
    EXPECT_FALSE(menuReturns[1].ok);
    // The old price is still in the array because the accepted hub change reached only the form's
    // own entries.
    EXPECT_FLOAT_EQ(arrWatches[1].numRetail_Price, 300);
    EXPECT_FLOAT_EQ(curJewelry.numGrand_Total_Value, 3450);
}

// The instruments window hands back no component, so numEditCode is -1 while it is open and its
// return leaves numChanged false. Save then closes like Finish, with ok true, but also sets
// numResetUpdateDate, and does so even when nothing was changed.
TEST_F(DetailsFormTest, SaveResetsTheUpdateDateAndTheInstrumentsOnlyReTotal)
{
    FillAppraisal();
    curJewelry.numGrand_Total_Value = 3450;
    frmDetails* form = open();
    form->cmdInstrument->click();
    EXPECT_EQ(topName(), QStringLiteral("frmInstruments"));
    EXPECT_EQ(form->numEditCode, -1);
    hubCloses(true, false);
    EXPECT_FALSE(form->numChanged);
    form->cmdSave->click();
    EXPECT_EQ(numResetUpdateDate, -1);
    ASSERT_EQ(menuReturns.size(), 1u);
    EXPECT_TRUE(menuReturns[0].ok);
    EXPECT_FALSE(menuReturns[0].changed);
}

// Tab goes down the valuation on the left, row by row, and then down the commands beside it: the
// sales-tax percentage is never followed by Finish.
TEST_F(DetailsFormTest, TabGoesDownTheValuationAndThenDownTheCommands)
{
    FillAppraisal();
    // This tax option shows the percentage box, so that box has to appear among the stops. The
    // second tax and the sale are set to 0, and their boxes must be skipped.
    curJewelry.numType_Of_Tax = 1;
    curJewelry.txtTax_Percent = QStringLiteral("8.25");
    curJewelry.numType_Of_Tax2 = 0;
    curJewelry.numType_Of_Sale = 0;
    frmDetails* form = open();
    // The window has to be shown and active before setFocus, or the application has no focus
    // widget to send the Tab key to.
    QApplication::processEvents();
    form->txtJewelryManualValue->setFocus();
    QStringList visited;
    // Stops at Cancel, or after 20 presses if the order never gets there. On the empty list
    // value(-1) yields an empty string, so the first pass is allowed.
    for (int i = 0; i < 20 && visited.value(visited.size() - 1) != QStringLiteral("cmdCancel"); ++i) {
        testsupport::PressKey(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // An option group counts as one stop, on its chosen option: btnTax_1 for tax type 1, btnTax2_0
    // and btnSale_0 for the zeros.
    EXPECT_EQ(visited, QStringList({"txtAdditionalCosts_Percent", "txtAdditionalCosts", "txtDevaluation_Percent",
                                    "txtDevaluation", "btnTax_1", "txtTaxPercent", "btnTax2_0", "btnSale_0",
                                    "cmdCalculator", "cmdInstrument", "cmdOK", "cmdSave", "cmdCancel"}));
}

// Sets the tax and sale options that reveal their extra boxes, so that those texts are measured
// too. The layout is settled by processing events before any size is read.
TEST_F(DetailsFormTest, TheFormShowsEveryTextWhole)
{
    FillAppraisal();
    curJewelry.numType_Of_Tax = 1;
    curJewelry.txtTax_Percent = QStringLiteral("8.25");
    curJewelry.numType_Of_Tax2 = 2;
    curJewelry.numType_Of_Sale = 1;
    curJewelry.txtSale_Price = QStringLiteral("3200");
    curJewelry.txtDevaluation_Percent = QStringLiteral("5");
    frmDetails* form = open();
    QApplication::processEvents();
    form->grab().save(QStringLiteral("/tmp/details-form.png"));
    const QStringList cut = testsupport::CutOffTexts(form);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    for (int tab = 0; tab < 6; ++tab) {
        const QRect header = form->cmdTab->tabRect(tab);
        // The box and the tab header have different parents, so both are mapped into the form's
        // coordinates before their centres are compared, with 3 pixels of tolerance.
        const QRect box = form->pnlSubTotalValue[tab]->geometry().translated(
            form->pnlSubTotalValue[tab]->parentWidget()->mapTo(form, QPoint()));
        // Each subtotal stands under its tab.
        EXPECT_NEAR(box.center().x(), form->cmdTab->mapTo(form, header.center()).x(), 3) << tab;
    }
}

} // namespace
} // namespace detailstest
