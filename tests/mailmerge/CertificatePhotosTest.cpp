#include "../printing/EngineFixture.h"

#include "platform/ui/Messages.h"
#include "printing/CertificateFrame.h"
#include "printing/CertificatePhotos.h"

#include <QDir>
#include <QTemporaryDir>

using namespace printing;
using platform::ui::MsgResult;

namespace printingtest {
namespace {

// The engine on the recording printer (text 1440 to 10080, body 1440 to 14400, gap 60, 12-point lines
// of 240) with the photos of the appraisal as picture files of a temporary folder, 15 twips a pixel.
class PhotosTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ClearGivenUpPictures();
        settings::numTwoPhotosInline = 2;
        settings::numPhotosPerSummary = 2;
    }
    void TearDown() override
    {
        ClearGivenUpPictures();
        appraisaldb::curLogin = {};
        EngineTest::TearDown();
    }

    // A photo of w × h pixels (none written when missing), with its description.
    appraisaldb::PhotoRecord& AddPhoto(int w, int h, const QString& desc = {}, bool missing = false)
    {
        auto& photos = appraisaldb::arrJewelryPhotos;
        const int n = ++appraisaldb::numPhotoCount;
        appraisaldb::PhotoRecord photo;
        photo.numPhoto_Id = n;
        photo.numPicture = static_cast<int16_t>(n);
        photo.txtPicture = folder.filePath(QStringLiteral("photo%1.png").arg(n));
        photo.txtDesc = desc;
        if (!missing) {
            QImage picture(w, h, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            picture.save(photo.txtPicture);
        }
        photos.resize(static_cast<std::size_t>(n) + 1);
        photos[static_cast<std::size_t>(n)] = photo;
        return photos[static_cast<std::size_t>(n)];
    }
    const appraisaldb::PhotoRecord& PhotoAt(int n) const
    {
        return appraisaldb::arrJewelryPhotos.at(static_cast<std::size_t>(n));
    }
    // The pictures drawn: their places in twips and their own widths in pixels (which photo it was).
    std::vector<std::pair<QRectF, int>> Pictures(int page = 0) const
    {
        std::vector<std::pair<QRectF, int>> result;
        for (const auto& d : recording.Of(Kind::Picture, page)) {
            result.emplace_back(QRectF(d.from, d.to), d.pictureSize.width());
        }
        return result;
    }

    QTemporaryDir folder;
    platform::ui::ScriptedMessages messages;
};

TEST_F(PhotosTest, InlinePhotosFollowTheSettingAndTheComponent)
{
    // Photo n is 20n pixels wide and 40 high: 3 lines (720 twips) make it 360n wide.
    struct Case {
        int16_t component;
        int16_t twoInline;
        int16_t perSummary;
        int photos;
        std::vector<std::pair<double, int>> placed; // x and photo (its width in pixels)
    };
    const std::vector<Case> cases = {
        {3, 0, 2, 2, {}}, // never
        {3, 1, 2, 3, {}}, // only when two or less
        {3, 1, 2, 2, {{10080 - 360, 20}, {10080 - 360 - 60 - 720, 40}}},
        {3, 2, 2, 5, {{10080 - 360, 20}, {10080 - 360 - 60 - 720, 40}}}, // always: the first two
        {3, 2, 2, 1, {{10080 - 360, 20}}},
        {7, 2, 2, 2, {{10080 - 360, 20}, {10080 - 360 - 60 - 720, 40}}},
        {4, 0, 2, 2, {{10080 - 360, 20}, {10080 - 360 - 60 - 720, 40}}}, // the mini certificate always
        {6, 0, 0, 2, {}},                                                // summary: none wanted
        {6, 0, 1, 2, {{1440, 20}}},
        {6, 0, 2, 2, {{1440, 40}, {1440 + 720 + 60, 20}}}, // photo 2 first, from the left
        {6, 0, 2, 1, {{1440, 20}}},
    };
    for (const Case& c : cases) {
        appraisaldb::ClearCurrentJewelry();
        for (int n = 1; n <= c.photos; ++n) {
            AddPhoto(20 * n, 40);
        }
        recording.Clear();
        numPrintComponent = c.component;
        settings::numTwoPhotosInline = c.twoInline;
        settings::numPhotosPerSummary = c.perSummary;
        printer.CurrentY = 2000;
        PrintInlinePhotos(3);
        std::vector<std::pair<double, int>> placed;
        for (const auto& [place, width] : Pictures()) {
            EXPECT_EQ(place.top(), 2000);
            EXPECT_EQ(place.height(), 720);
            placed.emplace_back(place.left(), width);
        }
        EXPECT_EQ(placed, c.placed) << "component " << c.component << ", setting " << c.twoInline << ", summary "
                                    << c.perSummary << ", photos " << c.photos;
    }
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(PhotosTest, InlinePhotosAreFramedAndMoveToTheNextPageWhole)
{
    AddPhoto(40, 40);
    AddPhoto(40, 40);
    appraisaldb::arrJewelryPhotos[2].numPicture = 0; // no picture: skipped, asks nothing
    settings::numFrameAroundPhotos = 2;
    printer.CurrentY = 14000; // 720 no longer fits above 14400
    PrintInlinePhotos(3);
    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(recording.Of(Kind::Picture)[0].page, 2);
    EXPECT_EQ(pictures[0].first, QRectF(10080 - 720, 1440, 720, 720));
    const auto boxes = recording.Of(Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(QRectF(boxes[0].from, boxes[0].to), pictures[0].first);
    EXPECT_EQ(called.count(QStringLiteral("header")), 1);
    // The text that follows runs beside it, short of it by two gaps.
    printer.CurrentX = 1440;
    EXPECT_EQ(AvailableWidth(false), 10080 - 720 - 120 - 1440);
}

TEST_F(PhotosTest, AppendixSizesByFitAndStretch)
{
    // Body 1440 to 14400 less a footer of 960: 12000 twips, capped at three quarters, 9000.
    numFooterHeight = 960;
    numRightX = static_cast<int16_t>(numLeftX + 9000); // a line of 9000 twips
    settings::CurrentPlotLimits.Max_Jewelry_Plot = 10; // fixed fit: 10 lines of 240

    struct Case {
        const char* what;
        int16_t perLine;
        int16_t stretch;
        std::vector<QSize> pixels;
        std::vector<QSize> paper; // width, height in twips
        std::vector<int16_t> cells;
    };
    const std::vector<Case> cases = {
        {"best fit: all as low as the lowest, narrowed to the line",
         0,
         3,
         {{100, 100}, {100, 140}, {100, 200}, {1000, 100}},
         {{1500, 1500}, {1071, 1500}, {750, 1500}, {9000, 900}},
         {1500, 1071, 750, 9000}},
        {"one a line: the cap, never stretched",
         1,
         1,
         {{300, 700}, {20, 10}},
         {{3857, 9000}, {300, 150}},
         {9000, 9000}},
        {"three a line: cells of 2960", 3, 0, {{400, 100}, {20, 10}}, {{2960, 740}, {300, 150}}, {2960, 2960}},
        {"proportional: up to the tallest, at most doubled",
         2,
         3,
         {{20, 10}, {20, 40}},
         {{600, 300}, {300, 600}},
         {4470, 4470}},
        {"horizontal: the width alone", 2, 1, {{20, 10}, {20, 40}}, {{600, 150}, {600, 600}}, {4470, 4470}},
        {"horizontal and vertical", 2, 2, {{20, 10}, {20, 40}}, {{600, 300}, {600, 600}}, {4470, 4470}},
        {"fixed fit: ten lines at most, own widths",
         5,
         0,
         {{100, 400}, {20, 10}},
         {{600, 2400}, {300, 150}},
         {600, 300}},
    };
    for (const Case& c : cases) {
        appraisaldb::ClearCurrentJewelry();
        AddPhoto(10, 10); // printed in line: left alone
        for (const QSize& size : c.pixels) {
            AddPhoto(size.width(), size.height());
        }
        settings::numPhotosPerLine = c.perLine;
        settings::numStretchPhotos = c.stretch;
        PrintPhotosAppendix(1);
        std::vector<QSize> paper;
        std::vector<int16_t> cells;
        for (int n = 2; n <= appraisaldb::numPhotoCount; ++n) {
            paper.emplace_back(PhotoAt(n).numPrintWidth, PhotoAt(n).numPrintHeight);
            cells.push_back(PhotoAt(n).numColumnWidth);
        }
        EXPECT_EQ(paper, c.paper) << c.what;
        EXPECT_EQ(cells, c.cells) << c.what;
        EXPECT_EQ(PhotoAt(1).numPrintWidth, 0) << c.what;
    }
}

TEST_F(PhotosTest, AppendixRowsPlacePhotosAndContinueDescriptionsOnTheNextPage)
{
    settings::numPhotosPerLine = 3; // cells of (8640 - 120) / 3 = 2840: 23 characters of 120
    for (int n = 1; n <= 4; ++n) {
        AddPhoto(100, 100); // 1500 square
    }
    // Photo 2: six lines of description (four words a line); photo 3: one.
    appraisaldb::arrJewelryPhotos[2].txtDesc = QStringList(24, QStringLiteral("word")).join(u' ');
    appraisaldb::arrJewelryPhotos[3].txtDesc = QStringLiteral("short");
    PrintPhotosAppendix(0);

    printer.CurrentY = 12000;
    EXPECT_EQ(PrintPhotosAppendixRow(0), 3);
    auto pictures = Pictures(1);
    ASSERT_EQ(pictures.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pictures[static_cast<std::size_t>(i)].first, QRectF(1500 + i * 2900, 12000, 1500, 1500));
    }
    // Under the photos (13500) three lines fit; photo 2's description goes on at the top of page 2 in
    // its own column, and the cursor stands under its end.
    const auto lines = [&](double x) {
        std::vector<std::pair<int, double>> at;
        for (const Placed& p : Placements()) {
            if (p.x == x && !p.text.trimmed().isEmpty()) {
                at.emplace_back(p.page, p.y);
            }
        }
        return at;
    };
    EXPECT_EQ(lines(4400), (std::vector<std::pair<int, double>>{
                               {1, 13500}, {1, 13740}, {1, 13980}, {2, 1440}, {2, 1680}, {2, 1920}}));
    EXPECT_EQ(lines(7300), (std::vector<std::pair<int, double>>{{1, 13500}}));
    EXPECT_EQ(PhotoAt(2).numCaptionDone, PhotoAt(2).txtDesc.size());
    EXPECT_EQ(printer.CurrentY, 2160);

    // The last photo makes a row of its own under the longest description.
    EXPECT_EQ(PrintPhotosAppendixRow(3), 1);
    pictures = Pictures(2);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].first, QRectF(1500, 2160, 1500, 1500));
    EXPECT_EQ(printer.CurrentY, 2160 + 1500);
}

TEST_F(PhotosTest, RowEndsBelowItsTallestPhotoAndSkipsPhotosNotLoaded)
{
    settings::numPhotosPerLine = 0;           // best fit: cells of the photos' own widths
    AddPhoto(40, 200);                        // 600 × 3000, no description
    AddPhoto(40, 40, QStringLiteral("tiny")); // one line in its 600 twips
    AddPhoto(40, 40, {}, true);               // its file is missing
    AddPhoto(40, 40);
    appraisaldb::arrJewelryPhotos[1].numPicture = 0; // no picture at all: counted, takes no room
    messages.answer(MsgResult::Yes);                 // give the missing file up
    PrintPhotosAppendix(0);
    EXPECT_EQ(PhotoAt(2).numPrintHeight, 600);

    printer.CurrentY = 2000;
    EXPECT_EQ(PrintPhotosAppendixRow(0), 4);
    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 2u);
    // Photo 4 moves into the place of photo 3.
    EXPECT_EQ(pictures[0].first, QRectF(1500, 2000, 600, 600));
    EXPECT_EQ(pictures[1].first, QRectF(1500 + 600 + 60, 2000, 600, 600));
    EXPECT_EQ(printer.CurrentY, 2000 + 600 + 240); // below the one description line
    EXPECT_EQ(messages.count(), 1u);

    // A taller photo without a description ends the row lower than a short one's description.
    appraisaldb::ClearCurrentJewelry();
    AddPhoto(40, 200);
    AddPhoto(40, 40, QStringLiteral("tiny")); // one line in its 600 twips
    settings::numPhotosPerLine = 2;
    PrintPhotosAppendix(0);
    printer.CurrentY = 2000;
    EXPECT_EQ(PrintPhotosAppendixRow(0), 2);
    EXPECT_EQ(printer.CurrentY, 2000 + PhotoAt(1).numPrintHeight);
    EXPECT_GT(PhotoAt(1).numPrintHeight, 600 + 240);

    // A description whose lines are taller than a whole page body is cut after one empty page.
    settings::lyoText.FontSize = 700; // lines of 14000
    printer.CurrentY = 2000;
    called.clear();
    EXPECT_EQ(PrintPhotosAppendixRow(0), 2);
    EXPECT_EQ(called.count(QStringLiteral("header")), 1);
    EXPECT_EQ(printer.CurrentY, numTopY);
}

TEST_F(PhotosTest, MissingPhotoIsAskedAboutOncePerFileAndJob)
{
    AddPhoto(40, 40, {}, true);
    AddPhoto(40, 40, {}, true);
    AddPhoto(40, 40);
    // Looking again once (No), then giving up (Yes), for each file.
    messages.answerAll({MsgResult::No, MsgResult::Yes, MsgResult::Yes});
    numPrintComponent = 3;
    PrintInlinePhotos(3);
    PrintPhotosAppendix(0);
    PrintPhotosAppendixRow(0);
    ASSERT_EQ(messages.count(), 3u);
    EXPECT_TRUE(messages.shown()[0].request.text.endsWith(PhotoAt(1).txtPicture));
    EXPECT_TRUE(messages.shown()[1].request.text.endsWith(PhotoAt(1).txtPicture));
    EXPECT_TRUE(messages.shown()[2].request.text.endsWith(PhotoAt(2).txtPicture));
    EXPECT_EQ(Pictures().size(), 1u); // photo 3, in the appendix; photos 1 and 2 were given up in line
    EXPECT_EQ(messages.unexpectedCount(), 0u);

    // The next job asks again.
    ClearGivenUpPictures();
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    PrintPhotosAppendix(0);
    EXPECT_EQ(messages.count(), 5u);
    EXPECT_EQ(messages.unexpectedCount(), 0u);
}

TEST_F(PhotosTest, SignatureAtTheBottomEndsOneTwipAboveTheFooter)
{
    settings::lyoSignature = Element(12, 0);
    settings::lyoSignature.Value = QStringLiteral("Al Smith");
    settings::lyoCompany.Value = QStringLiteral("Gems Inc");
    settings::CurrentPlotLimits.Min_Signature_Plot = 3;
    picSignature.Picture = QImage(80, 40, QImage::Format_RGB32);
    // Every page has a footer of 480.
    PageFrame().PrintPageHeader = [this] {
        numFooterHeight = 480;
        printer.CurrentY = numTopY;
    };
    numFooterHeight = 480;
    const int16_t limit = 14400 - 480;

    struct Case {
        int16_t businessPosition;
        int16_t signatureLine;
        bool picture;
        double startY;
        int page; // where the block ends
    };
    const std::vector<Case> cases = {
        {0, 0, false, 5000, 1}, {0, 1, true, 5000, 1},   {1, 2, true, 5000, 1},
        {0, 0, true, 13000, 2}, {1, 1, false, 13000, 2},
    };
    for (const Case& c : cases) {
        printer.EndDoc();
        recording.Clear();
        numPageNumber = 1;
        numFooterHeight = 480;
        settings::CurrentPageSetup.Business_Position = c.businessPosition;
        settings::CurrentPageSetup.Signature_Line = c.signatureLine;
        appraisaldb::curLogin.numPicture = c.picture ? 1 : 0;
        printer.CurrentY = c.startY;
        PlaceSignatureAtBottom();
        EXPECT_TRUE(recording.drawn.empty() || c.page == 2);
        PrintSignatureImage();
        PrintSignatureBlock();
        EXPECT_EQ(printer.CurrentY, limit - 1)
            << "business " << c.businessPosition << ", picture " << c.picture << ", from " << c.startY;
        const RecordingTarget::Drawn* name = recording.FindText(QStringLiteral("Al Smith"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->page, c.page);
        EXPECT_EQ(recording.Of(Kind::Picture, c.page).size(), c.picture ? 1u : 0u);
    }
}

} // namespace
} // namespace printingtest
