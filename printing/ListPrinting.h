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

// The list's columns by what they hold: a name's words, a phone, a text's words (the jewelry), a number of
// pieces between its own hyphens and slashes (the certificate number), an amount and a date.
enum class ListColumnKind { Name, Phone, Text, Number, Amount, Date };
inline constexpr std::array<ListColumnKind, 6> kListColumnKinds = {ListColumnKind::Name,   ListColumnKind::Phone,
                                                                  ListColumnKind::Text,   ListColumnKind::Number,
                                                                  ListColumnKind::Amount, ListColumnKind::Date};

// Where each column starts after the one before it, in twips (name, phone, jewelry, certificate number,
// value, last update): its text's width and the gutter; the last one's is its text's width, to the right
// limit. Set by PrintListColumnTitles.
extern std::array<int16_t, 6> arrListColumnWidths;

// A word's pieces after its own hyphens and slashes, by their widths without the blank; empty for a word
// without a joint.
using ListWordPieces = std::vector<double>;

// A column as its sizing sees it. Each distinct text (text 0 the title) by the widths of its words in
// twips, each with the blank that follows it; pieces, by text and word, the word's pieces; keeps, the
// width each tier of what stays whole needs in it (see SizeListColumns); wish, its longest text on one line.
struct ListColumn {
    std::vector<std::vector<double>> texts;
    std::vector<std::vector<ListWordPieces>> pieces;
    std::vector<double> keeps;
    double wish = 0;
};

// The entries the list prints, each distinct row once: for every row the number of its text in each
// column and how many entries it stands for; row 0 is the titles.
struct ListTable {
    std::array<ListColumn, 6> columns;
    std::vector<std::array<std::size_t, 6>> rows;
    std::vector<double> counts;
};

// The lines a text of these word widths takes in a column this wide: the words fill a line while they
// fit; a word wider than the column takes lines of its own, which its pieces (when given, by word) fill
// while they fit, as the printing breaks it.
int ListTextLines(const std::vector<double>& words, double width, const std::vector<ListWordPieces>& pieces = {});

// The columns sized by what they hold, widths with a blank each that sum to room:
// 1. the tiers of what stays whole (keeps): the first always (when not even it fits, every column narrows in
//    proportion), each later one while it fits beside those before;
// 2. from each tier's widths the room goes step by step to the column whose next widening (to where one of
//    its texts takes a line less) saves the most entry lines for its width, else the most lines of its
//    texts, in the same order whatever the room;
// 3. a tier is kept from the room on where it takes no more entry lines than the narrower rooms did, so a
//    wider room never takes more lines;
// 4. what saves no line goes where the texts still wish for room, else in proportion to the widths.
std::array<double, 6> SizeListColumns(const ListTable& table, double room);

// The first lines of the entries the list prints: each column's distinct texts, and every distinct row
// of them (the numbers of its texts) with how many entries have it.
struct ListRows {
    std::array<QStringList, 6> texts;
    std::vector<std::array<std::size_t, 6>> rows;
    std::vector<double> counts;
};
ListRows ReadListRows();

// The titles held in the row fields and the rows measured in the list's fonts, each word with the blank
// after it, with what each tier keeps whole in each column by its kind.
ListTable MeasureListTable(const ListRows& rows);

void SetListHeadingFields();
// Sizes the columns for the titles and the rows (MeasureListTable, SizeListColumns) and prints the titles.
void PrintListColumnTitles(const ListRows& rows = {});
// Prints the entry held in the row fields. On its second line the address stands under the name and phone
// and the appraisal type where the jewelry column starts; when this entry's address needs more room, its
// type moves under a later column, or to end at the right limit, wherever the line takes the fewest lines.
// The last entry keeps room for the total under it, so the total never stands alone on a page.
void PrintListRow(bool last = false);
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
