/*
 * Checks the choice of printer and paper, the Qt text metrics, and the PDF files and preview
 * images that come out of a job. DrawTestPage sends one fixed page to a PDF, a preview image and a
 * recording; the recording supplies the texts and positions from which the expected places in the
 * other two are worked out. The default-printer finder and the measurement locale are shared by
 * the whole process, so the test that changes them puts them back. Tests that read a PDF with a
 * poppler tool are skipped where that tool is not installed.
 */
#include "platform/printer/PreviewPicture.h"
#include "platform/printer/Printer.h"
#include "platform/printer/RecordingTarget.h"
#include "platform/printer/TextMetrics.h"
#include "platform/profile/Locale.h"
#include "tests/support/PdfWords.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::printer;

namespace {

TEST(PdfPrinterTest, LetterPaperWithFixedMargins)
{
    Printer printer;
    printer.UsePdfPrinter();
    EXPECT_TRUE(printer.PrintsToPdf());
    // At 1440 twips an inch, 12240 by 15840 is 8.5 by 11 inches.
    EXPECT_EQ(printer.Paper(), (PaperGeometry{12240, 15840, kPdfMarginTwips, kPdfMarginTwips, kPortrait,
                                              kPdfMarginTwips, kPdfMarginTwips}));
    printer.SetOrientation(kLandscape);
    EXPECT_EQ(printer.Width(), 15840);
    EXPECT_EQ(printer.Height(), 12240);
    EXPECT_EQ(printer.Orientation(), kLandscape);
    printer.SetCopies(2);
    EXPECT_EQ(printer.Copies(), 1); // a file holds one copy; the job repeats itself
}

TEST(PdfPrinterTest, WithoutAnInstalledPrinterThePdfPrinterServes)
{
    // Neither a finder nor a locale is set here, so the expected Letter page rests on the ones in
    // force: no printer found and US measurement.
    Printer printer;
    printer.UseInstalledPrinter();
    EXPECT_TRUE(printer.PrintsToPdf());
    EXPECT_EQ(printer.Paper(), (PaperGeometry{12240, 15840, kPdfMarginTwips, kPdfMarginTwips, kPortrait,
                                              kPdfMarginTwips, kPdfMarginTwips}));
    EXPECT_EQ(printer.DeviceName(), QStringLiteral("PDF"));

    // The program's printer is one object, released with the application.
    Printer& program = Printer::Program();
    EXPECT_EQ(&program, &Printer::Program());
    EXPECT_TRUE(program.PrintsToPdf());
}

// A printer's job is on the printer's own default paper, whatever the locale; with no printer the PDF is on
// the locale's paper: Letter where the measurement system is the US one, A4 elsewhere.
TEST(PdfPrinterTest, ThePaperIsThePrintersDefaultOrTheLocales)
{
    const PaperGeometry letter{12240,     15840,           kPdfMarginTwips, kPdfMarginTwips,
                               kPortrait, kPdfMarginTwips, kPdfMarginTwips};
    // In whole points: 595 * 20 = 11900 and 842 * 20 = 16840, slightly off the exact metric size.
    const PaperGeometry a4{11900,     16840,           kPdfMarginTwips, kPdfMarginTwips, // 595 x 842 points
                           kPortrait, kPdfMarginTwips, kPdfMarginTwips};
    // The last two cases set the printer against the locale, A4 under en_US and Letter under
    // de_DE, so they fail if the locale wins over an installed printer.
    const struct {
        std::optional<InstalledPrinter> printer;
        const char* locale;
        PaperGeometry paper;
    } cases[] = {{std::nullopt, "en_US", letter},
                 {std::nullopt, "de_DE", a4},
                 {std::nullopt, "en_GB", a4},
                 {InstalledPrinter{QStringLiteral("Office A4"), QPageSize(QPageSize::A4)}, "en_US", a4},
                 {InstalledPrinter{QStringLiteral("Office Letter"), QPageSize(QPageSize::Letter)}, "de_DE", letter}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        // The lambda refers to an entry of the local table, so it must not stay in force after the
        // test. The checks below are EXPECTs, which do not leave the loop, so the previous finder
        // is put back even after a mismatch.
        const DefaultPrinterFinder previous = SetDefaultPrinterFinder([&c] { return c.printer; });
        platform::profile::PinMeasurementLocale(QLocale(QString::fromLatin1(c.locale)));
        Printer printer;
        printer.UseInstalledPrinter();
        EXPECT_EQ(printer.Width(), c.paper.width);
        EXPECT_EQ(printer.Height(), c.paper.height);
        // The margins in the table are those of the PDF page; for an installed printer just the
        // size is compared.
        if (!c.printer) {
            EXPECT_EQ(printer.Paper(), c.paper);
        }
        SetDefaultPrinterFinder(previous);
    }
    // The last case leaves de_DE pinned. Other tests here expect Letter without choosing a locale,
    // so the US one is pinned again.
    platform::profile::PinMeasurementLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(QtTextMetricsTest, RealFontsAndTheirSubstitutes)
{
    QtTextMetrics metrics;
    EXPECT_TRUE(metrics.AcceptsFont(QStringLiteral("Arial")));
    EXPECT_TRUE(metrics.AcceptsFont(QStringLiteral("ms sans serif")));
    EXPECT_TRUE(metrics.AcceptsFont(QStringLiteral("Liberation Serif")));
    EXPECT_FALSE(metrics.AcceptsFont(QStringLiteral("No Such Face 42")));

    const FontSpec arial{QStringLiteral("Arial"), 12};
    FontSpec times = arial;
    times.name = QStringLiteral("Times New Roman");
    FontSpec big = arial;
    big.size = 24;
    const QString text = QStringLiteral("Appraisal of jewelry");
    // Different widths show that the two names lead to two faces and not to one common fallback.
    EXPECT_NE(metrics.LineWidth(arial, text), metrics.LineWidth(times, text));
    // Twice the size gives twice the width; the 2 twips leave room for rounding.
    EXPECT_NEAR(metrics.LineWidth(big, text), 2 * metrics.LineWidth(arial, text), 2);
    // Liberation Sans: about 1.15 em a line, 12 points being 240 twips.
    EXPECT_NEAR(metrics.LineHeight(arial), 276, 12);
    // The baseline must lie below three quarters of the 240-twip em and still inside the line,
    // with room for descenders.
    EXPECT_GT(metrics.Ascent(arial), 180);
    EXPECT_LT(metrics.Ascent(arial), metrics.LineHeight(arial));
}

// One page drawn the same way onto every target.
void DrawTestPage(PrintSurface& surface)
{
    // Positions are twips from the surface's origin. Each word occurs once on the page, because
    // the PDF check takes the first word that matches; a new entry must keep to that.
    struct Line {
        const char* font;
        double size;
        bool bold;
        double x;
        double y;
        const char* text;
    } lines[] = {
        {"Times New Roman", 18, true, 2000, 0, "Appraisal Certificate"},
        {"Arial", 10, false, 0, 900, "Customer:"},
        {"Arial", 10, false, 2160, 900, "Jane Doe"},
        {"Courier New", 11, false, 0, 1700, "No. 00042"},
        {"Arial", 12, true, 6000, 2600, "$1,250.00"},
        {"Times New Roman", 9, false, 300, 13000, "Page footer"},
    };
    for (const Line& line : lines) {
        // Font and cursor are state of the surface and Print moves the cursor, so each entry sets
        // all of them again.
        surface.SetFontName(QString::fromLatin1(line.font));
        surface.SetFontSize(line.size);
        surface.SetFontBold(line.bold);
        surface.CurrentX = line.x;
        surface.CurrentY = line.y;
        surface.Print(QString::fromLatin1(line.text));
    }
    surface.SetDrawWidth(2);
    // The rule lies between the texts at 1700 and 2600, clear of both; inside a text's band its
    // dark pixels would count as that text's ink.
    surface.Line(0, 2300, 9000, 2300, 0);
}

using testsupport::PdfWord;

// The PDF and the preview image of one page hold every text where the recording put it.
TEST(PrinterTargetsTest, PdfAndPreviewImageAgreeWithTheLayout)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));

    Printer printer;
    printer.UsePdfPrinter();
    printer.SetPdfFile(pdf);
    // The preview and the recording get this same paper, so one set of offsets holds for all three
    // outputs.
    const PaperGeometry paper = printer.Paper();
    DrawTestPage(printer);
    ASSERT_TRUE(printer.EndDoc());

    QImage image;
    // Measuring with the PDF printer's own metrics keeps the two layouts comparable. The preview
    // is handed a pointer into the printer, which is declared first and so outlives it.
    PreviewPicture preview(&printer.Metrics());
    preview.SizeToPaper(paper);
    preview.SetPageSink([&](const QImage& page, int) { image = page; });
    DrawTestPage(preview);
    preview.EndDoc();
    ASSERT_FALSE(image.isNull());
    // The variable's value is a path without extension, for looking at the page by eye.
    // QFile::copy does not overwrite, so an earlier .pdf of that name stays while the .png is
    // replaced.
    if (const char* keep = std::getenv("VELOR_KEEP_TEST_PAGE")) {
        QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral(".pdf"));
        image.save(QString::fromLocal8Bit(keep) + QStringLiteral(".png"));
    }

    RecordingTarget recording;
    Printer layout;
    layout.UseRecording(&recording, paper);
    DrawTestPage(layout);
    layout.EndDoc();

    const std::vector<PdfWord> words = testsupport::ReadPdfWords(pdf);
    ASSERT_FALSE(words.empty());
    for (const auto& drawn : recording.Of(RecordingTarget::Kind::Text)) {
        // Layout twips on the paper, and the same in points and in preview pixels.
        const double left = drawn.from.x() + paper.offsetX;
        const double top = drawn.from.y() + paper.offsetY;
        // Widths and heights are in twips too: 20 make a point of the PDF and 15 a pixel of the
        // preview.
        const double width = layout.Metrics().LineWidth(drawn.font, drawn.text);
        const double height = layout.Metrics().LineHeight(drawn.font);
        SCOPED_TRACE(drawn.text.toStdString());

        const QString first = drawn.text.section(u' ', 0, 0);
        // For a text of one word, such as "Customer:", first and last are the same word and its
        // box is checked at both ends.
        const QString last = drawn.text.section(u' ', -1);
        const auto find = [&](const QString& w) {
            return std::find_if(words.begin(), words.end(), [&](const PdfWord& p) { return p.text == w; });
        };
        const auto firstWord = find(first);
        const auto lastWord = find(last);
        // A missing word has to end the test here, since the iterators are dereferenced next.
        ASSERT_NE(firstWord, words.end());
        ASSERT_NE(lastWord, words.end());
        EXPECT_NEAR(firstWord->xMin, left / 20, 1.0);
        EXPECT_NEAR(lastWord->xMax, (left + width) / 20, 1.5);
        // The word's box need not fill the line's cell; it must lie within it, give or take one
        // point.
        EXPECT_GE(firstWord->yMin, top / 20 - 1.0);
        EXPECT_LE(firstWord->yMax, (top + height) / 20 + 1.0);

        // In the image the ink of the text fills the same cell: its first dark column lies at the cell's
        // left (within two pixels), its last one short of the advance by at most the last glyph's bearing.
        const int y0 = static_cast<int>(top / 15);
        const int y1 = static_cast<int>((top + height) / 15);
        // Starting values that no ink can produce: a band left blank keeps them and fails the
        // checks below.
        int inkLeft = image.width();
        int inkRight = -1;
        for (int y = y0; y <= y1 && y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Darker than middle grey counts as ink, so faint smoothing at the edges of a
                // glyph does not widen it.
                if (qGray(image.pixel(x, y)) < 128) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        // Texts sharing the band (the customer line) are checked by the outer ends only.
        if (drawn.text == QStringLiteral("Customer:")) {
            EXPECT_NEAR(inkLeft, left / 15, 2.5);
        } else if (drawn.text == QStringLiteral("Jane Doe")) {
            EXPECT_NEAR(inkRight, (left + width) / 15, 4);
        } else {
            EXPECT_NEAR(inkLeft, left / 15, 2.5);
            EXPECT_NEAR(inkRight, (left + width) / 15, 4);
        }
    }
}

TEST(PrinterTargetsTest, KillDocLeavesNoPdf)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("cancelled.pdf"));
    Printer printer;
    printer.UsePdfPrinter();
    printer.SetPdfFile(pdf);
    // The text after NewPage makes the job reach a second page before it is cancelled.
    printer.Print(QStringLiteral("half a job"));
    printer.NewPage();
    printer.Print(QStringLiteral("more"));
    printer.KillDoc();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(PrinterTargetsTest, OrientationChangeKeepsEveryPageInOnePdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("turned.pdf"));
    Printer printer;
    printer.UsePdfPrinter();
    printer.SetPdfFile(pdf);
    // This drawing begins page 1 upright, so the turn that follows applies from page 2. The last
    // NewPage has nothing drawn after it and must not add a third page.
    printer.Print(QStringLiteral("portrait page"));
    printer.SetOrientation(kLandscape);
    printer.NewPage();
    printer.Print(QStringLiteral("landscape page"));
    printer.NewPage();
    ASSERT_TRUE(printer.EndDoc());

    QProcess info;
    // With a page range given, pdfinfo reports the size of each page in it, and not just of the
    // first.
    info.start(QStringLiteral("pdfinfo"),
               {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), pdf});
    ASSERT_TRUE(info.waitForFinished());
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    // The word boundary keeps 20 or more pages from matching. Sizes are in points: 12240 / 20 =
    // 612 and 15840 / 20 = 792.
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral(R"(Pages:\s+2\b)")))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral(R"(Page\s+1 size:\s+612 x 792)")))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral(R"(Page\s+2 size:\s+792 x 612)")))) << out.toStdString();
    EXPECT_EQ(printer.Orientation(), kLandscape);
}

} // namespace
