/*
 * Drives the pearl attributes form and compares its choices with curPearl after OK or Cancel. Each
 * option group keeps its current choice in a numCur member, where 0 is a real choice and -1 is
 * none, and OK copies the choices as number and text into the record. The tests cover the
 * questions for groups left empty, the text required by an "other" choice, and the reopening of a
 * stored pearl.
 */
#include "items/frmPearl.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "platform/ui/OptionGroup.h"
#include "tests/items/ItemFormsFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace items;
using appraisaldb::curPearl;
using platform::ui::MsgResult;

namespace {

class PearlFormTest : public itemstest::ItemFormsTest {
protected:
    void SetUp() override
    {
        ItemFormsTest::SetUp();
        // The form is created by this name when openPearl asks for it.
        table.add(QStringLiteral("frmPearl"), [] { return new frmPearl; });
    }
    frmPearl* openPearl() { return open<frmPearl>(QStringLiteral("frmPers"), QStringLiteral("frmPearl"), 2); }
    // Gives the field label of each message in the order shown, so a test can check both which
    // questions came and their sequence.
    QStringList labelsAsked() const
    {
        QStringList labels;
        // The label follows the last carriage return (13) of a message. Section -1 takes that last
        // part and drops the wording before it; a text without the character comes back whole.
        for (const auto& shown : ui->messages.shown())
            labels << shown.request.text.section(QChar(13), -1);
        return labels;
    }
};

TEST_F(PearlFormTest, AnEmptyFormAsksInOrderAndStoresNothingChosen)
{
    frmPearl* form = openPearl();
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Pearl Attributes"));
    // One Yes for each of the four groups that ask; Yes accepts the missing choice and goes on to
    // the next.
    ui->messages.answerAll({MsgResult::Yes, MsgResult::Yes, MsgResult::Yes, MsgResult::Yes});
    type(form->txtLuster, QString());
    form->txtDesc->setPlainText(QStringLiteral("Lustrous strand"));
    form->cmdOK->click();
    const QStringList asked = labelsAsked();
    // Stops here on a wrong count, because the loop indexes the list.
    ASSERT_EQ(asked.size(), 4);
    for (int i = 0; i < 4; ++i) {
        // The order of this array is the order in which the form checks its groups.
        const char* label = std::array{"Shp1", "Clr1", "Sur1", "Mat1"}[static_cast<std::size_t>(i)];
        EXPECT_EQ(asked[i], appshell::GetLabelText(QString::fromLatin1(label)));
    }
    EXPECT_EQ(topName(), QStringLiteral("frmPers"));
    EXPECT_NE(appraisaldb::numDataChanged, 0);
    EXPECT_EQ(curPearl.numShape, -1);
    // Luster is left without a choice as well, yet it raises no question: the four messages above
    // are all accounted for.
    EXPECT_EQ(curPearl.numLuster, -1);
    EXPECT_EQ(curPearl.txtOrient, QString());
    EXPECT_EQ(curPearl.txtDesc, QStringLiteral("Lustrous strand"));
}

TEST_F(PearlFormTest, ColourNamesAnswerClicksAndOtherTextsAreRequired)
{
    // Shape, surface and matching are filled in advance, so that OK has only the colour and the
    // later fields to object to.
    curPearl.numShape = 0;
    curPearl.txtShape = QStringLiteral("Round");
    curPearl.numSurface = 0;
    curPearl.txtSurface = QStringLiteral("Clean (Cl)");
    curPearl.numMatching = 1;
    curPearl.txtMatching = QStringLiteral("Excellent (E)");
    frmPearl* form = openPearl();
    EXPECT_EQ(form->numCurShape, 0);
    // A name label acts like its option: the first click chooses it and the second takes the
    // choice back to -1.
    stonestest::UserClick(form->lblColor[2]);
    EXPECT_EQ(form->numCurColor, 2);
    EXPECT_TRUE(form->btnColor->option(2)->isChecked());
    stonestest::UserClick(form->lblColor[2]);
    EXPECT_EQ(form->numCurColor, -1);
    EXPECT_FALSE(form->btnColor->option(2)->isChecked());
    EXPECT_EQ(form->lblColor[11]->text(), QStringLiteral("Brown"));

    // Choosing the other colour swaps its label for a text box, which must then be filled.
    form->btnColor->option(kOtherPearlColor)->click();
    EXPECT_TRUE(form->txtColor->isVisibleTo(form));
    EXPECT_FALSE(form->lblColor[kOtherPearlColor]->isVisibleTo(form));
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Clr2"));
    type(form->txtColor, QStringLiteral("Lavender"));
    form->btnLuster->option(kOtherLuster)->click();
    // Blanks alone count as no text and are refused.
    type(form->txtLuster, QStringLiteral("   "));
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Lus2"));
    EXPECT_EQ(form->focusWidget(), form->txtLuster);
    // Leading blanks are not trimmed when there is real text; the record is expected to hold them.
    type(form->txtLuster, QStringLiteral("  soft"));
    // The other enhancement needs its text while ticked; unticked it is stored empty.
    tick(form->chkEnhancement[kOtherPearlEnhancement], true);
    EXPECT_TRUE(form->txtEnhancement->isVisibleTo(form));
    EXPECT_EQ(refusal(form->cmdOK), QStringLiteral("Enh1"));
    // This text is typed and then hidden by unticking. It must not reach the record.
    type(form->txtEnhancement, QStringLiteral("Bleached"));
    tick(form->chkEnhancement[kOtherPearlEnhancement], false);
    EXPECT_FALSE(form->txtEnhancement->isVisibleTo(form));
    tick(form->chkEnhancement[0], true);
    tick(form->chkCircled, true);
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmPers"));
    EXPECT_EQ(curPearl.numColor, kOtherPearlColor);
    EXPECT_EQ(curPearl.txtColor, QStringLiteral("Lavender"));
    EXPECT_EQ(curPearl.txtLuster, QStringLiteral("  soft"));
    EXPECT_NE(curPearl.numCircled, 0);
    // A ticked enhancement is stored with its own caption as the text.
    EXPECT_EQ(curPearl.arrPearlEnhancements[0].txt, QStringLiteral("Dyeing"));
    EXPECT_EQ(curPearl.arrPearlEnhancements[kOtherPearlEnhancement].num, 0);
    EXPECT_EQ(curPearl.arrPearlEnhancements[kOtherPearlEnhancement].txt, QString());
}

TEST_F(PearlFormTest, AStoredPearlReopensUnchangedAndInstrumentsLeaveItAsItWas)
{
    // Number and text are given for each group that would otherwise ask, and the form has to load
    // them without marking a change.
    curPearl.numShape = 8;
    curPearl.txtShape = QStringLiteral("Heart");
    curPearl.numColor = 11;
    curPearl.txtColor = QStringLiteral("Brown");
    curPearl.numSurface = 1;
    curPearl.txtSurface = QStringLiteral("Lightly Blemished (LB)");
    curPearl.numMatching = 0;
    curPearl.txtMatching = QStringLiteral("No Comment (N/C)");
    curPearl.numNacre = 5;
    curPearl.txtNacre = QStringLiteral("Nucleus Visible (NV)");
    curPearl.arrPearlEnhancements[kOtherPearlEnhancement] = {-1, QStringLiteral("Waxed")};
    // A word the spelling check would stop at. No question may come, since the description is
    // never edited.
    curPearl.txtDesc = QStringLiteral("qwzx never checked");
    frmPearl* form = openPearl();
    EXPECT_EQ(form->txtShape->text(), QStringLiteral("Heart"));
    EXPECT_TRUE(form->txtEnhancement->isVisibleTo(form));
    EXPECT_FALSE(form->IsDataChanged());
    form->cmdInstrument->click();
    EXPECT_EQ(topName(), QStringLiteral("frmInstruments"));
    // Closing the instruments with OK brings the same form back, and its data must still count as
    // unchanged.
    appshell::CloseFormOK();
    EXPECT_EQ(topName(), QStringLiteral("frmPearl"));
    EXPECT_FALSE(form->IsDataChanged());
    expectWhole(form);
    grab(form, QStringLiteral("frmPearl"));
    // A double click on the chosen option clears it, which is the change that makes Cancel ask.
    stonestest::UserDoubleClick(form->btnNacre->option(5));
    EXPECT_EQ(form->numCurNacre, -1);
    ui->messages.answer(MsgResult::Yes);
    form->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmPers"));
    // The form only altered its own numCurNacre. The record is written by OK, so after Cancel it
    // still holds 5.
    EXPECT_EQ(curPearl.numNacre, 5);
    EXPECT_EQ(spellQuestions, 0);
}

} // namespace
