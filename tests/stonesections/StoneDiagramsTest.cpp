#include "printing/StoneDiagrams.h"

#include "platform/printer/PrintTypes.h"
#include "tests/stonesections/StonesFixture.h"

#include "printing/CertificatePhotos.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace printing;
using appraisaldb::curGem;
using printingtest::Kind;

namespace {

class StoneDiagramsTest : public stonestest::StonesTest {
protected:
    // A black picture in the holder, 7200 twips high, to see where text was written on it.
    static void HoldBlack(int width = 480)
    {
        pic2BPrinted.Picture = QImage(width, 480, QImage::Format_RGB32);
        pic2BPrinted.Picture.fill(Qt::black);
    }
    // Whether anything was written at a place of the screen chart (twips), read at twice its scale.
    static bool WrittenAt(int x, int y)
    {
        return pic2BPrinted.Picture.pixel((x * 2 + 30) / 15, (y * 2 + 30) / 15) != qRgb(0, 0, 0);
    }
    static QRgb Basic(int number) { return platform::printer::WindowsColorToRgb(platform::printer::QBColor(number)); }
    static bool HasColour(const QRect& area, QRgb colour)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (pic2BPrinted.Picture.pixel(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(StoneDiagramsTest, WhatIsPaintedFollowsTheStonesChoices)
{
    curGem = RoundDiamond();
    EXPECT_EQ(PrintStoneDiagrams(), 3);

    // A parcel, and a shape without charts, have none.
    curGem.numQuantity = 2;
    EXPECT_EQ(PrintStoneDiagrams(), 0);
    curGem.numQuantity = 1;
    curGem.numShape = 19;
    EXPECT_EQ(PrintStoneDiagrams(), 0);

    // Neither marks nor profile.
    curGem.numShape = 0;
    curGem.numPrint = 1;
    curGem.numPrint_Cut_Chart = 1;
    EXPECT_EQ(PrintStoneDiagrams(), 0);
    EXPECT_EQ(recording.Of(Kind::Picture).size(), 3u);

    // Imported plots: only the bottom one named, painted alone at the right margin.
    recording.Clear();
    const QString plot = home.filePath(QStringLiteral("plot.png"));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    picture.save(plot);
    curGem.numPrint = 2;
    curGem.arrGemPhotos[1].txtPicture = plot;
    EXPECT_EQ(PrintStoneDiagrams(), 1);
    const auto pictures = recording.Of(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].to.x(), numRightX);
    EXPECT_EQ(pictures[0].pictureSize, QSize(300, 200));
}

// The row of diagrams starts on a new page when the bottom chart would not fit above the footer.
TEST_F(StoneDiagramsTest, DiagramsThatDoNotFitStartANewPage)
{
    curGem = RoundDiamond();
    printer.CurrentY = numBottomY - 1000;
    EXPECT_EQ(PrintStoneDiagrams(), 3);
    for (const auto& picture : recording.Of(Kind::Picture)) {
        EXPECT_EQ(picture.page, 2);
        EXPECT_EQ(picture.from.y(), numTopY);
    }

    // A stone that prints no diagram keeps its place on the page.
    recording.Clear();
    called.clear();
    curGem.numPrint = 1;
    curGem.numPrint_Cut_Chart = 1;
    printer.CurrentY = numBottomY - 1000;
    EXPECT_EQ(PrintStoneDiagrams(), 0);
    EXPECT_TRUE(called.isEmpty());
    EXPECT_EQ(printer.CurrentY, numBottomY - 1000);
}

TEST_F(StoneDiagramsTest, WillPrintOnlyBesideAPictureAndWhenAFileLoads)
{
    for (int view = 0; view < 3; ++view) {
        QFile::remove(home.filePath(QStringLiteral("BMPS/0%1.bmp").arg(view)));
    }
    curGem = RoundDiamond();
    EXPECT_FALSE(StoneDiagramsWillPrint()); // no picture beside the text
    numPictureHeight = 1000;
    EXPECT_FALSE(StoneDiagramsWillPrint()); // no chart files
    WriteChart(0, 2);
    EXPECT_TRUE(StoneDiagramsWillPrint()); // the profile
    curGem.numPrint_Cut_Chart = 1;
    EXPECT_FALSE(StoneDiagramsWillPrint());
    WriteChart(0, 0);
    EXPECT_TRUE(StoneDiagramsWillPrint()); // the top chart
    curGem.numQuantity = 3;
    EXPECT_FALSE(StoneDiagramsWillPrint());
}

// Every diamond of a shape prints the same charts: a job reads each chart file once while its time and size
// stay as they were, and reads it again once it is written anew or a new job starts.
TEST_F(StoneDiagramsTest, AJobReadsEachChartOnceWhileItsFileStaysAsItWas)
{
    printing::ClearGivenUpPictures(); // a job starts
    numPictureHeight = 1000;
    curGem = RoundDiamond();
    const QString profile = home.filePath(QStringLiteral("BMPS/02.bmp"));
    const auto corner = [] { return pic2BPrinted.Picture.pixel(0, 0); }; // the profile, painted last
    ASSERT_TRUE(StoneDiagramsWillPrint());
    EXPECT_EQ(PrintStoneDiagrams(), 3);
    EXPECT_EQ(corner(), qRgb(255, 255, 255));

    // Other bytes under the same time and size: the job keeps the picture it read.
    const QDateTime written = QFileInfo(profile).lastModified();
    WriteChart(0, 2, Qt::black);
    {
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(StoneDiagramsWillPrint());
    EXPECT_EQ(PrintStoneDiagrams(), 3);
    EXPECT_EQ(corner(), qRgb(255, 255, 255));

    // A new job, or the file written again, reads it as it is now.
    printing::ClearGivenUpPictures();
    EXPECT_EQ(PrintStoneDiagrams(), 3);
    EXPECT_EQ(corner(), qRgb(0, 0, 0));
    WriteChart(0, 2, Qt::red);
    {
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written.addSecs(60), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(PrintStoneDiagrams(), 3);
    EXPECT_EQ(corner(), qRgb(255, 0, 0));
}

// Labels sit at the screen chart's positions scaled to the picture (here twice), on white boxes.
TEST_F(StoneDiagramsTest, ProfileLabelsAreScaledFromTheScreenChart)
{
    curGem = RoundDiamond();
    curGem.numChart_Height = 3600;
    curGem.numIncl_Blem_Height = 8;
    HoldBlack(654);
    PrintDiagramLabel(QStringLiteral("57%"), 0);
    EXPECT_TRUE(WrittenAt(2460, 180));
    EXPECT_EQ(pic2BPrinted.Picture.pixel(2460 * 2 / 15 - 2, 180 * 2 / 15 + 5), qRgb(0, 0, 0));
    // An 18-point text: a line of it is about 18 x 20 x 1.15 twips high, 27 pixels of the picture.
    const QRect box(2460 * 2 / 15, 180 * 2 / 15, 20, 25);
    EXPECT_TRUE(HasColour(box, Basic(3)));
    EXPECT_NE(pic2BPrinted.Picture.pixel(2460 * 2 / 15 + 1, 180 * 2 / 15 + 24), qRgb(0, 0, 0));
    EXPECT_EQ(pic2BPrinted.Picture.pixel(2460 * 2 / 15 + 1, 180 * 2 / 15 + 32), qRgb(0, 0, 0));

    // Girdle range 2 to 5: both names and the dash; one thickness alone: no dash and no second name.
    HoldBlack(654);
    curGem.arrGirdles = {};
    curGem.arrGirdles[2] = {-1, QStringLiteral("Slightly Thin")};
    curGem.arrGirdles[5] = {-1, QStringLiteral("Slightly Thick")};
    curGem.numGirdle_Thickness_Percent = 0;
    PrintProportionDiagramLabels();
    EXPECT_TRUE(WrittenAt(60, 860));
    EXPECT_TRUE(WrittenAt(60, 1300));
    EXPECT_TRUE(WrittenAt(60, 1080));
    EXPECT_TRUE(WrittenAt(2460, 180));  // table
    EXPECT_TRUE(WrittenAt(4320, 660));  // crown angle
    EXPECT_TRUE(WrittenAt(2700, 1440)); // total depth
    EXPECT_FALSE(WrittenAt(1320, 180)); // no star percentage
    HoldBlack(654);
    curGem.arrGirdles = {};
    curGem.arrGirdles[3] = {-1, QStringLiteral("Thin")};
    curGem.numTable_Percent = 0;
    PrintProportionDiagramLabels();
    EXPECT_TRUE(WrittenAt(60, 860));
    EXPECT_FALSE(WrittenAt(60, 1300));
    EXPECT_FALSE(WrittenAt(60, 1080));
    EXPECT_FALSE(WrittenAt(2460, 180));
}

// Marks go on the chart they were placed on: blemishes green, inclusions light red over them.
TEST_F(StoneDiagramsTest, PlotSymbolsGoOnTheirOwnChart)
{
    curGem = RoundDiamond();
    curGem.arrBlemishes[1] = {17, QStringLiteral("[B]"), QStringLiteral("Scratch"), 0, 600, 900};
    HoldBlack();
    PrintPlotSymbols(0);
    const auto area = [](int left, int top) { return QRect(left * 2 / 15, top * 2 / 15, 20, 20); };
    EXPECT_TRUE(HasColour(area(900, 600), Basic(12))); // the feather, over the scratch at the same place
    EXPECT_FALSE(HasColour(area(900, 600), Basic(2)));
    EXPECT_TRUE(HasColour(area(1800, 2000), Basic(12)));
    EXPECT_FALSE(WrittenAt(1200, 1500)); // the bottom chart's feather
    EXPECT_FALSE(WrittenAt(1700, 300));  // and natural

    HoldBlack();
    PrintPlotSymbols(1);
    EXPECT_TRUE(HasColour(area(1700, 300), Basic(2)));
    EXPECT_TRUE(HasColour(area(1200, 1500), Basic(12)));
    EXPECT_FALSE(WrittenAt(900, 600));
}

} // namespace
