#include "printing/ListPrinting.h"

#include <gtest/gtest.h>

#include <cmath>

using printing::ListTable;
using printing::ListTextLines;
using printing::SizeListColumns;

namespace reportstest {
namespace {

TEST(ListColumns, ATextTakesTheLinesItsWordsFill)
{
    const struct Case {
        std::vector<double> words;
        double width;
        int lines;
    } cases[] = {
        {{}, 100, 1},
        {{300, 300, 300}, 900, 1},
        {{300, 300, 300}, 899, 2},
        {{300, 300, 300}, 600, 2},
        {{300, 300, 300}, 599, 3},
        {{1000}, 400, 3},           // a word wider than the column takes lines of its own
        {{200, 1000, 200}, 400, 5}, // and the words after it start a new line
    };
    int counted = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(ListTextLines(c.words, c.width), c.lines) << c.width;
        ++counted;
    }
    EXPECT_EQ(counted, 7);
}

// A word wider than the column fills its lines piece by piece, a line ending after a hyphen only where
// the character after it fits too; a piece still too wide is cut anywhere.
TEST(ListColumns, ALongWordFillsItsLinesPieceByPiece)
{
    // "GB-2026-LEICESTER-00000019" as pieces of 300, 500, 1100 and 800 with a blank of 50, each followed by a
    // character of 100: the word 2750 wide.
    const std::vector<printing::ListWordPieces> pieces{{{300, 100}, {500, 100}, {1100, 100}, {800, 0}}};
    const struct Case {
        double width;
        int lines;
    } cases[] = {
        {2750, 1},                       // whole
        {2050, 2},                       // "GB-2026-LEICESTER-", the character after it and the blank; "00000019"
        {1950, 2},                       // "GB-2026-"; "LEICESTER-00000019" and the blank
        {1949, 3}, {1250, 3}, {1249, 4}, // "LEICESTER-" and the character after it no longer fit: it is cut
        {900, 5},                        // "GB-" and "2026-" apart too
    };
    int counted = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(ListTextLines({2750}, c.width, pieces), c.lines) << c.width;
        EXPECT_EQ(ListTextLines({2750}, c.width), static_cast<int>(std::ceil(2750 / c.width))) << c.width;
        ++counted;
    }
    EXPECT_EQ(counted, 7);
}

// Six columns: a name and a phone of two words each on ten entries, the others one short word. The keeps
// first; the room left by steps to where lines are saved for the width; what saves nothing to the wishes,
// else in proportion.
TEST(ListColumns, TheRoomGoesFirstWhereItSavesTheMostLinesForItsWidth)
{
    ListTable table;
    for (std::size_t c = 0; c < 6; ++c) {
        table.columns[c].texts = {{c < 2 ? 400.0 : 100.0},
                                  c == 0   ? std::vector<double>{500, 500}
                                  : c == 1 ? std::vector<double>{300, 300}
                                           : std::vector<double>{100}};
        table.columns[c].keeps = {c == 1 ? 400.0 : 100.0};
        table.columns[c].wish = c == 0 ? 1000 : c == 1 ? 600 : 100;
    }
    table.columns[0].keeps = {500, 900};
    table.rows = {{0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}};
    table.counts = {1, 10};
    const struct Case {
        const char* name;
        double room;
        std::array<double, 6> widths;
    } cases[] = {
        // The name's second step, 900, does not fit beside the others: its first, 500. The phone onto one line saves
        // its ten lines for 200, the name's for 500: the phone first; the name's step does not fit, and the
        // 100 left go to the name, which still wishes for room.
        {"the phone first", 1600, {600, 600, 100, 100, 100, 100}},
        // The name's second step fits: its step of 100 saves its ten lines (no entry's, the phone being on
        // two), then the phone's saves the entries'; the 100 left go in proportion to the widths.
        {"the first keeps", 2100, {1050, 630, 105, 105, 105, 105}},
        // More room: the 300 left in proportion.
        {"both on one line", 2300, {1150, 690, 115, 115, 115, 115}},
        // Not even the first steps: every column narrows in proportion.
        {"no room", 1000, {384.615, 307.692, 76.923, 76.923, 76.923, 76.923}},
    };
    for (const Case& c : cases) {
        const std::array<double, 6> widths = SizeListColumns(table, c.room);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            EXPECT_NEAR(widths[i], c.widths[i], 0.01) << c.name << ", column " << i + 1;
        }
    }
}

} // namespace
} // namespace reportstest
