#include "EngineFixture.h"

#include "platform/printer/PreviewPicture.h"
#include "platform/system/ProgramFolder.h"
#include "printing/CertificateFrame.h"
#include "printing/PreviewPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tuple>

using namespace printing;

namespace printingtest {
namespace {

class PreviewTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetPageFrame();
        InstallCertificateFrame();
        ResetPreviewPages();
        SizePreviewToPrinter();
        ClearPreviewPages();
        objPrintTarget = &PreviewPicture();
    }
    void TearDown() override
    {
        ClearPreviewPages();
        ResetPreviewPages();
        EngineTest::TearDown();
    }
    QStringList PageFiles() const
    {
        return QDir(PreviewPageFolder()).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
    }
    // A job of pages pages through the engine: text on each, a page break between them.
    void Render(int pages)
    {
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) {
                EndPrintPage();
            }
            PreviewPicture().CurrentY = 2000;
            PreviewPicture().Print(QStringLiteral("page %1").arg(page));
        }
        PreviewPicture().EndDoc();
    }
};

TEST_F(PreviewTest, EachPageOfARenderingIsOneNumberedFileInTheProgramsOwnFolder)
{
    const QString folder = PreviewPageFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(QDir::tempPath() + u'/'));
    EXPECT_NE(QDir(folder), QDir(platform::system::ProgramFolder()));

    Render(3);
    EXPECT_EQ(numPreviewPageCount, 3);
    EXPECT_EQ(PageFiles(), (QStringList{"1.bmp", "2.bmp", "3.bmp"}));
    const QImage first(PreviewPageFile(1), "BMP");
    EXPECT_EQ(first.size(), QSize(12240 / 15, 15840 / 15)) << "the whole paper at 15 twips a pixel";
    EXPECT_EQ(first.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_NE(first, QImage(PreviewPageFile(2), "BMP")) << "each page its own image";

    // A second rendering numbers from 1 again and replaces the files; a page that cannot be read is white.
    ClearPreviewPages();
    EXPECT_TRUE(PageFiles().isEmpty());
    Render(12);
    EXPECT_EQ(PageFiles().size(), 12);
    EXPECT_TRUE(QFileInfo::exists(PreviewPageFile(12)));
    EXPECT_EQ(LoadPreviewPage(13).size(), first.size());
    EXPECT_EQ(LoadPreviewPage(13).pixel(100, 100), qRgb(255, 255, 255));
}

TEST_F(PreviewTest, ClearingDeletesOnlyThePageFiles)
{
    Render(2);
    const QString folder = PreviewPageFolder();
    const QStringList kept{folder + "/cover.bmp", folder + "/1a.bmp", platform::system::ProgramFile("1.bmp"),
                           platform::system::ProgramFile("logo.bmp")};
    for (const QString& name : kept) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    ClearPreviewPages();
    EXPECT_EQ(numPreviewPageCount, 0);
    EXPECT_EQ(PageFiles(), (QStringList{"1a.bmp", "cover.bmp"}));
    for (const QString& name : kept) {
        EXPECT_TRUE(QFileInfo::exists(name)) << name.toStdString();
        QFile::remove(name);
    }
}

TEST_F(PreviewTest, DraftPrintPaintsThePageFileAtItsOwnSize)
{
    Render(1);
    objPrintTarget = &printer;
    PrintPreviewPage(1);
    const auto pictures = recording.Of(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(QRectF(pictures[0].from, pictures[0].to), QRectF(0, 0, 12240, 15840));
}

TEST(PreviewZoom, StepsOf25Between25And200)
{
    const std::tuple<int, int, int> cases[] = {{100, 125, 75}, {25, 50, 25}, {200, 200, 175}, {175, 200, 150}};
    for (const auto& [zoom, in, out] : cases) {
        EXPECT_EQ(ZoomIn(zoom), in) << zoom;
        EXPECT_EQ(ZoomOut(zoom), out) << zoom;
    }
}

TEST(PreviewZoom, TheFrameTakesAtMost85PerCentOfTheScreen)
{
    PageViewPlaces places;
    places.paper = QSize(12240, 15840);
    places.screen = QSize(28800, 21600); // 1920 × 1440 pixels
    places.loadedWindow = QSize(9240, 2400);
    places.frameLeft = 120;
    places.frameTop = 1800;
    places.verticalBarWidth = 255;
    places.statusLeft = 120;

    PageViewLayout view = LayOutPageView(100, places);
    EXPECT_EQ(view.page, places.paper);
    EXPECT_EQ(view.frame, places.paper);
    EXPECT_FALSE(view.vertical.visible);
    EXPECT_FALSE(view.horizontal.visible);
    EXPECT_EQ(view.window, QSize(12240 + 120 + 255 + 240, 1800 + 15840 + 120)) << "controls, frame, margin";
    EXPECT_EQ(view.windowLeft, (28800 - 12855) / 2);

    // At 200 % the frame takes 85 per cent of the screen's height (18360), which leaves room for the
    // controls above it and the margin below it.
    view = LayOutPageView(200, places);
    EXPECT_EQ(view.page, QSize(24480, 31680));
    EXPECT_EQ(view.frame, QSize(24480, 18360));
    EXPECT_TRUE(view.vertical.visible);
    EXPECT_FALSE(view.horizontal.visible);
    EXPECT_EQ(view.vertical.maximum, 31680 - 18360) << "beyond 16-bit scroll values: the page scrolls whole";
    EXPECT_EQ(view.vertical.largeChange, 31680);
    EXPECT_EQ(view.vertical.smallChange, 3168);
    EXPECT_EQ(view.verticalBarLeft, 24480 + 120);
    EXPECT_EQ(view.window.width(), 24480 + 120 + 2 * 255 + 240);
    EXPECT_EQ(view.window.height(), 1800 + 18360 + 120);
    EXPECT_EQ(view.windowTop, (21600 - 20280) / 2);

    // A letter page at 100 % in a main window of 1366 x 670: the whole window, its scroll bars included,
    // on it, and the frame takes all of its height that the controls above and the margin below leave.
    places.screen = QSize(1366 * 15, 670 * 15);
    for (const int zoom : {100, 200}) {
        view = LayOutPageView(zoom, places);
        EXPECT_EQ(view.window.height(), places.screen.height()) << zoom;
        EXPECT_EQ(view.frame.height(), places.screen.height() - 1800 - 120) << zoom;
        EXPECT_LE(view.window.width(), places.screen.width()) << zoom;
        EXPECT_TRUE(view.vertical.visible) << zoom;
    }
    // A title bar of 450 twips comes out of the frame too, so the window's height stays on the screen.
    places.windowFrameHeight = 450;
    view = LayOutPageView(100, places);
    EXPECT_EQ(view.frame.height(), places.screen.height() - 1800 - 120 - 450);
    EXPECT_EQ(view.window.height(), places.screen.height());
    places.windowFrameHeight = 0;
    places.screen = QSize(28800, 21600);

    // A small page at 25 %: the window keeps its loaded size.
    view = LayOutPageView(25, places);
    EXPECT_EQ(view.window, QSize(9240, 1800 + 3960 + 120));
    EXPECT_EQ(PagesLargeChange(3), 1);
    EXPECT_EQ(PagesLargeChange(25), 3);
}

} // namespace
} // namespace printingtest
