/*
 * Drives the cut page through clicks on its labels and buttons and scripted answers to its
 * messages, then checks the page, the record and the form on top. The fixture puts a well-cut
 * diamond into the global curGem and installs the diagram picture and a full cut table before a
 * page is opened. The page reads the record when it opens, and an estimate fills the rating rows
 * and the panel of the chosen method. OK stores the grade and goes on to frmEnhance, while Cancel
 * goes back to frmGemStone.
 */
#include "stones/frmDiaCut.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "platform/ui/OptionGroup.h"
#include "settings/values/SettingsValues.h"
#include "stones/GradeScaleRow.h"
#include "stones/frmDiamond.h"
#include "tests/stones/StoneFormsFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace stones;
using appraisaldb::curGem;
using appraisaldb::curJewelry;
using platform::ui::MsgResult;

namespace {

class DiaCutFormTest : public stonestest::StoneFormsTest {
protected:
    void SetUp() override
    {
        // The base class goes first; the forms, files and stone below build on what it sets up.
        StoneFormsTest::SetUp();
        table.add(QStringLiteral("frmDiaCut"), [] { return new frmDiaCut; });
        table.add(QStringLiteral("frmDiamond"), [] { return new frmDiamond; });
        if (!home.installShipped(QStringLiteral("BMPS/02.bmp"))) {
            // Without the shipped picture a plain white one is saved, since the page is expected
            // to show a pixmap. QImage::save does not create folders, hence mkpath.
            QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
            QImage picture(327, 240, QImage::Format_RGB32);
            picture.fill(Qt::white);
            ASSERT_TRUE(picture.save(home.filePath(QStringLiteral("BMPS/02.bmp")), "BMP"));
        }
        writeCutTable(BuildCutTable());
        settings::numCaratDisplayFactor = -2;
        wellCutRound();
    }

    // Truncate lets a test replace the full table with a shorter one. A failed ASSERT here leaves
    // this function, not the test that called it.
    void writeCutTable(const QByteArray& bytes)
    {
        QFile file(home.filePath(kCutTableFileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static void wellCutRound()
    {
        curGem.numStone = 76;
        curGem.txtStone = QStringLiteral("Diamond");
        curGem.numShape = 0;
        curGem.txtShape = QStringLiteral("Round Brilliant");
        curGem.numTotal_Weight = 1.02f;
        curGem.numLength = 6.5f;
        // The depth is taken of the mean diameter: 3.98 over (6.5 + 6.52) / 2 is 61.1 %, while 6.5
        // alone would give 61.2 and 6.52 alone 61.0.
        curGem.numWidth = 6.52f;
        curGem.numDepth = 3.98f;
        curGem.numTable_Percent = 57;
        curGem.txtTable_Percent = QStringLiteral("57");
        curGem.numCrown_Angle = 34.5f;
        curGem.txtCrown_Angle = QStringLiteral("34.5");
        curGem.numPavilion_Angle = 40.8f;
        curGem.txtPavilion_Angle = QStringLiteral("40.8");
        curGem.numStar_Percent = 50;
        curGem.txtStar_Percent = QStringLiteral("50");
        curGem.numLowerHalf_Percent = 77;
        curGem.txtLowerHalf_Percent = QStringLiteral("77");
        curGem.numGirdle_Thickness_Percent = 3.5f;
        curGem.txtGirdle_Thickness_Percent = QStringLiteral("3.5");
        curGem.numCrown_Height_Percent = 15.0f;
        curGem.txtCrown_Height_Percent = QStringLiteral("15.0");
        curGem.numPavilion_Depth_Percent = 43.0f;
        curGem.txtPavilion_Depth_Percent = QStringLiteral("43.0");
        curGem.arrGirdles[3] = {-1, QStringLiteral("Thin")};
        curGem.arrGirdles[4] = {-1, QStringLiteral("Medium")};
        curGem.numCulet = 1;
        curGem.txtCulet = QStringLiteral("Very Small");
        curGem.numPolish = 0;
        curGem.txtPolish = QStringLiteral("Excellent");
        curGem.numSymmetry = 1;
        curGem.txtSymmetry = QStringLiteral("Very Good");
        curGem.numClarity = 8;
        curGem.txtClarity = QStringLiteral("VS1");
        curGem.numColor = 6;
        curGem.txtColor = QStringLiteral("G");
        curGem.numFluorescence = 0;
        curGem.txtFluorescence = QStringLiteral("None");
    }

    frmDiaCut* openCut() { return open<frmDiaCut>(QStringLiteral("frmDiaCut")); }
    // Cells are numbered by their place on the grade scale, 0 for Excellent.
    QLabel* cell(frmDiaCut* form, int i) { return child<QLabel>(form, QStringLiteral("lblCut_%1").arg(i)); }
    // The number of a method is also the number of its button and of its result panel.
    QString result(frmDiaCut* form, int method) { return form->pnlCutEstimation[method]->text(); }
    void useMethod(frmDiaCut* form, int method)
    {
        stonestest::UserClick(child<QAbstractButton>(form, QStringLiteral("btnEstimationMethod_%1").arg(method)));
    }
};

TEST_F(DiaCutFormTest, AWellCutRoundDiamondIsRatedAndEstimated)
{
    frmDiaCut* form = openCut();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Cut Grade"));
    EXPECT_EQ(form->numCurMethod, kSimpleGiaTables);
    EXPECT_TRUE(child<QAbstractButton>(form, QStringLiteral("btnEstimationMethod_2"))->isChecked());
    EXPECT_EQ(curGem.numPrint_Cut_Chart, kPrintDiagramNo) << "the print default lands in the stone";
    EXPECT_TRUE(child<QAbstractButton>(form, QStringLiteral("btnPrint_Cut_1"))->isChecked());
    EXPECT_EQ(form->lblInputValue[0]->text(), QStringLiteral("57%"));
    EXPECT_EQ(form->lblInputValue[1]->text(), QStringLiteral("34.5\u00B0"));
    EXPECT_EQ(form->lblInputValue[10]->text(), QStringLiteral("61.1%"));
    EXPECT_EQ(form->lblCutchart[5]->text(), QStringLiteral("Thin"));
    EXPECT_EQ(form->lblCutchart[11]->text(), QStringLiteral("3.5%"));
    // isVisibleTo asks whether the label would show if the form did, so the answer does not depend
    // on the form being on screen.
    EXPECT_TRUE(form->lblCutchart[7]->isVisibleTo(form));
    EXPECT_EQ(form->lblWeight->text(), QStringLiteral("1.02"));
    EXPECT_FALSE(form->imgCutEstimation->pixmap().isNull());
    EXPECT_TRUE(form->lblRating[0]->text().isEmpty()) << "no rating before the first estimate";

    form->cmdCutEstimation->click();
    EXPECT_EQ(result(form, kSimpleGiaTables), QStringLiteral("Excellent"));
    for (int r = 0; r < kCutRowCount; ++r)
        EXPECT_EQ(form->lblRating[r]->text(), QStringLiteral("Excellent")) << r;
    EXPECT_FALSE(form->lblRequired->isVisibleTo(form));
    // The girdle's two ends count once, which brings the tally to 13.
    EXPECT_EQ(form->arrCutRatingCount[kCutExcellent], 13);

    useMethod(form, kWeightedAverage);
    EXPECT_EQ(form->numCurMethod, kWeightedAverage);
    form->cmdCutEstimation->click();
    EXPECT_EQ(result(form, kWeightedAverage), QStringLiteral("Excellent"));
    EXPECT_EQ(result(form, kSimpleGiaTables), QStringLiteral("Excellent")) << "the first result stays";
    EXPECT_TRUE(result(form, kSimpleAverage).isEmpty());
    // A tally that ran on from the first estimate would stand at 26.
    EXPECT_EQ(form->arrCutRatingCount[kCutExcellent], 13) << "counted afresh";

    stonestest::UserClick(cell(form, 0));
    const QStringList cut = stonestest::TextsCutOff(form);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    form->grab().save(QStringLiteral("/tmp/frmDiaCut-round.png"));

    // What gets stored is the cell marked on the scale; the Excellent estimates above are not
    // copied into the record.
    stonestest::UserClick(cell(form, 5));
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmEnhance"));
    EXPECT_EQ(curGem.numCut, 5);
    EXPECT_EQ(curGem.txtCut, QStringLiteral("Good-Fair"));
    EXPECT_EQ(curGem.numPrint_Cut_Chart, kPrintDiagramNo);
    EXPECT_EQ(curGem.numChart_Height, 3600);
    EXPECT_EQ(curGem.numIncl_Blem_Height, 8);
    // -1 marks the appraisal as changed.
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_TRUE(ui->messages.shown().empty());
}

TEST_F(DiaCutFormTest, AMissingCutTableGivesNotRatedWithAWarning)
{
    QFile::remove(home.filePath(kCutTableFileName));
    frmDiaCut* form = openCut();
    ASSERT_NE(form, nullptr);
    // The reply must be waiting before the click, as the estimate shows its warning before it
    // returns.
    ui->messages.pressEnter();
    form->cmdCutEstimation->click();
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Cff1")});
    EXPECT_EQ(result(form, kSimpleGiaTables), QStringLiteral("N/A"));

    // The page stays open: the table is read again at the next estimate, so the new, short file
    // gives the other message.
    writeCutTable(QByteArray(100, '0'));
    useMethod(form, kAdjustedGiaTables);
    ui->messages.pressEnter();
    form->cmdCutEstimation->click();
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Cff2"));
    EXPECT_EQ(result(form, kAdjustedGiaTables), QStringLiteral("N/A"));
}

TEST_F(DiaCutFormTest, AStoneWithoutProportionsMarksTheRequiredRows)
{
    // SetUp filled in a complete stone; this empties it, and the diamond and its round shape are
    // then put back.
    appraisaldb::ClearCurrentStone();
    curGem.numStone = 76;
    curGem.numShape = 0;
    curGem.numCulet = 3;
    curGem.txtCulet = QStringLiteral("Medium");
    frmDiaCut* form = openCut();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->lblInputValue[0]->text(), QStringLiteral("Missing"));
    EXPECT_EQ(form->lblInputValue[0]->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(form->lblCutchart[0]->isVisibleTo(form));
    EXPECT_TRUE(form->lblCutchart[11]->isVisibleTo(form));
    EXPECT_EQ(form->lblCutchart[11]->text(), QStringLiteral("-"));
    useMethod(form, kSimpleAverage);
    form->cmdCutEstimation->click();
    EXPECT_TRUE(form->lblRequired->isVisibleTo(form));
    // Red marks a required row without a value; the culet's row, 7, has a rating and stays black.
    EXPECT_EQ(form->lblRating[0]->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form->lblRating[7]->text(), QStringLiteral("Very Good"));
    EXPECT_EQ(form->lblRating[7]->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(result(form, kSimpleAverage), QStringLiteral("N/A")) << "no index: N/A whatever the ratings";
}

TEST_F(DiaCutFormTest, TheCutScaleIsMovedClearedAndConfirmedAtNext)
{
    frmDiaCut* form = openCut();
    ASSERT_NE(form, nullptr);
    stonestest::UserClick(cell(form, 2));
    stonestest::UserClick(cell(form, 2));
    EXPECT_EQ(form->numCurCut, 2) << "a click on the marked cell leaves it marked";
    EXPECT_TRUE(form->lblCut->inverted(2));
    // The double-click falls on cell 6 while 2 is marked: it clears the scale instead of choosing
    // the cell.
    stonestest::UserDoubleClick(cell(form, 6));
    EXPECT_EQ(form->numCurCut, -1);
    for (int16_t i = 0; i < 9; ++i)
        EXPECT_FALSE(form->lblCut->inverted(i)) << i;

    // With no grade marked, OK asks first. No keeps the page open; the later answer, Yes, accepts
    // the empty grade.
    ui->messages.answer(MsgResult::No);
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmDiaCut"));
    EXPECT_TRUE(ui->messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("Cut1"))));
    stonestest::UserClick(child<QAbstractButton>(form, QStringLiteral("btnPrint_Cut_0")));
    EXPECT_EQ(form->numCurPrintCut, 0);
    ui->messages.answer(MsgResult::Yes);
    form->cmdOK->click();
    EXPECT_EQ(topName(), QStringLiteral("frmEnhance"));
    EXPECT_EQ(curGem.numCut, -1);
    EXPECT_EQ(curGem.txtCut, QString());
    EXPECT_EQ(curGem.numPrint_Cut_Chart, 0);

    // Cancel on the enhancements shows the cut page again as it was left.
    appshell::CloseFormCancel();
    EXPECT_EQ(topName(), QStringLiteral("frmDiaCut"));
    // This is the same page object as before: it stayed underneath frmEnhance with its print
    // choice intact.
    EXPECT_EQ(form->numCurPrintCut, 0);
}

TEST_F(DiaCutFormTest, ACutGradeStoredUnderAnotherSystemIsNotShown)
{
    curJewelry.numGrading_System = kGradingGIA;
    curGem.numCut = 1;
    curGem.txtCut = QStringLiteral("Excellent-Very Good");
    curGem.numPrint_Cut_Chart = 0;
    frmDiaCut* form = openCut();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->numCurCut, 1);
    // Grade 1 lies between two named grades, so its own cell and the neighbours 0 and 2 are marked
    // together.
    EXPECT_TRUE(form->lblCut->inverted(0) && form->lblCut->inverted(1) && form->lblCut->inverted(2));
    form->cmdCancel->click();
    EXPECT_EQ(topName(), QStringLiteral("frmGemStone")) << "nothing changed: no question";

    // curJewelry still says GIA, so under AGS the stored 1 has no meaning and the page opens
    // without a grade. That differs from the record, so Cancel now asks.
    useSystem(kGradingAGS, QStringLiteral("VELOR-AGS"));
    form = openCut();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->numCurCut, -1);
    ui->messages.answer(MsgResult::Yes);
    form->cmdCancel->click();
    // One message for both cancels: the first page asked nothing.
    EXPECT_EQ(ui->messages.count(), 1u);
    EXPECT_EQ(topName(), QStringLiteral("frmGemStone"));
}

TEST_F(DiaCutFormTest, TheDiamondStepLeadsToTheCutPageAndAnOkClosesTheChain)
{
    frmDiamond* diamond = open<frmDiamond>(QStringLiteral("frmDiamond"));
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->numCurColor, -1) << "a new appraisal shows no stored grades";
    // The stone already holds G and VS1, but the page shows neither for a new appraisal, so both
    // are clicked again.
    stonestest::UserClick(child<QLabel>(diamond, QStringLiteral("lblColor_6")));
    stonestest::UserClick(child<QLabel>(diamond, QStringLiteral("lblClarity_8")));
    diamond->cmdOK->click();
    auto* cut = dynamic_cast<frmDiaCut*>(appshell::TopForm());
    // dynamic_cast yields null when another form is on top, which ends the test before the pointer
    // is used.
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->lblClarity->text(), QStringLiteral("VS1"));
    EXPECT_EQ(cut->lblColor->text(), QStringLiteral("G"));
    stonestest::UserClick(cell(cut, 0));
    cut->cmdOK->click();
    ASSERT_EQ(topName(), QStringLiteral("frmEnhance"));
    // One OK on the last page closes the pages under it as well, and the hub gets a single return
    // for the whole chain.
    appshell::CloseFormOK();
    EXPECT_EQ(topName(), QStringLiteral("frmGemStone"));
    ASSERT_EQ(hubReturns.size(), 1u);
    EXPECT_EQ(hubReturns[0].code, 4);
    EXPECT_TRUE(hubReturns[0].ok);
    EXPECT_EQ(curGem.txtCut, QStringLiteral("Excellent"));
}

} // namespace
