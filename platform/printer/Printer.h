#pragma once

// The printer object: one per program (Program()), keeping the printer, its paper, the orientation and
// the copies for the whole session. It is a print surface (see PrintSurface.h) whose target is the Qt
// printer (an installed printer, or a PDF file that the user names) or, in tests, a recording.
//
// Width and Height are the paper in twips in the orientation set; an orientation set while a document
// is being printed takes effect at the next page, so a job is never ended in its middle.

#include "platform/printer/PrintSurface.h"

#include <QMarginsF>
#include <QPageSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace platform::printer {

class QtPrinterTarget;
class QtTextMetrics;

// With no printer installed the program prints into a PDF file on the paper of the user's locale, whose
// printable area lies this far in from every edge.
inline constexpr int kPdfMarginTwips = 360; // a quarter inch

// A printer installed on the system, as the platform's printer set-up gives it.
struct InstalledPrinter {
    QString name;
    QPageSize paper;          // its default paper
    QMarginsF printable = {}; // the points along that paper's edges it cannot print on (portrait)
};
// Finds the system's default printer; nothing when no printer is installed.
using DefaultPrinterFinder = std::function<std::optional<InstalledPrinter>()>;
// Tests put in printers of their own; an empty finder goes back to the system's (QPrinterInfo).
// Returns the finder it replaces.
DefaultPrinterFinder SetDefaultPrinterFinder(DefaultPrinterFinder finder);

// The paper of the user's locale: Letter where the measurement system is the US one, A4 elsewhere.
QPageSize LocalePaper();

class Printer : public PrintSurface {
public:
    Printer(); // a PDF printer on the locale's paper
    ~Printer() override;

    // The one printer object of the program (created on first use, released with the Qt application).
    static Printer& Program();
    // Tests: the program's printer as a program that has printed nothing finds it again (the default
    // printer on its own paper, portrait, one copy, no file named).
    static void ResetProgram();

    // The system's default printer on its default paper, laid out from the corner of the area it prints
    // on; a PDF printer on the locale's paper when none is installed.
    void UseInstalledPrinter();
    // A PDF file on the locale's paper with the fixed margins; the file is named with SetPdfFile.
    void UsePdfPrinter();
    // Tests: draw onto target (not owned) on paper given in portrait; makesCopies tells whether the
    // device makes copies itself (else Copies reads back 1).
    void UseRecording(PrintTarget* target, const PaperGeometry& portraitPaper, bool makesCopies = true);
    bool Recording() const { return recording_ != nullptr; }

    // The Qt printer of the printer set-up dialog (one for the printer object's life); null while recording.
    QPrinter* QtPrinter() const;
    bool PrintsToPdf() const;
    QString PdfFile() const;
    void SetPdfFile(const QString& path);
    QString DeviceName() const;
    // The name of the documents printed from now on, as a printer queue lists the job (and a PDF file's
    // title); it takes effect with the next document.
    void SetDocumentName(const QString& name);
    QString DocumentName() const;

    int Width() const;           // twips
    int Height() const;          // twips
    PaperGeometry Paper() const; // the paper of the next page
    int Orientation() const;     // kPortrait or kLandscape
    void SetOrientation(int orientation);
    // The copies the device makes itself: what was set when it can, else 1.
    int Copies() const;
    void SetCopies(int copies);

protected:
    PaperGeometry NextPagePaper() const override { return Paper(); }
    void DocumentClosed() override;

private:
    void UseQtPrinter();

    std::unique_ptr<QtTextMetrics> ownMetrics_;
    std::unique_ptr<QPrinter> qprinter_;
    std::unique_ptr<QtPrinterTarget> qtTarget_;
    PrintTarget* recording_ = nullptr;
    PaperGeometry recordingPaper_;
    bool recordingMakesCopies_ = true;
    int recordingCopies_ = 1;
    int orientation_ = kPortrait;
    QString documentName_;
};

// Paper of a Qt printer in the given orientation.
PaperGeometry PaperOf(const QPrinter& printer, int orientation);
// The same paper turned to the orientation (width and height, and the printable offsets, swapped).
PaperGeometry Oriented(const PaperGeometry& portrait, int orientation);

} // namespace platform::printer
