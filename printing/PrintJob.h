#pragma once

// The print job: every component the print options chose, in a fixed order (cover letter, limiting
// conditions, the certificate or the multi-item certificate and summary, appendix, mini certificates),
// rendered onto objPrintTarget; first onto the preview picture, whose pages become the preview's page
// files, and again onto the printer for a quality print. A draft print paints the page files on the
// printer. The preview window drives it; nothing here shows a window.
//
// The job advances its progress value step by step; the observer the window sets shows it and lets the
// window's events run, so its cancel button can set numCancelPrint, which every step checks.

#include <QString>

#include <cstdint>
#include <functional>

namespace printing {

extern int16_t numCancelPrint; // flag: the user asked to stop
extern int16_t numRepeatCount; // how many times the job goes to the printer; 1 while previewing
extern float numPrintProgress; // 0 to 100
// Flag: a print of the job reached the printer to its end since its preview was rendered.
extern int16_t numJobPrinted;

// Called whenever the progress value changes (the window: show it, let its events run).
using JobProgressObserver = std::function<void(float value)>;
JobProgressObserver SetJobProgressObserver(JobProgressObserver observer); // returns the one it replaces

// Reads curJewelry's appraisal (set to an item of a multi-item job) with its components and photos:
// LoadAppraisal of the PHOTOS folder, unless another loader is set (tests). False: nothing loaded.
using ItemLoader = std::function<bool()>;
ItemLoader SetItemLoader(ItemLoader loader);

// Whether the printer can be used: 0, or the error number. Tests may set another check.
using PrinterCheck = std::function<int16_t()>;
PrinterCheck SetPrinterCheck(PrinterCheck check);
inline constexpr int16_t kPrinterError = 482;

// ---- Steps of the job ----

bool JobCancelled();
// Adds share / numRepeatCount to the progress unless that would pass 100.
void AdvanceProgress(float share);
void SetJobProgress(float value);
// Turns the printer to the orientation of the page setup in force (from its next page on).
void ApplyOrientation();
// Totals the items of a multi-item job into curJewelry and keeps it as the job record (after the items).
void SumItemValues();
// The job's print values from the job record into curJewelry.
void LoadItemPrintFields();

void RenderAllComponents();
void PrintTextComponent(int16_t component); // 0 cover letter, 1 limiting conditions, 2 appendix
void PrintSingleCertificate();
void PrintMultiItemCertificates();
void PrintItemCertificate();
void PrintMultiItemSummary();
void PrintSummaryItem();
void PrintMultiItemTotalsPage();
void PrintAppendixPhotos();

// ---- The preview and the printing ----

// The store logos of both kinds and the appraiser's signature picture into their holders.
void PreparePreviewJob();
// Deletes the previous page files and renders the job onto the preview picture: afterwards the page
// files 1 .. numPreviewPageCount hold it (none when the job has no page), and numPageCount the pages
// counted from the limiting conditions on.
void RenderPreview();

// Before the job: an item of it that a repair named, whose figures still disagree with its own lines, is
// printed only after the user says so, with each such item and both figures: "DB150" where a line's price
// is not what its own parts give (the line is named with where it is mended: saving the totals first
// would store those of the spoilt figure), else "Tot1". True when no item is such, or the user said Yes.
bool ConfirmTotalsToCheck();

enum class PrintResult { Printed, Cancelled, NotPrinted };
// The copies the printer makes itself, else the job is repeated: sets and returns numRepeatCount.
int16_t RepeatCountForCopies();
// Before anything goes to the printer: the PDF file to write when the printer writes one (false when the
// user cancelled), the job's name, then the printer's check ("Prn1" with the error number when it cannot
// be used).
bool PrepareJobPrinter();
// Draft print of every preview page, numRepeatCount times; "Prn2" when done.
PrintResult PrintDraftPages();
// Draft print of one preview page; "Prn2" when done.
PrintResult PrintDraftPage(int16_t page);
// Quality print: the job rendered onto the printer, numRepeatCount times; "Prn2" when done.
PrintResult PrintQualityPages();

// The PDF file a job proposes: the certificate number (or "Velor"), for a list the job's name, characters a
// file name cannot hold replaced by "-", and ".pdf".
QString ProposedPdfName();
// The job's name as the printer queue lists it: the program and the certificate number, or the list.
QString JobName();

// Back to the state of a fresh program (tests).
void ResetPrintJob();

} // namespace printing
