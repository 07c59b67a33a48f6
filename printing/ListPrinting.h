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
// PrintListColumnTitles from what the columns hold.
extern std::array<int16_t, 6> arrListColumnWidths;

// What a column holds, in twips: its longest word and its longest value (or title), each with the blank
// that keeps it apart from the next column; and the longest word of its title.
struct ListColumnNeed {
    double leastWidth = 0;
    double wishedWidth = 0;
    double titleWord = 0;
};
using ListColumnNeeds = std::array<ListColumnNeed, 6>;

// The printed widths (twips) of the values the list prints, in the Text font: each column's longest word
// and longest value over the rows it prints, and the longest address and appraisal type of the entries'
// second line.
struct ListValueWidths {
    std::array<double, 6> longestWord{};
    std::array<double, 6> longestValue{};
    double addressValue = 0;
    double typeValue = 0;
};
ListValueWidths MeasureListValues();

// The columns sized by what they hold, as a table lays out: every column gets what it wishes when all
// the wishes fit the room; else each gets its least and the rest of the room is shared in proportion to
// what each still wishes. Only when the least widths do not fit do words break: the certificate numbers
// first, down to their title's longest word, then the longest words of the names, phones and jewelry,
// and only past them the amounts and dates; the titles break last.
std::array<double, 6> SizeListColumns(const ListColumnNeeds& needs, double room);

void SetListHeadingFields();
// Prints the titles over the columns sized for the titles and the values (SizeListColumns). The address
// on an entry's second line stands under the name and phone; when it needs more room, the appraisal type
// after it moves under a later column, as far as the type still fits.
void PrintListColumnTitles(const ListValueWidths& values = {});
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
