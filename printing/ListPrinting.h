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

// A word of a column's values, in twips with the blank that keeps it apart from the next column: its
// width whole, and that of its widest piece between the hyphens or slashes inside it (the whole word when
// it has none).
struct ListWord {
    double whole = 0;
    double widestPiece = 0;
};

// What a column holds, in twips: the words of its values, for the amounts and dates their longest value
// (they stand whole), its longest value or title, and the narrowest width worth giving it.
struct ListColumnNeed {
    std::vector<ListWord> words;
    double wholeValue = 0;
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
// gets them and the rest of the room in proportion. Else the words are kept whole up to the widest the
// room can hold (and no wider than a quarter of it), the shorter before the longer: a name's words whole,
// the other columns' words whole but for a break after a hyphen or slash inside them, then as far as the
// room goes these whole too; the amounts and dates stand whole. The room left then goes where the entries
// take the fewest lines (a title may take two lines where its values need less), a longer word breaking
// where that saves lines. What saves nothing is shared in proportion to what each column still wishes.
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
