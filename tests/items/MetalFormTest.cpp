#include "items/frmMetal.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "tests/items/ItemFormsFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace items;
using appraisaldb::curMetal;
using platform::ui::MsgResult;

namespace {

class MetalFormTest : public itemstest::ItemFormsTest {
protected:
    // The base set-up has already handed the table's factory to the form stack, so the form is
    // added to that same table before a test opens it. TearDown clears the table again.
    void SetUp() override
    {
        ItemFormsTest::SetUp();
        table.add(QStringLiteral("frmMetal"), [] { return new frmMetal; });
    }
    // Gives null when the form on top is not a frmMetal. Values a test wants to see in the form go
    // into curMetal before this call.
    frmMetal* openMetal() { return open<frmMetal>(QStringLiteral("frmMets"), QStringLiteral("frmMetal")); }
    // Clicks the boxes, so the form reacts as it does to a user; a box that is already ticked is
    // left alone.
    void tickMetals(frmMetal* form, std::initializer_list<int> metals)
    {
        for (const int i : metals)
            tick(form->chkMetal[i], true);
    }
};

// Each refusal is cured before the next press of OK, so the keys also pin the order of the checks:
// metals, tested or stamped, colour, condition.
TEST_F(MetalFormTest, ANewMetalIsRefusedStepByStepUntilItIsWhole)
{
    frmMetal* form = openMetal();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Metal"));
    EXPECT_FALSE(form->fraGold->isVisibleTo(form));
    EXPECT_EQ(form->lblPurity->text(), QStringLiteral("14K"));
    EXPECT_EQ(platform::ui::DefaultButton(form), form->cmdOK);
    EXPECT_EQ(platform::ui::CancelButton(form), form->cmdCancel);

    // The result joins the keys of all boxes shown, so a second box would make it differ from
    // "Met1".
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Met1"));
    // Four ticked metals are one too many; unticking 12 below leaves 0, 1 and 4, which pass.
    tickMetals(form, {0, 1, 4, 12});
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Met2"));
    EXPECT_EQ(form->focusWidget(), form->chkMetal[0]);
    tick(form->chkMetal[12], false);
    // Three metals pass; tested or stamped is missing.
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Stm1"));
    form->btnTestedStamped->option(1)->click();
    EXPECT_EQ(form->numCurTestedStamped, 1);
    form->btnTestedStamped->option(1)->click(); // cannot be cleared
    EXPECT_EQ(form->numCurTestedStamped, 1);
    // Gold asks for its colour.
    EXPECT_TRUE(form->fraGold->isVisibleTo(form));
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Clr1"));
    form->btnColor->option(kOtherMetalColor)->click();
    EXPECT_TRUE(form->txtColor->isVisibleTo(form));
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Clr2"));
    EXPECT_EQ(form->focusWidget(), form->txtColor);
    type(form->txtColor, QStringLiteral("Rose"));
    form->HScrollPurity->setValue(18);
    EXPECT_EQ(form->lblPurity->text(), QStringLiteral("18K"));
    form->btnCondition->option(kOtherCondition)->click();
    // Blanks alone count as no text, while "  worn" passes and is stored with its leading blanks.
    type(form->txtCondition, QStringLiteral("   "));
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Con2"));
    type(form->txtCondition, QStringLiteral("  worn"));
    form->btnFinish->option(2)->click();
    form->btnMethod->option(1)->click();

    form->cmdOK->click();
    EXPECT_EQ(takeKeys(), QStringList{});
    EXPECT_EQ(hubReturns.size(), 1u);
    EXPECT_TRUE(hubReturns.back().ok);
    EXPECT_NE(appraisaldb::numDataChanged, 0);
    EXPECT_EQ(curMetal.arrPreciousMetals[0].txt, QStringLiteral("Gold"));
    EXPECT_EQ(curMetal.arrPreciousMetals[4].txt, QStringLiteral("Sterling Silver"));
    // Metal 12 was ticked for a while; an unticked box must leave neither a number nor a text
    // behind.
    EXPECT_EQ(curMetal.arrPreciousMetals[12].num, 0);
    EXPECT_EQ(curMetal.arrPreciousMetals[12].txt, QString());
    EXPECT_EQ(curMetal.numTested_Stamped, 1);
    EXPECT_EQ(curMetal.txtTested_Stamped, QStringLiteral("Stamped"));
    EXPECT_EQ(curMetal.numColor, kOtherMetalColor);
    EXPECT_EQ(curMetal.txtColor, QStringLiteral("Rose"));
    EXPECT_EQ(curMetal.numPurity, 18);
    EXPECT_EQ(curMetal.txtPurity, QStringLiteral("18K"));
    EXPECT_EQ(curMetal.numCondition, kOtherCondition);
    EXPECT_EQ(curMetal.txtCondition, QStringLiteral("  worn"));
    EXPECT_EQ(curMetal.txtFinish, QStringLiteral("Mixed polish"));
    EXPECT_EQ(curMetal.txtMethod, QStringLiteral("Die struck"));
}

// Tested or stamped is filled in beforehand, so the presses of OK reach the checks on the primary
// metal and the other metal.
TEST_F(MetalFormTest, PrimaryMetalOtherMetalAndGoldPlated)
{
    curMetal.numTested_Stamped = 0;
    curMetal.txtTested_Stamped = QStringLiteral("Tested");
    frmMetal* form = openMetal();
    // Gold Plated shows no gold frame.
    tickMetals(form, {6});
    EXPECT_FALSE(form->fraGold->isVisibleTo(form));
    // A primary beside an unticked metal is refused with the message; the focus stays.
    form->btnPrimaryMetal->option(1)->click();
    // A click from code does not move the focus, so it is put on OK by hand; finding it there
    // afterwards shows that the refusal left it alone.
    form->cmdOK->setFocus();
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Prm1"));
    EXPECT_EQ(form->focusWidget(), form->cmdOK);
    // The primary on the only metal asks; No keeps the form, Yes goes on.
    form->btnPrimaryMetal->option(6)->click();
    ui->messages.answer(MsgResult::No);
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMetal"));
    EXPECT_EQ(ui->messages.count(), 1u);
    // Drops the question just counted, so that the empty list expected further down speaks for the
    // last press alone.
    takeKeys();
    // "other..." with blanks only is refused; a text with leading blanks is kept as typed.
    tickMetals(form, {kOtherMetal});
    EXPECT_TRUE(form->txtMetal->isVisibleTo(form));
    type(form->txtMetal, QStringLiteral("  "));
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Met3"));
    EXPECT_EQ(form->focusWidget(), form->txtMetal);
    type(form->txtMetal, QStringLiteral(" Brass"));
    // Two metals and a primary: no question.
    form->cmdOK->click();
    EXPECT_EQ(takeKeys(), QStringList{});
    EXPECT_EQ(curMetal.numPrimary_Metal, 6);
    EXPECT_EQ(curMetal.arrPreciousMetals[kOtherMetal].txt, QStringLiteral(" Brass"));
    // Without a gold metal no colour is asked for, and colour and purity are stored as -1, the
    // purity with an empty text.
    EXPECT_EQ(curMetal.numColor, -1);
    EXPECT_EQ(curMetal.numPurity, -1);
    EXPECT_EQ(curMetal.txtPurity, QString());
}

// Everything changed on the way is put back before OK, so the form has to end up equal to the
// stored metal.
TEST_F(MetalFormTest, AStoredMetalOpensAsStoredAndAnUnchangedNextStoresNothing)
{
    curMetal.arrPreciousMetals[0] = {-1, QStringLiteral("Gold")};
    curMetal.arrPreciousMetals[5] = {-1, QStringLiteral("Gold Filled")};
    curMetal.numTested_Stamped = 0;
    curMetal.txtTested_Stamped = QStringLiteral("Tested");
    curMetal.numColor = 1;
    curMetal.txtColor = QStringLiteral("White");
    curMetal.numPurity = 9;
    curMetal.txtPurity = QStringLiteral("9K");
    curMetal.numCondition = 6;
    curMetal.txtCondition = QStringLiteral("Excellent");
    curMetal.txtDesc = QStringLiteral("Band");
    frmMetal* form = openMetal();
    EXPECT_EQ(form->lblPurity->text(), QStringLiteral("9K"));
    EXPECT_EQ(form->numCurColor, 1);
    EXPECT_EQ(form->numCurCondition, 6);
    EXPECT_FALSE(form->IsDataChanged());
    // A scroll bar holds its value within its range, so asking for 2 is expected to stop at 9, the
    // lowest purity.
    form->HScrollPurity->setValue(2);
    EXPECT_EQ(form->lblPurity->text(), QStringLiteral("9K"));
    // One gold box of two unticked: the frame stays.
    tick(form->chkMetal[5], false);
    EXPECT_TRUE(form->fraGold->isVisibleTo(form));
    // Ticked again so that this box does not count as a change at the end.
    tick(form->chkMetal[5], true);
    // A double click clears the condition.
    itemstest::ItemFormsTest::child<QWidget>(form, QStringLiteral("btnCondition_6"));
    stonestest::UserDoubleClick(form->btnCondition->option(6));
    EXPECT_EQ(form->numCurCondition, -1);
    // With the condition cleared there is a change to lose, so Cancel asks; No keeps the form
    // open.
    ui->messages.answer(MsgResult::No);
    form->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMetal"));
    // Choosing 6 again restores the stored condition, and the form no longer reports a change,
    // although it was edited in between.
    stonestest::UserClick(form->btnCondition->option(6));
    EXPECT_FALSE(form->IsDataChanged());
    form->cmdOK->click();
    // The fixture set this to 0 before the form opened. OK still returns to the hub as a success;
    // it just marks nothing as changed.
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
    EXPECT_TRUE(hubReturns.back().ok);
}

// The metal form is hidden, not closed, while the instruments form lies on top, so the same
// pointer is used before and after.
TEST_F(MetalFormTest, InstrumentsComeBackToTheFormAsItWasLeft)
{
    frmMetal* form = openMetal();
    tickMetals(form, {1});
    form->cmdInstrument->click();
    EXPECT_EQ(topName(), QStringLiteral("frmInstruments"));
    EXPECT_FALSE(form->isVisible());
    appshell::CloseFormCancel();
    EXPECT_EQ(topName(), QStringLiteral("frmMetal"));
    EXPECT_TRUE(form->chkMetal[1]->isChecked());
    // Cancelling the instruments leads back to the metal form, one level down, so the hub's
    // continuation must not have run.
    EXPECT_TRUE(hubReturns.empty());
}

// Looks for cut-off texts twice: as the form opens, then with the gold frame and the "other"
// choices on show, when the most texts compete for room.
TEST_F(MetalFormTest, TextsShowWholeWithGoldAndEveryOtherBox)
{
    frmMetal* form = openMetal();
    expectWhole(form);
    // Metal 0 is gold and brings up the frame that holds the colours.
    tickMetals(form, {0, kOtherMetal});
    form->btnColor->option(kOtherMetalColor)->click();
    form->btnCondition->option(kOtherCondition)->click();
    form->btnFinish->option(kOtherFinish)->click();
    form->btnMethod->option(kOtherMethod)->click();
    form->btnTestedStamped->option(0)->click();
    expectWhole(form);
    grab(form, QStringLiteral("frmMetal"));
}

} // namespace
