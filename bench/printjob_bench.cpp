// The print job on a certificate of twenty stones and five photos: rendered into a PDF file and into the
// preview's page files, per page; and the same primitives (texts, lines, boxes, pictures, as the job drew
// them) painted straight onto a QPainter on the same devices. The ratio is the printing layer's overhead.

#include "GuiBenchMain.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/printer/PreviewPicture.h"
#include "platform/printer/Printer.h"
#include "platform/printer/RecordingTarget.h"
#include "platform/printer/TextMetrics.h"
#include "platform/profile/Locale.h"
#include "printing/CertificateFrame.h"
#include "printing/PageEngine.h"
#include "printing/PreviewPages.h"
#include "printing/PrintJob.h"
#include "settings/values/SettingsValues.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using platform::printer::RecordingTarget;

// Made on first use and removed with its contents when the program ends. The photos, the charts,
// the PDF files and the raw page images all go here.
QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

settings::PrintItem Element(float size, int16_t align)
{
    settings::PrintItem item;
    item.Printme = -1;
    item.FontName = QStringLiteral("Arial");
    item.FontSize = size;
    item.Align = align;
    return item;
}

// The settings of a certificate and a mini certificate, twenty single stones and five photos of 1200 x 900.
void SetUpAppraisal()
{
    // Both kinds get the same values. Every element is first given the plain default, and the
    // assignments after that replace single ones, so that order has to stay.
    for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
        // A reference, so the assignments change the global settings themselves.
        settings::LayoutElements& set = settings::LayoutSets[kind];
        for (auto& element : set) {
            element = Element(11, 3);
        }
        set[0] = Element(18, 2);
        set[0].Value = QStringLiteral("Harbour Gem Laboratory");
        set[1] = Element(10, 2);
        set[1].Value = QStringLiteral("12 Quay Street, Portsmouth");
        set[2].Printme = 0;
        set[3] = Element(16, 2);
        set[4] = Element(11, 1);
        set[5].Value = QStringLiteral("Anna Appraiser, G.G.");
        set[6] = Element(8, 2);
        set[6].Value = QStringLiteral("An appraisal is an opinion of value, not a guarantee.");
        set[9].Printme = 0;
        settings::PageSetup& setup = settings::PageSetups[kind];
        setup.Top_Margin = 0.5F;
        setup.Bottom_Margin = 0.25F;
        setup.Left_Margin = 0.75F;
        setup.Right_Margin = 0.25F;
        setup.SubTitle_Indent = 1.75F;
        setup.Frame_All_Around = 2;
        settings::PlotLimitSets[kind].Min_Jewelry_Plot = 8;
        settings::PlotLimitSets[kind].Max_Jewelry_Plot = 12;
        settings::PlotLimitSets[kind].Min_Diagram_Plot = 8;
    }
    for (auto& extra : settings::lyoExtras) {
        extra = Element(11, 0);
    }
    // The list has 130 entries, and the loop fills 0 to 128, entry 5 with "Label 5: "; the last
    // stays empty.
    settings::arrPrtLabels = QStringList(130, QString());
    for (int i = 0; i < 129; ++i) {
        settings::arrPrtLabels[i] = QStringLiteral("Label %1: ").arg(i);
    }
    settings::arrScrLabels = QStringList(20, QStringLiteral("mm "));
    settings::numTwoPhotosInline = 2;
    settings::numPhotosPerLine = 3;
    appshell::txtCurrencySymbol = QStringLiteral("$");

    using namespace appraisaldb;
    curClient.txtFirst = QStringLiteral("Mary");
    curClient.txtLast = QStringLiteral("Hollis");
    curClient.txtStreet = QStringLiteral("4 Elm Road");
    curClient.txtCity = QStringLiteral("Reno");
    curJewelry.txtCertNo = QStringLiteral("2026-0417");
    curJewelry.txtAppraisal_Type = QStringLiteral("Insurance Replacement Appraisal");
    curJewelry.txtJewelry = QStringLiteral("Ring");
    curJewelry.txtDesc = QStringLiteral("Lady's 18K white gold ring set with twenty round brilliant diamonds.");
    curJewelry.numGrand_Total_Value = 48200;
    // Every component: a letter, the conditions, the certificate, the appendix and twenty mini certificates.
    curJewelry.arrPrintedComponents = {-1, -1, -1, -1, -1};
    // The same number is the index under which the limiting conditions are stored below; the two
    // have to change together.
    curJewelry.numAppraisal_Type = 3;
    const QString paragraph = QStringLiteral(
        "The values stated are the appraiser's opinion of the retail replacement cost of the items described, "
        "in the market and on the date of this appraisal, and are not an offer to buy or to sell.\r\n");
    // The paragraph ends in a line break, so the repeats become separate paragraphs. The counts
    // make the letter, the conditions and the appendix long texts to wrap.
    settings::txtCoverLetter = paragraph.repeated(12);
    settings::arrLimitConditions[3] = paragraph.repeated(30);
    settings::txtAppendix = paragraph.repeated(8);
    // The charts of the round brilliant in the program folder: each diamond prints its plotted charts and
    // its profile beside its lines.
    qputenv("VELOR_HOME", Folder().path().toUtf8());
    // QImage::save makes no folders, so this one must exist before the charts are written.
    QDir(Folder().path()).mkpath(QStringLiteral("BMPS"));
    for (int view = 0; view < 3; ++view) {
        // Views 0 and 1 are 480 square and hold a circle 400 across; view 2 is 654 wide, and its
        // ellipse is 574 by 400.
        QImage chart(view == 2 ? 654 : 480, 480, QImage::Format_RGB32);
        chart.fill(Qt::white);
        QPainter outline(&chart);
        outline.drawEllipse(QRect(40, 40, chart.width() - 80, 400));
        // The painter must let go of the image before it is saved.
        outline.end();
        chart.save(Folder().filePath(QStringLiteral("BMPS/0%1.bmp").arg(view)), "BMP");
    }
    // Entry 0 is a blank one and the stones follow at 1 to 20, so the count set after the loop is
    // one less than the size of the array. The assignment also drops what was there before.
    arrDiamonds.assign(1, GemRecord{});
    for (int i = 0; i < 20; ++i) {
        GemRecord stone;
        stone.numStone = 76;
        stone.txtStone = QStringLiteral("Diamond");
        stone.txtShape = QStringLiteral("Round Brilliant");
        stone.numQuantity = 1;
        // The weights rise from 0.25 to 0.44, so the lines of the twenty stones are not all alike.
        stone.numTotal_Weight = 0.25F + 0.01F * static_cast<float>(i);
        stone.txtColor = QStringLiteral("G");
        stone.txtClarity = QStringLiteral("VS1");
        stone.numRetail_Price = 2400;
        stone.arrInclusions[0] = {1, QStringLiteral("[2]"), QStringLiteral("Feather"), 0, 600, 900};
        stone.arrInclusions[1].numIncl_Blem = -1;
        stone.arrBlemishes[0] = {16, QStringLiteral("[A]"), QStringLiteral("Natural"), 1, 300, 1700};
        stone.arrBlemishes[1].numIncl_Blem = -1;
        arrDiamonds.push_back(stone);
    }
    numDiamondCount = 20;
    // Laid out like the stones: a blank entry 0, then photos 1 to 5, with the count leaving out
    // the blank one.
    arrJewelryPhotos.assign(1, PhotoRecord{});
    for (int i = 1; i <= 5; ++i) {
        QImage photo(1200, 900, QImage::Format_RGB32);
        // The hues run from 60 to 300 in steps of 60, so no two photos have the same colour.
        photo.fill(QColor::fromHsv(i * 60, 120, 200));
        const QString file = Folder().filePath(QStringLiteral("photo%1.jpg").arg(i));
        photo.save(file, "JPG");
        PhotoRecord record;
        record.numPhoto_Id = i;
        record.numPicture = 1;
        // The record keeps the full path, and the file must stay in the folder for as long as jobs
        // are rendered.
        record.txtPicture = file;
        record.txtDesc = QStringLiteral("View %1 of the ring.").arg(i);
        arrJewelryPhotos.push_back(record);
    }
    numPhotoCount = 5;
    numJewelryCount = 0;
}

// One printer serves the whole program: the job prints on it, and the recording and the raw page
// images take their paper size from it. It is made on the first call, after the locale is pinned.
platform::printer::Printer& PdfPrinter()
{
    static std::unique_ptr<platform::printer::Printer> printer = [] {
        // Letter paper whatever the machine's locale, so figures of two runs compare.
        platform::profile::PinMeasurementLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        auto made = std::make_unique<platform::printer::Printer>();
        made->UsePdfPrinter();
        made->SetPdfFile(Folder().filePath(QStringLiteral("job.pdf")));
        return made;
    }();
    return *printer;
}

// Every benchmark reaches this, directly or through Recorded, and only the first call does the
// work. Any of them can therefore be run alone or in any order.
void SetUpJob()
{
    static const bool done = [] {
        SetUpAppraisal();
        printing::InstallCertificateFrame();
        printing::UsePrinterObject(&PdfPrinter());
        return true;
    }();
    (void)done;
}

// What the job draws, page by page, recorded once with the PDF printer's own measure.
const RecordingTarget& Recorded()
{
    // Static, because the raw benchmarks hold a reference to it while they run; the printer that
    // fills it lives only inside the block below.
    static RecordingTarget recording;
    static const bool done = [] {
        SetUpJob();
        platform::printer::Printer printer;
        platform::printer::QtTextMetrics metrics;
        printer.SetMetrics(&metrics);
        // The recording uses the PDF printer's paper, so its page breaks are meant for the same
        // sheet the job prints on.
        printer.UseRecording(&recording, PdfPrinter().Paper());
        printing::UsePrinterObject(&printer);
        printing::objPrintTarget = &printer;
        printing::RenderAllComponents();
        // Closes the recorded document before the printer that made it goes out of scope.
        printer.EndDoc();
        // Puts the shared printer back, since the local one ends with this block.
        printing::UsePrinterObject(&PdfPrinter());
        return true;
    }();
    (void)done;
    return recording;
}

// Draws one page of the recording in the recorded units; the caller must have scaled the painter
// to its device. The whole list is walked for each page, and that walk is part of the raw side's
// time.
void Replay(QPainter& painter, const RecordingTarget& recording, int page)
{
    for (const RecordingTarget::Drawn& d : recording.drawn) {
        if (d.page != page) {
            continue;
        }
        switch (d.kind) {
        case RecordingTarget::Kind::Text:
            painter.setFont(platform::printer::LayoutFont(d.font));
            painter.setPen(QColor(d.colour));
            // The recording keeps the top of the text while QPainter places text by its baseline,
            // so the ascent is added: a top of 100 and an ascent of 200 draw at 300.
            painter.drawText(QPointF(d.from.x(), d.from.y() + d.ascent), d.text);
            break;
        case RecordingTarget::Kind::Line:
            painter.setPen(QPen(QColor(d.colour), d.width));
            painter.drawLine(d.from, d.to);
            break;
        case RecordingTarget::Kind::Box:
            painter.setPen(QPen(QColor(d.colour), d.width));
            // Only the outline is drawn; a brush would cover what lies beneath the box.
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(d.from, d.to));
            break;
        case RecordingTarget::Kind::Picture: {
            // The recording keeps the picture's size only: an image of that size stands in for it.
            static QImage picture(d.pictureSize, QImage::Format_RGB32);
            // The image is kept between calls and made again only when the size changes, so a run
            // of pictures of one size costs no new allocation.
            if (picture.size() != d.pictureSize) {
                picture = QImage(d.pictureSize, QImage::Format_RGB32);
                picture.fill(Qt::gray);
            }
            painter.drawImage(QRectF(d.from, d.to), picture);
            break;
        }
        }
    }
}

// The per_page counter multiplies the pages by the iterations, divides by the time and inverts the
// result, which gives seconds per page: 10 pages in 50 ms are 200 pages a second, shown as 0.005.
void SetPageCounters(benchmark::State& state, int pages)
{
    state.counters["pages"] = pages;
    state.counters["per_page"] = benchmark::Counter(
        static_cast<double>(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void JobToPdf(benchmark::State& state)
{
    SetUpJob();
    int pages = 0;
    for (auto _ : state) {
        // Set in each round, because other benchmarks may have left the target on something else.
        printing::objPrintTarget = &PdfPrinter();
        printing::RenderAllComponents();
        // Read before EndDoc, while the document that was just drawn is still open.
        pages = PdfPrinter().PagesDrawn();
        PdfPrinter().EndDoc();
    }
    SetPageCounters(state, pages);
}
BENCHMARK(JobToPdf)->Unit(benchmark::kMillisecond);

void RawPainterToPdf(benchmark::State& state)
{
    // Fetched before the loop, so that recording the job is not timed.
    const RecordingTarget& recording = Recorded();
    const QString file = Folder().filePath(QStringLiteral("raw.pdf"));
    for (auto _ : state) {
        // Writer and painter are made anew in each round, so opening and finishing the file count
        // as they do for the job. The painter is declared second and therefore ends first, as it
        // must while it draws on the writer.
        QPdfWriter writer(file);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(1200);
        QPainter painter(&writer);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Converts 1440 units an inch to 1200 dots an inch: a sheet 12240 units wide becomes 10200
        // dots, which is 8.5 inches.
        painter.scale(1200.0 / 1440, 1200.0 / 1440);
        for (int page = 1; page <= recording.PageCount(); ++page) {
            // The writer starts with its first page open; a new page before page 1 would leave a
            // blank sheet in front.
            if (page > 1) {
                writer.newPage();
            }
            Replay(painter, recording, page);
        }
    }
    SetPageCounters(state, recording.PageCount());
}
BENCHMARK(RawPainterToPdf)->Unit(benchmark::kMillisecond);

void JobToPreviewPages(benchmark::State& state)
{
    SetUpJob();
    for (auto _ : state) {
        // Rendering writes the page count to a global, which is read once after the loop for the
        // counters.
        printing::RenderPreview();
    }
    SetPageCounters(state, printing::numPreviewPageCount);
}
BENCHMARK(JobToPreviewPages)->Unit(benchmark::kMillisecond);

void RawPainterToPageImages(benchmark::State& state)
{
    const RecordingTarget& recording = Recorded();
    // Computed once from the PDF printer's paper with the preview's own rule, so the raw images
    // have the size of the preview's.
    const QSize size = platform::printer::PreviewPicture::ImageSize(PdfPrinter().Paper());
    for (auto _ : state) {
        for (int page = 1; page <= recording.PageCount(); ++page) {
            QImage image(size, QImage::Format_RGB32);
            // A new QImage has undefined contents, so the sheet must be painted white first.
            image.fill(Qt::white);
            {
                // The inner block ends the painter before the image is saved.
                QPainter painter(&image);
                painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
                // Fifteen units make one dot, which is 96 dots an inch: 12240 by 15840 units
                // become 816 by 1056 dots.
                painter.scale(1.0 / 15, 1.0 / 15);
                Replay(painter, recording, page);
            }
            // Saving stays inside the timed loop, because the preview it is compared with writes
            // its pages to files too.
            image.save(Folder().filePath(QStringLiteral("raw%1.bmp").arg(page)), "BMP");
        }
    }
    SetPageCounters(state, recording.PageCount());
}
BENCHMARK(RawPainterToPageImages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunGuiBenchmarks(argc, argv);
}
