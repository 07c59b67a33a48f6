/*
 * Tests the page on which inclusions and blemishes are marked on two chart pictures of a stone.
 * Marks come either from the lists in curGem or from simulated clicks, and OK writes them back
 * sorted by code, with positions in twips. The tests open the page, press its controls by object
 * name and queue answers before an action that asks something. They then compare curGem, the
 * message texts and the form on top of the stack.
 */
#include "StoneFormFixture.h"

#include "platform/basic/Numbers.h"
#include "platform/ui/Twips.h"
#include "stones/ClickLabel.h"
#include "stones/frmInclusions.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using appraisaldb::curGem;
using appraisaldb::InclBlemEntry;
using platform::ui::MsgResult;
using stones::frmInclusions;

namespace {

// Registers the page and supplies small blank charts for shape 9, the shape its tests start with.
// Helpers find controls by name, click charts in twips and build stored marks.
class frmInclusionsTest : public stonetest::StoneFormTest {
protected:
    void SetUp() override
    {
        StoneFormTest::SetUp();
        table.add(frmInclusions::kFormName, [] { return new frmInclusions; });
        curGem.numShape = 9;
        QDir().mkpath(home.filePath("BMPS"));
        QImage chart(60, 60, QImage::Format_RGB32);
        chart.fill(Qt::white);
        chart.save(home.filePath("BMPS/90.bmp"), "BMP");
        chart.save(home.filePath("BMPS/91.bmp"), "BMP");
    }
    frmInclusions* openForm() { return open<frmInclusions>(frmInclusions::kFormName); }
    // A wrong name or type is reported with the name but still returns null, and callers use the
    // result directly. A renamed control therefore has to be renamed here too.
    template <class T = QWidget> static T* control(frmInclusions* form, const QString& name)
    {
        T* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // A press and release on a chart at a place given in twips.
    void clickChart(frmInclusions* form, int chart, int xTwips, int yTwips)
    {
        // Mouse events need pixels. With 15 twips to a pixel, 3585 becomes pixel 239, the last of
        // a chart 3600 twips wide.
        click(control(form, QStringLiteral("imgChart_%1").arg(chart)),
              QPoint(platform::ui::TwipsToPixels(xTwips), platform::ui::TwipsToPixels(yTwips)));
    }
    // Builds a mark as it would be stored, with both texts derived from its code. Note the order:
    // top comes before left here, while clickChart takes x before y.
    static InclBlemEntry entry(int16_t code, int16_t chart, int16_t top, int16_t left)
    {
        InclBlemEntry e;
        e.numIncl_Blem = code;
        e.txtIncl_Blem_Code = stones::InclBlemShortCode(code);
        e.txtIncl_Blem = stones::InclBlemCaption(code);
        e.numChart_Type = chart;
        e.numIncl_Blem_Top = top;
        e.numIncl_Blem_Left = left;
        return e;
    }
};

TEST_F(frmInclusionsTest, MarksAnchorWhereTheChartIsPressedAndAreStoredSortedInTwips)
{
    frmInclusions* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(curGem.numPrint, 1); // no stored print option: None
    EXPECT_TRUE(control<QAbstractButton>(form, "btnPrint_1")->isChecked());
    // Marks are centred on the click, so half their size is taken off the position. Label 0 is
    // used for measuring; placed marks start at index 1.
    const int h = platform::ui::HeightOf(form->lblIncl_Blem[0]) / 2;
    const int w = platform::ui::WidthOf(form->lblIncl_Blem[0]) / 2;

    ui->messages.answer(MsgResult::OK);
    clickChart(form, 0, 900, 900); // no code chosen yet
    EXPECT_EQ(shown().last(), warning("Chr1"));
    EXPECT_EQ(form->MarkCount(), 0);

    // The corner clicks check that a mark is kept inside the chart: centring alone would give -h
    // and -w here, but 0 and 0 are expected. At the lower right the limit is 3600 less the full
    // mark size.
    control<QAbstractButton>(form, "btnIncl_7")->click();
    clickChart(form, 0, 0, 0); // upper left corner
    control<QAbstractButton>(form, "btnIncl_2")->click();
    clickChart(form, 1, 3585, 3585); // lower right corner (its last pixel)
    // The code is chosen again because 2 was chosen in between. Having 7 twice shows that marks of
    // the same code keep the order in which they were placed.
    control<QAbstractButton>(form, "btnIncl_7")->click();
    clickChart(form, 0, 1800, 900);
    control<QAbstractButton>(form, "btnBlem_20")->click();
    clickChart(form, 1, 600, 2400);
    ASSERT_EQ(form->MarkCount(), 4);
    // Inclusion codes are shown one higher, so 7 reads [8]. Blemishes use letters: 20 reads [E]
    // and, in a later test, 23 reads [H].
    EXPECT_EQ(form->lblIncl_Blem[1]->text(), "[8]");
    EXPECT_EQ(form->lblIncl_Blem[4]->text(), "[E]");

    control<QAbstractButton>(form, "btnPrint_0")->click();
    control<QPushButton>(form, "cmdOk")->click();
    EXPECT_EQ(topName(), ""); // Next closes the chain of pages opened with -1
    EXPECT_EQ(appraisaldb::numDataChanged, platform::basic::kFlagTrue);
    EXPECT_EQ(curGem.numPrint, 0);
    EXPECT_EQ(curGem.numChart_Height, 3600);
    EXPECT_EQ(curGem.numIncl_Blem_Height, 8);

    const auto& inc = curGem.arrInclusions;
    EXPECT_EQ(inc[0].numIncl_Blem, 2); // sorted by code: 2, 7, 7
    EXPECT_EQ(inc[0].numChart_Type, 1);
    EXPECT_EQ(inc[0].numIncl_Blem_Top, 3600 - 2 * h);
    EXPECT_EQ(inc[0].numIncl_Blem_Left, 3600 - 2 * w);
    EXPECT_EQ(inc[0].txtIncl_Blem_Code, "[3]");
    EXPECT_EQ(inc[0].txtIncl_Blem, "[3] Dark Crystal");
    EXPECT_EQ(inc[1].numIncl_Blem, 7);
    EXPECT_EQ(inc[1].numIncl_Blem_Top, 0);
    EXPECT_EQ(inc[1].numIncl_Blem_Left, 0);
    EXPECT_EQ(inc[2].numIncl_Blem, 7);
    EXPECT_EQ(inc[2].numIncl_Blem_Top, 900 - h);
    EXPECT_EQ(inc[2].numIncl_Blem_Left, 1800 - w);
    // Unused places in a list hold code -1, right up to the last of the 40.
    EXPECT_EQ(inc[3].numIncl_Blem, -1);
    EXPECT_EQ(inc[39].numIncl_Blem, -1);
    EXPECT_EQ(curGem.arrBlemishes[0].numIncl_Blem, 20);
    EXPECT_EQ(curGem.arrBlemishes[0].numIncl_Blem_Top, 2400 - h);
    EXPECT_EQ(curGem.arrBlemishes[0].numIncl_Blem_Left, 600 - w);
    EXPECT_EQ(curGem.arrBlemishes[1].numIncl_Blem, -1);
}

TEST_F(frmInclusionsTest, StoredMarksReadBackInTwipsAndErasingOneStoresTheRest)
{
    // Given a stored print option, the page does not have to fill in its default, which matters
    // for the unchanged check below.
    curGem.numPrint = 0;
    // 1234 / 15 is 82.27, so the label can stand only at a rounded pixel. The mark must still read
    // back as 1234, or each opening would shift the stored positions a little.
    curGem.arrInclusions[0] = entry(3, 0, 1234, 567); // not whole pixels
    curGem.arrInclusions[1] = entry(15, 1, 20, 31);
    curGem.arrInclusions[1].txtIncl_Blem = QStringLiteral("[16] Etch channel");
    curGem.arrBlemishes[0] = entry(16, 1, 3000, 44);
    frmInclusions* form = openForm();
    ASSERT_EQ(form->MarkCount(), 3);
    // The bracketed code is left out of the text box and put in front again when the mark is
    // stored.
    EXPECT_EQ(control<QLineEdit>(form, "txtIncl")->text(), "Etch channel");
    EXPECT_FALSE(form->IsDataChanged());
    form->ReadPlotMark(1);
    EXPECT_EQ(appraisaldb::curInclBlem.numIncl_Blem_Top, 1234);
    EXPECT_EQ(appraisaldb::curInclBlem.numIncl_Blem_Left, 567);
    EXPECT_EQ(appraisaldb::curInclBlem.txtIncl_Blem_Code, "[4]");
    EXPECT_EQ(platform::ui::TopOf(form->lblIncl_Blem[1]),
              platform::ui::PixelsToTwips(platform::ui::TwipsToPixels(frmInclusions::kChartTop + 1234)));

    control<QLineEdit>(form, "txtIncl")->setText(QStringLiteral("Etch tube"));
    EXPECT_TRUE(form->IsDataChanged());
    ui->messages.answer(MsgResult::Yes);
    click(form->lblIncl_Blem[1]);
    // The erased mark's label is hidden, not taken out, so the numbers of the other labels stay
    // the same. OK then closes the gap, and the mark with code 15 moves to the first place.
    EXPECT_TRUE(form->lblIncl_Blem[1]->isHidden());
    EXPECT_TRUE(shown().last().contains("[4] " + appshell::GetLabelText("10")));
    control<QPushButton>(form, "cmdOk")->click();
    EXPECT_EQ(curGem.arrInclusions[0].numIncl_Blem, 15);
    EXPECT_EQ(curGem.arrInclusions[0].txtIncl_Blem, "[16] Etch tube");
    EXPECT_EQ(curGem.arrInclusions[0].numIncl_Blem_Top, 20);
    EXPECT_EQ(curGem.arrInclusions[1].numIncl_Blem, -1);
    EXPECT_EQ(curGem.arrBlemishes[0].numIncl_Blem_Top, 3000);
}

// Runs the same steps for both lists. The page lets a 41st mark be placed and refuses it at OK, so
// the user can still choose which one to erase.
TEST_F(frmInclusionsTest, FortyMarksOfAKindAtMost)
{
    struct Case {
        bool blemishes;
        const char* button;
        const char* key;
    };
    for (const Case c : {Case{false, "btnIncl_0", "Inc3"}, Case{true, "btnBlem_22", "Ble3"}}) {
        SCOPED_TRACE(c.key);
        // The first round leaves its marks in the global record; they would count in the second.
        appraisaldb::ClearCurrentStone();
        curGem.numShape = 9;
        auto& list = c.blemishes ? curGem.arrBlemishes : curGem.arrInclusions;
        // All 40 lie on chart 0 with tops 0, 10, 20 and so on. The new mark goes on chart 1, so it
        // can be recognised in the list afterwards.
        for (int16_t i = 0; i < 40; ++i)
            list[static_cast<std::size_t>(i)] = entry(c.blemishes ? 22 : 0, 0, i * 10, i * 20);
        frmInclusions* form = openForm();
        control<QAbstractButton>(form, c.button)->click();
        clickChart(form, 1, 1800, 1800); // the 41st
        ui->messages.answer(MsgResult::OK);
        control<QPushButton>(form, "cmdOk")->click();
        EXPECT_EQ(shown().last(), warning(c.key, "40."));
        EXPECT_EQ(topName(), "frmInclusions");

        ui->messages.answer(MsgResult::Yes);
        // Label 5 is the fifth mark, list[4] with top 40. After it has gone, the sixth, with top
        // 50, takes its place and the new mark fits into list[39].
        click(form->lblIncl_Blem[5]);
        control<QPushButton>(form, "cmdOk")->click();
        EXPECT_EQ(topName(), "");                // Next closes the chain of pages opened with -1
        EXPECT_EQ(list[39].numChart_Type, 1);    // the new mark is the last of its code
        EXPECT_EQ(list[4].numIncl_Blem_Top, 50); // the fifth one erased: the sixth moved up
    }
}

// Covers two entries that depend on more than a click: the mark with free text, and the two
// picture slots filled through another form.
TEST_F(frmInclusionsTest, OtherMarkNeedsItsTextAndPlotSlotsFollowTheImageDialog)
{
    frmInclusions* form = openForm();
    control<QAbstractButton>(form, "btnBlem_23")->click();
    EXPECT_TRUE(control(form, "txtBlem")->isVisible());
    clickChart(form, 0, 1000, 1000);
    ui->messages.answer(MsgResult::OK);
    // OK is refused while the text is empty. The mark stays on the chart, so adding the text is
    // enough for the last OK.
    control<QPushButton>(form, "cmdOk")->click();
    EXPECT_EQ(shown().last(), warning("Ble2"));
    control<QLineEdit>(form, "txtBlem")->setText(QStringLiteral("Burn mark"));

    QImage plot(40, 30, QImage::Format_RGB32);
    plot.fill(Qt::blue);
    const QString path = home.filePath("plot.png");
    plot.save(path);
    control<QPushButton>(form, "cmdPicture_1")->click();
    EXPECT_EQ(topName(), "frmIconDial");
    // The slot number travels in curPhoto. The test plays the dialog's part by writing its result
    // there and closing it with OK; the page then takes over the path and description for that
    // slot.
    EXPECT_EQ(appraisaldb::curPhoto.numPhoto_Id, 1);
    appraisaldb::curPhoto.txtPicture = path; // the dialog's OK
    appraisaldb::curPhoto.txtDesc = QStringLiteral("Loupe sketch");
    appshell::CloseFormOK();
    EXPECT_EQ(topName(), "frmInclusions");
    EXPECT_EQ(control<QLineEdit>(form, "txtPicture_1")->text(), path);
    EXPECT_FALSE(form->imgStretched[1]->isHidden());

    control<QPushButton>(form, "cmdPicture_0")->click();
    // A cancelled dialog must leave slot 0 empty, and slot 1 must keep the picture chosen before.
    appraisaldb::curPhoto.numPicture = -1; // the dialog's Cancel
    appraisaldb::curPhoto.txtPicture.clear();
    appshell::CloseFormCancel();
    EXPECT_EQ(control<QLineEdit>(form, "txtPicture_0")->text(), "");

    ui->messages.answer(MsgResult::No);
    control<QPushButton>(form, "cmdPictureRemove_1")->click();
    EXPECT_EQ(control<QLineEdit>(form, "txtPicture_1")->text(), path);

    control<QPushButton>(form, "cmdOk")->click();
    EXPECT_EQ(topName(), ""); // Next closes the chain of pages opened with -1
    EXPECT_EQ(curGem.arrBlemishes[0].txtIncl_Blem, "[H] Burn mark");
    EXPECT_EQ(curGem.arrGemPhotos[1].txtPicture, path);
    EXPECT_EQ(curGem.arrGemPhotos[1].txtDesc, "Loupe sketch");
    EXPECT_EQ(curGem.arrGemPhotos[1].numPhoto_Id, 1);
    EXPECT_EQ(curGem.arrGemPhotos[0].txtPicture, "");
}

} // namespace

namespace {

// The plot as a user sees it, with the generated charts of a round and an emerald shape. Set
// VELOR_SHOTS to a folder to keep the pictures.
TEST_F(frmInclusionsTest, PlotWithMarksOnRoundAndEmeraldCharts)
{
    const QString generated = testsupport::binDir() + QStringLiteral("/BMPS/");
    for (int shape : {0, 9}) {
        SCOPED_TRACE(shape);
        for (int view = 0; view < 2; ++view) {
            const QString file = stones::ChartPictureFile(shape, view);
            // QFile::copy does not overwrite an existing file, so the blank chart from SetUp has
            // to go first.
            QFile::remove(home.filePath("BMPS/" + file));
            if (!QFile::copy(generated + file, home.filePath("BMPS/" + file)))
                GTEST_SKIP() << "the chart pictures are not generated";
        }
        appraisaldb::ClearCurrentStone();
        curGem.numShape = static_cast<int16_t>(shape);
        curGem.numPrint = 0;
        // Stored marks lie on both charts, and one more is added by mouse, so the picture shows
        // marks from both sources.
        curGem.arrInclusions[0] = entry(0, 0, 1500, 1200);
        curGem.arrInclusions[1] = entry(5, 0, 700, 2300);
        curGem.arrInclusions[2] = entry(14, 1, 2000, 1700);
        curGem.arrBlemishes[0] = entry(17, 0, 3200, 1700);
        curGem.arrBlemishes[1] = entry(20, 1, 900, 800);
        frmInclusions* form = openForm();
        ASSERT_NE(form, nullptr);
        control<QAbstractButton>(form, "btnIncl_10")->click();
        clickChart(form, 1, 2600, 2600);
        const QImage shot = form->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_FALSE(form->imgChart[0]->pixmap().isNull());
        if (const QByteArray folder = qgetenv("VELOR_SHOTS"); !folder.isEmpty())
            shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/plot-shape%1.png").arg(shape));
        // Closes the page directly, without its Cancel button, so the added mark raises no
        // question and the next shape starts with a new page.
        appshell::CloseFormCancel();
        ui->messages.clear();
    }
}

} // namespace
