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

int16_t Width(int column)
{
    return arrListColumnWidths[static_cast<std::size_t>(column - 1)];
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
    for (const ListPiece& piece : pieces) {
        word -= piece.width;
    }
    return std::max(word, 0.0);
}

// The width a line of a word's pieces from..to needs: to the blank, or to the character after its hyphen.
double LineOfPieces(const ListWordPieces& pieces, std::size_t from, std::size_t to, double blank)
{
    double width = blank + (to + 1 < pieces.size() ? pieces[to].next : 0);
    for (std::size_t p = from; p <= to; ++p) {
        width += pieces[p].width;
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
// pieces, or of an equal share of a long word.
std::vector<LineStep> StepsOf(const std::vector<double>& words, const std::vector<ListWordPieces>& pieces, double from,
                              double room)
{
    std::vector<double> widths{from};
    for (std::size_t i = 0; i < words.size(); ++i) {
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
        for (int share = 2; share <= 8 && words[i] / share > from; ++share) {
            widths.push_back(words[i] / share);
        }
    }
    std::sort(widths.begin(), widths.end());
    std::vector<LineStep> steps;
    for (const double width : widths) {
        if (width < from || width > room) {
            continue;
        }
        const int lines = ListTextLines(words, width, pieces);
        if (steps.empty() || lines < steps.back().lines) {
            steps.push_back({width, lines});
        }
    }
    return steps;
}

// The least width that holds a long word in so many lines as its pieces fill them, or in equal shares.
double WidthInLines(double word, const ListWordPieces& pieces, int lines)
{
    if (pieces.empty()) {
        return word / lines;
    }
    const double blank = BlankPast(word, pieces);
    double least = word;
    for (std::size_t a = 0; a < pieces.size(); ++a) {
        for (std::size_t b = a; b < pieces.size(); ++b) {
            const double width = LineOfPieces(pieces, a, b, blank);
            if (width < least && LongWordLines(word, &pieces, width) <= lines) {
                least = width;
            }
        }
    }
    return least;
}

int LinesAt(const std::vector<LineStep>& steps, double width)
{
    const auto after = std::upper_bound(steps.begin(), steps.end(), width,
                                        [](double w, const LineStep& step) { return w < step.width; });
    return after == steps.begin() ? steps.front().lines : (after - 1)->lines;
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
    // 1. What stays whole: the first step always, each later one when it fits beside those taken.
    ColumnWidths widths{};
    std::size_t keepSteps = 0;
    for (const ListColumn& column : table.columns) {
        keepSteps = std::max(keepSteps, column.keeps.size());
    }
    const auto keepAt = [&](std::size_t c, std::size_t step) {
        const std::vector<double>& keeps = table.columns[c].keeps;
        return step < keeps.size() ? keeps[step] : 0.0;
    };
    for (std::size_t c = 0; c < widths.size(); ++c) {
        widths[c] = keepAt(c, 0);
    }
    if (Sum(widths) > room) {
        const double factor = room / Sum(widths);
        for (double& width : widths) {
            width *= factor;
        }
        return widths;
    }
    for (std::size_t step = 1; step < keepSteps; ++step) {
        ColumnWidths tried = widths;
        for (std::size_t c = 0; c < tried.size(); ++c) {
            tried[c] = std::max(tried[c], keepAt(c, step));
        }
        if (Sum(tried) <= room) {
            widths = tried;
        }
    }

    // 2. The room left, step by step, where it saves the most entry lines.
    const std::size_t rowCount = table.rows.size();
    // Each column's widths where a text of it takes a line less, with those texts.
    std::array<std::vector<std::vector<LineStep>>, 6> steps; // [column][text]
    std::array<std::vector<std::pair<double, std::vector<std::size_t>>>, 6> changes; // [column]: ascending
    std::array<std::vector<std::vector<std::size_t>>, 6> rowsOf; // [column][text]: the rows holding it
    for (std::size_t c = 0; c < steps.size(); ++c) {
        const ListColumn& column = table.columns[c];
        const double most = room - Sum(widths) + widths[c];
        rowsOf[c].resize(column.texts.size());
        std::vector<std::pair<double, std::size_t>> at;
        for (std::size_t text = 0; text < column.texts.size(); ++text) {
            static const std::vector<ListWordPieces> none;
            steps[c].push_back(
                StepsOf(column.texts[text], text < column.pieces.size() ? column.pieces[text] : none, widths[c], most));
            for (std::size_t s = 1; s < steps[c].back().size(); ++s) {
                at.emplace_back(steps[c].back()[s].width, text);
            }
        }
        std::sort(at.begin(), at.end());
        for (const auto& [width, text] : at) {
            if (changes[c].empty() || changes[c].back().first != width) {
                changes[c].push_back({width, {}});
            }
            changes[c].back().second.push_back(text);
        }
    }
    std::vector<std::array<int, 6>> lines(rowCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
        for (std::size_t c = 0; c < 6; ++c) {
            const std::size_t text = table.rows[r][c];
            rowsOf[c][text].push_back(r);
            lines[r][c] = LinesAt(steps[c][text], widths[c]);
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
    for (;;) {
        const double spare = room - Sum(widths);
        std::size_t best = widths.size();
        double bestEntries = 0;
        double bestTexts = 0;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            if (next[c] >= changes[c].size() || changes[c][next[c]].first - widths[c] > spare) {
                continue;
            }
            const auto& [width, texts] = changes[c][next[c]];
            double entriesSaved = 0;
            double textsSaved = 0;
            for (const std::size_t text : texts) {
                const int then = LinesAt(steps[c][text], width);
                for (const std::size_t r : rowsOf[c][text]) {
                    const double count = r < table.counts.size() ? table.counts[r] : 1;
                    textsSaved += count * (lines[r][c] - then);
                    entriesSaved += count * (height(r, c, lines[r][c]) - height(r, c, then));
                }
            }
            const double step = std::max(width - widths[c], 1e-9);
            const double entriesPer = entriesSaved / step;
            const double textsPer = textsSaved / step;
            if (best == widths.size() || entriesPer > bestEntries + 1e-12 ||
                (std::abs(entriesPer - bestEntries) <= 1e-12 && textsPer > bestTexts + 1e-12)) {
                best = c;
                bestEntries = entriesPer;
                bestTexts = textsPer;
            }
        }
        if (best == widths.size()) {
            break;
        }
        const auto& [width, texts] = changes[best][next[best]++];
        widths[best] = width;
        for (const std::size_t text : texts) {
            for (const std::size_t r : rowsOf[best][text]) {
                lines[r][best] = LinesAt(steps[best][text], width);
            }
        }
    }

    // 3. What saves no line: where the texts still wish for room, else in proportion.
    double still = 0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        still += std::max(0.0, table.columns[c].wish - widths[c]);
    }
    const double spare = room - Sum(widths);
    if (spare > 0) {
        const double total = still > 0 ? still : Sum(widths);
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const double share = still > 0 ? std::max(0.0, table.columns[c].wish - widths[c]) : widths[c];
            widths[c] += total > 0 ? spare * share / total : spare / static_cast<double>(widths.size());
        }
    }
    return widths;
}

namespace {

// Where a word may break: after each hyphen or slash inside it that ends a piece of more than itself.
std::vector<qsizetype> JointsOf(const QString& word)
{
    std::vector<qsizetype> joints;
    qsizetype start = 0;
    for (qsizetype i = 1; i < word.size(); ++i) {
        if ((word.at(i - 1) == u'-' || word.at(i - 1) == u'/') && i - 1 > start) {
            joints.push_back(i);
            start = i;
        }
    }
    return joints;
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
    const double room = numRightX - numLeftX;
    // A cell keeps a blank before the next column; the last one's cell has a blank more (LastCellWidth),
    // so every word is sized with the blank after it, in a room one blank wider.
    const double textBlank = std::ceil(Blank(settings::lyoText));
    const double labelBlank = std::ceil(Blank(settings::lyoLabel));
    const double sized = room + textBlank;
    // What stays whole, in steps, each taken when it fits beside those before: the titles' words, the
    // amounts and dates; the words of up to 8 letters, then of up to 10, then of up to 20 (a name's whole,
    // the others' pieces between their own hyphens and slashes); a phone of up to 14 characters on one
    // line, then of up to 20; those phones with the other columns' longer words (the certificate numbers) in
    // three lines, then in two, broken after a hyphen or slash of their own; every word up to a third of the
    // room.
    struct Step {
        int letters;    // the words of up to so many letters
        int phoneChars; // the phones of up to so many characters on one line
        int lines;      // with the longer words, not a name's, in so many lines
    };
    constexpr int kLongest = 20;
    constexpr std::array<Step, 9> kSteps = {{{0, 0, 0},
                                             {8, 0, 0},
                                             {10, 0, 0},
                                             {kLongest, 0, 0},
                                             {0, 14, 0},
                                             {0, 20, 0},
                                             {0, 20, 3},
                                             {0, 20, 2},
                                             {-1, 0, 0}}};
    const auto letters = [](const QString& word) {
        return std::count_if(word.begin(), word.end(), [](QChar ch) { return ch.isLetterOrNumber(); });
    };
    ListTable table;
    ApplyPrintFont(settings::lyoLabel);
    for (std::size_t c = 0; c < titles.size(); ++c) {
        std::vector<double> words;
        for (const QString& word : titles[c]->split(u' ', Qt::SkipEmptyParts)) {
            words.push_back(PrinterObject().TextWidth(word) + (c + 1 < titles.size() ? labelBlank : textBlank));
        }
        table.columns[c].texts.push_back(words);
        table.columns[c].pieces.emplace_back();
        table.columns[c].wish = PrinterObject().TextWidth(titles[c]->trimmed()) + labelBlank;
    }
    ApplyPrintFont(settings::lyoText);
    QHash<QString, double> measured; // each word and piece measured once, with the blank after it
    const auto width = [&](const QString& text) {
        auto at = measured.find(text);
        if (at == measured.end()) {
            at = measured.insert(text, PrinterObject().TextWidth(text) + textBlank);
        }
        return *at;
    };
    // A word's pieces after its own hyphens and slashes (none when it has no joint).
    const auto piecesOf = [&](const QString& word) {
        ListWordPieces pieces;
        const std::vector<qsizetype> joints = JointsOf(word);
        for (std::size_t j = 0; !joints.empty() && j <= joints.size(); ++j) {
            const qsizetype from = j == 0 ? 0 : joints[j - 1];
            const qsizetype to = j < joints.size() ? joints[j] : word.size();
            pieces.push_back({width(word.mid(from, to - from)) - textBlank,
                              to < word.size() ? width(word.mid(to, 1)) - textBlank : 0});
        }
        return pieces;
    };
    for (std::size_t c = 0; c < titles.size(); ++c) {
        ListColumn& column = table.columns[c];
        const double title = *std::max_element(column.texts[0].begin(), column.texts[0].end());
        const bool whole = c >= 4; // the amounts and dates
        std::array<double, kSteps.size()> keeps{};
        keeps[0] = title;
        for (const QString& text : rows.texts[c]) {
            std::vector<double> words;
            std::vector<ListWordPieces> pieces;
            const QStringList split = text.split(u' ', Qt::SkipEmptyParts);
            for (const QString& word : split) {
                words.push_back(width(word));
                pieces.push_back(whole ? ListWordPieces{} : piecesOf(word));
            }
            const double line = words.size() == 1 ? words[0] : words.empty() ? 0 : width(text);
            column.wish = std::max(column.wish, line);
            if (whole) {
                for (double& keep : keeps) {
                    keep = std::max(keep, line);
                }
                column.texts.push_back({line});
                column.pieces.emplace_back();
                continue;
            }
            for (qsizetype w = 0; w < split.size(); ++w) {
                const std::size_t at = static_cast<std::size_t>(w);
                const double wide = words[at];
                const auto size = letters(split[w]);
                double piece = 0; // the widest piece, or the word when it has none
                for (const ListPiece& p : pieces[at]) {
                    piece = std::max(piece, p.width + textBlank);
                }
                piece = c == 0 || pieces[at].empty() ? wide : piece;
                for (std::size_t k = 0; k < kSteps.size(); ++k) {
                    const Step& step = kSteps[k];
                    if (step.lines > 0) {
                        if (c != 0 && size > kLongest && wide > keeps[k]) {
                            keeps[k] = std::max(keeps[k], WidthInLines(wide, pieces[at], step.lines));
                        }
                    } else if (step.letters < 0 ? wide <= sized / 3 : step.letters > 0 && size <= step.letters) {
                        keeps[k] = std::max(keeps[k], step.letters < 0 ? wide : piece);
                    }
                }
            }
            for (std::size_t k = 0; k < kSteps.size(); ++k) {
                if (c == 1 && text.size() <= kSteps[k].phoneChars) {
                    keeps[k] = std::max(keeps[k], line);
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
    const std::array<double, 6> widths = SizeListColumns(table, sized);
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
