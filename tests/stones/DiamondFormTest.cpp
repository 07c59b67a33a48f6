/*
 * Drives the diamond form through its widgets: a test fills the records, opens the form, clicks
 * cells and options, and presses OK or Cancel. It then looks at the records, the form on top and
 * the messages shown. Answers to messages are queued before the click that raises them, because
 * the message is dealt with inside that click. The form reads the records as it opens, so grades
 * and grading system have to be set beforehand. Cancel leads back to frmGemStone, and OK leads on
 * to the cut grade or the enhancements.
 */
#include "stones/frmDiamond.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "platform/ui/OptionGroup.h"
#include "stones/GradeScaleRow.h"
#include "tests/stones/StoneFormsFixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace stones;
using appraisaldb::curGem;
using appraisaldb::curJewelry;
using platform::ui::MsgResult;

namespace {

// Sets up a round diamond with its forms registered, and finds the form's controls by object name.
class DiamondFormTest : public stonestest::StoneFormsTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so that the form entries and record values added below are
        // not overwritten by it.
        StoneFormsTest::SetUp();
        table.add(QStringLiteral("frmDiamond"), [] { return new frmDiamond; });
        // The tests look only at which form is on top after OK, so a form that carries the right
        // name is enough here.
        table.add(QStringLiteral("frmDiaCut"), [] { return new stonestest::StandInForm(QStringLiteral("frmDiaCut")); });
        curGem.numStone = 76;
        curGem.txtStone = QStringLiteral("Diamond");
        // Shape 0 with a single stone sends OK to frmDiaCut; a test that sets a quantity of 2 ends
        // at frmEnhance instead.
        curGem.numShape = 0;
        curGem.txtShape = QStringLiteral("Round Brilliant");
    }

    frmDiamond* openDiamond() { return open<frmDiamond>(QStringLiteral("frmDiamond")); }

    // The number in the object name is the zero-based cell index, the same one that is stored in
    // the gem record.
    QLabel* clarity(frmDiamond* form, int i) { return child<QLabel>(form, QStringLiteral("lblClarity_%1").arg(i)); }
    QLabel* colour(frmDiamond* form, int i) { return child<QLabel>(form, QStringLiteral("lblColor_%1").arg(i)); }
    // Joins the group's prefix and the option index, so "btnCulet" with 8 finds the button named
    // btnCulet_8.
    QAbstractButton* option(frmDiamond* form, const char* group, int i)
    {
        return child<QAbstractButton>(form, QStringLiteral("%1_%2").arg(QString::fromLatin1(group)).arg(i));
    }

    // Tells a marked cell by its palette: the background has taken the text colour. The second
    // condition keeps an ordinary light cell from passing when its text and background colours
    // happen to be equal.
    static bool invertedLook(const QLabel* cell)
    {
        return cell->palette().color(QPalette::Window) == cell->palette().color(QPalette::Active, QPalette::Text) &&
               cell->palette().color(QPalette::Window) != QApplication::palette().color(QPalette::Base);
    }

    // Saves a picture for viewing by eye; no expectation depends on it.
    void saveScreenshot(QWidget* form, const QString& name)
    {
        form->grab().save(QStringLiteral("/tmp/") + name + QStringLiteral(".png"));
    }
};

TEST_F(DiamondFormTest, GiaScalesShowTheStoredGradesAndNextGoesToTheCutGrade)
{
    curJewelry.numGrading_System = 0;
    // Cell 5 lies between VVS1 at 4 and VVS2 at 6, which is why three cells are expected to be
    // marked further down.
    curGem.numClarity = 5;
    curGem.txtClarity = QStringLiteral("VVS1-VVS2");
    curGem.numColor = 6;
    curGem.txtColor = QStringLiteral("G");
    frmDiamond* form = openDiamond();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Diamond Attributes"));
    EXPECT_EQ(form->lblStone->text(), QStringLiteral("Diamond"));
    EXPECT_EQ(form->lblShape->text(), QStringLiteral("Round Brilliant"));
    EXPECT_NE(form->findChild<QLabel*>(QStringLiteral("lblClarity_22")), nullptr);
    // The 23 cells are numbered 0 to 22, so a label 23 would mean one cell too many.
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblClarity_23")), nullptr);
    EXPECT_EQ(colour(form, 44)->text(), QStringLiteral("Z"));
    // GIA clarity has five bands, numbered 0 to 4. Colour has six, 0 to 5, and therefore five
    // dividing lines, of which lnColorVertical_4 is the last.
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblClarityDesc_4"))->text(), QStringLiteral("Imperfect"));
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("lblColorDesc_5"))->text(), QStringLiteral("Fancy Yellow"));
    EXPECT_NE(form->findChild<QFrame*>(QStringLiteral("lnColorVertical_4")), nullptr);
    EXPECT_EQ(form->numLastColorCell, 44);
    EXPECT_EQ(form->numCurClarity, 5);
    EXPECT_TRUE(invertedLook(clarity(form, 4)) && invertedLook(clarity(form, 5)) && invertedLook(clarity(form, 6)));
    EXPECT_FALSE(invertedLook(clarity(form, 7)));
    EXPECT_TRUE(invertedLook(colour(form, 6)));
    // Opening a stone under its own system must not count as an edit, otherwise Cancel would ask
    // for no reason.
    EXPECT_FALSE(form->IsDataChanged());
    EXPECT_TRUE(stonestest::TextsCutOff(form).isEmpty()) << stonestest::TextsCutOff(form).join(u'\n').toStdString();
    saveScreenshot(form, QStringLiteral("frmDiamond-GIA"));

    // Moving from the split cell 5 to the plain cell 8 has to clear the old mark and set a single
    // new one.
    stonestest::UserClick(clarity(form, 8));
    EXPECT_EQ(form->numCurClarity, 8);
    EXPECT_FALSE(invertedLook(clarity(form, 5)));
    EXPECT_TRUE(invertedLook(clarity(form, 8)));
    stonestest::UserClick(colour(form, 1));
    // Colour and clarity are both chosen for one stone, so the check passes and OK moves on
    // without a message.
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmDiaCut"));
    EXPECT_EQ(curGem.numClarity, 8);
    EXPECT_EQ(curGem.txtClarity, QStringLiteral("VS1"));
    EXPECT_EQ(curGem.txtColor, QStringLiteral("D-E"));
    EXPECT_EQ(curGem.numColor_Enhancible, 0);
    EXPECT_EQ(curJewelry.txtGrading_System, QStringLiteral("VELOR-GIA"));
    // OK also marks the appraisal as changed, with -1 as the set value.
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_TRUE(ui->messages.shown().empty());
}

TEST_F(DiamondFormTest, AgsScalesOpenEmptyForAGiaStoneAndAskBeforeCancel)
{
    curJewelry.numGrading_System = 0;
    curGem.numClarity = 8;
    curGem.txtClarity = QStringLiteral("VS1");
    curGem.numColor = 6;
    curGem.txtColor = QStringLiteral("G");
    // The appraisal stays GIA while AGS is in force, so the stored grades cannot be placed on the
    // scales shown.
    useSystem(kGradingAGS, QStringLiteral("VELOR-AGS"));
    frmDiamond* form = openDiamond();
    ASSERT_NE(form, nullptr);
    // A cell between two grades shows a dash, though choosing it stores " 3- 4", as checked at the
    // end.
    EXPECT_EQ(clarity(form, 7)->text(), QStringLiteral("-"));
    EXPECT_EQ(clarity(form, 20)->text(), QStringLiteral(" 10"));
    EXPECT_EQ(colour(form, 40)->text(), QStringLiteral("10.0"));
    // AGS has no bands, so no description label is created at all.
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblClarityDesc_0")), nullptr);
    EXPECT_EQ(form->numCurClarity, -1);
    EXPECT_EQ(form->numCurColor, -1);
    EXPECT_TRUE(stonestest::TextsCutOff(form).isEmpty()) << stonestest::TextsCutOff(form).join(u'\n').toStdString();
    saveScreenshot(form, QStringLiteral("frmDiamond-AGS"));

    ui->messages.answer(MsgResult::No); // keep the changes: the stored grades are not shown
    // Nothing was clicked, yet Cancel asks, because the empty scales differ from the grades in the
    // record. No keeps the form open.
    form->cmdCancel->click();
    EXPECT_EQ(ui->messages.count(), 1u);
    EXPECT_EQ(topName(), QStringLiteral("frmDiamond"));

    // Enter closes the warning that OK is about to raise. The colour is named first, although
    // clarity is missing too.
    ui->messages.pressEnter();
    form->cmdOK->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Clr1"));

    // Cell 40 is the last AGS colour, so storing it sets numColor_Enhancible to -1, just as cell
    // 44 does under GIA.
    stonestest::UserClick(colour(form, 40));
    stonestest::UserClick(clarity(form, 7));
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmDiaCut"));
    EXPECT_EQ(curJewelry.numGrading_System, 1);
    EXPECT_EQ(curJewelry.txtGrading_System, QStringLiteral("VELOR-AGS"));
    EXPECT_EQ(curGem.txtClarity, QStringLiteral(" 3- 4"));
    EXPECT_EQ(curGem.txtColor, QStringLiteral("10.0"));
    EXPECT_EQ(curGem.numColor_Enhancible, -1);
}

TEST_F(DiamondFormTest, EveryScaleFitsItsFrame)
{
    // Goes through the systems by number, opening a new form for each so that the scales are built
    // afresh.
    for (int16_t system = 0; system < kGradingSystemCount; ++system) {
        SCOPED_TRACE(system);
        useSystem(system, QStringLiteral("VELOR-") + QString::number(system));
        frmDiamond* form = openDiamond();
        ASSERT_NE(form, nullptr);
        const QStringList cut = stonestest::TextsCutOff(form);
        // The expectation does not stop the loop, so one run lists the cut-off captions of all
        // systems.
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        if (system == kGradingHRD)
            saveScreenshot(form, QStringLiteral("frmDiamond-HRD"));
        // Nothing was chosen, so Cancel closes without a question. Getting back to frmGemStone is
        // asserted because the next round opens its form from there.
        form->cmdCancel->click();
        ASSERT_EQ(topName(), QStringLiteral("frmGemStone"));
    }
}

TEST_F(DiamondFormTest, OptionGroupsKeepTheirOtherTextsAndADoubleClickClears)
{
    // Culet 8 is the "other..." option, so its text box has to appear on opening with the stored
    // text in it.
    curGem.numCulet = 8;
    curGem.txtCulet = QStringLiteral("pointed");
    curGem.numPolish = 1;
    curGem.txtPolish = QStringLiteral("Very Good");
    frmDiamond* form = openDiamond();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(option(form, "btnCulet", 8)->isChecked());
    // isHidden looks at the widget's own hidden state, so the result does not depend on whether
    // its parents are on screen.
    EXPECT_FALSE(form->txtCulet->isHidden());
    EXPECT_EQ(form->txtCulet->text(), QStringLiteral("pointed"));
    EXPECT_TRUE(form->txtFluorescence->isHidden());
    EXPECT_EQ(form->numCurPolish, 1);

    // The double click lands on option 3 while 1 is chosen. It must leave the group empty, not at
    // 3 and not back at 1.
    stonestest::UserDoubleClick(option(form, "btnPolish", 3));
    EXPECT_EQ(form->numCurPolish, -1);
    EXPECT_FALSE(option(form, "btnPolish", 3)->isChecked());
    stonestest::UserClick(option(form, "btnFluorescence", 5));
    EXPECT_FALSE(form->txtFluorescence->isHidden());
    // Blanks count as no text, so OK is refused with Flu2 and the cursor is put into the box.
    form->txtFluorescence->setText(QStringLiteral("  "));
    // Both grades are needed first, since missing ones would be reported ahead of the fluorescence
    // text. Colour cell 10 is stored as "I".
    stonestest::UserClick(colour(form, 10));
    stonestest::UserClick(clarity(form, 2));
    ui->messages.pressEnter();
    form->cmdOK->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Flu2"));
    EXPECT_EQ(form->focusWidget(), form->txtFluorescence);
    // The same form goes on after the refusal: typing a text is enough for the second OK to pass.
    form->txtFluorescence->setText(QStringLiteral("blue"));
    form->txtDesc->setPlainText(QStringLiteral("A bright stone"));
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmDiaCut"));
    // A cleared group overwrites the old "Very Good" with -1 and an empty text.
    EXPECT_EQ(curGem.numPolish, -1);
    EXPECT_EQ(curGem.txtPolish, QString());
    EXPECT_EQ(curGem.numFluorescence, 5);
    EXPECT_EQ(curGem.txtFluorescence, QStringLiteral("blue"));
    EXPECT_EQ(curGem.numCulet, 8);
    EXPECT_EQ(curGem.txtCulet, QStringLiteral("pointed"));
    EXPECT_EQ(curGem.txtDesc, QStringLiteral("A bright stone"));
    EXPECT_EQ(curGem.txtColor, QStringLiteral("I"));
}

TEST_F(DiamondFormTest, AMissingClarityIsAskedForAFancyColourOrSeveralStones)
{
    // With more than one stone a missing clarity is a question, not a warning, so the user may go
    // on without it.
    curGem.numQuantity = 2;
    frmDiamond* form = openDiamond();
    ASSERT_NE(form, nullptr);
    stonestest::UserClick(colour(form, 6));
    // No keeps the form open and stores nothing, which leaves the second OK to raise the same
    // question again.
    ui->messages.answer(MsgResult::No);
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmDiamond"));
    ui->messages.answer(MsgResult::Yes);
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmEnhance")) << "two stones go on to the enhancements";
    EXPECT_EQ(curGem.numClarity, -1);
    EXPECT_EQ(curGem.txtClarity, QString());
    EXPECT_EQ(ui->messages.count(), 2u);
    // The expected wording is fetched by its key, so the test does not depend on the text of the
    // label.
    EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("Cla1"))));

    // Cancel on the next page brings the form back as it was; its values are stored, so Cancel asks nothing.
    appshell::CloseFormCancel();
    EXPECT_EQ(topName(), QStringLiteral("frmDiamond"));
    // The pointer from the first opening is still used, so the form has to stay alive underneath
    // while the next page is open.
    form->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmGemStone"));
    // The hub hears of the form once, when it finally closes. Going on to the next page and coming
    // back is not reported.
    ASSERT_EQ(hubReturns.size(), 1u);
    EXPECT_EQ(hubReturns[0].code, 4);
    EXPECT_FALSE(hubReturns[0].ok);
}

TEST_F(DiamondFormTest, WithoutSI3TheSplitBetweenTheTwoSI2CellsIsNotOffered)
{
    // Gives up SI3, which makes cells 14 and 16 both SI2 and leaves cell 15 as a split between
    // equal grades.
    useSystem(kGradingGIA, QStringLiteral("VELOR-GIA"), true);
    curJewelry.numGrading_System = 0;
    curGem.numClarity = 15;
    // The stored text has to be "SI2-SI2" to match cell 15 on this scale; another text would open
    // the stone without a clarity.
    curGem.txtClarity = QStringLiteral("SI2-SI2");
    curGem.numColor = 0;
    curGem.txtColor = QStringLiteral("D");
    frmDiamond* form = openDiamond();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(clarity(form, 16)->text(), QStringLiteral("SI2"));
    EXPECT_EQ(form->numCurClarity, 15) << "a stone stored with it keeps it";
    stonestest::UserClick(clarity(form, 14));
    EXPECT_EQ(form->numCurClarity, 14);
    // The refused click changes nothing: the mark stays on 14, which is a plain grade and inverts
    // no neighbour.
    stonestest::UserClick(clarity(form, 15));
    EXPECT_EQ(form->numCurClarity, 14) << "not offered for a new grade";
    EXPECT_FALSE(invertedLook(clarity(form, 15)));
}

TEST_F(DiamondFormTest, InstrumentsComeBackToTheFormAsItWasLeft)
{
    frmDiamond* form = openDiamond();
    ASSERT_NE(form, nullptr);
    // This choice is not stored anywhere yet, so it survives only if the form itself is kept.
    stonestest::UserClick(colour(form, 12));
    form->cmdInstrument->click();
    EXPECT_EQ(topName(), QStringLiteral("frmInstruments"));
    // Closes the instruments form on top. The diamond form reappears with colour 12 and must not
    // read the records again.
    appshell::CloseFormOK();
    EXPECT_EQ(topName(), QStringLiteral("frmDiamond"));
    EXPECT_EQ(form->numCurColor, 12);
    // The diamond form was never closed, so nothing is reported to the hub.
    EXPECT_TRUE(hubReturns.empty());
}

} // namespace
