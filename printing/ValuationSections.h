#pragma once

// The money and closing lines of a certificate: the valuation block under the components, the grand
// total, the totals of a multi-item certificate, the instruments used, the sale line, today's metal
// prices and the review date; and the one entry of an item in the multi-item summary. All read
// curJewelry and the settings; none writes a record.

#include <QString>

#include <cstdint>

namespace printing {

void PrintValuationTotals();
void PrintGrandTotal();
// Keeps the valuation block and the grand total it adds up to on one page: the page breaks before them
// when they would not all fit on what is left of it.
void KeepValuationTogether();
void PrintMultiItemTotals(int16_t itemCount);
void PrintInstrumentsUsed();
void PrintSoldByLine();
void PrintTodaysPrices();
void PrintReviewDateLine();
void PrintSummaryLine();

// The date lying months after the short date text, as a short date text; empty when it is no date.
QString ReviewDateText(const QString& updated, const QString& months);

} // namespace printing
