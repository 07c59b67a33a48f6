#include "EngineFixture.h"

#include "platform/printer/PreviewPicture.h"

using namespace printing;

namespace printingtest {
namespace {

// A picture of w × h pixels (15 twips each).
PictureHolder Picture(int w, int h)
{
    PictureHolder holder;
    holder.Picture = QImage(w, h, QImage::Format_RGB32);
    holder.Picture.fill(Qt::blue);
    return holder;
}

QRectF PlaceOf(const RecordingTarget::Drawn& d)
{
    return QRectF(d.from, d.to);
}

TEST_F(EngineTest, PicturesScaleToTheirLinesAndStandByMode)
{
    // A signature 600 twips high at 3 lines of 240 prints 720 high, its width in proportion.
    int16_t y = 2000;
    PaintPictureAligned(Picture(80, 40), 0, y, 3, settings::lyoLabel, 0, false);
    auto pictures = recording.Of(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(PlaceOf(pictures[0]), QRectF(1440, 2000, 1440, 720));
    EXPECT_EQ((std::array<int16_t, 4>{numPictureX, numPictureTop, numPictureHeight, numPicturePage}),
              (std::array<int16_t, 4>{1440, 2000, 720, 1}));

    // A logo larger than its place shrinks to it; mode 2 centres it; frame style 2 draws a box around it.
    recording.Clear();
    PaintPictureAligned(Picture(400, 200), 2, y, 2, settings::lyoLabel, 2, true);
    EXPECT_EQ(PlaceOf(recording.Of(Kind::Picture)[0]), QRectF(5280, 2000, 960, 480));
    const auto boxes = recording.Of(Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(PlaceOf(boxes[0]), QRectF(5280, 2000, 960, 480));
    EXPECT_DOUBLE_EQ(boxes[0].width, 2 * platform::printer::kTwipsPerDrawWidth);

    // Rows from the right margin (modes 1 and 4) and from the left (6 and 7), one gap apart.
    recording.Clear();
    numColumnX = -1;
    PaintPictureAligned(Picture(80, 40), 4, y, 3, settings::lyoLabel, 0, false);
    PaintPictureAligned(Picture(80, 40), 4, y, 3, settings::lyoLabel, 0, false);
    numColumnX = -1;
    PaintPictureAligned(Picture(80, 40), 7, y, 3, settings::lyoLabel, 0, false);
    PaintPictureAligned(Picture(80, 40), 7, y, 3, settings::lyoLabel, 0, false);
    pictures = recording.Of(Kind::Picture);
    ASSERT_EQ(pictures.size(), 4u);
    EXPECT_EQ(pictures[0].from.x(), 10080 - 1440);
    EXPECT_EQ(pictures[1].from.x(), 10080 - 1440 - 60 - 1440);
    EXPECT_EQ(pictures[2].from.x(), 1440);
    EXPECT_EQ(pictures[3].from.x(), 1440 + 1440 + 60);
    EXPECT_EQ(numColumnX, 2 * (1440 + 60));

    // On stock paper the logo's place is kept but nothing is painted; a plain picture still paints.
    recording.Clear();
    settings::numStockPaper = 1;
    PaintPictureAligned(Picture(80, 40), 0, y, 3, settings::lyoLabel, 1, true);
    EXPECT_TRUE(recording.drawn.empty());
    EXPECT_EQ(numPictureHeight, 720);
    PaintPictureAligned(Picture(80, 40), 0, y, 3, settings::lyoLabel, 0, false);
    EXPECT_EQ(recording.Of(Kind::Picture).size(), 1u);

    // Mode 5 takes the size in twips; PaintPictureAt paints as told; an empty holder paints nothing.
    recording.Clear();
    printer.CurrentX = 3000;
    PaintPictureAligned(Picture(80, 40), 5, y, 300, settings::lyoLabel, 0, false);
    PaintPictureAt(Picture(10, 10), 1, 9000, 500, 700);
    PaintPictureAligned(PictureHolder{}, 0, y, 3, settings::lyoLabel, 0, false);
    pictures = recording.Of(Kind::Picture);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(PlaceOf(pictures[0]), QRectF(3000, 2000, 600, 300));
    EXPECT_EQ(PlaceOf(pictures[1]), QRectF(9580, 9000, 500, 700));
    EXPECT_EQ(numPictureHeight, 700);

    // A picture that would pass the body's end goes to the next page, below that page's head.
    recording.Clear();
    called.clear();
    y = 14000;
    PaintPictureAligned(Picture(80, 40), 0, y, 3, settings::lyoLabel, 0, false);
    EXPECT_EQ(y, 1440);
    EXPECT_EQ(called.mid(0, 2), (QStringList{QStringLiteral("logo"), QStringLiteral("header")}));
    pictures = recording.Of(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].page, 2);
    EXPECT_EQ(PlaceOf(pictures[0]), QRectF(1440, 1440, 1440, 720));
    EXPECT_EQ(numPicturePage, 2);
}

TEST_F(EngineTest, TextKeepsClearOfPictures)
{
    int16_t y = 2000;
    printer.CurrentY = 2000;
    PaintPictureAligned(Picture(80, 40), 1, y, 3, settings::lyoLabel, 0, false); // right: 8640..10080
    printer.CurrentX = 3600;
    EXPECT_TRUE(TextBesidePicture());
    EXPECT_EQ(AvailableWidth(false), 8640 - 120 - 3600); // two gaps short of the picture
    ClearLeftPicture();
    EXPECT_DOUBLE_EQ(printer.CurrentY, 2000); // a picture on the right is not cleared

    PaintPictureAligned(Picture(80, 40), 0, y, 3, settings::lyoLabel, 0, false); // left third
    ClearLeftPicture();
    EXPECT_DOUBLE_EQ(printer.CurrentY, 2000 + 720 + 60);
    EXPECT_FALSE(TextBesidePicture());
    numPageNumber = 2; // a picture of an earlier page is no longer beside the text
    printer.CurrentY = 2000;
    EXPECT_FALSE(TextBesidePicture());
}

TEST_F(EngineTest, ALabelledLineBesideAPictureStopsShortOfIt)
{
    // A picture 3600 wide at the right margin (6480..10080) beside three lines from 2000: text beside it
    // ends by 6360; a line whose label and first word do not fit there starts below it, at 2780.
    struct Case {
        const char* label;
        const char* value;
        bool wrapped;
        double firstY;
    } cases[] = {
        {"Shape: ", "Round", false, 2000},
        {"Crown Angle (in degrees): ", "34.5 degrees", false, 2780},
        {"Crown Angle (in degrees): ", "34.5 degrees", true, 2780},
        {"Girdle: ", "Thin - Medium, faceted, polished all round", true, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label + std::string(c.wrapped ? " wrapped" : ""));
        recording.Clear();
        NewSheet();
        printer.CurrentY = 2000;
        int16_t y = 2000;
        PaintPictureAligned(Picture(200, 40), 1, y, 3, settings::lyoLabel, 0, false);
        ASSERT_EQ(numPictureX, 6480);
        printer.CurrentX = 0;
        if (c.wrapped) {
            PrintLabelValue(QString::fromLatin1(c.label), QString::fromLatin1(c.value));
        } else {
            PrintLabelValueLine(QString::fromLatin1(c.label), QString::fromLatin1(c.value));
        }
        const auto texts = recording.Of(Kind::Text);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front().from.y(), c.firstY);
        for (const auto& d : texts) {
            if (d.from.y() < 2000 + 720) {
                EXPECT_LE(d.from.x() + stub.LineWidth(d.font, d.text), 6360) << d.text.toStdString();
            }
        }
    }
}

TEST_F(EngineTest, FramesAndRules)
{
    printer.CurrentX = 77;
    printer.CurrentY = 88;
    DrawFrameStyle(6, 120, 1000, 1000, 5000, 6000);
    auto boxes = recording.Of(Kind::Box);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(PlaceOf(boxes[0]), QRectF(QPointF(940, 940), QPointF(5060, 6060)));
    EXPECT_EQ(PlaceOf(boxes[1]), QRectF(QPointF(880, 880), QPointF(5120, 6120)));
    EXPECT_EQ(PlaceOf(boxes[2]), QRectF(QPointF(820, 820), QPointF(5180, 6180)));
    EXPECT_DOUBLE_EQ(printer.CurrentX, 77);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 88);

    const std::pair<int16_t, std::vector<double>> styles[] = {
        {0, {}}, {3, {45}}, {5, {15, 15}}, {7, {15, 30}}, {8, {}}};
    for (const auto& [style, widths] : styles) {
        recording.Clear();
        DrawFrameStyle(style, 120, 1000, 1000, 5000, 6000);
        std::vector<double> drawn;
        for (const auto& box : recording.Of(Kind::Box)) {
            drawn.push_back(box.width);
        }
        EXPECT_EQ(drawn, widths) << style;
    }

    recording.Clear();
    ApplyPrintFont(settings::lyoText); // 240 a line
    printer.CurrentY = 5000;
    PrintRuleLine(0);
    PrintRuleLine(3);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 5120);
    PrintFooterRule(2);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 4880);
    const auto lines = recording.Of(Kind::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].from, QPointF(1440, 5000));
    EXPECT_EQ(lines[0].to, QPointF(10080, 5000));
    EXPECT_DOUBLE_EQ(lines[0].width, 45);
    EXPECT_EQ(lines[1].from, QPointF(1440, 5000));

    settings::numMISeparator = 5;
    EXPECT_TRUE(PrintItemSeparator());
    EXPECT_DOUBLE_EQ(printer.CurrentY, 14401);
    settings::numMISeparator = 1;
    EXPECT_FALSE(PrintItemSeparator());
    EXPECT_EQ(recording.Of(Kind::Line).size(), 3u);
}

TEST_F(EngineTest, APageBreakRepeatsTheHeadOfThePage)
{
    settings::lyoText.Value = QStringLiteral("next");
    settings::lyoText.Align = 3;
    printer.CurrentX = 4000;
    printer.CurrentY = 14300; // 14300 + 240 passes the body's end
    PrintItemAligned(settings::lyoText);
    EXPECT_EQ(called, (QStringList{QStringLiteral("logo"), QStringLiteral("header"), QStringLiteral("date and page"),
                                   QStringLiteral("certificate number")}));
    EXPECT_EQ(Placements().back(), (Placed{QStringLiteral("next"), 4000, 1440, 2})); // the cursor's x kept
    EXPECT_EQ(numPageNumber, 2);

    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList routines;
    } cases[] = {
        {"client on every page",
         [] {
             settings::numPrtClientEveryPage = -1;
             settings::numLineBeforeDesc = 1;
         },
         {QStringLiteral("logo"), QStringLiteral("header"), QStringLiteral("customer"), QStringLiteral("address"),
          QStringLiteral("certificate number")}},
        {"no certificate number after a new-page separator",
         [] { numSkipCertNoOnBreak = -1; },
         {QStringLiteral("logo"), QStringLiteral("header"), QStringLiteral("date and page")}},
        {"a list", [] { numPrintComponent = 5; }, {QStringLiteral("list header")}},
        {"limiting conditions",
         [] { numPrintComponent = 1; },
         {QStringLiteral("logo"), QStringLiteral("header"), QStringLiteral("date and page")}},
    };
    for (const Case& c : cases) {
        SetUp();
        c.change();
        called.clear();
        settings::lyoLabel.Value = QStringLiteral("kept label");
        QString labelSeen;
        PageFrame().PrintCustomerLine = [&] {
            called.append(QStringLiteral("customer"));
            labelSeen = settings::lyoLabel.Value;
        };
        BreakPage();
        EXPECT_EQ(called, c.routines) << c.name;
        EXPECT_EQ(settings::lyoLabel.Value, QStringLiteral("kept label")) << c.name;
        if (settings::numPrtClientEveryPage) {
            EXPECT_EQ(labelSeen, QString()) << c.name; // the client block prints without the working label
            EXPECT_EQ(recording.Of(Kind::Line).size(), 1u) << c.name;
        }
    }
}

TEST_F(EngineTest, PageEndsAndTheLastPage)
{
    settings::lyoText.Value = QStringLiteral("page one");
    PrintItemAligned(settings::lyoText);
    EndPrintPage();
    settings::lyoText.Value = QStringLiteral("page two");
    printer.CurrentY = 1440;
    PrintItemAligned(settings::lyoText);
    EndPrintPage(); // the job's last page end
    EXPECT_EQ(numPageNumber, 3);
    EXPECT_TRUE(printer.EndDoc());
    EXPECT_EQ(recording.PageCount(), 2); // no blank third page

    // A printer that makes no copies itself reads back one.
    printer.UseRecording(&recording, platform::printer::PaperGeometry{}, false);
    EXPECT_EQ(SetPrinterCopies(3), 1);
    printer.UseRecording(&recording, platform::printer::PaperGeometry{}, true);
    EXPECT_EQ(SetPrinterCopies(3), 3);
}

TEST_F(EngineTest, ThePreviewMeasuresWithThePrinter)
{
    // A preview whose own measure differs: layout still takes the printer's.
    platform::printer::StubTextMetrics screen;
    screen.lineHeightPerPoint = 30;
    screen.charWidthPerPoint = 7;
    platform::printer::PreviewPicture preview(&screen);
    RecordingTarget pages;
    preview.UseRecording(&pages);
    preview.SizeToPaper(printer.Paper());
    objPrintTarget = &preview;
    EXPECT_FALSE(TargetIsPrinter());

    settings::lyoText.Value = QStringLiteral("abc");
    ApplyPrintFont(settings::lyoText);
    EXPECT_FLOAT_EQ(numLineHeight, 240);
    EXPECT_FLOAT_EQ(numTextWidth, 360);
    EXPECT_EQ(printer.FontSize(), 12); // the printer carries the same font

    int saved = 0;
    PageFrame().SavePreviewPage = [&] { ++saved; };
    EndPrintPage();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(numPageNumber, 2);
}

TEST_F(EngineTest, PhotoDescriptionsGoOnWhereTheyStopped)
{
    appraisaldb::curPhoto.txtDesc = QStringLiteral("alpha beta gamma delta");
    appraisaldb::curPhoto.numCaptionDone = 0;
    printer.CurrentX = 5000;
    printer.CurrentY = 1440;
    PrintPhotoDescription(720, 1920); // six characters a line, two lines above the limit
    EXPECT_EQ(Placements(), (std::vector<Placed>{{QStringLiteral("alpha "), 5000, 1440, 1},
                                                 {QStringLiteral("beta "), 5000, 1680, 1}}));
    EXPECT_EQ(appraisaldb::curPhoto.numCaptionDone, 11);
    EXPECT_EQ(appraisaldb::curPhoto.numCaptionTop, 1920);

    recording.Clear();
    NewSheet(); // the rest goes onto the next page
    printer.CurrentY = 1440;
    PrintPhotoDescription(720, 14400);
    EXPECT_EQ(recording.Texts(), (QStringList{QStringLiteral("gamma "), QStringLiteral("delta")}));
    EXPECT_EQ(appraisaldb::curPhoto.numCaptionDone, 22);

    // A line break counts with the line it ends.
    recording.Clear();
    NewSheet();
    appraisaldb::curPhoto.txtDesc = QStringLiteral("ab\r\ncd\nef");
    appraisaldb::curPhoto.numCaptionDone = 0;
    printer.CurrentY = 1440;
    PrintPhotoDescription(720, 1920);
    EXPECT_EQ(recording.Texts(), (QStringList{QStringLiteral("ab"), QStringLiteral("cd")}));
    EXPECT_EQ(appraisaldb::curPhoto.numCaptionDone, 7);
}

} // namespace
} // namespace printingtest
