#include "printing/ListPrinting.h"

#include "appraisaldb/Lists.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/printer/PrintSurface.h"
#include "platform/printer/Printer.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "printing/CertificateFrame.h"
#include "printing/PageEngine.h"
#include "settings/values/SettingsValues.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace printing {

using appraisaldb::curClient;
using appraisaldb::curJewelry;

int16_t numReportRows = 0;
QString txtReportScopeMark;
std::array<int16_t, 6> arrListColumnWidths{};

namespace {

platform::printer::PrintSurface& Target()
{
    return objPrintTarget ? *objPrintTarget : static_cast<platform::printer::PrintSurface&>(PrinterObject());
}

int16_t Clamp16(double value)
{
    return static_cast<int16_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}

std::array<const QString*, 6> ColumnFields()
{
    return {&curClient.txtFullName, &curClient.txtTelephone,   &curJewelry.txtJewelry,
            &curJewelry.txtCertNo,  &curJewelry.txtGrandTotal, &curJewelry.txtU_Date};
}

using ColumnWidths = std::array<double, 6>;

double Sum(const ColumnWidths& widths)
{
    double sum = 0;
    for (const double width : widths) {
        sum += width;
    }
    return sum;
}

// A text's lines from each width on where they change (ascending widths, falling lines).
struct LineStep {
    double width;
    int lines;
};

const ListWordPieces* PiecesOf(const std::vector<ListWordPieces>& pieces, std::size_t word)
{
    return word < pieces.size() && !pieces[word].empty() ? &pieces[word] : nullptr;
}

// The blank a word's width carries past its pieces'.
double BlankPast(double word, const ListWordPieces& pieces)
{
    for (const double piece : pieces) {
        word -= piece;
    }
    return std::max(word, 0.0);
}

// The width a line of a word's pieces from..to needs, with the blank the column keeps.
double LineOfPieces(const ListWordPieces& pieces, std::size_t from, std::size_t to, double blank)
{
    double width = blank;
    for (std::size_t p = from; p <= to; ++p) {
        width += pieces[p];
    }
    return width;
}

// The lines of a word wider than the column: its pieces fill them while they fit, and one still too wide is
// cut anywhere.
int LongWordLines(double word, const ListWordPieces* pieces, double width)
{
    width = std::max(width, 1.0);
    if (pieces == nullptr) {
        return static_cast<int>(std::ceil(word / width));
    }
    const double blank = BlankPast(word, *pieces);
    int lines = 0;
    std::size_t from = 0;
    while (from < pieces->size()) {
        std::size_t to = from;
        while (to + 1 < pieces->size() && LineOfPieces(*pieces, from, to + 1, blank) <= width) {
            ++to;
        }
        const double line = LineOfPieces(*pieces, from, to, blank);
        lines += line <= width ? 1 : static_cast<int>(std::ceil(line / width));
        from = to + 1;
    }
    return std::max(lines, 1);
}

// Where a text comes to take a line less: at the width of a run of its words, or of a run of a long word's
// pieces, or of an equal share of a long word; up to its one line.
std::vector<LineStep> StepsOf(const std::vector<double>& words, const std::vector<ListWordPieces>& pieces)
{
    std::vector<double> widths;
    double longest = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        longest = std::max(longest, words[i]);
        double run = 0;
        for (std::size_t j = i; j < words.size(); ++j) {
            run += words[j];
            widths.push_back(run);
        }
        if (const ListWordPieces* joints = PiecesOf(pieces, i)) {
            const double blank = BlankPast(words[i], *joints);
            for (std::size_t a = 0; a < joints->size(); ++a) {
                for (std::size_t b = a; b < joints->size(); ++b) {
                    widths.push_back(LineOfPieces(*joints, a, b, blank));
                }
            }
        }
        for (int share = 2; share <= 8; ++share) {
            widths.push_back(words[i] / share);
        }
    }
    std::sort(widths.begin(), widths.end());
    std::vector<LineStep> steps;
    for (const double width : widths) {
        const int lines = ListTextLines(words, width, pieces);
        if (steps.empty() || lines < steps.back().lines) {
            steps.push_back({width, lines});
        }
    }
    if (steps.empty()) {
        steps.push_back({0, 1});
    }
    return steps;
}

// The least width that holds the text in so many lines (its one line's when it cannot be held in fewer).
double WidthInLines(const std::vector<LineStep>& steps, int lines)
{
    for (const LineStep& step : steps) {
        if (step.lines <= lines) {
            return step.width;
        }
    }
    return steps.empty() ? 0 : steps.back().width;
}

int LinesAt(const std::vector<LineStep>& steps, double width)
{
    const auto after = std::upper_bound(steps.begin(), steps.end(), width,
                                        [](double w, const LineStep& step) { return w < step.width; });
    return after == steps.begin() ? steps.front().lines : (after - 1)->lines;
}

// The columns' texts as the sizing walks them: each text's steps, each column's widths where a text of it
// changes (ascending, with those texts), and the rows holding each text.
struct Walk {
    std::array<std::vector<std::vector<LineStep>>, 6> steps;                         // [column][text]
    std::array<std::vector<std::pair<double, std::vector<std::size_t>>>, 6> changes; // [column]
    std::array<std::vector<std::vector<std::size_t>>, 6> rowsOf;                     // [column][text]
};

Walk WalkOf(const ListTable& table)
{
    Walk walk;
    for (std::size_t c = 0; c < 6; ++c) {
        const ListColumn& column = table.columns[c];
        walk.rowsOf[c].resize(column.texts.size());
        std::vector<std::pair<double, std::size_t>> at;
        for (std::size_t text = 0; text < column.texts.size(); ++text) {
            static const std::vector<ListWordPieces> none;
            walk.steps[c].push_back(StepsOf(column.texts[text], text < column.pieces.size() ? column.pieces[text] : none));
            for (std::size_t s = 1; s < walk.steps[c].back().size(); ++s) {
                at.emplace_back(walk.steps[c].back()[s].width, text);
            }
        }
        std::sort(at.begin(), at.end());
        for (const auto& [width, text] : at) {
            if (walk.changes[c].empty() || walk.changes[c].back().first != width) {
                walk.changes[c].push_back({width, {}});
            }
            walk.changes[c].back().second.push_back(text);
        }
    }
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (std::size_t c = 0; c < 6; ++c) {
            walk.rowsOf[c][table.rows[r][c]].push_back(r);
        }
    }
    return walk;
}

// The room handed out from the first tier's widths, in one order whatever the room: each tier's widths
// are reached step by step, each step to a column's next width where one of its texts takes a line less (or
// to the tier's width, where that comes first), the step that saves the most entry lines for its width
// first, else the most lines of its texts; after the last tier, any step. The first step that no longer
// fits is taken as far as the room goes (it saves no line there). Answers the widths and whether every
// text stands on its fewest lines.
std::pair<ColumnWidths, bool> Widen(const ListTable& table, const Walk& walk, const std::vector<ColumnWidths>& tiers,
                                    double room)
{
    ColumnWidths widths = tiers.front();
    const std::size_t rowCount = table.rows.size();
    const auto count = [&](std::size_t r) { return r < table.counts.size() ? table.counts[r] : 1.0; };
    std::vector<std::array<int, 6>> lines(rowCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
        for (std::size_t c = 0; c < 6; ++c) {
            lines[r][c] = LinesAt(walk.steps[c][table.rows[r][c]], widths[c]);
        }
    }
    const auto height = [&](std::size_t r, std::size_t c, int linesThere) {
        int tallest = linesThere;
        for (std::size_t other = 0; other < 6; ++other) {
            tallest = other == c ? tallest : std::max(tallest, lines[r][other]);
        }
        return tallest;
    };
    std::array<std::size_t, 6> next{}; // each column's next change
    constexpr double kNoLimit = std::numeric_limits<double>::infinity();
    for (std::size_t tier = 1; tier <= tiers.size(); ++tier) {
        const auto cap = [&](std::size_t c) { return tier < tiers.size() ? tiers[tier][c] : kNoLimit; };
        for (;;) {
            std::size_t best = widths.size();
            double bestTo = 0;
            double bestEntries = 0;
            double bestTexts = 0;
            for (std::size_t c = 0; c < widths.size(); ++c) {
                while (next[c] < walk.changes[c].size() && walk.changes[c][next[c]].first <= widths[c]) {
                    ++next[c];
                }
                const bool changes = next[c] < walk.changes[c].size();
                const double to = std::min(changes ? walk.changes[c][next[c]].first : kNoLimit, cap(c));
                if (to <= widths[c] || to == kNoLimit) {
                    continue;
                }
                double entriesSaved = 0;
                double textsSaved = 0;
                if (changes && walk.changes[c][next[c]].first <= to) {
                    for (const std::size_t text : walk.changes[c][next[c]].second) {
                        const int then = LinesAt(walk.steps[c][text], to);
                        for (const std::size_t r : walk.rowsOf[c][text]) {
                            textsSaved += count(r) * (lines[r][c] - then);
                            entriesSaved += count(r) * (height(r, c, lines[r][c]) - height(r, c, then));
                        }
                    }
                }
                const double step = std::max(to - widths[c], 1e-9);
                const double entriesPer = entriesSaved / step;
                const double textsPer = textsSaved / step;
                if (best == widths.size() || entriesPer > bestEntries + 1e-12 ||
                    (std::abs(entriesPer - bestEntries) <= 1e-12 && textsPer > bestTexts + 1e-12)) {
                    best = c;
                    bestTo = to;
                    bestEntries = entriesPer;
                    bestTexts = textsPer;
                }
            }
            if (best == widths.size()) {
                break;
            }
            if (Sum(widths) - widths[best] + bestTo > room) {
                widths[best] += room - Sum(widths); // short of its next change: no text takes a line less
                return {widths, false};
            }
            widths[best] = bestTo;
            if (next[best] < walk.changes[best].size() && walk.changes[best][next[best]].first <= bestTo) {
                for (const std::size_t text : walk.changes[best][next[best]].second) {
                    for (const std::size_t r : walk.rowsOf[best][text]) {
                        lines[r][best] = LinesAt(walk.steps[best][text], bestTo);
                    }
                }
            }
        }
    }
    return {widths, true};
}

} // namespace

int ListTextLines(const std::vector<double>& words, double width, const std::vector<ListWordPieces>& pieces)
{
    int lines = 0;
    double line = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const double word = words[i];
        if (word > width) { // a word too long for the column breaks into lines of its own
            lines += LongWordLines(word, PiecesOf(pieces, i), width);
            line = 0;
            continue;
        }
        if (line == 0 || line + word > width) {
            ++lines;
            line = 0;
        }
        line += word;
    }
    return std::max(lines, 1);
}

std::array<double, 6> SizeListColumns(const ListTable& table, double room)
{
    // 1. The tiers of what stays whole, each with those before it.
    std::size_t tierCount = 1;
    for (const ListColumn& column : table.columns) {
        tierCount = std::max(tierCount, column.keeps.size());
    }
    std::vector<ColumnWidths> tiers;
    for (std::size_t tier = 0; tier < tierCount; ++tier) {
        ColumnWidths widths{};
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const std::vector<double>& keeps = table.columns[c].keeps;
            widths[c] = std::max(tiers.empty() ? 0.0 : tiers.back()[c], tier < keeps.size() ? keeps[tier] : 0.0);
        }
        tiers.push_back(widths);
    }
    if (Sum(tiers.front()) > room) {
        ColumnWidths widths = tiers.front();
        const double factor = room / Sum(widths);
        for (double& width : widths) {
            width *= factor;
        }
        return widths;
    }

    // 2. and 3. The room, tier by tier and then where it saves the most lines.
    auto [widths, done] = Widen(table, WalkOf(table), tiers, room);
    if (!done) {
        return widths;
    }

    // 4. What saves no line: where the texts still wish for room, else in proportion.
    const double spare = room - Sum(widths);
    if (spare > 0) {
        double still = 0;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            still += std::max(0.0, table.columns[c].wish - widths[c]);
        }
        const double total = still > 0 ? still : Sum(widths);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const double share = still > 0 ? std::max(0.0, table.columns[c].wish - widths[c]) : widths[c];
            widths[c] += total > 0 ? spare * share / total : spare / static_cast<double>(widths.size());
        }
    }
    return widths;
}

namespace {

bool IsJoint(QChar c)
{
    return c == u'-' || c == u'/';
}

int Letters(QStringView word)
{
    return static_cast<int>(std::count_if(word.begin(), word.end(), [](QChar ch) { return ch.isLetterOrNumber(); }));
}

// Where a word may break, as the wrap breaks it: after each hyphen or slash inside it that follows two
// characters of its piece and leaves two letters or digits of the word after it.
std::vector<qsizetype> JointsOf(const QString& word)
{
    std::vector<qsizetype> joints;
    qsizetype start = 0;
    for (qsizetype i = 1; i < word.size(); ++i) {
        if (IsJoint(word.at(i - 1)) && i - 1 >= start + 2 && Letters(QStringView(word).mid(i)) >= 2) {
            joints.push_back(i);
            start = i;
        }
    }
    return joints;
}

// The blanks of the fonts a list prints in, measured once a list: it asks at every cell.
struct KnownBlank {
    const platform::printer::TextMetrics* metrics;
    settings::PrintItem font;
    double blank;
};
std::vector<KnownBlank> knownBlanks;

double Blank(const settings::PrintItem& font)
{
    std::vector<KnownBlank>& known = knownBlanks;
    const platform::printer::TextMetrics* metrics = &PrinterObject().Metrics();
    for (const KnownBlank& k : known) {
        if (k.metrics == metrics && k.font.FontName == font.FontName && k.font.FontSize == font.FontSize &&
            k.font.FontBold == font.FontBold && k.font.FontItalic == font.FontItalic) {
            return k.blank;
        }
    }
    ApplyPrintFont(font);
    if (known.size() >= 8) {
        known.erase(known.begin());
    }
    known.push_back({metrics, font, PrinterObject().TextWidth(QStringLiteral(" "))});
    return known.back().blank;
}

// The room between two columns: an en space of the text's font, and never less than a blank; a twip more,
// which the wrap may take of it (a cell is its text's width and a blank rounded up).
double Gutter()
{
    return std::max(std::ceil(static_cast<double>(settings::lyoText.FontSize) * platform::printer::kTwipsPerPoint / 2),
                    std::ceil(Blank(settings::lyoText)) + 1) +
           1;
}

int16_t ColumnStart(int column)
{
    double x = numLeftX;
    for (int c = 1; c < column; ++c) {
        x += arrListColumnWidths[static_cast<std::size_t>(c - 1)];
    }
    return Clamp16(x);
}

// The width of a column's text: to the gutter before the next column, the last one to the right limit.
int16_t TextWidthOf(int column)
{
    const double pitch = arrListColumnWidths[static_cast<std::size_t>(column - 1)];
    return Clamp16(column < 6 ? pitch - Gutter() : pitch);
}

// A cell of text so wide from x: the column's wrap ends a blank short of a cell, so the cell is the text's
// width and a blank of its font. The running column goes on to next.
int16_t PrintCell(const settings::PrintItem& font, const QString& text, double x, double width, double next)
{
    numColumnX = Clamp16(x);
    const int16_t lines = PrintInColumn(font, text, Clamp16(width + std::ceil(Blank(font))));
    numColumnX = Clamp16(next);
    return lines;
}

int16_t CellLines(const QString& text, double x, double width)
{
    numColumnX = Clamp16(x);
    return ColumnLines(settings::lyoText, text, Clamp16(width + std::ceil(Blank(settings::lyoText))));
}

// An entry's second line: the address's text from the left limit and the type's after it to the right
// limit, and the lines the line takes.
struct SecondLine {
    double typeX;
    int16_t lines;
};

// The type starts where the jewelry column does, or under a later column or so that it ends at the right
// limit, whichever lets the entry's address and type take the fewest lines; the earliest of those.
SecondLine PlaceSecondLine()
{
    const double gutter = Gutter();
    const auto line = [&](double start) {
        return SecondLine{start, std::max({int16_t{1}, CellLines(curClient.txtAddressLine, numLeftX, start - numLeftX - gutter),
                                           CellLines(curJewelry.txtAppraisal_Type, start, numRightX - start)})};
    };
    SecondLine best = line(ColumnStart(3));
    std::vector<double> starts;
    for (int column = 4; column <= 6; ++column) {
        starts.push_back(ColumnStart(column));
    }
    ApplyPrintFont(settings::lyoText);
    starts.push_back(std::floor(numRightX - PrinterObject().TextWidth(curJewelry.txtAppraisal_Type.trimmed())));
    std::sort(starts.begin(), starts.end());
    for (const double later : starts) {
        if (best.lines == 1) {
            break;
        }
        if (later > best.typeX) {
            const SecondLine moved = line(later);
            if (moved.lines < best.lines) {
                best = moved;
            }
        }
    }
    return best;
}

// The lines the first and the second line of the entry held in the row fields take.
std::pair<int16_t, SecondLine> EntryLines()
{
    const auto fields = ColumnFields();
    int16_t first = 1;
    for (int column = 1; column <= 6; ++column) {
        first = std::max(first, CellLines(*fields[column - 1], ColumnStart(column), TextWidthOf(column)));
    }
    return {first, PlaceSecondLine()};
}

// What stays whole, in tiers, each with all of the tiers before it: the titles' words (a title breaks only
// at blanks), the amounts and dates; a name's words of up to 10 letters; a phone's and a text's words of up
// to 10; a phone of up to 20 characters in two lines; a name's words of up to 20 letters; a phone of up to
// 14 characters on one line; the pieces of a number between its own hyphens and slashes of up to 10; a
// phone of up to 20 characters on one line; a number in three lines, then in two. A word longer than its
// tier allows keeps its pieces between its own hyphens and slashes within it.
struct Tier {
    int nameWord; // a name's words of up to so many letters
    int word;     // a phone's and a text's words of up to so many letters
    int phoneTwo; // a phone of up to so many characters in two lines
    int phoneOne; // a phone of up to so many characters on one line
    int piece;    // the pieces of a number of up to so many letters
    int number;   // a number in so many lines (0: any)
};
constexpr std::array<Tier, 10> kTiers = {{{0, 0, 0, 0, 0, 0},
                                          {10, 0, 0, 0, 0, 0},
                                          {10, 10, 0, 0, 0, 0},
                                          {10, 10, 20, 0, 0, 0},
                                          {20, 10, 20, 0, 0, 0},
                                          {20, 10, 20, 14, 0, 0},
                                          {20, 10, 20, 14, 10, 0},
                                          {20, 10, 20, 20, 10, 0},
                                          {20, 10, 20, 20, 10, 3},
                                          {20, 10, 20, 20, 10, 2}}};

} // namespace

ListTable MeasureListTable(const ListRows& rows)
{
    const auto titles = ColumnFields();
    // Every word is measured with the blank after it: a cell is its text's width and a blank.
    const double textBlank = std::ceil(Blank(settings::lyoText));
    ListTable table;
    ApplyPrintFont(settings::lyoLabel);
    std::array<double, 6> titleWords{};
    for (std::size_t c = 0; c < titles.size(); ++c) {
        std::vector<double> words;
        for (const QString& word : titles[c]->split(u' ', Qt::SkipEmptyParts)) {
            words.push_back(std::ceil(PrinterObject().TextWidth(word)) + textBlank);
            titleWords[c] = std::max(titleWords[c], words.back());
        }
        table.columns[c].texts.push_back(words);
        table.columns[c].pieces.emplace_back();
        table.columns[c].wish = std::ceil(PrinterObject().TextWidth(titles[c]->trimmed())) + textBlank;
    }
    ApplyPrintFont(settings::lyoText);
    QHash<QString, double> measured; // each word and piece measured once, with the blank after it
    const auto width = [&](const QString& text) {
        auto at = measured.find(text);
        if (at == measured.end()) {
            at = measured.insert(text, std::ceil(PrinterObject().TextWidth(text)) + textBlank);
        }
        return *at;
    };
    // A word's pieces after its own hyphens and slashes (none when it has no joint), as texts.
    const auto piecesOf = [&](const QString& word) {
        QStringList pieces;
        const std::vector<qsizetype> joints = JointsOf(word);
        for (std::size_t j = 0; !joints.empty() && j <= joints.size(); ++j) {
            const qsizetype from = j == 0 ? 0 : joints[j - 1];
            const qsizetype to = j < joints.size() ? joints[j] : word.size();
            pieces << word.mid(from, to - from);
        }
        return pieces;
    };
    for (std::size_t c = 0; c < titles.size(); ++c) {
        const ListColumnKind kind = kListColumnKinds[c];
        ListColumn& column = table.columns[c];
        std::array<double, kTiers.size()> keeps{};
        keeps.fill(titleWords[c]);
        for (const QString& text : rows.texts[c]) {
            const QStringList split = text.split(u' ', Qt::SkipEmptyParts);
            std::vector<double> words;
            std::vector<ListWordPieces> pieces;
            for (const QString& word : split) {
                ListWordPieces widths;
                double joined = textBlank; // its pieces on one line, each rounded up as measured
                if (kind != ListColumnKind::Amount && kind != ListColumnKind::Date) {
                    for (const QString& piece : piecesOf(word)) {
                        widths.push_back(width(piece) - textBlank);
                        joined += widths.back();
                    }
                }
                words.push_back(std::max(width(word), joined));
                pieces.push_back(std::move(widths));
            }
            const double line = words.size() == 1 ? words[0] : words.empty() ? 0 : width(text);
            column.wish = std::max(column.wish, line);
            if (kind == ListColumnKind::Amount || kind == ListColumnKind::Date) {
                keeps.fill(std::max(keeps[0], line)); // whole, in every tier
                column.texts.push_back({line});
                column.pieces.emplace_back();
                continue;
            }
            for (qsizetype w = 0; w < split.size(); ++w) {
                const std::size_t at = static_cast<std::size_t>(w);
                const int size = Letters(split[w]);
                const QStringList parts = piecesOf(split[w]);
                for (std::size_t k = 1; k < kTiers.size(); ++k) {
                    const Tier& tier = kTiers[k];
                    const int upTo = kind == ListColumnKind::Name     ? tier.nameWord
                                     : kind == ListColumnKind::Number ? tier.piece
                                                                      : tier.word;
                    if (size <= upTo && (kind != ListColumnKind::Number || parts.isEmpty())) {
                        keeps[k] = std::max(keeps[k], words[at]); // the word whole
                        continue;
                    }
                    for (const QString& part : parts) {
                        if (Letters(part) <= upTo) {
                            keeps[k] = std::max(keeps[k], width(part));
                        }
                    }
                }
            }
            if (kind == ListColumnKind::Number) {
                const std::vector<LineStep> steps = StepsOf(words, pieces);
                for (std::size_t k = 1; k < kTiers.size(); ++k) {
                    if (kTiers[k].number > 0) {
                        keeps[k] = std::max(keeps[k], WidthInLines(steps, kTiers[k].number));
                    }
                }
            }
            if (kind == ListColumnKind::Phone) {
                const std::vector<LineStep> steps = StepsOf(words, pieces);
                for (std::size_t k = 1; k < kTiers.size(); ++k) {
                    if (text.size() <= kTiers[k].phoneOne) {
                        keeps[k] = std::max(keeps[k], line);
                    } else if (text.size() <= kTiers[k].phoneTwo) {
                        keeps[k] = std::max(keeps[k], WidthInLines(steps, 2));
                    }
                }
            }
            column.texts.push_back(std::move(words));
            column.pieces.push_back(std::move(pieces));
        }
        column.keeps.assign(keeps.begin(), keeps.end());
    }
    table.rows.push_back({});
    table.counts.push_back(1);
    for (std::size_t row = 0; row < rows.rows.size(); ++row) {
        std::array<std::size_t, 6> texts = rows.rows[row];
        for (std::size_t& text : texts) {
            ++text;
        }
        table.rows.push_back(texts);
        table.counts.push_back(row < rows.counts.size() ? rows.counts[row] : 1);
    }
    return table;
}

void SetListHeadingFields()
{
    curClient.txtSalut = QStringLiteral("Salutation");
    curClient.txtFirst = QStringLiteral("First Name");
    curClient.txtMI = QStringLiteral("MI.");
    curClient.txtLast = QStringLiteral("Last Name");
    curClient.txtFullName = QStringLiteral("Name");
    curClient.txtStreet = QStringLiteral("Street");
    curClient.txtCity = QStringLiteral("City");
    curClient.txtState = QStringLiteral("State");
    curClient.txtZip = QStringLiteral("Zip");
    curClient.txtAddressLine = QStringLiteral("Address");
    curClient.txtTelephone = QStringLiteral("Phone");
    curClient.txtCustomer_Id = QStringLiteral("Id.");
    curClient.txtEmail = QStringLiteral("eMail");
    curClient.txtMobile = QStringLiteral("Mobile");
    curClient.txtComm = QStringLiteral("Comm");
    curJewelry.txtJewelry = QStringLiteral("Jewelry");
    curJewelry.txtDesc = QStringLiteral("Description");
    curJewelry.txtAppraisal_Type = QStringLiteral("Type");
    curJewelry.txtCertNo = QStringLiteral("Certificate No.");
    curJewelry.txtGrandTotal = QStringLiteral("Value");
    curJewelry.txtU_Date = QStringLiteral("Last Updated");
    curJewelry.txtJewelry_Code = QStringLiteral("Code");
    curJewelry.txtU_Appraiser_Name = QStringLiteral("Appraiser");
    curJewelry.txtExecutor = QStringLiteral("Operation");

    curClient.txtU_Date = appshell::FormatLongDate(platform::profile::FormatShortDate(platform::system::Today()));
    curJewelry.numJobPageNumber = -1;
    curJewelry.numCopies = 1;
    curJewelry.arrPrintedComponents.fill(0);
}

ListRows ReadListRows()
{
    ListRows list;
    platform::jet::Recordset& rows = appraisaldb::rsReportList;
    if (numReportRows <= 0) {
        return list;
    }
    const auto fields = ColumnFields();
    std::array<std::map<QString, std::size_t>, 6> numbers;
    std::map<std::array<std::size_t, 6>, std::size_t> known;
    rows.MoveFirst();
    appraisaldb::ReportListReader reader;
    for (int row = 1; row <= numReportRows && !rows.IsEOF(); ++row) {
        reader.ReadRow();
        if (curJewelry.txtExecutor == txtReportScopeMark) {
            std::array<std::size_t, 6> texts{};
            for (std::size_t c = 0; c < fields.size(); ++c) {
                const QString text = fields[c]->trimmed();
                const auto [at, added] = numbers[c].try_emplace(text, list.texts[c].size());
                if (added) {
                    list.texts[c].append(text);
                }
                texts[c] = at->second;
            }
            const auto [at, added] = known.try_emplace(texts, list.rows.size());
            if (added) {
                list.rows.push_back(texts);
                list.counts.push_back(0);
            }
            ++list.counts[at->second];
        }
        rows.MoveNext();
    }
    return list;
}

void PrintListColumnTitles(const ListRows& rows)
{
    knownBlanks.clear(); // the fonts or their measure may have changed since the last list
    const auto titles = ColumnFields();
    const double room = numRightX - numLeftX;
    const double gutter = Gutter();
    const double textBlank = std::ceil(Blank(settings::lyoText));
    // The cells, each a text's width and a blank, fill the room less the gutters between them.
    const ListTable table = MeasureListTable(rows);
    const std::array<double, 6> widths = SizeListColumns(table, room - 5 * gutter + 6 * textBlank);
    double taken = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The last column takes what the others leave, so it ends at the right limit.
        const double width = i + 1 < widths.size() ? std::floor(widths[i] - textBlank) + gutter : std::floor(room - taken);
        arrListColumnWidths[i] = Clamp16(std::max(width, 1.0));
        taken += arrListColumnWidths[i];
    }

    int16_t lines = 1;
    for (int column = 1; column <= 6; ++column) {
        lines = std::max(lines, PrintCell(settings::lyoLabel, *titles[column - 1], ColumnStart(column),
                                          TextWidthOf(column), ColumnStart(std::min(column + 1, 6))));
    }
    Target().CurrentY += (lines - 1) * static_cast<double>(numLineHeight);
    SkipLines(2);
}

void PrintListRow(bool last)
{
    // The whole entry, with its texts wrapped in their columns, must stand above the footer: no entry is
    // split across two pages, and the titles are not repeated. The last takes the total's line along.
    const auto [first, second] = EntryLines();
    ApplyPrintFont(settings::lyoText);
    if (Target().CurrentY + (first + second.lines + (last ? 2 : 0)) * static_cast<double>(numLineHeight) >
        numBottomY - numFooterHeight) {
        BreakPage();
    }
    const auto fields = ColumnFields();
    for (int column = 1; column <= 6; ++column) {
        PrintCell(settings::lyoText, *fields[column - 1], ColumnStart(column), TextWidthOf(column),
                  ColumnStart(std::min(column + 1, 6)));
    }
    Target().CurrentY += (first - 1) * static_cast<double>(numLineHeight);
    PrintNewLine();

    PrintCell(settings::lyoText, curClient.txtAddressLine, numLeftX, second.typeX - numLeftX - Gutter(), second.typeX);
    PrintCell(settings::lyoText, curJewelry.txtAppraisal_Type, second.typeX, numRightX - second.typeX, numRightX);
    Target().CurrentY += (second.lines - 1) * static_cast<double>(numLineHeight);
    SkipLines(2); // one empty line between entries
}

void PrintListTotal(int16_t rowCount)
{
    const QString text =
        QStringLiteral("Total: ") + (rowCount >= 0 ? QStringLiteral(" ") : QString()) + QString::number(rowCount);
    // The cell is as wide as its own text and a blank, so a narrow left margin never cuts the count off.
    settings::lyoText.Value = text;
    ApplyPrintFont(settings::lyoText);
    const double width = numTextWidth;
    numColumnX = numLeftX;
    PrintListCell(text, Clamp16(std::ceil(width + Blank(settings::lyoText))));
}

void PrintListing(const ListingHooks& hooks)
{
    const auto cancelled = [&hooks] { return hooks.Cancelled && hooks.Cancelled(); };
    numPrintComponent = 5;
    const ListRows entries = ReadListRows(); // before the headings: it reads rows into the records
    SetListHeadingFields();
    PrintListPageHeader();
    PrintListColumnTitles(entries);
    if (cancelled()) {
        return;
    }

    platform::jet::Recordset& rows = appraisaldb::rsReportList;
    int16_t printed = 0;
    double inScope = 0;
    for (const double count : entries.counts) {
        inScope += count;
    }
    if (numReportRows > 0) {
        rows.MoveFirst();
    }
    appraisaldb::ReportListReader reader; // what every row needs, taken once
    for (int row = 1; row <= numReportRows && !rows.IsEOF(); ++row) {
        reader.ReadRow();
        if (curJewelry.txtExecutor == txtReportScopeMark) {
            PrintListRow(printed + 1 >= inScope);
            ++printed;
        }
        const int progress = 100 * row / (numReportRows + 1);
        if (hooks.SetProgress && progress <= 100) {
            hooks.SetProgress(progress);
        }
        if (cancelled()) {
            return;
        }
        rows.MoveNext();
    }
    PrintListTotal(printed);
    EndPrintPage();
}

} // namespace printing
