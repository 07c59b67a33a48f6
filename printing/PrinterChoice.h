#pragma once

// The program's printer as the user chooses it: registered with the shell's printer set-up dialog, and,
// when it prints into a PDF file, the file named before a job goes to it.

#include <QString>

namespace printing {

// Hands the printer object's Qt printer to the shell's printer set-up (ShowPrinterSetup), so a choice
// made there (printer, paper, orientation, copies, or a PDF file) holds for the session.
void InstallProgramPrinter();

// The printer set-up dialog on the program's printer (handed to the shell first, so the choices hold
// even before anything was printed). A PDF file named there is the one the next job prints to.
void ShowProgramPrinterSetup();

inline const QString kPdfFilter = QStringLiteral("PDF Files (*.pdf)|*.pdf|All Files (*.*)|*.*");

// Before a job goes to a printer that writes a PDF file: asks for the file (a save dialog proposing
// proposedName, ".pdf" added when missing) and names it, unless the printer set-up has just named it.
// True when the printer is a real one or a file was chosen; false when the user cancelled.
bool ChoosePrinterOutput(const QString& proposedName);

} // namespace printing
