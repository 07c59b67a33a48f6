/*
 * Drives print jobs through Qt and chooses where they go: an installed printer, a PDF file or a
 * recording. The Printer object keeps one Qt printer and one Qt target for its whole life; each
 * Use method sets up the paper and then hands the chosen target to the print surface. Outside a
 * recording, the Qt printer's layout holds the orientation between documents, and orientation_
 * holds it during one, to be written back when the document closes. The program-wide instance is
 * made on first use and deleted with the Qt application.
 */
#include "platform/printer/Printer.h"

#include "platform/printer/PainterTarget.h"
#include "platform/printer/TextMetrics.h"
#include "platform/profile/Locale.h"

#include <QCoreApplication>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <utility>

namespace platform::printer {

// The Qt printer as a target: the painter begins with the first page and takes each next page's
// orientation just before that page begins.
class QtPrinterTarget : public PainterTarget {
public:
    explicit QtPrinterTarget(QPrinter* printer) : printer_(printer) {}

    void BeginPage(const PaperGeometry& paper) override
    {
        const auto orientation = paper.orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        if (!painter_.isActive()) {
            // Set before the painter begins, since beginning starts the first page with the layout
            // then in force.
            printer_->setPageOrientation(orientation);
            failed_ = !painter_.begin(printer_);
        } else {
            printer_->setPageOrientation(orientation);
            // Once a page fails here, no further page is asked of the printer while the painter is
            // active, and EndDocument reports the failure.
            failed_ = failed_ || !printer_->newPage();
        }
        if (painter_.isActive()) {
            SetUpPainter(printer_->resolution(), QPointF(0, 0));
        }
    }
    void EndPage() override {}
    bool EndDocument() override
    {
        // Taken before end(), after which the painter is no longer active and the answer would be
        // false.
        const bool ok = painter_.isActive() && !failed_;
        if (painter_.isActive()) {
            painter_.end();
        }
        failed_ = false;
        return ok;
    }
    void AbortDocument() override
    {
        const bool pdf = printer_->outputFormat() == QPrinter::PdfFormat;
        if (painter_.isActive()) {
            // A native job is cancelled at the printer; a PDF is closed normally and its file
            // removed below, once the painter has let go of it.
            if (!pdf) {
                printer_->abort();
            }
            painter_.end();
        }
        if (pdf && !printer_->outputFileName().isEmpty()) {
            QFile::remove(printer_->outputFileName());
        }
        failed_ = false;
    }

private:
    QPrinter* printer_;
    bool failed_ = false;
};

namespace {

int ToTwips(double points)
{
    // Rounds to the nearest twip: 612 points, the width of Letter, become 12240.
    return static_cast<int>(std::lround(points * kTwipsPerPoint));
}

std::optional<InstalledPrinter> SystemDefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull() || QPrinterInfo::availablePrinterNames().isEmpty()) {
        return std::nullopt;
    }
    // The area a printer prints on is its driver's, for each paper; a printer object on it knows it once
    // the paper is set.
    QPrinter probe(info, QPrinter::HighResolution);
    probe.setPageSize(info.defaultPageSize());
    QPageLayout layout = probe.pageLayout();
    layout.setOrientation(QPageLayout::Portrait);
    layout.setUnits(QPageLayout::Point);
    return InstalledPrinter{info.printerName(), info.defaultPageSize(), layout.minimumMargins()};
}

DefaultPrinterFinder& Finder()
{
    static DefaultPrinterFinder finder;
    return finder;
}

std::optional<InstalledPrinter> DefaultPrinter()
{
    return Finder() ? Finder()() : SystemDefaultPrinter();
}

} // namespace

DefaultPrinterFinder SetDefaultPrinterFinder(DefaultPrinterFinder finder)
{
    return std::exchange(Finder(), std::move(finder));
}

QPageSize LocalePaper()
{
    return QPageSize(platform::profile::MeasurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                         : QPageSize::A4);
}

// Works on a copy of the layout, so asking for the other orientation leaves the printer as it is.
PaperGeometry PaperOf(const QPrinter& printer, int orientation)
{
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Held as QRectF, whose right and bottom are the true edges; those of QRect lie one less.
    // Letter with 18 point margins has its right edges at 612 and 594, so unprintableRight is 360
    // twips.
    const QRectF full = layout.fullRectPoints();
    const QRectF paint = layout.paintRectPoints();
    PaperGeometry paper;
    paper.width = ToTwips(full.width());
    paper.height = ToTwips(full.height());
    paper.offsetX = ToTwips(paint.left() - full.left());
    paper.offsetY = ToTwips(paint.top() - full.top());
    paper.orientation = orientation == kLandscape ? kLandscape : kPortrait;
    paper.unprintableRight = ToTwips(full.right() - paint.right());
    paper.unprintableBottom = ToTwips(full.bottom() - paint.bottom());
    return paper;
}

// The input must be in portrait: its orientation field is not looked at, and a landscape sheet
// would be swapped back to portrait sizes yet marked landscape. A 12240 by 15840 sheet with
// offsets 360 and 200 becomes 15840 by 12240 with offsets 200 and 360.
PaperGeometry Oriented(const PaperGeometry& portrait, int orientation)
{
    PaperGeometry paper = portrait;
    paper.orientation = orientation == kLandscape ? kLandscape : kPortrait;
    if (paper.orientation == kLandscape) {
        std::swap(paper.width, paper.height);
        std::swap(paper.offsetX, paper.offsetY);
        std::swap(paper.unprintableRight, paper.unprintableBottom);
    }
    return paper;
}

// The surface starts with no measure and no target, as the members that supply them are built
// after the base. qprinter_ is declared before qtTarget_, which keeps a bare pointer to it, so the
// printer is built first and destroyed last.
Printer::Printer()
    : PrintSurface(nullptr, nullptr), ownMetrics_(std::make_unique<QtTextMetrics>()),
      qprinter_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      qtTarget_(std::make_unique<QtPrinterTarget>(qprinter_.get()))
{
    SetMetrics(ownMetrics_.get());
    UsePdfPrinter();
}

// Defined here, where the types behind the unique pointers are complete; the header only declares
// them.
Printer::~Printer() = default;

namespace {
Printer* programPrinter = nullptr;
}

Printer& Printer::Program()
{
    if (!programPrinter) {
        programPrinter = new Printer;
        programPrinter->UseInstalledPrinter();
        // Gone with the application, before Qt's printing support is.
        qAddPostRoutine([] {
            delete programPrinter;
            programPrinter = nullptr;
        });
    }
    return *programPrinter;
}

void Printer::ResetProgram()
{
    if (!programPrinter) {
        return;
    }
    programPrinter->SetCopies(1);
    programPrinter->SetDocumentName(QString());
    programPrinter->SetPdfFile(QString());
    // Goes first because UseInstalledPrinter sets no orientation of its own: the portrait comes
    // from the PDF layout.
    programPrinter->UsePdfPrinter();
    programPrinter->UseInstalledPrinter();
}

void Printer::UseQtPrinter()
{
    if (DocumentStarted()) {
        KillDoc();
    }
    recording_ = nullptr;
    orientation_ = qprinter_->pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    SetTarget(qtTarget_.get());
}

void Printer::UseInstalledPrinter()
{
    const std::optional<InstalledPrinter> installed = DefaultPrinter();
    if (!installed) {
        UsePdfPrinter();
        return;
    }
    // With a file name left over, the job would go into that file and not to the device.
    qprinter_->setOutputFileName(QString());
    qprinter_->setPrinterName(installed->name);
    qprinter_->setOutputFormat(QPrinter::NativeFormat);
    // Qt keeps the paper and margins the Qt printer had (the PDF's) when it changes printers; a job is laid
    // out and sent on the paper the printer's own set-up gives, from the corner of the area it prints on
    // (the PDF file's quarter inch would move every page off the margins as set).
    if (installed->paper.isValid()) {
        qprinter_->setPageSize(installed->paper);
    }
    // Qt refuses margins that do not suit the page; the smallest ones its layout allows then stand
    // in.
    if (!qprinter_->setPageMargins(installed->printable, QPageLayout::Point)) {
        qprinter_->setPageMargins(qprinter_->pageLayout().minimumMargins(), qprinter_->pageLayout().units());
    }
    UseQtPrinter();
}

void Printer::UsePdfPrinter()
{
    qprinter_->setOutputFormat(QPrinter::PdfFormat);
    const double margin = static_cast<double>(kPdfMarginTwips) / kTwipsPerPoint;
    qprinter_->setPageLayout(QPageLayout(LocalePaper(), QPageLayout::Portrait,
                                         QMarginsF(margin, margin, margin, margin), QPageLayout::Point));
    UseQtPrinter();
}

void Printer::UseRecording(PrintTarget* target, const PaperGeometry& portraitPaper, bool makesCopies)
{
    if (DocumentStarted()) {
        KillDoc();
    }
    recording_ = target;
    recordingPaper_ = portraitPaper;
    // Paper() turns this sheet with Oriented, which needs a portrait one; only the field is set
    // here, not the sizes.
    recordingPaper_.orientation = kPortrait;
    recordingMakesCopies_ = makesCopies;
    recordingCopies_ = 1;
    orientation_ = kPortrait;
    SetTarget(target);
}

QPrinter* Printer::QtPrinter() const
{
    return recording_ ? nullptr : qprinter_.get();
}

bool Printer::PrintsToPdf() const
{
    return !recording_ && qprinter_->outputFormat() == QPrinter::PdfFormat;
}

QString Printer::PdfFile() const
{
    return recording_ ? QString() : qprinter_->outputFileName();
}

void Printer::SetPdfFile(const QString& path)
{
    if (!recording_) {
        qprinter_->setOutputFileName(path);
    }
}

void Printer::SetDocumentName(const QString& name)
{
    documentName_ = name;
    qprinter_->setDocName(name);
}

QString Printer::DocumentName() const
{
    return documentName_;
}

QString Printer::DeviceName() const
{
    if (recording_) {
        return QStringLiteral("Recording");
    }
    return PrintsToPdf() ? QStringLiteral("PDF") : qprinter_->printerName();
}

int Printer::Orientation() const
{
    if (!recording_ && !DocumentStarted()) {
        // The printer set-up may have turned the paper since.
        return qprinter_->pageLayout().orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    }
    // During a document the Qt printer may still have the current page's orientation, so the
    // field, which is meant for the next page, answers.
    return orientation_;
}

void Printer::SetOrientation(int orientation)
{
    orientation_ = orientation == kLandscape ? kLandscape : kPortrait;
    // During a document only the field changes; the next page picks it up through NextPagePaper.
    if (!recording_ && !DocumentStarted()) {
        qprinter_->setPageOrientation(orientation_ == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
}

PaperGeometry Printer::Paper() const
{
    const int orientation = Orientation();
    return recording_ ? Oriented(recordingPaper_, orientation) : PaperOf(*qprinter_, orientation);
}

int Printer::Width() const
{
    return Paper().width;
}

int Printer::Height() const
{
    return Paper().height;
}

int Printer::Copies() const
{
    if (recording_) {
        return recordingMakesCopies_ ? recordingCopies_ : 1;
    }
    if (PrintsToPdf() || !qprinter_->supportsMultipleCopies()) {
        return 1;
    }
    return qprinter_->copyCount();
}

void Printer::SetCopies(int copies)
{
    const int count = copies < 1 ? 1 : copies;
    if (recording_) {
        recordingCopies_ = count;
    } else {
        qprinter_->setCopyCount(count);
    }
}

// Without this, an orientation asked for after the last page began would be lost, because
// Orientation reads the Qt printer again once no document is open.
void Printer::DocumentClosed()
{
    // The orientation asked for during the job now holds for the printer itself.
    if (!recording_) {
        qprinter_->setPageOrientation(orientation_ == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    }
}

} // namespace platform::printer
