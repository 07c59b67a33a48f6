/*
 * Drives the page setup form through its own widgets and checks what reaches settings::PageSetups,
 * the dialog result and the changed-data flag. The fixture puts known setups in slots 3 and 4, so
 * the expected values are literals. A form test opens the form above the menu, queues the answer
 * to a message box before the click or validation that raises it, then looks whether the menu is
 * back on top or the form stayed. Margin formatting is checked without a form.
 */
#include "customization/PaperRules.h"
#include "customization/frmPaper.h"
#include "platform/ui/OptionGroup.h"
#include "tests/editors1/EditorsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>

#include <gtest/gtest.h>

using customization::frmPaper;
using editorstest::MsgResult;
namespace s = settings;

namespace {

class PaperTest : public editorstest::EditorsTest {
protected:
    // Writes the two setups after the base SetUp, so these values are the ones in memory when a
    // test opens the form.
    void SetUp() override
    {
        EditorsTest::SetUp();
        s::PageSetup certificate;
        certificate.Num_Copies = 2;
        certificate.Print_Orientation = 0;
        certificate.Frame_All_Around = 1;
        certificate.Print_Units = 0;
        certificate.Top_Margin = 0.5f;
        certificate.Bottom_Margin = 0.75f;
        certificate.Left_Margin = 1.0f;
        // Below the usual range, so finishing with this margin untouched raises a question. A test
        // must queue an answer for it or type another right margin first.
        certificate.Right_Margin = 0.125f;
        certificate.SubTitle_Indent = 1.0f;
        certificate.SubTitle_New_Line = -1;
        certificate.Summary_Indent = 1.5f;
        certificate.Line_Under_Header = 3;
        s::PageSetups[3] = certificate;
        // The copy differs in copies and frame alone; the border choice, 5 against 1, tells which
        // slot the form has loaded.
        s::PageSetup mini = certificate;
        mini.Num_Copies = 1;
        mini.Frame_All_Around = 5;
        s::PageSetups[4] = mini;
    }
    frmPaper* openPaper()
    {
        frmPaper* form = open<frmPaper>();
        EXPECT_NE(form, nullptr);
        return form;
    }
    // A QLabel has no click(), so the press and release are sent by hand at a point inside the
    // tile. sendEvent is synchronous: the choice is made when this returns. On the release the
    // pressed-button set is already empty, as Qt reports it.
    static void clickTile(QLabel* tile)
    {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, tile->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, tile->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(tile, &press);
        QApplication::sendEvent(tile, &release);
    }
};

TEST(PaperRules, MarginsShowOneToThreeDecimals)
{
    // Trailing zeros go, but one decimal stays: 1.0 and not 1. The fourth decimal is rounded away,
    // so 1.23456 becomes 1.235.
    const std::pair<float, const char*> cases[] = {{0.5f, "0.5"},       {1.0f, "1.0"}, {0.125f, "0.125"},
                                                   {1.23456f, "1.235"}, {0.0f, "0.0"}, {12.0f, "12.0"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(customization::FormatMargin(value), QString::fromLatin1(text)) << value;
}

TEST_F(PaperTest, OpensOnTheCertificatesSetupAndFinishWithoutChangeMarksNothing)
{
    frmPaper* form = openPaper();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Page Setup"));
    EXPECT_TRUE(form->lblMini_Maxi->isHidden());
    EXPECT_EQ(form->txtNumCopies->text(), QStringLiteral("2"));
    EXPECT_EQ(form->txtBottom->text(), QStringLiteral("0.75"));
    EXPECT_EQ(form->txtRight->text(), QStringLiteral("0.125"));
    EXPECT_EQ(form->txtSubTitleIndent->text(), QStringLiteral("1.0"));
    // The stored -1 stands for a ticked box; clearing the tick stores 0.
    EXPECT_TRUE(form->chkSubTitleNewLine->isChecked());
    EXPECT_EQ(form->btnBorder->chosen(), 1);
    EXPECT_FALSE(form->PaperChanged());
    lookAtTabs(form, nullptr, QStringLiteral("frmPaper"));

    ui.messages.answer(MsgResult::Yes); // the right margin of 0.125 is unusual
    form->cmdOk->click();
    EXPECT_TRUE(backOnMenu());
    // Finish reports OK even when nothing changed; the data flag alone tells whether there was an
    // edit.
    EXPECT_EQ(appshell::numDialogOK, -1);
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
}

TEST_F(PaperTest, MarginsAreRefusedOutsideTheirBoundAndAskedOutsideTheUsualRange)
{
    enum Outcome { Pass, Ask, Refuse };
    // Bounds differ by side: 5.5 is refused at the bottom but merely questioned on the left, where
    // the limit is 6. The limit itself is still accepted after a question, and an empty box is
    // treated like 0.
    const struct {
        int box;
        const char* text;
        Outcome outcome;
        const char* extra;
    } cases[] = {
        {customization::kMarginTop, "0.25", Pass, ""},
        {customization::kMarginTop, "1.5", Pass, ""},
        {customization::kMarginTop, "0", Ask, ""},
        {customization::kMarginTop, "", Ask, ""},
        {customization::kMarginTop, "5", Ask, ""},
        {customization::kMarginTop, "5.01", Refuse, "0 to 5"},
        {customization::kMarginBottom, "5.5", Refuse, "0 to 5"},
        {customization::kMarginLeft, "6", Ask, ""},
        {customization::kMarginLeft, "5.5", Ask, ""},
        {customization::kMarginRight, "6.01", Refuse, "0 to 6"},
        {customization::kMarginRight, "1.49", Pass, ""},
    };
    frmPaper* form = openPaper();
    ASSERT_NE(form, nullptr);
    // Indexed by the box field, so the order has to match the kMargin constants.
    QLineEdit* boxes[] = {form->txtTop, form->txtBottom, form->txtLeft, form->txtRight};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " '" << c.text << "'");
        // Resets all four margins, because the fixture's right margin of 0.125 or the previous
        // case's text would raise its own message.
        for (QLineEdit* box : boxes)
            box->setText(QStringLiteral("1.0"));
        type(boxes[c.box], QString::fromLatin1(c.text));
        // Moves the focus away, so finding it in the failing box later proves that ValidatePaper
        // put it there.
        form->txtSummaryIndent->setFocus();
        const std::size_t before = ui.messages.count();
        if (c.outcome == Pass) {
            EXPECT_TRUE(form->ValidatePaper());
            EXPECT_EQ(ui.messages.count(), before);
            continue;
        }
        ui.messages.answer(c.outcome == Ask ? MsgResult::No : MsgResult::OK);
        EXPECT_FALSE(form->ValidatePaper());
        EXPECT_EQ(ui.messages.count(), before + 1);
        EXPECT_EQ(form->focusWidget(), boxes[c.box]);
        if (c.outcome == Refuse) {
            EXPECT_EQ(lastKey(), QStringLiteral("Mrg1"));
            EXPECT_EQ(lastExtra(), QString::fromLatin1(c.extra));
        } else {
            EXPECT_TRUE(lastAsked(QStringLiteral("Mrg1")));
            // The text is unchanged, so the same question returns and now gets Yes.
            ui.messages.answer(MsgResult::Yes);
            EXPECT_TRUE(form->ValidatePaper()) << "Yes keeps the margin";
        }
    }

    // Only the first failing margin is reported.
    form->txtTop->setText(QStringLiteral("9"));
    form->txtBottom->setText(QStringLiteral("9"));
    ui.messages.answer(MsgResult::OK);
    form->cmdOk->click();
    EXPECT_EQ(form->focusWidget(), form->txtTop);
    EXPECT_EQ(lastExtra(), QStringLiteral("0 to 5"));
    EXPECT_EQ(topName(), frmPaper::kFormName);
}

TEST_F(PaperTest, FinishStoresTheFormIntoItsKindOnly)
{
    frmPaper* form = openPaper();
    ASSERT_NE(form, nullptr);
    type(form->txtNumCopies, QString());
    clickTile(form->lblOrientation[1]);
    EXPECT_EQ(form->btnOrientation->chosen(), 1);
    option(form, QStringLiteral("btnUnits"), 1)->click();
    EXPECT_EQ(form->txtTop->text(), QStringLiteral("0.5")) << "switching the unit converts nothing";
    option(form, QStringLiteral("btnBorder"), 7)->click();
    // Replaces 0.125, without which Finish would ask and the message count at the end would not be
    // 0.
    type(form->txtRight, QStringLiteral("1.25"));
    type(form->txtSummaryIndent, QStringLiteral("2"));
    form->chkSubTitleNewLine->setChecked(false);
    EXPECT_TRUE(form->PaperChanged());

    form->imgFinish->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    const s::PageSetup& stored = s::PageSetups[3];
    EXPECT_EQ(stored.Num_Copies, 0) << "an empty copies box stores 0 without a message";
    EXPECT_EQ(stored.Print_Orientation, 1);
    EXPECT_EQ(stored.Print_Units, 1);
    EXPECT_EQ(stored.Frame_All_Around, 7);
    EXPECT_FLOAT_EQ(stored.Top_Margin, 0.5f);
    EXPECT_FLOAT_EQ(stored.Right_Margin, 1.25f);
    EXPECT_FLOAT_EQ(stored.Summary_Indent, 2.0f);
    EXPECT_EQ(stored.SubTitle_New_Line, 0);
    EXPECT_EQ(stored.Line_Under_Header, 3) << "the layout editor's fields stay";
    EXPECT_EQ(s::PageSetups[4].Frame_All_Around, 5);
    EXPECT_EQ(ui.messages.count(), 0u);
}

TEST_F(PaperTest, TheMiniCertificateEditsItsOwnSetup)
{
    // Has to be set before the form opens: it decides which slot is loaded and stored.
    customization::numSetupKind = 4;
    frmPaper* form = openPaper();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->lblMini_Maxi->isHidden());
    EXPECT_EQ(form->lblMini_Maxi->text(), QStringLiteral("MINI CERTIFICATE SETTINGS"));
    EXPECT_EQ(form->btnBorder->chosen(), 5);
    lookAtTabs(form, nullptr, QStringLiteral("frmPaper_mini"));
    type(form->txtNumCopies, QStringLiteral("3"));
    type(form->txtRight, QStringLiteral("0.5"));
    form->cmdOk->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(s::PageSetups[4].Num_Copies, 3);
    EXPECT_EQ(s::PageSetups[3].Num_Copies, 2);
}

TEST_F(PaperTest, CancelAsksOnlyAfterAChange)
{
    frmPaper* form = openPaper();
    ASSERT_NE(form, nullptr);
    form->cmdCancel->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(ui.messages.count(), 0u);

    form = openPaper();
    ASSERT_NE(form, nullptr);
    type(form->txtTop, QStringLiteral("0.75"));
    // No keeps the form and its edit, so the second Cancel asks again and needs its own answer.
    ui.messages.answer(MsgResult::No);
    form->cmdCancel->click();
    EXPECT_EQ(topName(), frmPaper::kFormName);
    EXPECT_TRUE(lastAsked(QStringLiteral("17")));
    ui.messages.answer(MsgResult::Yes);
    form->cmdCancel->click();
    EXPECT_TRUE(backOnMenu());
    EXPECT_EQ(appshell::numDialogOK, 0);
    EXPECT_FLOAT_EQ(s::PageSetups[3].Top_Margin, 0.5f);
    EXPECT_EQ(appraisaldb::numDataChanged, 0);
}

} // namespace

namespace {

TEST_F(PaperTest, EscapeInATextBoxCancels)
{
    frmPaper* form = openPaper();
    ASSERT_NE(form, nullptr);
    form->txtNumCopies->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the box and not to the form, to show that a focused box lets Escape through. Nothing
    // was edited, so no answer is queued.
    QApplication::sendEvent(form->txtNumCopies, &escape);
    EXPECT_TRUE(backOnMenu());
}

} // namespace
