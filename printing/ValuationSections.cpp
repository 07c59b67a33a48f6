/*
 * Prints the money block and the closing lines of a certificate, and one item's entry in the
 * multi-item summary. A line is made by filling the shared areas settings::lyoLabel and
 * settings::lyoText and calling a print routine that reads them, so whatever is set there lasts
 * into the next line unless it is put back. The item comes from curJewelry, which the caller must
 * have filled first. Small helpers below carry the common line shapes, and lines without a value
 * are mostly left out whole.
 */
#include "printing/ValuationSections.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/printer/PrintSurface.h"
#include "platform/printer/Printer.h"
#include "platform/profile/Locale.h"
#include "printing/CertificatePhotos.h"
#include "printing/ItemSections.h"
#include "printing/MailMerge.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <QDate>
#include <QStringList>

namespace printing {

using appraisaldb::curJewelry;

namespace {

platform::printer::PrintSurface& Target()
{
    // The cast gives both arms the same reference type, so the result refers to the real surface
    // and not to a copy.
    return objPrintTarget ? *objPrintTarget : static_cast<platform::printer::PrintSurface&>(PrinterObject());
}

// True for any non-zero value; the print options form stores -1 for Yes.
bool GrandTotalOnly()
{
    return curJewelry.numJobGrandTotalOnly != 0;
}

// Leaves the line open: an amount or more text may follow on it, and the caller ends it.
void PrintLeftLabel(const QString& label)
{
    settings::lyoLabel.Value = label;
    settings::lyoLabel.Align = 0;
    PrintLabelAligned(settings::lyoLabel);
}

// The label at the left margin, the amount in the money column against the grand total, a new line.
void PrintValuationMoneyLine(const QString& label, float amount)
{
    PrintLeftLabel(label);
    PrintMoneyLine(amount, false, curJewelry.numGrand_Total_Value);
    PrintNewLine();
}

void PrintNoteLine(const QString& label)
{
    PrintLeftLabel(label);
    PrintNewLine();
}

// An amount wins over the note: with tax above 0 the choice is not looked at. Without tax, a
// choice of 2 or more prints the note and 0 or 1 prints nothing. A percent of " 8.5 " gives the
// label followed by " (8.5%):".
void PrintTaxLine(int label, const QString& percent, float tax, int16_t choice, int notIncludedLabel)
{
    if (tax > 0) {
        PrintValuationMoneyLine(PrtLabel(label) + QStringLiteral(" (") + percent.trimmed() + QStringLiteral("%):"),
                                tax);
    } else if (choice > 1) {
        PrintNoteLine(PrtLabel(notIncludedLabel));
    }
}

// A total in the money column, with the Text area's bold and underline turned round for this value.
void PrintEmphasisedTotal(float total)
{
    // Flipping instead of setting makes the total stand out in either case: plain text turns bold,
    // bold text turns plain. Both values are put back below because later lines share the area.
    const int16_t bold = settings::lyoText.FontBold;
    const int16_t underline = settings::lyoText.FontUnderline;
    settings::lyoText.FontBold = bold != 0 ? 0 : -1;
    settings::lyoText.FontUnderline = underline != 0 ? 0 : -1;
    PrintMoneyLine(total, false, total);
    settings::lyoText.FontBold = bold;
    settings::lyoText.FontUnderline = underline;
}

// A label at the left margin and its text wrapped from the value column, then an empty line.
void PrintWrappedLine(const QString& label, const QString& text, bool skipEmpty)
{
    settings::lyoLabel.Value = label;
    settings::lyoLabel.Align = 0;
    settings::lyoText.Value = text;
    PrintWrapped(true, skipEmpty, numSubTitleX, 0);
}

} // namespace

void PrintValuationTotals()
{
    // Remembered to tell at the end whether anything was printed; the closing empty line is wanted
    // only then.
    const double startY = Target().CurrentY;
    if (!GrandTotalOnly()) {
        if (curJewelry.numJewelry_Manual_Value > 0) {
            PrintValuationMoneyLine(PrtLabel(64), curJewelry.numJewelry_Manual_Value);
        }
        if (curJewelry.numAdditional_Costs > 0) {
            PrintValuationMoneyLine(PrtLabel(62), curJewelry.numAdditional_Costs);
        }
        if (curJewelry.numDevaluation > 0) {
            PrintValuationMoneyLine(PrtLabel(124), curJewelry.numDevaluation);
        }
    }
    // The subtotal before tax appears only with a real tax amount. With numTax 80, numTax2 0 and
    // numType_Of_Tax2 2, the subtotal and the first tax line are followed by the note of label
    // 122.
    if (curJewelry.numTax > 0 || curJewelry.numTax2 > 0) {
        PrintNewLine();
        PrintValuationMoneyLine(PrtLabel(78), curJewelry.numBefore_Tax_Value);
        PrintNewLine();
    }
    PrintTaxLine(65, curJewelry.txtTax_Percent, curJewelry.numTax, curJewelry.numType_Of_Tax, 121);
    PrintTaxLine(87, curJewelry.txtTax_Percent2, curJewelry.numTax2, curJewelry.numType_Of_Tax2, 122);
    if (Target().CurrentY != startY) {
        PrintNewLine();
    }
}

void PrintGrandTotal()
{
    // Written as a negation so that a total that is not a number is left out as well as zero and
    // negative ones.
    const float total = curJewelry.numGrand_Total_Value;
    if (!(total > 0)) {
        return;
    }
    // A single component without extra amounts has its value line already.
    if (!GrandTotalOnly() && CountValuationLines() < 2) {
        return;
    }
    if (numPrintComponent != 7) {
        PrintRuleLine(settings::numLineBeforeTotal);
    }
    PrintLeftLabel(PrtLabel(24));
    PrintEmphasisedTotal(total);
    SkipLines(2);
}

void KeepValuationTogether()
{
    KeepLinesTogether([] {
        PrintValuationTotals();
        PrintGrandTotal();
    });
}

// Takes the total from curJewelry, so that record must hold the sum over the items when this is
// called. Unlike PrintGrandTotal it prints a total of zero too.
void PrintMultiItemTotals(int16_t itemCount)
{
    PrintRuleLine(settings::numLineBeforeTotal);
    PrintNewLine();
    settings::lyoLabel.Value = PrtLabel(79);
    settings::lyoText.Value = appshell::FormatCount(itemCount);
    PrintLabeledLine(false, true);
    PrintNewLine();
    PrintLeftLabel(PrtLabel(80));
    PrintEmphasisedTotal(curJewelry.numGrand_Total_Value);
    SkipLines(1.5F);
}

void PrintInstrumentsUsed()
{
    QStringList ticked;
    for (const appraisaldb::ChoiceFlag& instrument : curJewelry.arrInstruments) {
        if (instrument.num != 0) {
            ticked.append(instrument.txt);
        }
    }
    if (ticked.isEmpty()) {
        return;
    }
    PrintWrappedLine(PrtLabel(57), ticked.join(QStringLiteral("; ")), true);
}

// A sale type of 0 or less prints nothing, even with a price stored. Otherwise a price above 0 is
// printed whatever the type; without one, type 2 prints label 123 with no text and other types
// print nothing.
void PrintSoldByLine()
{
    if (curJewelry.numType_Of_Sale <= 0) {
        return;
    }
    if (curJewelry.numSale_Price > 0) {
        PrintWrappedLine(PrtLabel(82), appshell::FormatMoney(curJewelry.numSale_Price), false);
    } else if (curJewelry.numType_Of_Sale == 2) {
        PrintWrappedLine(PrtLabel(123), QString(), false);
    }
}

void PrintTodaysPrices()
{
    const std::pair<int, const QString*> metals[] = {
        {84, &curJewelry.txtToday_Gold}, {85, &curJewelry.txtToday_Platinum}, {86, &curJewelry.txtToday_Silver}};
    QString parts;
    for (const auto& [label, price] : metals) {
        if (!price->isEmpty()) {
            // The prices are typed in dollars an ounce, whatever the locale's currency.
            parts += PrtLabel(label) + u'$' + *price + u' ' + PrtLabel(75) + QStringLiteral("; ");
        }
    }
    if (parts.isEmpty()) {
        return;
    }
    // Each part ends in "; ", so the last two characters are the surplus separator.
    parts.chop(2);
    PrintWrappedLine(PrtLabel(73), parts, true);
}

// Tries the locale's short date first and then the ISO form, such as 2023-03-15. The months are
// cut to a whole number, so 6.5 adds 6; 12 months from that date give 15 March 2024.
QString ReviewDateText(const QString& updated, const QString& months)
{
    QDate date = platform::profile::ParseShortDate(updated);
    if (!date.isValid()) {
        date = QDate::fromString(updated.trimmed(), Qt::ISODate);
    }
    if (!date.isValid()) {
        return QString();
    }
    // A month end beyond the shorter month falls on its last day.
    return platform::profile::FormatShortDate(date.addMonths(static_cast<int>(appshell::ParseLocaleNumber(months))));
}

void PrintReviewDateLine()
{
    if (settings::numPrtExpirationDate == 0 || curJewelry.txtExpiration.isEmpty()) {
        return;
    }
    const QString review = ReviewDateText(curJewelry.txtU_Date, curJewelry.txtExpiration);
    if (review.isEmpty()) {
        return;
    }
    PrintWrappedLine(PrtLabel(117), appshell::FormatLongDate(review), true);
}

void PrintSummaryLine()
{
    using appraisaldb::arrMultiJewelrys;
    using appraisaldb::numJewelryCount;

    // The added space keeps a certificate number that reaches past the value column apart from the
    // item's name, which then follows directly; after a shorter number the name starts at the
    // column.
    PrintLeftLabel(curJewelry.txtCertNo + u' ');
    if (Target().CurrentX < numSubTitleX) {
        Target().CurrentX = numSubTitleX;
    }
    settings::lyoText.Value = curJewelry.txtJewelry;
    PrintItemAligned(settings::lyoText);

    // The values line up against the total of all items, kept after the items.
    float allItems = curJewelry.numGrand_Total_Value;
    // Falls back to the item's own total when the list has no element at that index.
    if (numJewelryCount >= 0 && static_cast<std::size_t>(numJewelryCount) < arrMultiJewelrys.size()) {
        allItems = arrMultiJewelrys[static_cast<std::size_t>(numJewelryCount)].numGrand_Total_Value;
    }
    PrintMoneyLine(curJewelry.numGrand_Total_Value, false, allItems);
    PrintNewLine();

    PrintInlinePhotos(settings::CurrentPlotLimits.Min_Summary_Plot);

    // ExpandMailMerge works on the shared txtPrintText, so the description is put there, expanded
    // and read back. Cutting comes afterwards, so the limit counts the merged text: 50 characters
    // stay whole, 51 become 50 and three dots.
    txtPrintText = curJewelry.txtDesc;
    ExpandMailMerge(true);
    QString description = txtPrintText;
    if (settings::numMISingleLine != 0 && description.size() > 50) {
        description = description.left(50) + QStringLiteral("...");
    }
    PrintSummaryColumn(QString(), description);
    MoveBelowPicture();
    PrintNewLine();
}

} // namespace printing
