/*
 * Checks how a quantity text becomes a number and how the miscellaneous item form validates,
 * stores and closes. The plain test calls the quantity helpers directly; the fixture tests open
 * the form over frmMiscs, work its buttons and boxes, and read curMisc, the message log and
 * hubReturns, which records how the form was left. The record persists between openings within a
 * test, so a reopened form starts from what the last OK stored.
 */
#include "items/ItemStepQuantity.h"
#include "items/frmMiscItem.h"
#include "tests/items/WatchMiscFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using appraisaldb::curMisc;
using items::frmMiscItem;
using platform::ui::MsgResult;

namespace {

class MiscItemTest : public itemstest::WatchMiscTest {
protected:
    void SetUp() override
    {
        WatchMiscTest::SetUp();
        // Must come before openItem, which asks for the form by this name.
        table.add(frmMiscItem::kFormName, [] { return new frmMiscItem; });
    }
    // The 3 passed here is expected back as the code in hubReturns when the form closes.
    frmMiscItem* openItem() { return open<frmMiscItem>(QStringLiteral("frmMiscs"), frmMiscItem::kFormName, 3); }
};

TEST(ItemStepQuantity, LeadingNumberRoundedHalvesToEven)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Text after the leading number
    // is ignored and an empty text reads as 0. 9E9 is far above 32767, the largest int16_t, so it
    // does not fit and reads as 0.
    const struct {
        const char* text;
        int16_t number;
        bool fits;
    } cases[] = {{"1", 1, true},    {"", 0, true},    {"2.5", 2, true}, {"3.5", 4, true},
                 {"12x", 12, true}, {"-2", -2, true}, {"9E9", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(items::QuantityNumber(QString::fromLatin1(c.text)), c.number);
        EXPECT_EQ(items::QuantityFits(QString::fromLatin1(c.text)), c.fits);
    }
}

TEST_F(MiscItemTest, ANewItemNeedsADescriptionAndClosesWithOk)
{
    frmMiscItem* form = openItem();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Item Attributes"));
    EXPECT_EQ(form->txtQuantity->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Label0[1]->text(), QStringLiteral("Number of items:"));
    expectWhole(form);
    grab(form, QStringLiteral("frmMiscItem"));

    // The description is still empty, so OK refuses, names the field and moves the focus there.
    EXPECT_EQ(refusedKey(form->cmdOK), QStringLiteral("Des2"));
    EXPECT_EQ(form->focusWidget(), form->txtDesc);
    EXPECT_EQ(ui->messages.count(), 1u) << "the quantity 1 asks nothing";

    form->txtDesc->setPlainText(QStringLiteral("Enamel brooch, hand painted"));
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMiscs"));
    ASSERT_EQ(hubReturns.size(), 1u);
    EXPECT_EQ(hubReturns[0].code, 3);
    EXPECT_TRUE(hubReturns[0].ok);
    // The changed flag uses -1 for true.
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(curMisc.txtDesc, QStringLiteral("Enamel brooch, hand painted"));
    EXPECT_EQ(curMisc.numQuantity, 1);
}

TEST_F(MiscItemTest, QuantityBelowOneIsAskedAndFractionsRoundToEven)
{
    curMisc.txtDesc = QStringLiteral("Cufflinks");
    frmMiscItem* form = openItem();
    ASSERT_NE(form, nullptr);
    // A negative quantity is refused outright, while an empty one or 0 is only questioned and may
    // be kept.
    form->txtQuantity->setText(QStringLiteral("-2"));
    EXPECT_EQ(refusedKey(form->cmdOK), QStringLiteral("Qty1"));
    EXPECT_TRUE(ui->messages.last().request.text.endsWith(QStringLiteral("0")));
    EXPECT_EQ(form->focusWidget(), form->txtQuantity);

    form->txtQuantity->clear();
    // No keeps the form open and the record untouched, so the test can go on with the same form.
    ui->messages.answer(MsgResult::No);
    form->cmdOK->click();
    EXPECT_EQ(topName(), frmMiscItem::kFormName);
    EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("Qty1"))));

    form->txtQuantity->setText(QStringLiteral("0"));
    ui->messages.answer(MsgResult::Yes);
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMiscs"));
    EXPECT_EQ(curMisc.numQuantity, 0);
    // The text is stored as typed beside the number.
    EXPECT_EQ(curMisc.txtQuantity, QStringLiteral("0"));
    EXPECT_EQ(spellQuestions, 0) << "an unchanged description is not spell-checked";

    // The two values together rule out other roundings: rounding halves up would turn 2.5 into 3,
    // and cutting off would turn 3.5 into 3.
    for (const auto& [text, number] : {std::pair{"2.5", 2}, std::pair{"3.5", 4}}) {
        // The comma operator runs GoToForm first and then takes the form now on top. The cast
        // gives null if that is some other form, which the ASSERT catches before the pointer is
        // used.
        frmMiscItem* again =
            dynamic_cast<frmMiscItem*>((appshell::GoToForm(frmMiscItem::kFormName, 1), appshell::TopForm()));
        ASSERT_NE(again, nullptr);
        again->txtQuantity->setText(QString::fromLatin1(text));
        again->cmdOK->click();
        EXPECT_EQ(curMisc.numQuantity, number) << text;
    }
}

TEST_F(MiscItemTest, ChangedDescriptionIsSpellCheckedAndCancelAsksOnlyAfterAChange)
{
    curMisc.txtDesc = QStringLiteral("Pin");
    frmMiscItem* form = openItem();
    ASSERT_NE(form, nullptr);
    form->cmdInstrument->click();
    EXPECT_EQ(topName(), QStringLiteral("frmInstruments"));
    appshell::CloseFormCancel();
    EXPECT_EQ(topName(), frmMiscItem::kFormName);
    EXPECT_EQ(form->txtDesc->toPlainText(), QStringLiteral("Pin"));
    // Going to the instruments and back is no return to the hub, because the item form itself has
    // not closed.
    EXPECT_TRUE(hubReturns.empty());

    form->txtDesc->setPlainText(QStringLiteral("Pinn with a claspp"));
    // The description differs from the stored one, so Cancel asks; No stays on the form with the
    // new text.
    ui->messages.answer(MsgResult::No);
    form->cmdCancel->click();
    EXPECT_EQ(topName(), frmMiscItem::kFormName);
    EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("17"))));

    form->cmdOK->click();
    // Only a lower limit is tested, as the number of questions depends on how many words the
    // checker stops at.
    EXPECT_GT(spellQuestions, 0);
    EXPECT_EQ(curMisc.txtDesc, QStringLiteral("Pinn with a claspp"));
    EXPECT_EQ(topName(), QStringLiteral("frmMiscs"));

    frmMiscItem* again =
        dynamic_cast<frmMiscItem*>((appshell::GoToForm(frmMiscItem::kFormName, 1), appshell::TopForm()));
    ASSERT_NE(again, nullptr);
    // Nothing was changed since opening, so Cancel closes without a question and no answer is
    // queued.
    again->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMiscs"));
    // The first entry came from the OK above, the second from this Cancel.
    ASSERT_EQ(hubReturns.size(), 2u);
    EXPECT_FALSE(hubReturns[1].ok);
}

} // namespace
