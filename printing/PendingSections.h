#pragma once

// Stand-ins for the section printers that the print job calls and that are written beside it: mail
// merge and photos, the stone sections, and the item, valuation and list sections. Each records its call
// (PendingSectionCalls) and prints at most one marker line, so a job can be followed section by section.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace printing {

// ---- Mail merge and photos ----

extern QString txtPrintText; // the text being expanded and printed
void ExpandMailMerge(bool textOnly);
void PrintTextBlock(const QString& text);
void PrintJewelryDescription();
void PrintInlinePhotos(int16_t lines);
void PrintPhotosAppendix(int16_t first);
int16_t PrintPhotosAppendixRow(int16_t first); // the photos the row took
void PlaceSignatureAtBottom();

// ---- Stone sections ----

void PrintDiamondsSection();
void PrintGemstonesSection();
void PrintProportions(); // of curGem; on a mini certificate with its own dimensions line

// ---- Item, valuation and list sections ----

void PrintWatchesSection();
void PrintPearlsSection();
void PrintMetalsSection();
void PrintOtherItemsSection();
void PrintValuationTotals();
void PrintGrandTotal();
void PrintInstrumentsUsed();
void PrintSoldByLine();
void PrintTodaysPrices();
void PrintReviewDateLine();
void PrintSummaryLine();
void PrintMultiItemTotals(int16_t itemCount);
void PrintListing();

// Every call above since the last clear, in order: the routine's name, and for some what it printed
// ("PrintTextBlock <text>", "PrintSummaryLine <certificate number>", "PrintMultiItemTotals <n> <total>").
QStringList& PendingSectionCalls();

} // namespace printing
