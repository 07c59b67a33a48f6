#pragma once

// Lists of appraisals: one entry of two lines per row of the report list under six column titles,
// with the list page head on every page and a closing total. The current records curClient and
// curJewelry are the row buffer: SetListHeadingFields puts the column headings into them, and each
// row is then read into them, so a caller that needs the client or item afterwards loads it again.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace printing {

// The list job, set by the report program: how many rows of rsReportList to walk, and the mark a
// row must carry to be printed ("Selected", or empty for the unmarked rows).
extern int16_t numReportRows;
extern QString txtReportScopeMark;

// Column widths in twips (name, phone, jewelry, certificate number, value, last update), set by
// PrintListColumnTitles from what the columns hold.
extern std::array<int16_t, 6> arrListColumnWidths;

// What a column holds, in twips: the widest piece of its values' words, a word breaking only after a
// hyphen or slash inside it (for the amounts and dates their longest value), and its longest value or
// title, each with the blank that keeps it apart from the next column; and the narrowest width worth
// giving it.
struct ListColumnNeed {
    double leastWidth = 0;
    double wishedWidth = 0;
    double narrowest = 0;
};
using ListColumnNeeds = std::array<ListColumnNeed, 6>;

// The entries the list prints, each distinct one once: for every row, the number of its text in each
// column, and how many entries it stands for; row 0 is the titles, which count once. lines answers how
// many lines a column's text takes in the column at a width in twips; pieces, the widths at which each
// of its words, and each piece of a word between hyphens or slashes, fits whole, and what breaking it
// costs in lines of an entry.
struct ListEntries {
    std::vector<std::array<std::size_t, 6>> rows;
    std::vector<double> counts;
    std::function<int(std::size_t column, std::size_t text, int width)> lines;
    std::function<std::vector<std::pair<int, double>>(std::size_t column, std::size_t text)> pieces;
};

// The columns sized by what they hold. When every column's widest value and title fit the room, each
// gets them and the rest of the room in proportion. Else each column first gets the widest piece of its
// words, the amounts and dates their values, and when even these do not fit, every column but the amounts
// and dates starts from its narrowest. The room left then goes where it saves the entries the most: a line
// of an entry, or a piece of a word that would break (a name's the most, a certificate number's the
// least); a title may take two lines where its values need less. What saves nothing is shared in
// proportion to what each column still wishes.
std::array<double, 6> SizeListColumns(const ListColumnNeeds& needs, double room, const ListEntries& entries = {});

// The first lines of the entries the list prints: each column's distinct texts, and every distinct row
// of them (the numbers of its texts) with how many entries have it.
struct ListRows {
    std::array<QStringList, 6> texts;
    std::vector<std::array<std::size_t, 6>> rows;
    std::vector<double> counts;
};
ListRows ReadListRows();

void SetListHeadingFields();
// Prints the titles over the columns sized for the titles and the rows (SizeListColumns).
void PrintListColumnTitles(const ListRows& rows = {});
// Prints the entry held in the row fields. On its second line the address stands under the name and phone
// and the appraisal type where the jewelry column starts; when this entry's address needs more room, its
// type moves under a later column, or to end at the right limit, wherever the line takes the fewest lines.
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
