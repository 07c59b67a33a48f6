#include "printing/PrinterChoice.h"

#include "appshell/CommonDialogs.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Dialogs.h"
#include "printing/PageEngine.h"

namespace printing {

namespace {

// The PDF file the printer set-up named, until a job prints to it.
QString setUpPdfFile;

} // namespace

void InstallProgramPrinter()
{
    appshell::SetProgramPrinter(UsingProgramPrinter() ? platform::printer::Printer::Program().QtPrinter()
                                                      : PrinterObject().QtPrinter());
}

void ShowProgramPrinterSetup()
{
    InstallProgramPrinter();
    const platform::printer::Printer& printer = PrinterObject();
    const bool wasPdf = printer.PrintsToPdf();
    const QString wasFile = printer.PdfFile();
    appshell::ShowPrinterSetup();
    // A cancelled set-up changes nothing; one that names the file as it was leaves the next job to ask.
    if (printer.PrintsToPdf() && !printer.PdfFile().isEmpty() && (!wasPdf || printer.PdfFile() != wasFile)) {
        setUpPdfFile = printer.PdfFile();
    }
}

bool ChoosePrinterOutput(const QString& proposedName)
{
    platform::printer::Printer& printer = PrinterObject();
    if (!printer.PrintsToPdf()) {
        return true;
    }
    if (!setUpPdfFile.isEmpty() && printer.PdfFile() == setUpPdfFile) {
        setUpPdfFile.clear(); // the next job asks again, so it never overwrites this one unasked
        return true;
    }
    platform::ui::FileDialogRequest request;
    request.filter = kPdfFilter;
    // A file not named yet is proposed in the home folder, where the user may write.
    request.startFolder = appshell::ProposalFolder();
    request.fileName = printer.PdfFile().isEmpty() ? proposedName : printer.PdfFile();
    request.flags = platform::ui::DialogFlag::OverwritePrompt | platform::ui::DialogFlag::HideReadOnly;
    QString path = platform::ui::Dialogs().saveFile(request);
    if (path.isEmpty()) {
        return false;
    }
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        path += QStringLiteral(".pdf");
    }
    printer.SetPdfFile(path);
    return true;
}

} // namespace printing
