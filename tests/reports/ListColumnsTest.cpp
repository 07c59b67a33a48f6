#include "printing/ListPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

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

// A word wider than the column fills its lines piece by piece, a line ending after a hyphen wherever the
// piece up to it fits; a piece still too wide is cut anywhere.
TEST(ListColumns, ALongWordFillsItsLinesPieceByPiece)
{
    // "GB-2026-LEICESTER-00000019" as pieces of 300, 500, 1100 and 800 with a blank of 50: the word 2750 wide.
    const std::vector<printing::ListWordPieces> pieces{{300, 500, 1100, 800}};
    const struct Case {
        double width;
        int lines;
    } cases[] = {
        {2750, 1},                       // whole
        {2050, 2}, {1950, 2},            // "GB-2026-LEICESTER-" and the blank; "00000019"
        {1949, 3}, {1149 + 100, 3},      // "GB-2026-"; "LEICESTER-"; "00000019"
        {1149, 4},                       // "LEICESTER-" no longer fits: it is cut
        {900, 4}, {849, 6},              // "GB-" and "2026-" apart, and "00000019" cut too
    };
    int counted = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(ListTextLines({2750}, c.width, pieces), c.lines) << c.width;
        EXPECT_EQ(ListTextLines({2750}, c.width), static_cast<int>(std::ceil(2750 / c.width))) << c.width;
        ++counted;
    }
    EXPECT_EQ(counted, 8);
}

// Six columns: a name and a phone of two words each on ten entries, the others one short word. The tiers of
// what stays whole first; the room left by steps to where lines are saved for the width; what saves nothing
// to the wishes, else in proportion.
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
        // The name's second tier, 900, comes before any widening that saves lines: the name goes toward it as
        // far as the room goes, and the phone stays on two lines.
        {"the tiers first", 1600, {800, 400, 100, 100, 100, 100}},
        // The second tier reached: the name's step of 100 saves its ten lines (no entry's, the phone being on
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

namespace reportstest {
namespace {

// A fixed sequence, so that every run sizes the same tables.
struct Draw {
    uint64_t state = 0x853C49E6748FEA9BULL;
    double operator()(double below)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>((state >> 33) % 1000000) / 1000000 * below;
    }
};

// Tables of many shapes sized in rooms from too narrow for the first tier to wider than every text: a
// wider room never narrows a column, so it never takes more entry lines.
TEST(ListColumns, AWiderRoomNeverNarrowsAColumnNorTakesMoreLines)
{
    Draw draw;
    int tables = 0;
    int widenings = 0;
    for (int t = 0; t < 16; ++t) {
        ListTable table;
        const int rows = 1 + static_cast<int>(draw(8));
        for (std::size_t c = 0; c < 6; ++c) {
            printing::ListColumn& column = table.columns[c];
            column.texts.push_back({300 + draw(600)});
            column.pieces.emplace_back();
            for (int r = 0; r < rows; ++r) {
                std::vector<double> words;
                std::vector<printing::ListWordPieces> pieces;
                for (int w = 1 + static_cast<int>(draw(3)); w > 0; --w) {
                    words.push_back(60 + draw(c < 4 ? 2000 : 900));
                    pieces.push_back(draw(1) < 0.3 ? printing::ListWordPieces{words.back() * 0.4, words.back() * 0.5}
                                                   : printing::ListWordPieces{});
                }
                column.texts.push_back(words);
                column.pieces.push_back(pieces);
                column.wish = std::max(column.wish, std::accumulate(words.begin(), words.end(), 0.0));
            }
            double keep = 0;
            for (int tier = 0; tier < 5; ++tier) {
                keep += draw(c < 4 ? 500 : 100);
                column.keeps.push_back(keep);
            }
        }
        table.rows.push_back({});
        table.counts.push_back(1);
        for (int r = 1; r <= rows; ++r) {
            const auto text = static_cast<std::size_t>(r);
            table.rows.push_back({text, text, text, text, text, text});
            table.counts.push_back(1 + static_cast<int>(draw(3)));
        }
        const auto entryLines = [&](const std::array<double, 6>& widths) {
            double lines = 0;
            for (std::size_t r = 0; r < table.rows.size(); ++r) {
                int tallest = 1;
                for (std::size_t c = 0; c < 6; ++c) {
                    const std::size_t text = table.rows[r][c];
                    tallest = std::max(tallest,
                                       ListTextLines(table.columns[c].texts[text], widths[c], table.columns[c].pieces[text]));
                }
                lines += table.counts[r] * tallest;
            }
            return lines;
        };
        std::array<double, 6> before{};
        double linesBefore = std::numeric_limits<double>::infinity();
        for (double room = 1000; room <= 25000; room += 499) {
            const std::array<double, 6> widths = SizeListColumns(table, room);
            EXPECT_NEAR(std::accumulate(widths.begin(), widths.end(), 0.0), room, 0.01);
            for (std::size_t c = 0; c < 6; ++c) {
                EXPECT_GE(widths[c], before[c] - 1e-6) << "table " << t << ", room " << room << ", column " << c + 1;
            }
            const double lines = entryLines(widths);
            EXPECT_LE(lines, linesBefore) << "table " << t << ", room " << room;
            widenings += lines < linesBefore && linesBefore < std::numeric_limits<double>::infinity();
            before = widths;
            linesBefore = lines;
        }
        ++tables;
    }
    EXPECT_EQ(tables, 16);
    EXPECT_GT(widenings, 100); // the rooms pass many places where a line is saved
}

} // namespace
} // namespace reportstest
