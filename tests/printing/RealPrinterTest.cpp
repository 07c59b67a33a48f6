#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modService.h"
#include "platform/printer/PreviewPicture.h"
#include "platform/printer/Printer.h"
#include "platform/printer/RecordingTarget.h"
#include "platform/printer/TextMetrics.h"
#include "platform/ui/Dialogs.h"
#include "printing/PageEngine.h"
#include "printing/PrinterChoice.h"
#include "settings/values/SettingsValues.h"
#include "tests/support/MachinePrinters.h"
#include "tests/support/PdfWords.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/TempProgramFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace printing;
using platform::printer::kPortrait;
using platform::printer::PaperGeometry;
using platform::printer::Printer;
using platform::printer::RecordingTarget;

namespace {

settings::PrintItem Element(const char* font, double size, int16_t align, bool bold = false, int32_t colour = 0)
{
    settings::PrintItem item;
    item.Printme = -1;
    item.FontName = QString::fromLatin1(font);
    item.FontSize = static_cast<float>(size);
    item.FontBold = bold ? -1 : 0;
    item.Align = align;
    item.FontColor = colour;
    return item;
}

PictureHolder TestPicture()
{
    PictureHolder holder;
    holder.Picture = QImage(120, 90, QImage::Format_RGB32);
    QPainter painter(&holder.Picture);
    painter.fillRect(holder.Picture.rect(), QColor(220, 200, 140));
    painter.setBrush(QColor(90, 130, 200));
    painter.drawEllipse(QRect(25, 10, 70, 70));
    return holder;
}

// A certificate-like job of two pages: title, client lines, a photo beside the wrapped description,
// value lines and a page border, and enough items to break the page.
void RenderTestJob()
{
    settings::CurrentPageSetup = {};
    settings::PageSetup& setup = settings::CurrentPageSetup;
    setup.Top_Margin = 0.75F;
    setup.Bottom_Margin = 0.4F;
    setup.Left_Margin = 0.75F;
    setup.Right_Margin = 0.25F;
    setup.SubTitle_Indent = 1.6F;
    setup.Summary_Indent = 2;
    setup.Frame_All_Around = 7;
    settings::lyoTitle = Element("Times New Roman", 20, 2, true, 0x00602000); // dark blue
    settings::lyoText = Element("Times New Roman", 11, 3);
    settings::lyoLabel = Element("Arial", 10, 3, true);
    settings::lyoDisclaimer = Element("Arial", 8, 2);
    settings::lyoDisclaimer.Printme = 0;
    settings::arrPrtLabels = QStringList(120, QString());
    settings::arrPrtLabels[9] = QStringLiteral("Replacement value: ");
    appshell::txtCurrencySymbol = QStringLiteral("$");
    appraisaldb::curJewelry.numGrand_Total_Value = 18450;
    numPrintComponent = 3;
    numPageNumber = 1;
    numColumnX = -1;

    ComputePageLayout();
    PageFrame().PrintPageHeader = [] {
        numFooterHeight = 0;
        DrawFrameStyle(settings::CurrentPageSetup.Frame_All_Around, numBorderInset, numLeftX, numTopY, numRightX,
                       numBottomY);
        objPrintTarget->CurrentY = numTopY;
    };
    PageFrame().PrintPageHeader();

    settings::lyoTitle.Value = QStringLiteral("Appraisal Certificate");
    PrintItemAligned(settings::lyoTitle);
    PrintNewLine();
    SkipLineFraction(2);
    settings::lyoLabel.Value = QStringLiteral("Customer: ");
    settings::lyoText.Value = QStringLiteral("Jane Q. Doe");
    PrintLabeledLine(true, true);
    settings::lyoLabel.Value = QStringLiteral("Address: ");
    settings::lyoText.Value = QStringLiteral("12 Harbour Street, Portland, ME 04101");
    PrintLabeledLine(true, true);
    PrintRuleLine(2);

    int16_t top = static_cast<int16_t>(objPrintTarget->CurrentY);
    PaintPictureAligned(TestPicture(), 1, top, 6, settings::lyoLabel, 1, false);
    PrintLabelValue(QStringLiteral("Description: "),
                    QStringLiteral("A lady's cluster ring set with one round brilliant cut diamond surrounded by "
                                   "twelve round sapphires, in 18 karat yellow gold with a polished finish.\n"
                                   "The shank shows light wear consistent with age."));
    MoveBelowPicture();
    PrintNewLine();
    for (int item = 1; item <= 24; ++item) {
        PrintLabelValue(
            QStringLiteral("Stone %1: ").arg(item),
            QStringLiteral("Round brilliant diamond, 0.%1 ct, colour G, clarity VS2, excellent cut.").arg(10 + item));
        PrintMoneyLine(static_cast<float>(1000 + 75 * item), true, 18450);
        PrintNewLine();
    }
    PrintRuleLine(3);
    PrintMoneyLine(18450, true, 18450);
    PrintNewLine();
    EndPrintPage();
}

using testsupport::PdfWord;

class RealPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings::ClearSettingsValues();
        appraisaldb::ClearCurrentJewelry();
        ResetPageEngine();
    }
    void TearDown() override
    {
        ResetPageEngine();
        UsePrinterObject(nullptr);
        settings::ClearSettingsValues();
        appshell::txtCurrencySymbol.clear();
    }
};

// The same job to a PDF file, to preview pages and to a recording: every page holds the same texts at
// the same places in all three.
TEST_F(RealPrinterTest, PdfAndPreviewPagesOfOneJobAgree)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    Printer printer;
    printer.UsePdfPrinter();
    printer.SetPdfFile(pdf);
    UsePrinterObject(&printer);
    objPrintTarget = &printer;
    RenderTestJob();
    ASSERT_TRUE(printer.EndDoc());
    const PaperGeometry paper = printer.Paper();

    std::vector<QImage> pages;
    platform::printer::PreviewPicture preview(&printer.Metrics());
    preview.SizeToPaper(paper);
    preview.SetPageSink([&](const QImage& page, int) { pages.push_back(page); });
    ResetPageEngine();
    objPrintTarget = &preview;
    RenderTestJob();
    preview.EndDoc();

    RecordingTarget recording;
    Printer layout;
    layout.UseRecording(&recording, paper);
    ResetPageEngine();
    UsePrinterObject(&layout);
    objPrintTarget = &layout;
    RenderTestJob();
    layout.EndDoc();

    if (const char* keep = std::getenv("VELOR_KEEP_TEST_PAGE")) {
        QFile::copy(pdf, QString::fromLocal8Bit(keep) + QStringLiteral(".pdf"));
        for (std::size_t i = 0; i < pages.size(); ++i) {
            pages[i].save(QString::fromLocal8Bit(keep) + QStringLiteral("-preview-%1.png").arg(i + 1));
        }
    }

    ASSERT_EQ(recording.PageCount(), 2);
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<PdfWord> words = testsupport::ReadPdfWords(pdf);
    int pdfPages = 0;
    for (const PdfWord& w : words) {
        pdfPages = std::max(pdfPages, w.page);
    }
    EXPECT_EQ(pdfPages, 2);

    // Every text's first word stands in the PDF where the layout put it, on its page.
    for (const auto& drawn : recording.Of(RecordingTarget::Kind::Text)) {
        const QString first = drawn.text.trimmed().section(u' ', 0, 0);
        const double x = (drawn.from.x() + paper.offsetX) / 20;
        const double top = (drawn.from.y() + paper.offsetY) / 20;
        const double bottom = top + layout.Metrics().LineHeight(drawn.font) / 20;
        const bool found = std::any_of(words.begin(), words.end(), [&](const PdfWord& w) {
            return w.page == drawn.page && w.text == first && std::abs(w.xMin - x) < 1.0 && w.yMin > top - 1 &&
                   w.yMax < bottom + 1;
        });
        EXPECT_TRUE(found) << drawn.text.toStdString() << " at " << x << ", " << top << " page " << drawn.page;
    }

    // Every dark pixel of a preview page lies on something the layout drew there.
    for (int page = 1; page <= 2; ++page) {
        std::vector<QRect> places;
        for (const auto& d : recording.drawn) {
            if (d.page != page) {
                continue;
            }
            QRectF r(d.from, d.kind == RecordingTarget::Kind::Text
                                 ? d.from + QPointF(layout.Metrics().LineWidth(d.font, d.text),
                                                    layout.Metrics().LineHeight(d.font))
                                 : d.to);
            r = r.normalized().translated(paper.offsetX, paper.offsetY);
            const double grow = 45 + d.width; // three pixels and the line's width
            r.adjust(-grow, -grow, grow, grow);
            places.push_back(QRect(QPoint(static_cast<int>(r.left() / 15), static_cast<int>(r.top() / 15)),
                                   QPoint(static_cast<int>(r.right() / 15), static_cast<int>(r.bottom() / 15))));
        }
        const QImage& image = pages[static_cast<std::size_t>(page - 1)];
        int dark = 0;
        int stray = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    ++dark;
                    if (std::none_of(places.begin(), places.end(), [&](const QRect& r) { return r.contains(x, y); })) {
                        ++stray;
                    }
                }
            }
        }
        EXPECT_GT(dark, 1000) << page;
        EXPECT_EQ(stray, 0) << page;
    }
}

TEST_F(RealPrinterTest, PrinterSetUpAndPdfFileChoice)
{
    platform::ui::ScriptedDialogs dialogs;
    Printer printer;
    printer.UsePdfPrinter();
    UsePrinterObject(&printer);
    InstallProgramPrinter();
    EXPECT_EQ(appshell::ProgramPrinter(), printer.QtPrinter());

    // The set-up dialog works on the printer object's own Qt printer, so its choices hold.
    dialogs.acceptPrinter();
    appshell::ShowPrinterSetup();
    ASSERT_EQ(dialogs.count(), 1u);

    // A PDF printer asks for its file; ".pdf" is added, a cancel stops the job.
    dialogs.answerPath(QStringLiteral("/tmp/velor-out/certificate"));
    EXPECT_TRUE(ChoosePrinterOutput(QStringLiteral("A-1001.pdf")));
    EXPECT_EQ(printer.PdfFile(), QStringLiteral("/tmp/velor-out/certificate.pdf"));
    EXPECT_EQ(dialogs.last().request.fileName, QStringLiteral("A-1001.pdf"));
    EXPECT_EQ(dialogs.last().request.filter, kPdfFilter);
    dialogs.cancel();
    EXPECT_FALSE(ChoosePrinterOutput(QStringLiteral("A-1001.pdf")));
    EXPECT_EQ(dialogs.last().request.fileName, QStringLiteral("/tmp/velor-out/certificate.pdf"));

    appshell::SetProgramPrinter(nullptr);
}

// The first PDF file of a run is proposed in the home folder, under the job's name.
TEST_F(RealPrinterTest, TheFirstPdfFileIsProposedInTheHomeFolder)
{
    platform::ui::ScriptedDialogs dialogs;
    Printer printer;
    printer.UsePdfPrinter();
    UsePrinterObject(&printer);
    QTemporaryDir scratch;
    const testsupport::ScopedHome scratchHome(scratch.path());
    const testsupport::RealFileDialog user(dialogs, QString(), testsupport::RealFileDialog::Answer::Cancel);
    EXPECT_FALSE(ChoosePrinterOutput(QStringLiteral("A-1001.pdf")));
    ASSERT_TRUE(user.seen().shown);
    EXPECT_EQ(user.seen().directory, QDir(scratch.path()).absolutePath());
    EXPECT_EQ(user.seen().proposedName, QStringLiteral("A-1001.pdf"));
    EXPECT_TRUE(printer.PdfFile().isEmpty());
}

// Qt's own printer set-up, answered as a user does: the PDF file chosen and its name typed, then OK.
TEST_F(RealPrinterTest, AFileNamedInThePrinterSetUpIsTheOnePrintedTo)
{
    platform::ui::ScriptedDialogs dialogs;
    Printer printer;
    printer.UsePdfPrinter();
    UsePrinterObject(&printer);
    appshell::SetProgramPrinter(nullptr); // the session has printed nothing yet
    QTemporaryDir dir;
    const QString typed = dir.filePath(QStringLiteral("from-setup.pdf"));

    dialogs.showRealDialog();
    bool answered = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        auto* printers = dialog ? dialog->findChild<QComboBox*>(QStringLiteral("printers")) : nullptr;
        auto* file = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
        auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
        if (!dialog || !dialog->isVisible() || !printers || !file || !buttons) {
            return;
        }
        poll.stop();
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)" comes last
        file->setText(typed);
        answered = true;
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    poll.start();
    ShowProgramPrinterSetup();
    poll.stop();
    ASSERT_TRUE(answered);
    EXPECT_EQ(appshell::ProgramPrinter(), printer.QtPrinter());
    EXPECT_EQ(printer.PdfFile(), typed);

    // The job prints into that file without asking for one.
    const std::size_t asked = dialogs.count();
    EXPECT_TRUE(ChoosePrinterOutput(QStringLiteral("No. 1.pdf")));
    EXPECT_EQ(dialogs.count(), asked);
    objPrintTarget = &printer;
    RenderTestJob();
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_GT(QFileInfo(typed).size(), 0);

    // The next job asks, proposing the same file, so it is never overwritten unasked.
    dialogs.cancel();
    EXPECT_FALSE(ChoosePrinterOutput(QStringLiteral("No. 1.pdf")));
    EXPECT_EQ(dialogs.last().request.fileName, typed);
    appshell::SetProgramPrinter(nullptr);
}

// The program's printer on an installed printer, as a program just started there finds it: its pages are
// laid out from the corner of the area that printer prints on, as its set-up gives it for its paper, and
// not from the PDF file's quarter inch, which would move every margin off its place on the paper.
TEST(InstalledPrinterTest, APrintersPagesStartAtTheCornerOfTheAreaItPrintsOn)
{
    const struct {
        const char* printer;
        QPageSize::PageSizeId paper;
        QMarginsF printable; // whole points, as Qt holds them
        PaperGeometry paperSeen;
    } cases[] = {
        {"a PDF queue printing the whole sheet", QPageSize::A4, {0, 0, 0, 0}, {11900, 16840, 0, 0}},
        {"a laser printer", QPageSize::Letter, {12, 14, 12, 20}, {12240, 15840, 240, 280, kPortrait, 240, 400}},
        {"an inkjet with a wide foot", QPageSize::A4, {9, 9, 9, 36}, {11900, 16840, 180, 180, kPortrait, 180, 720}},
        {"a printer that needs half an inch",
         QPageSize::Letter,
         {36, 36, 36, 36},
         {12240, 15840, 720, 720, kPortrait, 720, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        const testsupport::MachinePrinters machine(
            platform::printer::InstalledPrinter{QStringLiteral("Queue"), QPageSize(c.paper), c.printable},
            QLocale(QStringLiteral("en_GB")));
        const Printer& printer = Printer::Program();
        EXPECT_EQ(printer.Paper(), c.paperSeen);
        // The Qt printer draws from the same corner, and the bottom and right stay the printer's too.
        const QRectF paint = printer.QtPrinter()->pageLayout().paintRectPoints();
        EXPECT_NEAR(paint.left(), c.printable.left(), 0.01);
        EXPECT_NEAR(paint.top(), c.printable.top(), 0.01);
        EXPECT_NEAR(QPageSize(c.paper).size(QPageSize::Point).height() - paint.bottom(), c.printable.bottom(), 0.01);
    }
}

} // namespace
