/*
 * Runs a print job from preview to paper. RenderPreview draws the chosen components on the preview
 * picture, whose pages are saved; the draft routines then repaint those pages, while
 * PrintQualityPages draws the whole job again on the printer. Neither way of printing starts
 * before a preview has counted a page. The drawing routines share the current record curJewelry, a
 * component number, a page number and the print target, so these must be set before the routines
 * that read them. A cancel is a global flag polled between steps, and progress grows by the share
 * given to each step.
 */
#include "printing/PrintJob.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/TotalsMarks.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/printer/PreviewPicture.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Pointer.h"
#include "printing/CertificateFrame.h"
#include "printing/CertificatePhotos.h"
#include "printing/ItemSections.h"
#include "printing/ListPrinting.h"
#include "printing/MailMerge.h"
#include "printing/MiniCertificates.h"
#include "printing/PageEngine.h"
#include "printing/PreviewPages.h"
#include "printing/PrinterChoice.h"
#include "printing/StoneSections.h"
#include "printing/ValuationSections.h"
#include "settings/LayoutSets.h"
#include "settings/values/SettingsValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>

#include <cmath>

namespace printing {

// The code here only clears and polls this flag. A cancel takes effect at the next poll, so a step
// already running finishes first.
int16_t numCancelPrint = 0;
int16_t numRepeatCount = 1;
float numPrintProgress = 0;
// Set only after EndDoc has succeeded and cleared by the next RenderPreview, so it tells whether
// the job now in preview has reached the printer.
int16_t numJobPrinted = 0;

namespace {

using appraisaldb::curJewelry;
using platform::basic::kFlagFalse;
using platform::basic::kFlagTrue;

// This and the two holders below are function statics, built on first use, so a setter may be
// called before main without depending on the order of global initialization.
JobProgressObserver& Observer()
{
    static JobProgressObserver observer;
    return observer;
}

ItemLoader& Loader()
{
    static ItemLoader loader;
    return loader;
}

PrinterCheck& Check()
{
    static PrinterCheck check;
    return check;
}

bool IsSet(int16_t flag)
{
    return flag != 0;
}

// Index 0 is the cover letter, 1 the limiting conditions, 2 the appendix, 3 the certificate and 4
// the mini certificates. The index is not range checked.
bool ComponentChosen(int index)
{
    return IsSet(curJewelry.arrPrintedComponents[static_cast<std::size_t>(index)]);
}

bool LabelAreaPrinted()
{
    return IsSet(settings::lyoLabel.Printme);
}

int16_t ItemCount()
{
    return appraisaldb::numJewelryCount;
}

// The job record: the copy of curJewelry, holding the job's print values, kept after the items.
appraisaldb::JewelryRecord& JobRecord()
{
    auto& items = appraisaldb::arrMultiJewelrys;
    const auto slot = static_cast<std::size_t>(std::max<int16_t>(0, ItemCount()));
    // The slot lies just behind the items: with 3 items in 0 to 2 the job record is 3. Growing the
    // list can move its elements, so a reference to an item must not be held across this call.
    if (items.size() <= slot) {
        items.resize(slot + 1);
    }
    return items[slot];
}

// A copy, not a reference: what the printing changes in curJewelry does not reach the item in the
// list.
void UseItem(int index)
{
    curJewelry = appraisaldb::arrMultiJewelrys[static_cast<std::size_t>(index)];
}

bool LoadItem()
{
    // A loader given through SetItemLoader replaces the database load entirely. Either way, false
    // makes the item loops skip the item.
    if (Loader()) {
        return Loader()();
    }
    return appraisaldb::LoadAppraisal(appshell::txtPhotosPath);
}

// The share of one step of a multi-item component, which runs once per item.
float PerItem(float share)
{
    // With 4 items a share of 45 becomes 11.25 for each. Without items the share stays whole
    // instead of being divided by zero.
    return ItemCount() > 0 ? share / ItemCount() : share;
}

void AddShareAtOnce(float share)
{
    // The skipped body's share, when the bar stays within 100.
    AdvanceProgress(share);
}

// The limiting conditions of the appraisal type; a type outside the list has none.
QString LimitConditionsOfType(int16_t type)
{
    if (type < 0 || type >= settings::kAppraisalTypeCount) {
        return {};
    }
    return settings::arrLimitConditions[static_cast<std::size_t>(type)];
}

int16_t DefaultPrinterCheck()
{
    platform::printer::Printer& printer = PrinterObject();
    QPrinter* qt = printer.QtPrinter();
    // A recording printer, or one without a Qt printer behind it, has no device to test and
    // passes.
    if (printer.Recording() || !qt) {
        return 0;
    }
    if (printer.PrintsToPdf()) {
        const QFileInfo file(printer.PdfFile());
        if (printer.PdfFile().isEmpty()) {
            return kPrinterError;
        }
        const QFileInfo folder(file.absolutePath());
        // The folder must exist and be writable, and a PDF already there under that name must be
        // writable too, since the job replaces it.
        if (!folder.isDir() || !folder.isWritable() || (file.exists() && !file.isWritable())) {
            return kPrinterError;
        }
        return 0;
    }
    return qt->isValid() ? 0 : kPrinterError;
}

int16_t CheckPrinter()
{
    // A check given through SetPrinterCheck takes the place of the default one. Zero means the job
    // may go on; any other value is shown as the error number.
    return Check() ? Check()() : DefaultPrinterCheck();
}

void StartPrinting()
{
    // A cancel left over from the preview would otherwise keep the copy loops from starting and
    // make FinishPrinting report the job as cancelled.
    numCancelPrint = kFlagFalse;
    SetJobProgress(0);
}

PrintResult FinishPrinting()
{
    platform::printer::Printer& printer = PrinterObject();
    // Tested before EndDoc, because ending the document would deliver the part already drawn as if
    // it were a finished job.
    if (JobCancelled()) {
        printer.KillDoc(); // a PDF file being written is removed
        appshell::numDialogOK = kFlagFalse;
        return PrintResult::Cancelled;
    }
    SetJobProgress(100);
    if (!printer.EndDoc()) {
        // The device gave up: not reported as printed.
        appshell::numDialogOK = kFlagFalse;
        appshell::ShowCritical(QStringLiteral("Prn1"), platform::basic::Str(static_cast<int64_t>(kPrinterError)));
        return PrintResult::NotPrinted;
    }
    appshell::numDialogOK = kFlagTrue;
    numJobPrinted = kFlagTrue;
    appshell::ShowInfoKey(QStringLiteral("Prn2"));
    return PrintResult::Printed;
}

} // namespace

// Returns true without asking when no item has figures at odds. Otherwise the answer to one
// question, naming all the certificates concerned, decides.
bool ConfirmTotalsToCheck()
{
    QStringList named;
    bool spoiltLine = false;
    const auto check = [&](const appraisaldb::JewelryRecord& item) {
        const appraisaldb::FiguresAtOdds odds = appraisaldb::MarkedTotalsAtOdds(item.numJewelry_ID);
        if (!odds.empty()) {
            spoiltLine = spoiltLine || !odds.lines.isEmpty();
            named << QStringLiteral("certificate %1: %2").arg(item.txtCertNo, odds.all().join(QStringLiteral("; ")));
        }
    };
    if (ItemCount() > 1) {
        // The list may also hold the job record behind the items, and it may be shorter than the
        // count; the two bounds keep the loop to stored items.
        for (int i = 0; i < ItemCount() && i < static_cast<int>(appraisaldb::arrMultiJewelrys.size()); ++i) {
            check(appraisaldb::arrMultiJewelrys[static_cast<std::size_t>(i)]);
        }
    } else {
        check(curJewelry);
    }
    // A line whose own parts give another price than it stores was spoilt: it is mended in its own form,
    // never by a save of the totals, which would count the spoilt figure.
    const QString question = appshell::GetLabelText(spoiltLine ? QStringLiteral("DB150") : QStringLiteral("Tot1"));
    return named.isEmpty() ||
           appshell::ConfirmYesNo(question + QStringLiteral("\r\n\r\n") + named.join(QStringLiteral("\r\n")));
}

// Like the two setters below, hands back what was set before, so a caller can put it back
// afterwards. An empty function removes the current one.
JobProgressObserver SetJobProgressObserver(JobProgressObserver observer)
{
    return std::exchange(Observer(), std::move(observer));
}

ItemLoader SetItemLoader(ItemLoader loader)
{
    return std::exchange(Loader(), std::move(loader));
}

PrinterCheck SetPrinterCheck(PrinterCheck check)
{
    return std::exchange(Check(), std::move(check));
}

bool JobCancelled()
{
    return IsSet(numCancelPrint);
}

void SetJobProgress(float value)
{
    numPrintProgress = value;
    // The observer is called even when the value has not changed; AdvanceProgress depends on this
    // when the bar can go no further.
    if (Observer()) {
        Observer()(value);
    }
}

void AdvanceProgress(float share)
{
    // The share is spread over the renderings of the job: with 4 repeats a share of 2 adds 0.5. A
    // count below 1 is taken as 1.
    const float step = share / static_cast<float>(numRepeatCount > 0 ? numRepeatCount : 1);
    // A step that would pass 100 is dropped, not cut down: at 99 a step of 2 leaves the bar at 99.
    if (numPrintProgress + step <= 100) {
        SetJobProgress(numPrintProgress + step);
    } else {
        SetJobProgress(numPrintProgress); // the bar stays; the window's events still run
    }
}

void ApplyOrientation()
{
    platform::printer::Printer& printer = PrinterObject();
    // Only the value 1 means landscape; any other setting prints in portrait.
    const int wanted = settings::CurrentPageSetup.Print_Orientation == 1 ? platform::printer::kLandscape
                                                                         : platform::printer::kPortrait;
    // The printer turns from its next page on, so a job that changes orientation stays one document.
    if (printer.Orientation() != wanted) {
        printer.SetOrientation(wanted);
    }
}

void SumItemValues()
{
    float total = 0;
    for (int i = 0; i < ItemCount(); ++i) {
        total += appraisaldb::arrMultiJewelrys[static_cast<std::size_t>(i)].numGrand_Total_Value;
    }
    // The sum is put into curJewelry first, and then the whole record goes into the job slot.
    // Items worth 100 and 250 leave a job record worth 350 that also carries the job's print
    // choices. This must run before UseItem overwrites curJewelry.
    curJewelry.numGrand_Total_Value = total;
    JobRecord() = curJewelry;
}

// Puts the job's choices back after UseItem and LoadItem have replaced the current record: printed
// components, copies, day's prices, dates and names. It relies on SumItemValues having filled the
// job record earlier in the same rendering.
void LoadItemPrintFields()
{
    const appraisaldb::JewelryRecord& job = JobRecord();
    curJewelry.arrPrintedComponents = job.arrPrintedComponents;
    curJewelry.numCopies = job.numCopies;
    curJewelry.numJobGrandTotalOnly = job.numJobGrandTotalOnly;
    curJewelry.numJobPageNumber = job.numJobPageNumber;
    curJewelry.txtToday_Gold = job.txtToday_Gold;
    curJewelry.txtToday_Platinum = job.txtToday_Platinum;
    curJewelry.txtToday_Silver = job.txtToday_Silver;
    curJewelry.txtAppraisal_Type = job.txtAppraisal_Type;
    curJewelry.txtPrintDate = job.txtPrintDate;
    curJewelry.txtExecutor = job.txtExecutor;
    curJewelry.txtDeceased = job.txtDeceased;
    curJewelry.txtDOD = job.txtDOD;
}

namespace {

// The whole job once onto the current target; a cancel already asked for is kept.
void RenderJob()
{
    // Read before numPrintComponent is overwritten below and by the text components; all later
    // choices between listing and certificates use this copy.
    const bool list = numPrintComponent == 5;
    // The geometry of layout kind 3, whatever component the last rendering ended with: the mini
    // certificates leave theirs, which has no value column.
    numPrintComponent = list ? int16_t{5} : int16_t{3};
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    settings::SelectLayoutSet(settings::kCertificateKind);
    settings::SelectPlotLimits(settings::kCertificateKind);
    settings::SelectPageSetup(settings::kCertificateKind);
    // The order matters: ApplyOrientation reads the page setup just selected, and
    // SizePreviewToPrinter then copies the paper from the printer as it has been turned.
    ApplyOrientation();
    SizePreviewToPrinter();
    ComputePageLayout();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);

    if (ItemCount() > 1 && !list) {
        SumItemValues();
    }
    numPageNumber = 1;
    PrintTextComponent(0);
    if (!JobCancelled()) {
        // The numbering starts again with the limiting conditions; the rest of the job goes on from there.
        numPageNumber = 1;
        PrintTextComponent(1);
    }
    if (!JobCancelled()) {
        if (list) {
            // A cover letter or limiting conditions printed above leave their own component number
            // behind, so the listing's number is set again.
            numPrintComponent = 5;
            PrintListing(
                {[] { return JobCancelled(); }, [](int percent) { SetJobProgress(static_cast<float>(percent)); }});
        } else if (ItemCount() < 2) {
            PrintSingleCertificate();
        } else {
            // Setting 0 prints the certificates, ends the page and adds the summary; 1 prints the
            // summary alone; 2 the certificates alone. The totals page follows in all three cases,
            // and with 2 no page end is forced before it.
            if (settings::numMultiItemSummary != 1) {
                PrintMultiItemCertificates();
                if (settings::numMultiItemSummary == 0 && !JobCancelled()) {
                    EndPrintPage();
                }
            }
            if (settings::numMultiItemSummary != 2 && !JobCancelled()) {
                PrintMultiItemSummary();
            }
            if (!JobCancelled()) {
                PrintMultiItemTotalsPage();
            }
        }
    }
    if (!JobCancelled()) {
        PrintTextComponent(2);
    }
    // Mini certificates belong to a job of one item; a list or a multi-item job does not reach
    // them.
    if (!JobCancelled() && !list && ItemCount() <= 1) {
        PrintMiniCertificates();
    }
    // Because the numbering started again after the cover letter, the count leaves that letter's
    // pages out once the job has got past it.
    numPageCount = static_cast<int16_t>(numPageNumber - 1);
    if (JobCancelled()) {
        appshell::numDialogOK = kFlagFalse;
    } else {
        SetJobProgress(100);
        appshell::numDialogOK = kFlagTrue;
    }
}

} // namespace

void RenderAllComponents()
{
    numCancelPrint = kFlagFalse;
    ClearGivenUpPictures(); // a new job asks again about a photo file it cannot read
    RenderJob();
}

// A component that is not chosen returns before touching the component number or the progress. A
// chosen one adds 2 at five points, 10 in all, and a cancel at any of them leaves without ending
// the page.
void PrintTextComponent(int16_t component)
{
    if (!ComponentChosen(component)) {
        return;
    }
    numPrintComponent = component;
    const auto step = [] {
        AdvanceProgress(2);
        return !JobCancelled();
    };
    if (!step()) {
        return;
    }
    PrintLogo();
    if (!step()) {
        return;
    }
    PrintPageHeader();
    if (!step()) {
        return;
    }
    // The cover letter gets neither title nor date line, the limiting conditions get both, and the
    // appendix gets the date line only.
    switch (component) {
    case 0:
        txtPrintText = settings::txtCoverLetter;
        break;
    case 1:
        PrintTitle();
        PrintDateAndPageLines();
        txtPrintText = LimitConditionsOfType(curJewelry.numAppraisal_Type);
        break;
    default:
        PrintDateAndPageLines();
        txtPrintText = settings::txtAppendix;
        break;
    }
    if (!step()) {
        return;
    }
    // The expansion works on the shared txtPrintText, so the text must be assigned before this
    // call and printed after it.
    ExpandMailMerge(false);
    PrintTextBlock(txtPrintText);
    AdvanceProgress(2);
    if (!JobCancelled()) {
        EndPrintPage();
    }
}

namespace {

// Runs the steps in order, adding each one's share after it; stops at the first cancel. False when
// cancelled.
struct Step {
    // May be empty: such a step draws nothing, but it moves the bar and lets a cancel be noticed
    // before the first drawing.
    std::function<void()> print;
    float share;
};

// The divisor spreads a share over the items of a job: 5 with a divisor of 4 adds 1.25, which
// AdvanceProgress divides again by the repeat count. The share is added even when the step was
// cancelled while it ran.
bool RunSteps(std::initializer_list<Step> steps, float divisor = 1)
{
    for (const Step& step : steps) {
        if (step.print) {
            step.print();
        }
        AdvanceProgress(step.share / divisor);
        if (JobCancelled()) {
            return false;
        }
    }
    return true;
}

// The head every certificate and summary opens with.
bool RunHeadSteps(float share, float divisor)
{
    // Four steps with the same share, so a single certificate passing 5 gains 20 here.
    return RunSteps({{PrintLogo, share},
                     {PrintPageHeader, share},
                     {[] {
                          PrintTitle();
                          SkipLineFraction(6);
                      },
                      share},
                     {[] {
                          PrintCustomerLine();
                          PrintClientAddress();
                          PrintEstateLines();
                      },
                      share}},
                    divisor);
}

// The component sections of an item and its value lines, each with its share.
bool RunComponentSections(float divisor)
{
    // The shares add up to 30 before the divisor. The value lines come last, after all the
    // component sections.
    return RunSteps({{PrintWatchesSection, 2},
                     {PrintDiamondsSection, 5},
                     {PrintGemstonesSection, 5},
                     {PrintPearlsSection, 5},
                     {PrintMetalsSection, 3},
                     {PrintOtherItemsSection, 5},
                     {[] {
                          PrintNewLine();
                          KeepValuationTogether();
                          PrintValuationTotals();
                      },
                      3},
                     {PrintGrandTotal, 2}},
                    divisor);
}

void PrintPhotosInLine()
{
    PrintInlinePhotos(settings::CurrentPlotLimits.Min_Jewelry_Plot);
}

// The jewelry type line and the in-line photos, in the order of spacious or normal print.
void PrintTypeAndPhotos(bool clearAfterPhotos)
{
    // The type line is printed exactly once, above the photos in spacious print and after them
    // otherwise. When photos are kept for the end, the closing step of the certificate prints
    // them, so they do not appear twice.
    const bool spacious = IsSet(settings::numSpaciousPrint);
    if (spacious) {
        PrintJewelryTypeLine();
    }
    if (!IsSet(settings::numPrtPhotosAtEnd)) {
        PrintPhotosInLine();
        if (clearAfterPhotos) {
            ClearLeftPicture();
        }
    }
    if (!spacious) {
        PrintJewelryTypeLine();
    }
    PrintJewelryDescription();
}

} // namespace

void PrintSingleCertificate()
{
    if (!ComponentChosen(3)) {
        return;
    }
    numPrintComponent = 3;
    // The empty first step polls for a cancel before the logo is drawn. A cancel in any step
    // leaves the page open, without EndPrintPage.
    if (!RunSteps({{{}, 5}}) || !RunHeadSteps(5, 1)) {
        return;
    }
    if (!LabelAreaPrinted()) {
        // 45 is what the skipped steps would have added: 5 for the description, 30 for the
        // component sections and 5 for each of the two closing steps.
        AddShareAtOnce(45);
        EndPrintPage();
        return;
    }
    const bool done = RunSteps({{[] {
                                     PrintRuleLine(settings::numLineBeforeDesc);
                                     PrintCertificateNumberLine();
                                     PrintTypeAndPhotos(true);
                                 },
                                 5}}) &&
                      RunComponentSections(1) &&
                      RunSteps({{[] {
                                     PrintInstrumentsUsed();
                                     PrintSoldByLine();
                                     PrintTodaysPrices();
                                     PrintReviewDateLine();
                                 },
                                 5},
                                {[] {
                                     // Photos held back by PrintTypeAndPhotos are printed here,
                                     // ahead of the signature.
                                     if (IsSet(settings::numPrtPhotosAtEnd)) {
                                         PrintPhotosInLine();
                                     }
                                     ClearLeftPicture();
                                     MoveBelowPicture();
                                     PlaceSignature();
                                     PrintSignatureImage();
                                     PrintSignatureBlock();
                                 },
                                 5}});
    if (!done) {
        return;
    }
    // The appendix comes after the signature but before the page is ended, so it can start on the
    // same page unless the settings ask for a new one.
    if (appraisaldb::numPhotoCount > 0) {
        PrintAppendixPhotos();
    }
    EndPrintPage();
}

void PrintMultiItemCertificates()
{
    numPrintComponent = 7;
    // The first item supplies the one head that stands above all the items; the job's print fields
    // are then laid over it.
    UseItem(0);
    LoadItemPrintFields();
    const auto divisor = static_cast<float>(std::max<int16_t>(1, ItemCount()));
    if (!RunSteps({{{}, 3}}, divisor) || !RunHeadSteps(3, divisor)) {
        return;
    }
    if (!LabelAreaPrinted()) {
        AddShareAtOnce(PerItem(45));
        return;
    }
    PrintRuleLine(settings::numLineBeforeDesc);
    numSkipCertNoOnBreak = kFlagFalse;
    for (int i = 0; i < ItemCount(); ++i) {
        UseItem(i);
        if (!LoadItem()) {
            continue; // an item no longer stored would print the previous item's components
        }
        LoadItemPrintFields();
        PrintItemCertificate();
        if (!JobCancelled() && appraisaldb::numPhotoCount > 0) {
            PrintAppendixPhotos();
        }
        // The separator's answer is handed on to the next item, whose PrintItemCertificate sets
        // and clears the flag again around its number line.
        numSkipCertNoOnBreak = PrintItemSeparator() ? kFlagTrue : kFlagFalse;
        if (JobCancelled()) {
            return;
        }
    }
}

void PrintItemCertificate()
{
    const auto divisor = static_cast<float>(std::max<int16_t>(1, ItemCount()));
    // The result of the chain is dropped, as the caller polls the cancel flag itself. An item adds
    // 40 divided by the item count, so each of two items moves the bar by 20. Signature and day's
    // prices are left to the totals page, which prints them once for the job.
    RunSteps({{[] {
                   numSkipCertNoOnBreak = kFlagTrue;
                   PrintCertificateNumberLine();
                   // Cleared within the same step. Cancels are polled only between steps, so none
                   // can leave the flag raised.
                   numSkipCertNoOnBreak = kFlagFalse;
                   PrintTypeAndPhotos(false);
               },
               5}},
             divisor) &&
        RunComponentSections(divisor) &&
        RunSteps({{[] {
                       PrintInstrumentsUsed();
                       PrintSoldByLine();
                       PrintReviewDateLine(); // no day's prices per item
                       if (IsSet(settings::numPrtPhotosAtEnd)) {
                           PrintPhotosInLine();
                       }
                       ClearLeftPicture();
                       MoveBelowPicture();
                   },
                   5}},
                 divisor);
}

void PrintMultiItemSummary()
{
    numPrintComponent = 6;
    const auto divisor = static_cast<float>(std::max<int16_t>(1, ItemCount()));
    if (!RunSteps({{{}, 1}}, divisor) || !RunHeadSteps(1, divisor)) {
        return;
    }
    if (!LabelAreaPrinted()) {
        AddShareAtOnce(PerItem(45));
        return;
    }
    PrintRuleLine(settings::numLineBeforeDesc);
    for (int i = 0; i < ItemCount(); ++i) {
        UseItem(i);
        // Loaded again even after the certificates were printed, since that pass keeps only its
        // last item in the current record. An item that does not load is left out and adds no
        // progress.
        if (!LoadItem()) {
            continue;
        }
        LoadItemPrintFields();
        PrintSummaryItem();
        if (JobCancelled()) {
            return;
        }
    }
}

void PrintSummaryItem()
{
    PrintSummaryLine();
    // All the summary lines together add 4: with 8 items each line adds 0.5.
    AdvanceProgress(PerItem(4));
}

void PrintMultiItemTotalsPage()
{
    numSkipCertNoOnBreak = kFlagTrue;
    // Replaces the last item with the job record, which holds the summed value and the job's print
    // choices. It stays current afterwards, so a further copy starts from it when SumItemValues
    // fills the slot again.
    curJewelry = JobRecord();
    PrintMultiItemTotals(ItemCount());
    PrintTodaysPrices();
    PlaceSignature();
    PrintSignatureImage();
    PrintSignatureBlock();
    numSkipCertNoOnBreak = kFlagFalse;
    if (!JobCancelled()) {
        EndPrintPage();
    }
}

void PrintAppendixPhotos()
{
    const int16_t count = appraisaldb::numPhotoCount;
    // Both the number of photos already printed in line and the index of the first one for the
    // appendix. Setting 1 keeps up to two photos in line, but 3 photos all go to the appendix;
    // setting 2 with 5 photos starts the appendix at index 2; other settings send all of them
    // there.
    int16_t inLine = 0;
    switch (settings::numTwoPhotosInline) {
    case 1:
        inLine = count < 3 ? count : 0;
        break;
    case 2:
        inLine = 2;
        break;
    default:
        break;
    }
    if (inLine >= count) {
        return;
    }
    const bool newPage = IsSet(settings::numPhotosAppdxNewPage);
    if (newPage) {
        BreakPage();
    } else {
        PrintNewLine();
        SkipLineFraction(2);
    }
    PrintPhotosAppendix(inLine);
    int16_t first = inLine;
    while (first < count) {
        const int16_t placed = PrintPhotosAppendixRow(first);
        PrintNewLine();
        AdvanceProgress(5);
        if (placed <= 0 || JobCancelled()) {
            break; // a row that takes no photo would never end the appendix
        }
        first = static_cast<int16_t>(first + placed);
    }
    PrintNewLine();
    if (newPage) {
        MoveToFooter();
    }
}

// ---- The preview and the printing ----

void PreparePreviewJob()
{
    for (const int16_t kind : {settings::kCertificateKind, settings::kMiniCertificateKind}) {
        // Emptied before loading, so a logo from an earlier layout cannot remain when this one
        // does not load.
        picLogo[static_cast<std::size_t>(kind)] = PictureHolder{};
        const bool loaded = settings::LoadLayoutLogo(kind, picLogo[static_cast<std::size_t>(kind)].Picture);
        // A printed logo whose file cannot be had is named once for the job, which goes on without it; the
        // layout keeps naming the file.
        const settings::PrintItem& logo = settings::LayoutSets[kind][2];
        // The warning is raised only for a logo this job would print: the mini layout's counts
        // with the mini certificates, the other one with any of the text components or the
        // certificate.
        const bool used = kind == settings::kMiniCertificateKind
                              ? ComponentChosen(4)
                              : ComponentChosen(0) || ComponentChosen(1) || ComponentChosen(2) || ComponentChosen(3);
        if (!loaded && IsSet(logo.Printme) && used) {
            const QString file = settings::LayoutLogoPath(QString::number(kind), logo.Value);
            appshell::ShowWarning(QStringLiteral("Prn20"), QDir::toNativeSeparators(file));
        }
    }
    picSignature = PictureHolder{};
    const appraisaldb::LoginRecord& login = appraisaldb::curLogin;
    if (IsSet(settings::lyoSignature.Printme) && IsSet(login.numPicture)) {
        // The name is built from the login's number; of the stored picture name only the extension
        // is used.
        const QString file = appshell::txtPhotosPath + QStringLiteral("L") + QString::number(login.numLogin_Id) +
                             appshell::GetFileExtension(login.txtPicture);
        picSignature.Picture = appshell::ReadPicture(file); // a picture that cannot be read stays empty
    }
}

void RenderPreview()
{
    numPageCount = 0;
    // The preview is drawn once whatever the number of copies, so the shares must not be divided
    // by an earlier job's repeat count.
    numRepeatCount = 1;
    numPrintProgress = 0;
    numJobPrinted = kFlagFalse;
    // Runs before anything is drawn, so that the first finished page is saved as number 1.
    ClearPreviewPages();
    objPrintTarget = &PreviewPicture();
    RenderAllComponents();
    if (JobCancelled()) {
        PreviewPicture().KillDoc();
    } else {
        PreviewPicture().EndDoc(); // the last page reaches its file
    }
}

int16_t RepeatCountForCopies()
{
    const int16_t copies = std::max<int16_t>(1, curJewelry.numCopies);
    // If the printer takes all the copies itself, the job is sent once. If 3 are wanted and it
    // accepts 1, the job is sent 3 times. A copy count below 1 is treated as 1.
    numRepeatCount = SetPrinterCopies(copies) < copies ? copies : static_cast<int16_t>(1);
    return numRepeatCount;
}

bool PrepareJobPrinter()
{
    // The output is chosen first because the check further down tests that choice, for instance
    // the folder of the PDF file. A refused choice ends the job without a message.
    if (!ChoosePrinterOutput(ProposedPdfName())) {
        return false;
    }
    PrinterObject().SetDocumentName(JobName());
    const int16_t error = CheckPrinter();
    if (error != 0) {
        // The job ends; the program goes on (the customization program keeps its unsaved settings).
        appshell::ShowCritical(QStringLiteral("Prn1"), platform::basic::Str(static_cast<int64_t>(error)));
        return false;
    }
    return true;
}

PrintResult PrintDraftPages()
{
    const int pages = numPreviewPageCount;
    if (pages < 1) {
        return PrintResult::NotPrinted;
    }
    RepeatCountForCopies();
    if (!PrepareJobPrinter()) {
        return PrintResult::NotPrinted;
    }
    StartPrinting();
    // Two repeats of 3 pages give 100 / 6, rounded to 17. Five pages bring the bar to 85, the
    // sixth would pass 100 and leaves it there, and FinishPrinting sets 100.
    const float step = static_cast<float>(platform::basic::RoundHalfEven(100.0 / (numRepeatCount * pages)));
    platform::printer::Printer& printer = PrinterObject();
    for (int repeat = 0; repeat < numRepeatCount && !JobCancelled(); ++repeat) {
        for (int page = 1; page <= pages; ++page) {
            PrintPreviewPage(static_cast<int16_t>(page));
            SetJobProgress(numPrintProgress + step <= 100 ? numPrintProgress + step : numPrintProgress);
            printer.NewPage();
            // The break leaves only the page loop; the condition of the outer loop then stops the
            // remaining copies.
            if (JobCancelled()) {
                break;
            }
        }
    }
    return FinishPrinting();
}

// Prints one copy, without the repeat handling of the other two routines. The page number is not
// checked: a number without a file comes out as the white page LoadPreviewPage returns.
PrintResult PrintDraftPage(int16_t page)
{
    if (numPreviewPageCount < 1 || !PrepareJobPrinter()) {
        return PrintResult::NotPrinted;
    }
    numCancelPrint = kFlagFalse;
    PrintPreviewPage(page);
    return FinishPrinting();
}

PrintResult PrintQualityPages()
{
    if (numPreviewPageCount < 1) {
        return PrintResult::NotPrinted;
    }
    RepeatCountForCopies();
    if (!PrepareJobPrinter()) {
        return PrintResult::NotPrinted;
    }
    StartPrinting();
    // RenderJob draws on whatever this points to, so the switch is what sends the same job to
    // paper. It keeps pointing to the printer until RenderPreview sets it back.
    objPrintTarget = &PrinterObject();
    // Asked once for the job, not again for each copy.
    ClearGivenUpPictures();
    // A cancel between two renderings counts too: the renderings do not start the flag afresh.
    for (int repeat = 0; repeat < numRepeatCount && !JobCancelled(); ++repeat) {
        RenderJob();
    }
    return FinishPrinting();
}

QString ProposedPdfName()
{
    // A list under a certificate's number would take the place of that certificate's PDF.
    QString name = numPrintComponent == 5 ? JobName() : curJewelry.txtCertNo.trimmed();
    if (name.isEmpty()) {
        name = QStringLiteral("Velor");
    }
    // Characters that Windows does not allow in file names, and control characters, become dashes:
    // certificate "A/12" is proposed as "A-12.pdf".
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' ||
            c == u'|' || c.unicode() < 32) {
            c = u'-';
        }
    }
    return name + QStringLiteral(".pdf");
}

QString JobName()
{
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty()) {
        program = QStringLiteral("Velor");
    }
    if (numPrintComponent == 5) {
        return program + QStringLiteral(" - List of appraisals");
    }
    const QString number = curJewelry.txtCertNo.trimmed();
    // A blank certificate number adds nothing, so the name then ends with the word Certificate and
    // no trailing space.
    return program + QStringLiteral(" - Certificate") + (number.isEmpty() ? QString() : u' ' + number);
}

void ResetPrintJob()
{
    numCancelPrint = kFlagFalse;
    numRepeatCount = 1;
    numPrintProgress = 0;
    numJobPrinted = kFlagFalse;
    // With the three functions emptied, progress goes unreported, items come from the database and
    // DefaultPrinterCheck applies again.
    Observer() = {};
    Loader() = {};
    Check() = {};
}

} // namespace printing
