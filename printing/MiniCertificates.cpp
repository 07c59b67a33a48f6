/*
 * Prints a framed page for each diamond, then each gemstone, of the current item, skipping entries
 * that stand for several stones. The layout is set up once per run; each stone is then copied into
 * the shared curGem, from which the body reads it, and goes through a fixed sequence of parts from
 * logo to frame. The last part shrinks the shared numBottomY to the printed text, so the full
 * value is kept in fullBottomY and restored before the next stone.
 */
#include "printing/MiniCertificates.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/printer/Printer.h"
#include "printing/CertificateFrame.h"
#include "printing/CertificatePhotos.h"
#include "printing/PageEngine.h"
#include "printing/PreviewPages.h"
#include "printing/PrintJob.h"
#include "printing/StoneSections.h"
#include "settings/LayoutSets.h"
#include "settings/values/SettingsValues.h"

#include <cmath>
#include <functional>

namespace printing {

namespace {

using appraisaldb::curGem;

// The page body's bottom of the kind's page setup: each mini certificate starts from it again.
int16_t fullBottomY = 0;

// An index outside the loaded labels gives an empty string instead of reading past the list.
QString Label(int number)
{
    return number >= 0 && number < settings::arrPrtLabels.size() ? settings::arrPrtLabels.at(number) : QString();
}

QString ScreenLabel(int number)
{
    return number >= 0 && number < settings::arrScrLabels.size() ? settings::arrScrLabels.at(number) : QString();
}

void PrintStonesOfKind(const std::vector<appraisaldb::GemRecord>& stones, int16_t count)
{
    // Positions are 1-based and slot 0 is not read; a count larger than the list ends the loop
    // early.
    for (int16_t position = 1; position <= count; ++position) {
        if (static_cast<std::size_t>(position) >= stones.size()) {
            break;
        }
        curGem = stones[static_cast<std::size_t>(position)];
        PrintMiniCertificate(count, position);
    }
}

} // namespace

void PrintMiniCertificates()
{
    if (appraisaldb::curJewelry.arrPrintedComponents[4] == 0) {
        return;
    }
    // Must precede ComputePageLayout: component 4 puts the subtitle and summary columns at the
    // left margin.
    numPrintComponent = 4;
    settings::SelectLayoutSet(settings::kMiniCertificateKind);
    settings::SelectPlotLimits(settings::kMiniCertificateKind);
    settings::SelectPageSetup(settings::kMiniCertificateKind);
    ApplyOrientation();
    SizePreviewToPrinter();
    // Measures with the fonts, margins and orientation chosen above, so it comes after them.
    ComputePageLayout();
    fullBottomY = numBottomY;
    PrintStonesOfKind(appraisaldb::arrDiamonds, appraisaldb::numDiamondCount);
    PrintStonesOfKind(appraisaldb::arrGemstones, appraisaldb::numGemstoneCount);
}

void PrintMiniCertificate(int16_t count, int16_t position)
{
    // A skipped entry still uses up its position: if the second of three has quantity 2, the pages
    // are numbered (1) and (3).
    if (curGem.numQuantity > 1) {
        return;
    }
    // Without this, page breaks would be judged against the previous certificate's shortened
    // bottom.
    numBottomY = fullBottomY;
    const auto step = [] {
        AdvanceProgress(5);
        return !JobCancelled();
    };
    const std::function<void()> parts[] = {
        PrintLogo,
        PrintPageHeader,
        [] {
            PrintTitle();
            PrintDateAndPageLines();
        },
        [] {
            // The mini certificate shows the item's photos whatever the in-line option says.
            PrintInlinePhotos(settings::CurrentPlotLimits.Min_Jewelry_Plot);
            ClearLeftPicture();
        },
        [count, position] { PrintMiniCertificateBody(count, position); },
        [] {
            PrintNewLine();
            PrintSignatureImage();
            PrintSignatureBlock();
        },
        FinishMiniCertificate,
    };
    // Cancellation is checked before each part and once more after the last, so a cancelled
    // certificate never reaches EndPrintPage.
    for (const auto& part : parts) {
        if (!step()) {
            return;
        }
        part();
    }
    if (!JobCancelled()) {
        EndPrintPage();
    }
}

void PrintMiniCertificateBody(int16_t count, int16_t position)
{
    const appraisaldb::GemRecord& stone = curGem;
    QString stoneLabel = Label(12);
    if (count >= 2) {
        stoneLabel = QStringLiteral("(%1) ").arg(position) + stoneLabel;
    }
    // PrintLabelValue prints nothing for a blank value, so missing details leave no gap and need
    // no test here.
    PrintLabelValue(stoneLabel, stone.txtStone);
    PrintLabelValue(Label(14), stone.txtShape);
    if (stone.numTotal_Weight > 0) {
        PrintLabelValue(stone.txtActual_Estimated + u' ' + Label(8),
                        appshell::FormatByPrecision(stone.numTotal_Weight, settings::numCaratDisplayFactor) + u' ' +
                            ScreenLabel(13));
    }
    PrintLabelValue(Label(63), stone.txtReference);
    if (stone.numType_Of_Weight != 1) {
        PrintProportions();
    }
    if (settings::numGradingIndex == 4) {
        // The 5x7 scale grades colour and clarity as one value.
        const QString average = stone.numQuantity >= 2 ? Label(28) : QString();
        PrintLabelValue(average + Label(13) + Label(15), stone.txtColor + stone.txtClarity);
    } else {
        PrintLabelValue(Label(15), stone.txtClarity);
        QString color = stone.txtColor;
        if (!stone.txtColor_Enhance.isEmpty()) {
            color += QStringLiteral(", ") + stone.txtColor_Enhance;
        }
        PrintLabelValue(Label(13), color);
        PrintLabelValue(Label(110), stone.txtCut);
    }
    const std::pair<int, const QString*> lines[] = {{38, &stone.txtSymmetry},     {40, &stone.txtIntensity},
                                                    {41, &stone.txtTransparency}, {109, &stone.txtPhenomena},
                                                    {45, &stone.txtNature},       {42, &stone.txtTone},
                                                    {37, &stone.txtPolish},       {39, &stone.txtFluorescence}};
    for (const auto& [label, value] : lines) {
        PrintLabelValue(Label(label), *value);
    }
    // The description starts below any picture still beside the text, so it has the full line
    // width.
    MoveBelowPicture();
    PrintLabelValue(Label(43), stone.txtDesc);
}

void FinishMiniCertificate()
{
    ClearLeftPicture();
    const platform::printer::PrintSurface& target =
        objPrintTarget ? *objPrintTarget : static_cast<platform::printer::PrintSurface&>(PrinterObject());
    // Pulls the bottom limit up to the cursor, so the frame closes under the text rather than at
    // the foot of the page.
    numBottomY = static_cast<int16_t>(std::lround(target.CurrentY));
    PrintDisclaimerLine();
    // The box is drawn outside these limits by the inset: with numLeftX 1540 and an inset of 100,
    // a single-line frame stands at 1440. Style 0 draws nothing.
    DrawFrameStyle(settings::CurrentPageSetup.Frame_All_Around, numBorderInset, numLeftX, numTopY, numRightX,
                   numBottomY);
}

} // namespace printing
