/*
 * Checks the drawing surface that the printer and the preview share: measuring, the cursor, fonts
 * and colours, page breaks, orientation, copies and cancelled jobs. The fixture ties a Printer to
 * a recording and to stub metrics, so drawing calls become entries with exact, predictable
 * numbers. NewPage moves the cursor and the page number at once, but a new page begins with the
 * next drawing; tests therefore draw again before they count pages. The preview test uses the same
 * stub and collects finished pages through a sink.
 */
#include "platform/printer/PreviewPicture.h"
#include "platform/printer/Printer.h"
#include "platform/printer/RecordingTarget.h"
#include "platform/printer/TextMetrics.h"

#include <gtest/gtest.h>

using namespace platform::printer;
using Kind = RecordingTarget::Kind;

namespace {

// The printer drawing onto a recording, measured by the stub: 12 points give 120 twips a character
// and 240 a line.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer.SetMetrics(&stub);
        // The two offsets differ so that a turned page can be seen to swap them.
        printer.UseRecording(&recording, PaperGeometry{12240, 15840, 300, 200, kPortrait});
        printer.SetFontName(QStringLiteral("Arial"));
        printer.SetFontSize(12);
    }
    // The printer is handed the addresses of the stub and the recording; declared before it, they
    // are destroyed after it.
    StubTextMetrics stub;
    RecordingTarget recording;
    Printer printer;
};

TEST_F(SurfaceTest, MeasuresLinesAndWidestLine)
{
    // An empty text still counts as one line. CR, LF and CR LF each break once, so "a\rb\nc" is 3
    // * 240 = 720 high, and a closing break adds an empty line. The width is that of the longest
    // line: "abcd" gives 4 * 120 = 480.
    struct Case {
        const char* text;
        double height;
        double width;
    } cases[] = {
        {"", 240, 0},          {"abc", 240, 360},    {"ab\r\nabcd", 480, 480},
        {"a\rb\nc", 720, 120}, {"a\n\nb", 720, 120}, {"abc\r\n", 480, 360},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_DOUBLE_EQ(printer.TextHeight(text), c.height) << c.text;
        EXPECT_DOUBLE_EQ(printer.TextWidth(text), c.width) << c.text;
    }
}

TEST_F(SurfaceTest, CursorAfterPrintLineAndPicture)
{
    printer.CurrentX = 100;
    printer.CurrentY = 500;
    printer.Print(QStringLiteral("Ring"));
    // Print stays on its line and leaves the cursor after the text: 100 + 480 = 580.
    EXPECT_DOUBLE_EQ(printer.CurrentX, 100 + 4 * 120);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 500);
    const auto* ring = recording.FindText(QStringLiteral("Ring"));
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->from, QPointF(100, 500)); // the top of the cell at CurrentY
    EXPECT_DOUBLE_EQ(ring->ascent, 192);

    // A text with breaks goes on at x 0 of the next lines and ends after its last line.
    printer.Print(QStringLiteral("ab\r\ncde"));
    // Three characters from x 0 make 360, and one break moves y from 500 to 740.
    EXPECT_DOUBLE_EQ(printer.CurrentX, 360);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 740);
    EXPECT_EQ(recording.FindText(QStringLiteral("cde"))->from, QPointF(0, 740));

    printer.Line(10, 20, 3000, 40);
    // Line leaves the cursor at its end point; the picture and the box below do not move it.
    EXPECT_DOUBLE_EQ(printer.CurrentX, 3000);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 40);

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    printer.PaintPicture(picture, 500, 600, 600, 300);
    printer.Box(0, 0, 100, 100, 0);
    EXPECT_DOUBLE_EQ(printer.CurrentX, 3000);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 40);

    printer.NewPage();
    EXPECT_DOUBLE_EQ(printer.CurrentX, 0);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 0);
}

TEST_F(SurfaceTest, FontsColoursAndDrawWidth)
{
    // A refused name returns false and leaves the font in use as it was.
    EXPECT_FALSE(printer.SetFontName(QStringLiteral("Nonexistent Script")));
    EXPECT_EQ(printer.FontName(), QStringLiteral("Arial"));
    EXPECT_TRUE(printer.SetFontName(QStringLiteral("Times New Roman")));
    EXPECT_EQ(printer.FontName(), QStringLiteral("Times New Roman"));

    // These colour numbers hold red in the lowest byte, the reverse of qRgb, so 0x0000ff is red
    // and qRgb(1, 2, 3) turns into 0x030201.
    printer.SetForeColor(0x0000ff); // Windows red
    printer.SetDrawWidth(3);
    printer.Print(QStringLiteral("x"));
    printer.Line(0, 0, 10, 0);
    EXPECT_EQ(recording.drawn[0].colour, qRgb(255, 0, 0));
    EXPECT_DOUBLE_EQ(recording.drawn[1].width, 3 * kTwipsPerDrawWidth);
    // A width of 0 is raised to 1.
    printer.SetDrawWidth(0);
    EXPECT_EQ(printer.DrawWidth(), 1);

    EXPECT_EQ(WindowsColorToRgb(QBColor(12)), qRgb(255, 0, 0));
    EXPECT_EQ(WindowsColorToRgb(QBColor(2)), qRgb(0, 128, 0));
    EXPECT_EQ(WindowsColorToRgb(QBColor(3)), qRgb(0, 128, 128));
    EXPECT_EQ(WindowsColorToRgb(QBColor(15)), qRgb(255, 255, 255));
    EXPECT_EQ(RgbToWindowsColor(qRgb(1, 2, 3)), 0x030201);
}

TEST_F(SurfaceTest, PageBreakWaitsForTheNextDrawing)
{
    printer.Print(QStringLiteral("one"));
    printer.NewPage();
    EXPECT_EQ(printer.Page(), 2);
    EXPECT_EQ(recording.PageCount(), 1); // not yet begun
    printer.Print(QStringLiteral("two"));
    // Nothing is drawn after this break, so it leaves no blank page at the end.
    printer.NewPage(); // the last break of the job
    EXPECT_TRUE(printer.EndDoc());
    EXPECT_EQ(recording.PageCount(), 2);
    EXPECT_EQ(recording.Texts(2), QStringList{QStringLiteral("two")});
    EXPECT_EQ(recording.documentsEnded, 1);

    // A page left blank between two drawn ones is kept; an empty document begins no page.
    recording.Clear();
    printer.Print(QStringLiteral("a"));
    printer.NewPage();
    printer.NewPage();
    printer.Print(QStringLiteral("c"));
    printer.EndDoc();
    EXPECT_EQ(recording.PageCount(), 3);
    EXPECT_EQ(recording.Texts(3), QStringList{QStringLiteral("c")});

    // A job made of a break alone has nothing to print: EndDoc returns false and the recording
    // stays empty.
    recording.Clear();
    printer.NewPage();
    EXPECT_FALSE(printer.EndDoc());
    EXPECT_EQ(recording.PageCount(), 0);
}

TEST_F(SurfaceTest, OrientationTakesEffectAtTheNextPage)
{
    EXPECT_EQ(printer.Width(), 12240);
    printer.Print(QStringLiteral("portrait"));
    printer.SetOrientation(kLandscape);
    EXPECT_EQ(printer.Width(), 15840); // the page layout already sees the new paper
    EXPECT_EQ(printer.Height(), 12240);
    // Drawn after the turn but before the break, this still belongs to the upright first page.
    printer.Print(QStringLiteral(" still portrait"));
    printer.NewPage();
    printer.Print(QStringLiteral("landscape"));
    printer.EndDoc();
    ASSERT_EQ(recording.PageCount(), 2);
    EXPECT_EQ(recording.pages[0].orientation, kPortrait);
    // Turning swaps the offsets along with the sides: 300 and 200 become 200 and 300.
    EXPECT_EQ(recording.pages[1], (PaperGeometry{15840, 12240, 200, 300, kLandscape}));
    EXPECT_EQ(recording.documentsEnded, 1); // one document for the whole job
}

TEST_F(SurfaceTest, CopiesReadBackAndKillDoc)
{
    printer.SetCopies(3);
    EXPECT_EQ(printer.Copies(), 3);
    // The last argument says whether the device repeats pages itself; without that the copy count
    // stays at 1 whatever is asked for.
    printer.UseRecording(&recording, PaperGeometry{}, false);
    printer.SetCopies(3);
    EXPECT_EQ(printer.Copies(), 1); // a device that makes no copies itself

    printer.Print(QStringLiteral("gone"));
    printer.KillDoc();
    EXPECT_EQ(recording.documentsAborted, 1);
    EXPECT_FALSE(printer.DocumentStarted());
}

TEST(PreviewPictureTest, PagesAreImagesOfThePaper)
{
    StubTextMetrics stub;
    PreviewPicture preview(&stub);
    preview.SizeToPaper(PaperGeometry{12240, 15840, 0, 0, kPortrait});
    std::vector<std::pair<QSize, int>> pages;
    preview.SetPageSink([&](const QImage& page, int number) { pages.emplace_back(page.size(), number); });
    // At 15 twips a pixel, 12240 / 15 = 816 and 15840 / 15 = 1056.
    EXPECT_EQ(preview.PageImage().size(), QSize(816, 1056));
    EXPECT_EQ(preview.PageImage().pixel(10, 10), qRgb(255, 255, 255));

    preview.Box(1500, 1500, 3000, 3000, 0, true);
    EXPECT_EQ(preview.PageImage().pixel(150, 150), qRgb(0, 0, 0)); // 2250 twips = 150 pixels
    preview.NewPage();
    // NewPage alone hands nothing over; the first page has reached the sink once the next one is
    // drawn on.
    EXPECT_TRUE(pages.empty());
    preview.SizeToPaper(PaperGeometry{15840, 12240, 0, 0, kLandscape});
    preview.Line(0, 0, 100, 100);
    EXPECT_EQ(pages.size(), 1u);
    // This closing break must not produce a third image, as with a printed job.
    preview.NewPage();
    preview.EndDoc();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], std::make_pair(QSize(816, 1056), 1));
    EXPECT_EQ(pages[1], std::make_pair(QSize(1056, 816), 2)); // each page at its own orientation
}

} // namespace
