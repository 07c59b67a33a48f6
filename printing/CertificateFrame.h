#pragma once

// What frames the body of a certificate page (logo, header, frame, footer, disclaimer) and the fixed
// lines that open and close a certificate, drawn through the page engine onto objPrintTarget from the
// loaded layout elements, the current records and the job values. None of them returns a value or
// writes a record; they set the Value (and Align) of the layout elements for the line they print.

#include <QString>

namespace printing {

void PrintLogo();
void PrintPageHeader(); // also draws the disclaimer, the footer and the frame
void PrintPageFooter();
void PrintDisclaimerLine();
void PrintTitle();
void PrintCustomerLine();
void PrintClientAddress();
void PrintEstateLines();
void PrintCertificateNumberLine();
void PrintJewelryTypeLine();
void PrintSignatureImage();
void PrintSignatureBlock();
void PrintDateAndPageLines();
void PrintListPageHeader();
void PrintPrintingDateLine(bool endLine);
void PrintPageNumberLine(bool endLine);

// The date label of the preview window, printed at the head of every list page (today's long date).
extern QString txtListDateLabel;

// Hands the routines above to the page engine's page break (PageFrame()).
void InstallCertificateFrame();

} // namespace printing
