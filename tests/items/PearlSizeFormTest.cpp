/*
 * Drives the pearl size form for single pearls and for strands, and checks both the refusals and
 * what curPearl holds after OK. A single pearl needs a quantity and a size; ticking the strand box
 * adds a maximum size, a composition, a style and up to three lengths. Boxes that do not apply are
 * hidden, and their contents must not be stored. Most strand cases start from one helper that
 * leaves only the lengths open.
 */
#include "items/frmPearlSize.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "platform/ui/OptionGroup.h"
#include "settings/values/SettingsValues.h"
#include "tests/items/ItemFormsFixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace items;
using appraisaldb::curPearl;
using platform::ui::MsgResult;

namespace {

class PearlSizeFormTest : public itemstest::ItemFormsTest {
protected:
    void SetUp() override
    {
        ItemFormsTest::SetUp();
        // The form is created by this name when openSize asks for it.
        table.add(QStringLiteral("frmPearlSize"), [] { return new frmPearlSize; });
    }
    frmPearlSize* openSize() { return open<frmPearlSize>(QStringLiteral("frmPers"), QStringLiteral("frmPearlSize")); }

    // A strand of triple style with nature and composition chosen, ready but for its lengths.
    frmPearlSize* tripleStrand()
    {
        frmPearlSize* form = openSize();
        // With a nature chosen, OK does not open with the question about it.
        form->btnNature->option(9)->click();
        type(form->txtQuantity, QStringLiteral("120"));
        type(form->txtSize, QStringLiteral("7"));
        // The strand is ticked before the fields below, as the style frame is shown only for a
        // strand.
        tick(form->chkStrand, true);
        // Must not be below the size of 7, or OK would refuse it before it reaches the lengths.
        type(form->txtMaxSize, QStringLiteral("7.5"));
        form->btnComposition->option(0)->click();
        // Option 2 is the triple strand, the style that shows all three length boxes.
        form->btnStyle->option(2)->click();
        return form;
    }
    // Fills the boxes in the order in which they are stored: numLength, numLength1 and numLength2.
    void lengths(frmPearlSize* form, const char* a, const char* b, const char* c)
    {
        type(form->txtLength[0], QString::fromLatin1(a));
        type(form->txtLength[1], QString::fromLatin1(b));
        type(form->txtLength[2], QString::fromLatin1(c));
    }
};

TEST_F(PearlSizeFormTest, QuantityAndSizeChecksOfASinglePearl)
{
    frmPearlSize* form = openSize();
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Pearl Size"));
    EXPECT_EQ(form->txtQuantity->text(), QStringLiteral("1"));
    EXPECT_FALSE(form->fraStyle->isVisibleTo(form));
    EXPECT_EQ(form->lblSize->text(), QStringLiteral("Size:"));
    // No nature asks first; Yes goes on to the quantity.
    for (const char* quantity : {"", "0", "x3"}) {
        type(form->txtQuantity, QString::fromLatin1(quantity));
        // Two answers for each pass: Yes to the missing nature, then OK to the refused quantity.
        ui->messages.answerAll({MsgResult::Yes, MsgResult::OK});
        form->cmdOk->click();
        EXPECT_EQ(takeKeys(), (QStringList{QStringLiteral("Please confirm:"), QStringLiteral("Qty1")})) << quantity;
        EXPECT_EQ(form->focusWidget(), form->txtQuantity);
    }
    form->btnNature->option(kOtherNature)->click();
    // A blank is no text for the other nature.
    type(form->txtNature, QStringLiteral(" "));
    EXPECT_EQ(refusal(form->cmdOk), QStringLiteral("Nat2"));
    form->btnNature->option(4)->click();
    EXPECT_FALSE(form->txtNature->isVisibleTo(form));
    type(form->txtQuantity, QStringLiteral("2"));
    // Just below the range, just above it, and empty: a size is required, and all three give the
    // same refusal.
    for (const char* size : {"0.99", "50.01", ""}) {
        type(form->txtSize, QString::fromLatin1(size));
        EXPECT_EQ(refusal(form->cmdOk), QStringLiteral("Siz1")) << size;
        EXPECT_EQ(form->focusWidget(), form->txtSize);
    }
    // The upper limit itself is accepted.
    type(form->txtSize, QStringLiteral("50"));
    // Hidden boxes of a non-strand are no change and are not stored.
    type(form->txtMaxSize, QStringLiteral("9"));
    form->cmdOk->click();
    EXPECT_EQ(topName(), QStringLiteral("frmPers"));
    EXPECT_EQ(curPearl.numNature, 4);
    EXPECT_EQ(curPearl.txtNature, QStringLiteral("Natural"));
    EXPECT_EQ(curPearl.numQuantity, 2);
    EXPECT_FLOAT_EQ(curPearl.numSize, 50.0f);
    EXPECT_EQ(curPearl.numStrand, 0);
    EXPECT_FLOAT_EQ(curPearl.numMax_Size, -1.0f);
    EXPECT_EQ(curPearl.txtMax_Size, QString());
    EXPECT_EQ(curPearl.numStyle, -1);
}

TEST_F(PearlSizeFormTest, StrandChecksMaximumSizeAndTheOrderOfThreeLengths)
{
    frmPearlSize* form = tripleStrand();
    EXPECT_TRUE(form->fraStyle->isVisibleTo(form));
    EXPECT_TRUE(form->txtLength[2]->isVisibleTo(form));
    EXPECT_TRUE(form->lblLength[0]->isVisibleTo(form));
    // Smaller than the size of 7, which is a different refusal from a maximum outside the range,
    // tested next.
    type(form->txtMaxSize, QStringLiteral("6.5"));
    EXPECT_EQ(refusal(form->cmdOk), QStringLiteral("Siz3"));
    type(form->txtMaxSize, QStringLiteral("51"));
    EXPECT_EQ(refusal(form->cmdOk), QStringLiteral("Siz2"));
    // A maximum equal to the size passes; the next refusal is about the lengths.
    type(form->txtMaxSize, QStringLiteral("7"));
    // Only the middle length is out of range, and the focus must go to that very box.
    lengths(form, "16", "1000", "20");
    EXPECT_EQ(refusal(form->cmdOk), QStringLiteral("Len1"));
    EXPECT_EQ(form->focusWidget(), form->txtLength[1]);
    // The middle length has to lie between the outer two. 16, 20, 18 neither rises nor falls
    // throughout, so the middle box is refused.
    lengths(form, "16", "20", "18");
    EXPECT_EQ(refusal(form->cmdOk), QStringLiteral("Len3"));
    EXPECT_EQ(form->focusWidget(), form->txtLength[1]);
    // Rising, falling and partly equal lengths are all in order.
    for (const auto& ok : {std::array{"16", "18", "20"}, std::array{"20", "18", "16"}, std::array{"18", "18", "16"}}) {
        lengths(form, ok[0], ok[1], ok[2]);
        // Calls the check directly, because a successful OK would close the form after the first
        // set.
        EXPECT_TRUE(form->ValidateData()) << ok[0] << ok[1] << ok[2];
    }
    form->cmdOk->click();
    EXPECT_EQ(topName(), QStringLiteral("frmPers"));
    EXPECT_EQ(curPearl.txtStyle, QStringLiteral("Triple strand"));
    // The last set tried, 18, 18, 16, is the one that OK stores.
    EXPECT_FLOAT_EQ(curPearl.numLength2, 16.0f);
    EXPECT_EQ(curPearl.txtComposition, QStringLiteral("Uniform"));
    EXPECT_EQ(curPearl.txtLength_Units, QStringLiteral("inch"));
}

TEST_F(PearlSizeFormTest, InACommaLocaleTheLengthsAreCheckedAsTheyWillBeStored)
{
    // Set before the form is opened, so that its boxes are read with the comma.
    setDecimal(QStringLiteral(","), QStringLiteral("."));
    frmPearlSize* form = tripleStrand();
    // Replaces the size and maximum that the helper typed; the maximum there was written with a
    // point.
    type(form->txtSize, QStringLiteral("6,5"));
    type(form->txtMaxSize, QStringLiteral("7,5"));
    // Read plainly, 16,9 / 16,5 / 16,7 would all be 16 and pass.
    lengths(form, "16,9", "16,5", "16,7");
    EXPECT_EQ(refusal(form->cmdOk), QStringLiteral("Len3"));
    // The same three numbers in rising order now pass, and the record must keep their decimals.
    lengths(form, "16,5", "16,7", "16,9");
    form->cmdOk->click();
    EXPECT_EQ(topName(), QStringLiteral("frmPers"));
    EXPECT_FLOAT_EQ(curPearl.numLength, 16.5f);
    EXPECT_FLOAT_EQ(curPearl.numLength1, 16.7f);
    EXPECT_FLOAT_EQ(curPearl.numSize, 6.5f);
}

TEST_F(PearlSizeFormTest, AStrandWithoutStyleKeepsTheFirstLengthAndUntickingClearsTheStrand)
{
    // Set before opening: a pearl without a length unit takes it from the settings.
    settings::numLengthUnits = 1;
    frmPearlSize* form = tripleStrand();
    EXPECT_EQ(form->numCurLengthUnits, 1);
    lengths(form, "17", "18", "19");
    // Clears the style. Without one, only the first length applies and the other two boxes
    // disappear.
    stonestest::UserDoubleClick(form->btnStyle->option(2));
    EXPECT_EQ(form->numCurStyle, -1);
    EXPECT_FALSE(form->txtLength[1]->isVisibleTo(form));
    EXPECT_FALSE(form->lblLength[0]->isVisibleTo(form));
    ui->messages.answer(MsgResult::Yes); // no style
    form->cmdOk->click();
    EXPECT_EQ(topName(), QStringLiteral("frmPers"));
    EXPECT_EQ(curPearl.numStyle, -1);
    EXPECT_EQ(curPearl.txtStyle, QString());
    EXPECT_EQ(curPearl.txtLength, QStringLiteral("17"));
    // 18 and 19 are still in the hidden boxes, but they are stored as empty text and -1.
    EXPECT_EQ(curPearl.txtLength1, QString());
    EXPECT_FLOAT_EQ(curPearl.numLength1, -1.0f);
    EXPECT_EQ(curPearl.txtLength_Units, QStringLiteral("cm."));

    // Opens a new form on the record just stored, to show that a strand without a style loads back
    // unchanged.
    appshell::InitFormStack();
    form = openSize();
    EXPECT_TRUE(form->chkStrand->isChecked());
    EXPECT_EQ(form->numCurLengthUnits, 1);
    EXPECT_FALSE(form->IsDataChanged());
    expectWhole(form);
    grab(form, QStringLiteral("frmPearlSize"));
    // Unticking counts as a change by itself, and OK then resets the length, its unit and the
    // composition.
    tick(form->chkStrand, false);
    EXPECT_TRUE(form->IsDataChanged());
    form->cmdOk->click();
    EXPECT_EQ(curPearl.numStrand, 0);
    EXPECT_EQ(curPearl.txtLength, QString());
    EXPECT_EQ(curPearl.numLength_Units, -1);
    EXPECT_EQ(curPearl.numComposition, -1);
}

} // namespace
