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

int16_t Width(int column)
{
    return arrListColumnWidths[static_cast<std::size_t>(column - 1)];
}

using ColumnWidths = std::array<double, 6>;

// What a column's words are to the room: a name's stand whole or break (also after its own hyphen, which
// costs the most), the phone's, jewelry's and certificate number's may break after a hyphen or slash
// inside them, the value and the last update stand whole.
enum class Kind { Name, Text, Whole };
constexpr std::array<Kind, 6> kKind = {Kind::Name, Kind::Text, Kind::Text, Kind::Text, Kind::Whole, Kind::Whole};

// What a word broken costs, in lines of an entry: after a hyphen or slash inside it, and anywhere else.
// A name stays whole the longest, a certificate number breaks the first.
struct BreakCost {
    double atJoint;
    double inside;
};
constexpr std::array<BreakCost, 6> kBreakCost = {
    {{1, 4}, {0.1, 1}, {0.1, 1}, {0.05, 0.5}, {0.5, 1}, {0.5, 1}}};
// A title's word broken inside.
constexpr double kTitleBreakCost = 0.3;

// Beside an entry's lines, every line a text takes more than one costs a little, so that room that saves
// no entry a line still goes where texts stand on fewer lines; a phone number read across two lines the
// most.
constexpr std::array<double, 6> kTextLineCost = {0.02, 0.3, 0.05, 0.05, 0.05, 0.05};

// Words are kept whole first up to this share of the room; a longer one breaks where that saves lines.
constexpr double kLongWordShare = 0.25;

std::array<const QString*, 6> ColumnFields()
{
    return {&curClient.txtFullName, &curClient.txtTelephone,   &curJewelry.txtJewelry,
            &curJewelry.txtCertNo,  &curJewelry.txtGrandTotal, &curJewelry.txtU_Date};
}

double Sum(const ColumnWidths& widths)
{
    double sum = 0;
    for (const double width : widths) {
        sum += width;
    }
    return sum;
}

// Narrows the columns of a kind, the widest first, towards their floors, until all the columns together
// take no more than the room: every one of them wider than some level comes down to it (or to its floor).
void LevelDown(ColumnWidths& widths, const ColumnWidths& floors, Kind kind, double room)
{
    const double excess = Sum(widths) - room;
    if (excess <= 0) {
        return;
    }
    double highest = 0;
    double given = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (kKind[i] == kind) {
            highest = std::max(highest, widths[i]);
            given += std::max(0.0, widths[i] - floors[i]);
        }
    }
    const auto levelled = [&](double level) {
        ColumnWidths result = widths;
        for (std::size_t i = 0; i < result.size(); ++i) {
            if (kKind[i] == kind && result[i] > floors[i]) {
                result[i] = std::max(floors[i], std::min(result[i], level));
            }
        }
        return result;
    };
    if (given <= excess) {
        widths = levelled(0); // all of them at their floors
        return;
    }
    double low = 0;
    double high = highest;
    for (int step = 0; step < 60; ++step) {
        const double mid = (low + high) / 2;
        (Sum(levelled(mid)) > room ? high : low) = mid;
    }
    widths = levelled(low);
}

// A column's words by one width of theirs, each with the widest of another width of the words up to it:
// the floor that keeps every word up to a width whole, or unbroken but after a hyphen or slash inside it.
class WordFloors {
public:
    WordFloors() = default;
    WordFloors(const std::vector<ListWord>& words, double ListWord::*key, double ListWord::*kept)
    {
        std::vector<std::pair<double, double>> byKey;
        for (const ListWord& word : words) {
            byKey.emplace_back(word.*key, word.*kept);
        }
        std::sort(byKey.begin(), byKey.end());
        double widest = 0;
        for (const auto& [upTo, width] : byKey) {
            widest = std::max(widest, width);
            upTo_.push_back(upTo);
            floors_.push_back(widest);
        }
    }
    double At(double cap) const
    {
        const auto end = std::upper_bound(upTo_.begin(), upTo_.end(), cap);
        return end == upTo_.begin() ? 0 : floors_[static_cast<std::size_t>(end - upTo_.begin() - 1)];
    }
    const std::vector<double>& Widths() const { return upTo_; }

private:
    std::vector<double> upTo_;
    std::vector<double> floors_;
};

// The floors that keep whole every word up to the widest the room can hold, the shorter words before the
// longer: first a name's words whole and the other columns' unbroken but after a hyphen or slash inside
// them, up to a share of the room (a longer word breaks where that saves lines); then, in what room is
// left, the pieces between hyphens and slashes of the longer words unbroken; then the other columns'
// words whole too. Every column has at least its narrowest, the amounts and dates their values. None when
// not even these fit.
std::optional<ColumnWidths> WordFloorsFor(const ListColumnNeeds& needs, double room)
{
    constexpr std::size_t kTiers = 3;
    std::array<std::array<WordFloors, 6>, kTiers> tiers;
    std::array<std::vector<double>, kTiers> caps;
    for (std::size_t i = 0; i < needs.size(); ++i) {
        if (kKind[i] == Kind::Whole) {
            continue;
        }
        const bool name = kKind[i] == Kind::Name;
        const std::vector<ListWord>& words = needs[i].words;
        tiers[0][i] = WordFloors(words, &ListWord::whole, name ? &ListWord::whole : &ListWord::widestPiece);
        tiers[1][i] = WordFloors(words, &ListWord::widestPiece, &ListWord::widestPiece);
        tiers[2][i] = WordFloors(name ? std::vector<ListWord>{} : words, &ListWord::whole, &ListWord::whole);
        for (std::size_t t = 0; t < kTiers; ++t) {
            caps[t].insert(caps[t].end(), tiers[t][i].Widths().begin(), tiers[t][i].Widths().end());
        }
    }
    constexpr double kNone = -1;
    std::array<double, kTiers> at{kNone, kNone, kNone};
    const auto floorsAt = [&](const std::array<double, kTiers>& capped) {
        ColumnWidths floors{};
        for (std::size_t i = 0; i < floors.size(); ++i) {
            floors[i] = kKind[i] == Kind::Whole ? needs[i].wholeValue : needs[i].narrowest;
            for (std::size_t t = 0; t < kTiers && kKind[i] != Kind::Whole; ++t) {
                floors[i] = std::max(floors[i], tiers[t][i].At(capped[t]));
            }
        }
        return floors;
    };
    if (Sum(floorsAt(at)) > room) {
        return std::nullopt;
    }
    // Each tier's widest cap that fits, the floors growing with the cap, and none above the first's.
    double highest = room * kLongWordShare;
    for (std::size_t t = 0; t < kTiers; ++t) {
        std::vector<double>& among = caps[t];
        std::sort(among.begin(), among.end());
        among.erase(std::upper_bound(among.begin(), among.end(), highest), among.end());
        const auto end = std::partition_point(among.begin(), among.end(), [&](double cap) {
            std::array<double, kTiers> tried = at;
            tried[t] = cap;
            return Sum(floorsAt(tried)) <= room;
        });
        at[t] = end == among.begin() ? kNone : *(end - 1);
        highest = t == 0 ? at[0] : highest;
    }
    return floorsAt(at);
}

// A text in its column: from each width on (twips, ascending), the lines it takes and what its broken
// words cost.
struct LineStep {
    int width;
    int lines;
    double broken;
};
using LineSteps = std::vector<LineStep>;

const LineStep& StepAt(const LineSteps& steps, int width)
{
    const LineStep* at = &steps.front();
    for (const LineStep& step : steps) {
        if (step.width > width) {
            break;
        }
        at = &step;
    }
    return *at;
}

// Where the lines of a text change between the floor and the room (the lines fall as the column widens),
// and where each word or piece of a word comes to fit (at a width, and what breaking it costs).
LineSteps StepsOf(const std::function<int(int)>& lines, const std::vector<std::pair<int, double>>& pieces, int floor,
                  int room)
{
    std::vector<std::pair<int, int>> changes{{floor, lines(floor)}};
    int at = floor;
    while (changes.back().second > 1 && at < room) {
        const int fewer = changes.back().second - 1;
        if (lines(room) > fewer) {
            break;
        }
        int low = at; // takes more
        int high = room;
        while (high - low > 1) {
            const int mid = low + (high - low) / 2;
            (lines(mid) <= fewer ? high : low) = mid;
        }
        at = high;
        changes.emplace_back(at, lines(at));
    }
    std::vector<int> widths;
    for (const auto& change : changes) {
        widths.push_back(change.first);
    }
    for (const auto& piece : pieces) {
        if (piece.first > floor && piece.first <= room) {
            widths.push_back(piece.first);
        }
    }
    std::sort(widths.begin(), widths.end());
    widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
    LineSteps steps;
    std::size_t change = 0;
    for (const int width : widths) {
        while (change + 1 < changes.size() && changes[change + 1].first <= width) {
            ++change;
        }
        double broken = 0;
        for (const auto& piece : pieces) {
            broken += piece.first > width ? piece.second : 0;
        }
        steps.push_back({width, changes[change].second, broken});
    }
    return steps;
}

// The rows the room is shared by: the titles and, of a long list, an even sample of the others, each
// standing for the entries it passes over.
constexpr std::size_t kSharingRows = 240;
// The widths tried for a column: where its texts take fewer lines or break fewer words, the most used.
constexpr std::size_t kTriedWidths = 40;
// How many partial layouts the search looks at before it takes the best it has found.
constexpr long kSearchSteps = 2'000'000;

// Every sharing row's lines and costs at each width tried of each column.
struct Grid {
    std::array<std::vector<int>, 6> widths; // ascending, the first the column's floor
    std::array<std::vector<std::vector<int>>, 6> lines; // [column][width][row]
    std::array<std::vector<std::vector<double>>, 6> costs; // broken words and the text's lines beyond one
    std::vector<double> counts;
};

Grid GridOf(const std::vector<std::array<LineSteps, 6>>& rows, const std::vector<double>& counts,
            const std::array<int, 6>& floors)
{
    Grid grid;
    grid.counts = counts;
    for (std::size_t c = 0; c < floors.size(); ++c) {
        std::map<int, double> used; // a width and the entries whose text changes there
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const LineStep& step : rows[r][c]) {
                used[step.width] += counts[r];
            }
        }
        std::vector<std::pair<double, int>> byUse;
        for (const auto& [width, entries] : used) {
            if (width > floors[c]) {
                byUse.emplace_back(-entries, width);
            }
        }
        std::sort(byUse.begin(), byUse.end());
        grid.widths[c].push_back(floors[c]);
        for (std::size_t k = 0; k < byUse.size() && k + 1 < kTriedWidths; ++k) {
            grid.widths[c].push_back(byUse[k].second);
        }
        std::sort(grid.widths[c].begin(), grid.widths[c].end());
        for (const int width : grid.widths[c]) {
            std::vector<int> lines;
            std::vector<double> costs;
            for (const auto& row : rows) {
                const LineStep& step = StepAt(row[c], width);
                lines.push_back(step.lines);
                costs.push_back(step.broken + kTextLineCost[c] * (step.lines - 1));
            }
            grid.lines[c].push_back(std::move(lines));
            grid.costs[c].push_back(std::move(costs));
        }
    }
    return grid;
}

// The widths, among those tried and within the room, at which the entries take the fewest lines and
// break the fewest words (the narrowest such): a search over the columns' widths that leaves out every
// layout that cannot do better than the best found, even were each column left given all the room.
std::array<int, 6> FewestLines(const Grid& grid, int room)
{
    const std::size_t rows = grid.counts.size();
    std::array<std::size_t, 6> chosen{};
    std::array<std::size_t, 6> best{};
    double bestCost = std::numeric_limits<double>::max();
    int bestWidth = std::numeric_limits<int>::max();
    std::vector<std::vector<int>> tallest(7, std::vector<int>(rows, 0)); // per depth: the lines so far
    std::vector<std::vector<double>> spent(7, std::vector<double>(rows, 0));
    long steps = 0;
    const std::function<void(std::size_t, int)> place = [&](std::size_t column, int used) {
        if (++steps > kSearchSteps) {
            return;
        }
        const std::vector<int>& lines = tallest[column];
        const std::vector<double>& costs = spent[column];
        if (column == 6) {
            double cost = 0;
            for (std::size_t r = 0; r < rows; ++r) {
                cost += grid.counts[r] * (lines[r] + costs[r]);
            }
            if (cost < bestCost - 1e-9 || (cost < bestCost + 1e-9 && used < bestWidth)) {
                bestCost = cost;
                bestWidth = used;
                best = chosen;
            }
            return;
        }
        // What the columns from here on can do at best: each with all the room the others leave it.
        int floorsLeft = 0;
        for (std::size_t c = column; c < 6; ++c) {
            floorsLeft += grid.widths[c].front();
        }
        std::array<std::size_t, 6> widest{};
        for (std::size_t c = column; c < 6; ++c) {
            const int most = room - used - floorsLeft + grid.widths[c].front();
            const auto& widths = grid.widths[c];
            widest[c] = static_cast<std::size_t>(std::upper_bound(widths.begin(), widths.end(), most) - widths.begin());
            if (widest[c] == 0) {
                return; // the floors do not fit
            }
            --widest[c];
        }
        double bound = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            int height = lines[r];
            double cost = costs[r];
            for (std::size_t c = column; c < 6; ++c) {
                height = std::max(height, grid.lines[c][widest[c]][r]);
                cost += grid.costs[c][widest[c]][r];
            }
            bound += grid.counts[r] * (height + cost);
        }
        if (bound > bestCost + 1e-9) {
            return;
        }
        for (std::size_t k = 0; k <= widest[column]; ++k) {
            chosen[column] = k;
            std::vector<int>& nextLines = tallest[column + 1];
            std::vector<double>& nextCosts = spent[column + 1];
            for (std::size_t r = 0; r < rows; ++r) {
                nextLines[r] = std::max(lines[r], grid.lines[column][k][r]);
                nextCosts[r] = costs[r] + grid.costs[column][k][r];
            }
            place(column + 1, used + grid.widths[column][k]);
        }
    };
    place(0, 0);
    std::array<int, 6> widths{};
    for (std::size_t c = 0; c < widths.size(); ++c) {
        widths[c] = grid.widths[c][best[c]];
    }
    return widths;
}

} // namespace

std::array<double, 6> SizeListColumns(const ListColumnNeeds& needs, double room, const ListEntries& entries)
{
    ColumnWidths wished{};
    for (std::size_t i = 0; i < needs.size(); ++i) {
        double widest = needs[i].wholeValue;
        for (const ListWord& word : needs[i].words) {
            widest = std::max(widest, word.whole);
        }
        wished[i] = std::max(needs[i].wishedWidth, widest);
    }
    ColumnWidths widths{};
    const double wishes = Sum(wished);
    if (wishes <= room) {
        // The room left over goes to every column in proportion to its wish.
        for (std::size_t i = 0; i < widths.size(); ++i) {
            widths[i] = wishes > 0 ? wished[i] * room / wishes : room / static_cast<double>(widths.size());
        }
        return widths;
    }
    if (const std::optional<ColumnWidths> wordFloors = WordFloorsFor(needs, room)) {
        widths = *wordFloors;
    } else {
        // Not even every column's narrowest beside the amounts and dates: these narrow only past the
        // others, and when not even the narrowest columns fit, every column narrows in proportion.
        ColumnWidths floors{};
        for (std::size_t i = 0; i < floors.size(); ++i) {
            widths[i] = kKind[i] == Kind::Whole ? needs[i].wholeValue : needs[i].narrowest;
            floors[i] = std::min(widths[i], needs[i].narrowest);
        }
        LevelDown(widths, floors, Kind::Whole, room);
        if (Sum(widths) > room) {
            const double factor = room / Sum(widths);
            for (double& width : widths) {
                width *= factor;
            }
        }
        return widths;
    }
    if (entries.lines && !entries.rows.empty()) {
        const int whole = static_cast<int>(std::floor(room));
        std::array<int, 6> floors{};
        int sum = 0;
        for (std::size_t c = 0; c < floors.size(); ++c) {
            floors[c] = static_cast<int>(std::ceil(widths[c]));
            sum += floors[c];
        }
        if (sum <= whole) {
            // Every text's lines once, for the rows that share the room.
            std::map<std::pair<std::size_t, std::size_t>, LineSteps> known;
            std::vector<std::array<LineSteps, 6>> rows;
            std::vector<double> counts;
            const std::size_t count = entries.rows.size();
            const std::size_t stride = count <= kSharingRows ? 1 : (count - 1 + kSharingRows - 2) / (kSharingRows - 1);
            for (std::size_t row = 0; row < count; row += row == 0 ? 1 : stride) {
                std::array<LineSteps, 6> texts;
                for (std::size_t c = 0; c < texts.size(); ++c) {
                    const std::size_t text = entries.rows[row][c];
                    auto found = known.find({c, text});
                    if (found == known.end()) {
                        const auto lines = [&](int width) { return entries.lines(c, text, width); };
                        const auto pieces =
                            entries.pieces ? entries.pieces(c, text) : std::vector<std::pair<int, double>>{};
                        const int most = whole - sum + floors[c]; // all the room the others leave
                        found = known.emplace(std::pair{c, text}, StepsOf(lines, pieces, floors[c], most)).first;
                    }
                    texts[c] = found->second;
                }
                double stands = 0;
                for (std::size_t passed = row; passed < std::min(count, row + (row == 0 ? 1 : stride)); ++passed) {
                    stands += passed < entries.counts.size() ? entries.counts[passed] : 1;
                }
                rows.push_back(std::move(texts));
                counts.push_back(stands);
            }
            const std::array<int, 6> shared = FewestLines(GridOf(rows, counts, floors), whole);
            for (std::size_t c = 0; c < widths.size(); ++c) {
                widths[c] = shared[c];
            }
        }
    }
    // What saves no line goes where the values and titles still wish for it, else to every column.
    double still = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        still += std::max(0.0, wished[i] - widths[i]);
    }
    const double spare = room - Sum(widths);
    if (spare > 0) {
        const double total = still > 0 ? still : Sum(widths);
        for (std::size_t i = 0; i < widths.size(); ++i) {
            widths[i] += spare * (still > 0 ? std::max(0.0, wished[i] - widths[i]) : widths[i]) / total;
        }
    }
    return widths;
}

namespace {

// The widths of the pieces of the text's words (a word may break after a hyphen or slash inside it), in
// the element's font, measured on the printer (the preview lays out with its widths too).
std::vector<double> PieceWidths(const settings::PrintItem& font, const QString& text)
{
    ApplyPrintFont(font);
    platform::printer::Printer& printer = PrinterObject();
    std::vector<double> pieces;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        for (qsizetype i = 1; i < word.size(); ++i) {
            if ((word.at(i - 1) == u'-' || word.at(i - 1) == u'/') && i - 1 > start) {
                pieces.push_back(printer.TextWidth(word.mid(start, i - start)));
                start = i;
            }
        }
        pieces.push_back(printer.TextWidth(word.mid(start)));
    }
    return pieces;
}

double ValueWidth(const settings::PrintItem& font, const QString& text)
{
    ApplyPrintFont(font);
    return PrinterObject().TextWidth(text.trimmed());
}

double Blank(const settings::PrintItem& font)
{
    ApplyPrintFont(font);
    return PrinterObject().TextWidth(QStringLiteral(" "));
}

// The last column's cell: its text may reach the column's end, which is at most the right limit (a cell
// keeps a blank before the next column, and none follows the last).
int16_t LastCellWidth(const settings::PrintItem& font)
{
    return Clamp16(Width(6) + std::ceil(Blank(font)));
}

// An entry's second line: the address's cell from the left limit and the type's after it to the right
// limit, and the lines the line takes.
struct SecondLine {
    int16_t addressWidth;
    int16_t typeWidth;
    int16_t lines;
};

// The type starts where the jewelry column does, or under a later column or so that it ends at the right
// limit, whichever lets the entry's address and type take the fewest lines; the earliest of those.
SecondLine PlaceSecondLine()
{
    const double room = numRightX - numLeftX;
    const double blank = std::ceil(Blank(settings::lyoText));
    const auto line = [&](double start) {
        const int16_t address = Clamp16(start);
        const int16_t type = Clamp16(room - start + blank);
        return SecondLine{address, type,
                          std::max({int16_t{1}, ColumnLines(settings::lyoText, curClient.txtAddressLine, address),
                                    ColumnLines(settings::lyoText, curJewelry.txtAppraisal_Type, type)})};
    };
    double start = Width(1) + Width(2);
    SecondLine best = line(start);
    std::vector<double> starts;
    for (int column = 3; column <= 6; ++column) {
        start += Width(column);
        starts.push_back(column < 6 ? start : -1);
    }
    ApplyPrintFont(settings::lyoText);
    starts.back() = std::floor(room - PrinterObject().TextWidth(curJewelry.txtAppraisal_Type.trimmed()));
    std::sort(starts.begin(), starts.end());
    for (const double later : starts) {
        if (best.lines == 1) {
            break;
        }
        if (later > best.addressWidth) {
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
        first = std::max(first, ColumnLines(settings::lyoText, *fields[column - 1],
                                            column < 6 ? Width(column) : LastCellWidth(settings::lyoText)));
    }
    return {first, PlaceSecondLine()};
}

} // namespace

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
    const auto titles = ColumnFields();
    // A column keeps a blank after its title and its values, each in its own font; the last one ends at
    // the right limit.
    const double textBlank = Blank(settings::lyoText);
    const double labelBlank = Blank(settings::lyoLabel);
    const auto withGap = [](double width, double gap) { return width > 0 ? std::ceil(width + gap) : 0.0; };
    ListColumnNeeds needs{};
    for (std::size_t i = 0; i < needs.size(); ++i) {
        const bool last = i + 1 == needs.size();
        const double labelGap = last ? 0 : labelBlank;
        const double textGap = last ? 0 : textBlank;
        const double title = ValueWidth(settings::lyoLabel, *titles[i]);
        std::set<std::pair<double, double>> words; // like words are one
        double longestValue = 0;
        for (const QString& text : rows.texts[i]) {
            for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
                double widestPiece = 0;
                for (const double piece : PieceWidths(settings::lyoText, word)) {
                    widestPiece = std::max(widestPiece, piece);
                }
                words.emplace(withGap(ValueWidth(settings::lyoText, word), textGap), withGap(widestPiece, textGap));
            }
            longestValue = std::max(longestValue, ValueWidth(settings::lyoText, text));
        }
        for (const auto& [whole, widestPiece] : words) {
            needs[i].words.push_back({whole, widestPiece});
        }
        // The amounts and dates stand whole; no column is worth less than two wide letters.
        needs[i].wholeValue = kKind[i] == Kind::Whole ? withGap(longestValue, textGap) : 0;
        needs[i].wishedWidth = std::max(withGap(title, labelGap), withGap(longestValue, textGap));
        needs[i].narrowest = withGap(ValueWidth(settings::lyoText, QStringLiteral("MM")), textGap);
    }
    // The titles are the entries' row 0, in their own font; a text of the last column has a blank more.
    ListEntries entries;
    entries.rows.push_back({});
    entries.counts.push_back(1);
    for (std::size_t row = 0; row < rows.rows.size(); ++row) {
        std::array<std::size_t, 6> texts = rows.rows[row];
        for (std::size_t& text : texts) {
            ++text;
        }
        entries.rows.push_back(texts);
        entries.counts.push_back(row < rows.counts.size() ? rows.counts[row] : 1);
    }
    const int16_t textLast = Clamp16(std::ceil(textBlank));
    const int16_t labelLast = Clamp16(std::ceil(labelBlank));
    entries.lines = [&](std::size_t column, std::size_t text, int width) {
        const bool title = text == 0;
        const int16_t cell = Clamp16(width + (column + 1 < titles.size() ? 0 : title ? labelLast : textLast));
        return title ? ColumnLines(settings::lyoLabel, *titles[column], cell)
                     : ColumnLines(settings::lyoText, rows.texts[column][text - 1], cell);
    };
    entries.pieces = [&](std::size_t column, std::size_t text) {
        std::vector<std::pair<int, double>> fits;
        if (text == 0) {
            // A title's words may break inside, at a little cost.
            const double gap = column + 1 < titles.size() ? labelBlank : 0;
            for (const QString& word : titles[column]->split(u' ', Qt::SkipEmptyParts)) {
                fits.emplace_back(static_cast<int>(std::ceil(ValueWidth(settings::lyoLabel, word) + gap)),
                                  kTitleBreakCost);
            }
        } else {
            const double gap = column + 1 < titles.size() ? textBlank : 0;
            const QString& value = rows.texts[column][text - 1];
            for (const QString& word : value.split(u' ', Qt::SkipEmptyParts)) {
                const std::vector<double> pieces = PieceWidths(settings::lyoText, word);
                if (pieces.size() > 1) {
                    fits.emplace_back(static_cast<int>(std::ceil(ValueWidth(settings::lyoText, word) + gap)),
                                      kBreakCost[column].atJoint);
                }
                for (const double piece : pieces) {
                    fits.emplace_back(static_cast<int>(std::ceil(piece + gap)), kBreakCost[column].inside);
                }
            }
        }
        return fits;
    };
    const double room = numRightX - numLeftX;
    const std::array<double, 6> widths = SizeListColumns(needs, room, entries);
    double taken = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The last column takes what the others leave, so it ends at the right limit.
        const double width = i + 1 < widths.size() ? std::floor(widths[i]) : std::floor(room - taken);
        arrListColumnWidths[i] = Clamp16(std::max(width, 1.0));
        taken += arrListColumnWidths[i];
    }

    numColumnX = numLeftX;
    int16_t lines = 1;
    for (int column = 1; column <= 6; ++column) {
        lines = std::max(lines, PrintInColumn(settings::lyoLabel, *titles[column - 1],
                                              column < 6 ? Width(column) : LastCellWidth(settings::lyoLabel)));
    }
    numColumnX = Clamp16(numColumnX - LastCellWidth(settings::lyoLabel)); // it stays at the last title
    Target().CurrentY += (lines - 1) * static_cast<double>(numLineHeight);
    SkipLines(2);
}

void PrintListRow()
{
    // The whole entry, with its texts wrapped in their columns, must stand above the footer: no entry is
    // split across two pages, and the titles are not repeated.
    const auto [first, second] = EntryLines();
    ApplyPrintFont(settings::lyoText);
    if (Target().CurrentY + (first + second.lines) * static_cast<double>(numLineHeight) >
        numBottomY - numFooterHeight) {
        BreakPage();
    }
    numColumnX = numLeftX;
    PrintListCell(curClient.txtFullName, Width(1));
    PrintListCell(curClient.txtTelephone, Width(2));
    PrintListCell(curJewelry.txtJewelry, Width(3));
    PrintListCell(curJewelry.txtCertNo, Width(4));
    PrintListCell(curJewelry.txtGrandTotal, Width(5));
    PrintListCell(curJewelry.txtU_Date, LastCellWidth(settings::lyoText));
    Target().CurrentY += (first - 1) * static_cast<double>(numLineHeight);
    PrintNewLine();

    numColumnX = numLeftX;
    PrintListCell(curClient.txtAddressLine, second.addressWidth);
    PrintListCell(curJewelry.txtAppraisal_Type, second.typeWidth);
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
    if (numReportRows > 0) {
        rows.MoveFirst();
    }
    appraisaldb::ReportListReader reader; // what every row needs, taken once
    for (int row = 1; row <= numReportRows && !rows.IsEOF(); ++row) {
        reader.ReadRow();
        if (curJewelry.txtExecutor == txtReportScopeMark) {
            PrintListRow();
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
