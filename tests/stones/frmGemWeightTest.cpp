/*
 * Drives the gem weight step through its own widgets and checks what it shows, what it asks and
 * what it stores. The fixture fills the global record db::curGem and puts a plain form at the
 * bottom of the form stack; a test adjusts the record, opens the step, clicks and types, then
 * reads the widgets, the recorded message boxes or the record written by OK. The form takes its
 * first state from the record, so fields have to be set before Open(). Whether the step is still
 * on top of the stack tells if OK or Cancel went through, and numDataChanged goes from 0 to -1
 * when a change was stored.
 */
#include "stones/frmGemWeight.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "platform/ui/OptionGroup.h"
#include "stones/StoneCatalogue.h"
#include "stones/frmGemPic.h"
#include "tests/stones/WeightStepFixture.h"
#include "tests/support/FormChecks.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

namespace db = appraisaldb;
using stones::frmGemWeight;

// An empty form for the bottom of the stack. When the weight step closes, a form of another type
// is on top again, which is how StillOpen() can tell.
class StandInForm : public platform::ui::Form {
public:
    explicit StandInForm(const QString& name) : Form(name) {}
};

// Labels and buttons whose text is wider than the room they were given.
QStringList CutOffTexts(const QWidget* form)
{
    // Layout requests are posted as events. Until they have run, the widths read below would be
    // those from before the last click.
    QCoreApplication::processEvents();
    QStringList cut;
    for (const QWidget* widget : form->findChildren<QWidget*>()) {
        // Parts that belong to the other layout are hidden and may have no sensible width, so they
        // are not measured. isVisibleTo also works when the form itself is not on screen.
        if (!widget->isVisibleTo(form))
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        // A label with word wrap may be narrower than its text because it continues on the next
        // line, so it is left out. Check boxes and option buttons count as buttons here.
        if ((label && !label->text().isEmpty() && !label->wordWrap()) || (button && !button->text().isEmpty())) {
            // Either hint being wider than the widget counts as cut off: a button 72 pixels wide
            // with a size hint of 80 is reported by its text.
            if (widget->width() < widget->minimumSizeHint().width() || widget->width() < widget->sizeHint().width())
                cut << (label ? label->text() : button->text());
        }
    }
    return cut;
}

// Gives a test a new round diamond and a form table from which the real weight step can be opened.
// The record and the form stack are global, so they are put into a known state before each test
// and the stack and factory are reset after it.
class GemWeightFormTest : public WeightStepTest {
protected:
    void SetUp() override
    {
        WeightStepTest::SetUp();
        // The form picks its captions from this list by position, so the order matters. The
        // trailing spaces are part of the captions and the tests compare them too.
        settings::arrScrLabels = QStringList{"Quantity: ", "Min. Diam. ", "Max. Diam. ", "Length ", "Width ",
                                             "Depth ",     "mm ",         "Width 1 ",    "Width 2 "};
        // Clearing comes first, because it would wipe the stone and shape set below. Fields not
        // set here keep their cleared values, which is what makes this a new stone.
        db::ClearCurrentStone();
        db::curGem.numStone = 76;
        db::curGem.txtStone = QStringLiteral("Diamond");
        db::curGem.numShape = 0;
        db::curGem.txtShape = QStringLiteral("Round");
        db::numDataChanged = 0;
        // Both forms must be in the table before the factory is used by PushAndShowForm and
        // GoToForm. The base form is pushed first so that the weight step opens above it.
        table.add(QStringLiteral("frmBase"), [] { return new StandInForm(QStringLiteral("frmBase")); });
        table.add(frmGemWeight::kFormName, [] { return new frmGemWeight; });
        appshell::SetFormFactory(table.factory());
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmBase"));
    }
    void TearDown() override
    {
        // The stack is emptied while the factory and its table still exist, then the factory is
        // dropped, and the table is cleared last.
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        table.clear();
        WeightStepTest::TearDown();
    }

    // Opens the step and returns the form now on top. EXPECT_NE records a failure but does not
    // stop the test, so callers need their own ASSERT_NE before they use the pointer. Pointers
    // from an earlier Open() should not be used once that form has closed.
    frmGemWeight* Open()
    {
        appshell::GoToForm(frmGemWeight::kFormName, 0);
        auto* form = dynamic_cast<frmGemWeight*>(appshell::TopForm());
        EXPECT_NE(form, nullptr);
        return form;
    }
    bool StillOpen() const { return dynamic_cast<frmGemWeight*>(appshell::TopForm()) != nullptr; }
    static void Type(QLineEdit* box, const char* text) { box->setText(QString::fromLatin1(text)); }
    // True when neither the widget nor a parent up to its window is hidden, even if the window is
    // not on screen. isHidden() looks at the widget's own flag alone, so the two can differ inside
    // a hidden frame.
    static bool Shown(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }
    // A coloured stone of the emerald shape, cut as a cabochon.
    static void UseAmethystCabochon()
    {
        // Code and text are separate fields and are set together, since the form chooses its
        // layout by code but shows texts such as the cut method's as they stand.
        db::curGem.numStone = 6;
        db::curGem.txtStone = QStringLiteral("Amethyst");
        db::curGem.numShape = 9;
        db::curGem.txtShape = QStringLiteral("Emerald");
        db::curGem.numCutMethod = 1;
        db::curGem.txtCutMethod = QStringLiteral("Cabochon");
    }

    // Lives as long as the fixture because the installed factory draws its forms from it.
    appshell::FormTable table;
};

// Goes through methods 0, 1 and 2 in one open form, so it also checks that each click hides what
// the previous method had shown.
TEST_F(GemWeightFormTest, EachWeighingMethodGivesItsLayout)
{
    frmGemWeight* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Shown(form->fraDimensions)) << "a new stone opens without its specifications";
    EXPECT_FALSE(form->btnWeight->option(3)->isEnabled()) << "a diamond always has a weight";
    EXPECT_EQ(form->lblLength->text(), QStringLiteral("Min. Diam. "));
    // The dimensions frame is still hidden here, so Shown() would be false for everything in it.
    // isHidden() tells which parts the shape itself has switched on or off.
    EXPECT_FALSE(form->cmdDepth->isHidden());
    EXPECT_TRUE(form->txtWidth2->isHidden());
    // Height without the dimensions frame. The form has to grow beyond it when the frame appears
    // and become lower again when the frame goes.
    const int shortHeight = form->height();

    form->btnWeight->option(0)->click();
    EXPECT_TRUE(Shown(form->fraDimensions));
    EXPECT_GT(form->height(), shortHeight);
    const int tallHeight = form->height();
    EXPECT_TRUE(Shown(form->txtGivenStoneWeight));
    EXPECT_TRUE(Shown(form->fraActualEstimated));
    EXPECT_TRUE(Shown(form->txtTotalWeight));
    EXPECT_FALSE(Shown(form->cmdCompute));
    // The total follows the typing without a button: 3 x 0.25 = 0.75. An empty quantity counts as
    // zero and gives 0.00, not an empty box.
    Type(form->txtQuantity, "3");
    Type(form->txtGivenStoneWeight, "0.25");
    EXPECT_EQ(form->txtTotalWeight->text(), QStringLiteral("0.75"));
    Type(form->txtQuantity, "");
    EXPECT_EQ(form->txtTotalWeight->text(), QStringLiteral("0.00"));

    form->btnWeight->option(1)->click();
    EXPECT_FALSE(Shown(form->fraDimensions)) << "a total weight alone has no measurements";
    EXPECT_LT(form->height(), tallHeight);
    EXPECT_TRUE(Shown(form->txtGivenTotalWeight));
    // The label is moved by the layout, so its geometry can be compared only after the pending
    // events have run. Both positions are relative to the parent widget; the 3 pixels allow for
    // different heights of label and box.
    QCoreApplication::processEvents();
    EXPECT_NEAR(form->lblWeight->geometry().center().y(), form->txtGivenTotalWeight->geometry().center().y(), 3)
        << "carats beside the method's weight box";
    EXPECT_FALSE(Shown(form->txtTotalWeight));
    EXPECT_FALSE(Shown(form->txtGivenStoneWeight));

    form->btnWeight->option(2)->click();
    EXPECT_TRUE(Shown(form->fraDimensions));
    EXPECT_TRUE(Shown(form->txtComputedWeight));
    EXPECT_TRUE(Shown(form->cmdCompute));
    EXPECT_FALSE(Shown(form->fraActualEstimated));
    EXPECT_TRUE(Shown(form->fraGirdle));
    EXPECT_TRUE(Shown(form->fraTablePercent));
    EXPECT_FALSE(Shown(form->fraBulge));
    EXPECT_FALSE(Shown(form->fraCurvature));
    EXPECT_EQ(form->numCurWeightMethod, 2);
}

// Follows one stone from measurements to the stored record, with a refused OK on the way. Later
// expectations depend on values typed earlier, so the order of the steps matters.
TEST_F(GemWeightFormTest, ARoundDiamondIsComputedEstimatedAndStored)
{
    frmGemWeight* form = Open();
    ASSERT_NE(form, nullptr);
    form->btnMountedUnmounted->option(1)->click();
    form->btnWeight->option(2)->click();
    Type(form->txtLength, "6.5");
    Type(form->txtWidth, "6.5");
    // Typed last on purpose: changing the quantity triggers the refresh, which needs length and
    // width. The depth is estimated as 0.6 x 6.5 = 3.9, and two stones of about 1.01 give 2.02.
    Type(form->txtQuantity, "2");
    EXPECT_EQ(form->txtDepth->text(), QStringLiteral("3.9")) << "the quantity's refresh estimates the depth";
    EXPECT_EQ(form->txtTotalWeight->text(), QStringLiteral("2.02"));
    // With the box empty again, the button has to find the same estimate by itself.
    form->txtDepth->clear();
    form->cmdDepth->click();
    EXPECT_EQ(form->txtDepth->text(), QStringLiteral("3.9"));
    // A typed depth replaces the estimate. 6.5 x 6.5 x 4.0 x 0.0061 = 1.03, and twice the rounded
    // weight is 2.06.
    Type(form->txtDepth, "4.0");
    form->cmdCompute->click();
    EXPECT_EQ(form->txtComputedWeight->text(), QStringLiteral("1.03"));
    EXPECT_EQ(form->txtTotalWeight->text(), QStringLiteral("2.06"));

    // Percentages are taken of the 6.5 mm diameter: 3.6 / 6.5 gives 55, 0.9 / 6.5 gives 13.8 and
    // 2.8 / 6.5 gives 43.1. The table is rounded to a whole number, the other two to one decimal.
    Type(form->txtTable, "3.6");
    form->cmdTable->click();
    EXPECT_EQ(form->txtTablePercent->text(), QStringLiteral("55"));
    Type(form->txtCrownHeight, "0.9");
    form->cmdCrownHeight->click();
    EXPECT_EQ(form->txtCrownHeightPercent->text(), QStringLiteral("13.8"));
    Type(form->txtPavilionDepth, "2.8");
    form->cmdPavilionDepth->click();
    EXPECT_EQ(form->txtPavilionDepthPercent->text(), QStringLiteral("43.1"));
    // The angle agrees with the rounded percentage: atan(43.1 / 50) is 40.76, shown as 40.8. The
    // raw measurements, atan(2.8 / 3.25), would give 40.746 and so 40.7.
    form->cmdPavilionAngle->click();
    EXPECT_EQ(form->txtPavilionAngle->text(), QStringLiteral("40.8"));
    // The crown rises over half the difference between width and table, here (6.5 - 6.5) / 2 = 0.
    // The form warns and leaves the angle empty, and the table goes back to 3.6 so that the stored
    // values match the percentages.
    Type(form->txtTable, "6.5");
    form->cmdCrownAngle->click();
    EXPECT_EQ(form->txtCrownAngle->text(), QString()) << "a table as wide as the stone has no crown angle";
    Type(form->txtTable, "3.6");
    EXPECT_EQ(Boxes(), QStringList{Warning("AngC")});

    // OK checks before it stores. The missing girdle answer keeps the form open, so the same
    // pointer can be used to complete the entry and press OK again.
    form->cmdOk->click();
    EXPECT_TRUE(StillOpen());
    EXPECT_EQ(Boxes().last(), Warning("Grd4")) << "a diamond's girdle visibility is asked for";
    form->btnGirdleVisible->option(1)->click();
    EXPECT_TRUE(Shown(form->fraGirdleText));
    form->btnGirdle2->option(6)->click(); // Inscribed
    form->chkGirdle[3]->setChecked(true);
    Type(form->txtReference, "GIA 123");
    form->cmdOk->click();
    ASSERT_FALSE(StillOpen());

    const db::GemRecord& gem = db::curGem;
    EXPECT_EQ(db::numDataChanged, -1);
    EXPECT_EQ(gem.numQuantity, 2);
    EXPECT_EQ(gem.txtMounted_Unmounted, QStringLiteral("Unmounted"));
    EXPECT_EQ(gem.numType_Of_Weight, 2);
    EXPECT_EQ(gem.txtType_Of_Weight, QStringLiteral("Computed weight of a single stone (VELOR est.)"));
    EXPECT_EQ(gem.numActual_Estimated, 1);
    EXPECT_EQ(gem.txtActual_Estimated, QStringLiteral("Estimated"));
    // The weight is stored as rounded for display. Its text field stays empty because the weight
    // was computed, not typed.
    EXPECT_FLOAT_EQ(gem.numStone_Weight, 1.03f);
    EXPECT_FLOAT_EQ(gem.numTotal_Weight, 2.06f);
    EXPECT_EQ(gem.txtStone_Weight, QString());
    EXPECT_FLOAT_EQ(gem.numDepth, 4.0f);
    // 3.6 rounds to 4 while the percentage stays at the 55 computed from 3.6; it must not be
    // derived again from the rounded table.
    EXPECT_EQ(gem.numTable, 4) << "the table in mm is a whole number";
    EXPECT_EQ(gem.numTable_Percent, 55);
    EXPECT_FLOAT_EQ(gem.numPavilion_Angle, 40.8f);
    EXPECT_EQ(gem.numGirdleVisible, 1);
    EXPECT_EQ(gem.txtGirdle2, QStringLiteral("Inscribed"));
    // A ticked girdle box is stored as -1 with its caption. An unticked one has an empty text.
    EXPECT_EQ(gem.arrGirdles[3].num, -1);
    EXPECT_EQ(gem.arrGirdles[3].txt, QStringLiteral("Thin"));
    EXPECT_EQ(gem.arrGirdles[4].txt, QString());
    // For choices that were not offered or not made, -1 means unset. Here the stone has no bulge
    // or curvature part.
    EXPECT_EQ(gem.numBulgePresent, -1);
    EXPECT_EQ(gem.numCurvature, -1);
    EXPECT_EQ(gem.txtReference, QStringLiteral("GIA 123"));
}

// Uses a stored stone, so it also checks that the saved method, weight and total are shown when
// the form opens.
TEST_F(GemWeightFormTest, AColouredCabochonShowsBulgeAndCurvatureInPlaceOfTheDiamondParts)
{
    UseAmethystCabochon();
    db::curGem.numMounted_Unmounted = 0;
    db::curGem.txtMounted_Unmounted = QStringLiteral("Mounted");
    db::curGem.numType_Of_Weight = 0;
    db::curGem.numActual_Estimated = 0;
    db::curGem.txtStone_Weight = QStringLiteral("3.2");
    db::curGem.numStone_Weight = 3.2f;
    // Differs from the 3.2 of the single stone on purpose: a form that recalculated on opening
    // would not show 3.25.
    db::curGem.numTotal_Weight = 3.25f; // shown as stored, not recomputed

    frmGemWeight* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->btnWeight->option(3)->isEnabled());
    EXPECT_TRUE(form->btnWeight->option(0)->isChecked());
    EXPECT_TRUE(Shown(form->fraDimensions));
    EXPECT_EQ(form->txtTotalWeight->text(), QStringLiteral("3.25"));
    EXPECT_EQ(form->lblCutMethod->text(), QStringLiteral("Cabochon"));
    EXPECT_EQ(form->lblLength->text(), QStringLiteral("Length "));
    EXPECT_EQ(form->lblWidth->text(), QStringLiteral("Width "));
    EXPECT_FALSE(Shown(form->cmdDepth));
    EXPECT_FALSE(Shown(form->fraTablePercent));
    EXPECT_FALSE(Shown(form->fraGirdle));
    EXPECT_TRUE(Shown(form->fraBulge));
    EXPECT_FALSE(Shown(form->fraBulgePresent));
    EXPECT_TRUE(Shown(form->fraCurvature));
    EXPECT_EQ(form->lblCurvature->text(), QStringLiteral(".0026"));
    EXPECT_EQ(form->lblBulge->text(), QStringLiteral("(+0%)"));

    form->btnPresent->option(1)->click();
    EXPECT_TRUE(Shown(form->fraBulgePresent));
    form->HScrollBulge->setValue(3);
    EXPECT_EQ(form->lblBulge->text(), QStringLiteral("(+3%)"));
    // The slider counts in ten-thousandths, so 28 is shown as .0028. It goes back to 26 below
    // before the weight is computed.
    form->HScrollCurvature->setValue(28);
    EXPECT_EQ(form->lblCurvature->text(), QStringLiteral(".0028"));

    // The computed weight counts the visible bulge.
    form->btnWeight->option(2)->click();
    Type(form->txtLength, "10");
    Type(form->txtWidth, "8");
    Type(form->txtDepth, "5");
    form->HScrollCurvature->setValue(26);
    // 10 x 8 x 5 x 0.0026 = 1.04, times about 2.65 for amethyst gives 2.76. The visible bulge adds
    // 3 percent, which makes 2.84.
    form->cmdCompute->click();
    EXPECT_EQ(form->txtComputedWeight->text(), QStringLiteral("2.84"));
    form->btnPresent->option(0)->click();
    form->cmdCompute->click();
    EXPECT_EQ(form->txtComputedWeight->text(), QStringLiteral("2.76"));
    // Compute is not pressed after this click, yet 2.84 has to be stored and not the 2.76 just
    // shown. The slider also has to keep its 3 while no bulge was chosen.
    form->btnPresent->option(1)->click();

    form->cmdOk->click();
    ASSERT_FALSE(StillOpen());
    EXPECT_EQ(db::curGem.numBulgePresent, 1);
    EXPECT_EQ(db::curGem.txtBulgePresent, QStringLiteral("Visible"));
    EXPECT_EQ(db::curGem.numBulge, 3);
    EXPECT_EQ(db::curGem.numCurvature, 26);
    EXPECT_FLOAT_EQ(db::curGem.numStone_Weight, 2.84f);
    EXPECT_EQ(db::curGem.numGirdleVisible, -1);
}

// A heading picture whose file cannot be read (here the cabochon's side view) is said so (label "37"),
// as every other picture is, instead of an empty picture; the step goes on without it.
TEST_F(GemWeightFormTest, AHeadingPictureThatCannotBeReadIsSaidSo)
{
    const QString sideView = QStringLiteral("BMPS/") + stones::CutMethodPictureFile(1);
    for (const QString& file : {QStringLiteral("BMPS/") + stones::StoneKindPictureFile(6),
                                QStringLiteral("BMPS/") + stones::ShapePictureFile(9), sideView})
        ASSERT_TRUE(home.installShipped(file)) << file.toStdString();
    {
        // ReadWrite keeps the length of the file and overwrites its first 32 bytes, so the picture
        // exists but has no readable header. The block closes the file before the pictures are
        // loaded.
        QFile damaged(home.filePath(sideView));
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        damaged.write(QByteArray(32, '\xA5'));
    }
    stones::frmGemPic pictures;
    pictures.LoadForm();
    UseAmethystCabochon();

    // The question comes up while the form is opening, so the answer must be waiting before
    // Open().
    ui.messages.answer(platform::ui::MsgResult::Yes); // go on without the picture
    frmGemWeight* form = Open();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(ui.messages.count(), 1u);
    // A reference into the recorded messages; they must not be cleared while it is in use.
    const QString& question = ui.messages.last().request.text;
    EXPECT_TRUE(question.contains(appshell::GetLabelText(QStringLiteral("37"))));
    EXPECT_TRUE(question.endsWith(home.filePath(sideView)));
    EXPECT_TRUE(form->picCutMethod->pixmap().isNull());
    EXPECT_FALSE(form->picStone->pixmap().isNull());
    EXPECT_FALSE(form->picShape->pixmap().isNull());
}

// Opens the same record three times, changing the shape code in between, to separate an estimate
// that still fits from one that is out of date.
TEST_F(GemWeightFormTest, AStoredEstimateIsRecomputedWhenTheStoneNoLongerGivesIt)
{
    db::curGem.numMounted_Unmounted = 0;
    db::curGem.txtMounted_Unmounted = QStringLiteral("Mounted");
    db::curGem.numType_Of_Weight = 2;
    db::curGem.numActual_Estimated = 1;
    db::curGem.txtLength = db::curGem.txtWidth = QStringLiteral("6.5");
    db::curGem.txtDepth = QStringLiteral("4");
    // A diamond needs this answer before OK accepts it; without it the form would stay open for
    // another reason than the one tested.
    db::curGem.numGirdleVisible = 0;
    db::curGem.numStone_Weight = 1.03f;
    db::curGem.numTotal_Weight = 1.03f;

    frmGemWeight* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->txtComputedWeight->text(), QStringLiteral("1.03"));
    // 6.5 x 6.5 x 4 x 0.0061 is 1.0309 and the record holds 1.03. The comparison has to allow for
    // rounding, or an untouched stone would count as changed.
    EXPECT_FALSE(form->IsDataChanged());
    form->cmdOk->click();
    ASSERT_FALSE(StillOpen());
    EXPECT_EQ(db::numDataChanged, 0) << "nothing changed";

    // The shape was corrected in its own step: the old estimate must not stay.
    db::curGem.numShape = 9;
    form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->txtComputedWeight->text(), QStringLiteral("1.03")) << "the stored weight is shown";
    // The form shows the old weight but already counts as changed, so OK writes the new one
    // without any input.
    EXPECT_TRUE(form->IsDataChanged());
    form->cmdOk->click();
    ASSERT_FALSE(StillOpen());
    EXPECT_EQ(db::numDataChanged, -1);
    EXPECT_FLOAT_EQ(db::curGem.numStone_Weight, 1.35f); // 6.5 x 6.5 x 4 x 0.008

    // A shape that offers no computed weight leaves no method chosen.
    db::curGem.numShape = 18;
    form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->btnWeight->option(2)->isEnabled());
    EXPECT_EQ(form->numCurWeightMethod, -1);
    form->cmdOk->click();
    EXPECT_TRUE(StillOpen());
    EXPECT_EQ(Boxes().last(), Warning("Wgt2"));
}

// Checks Cancel before and after a change, then that choosing a total weight removes measurements
// stored earlier.
TEST_F(GemWeightFormTest, ATotalWeightClearsTheMeasurementsAndCancelAsksOnlyAfterAChange)
{
    db::curGem.numType_Of_Weight = 0;
    db::curGem.txtLength = QStringLiteral("5");
    db::curGem.numLength = 5;
    db::curGem.txtReference = QStringLiteral("ref");
    db::curGem.numGirdle = 2;

    frmGemWeight* form = Open();
    ASSERT_NE(form, nullptr);
    form->cmdCancel->click();
    EXPECT_FALSE(StillOpen()) << "nothing changed: no question";

    form = Open();
    ASSERT_NE(form, nullptr);
    form->btnMountedUnmounted->option(0)->click();
    // The refusal is queued before Cancel is clicked. It leaves the form open with its entries,
    // and the test goes on with the same form.
    Answer(false);
    form->cmdCancel->click();
    EXPECT_TRUE(StillOpen());
    EXPECT_EQ(Boxes().last(), Question("17"));

    form->btnWeight->option(1)->click();
    form->btnActualEstimated->option(0)->click();
    Type(form->txtGivenTotalWeight, "4.5");
    // This is a diamond without a girdle answer, yet OK accepts it: with a total weight alone the
    // specifications are not asked for.
    form->cmdOk->click();
    ASSERT_FALSE(StillOpen());
    const db::GemRecord& gem = db::curGem;
    EXPECT_FLOAT_EQ(gem.numTotal_Weight, 4.5f);
    EXPECT_EQ(gem.txtTotal_Weight, QStringLiteral("4.5"));
    // Cleared values differ by field: the single weight becomes 0, measurements and choices become
    // -1, and texts become empty.
    EXPECT_EQ(gem.numStone_Weight, 0.0f);
    EXPECT_EQ(gem.txtLength, QString());
    EXPECT_EQ(gem.numLength, -1.0f);
    EXPECT_EQ(gem.numTable, -1);
    EXPECT_EQ(gem.numGirdle, -1);
    EXPECT_EQ(gem.txtReference, QString());
}

TEST_F(GemWeightFormTest, GirdleChoicesShowTheirPanelsAndADoubleClickClearsThem)
{
    frmGemWeight* form = Open();
    ASSERT_NE(form, nullptr);
    form->btnWeight->option(0)->click();
    form->btnGirdleVisible->option(1)->click();
    EXPECT_TRUE(Shown(form->fraGirdleText));
    // The handler is called directly with the option's index. The stored choice, the panel and the
    // button group must all be cleared together.
    form->btnGirdleVisible_DblClick(1);
    EXPECT_EQ(form->numCurGirdleVisible, -1);
    EXPECT_FALSE(Shown(form->fraGirdleText));
    EXPECT_EQ(form->btnGirdleVisible->chosen(), -1);

    form->btnGirdleVisible->option(1)->click();
    // Choice 4 brings its own text box; another choice has to hide it again.
    form->btnGirdle2->option(4)->click();
    EXPECT_EQ(form->numCurGirdle2, 4);
    EXPECT_TRUE(Shown(form->txtGirdle2));
    form->btnGirdle2->option(2)->click();
    EXPECT_FALSE(Shown(form->txtGirdle2));
    form->HScrollGirdle->setValue(3);
    EXPECT_EQ(form->lblGirdle->text(), QStringLiteral("(+3%)"));
}

// The girdle slider stands with 0 at its top: Up moves its handle up to smaller values, a click near the
// top of its groove pages towards 0.
TEST_F(GemWeightFormTest, GirdleSliderRunsFromZeroAtTheTop)
{
    frmGemWeight* form = Open();
    ASSERT_NE(form, nullptr);
    form->btnWeight->option(2)->click();
    QSlider* slider = form->HScrollGirdle;
    // Key presses need a slider that is really on screen, so this asks isVisible() and not
    // Shown().
    ASSERT_TRUE(slider->isVisible());
    slider->setValue(5);
    slider->setFocus();
    testsupport::PressKey(slider, Qt::Key_Up);
    EXPECT_EQ(slider->value(), 4);
    testsupport::PressKey(slider, Qt::Key_Home);
    EXPECT_EQ(slider->value(), 0);
    slider->setValue(5);
    testsupport::MouseClickAt(slider, QPoint(slider->width() / 2, 3));
    // The size of a page step is left open; the label is therefore compared with the value the
    // slider actually reached.
    EXPECT_LT(slider->value(), 5);
    EXPECT_EQ(form->lblGirdle->text(), QStringLiteral("(+%1%)").arg(slider->value()));
}

// The two layouts as pictures (VELOR_SHOTS names a folder), and no text cut off in either.
TEST_F(GemWeightFormTest, BothLayoutsShowEveryTextWhole)
{
    const QString shots = qEnvironmentVariable("VELOR_SHOTS");
    frmGemWeight* form = Open();
    ASSERT_NE(form, nullptr);
    form->btnWeight->option(2)->click();
    form->btnGirdleVisible->option(1)->click();
    form->btnGirdle2->option(4)->click();
    Type(form->txtLength, "6.5");
    Type(form->txtWidth, "6.5");
    Type(form->txtQuantity, "2");
    form->cmdCompute->click();
    EXPECT_EQ(CutOffTexts(form), QStringList());
    if (!shots.isEmpty()) {
        EXPECT_TRUE(form->grab().save(shots + QStringLiteral("/gemweight-diamond.png")));
    }
    // The entries above count as a change, so Cancel asks. The waiting Yes lets the form close
    // before the record is replaced for the second layout.
    Answer(true);
    form->cmdCancel->click();
    ui.messages.clear();

    db::ClearCurrentStone();
    db::curGem.numStone = 6;
    db::curGem.txtStone = QStringLiteral("Amethyst");
    // This shape has a second width, and the stored method and visible bulge open their panels at
    // once, so the cabochon layout is measured with more of its parts showing.
    db::curGem.numShape = 7;
    db::curGem.txtShape = QStringLiteral("Tapered Baguette");
    db::curGem.numCutMethod = 1;
    db::curGem.txtCutMethod = QStringLiteral("Cabochon");
    db::curGem.numType_Of_Weight = 0;
    db::curGem.numBulgePresent = 1;
    form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->txtWidth2->isHidden());
    EXPECT_EQ(CutOffTexts(form), QStringList());
    if (!shots.isEmpty()) {
        EXPECT_TRUE(form->grab().save(shots + QStringLiteral("/gemweight-cabochon.png")));
    }
}

} // namespace
