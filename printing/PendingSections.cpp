/*
 * Records each section call, with its arguments or the current record's key text, in one shared
 * list, and draws little or nothing for it. Every section routine logs itself before it prints, so
 * the list keeps the order in which the job asked for its sections. Some then print through the
 * page engine, mostly as a single marker line, which moves the cursor and can break the page. What
 * they print comes from the current records and passes through the shared layout elements, so the
 * records must be loaded before the call.
 */
#include "printing/PendingSections.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <algorithm>

namespace printing {

QString txtPrintText;

namespace {

void Called(const QString& call)
{
    PendingSectionCalls().append(call);
}

// One line at the value column naming the section, so preview and paper show where it stands.
void MarkerLine(const QString& text)
{
    // The label and text elements are shared by the whole job and are not put back here: a later
    // caller must set its own values and alignment.
    settings::lyoLabel.Value.clear();
    settings::lyoLabel.Align = 3;
    settings::lyoText.Value = text;
    PrintLabeledLine(true, true);
}

} // namespace

QStringList& PendingSectionCalls()
{
    // Built on the first call and handed out by reference, so a caller can read or clear it;
    // nothing here empties it between jobs.
    static QStringList calls;
    return calls;
}

void ExpandMailMerge(bool textOnly)
{
    Called(QStringLiteral("ExpandMailMerge %1").arg(textOnly ? 1 : 0));
}

void PrintTextBlock(const QString& text)
{
    Called(QStringLiteral("PrintTextBlock ") + text);
    settings::lyoLabel.Value.clear();
    settings::lyoLabel.Align = 0;
    // The component number is the index into lyoExtras, so the check keeps it in range. For
    // component 5, say, the text reaches only the call list and no element changes.
    if (numPrintComponent >= 0 && numPrintComponent <= 2) {
        settings::lyoExtras[static_cast<std::size_t>(numPrintComponent)].Value = text;
    }
    PrintWrapped(false, false, numLeftX, 0);
}

void PrintJewelryDescription()
{
    Called(QStringLiteral("PrintJewelryDescription"));
    MarkerLine(appraisaldb::curJewelry.txtDesc);
}

void PrintInlinePhotos(int16_t lines)
{
    Called(QStringLiteral("PrintInlinePhotos %1").arg(lines));
}

void PrintPhotosAppendix(int16_t first)
{
    Called(QStringLiteral("PrintPhotosAppendix %1").arg(first));
}

int16_t PrintPhotosAppendixRow(int16_t first)
{
    Called(QStringLiteral("PrintPhotosAppendixRow %1").arg(first));
    // Answers all photos from first on as one row: with 5 photos and first 2 it gives 3, and a
    // first beyond the count gives 0, never a negative number.
    return static_cast<int16_t>(std::max(0, appraisaldb::numPhotoCount - first));
}

void PlaceSignatureAtBottom()
{
    Called(QStringLiteral("PlaceSignatureAtBottom"));
}

void PrintDiamondsSection()
{
    Called(QStringLiteral("PrintDiamondsSection"));
    // A count of zero leaves the call in the list but prints no line, so the cursor stays where it
    // was.
    if (appraisaldb::numDiamondCount > 0) {
        MarkerLine(QStringLiteral("Diamonds: %1").arg(appraisaldb::numDiamondCount));
    }
}

void PrintGemstonesSection()
{
    Called(QStringLiteral("PrintGemstonesSection"));
    if (appraisaldb::numGemstoneCount > 0) {
        MarkerLine(QStringLiteral("Gemstones: %1").arg(appraisaldb::numGemstoneCount));
    }
}

void PrintProportions()
{
    Called(QStringLiteral("PrintProportions ") + appraisaldb::curGem.txtStone);
}

void PrintWatchesSection()
{
    Called(QStringLiteral("PrintWatchesSection"));
}

void PrintPearlsSection()
{
    Called(QStringLiteral("PrintPearlsSection"));
}

void PrintMetalsSection()
{
    Called(QStringLiteral("PrintMetalsSection"));
    if (appraisaldb::numMetalCount > 0) {
        MarkerLine(QStringLiteral("Metals: %1").arg(appraisaldb::numMetalCount));
    }
}

void PrintOtherItemsSection()
{
    Called(QStringLiteral("PrintOtherItemsSection"));
}

void PrintValuationTotals()
{
    Called(QStringLiteral("PrintValuationTotals"));
}

void PrintGrandTotal()
{
    Called(QStringLiteral("PrintGrandTotal"));
    // The grand total serves as both the value and the reference.
    PrintMoneyLine(appraisaldb::curJewelry.numGrand_Total_Value, true, appraisaldb::curJewelry.numGrand_Total_Value);
    PrintNewLine();
}

void PrintInstrumentsUsed()
{
    Called(QStringLiteral("PrintInstrumentsUsed"));
}

void PrintSoldByLine()
{
    Called(QStringLiteral("PrintSoldByLine"));
}

void PrintTodaysPrices()
{
    Called(QStringLiteral("PrintTodaysPrices"));
}

void PrintReviewDateLine()
{
    Called(QStringLiteral("PrintReviewDateLine"));
}

void PrintSummaryLine()
{
    Called(QStringLiteral("PrintSummaryLine ") + appraisaldb::curJewelry.txtCertNo);
    MarkerLine(appraisaldb::curJewelry.txtCertNo);
}

void PrintMultiItemTotals(int16_t itemCount)
{
    Called(
        QStringLiteral("PrintMultiItemTotals %1 %2").arg(itemCount).arg(appraisaldb::curJewelry.numGrand_Total_Value));
}

void PrintListing()
{
    Called(QStringLiteral("PrintListing"));
    // Closes the page even though no list line was drawn.
    EndPrintPage();
}

} // namespace printing
