#pragma once

// Lists of appraisals: one entry of two lines per row of the report list under six column titles,
// with the list page head on every page and a closing total. The current records curClient and
// curJewelry are the row buffer: SetListHeadingFields puts the column headings into them, and each
// row is then read into them, so a caller that needs the client or item afterwards loads it again.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace printing {

// The list job, set by the report program: how many rows of rsReportList to walk, and the mark a
// row must carry to be printed ("Selected", or empty for the unmarked rows).
extern int16_t numReportRows;
extern QString txtReportScopeMark;

// Column widths in twips (name, phone, jewelry, certificate number, value, last update), set by
// PrintListColumnTitles from the titles' printed widths.
extern std::array<int16_t, 6> arrListColumnWidths;

// The printed width (twips) of the widest value in each column, in the Text font, over the rows the list
// prints; only the columns of amounts, dates and numbers are measured (the others are 0).
using ListValueWidths = std::array<double, 6>;
ListValueWidths MeasureListValues();

void SetListHeadingFields();
// Columns that need more than the room narrow; a column of amounts, dates or numbers never below its
// widest value.
void PrintListColumnTitles(const ListValueWidths& widest = {});
void PrintListRow();
void PrintListTotal(int16_t rowCount);

// What the preview window lends the list renderer: whether the user asked to stop, and the progress
// bar (0 to 100). Either may be empty.
struct ListingHooks {
    std::function<bool()> Cancelled;
    std::function<void(int)> SetProgress;
};

// The whole list over rsReportList from its first row: headings, page head, titles, the marked rows,
// the total and the end of the page. Stops after the current step when cancelled, without the total.
void PrintListing(const ListingHooks& hooks = {});

} // namespace printing
