#include "printing/PrinterChoice.h"

#include "appshell/CommonDialogs.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Dialogs.h"
#include "printing/PageEngine.h"

namespace printing {

void InstallProgramPrinter()
{
    appshell::SetProgramPrinter(UsingProgramPrinter() ? platform::printer::Printer::Program().QtPrinter()
                                                      : PrinterObject().QtPrinter());
}

bool ChoosePrinterOutput(const QString& proposedName)
{
    platform::printer::Printer& printer = PrinterObject();
    if (!printer.PrintsToPdf()) {
        return true;
    }
    platform::ui::FileDialogRequest request;
    request.filter = kPdfFilter;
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
