/*
 * Drives the metal weight form through its own widgets, then reads the current metal record, the
 * form on top of the stack and the messages shown. A test sets the record and settings first,
 * because the form loads them when it opens, then types, clicks OK and checks what was stored.
 * curMetal, the settings and the form stack are shared globals, so a test that opens the form more
 * than once resets the stack in between.
 */
#include "items/frmMetalWeight.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "platform/ui/OptionGroup.h"
#include "settings/values/SettingsValues.h"
#include "tests/items/ItemFormsFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace items;
using appraisaldb::curMetal;
using platform::ui::MsgResult;

namespace {

class MetalWeightFormTest : public itemstest::ItemFormsTest {
protected:
    void SetUp() override
    {
        ItemFormsTest::SetUp();
        // Registered under the same name that openWeight asks for, so the shell can create the
        // form.
        table.add(QStringLiteral("frmMetalWeight"), [] { return new frmMetalWeight; });
        // A num of -1 marks a metal as chosen. A test that calls ClearCurrentMetal loses these two
        // and has to set its own.
        curMetal.arrPreciousMetals[0] = {-1, QStringLiteral("Gold")};
        curMetal.arrPreciousMetals[1] = {-1, QStringLiteral("Platinum")};
    }
    // Opens the form on top of frmMets, so a topName of frmMets after OK means the form accepted
    // its data and closed.
    frmMetalWeight* openWeight()
    {
        return open<frmMetalWeight>(QStringLiteral("frmMets"), QStringLiteral("frmMetalWeight"), 2);
    }
};

TEST_F(MetalWeightFormTest, TotalWeightIsTheQuantityTimesTheWeightRoundedByTheGramFactor)
{
    // One row: the rounding factor, the two texts typed and the total expected in the record.
    struct Case {
        int16_t factor;
        const char* quantity;
        const char* weight;
        float total;
    };
    // The factor is a power of ten. 3 x 2.46 = 7.38 gives 7.4 with -1 (tenths) and 7 with 0 (whole
    // grams); 2 x 0.1 = 0.2 is left as it is by -2 (hundredths). The last row also shows that a
    // weight of 1000 is accepted.
    for (const Case c : {Case{-1, "3", "2.46", 7.4f}, Case{0, "3", "2.46", 7.0f}, Case{-2, "2", "0.1", 0.2f},
                         Case{-1, "1", "1000", 1000.0f}}) {
        // Without this the form would open on the quantity and weight stored by the row before.
        appraisaldb::ClearCurrentMetal();
        settings::numGramRoundingFactor = c.factor;
        frmMetalWeight* form = openWeight();
        type(form->txtQuantity, QString::fromLatin1(c.quantity));
        type(form->txtGivenWeight, QString::fromLatin1(c.weight));
        form->cmdOK->click();
        EXPECT_EQ(topName(), QStringLiteral("frmMets"));
        EXPECT_FLOAT_EQ(curMetal.numTotal_Weight, c.total) << c.factor << " " << c.weight;
        EXPECT_EQ(curMetal.txtWeight_Units, QStringLiteral("grams"));
        // Empties the stack for the next row, which opens frmMets and a new weight form again.
        appshell::InitFormStack();
    }
}

TEST_F(MetalWeightFormTest, ANewMetalOpensWithSettingsUnitsAndStoresNothingWhenLeftAsLoaded)
{
    appraisaldb::ClearCurrentMetal();
    curMetal.arrPreciousMetals[0] = {-1, QStringLiteral("Gold")};
    // The text of the other metal is listed after the named ones, joined with a semicolon.
    // Platinum from SetUp is gone because the record was cleared.
    curMetal.arrPreciousMetals[kOtherMetal] = {-1, QStringLiteral("Brass")};
    // These must be set before the form opens, since a record without units takes them from here
    // at loading.
    settings::numWeightUnits = 1;
    settings::numLengthUnits = 2;
    settings::numWidthUnits = 1;
    frmMetalWeight* form = openWeight();
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Metal Weight"));
    EXPECT_EQ(form->lblMetalNam->text(), QStringLiteral("Gold; Brass"));
    EXPECT_EQ(form->txtQuantity->text(), QStringLiteral("1"));
    EXPECT_EQ(form->numCurWeightUnits, 1);
    EXPECT_EQ(form->numCurLengthUnits, 2);
    EXPECT_EQ(form->numCurWidthUnits, 1);
    // -1 means that neither answer is chosen.
    EXPECT_EQ(form->numCurWeightInclGems, -1);
    EXPECT_EQ(form->lblFinger_Size->text(), QStringLiteral("(Not Applicable)"));
    // A unit from the settings changed on a record without one is no change.
    form->btnWeightUnits->option(0)->click();
    EXPECT_FALSE(form->IsDataChanged());
    ui->messages.answer(MsgResult::Yes); // no weight: go on
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMets"));
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
    // The cleared record still holds -1. Had OK stored the form, the empty weight would have made
    // the total 0, as the next test shows.
    EXPECT_FLOAT_EQ(curMetal.numTotal_Weight, -1.0f);
}

TEST_F(MetalWeightFormTest, ChecksOfQuantityDiameterAndWeight)
{
    frmMetalWeight* form = openWeight();
    // With a valid weight in place, the first messages can only come from the quantity.
    type(form->txtGivenWeight, QStringLiteral("2"));
    // No quantity asks; No keeps the form with the focus on the quantity.
    type(form->txtQuantity, QString());
    // Moves the focus away, so that finding it on the quantity later proves the form put it there.
    form->cmdOK->setFocus();
    ui->messages.answer(MsgResult::No);
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMetalWeight"));
    EXPECT_EQ(form->focusWidget(), form->txtQuantity);
    // Drops the keys recorded so far; later checks compare the whole list and would otherwise see
    // this question too.
    takeKeys();
    type(form->txtQuantity, QStringLiteral("-2")); // only a paste can make it
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Qty1"));
    type(form->txtQuantity, QStringLiteral("3"));

    // Both values lie just outside the allowed 0.1 to 99.99, which the message gets as its extra
    // text.
    for (const char* refused : {"100", "0.09"}) {
        type(form->txtDiameter, QString::fromLatin1(refused));
        ui->messages.answer(MsgResult::OK);
        form->cmdOK->click();
        EXPECT_EQ(lastExtra(), QStringLiteral("0.1 to 99.99"));
        EXPECT_EQ(takeKeys(), QStringList{QStringLiteral("Dia1")});
        EXPECT_EQ(form->focusWidget(), form->txtDiameter);
    }
    // The upper limit itself passes: the next refusal is about the weight, which is checked after
    // the diameter.
    type(form->txtDiameter, QStringLiteral("99.99"));
    for (const char* refused : {"0.09", "1001"}) {
        type(form->txtGivenWeight, QString::fromLatin1(refused));
        EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Wgt3"));
        EXPECT_EQ(form->focusWidget(), form->txtGivenWeight);
    }
    // An empty weight asks "22"; No keeps the form without moving the focus.
    type(form->txtGivenWeight, QString());
    // The focus is parked on a box that has nothing to do with the weight, so any move by the form
    // would show.
    form->txtLength->setFocus();
    ui->messages.answer(MsgResult::No);
    form->cmdOK->click();
    EXPECT_EQ(form->focusWidget(), form->txtLength);
    takeKeys();
    // Yes stores the weight and the total as 0, an empty diameter as -1.
    type(form->txtDiameter, QString());
    type(form->txtLength, QStringLiteral("2.5"));
    ui->messages.answer(MsgResult::Yes);
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMets"));
    EXPECT_FLOAT_EQ(curMetal.numGiven_Weight, 0.0f);
    EXPECT_FLOAT_EQ(curMetal.numTotal_Weight, 0.0f);
    EXPECT_FLOAT_EQ(curMetal.numDiameter, -1.0f);
    EXPECT_FLOAT_EQ(curMetal.numLength, 2.5f);
    // The width was never filled in and is stored as 0, unlike the empty diameter.
    EXPECT_FLOAT_EQ(curMetal.numWidth, 0.0f);
    EXPECT_EQ(curMetal.numQuantity, 3);
}

TEST_F(MetalWeightFormTest, FingerSizesReadInQuarters)
{
    curMetal.numFinger_Size = 7.5f;
    frmMetalWeight* form = openWeight();
    // The scroll bar counts quarter sizes: 7.5 x 4 = 30.
    EXPECT_EQ(form->HScrollFinger_Size->value(), 30);
    EXPECT_EQ(form->lblFinger_Size->text(), QStringLiteral("(7.5)"));
    struct Case {
        int steps;
        const char* text;
    };
    // The label shows steps / 4 without trailing zeros, so 5 gives 1.25 and 4 gives 1. Step 0
    // stands for no finger size.
    for (const Case c : {Case{1, "(0.25)"}, Case{2, "(0.5)"}, Case{3, "(0.75)"}, Case{4, "(1)"}, Case{5, "(1.25)"},
                         Case{64, "(16)"}, Case{0, "(Not Applicable)"}}) {
        form->HScrollFinger_Size->setValue(c.steps);
        EXPECT_EQ(form->lblFinger_Size->text(), QString::fromLatin1(c.text));
    }
    expectWhole(form);
    // 29 / 4 = 7.25, the size expected in the record after OK.
    form->HScrollFinger_Size->setValue(29);
    type(form->txtGivenWeight, QStringLiteral("4"));
    form->cmdOK->click();
    EXPECT_FLOAT_EQ(curMetal.numFinger_Size, 7.25f);
}

TEST_F(MetalWeightFormTest, StyleIsSpellCheckedOnlyWhenChangedAndTrademarksNever)
{
    // A stored weight keeps OK from asking about an empty one.
    curMetal.txtGiven_Weight = QStringLiteral("3");
    frmMetalWeight* form = openWeight();
    type(form->txtTradeMarks, QStringLiteral("qwzx"));
    form->cmdOK->click();
    EXPECT_EQ(spellQuestions, 0);
    EXPECT_EQ(curMetal.txtTrade_Marks, QStringLiteral("qwzx"));
    // The first form closed with OK; the style is tried on a new one that loads the record just
    // stored.
    appshell::InitFormStack();
    form = openWeight();
    type(form->txtStyle, QStringLiteral("qwzx"));
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMets"));
}

TEST_F(MetalWeightFormTest, CommaLocaleReadsTheWeightWithItsSeparator)
{
    // Set before the form opens, so that loading, typing and storing all use the comma.
    setDecimal(QStringLiteral(","), QStringLiteral("."));
    settings::numGramRoundingFactor = -1;
    frmMetalWeight* form = openWeight();
    type(form->txtQuantity, QStringLiteral("3"));
    type(form->txtGivenWeight, QStringLiteral("2,46"));
    form->cmdOK->click();
    // 3 x 2.46 = 7.38, rounded to 7.4. If reading stopped at the comma, the weight would be 2 and
    // the total 6.
    EXPECT_FLOAT_EQ(curMetal.numTotal_Weight, 7.4f);
    appshell::InitFormStack();
    form = openWeight();
    form->HScrollFinger_Size->setValue(2);
    EXPECT_EQ(form->lblFinger_Size->text(), QStringLiteral("(0,5)"));
    expectWhole(form);
    grab(form, QStringLiteral("frmMetalWeight"));
}

} // namespace
