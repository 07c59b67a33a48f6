/*
 * Drives the coloured-stone page through its own controls and checks what reaches the current
 * records. The fixture prepares curGem and curJewelry; a test then opens the form, clicks or
 * types, and presses cmdOK or cmdCancel. Answers to message boxes are queued before the click that
 * raises them. Choices stay in the form until cmdOK has passed its checks, and only then are they
 * written to the records. The grading system in the settings and the one in curJewelry together
 * decide whether a stored clarity is shown again.
 */
#include "StoneFormFixture.h"

#include "platform/basic/Numbers.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"
#include "stones/ClickLabel.h"
#include "stones/frmColored.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using appraisaldb::curGem;
using appraisaldb::curJewelry;
using platform::ui::MsgResult;
using stones::frmColored;

namespace {

class frmColoredTest : public stonetest::StoneFormTest {
protected:
    // The base set-up runs first, and the values below then describe a faceted emerald. System 2
    // stands in both the settings and the jewelry record, because a stored clarity is only loaded
    // when the two agree.
    void SetUp() override
    {
        StoneFormTest::SetUp();
        table.add(frmColored::kFormName, [] { return new frmColored; });
        settings::numGradingIndex = 2;
        settings::txtGradingSystem = QStringLiteral("CIBJO");
        curJewelry.numGrading_System = 2;
        curGem.numStone = 21;
        curGem.txtStone = QStringLiteral("Emerald");
        curGem.numShape = 9;
        curGem.txtShape = QStringLiteral("Emerald");
        curGem.numCutMethod = 0;
        curGem.txtCutMethod = QStringLiteral("Faceted");
    }
    frmColored* openForm() { return open<frmColored>(frmColored::kFormName); }

    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // pointer. The failure is therefore recorded with the control's name, and the search result is
    // returned as it is.
    template <class T = QWidget> static T* control(frmColored* form, const QString& name)
    {
        T* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Highlighting is judged by colour, as a user would see it: a chosen cell has the form's text
    // colour as its background.
    static bool inverted(frmColored* form, int cell)
    {
        QWidget* c = control(form, QStringLiteral("lblClarity_%1").arg(cell));
        return c->palette().color(QPalette::Window) == form->palette().color(QPalette::WindowText);
    }
};

TEST_F(frmColoredTest, ChoicesMadeOnTheControlsAreStoredAtNext)
{
    frmColored* form = openForm();
    ASSERT_NE(form, nullptr);
    control<QAbstractButton>(form, "btnNature_1")->click();
    control<QAbstractButton>(form, "btnColor_5")->click(); // Yellow, then the Red swatch
    // Clicking the swatch label works like clicking its button, so colour 1 replaces the 5 chosen
    // just before.
    click(control(form, "lblColor_1"));
    EXPECT_TRUE(control<QAbstractButton>(form, "btnColor_1")->isChecked());
    control<QAbstractButton>(form, "btnColor2_13")->click(); // other... secondary colour
    EXPECT_TRUE(control(form, "txtColor2")->isVisible());
    control<QLineEdit>(form, "txtColor2")->setText(QStringLiteral("Teal"));
    control<QAbstractButton>(form, "btnTone_5")->click();
    control<QLineEdit>(form, "txtTone")->setText(QStringLiteral("  Smoky"));
    control<QAbstractButton>(form, "btnSymmetry_2")->click();
    control<QAbstractButton>(form, "btnSymmetry_2")->click(); // a second click clears it
    click(control(form, "lblClarity_3"));
    // Set to true only after the form is open, so the false expected below must have been written
    // by cmdOK.
    curGem.numColor_Enhancible = platform::basic::kFlagTrue;

    // Nature, colour and clarity are all chosen by now, so no question is expected and no answer
    // has been queued.
    control<QPushButton>(form, "cmdOK")->click();

    EXPECT_TRUE(shown().isEmpty()) << shown().join("|").toStdString();
    EXPECT_EQ(topName(), "frmEnhance");
    EXPECT_EQ(appraisaldb::numDataChanged, platform::basic::kFlagTrue);
    EXPECT_EQ(curGem.numNature, 1);
    EXPECT_EQ(curGem.txtNature, "Synthetic");
    EXPECT_EQ(curGem.numColor, 1);
    EXPECT_EQ(curGem.txtColor, "Red");
    EXPECT_EQ(curGem.numColor2, 13);
    EXPECT_EQ(curGem.txtColor2, "Teal");
    EXPECT_EQ(curGem.numTone, 5);
    EXPECT_EQ(curGem.txtTone, "  Smoky"); // stored as typed
    EXPECT_EQ(curGem.numSymmetry, -1);
    EXPECT_EQ(curGem.txtSymmetry, "");
    EXPECT_EQ(curGem.numClarity, 3);
    EXPECT_EQ(curGem.txtClarity, "VS-SI1");
    EXPECT_EQ(curGem.numColor_Enhancible, platform::basic::kFlagFalse);
    EXPECT_EQ(curJewelry.numGrading_System, 2);
    EXPECT_EQ(curJewelry.txtGrading_System, "CIBJO");
}

// Even cells are the seven grades, and each "-" between them is a split grade of its two
// neighbours. Cell 3, for example, lies between VS and SI1 and is stored as "VS-SI1".
TEST_F(frmColoredTest, ClarityScaleCellsTheirTextsAndTheChosenCell)
{
    frmColored* form = openForm();
    const QStringList captions{"VVS", "-", "VS", "-", "SI1", "-", "SI2", "-", "I1", "-", "I2", "-", "I3"};
    for (int i = 0; i < 13; ++i) {
        auto* cell = control<QLabel>(form, QStringLiteral("lblClarity_%1").arg(i));
        EXPECT_EQ(cell->text(), captions[i]) << i;
        // Widths are in twips. Six cells of 720 and six of 360 starting at 120 end at 6600, and
        // the last cell fills the rest up to 7455 - 120 = 7335, so it is 735 wide.
        EXPECT_EQ(platform::ui::WidthOf(cell), i == 12 ? 7455 - 120 - (120 + 6 * 720 + 6 * 360) : (i % 2 ? 360 : 720));
    }
    EXPECT_EQ(control<QLabel>(form, "lblClarityDesc_0")->text(), "Very Very Slightly Included");

    // A split cell highlights itself and both neighbouring grades, whereas a plain grade such as
    // cell 8 highlights itself alone.
    click(control(form, "lblClarity_1"));
    EXPECT_TRUE(inverted(form, 0) && inverted(form, 1) && inverted(form, 2));
    EXPECT_FALSE(inverted(form, 3));
    click(control(form, "lblClarity_1")); // the chosen cell stays chosen
    EXPECT_EQ(form->numClarityCell, 1);
    EXPECT_TRUE(inverted(form, 1));
    click(control(form, "lblClarity_8"));
    EXPECT_FALSE(inverted(form, 0) || inverted(form, 1) || inverted(form, 2));
    EXPECT_TRUE(inverted(form, 8));
    // A double click clears the choice whichever cell it lands on; here cell 8 was chosen and cell
    // 4 is hit.
    doubleClick(control(form, "lblClarity_4"));
    EXPECT_EQ(form->numClarityCell, -1);
    for (int i = 0; i < 13; ++i)
        EXPECT_FALSE(inverted(form, i)) << i;
}

TEST_F(frmColoredTest, StoredSplitGradeReloadsHighlightedUnlessGradedUnderAnotherSystem)
{
    curGem.numClarity = 1;
    curGem.txtClarity = QStringLiteral("VVS-VS");
    frmColored* form = openForm();
    EXPECT_TRUE(inverted(form, 0) && inverted(form, 1) && inverted(form, 2));
    EXPECT_FALSE(form->IsDataChanged());
    appshell::CloseFormCancel();

    // The record now names system 0 while the settings say 2, so the stored cell number belongs to
    // another scale and is not loaded. The form then holds -1 against the stored 1, which counts
    // as a change although nothing was clicked.
    curJewelry.numGrading_System = 0;
    form = openForm();
    EXPECT_EQ(form->numClarityCell, -1);
    EXPECT_FALSE(inverted(form, 1));
    EXPECT_TRUE(form->IsDataChanged());
    // Nature, colour and clarity are all empty, so each raises a question, and the answers are
    // used in that order. Storing then clears the old clarity and writes system 2, so record and
    // settings agree again.
    ui->messages.answerAll({MsgResult::Yes, MsgResult::Yes, MsgResult::Yes}); // Nat1, Clr1, Cla1
    control<QPushButton>(form, "cmdOK")->click();
    EXPECT_EQ(curGem.numClarity, -1);
    EXPECT_EQ(curGem.txtClarity, "");
    EXPECT_EQ(curJewelry.numGrading_System, 2);
}

// Each step settles the previous objection and provokes the next one, so the order of the steps
// follows the order of the checks. Five boxes appear in all: Nat1, Sym2, Cla1, Ctp3 and Des1.
TEST_F(frmColoredTest, ValidationKeysInOrder)
{
    frmColored* form = openForm();
    auto next = [&] { control<QPushButton>(form, "cmdOK")->click(); };

    // Answering No to the question about the missing nature stops the page, and the form stays on
    // top.
    ui->messages.answer(MsgResult::No); // Nat1
    next();
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown().last().contains(appshell::GetLabelText("Nat1")));
    EXPECT_EQ(topName(), "frmColored");

    control<QAbstractButton>(form, "btnNature_0")->click();
    control<QAbstractButton>(form, "btnColor_2")->click();
    control<QAbstractButton>(form, "btnSymmetry_5")->click();
    // Symmetry button 5 needs a typed text, and spaces alone do not count as one.
    control<QLineEdit>(form, "txtSymmetry")->setText(QStringLiteral("   "));
    ui->messages.answer(MsgResult::OK);
    next();
    EXPECT_EQ(shown().last(), warning("Sym2"));

    control<QLineEdit>(form, "txtSymmetry")->setText(QStringLiteral("Even"));
    control<QAbstractButton>(form, "btnClarityType_1")->click();
    // Yes lets the missing grade pass, but the clarity type is still chosen without a grade, and
    // that brings up Ctp3 as a plain refusal.
    ui->messages.answerAll({MsgResult::Yes, MsgResult::OK}); // Cla1 for a faceted stone, then Ctp3
    next();
    EXPECT_TRUE(shown()[shown().size() - 2].contains(appshell::GetLabelText("Cla1")));
    EXPECT_EQ(shown().last(), warning("Ctp3"));

    curGem.numCutMethod = 1;                                     // a cabochon is not asked for a grade
    control<QAbstractButton>(form, "btnClarityType_1")->click(); // clears the clarity type
    // The stone and the cutting method are changed while the form is open. They take effect
    // because cmdOK reads curGem at that moment and not only when the form loads.
    curGem.numStone = 75;
    ui->messages.answer(MsgResult::OK);
    next();
    EXPECT_EQ(shown().last(), warning("Des1"));
    EXPECT_EQ(shown().size(), 5);
    EXPECT_EQ(topName(), "frmColored");
}

TEST_F(frmColoredTest, CancelClosesAtOnceWithoutChangeAndAsksWithOne)
{
    frmColored* form = openForm();
    control<QPushButton>(form, "cmdCancel")->click();
    EXPECT_EQ(topName(), "frmParent");

    form = openForm();
    control<QAbstractButton>(form, "btnIntensity_2")->click();
    // No keeps the page open with its unsaved choice. The record still holds -1, since the
    // intensity has only been set on the form.
    ui->messages.answer(MsgResult::No);
    control<QPushButton>(form, "cmdCancel")->click();
    EXPECT_EQ(topName(), "frmColored");
    EXPECT_EQ(curGem.numIntensity, -1);
}

} // namespace

namespace {

// Checks only that the form opens and can be drawn; no pixels are compared. The picture is saved
// for viewing when the environment variable names a folder, and otherwise nothing is written.
TEST_F(frmColoredTest, LooksAsDesigned)
{
    curGem.numNature = 0;
    curGem.txtNature = QStringLiteral("Natural");
    curGem.numColor = 8;
    curGem.txtColor = QStringLiteral("Green");
    // Cell 5 is the split between SI1 and SI2, so the picture shows three highlighted cells side
    // by side.
    curGem.numClarity = 5;
    frmColored* form = openForm();
    ASSERT_NE(form, nullptr);
    const QImage shot = form->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (const QByteArray folder = qgetenv("VELOR_SHOTS"); !folder.isEmpty())
        shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/colored.png"));
}

} // namespace
