// The list over generated entries of many shapes, on A4 and Letter at margins of 0.25, 0.75, 1.5 and 2
// inches, measured with the real fonts and read back from what was drawn.

#include "ListFixture.h"

#include "platform/printer/TextMetrics.h"

#include <QRegularExpression>

#include <iostream>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace sectionstest {
namespace {

// A fixed sequence, so that every run prints the same lists.
struct Draw {
    uint64_t state = 0x2545F4914F6CDD1DULL;
    int operator()(int below)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(below));
    }
    int Between(int least, int most) { return least + (*this)(most - least + 1); }
    bool Chance(int percent) { return (*this)(100) < percent; }
};

// Letters about as often as names have them, with accents.
const QString kLower = QStringLiteral("aaaabcddeeeeeefghhiiiijkllllmnnnnooooprrrrsssttttuuvwyzäöüéèçñøåßðłį");
const QString kUpper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜÉÅÇØÆŁ");

int Letters(const QString& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }));
}

// A name's word of so many letters: capitalised, at times with a hyphen or an apostrophe inside.
QString NameWord(Draw& draw, int letters)
{
    QString word;
    for (int i = 0; i < letters; ++i) {
        word += i == 0 ? kUpper.at(draw(static_cast<int>(kUpper.size()))) : kLower.at(draw(static_cast<int>(kLower.size())));
    }
    if (letters >= 6 && draw.Chance(20)) {
        const int at = draw.Between(2, letters - 3);
        word = word.left(at) + u'-' + word.at(at).toUpper() + word.mid(at + 1);
    } else if (letters >= 4 && draw.Chance(10)) {
        word = word.left(1).toLower() + u'\'' + word.at(1).toUpper() + word.mid(2);
    }
    return word;
}

// The letters of a name's word by the list's shape: short, long, or mixed.
int NameLetters(Draw& draw, int shape)
{
    switch (shape) {
    case 0:
        return draw.Between(2, 7);
    case 1:
        return draw.Between(12, 40);
    default:
        return draw.Chance(80) ? draw.Between(2, 12) : draw.Chance(70) ? draw.Between(13, 20) : draw.Between(21, 40);
    }
}

// A phone of so many characters: digits in groups, at times a country code, an extension or a note.
QString Phone(Draw& draw, int length)
{
    static const std::array<const char*, 4> notes = {" (home)", " (cell)", " ext ", " (0)"};
    QString phone = draw.Chance(40) ? QStringLiteral("+%1 ").arg(draw.Between(1, 999)) : QString();
    if (draw.Chance(30)) {
        phone += QStringLiteral("(%1) ").arg(draw.Between(100, 999));
    }
    while (phone.size() < length) {
        for (int d = draw.Between(2, 4); d > 0; --d) {
            phone += QChar(u'0' + draw(10));
        }
        phone += draw.Chance(60) ? u' ' : u'-';
        if (draw.Chance(10)) {
            phone += QString::fromLatin1(notes[static_cast<std::size_t>(draw(4))]).trimmed() + u' ';
        }
    }
    phone = phone.left(length);
    while (!phone.isEmpty() && !phone.back().isLetterOrNumber() && phone.back() != u')') {
        phone.chop(1);
    }
    return phone;
}

// A certificate number of so many characters: pieces of letters and digits between hyphens and slashes.
QString CertificateNumber(Draw& draw, int length)
{
    QString number;
    while (number.size() < length) {
        const bool letters = draw.Chance(50);
        for (int n = draw.Between(1, 11); n > 0; --n) {
            number += letters ? kUpper.at(draw(26)) : QChar(u'0' + draw(10));
        }
        number += draw.Chance(75) ? u'-' : u'/';
    }
    number = number.left(length);
    while (number.endsWith(u'-') || number.endsWith(u'/')) {
        number.chop(1);
    }
    return number;
}

// The kinds of list: how many entries and what shape their names, phones and fields take.
struct Shape {
    int entries;
    int names;       // 0 short, 1 long, 2 mixed
    bool longPhones; // every phone of 30 characters
    int empty;       // percent of empty names, phones, jewelry and certificate numbers
};

std::vector<ListEntry> Entries(Draw& draw, const Shape& shape)
{
    static const std::array<const char*, 8> jewelry = {"Ring",     "Pendant", "Earrings (pair)", "Bracelet",
                                                       "Brooch",   "Necklace/pendant", "Watch", "Jade bangle"};
    static const std::array<const char*, 4> types = {"Insurance", "Estate", "Insurance Replacement", "Donation"};
    static const std::array<const char*, 4> cities = {"Portland", "Llanfairpwllgwyngyll", "St. Gallen", "Oslo"};
    std::vector<ListEntry> entries;
    for (int i = 0; i < shape.entries; ++i) {
        ListEntry e;
        QStringList first;
        for (int w = draw.Chance(25) ? 2 : 1; w > 0; --w) {
            first << NameWord(draw, NameLetters(draw, shape.names));
        }
        QStringList last;
        if (draw.Chance(15)) {
            last << (draw.Chance(50) ? QStringLiteral("von") : QStringLiteral("de la"));
        }
        last << NameWord(draw, NameLetters(draw, shape.names));
        e.first = draw(100) < shape.empty ? QString() : first.join(u' ');
        e.last = e.first.isEmpty() ? QString() : last.join(u' ');
        e.phone = draw(100) < shape.empty ? QString() : Phone(draw, shape.longPhones ? 30 : draw.Between(8, 30));
        e.jewelry =
            draw(100) < shape.empty ? QString() : QString::fromLatin1(jewelry[static_cast<std::size_t>(draw(8))]);
        e.certNo = draw(100) < shape.empty ? QString() : CertificateNumber(draw, draw.Between(4, 26));
        e.value = draw.Chance(5) ? 1234567.89F : static_cast<float>(draw(123456789)) / 100.0F;
        e.type = QString::fromLatin1(types[static_cast<std::size_t>(draw(4))]);
        e.mark = QStringLiteral("Selected");
        e.street = QStringLiteral("%1 %2").arg(draw.Between(1, 2000)).arg(draw.Chance(20) ? "Larkspur Avenue West, Flat 4B"
                                                                                          : "High St");
        e.city = QString::fromLatin1(cities[static_cast<std::size_t>(draw(4))]);
        e.updated = QDate(2026, 1, 1).addDays(draw(360));
        entries.push_back(e);
    }
    return entries;
}

// An entry as the list holds it: its cells' texts, and the lines each took as drawn.
struct ReadEntry {
    std::array<QString, 8> texts; // name, phone, jewelry, certificate number, value, date, address, type
    std::array<QStringList, 8> lines;
    std::array<std::vector<const platform::printer::RecordingTarget::Drawn*>, 8> drawn;
    int page = 0;
    int Lines() const
    {
        qsizetype first = 1;
        for (std::size_t c = 0; c < 6; ++c) {
            first = std::max(first, lines[c].size());
        }
        return static_cast<int>(first + std::max<qsizetype>({1, lines[6].size(), lines[7].size()}));
    }
};

constexpr std::size_t kName = 0, kPhone = 1, kNumber = 3, kValue = 4, kDate = 5, kAddress = 6, kType = 7;

struct Paper {
    const char* name;
    platform::printer::PaperGeometry geometry;
};
const std::array<Paper, 2> kPapers = {{{"A4", {11906, 16838, 0, 0}}, {"Letter", {12240, 15840, 0, 0}}}};
const std::array<double, 4> kMargins = {0.25, 0.75, 1.5, 2.0};

// What a reader may count on staying whole, and from how much room on.
enum Rule { kName10, kName20, kPhone14, kPhone20, kPiece10 };
const std::array<const char*, 5> kRuleNames = {"a name's word of up to 10 letters whole",
                                               "a name's word of 11 to 20 letters whole",
                                               "a phone of up to 14 characters on one line",
                                               "a phone of up to 20 characters in at most two lines",
                                               "a certificate number's piece of up to 10 characters whole"};
// From 0.75" on all of them; at 1.5" a name's words of up to 10 letters and the phones of up to 20 in two
// lines; at 2" the names' words. What gives way where the room holds less goes in the reverse of the list's
// tiers: a certificate number's pieces first, then a phone on one line, then a name's longer words.
bool Asserted(Rule rule, double margin)
{
    return margin < 1 || (margin < 2 && (rule == kName10 || rule == kPhone20)) || rule == kName10;
}

class ListSweepTest : public ListTest {
protected:
    // The entries' texts in the order the list prints them.
    std::vector<ReadEntry> Listed() const
    {
        std::vector<ReadEntry> entries;
        rsReportList.MoveFirst();
        ReportListReader reader;
        for (; !rsReportList.IsEOF(); rsReportList.MoveNext()) {
            reader.ReadRow();
            ReadEntry e;
            e.texts = {curClient.txtFullName,      curClient.txtTelephone,    curJewelry.txtJewelry,
                       curJewelry.txtCertNo,       curJewelry.txtGrandTotal,  curJewelry.txtU_Date,
                       curClient.txtAddressLine,   curJewelry.txtAppraisal_Type};
            for (QString& text : e.texts) {
                text = text.trimmed();
            }
            entries.push_back(e);
        }
        return entries;
    }

    void PrintOn(const Paper& paper, double margin, platform::printer::TextMetrics* metrics = nullptr)
    {
        recording.Clear();
        printer.UseRecording(&recording, paper.geometry);
        used = metrics != nullptr ? metrics : &fonts;
        printer.SetMetrics(used);
        settings::lyoLabel = printingtest::Element(10);
        settings::lyoLabel.FontBold = -1;
        settings::lyoText = printingtest::Element(10);
        settings::CurrentPageSetup.Left_Margin = static_cast<float>(margin);
        settings::CurrentPageSetup.Right_Margin = static_cast<float>(margin);
        settings::CurrentPageSetup.Top_Margin = static_cast<float>(topAndBottom);
        settings::CurrentPageSetup.Bottom_Margin = static_cast<float>(topAndBottom);
        numPrintComponent = 5;
        numPageNumber = 1;
        ComputePageLayout();
        printer.CurrentY = numTopY;
        PrintListing();
        printer.EndDoc();
    }

    // The cells of every entry from what was drawn, in the order drawn: a cell's lines stand one under the
    // other at its column's x; the first line's cells end with the date's, the second holds the address
    // and the type. Answers false when the drawing does not read so.
    bool ReadBack(std::vector<ReadEntry>& entries, const platform::printer::RecordingTarget::Drawn*& total) const
    {
        std::vector<double> starts;
        double x = numLeftX;
        for (const int16_t width : arrListColumnWidths) {
            starts.push_back(x);
            x += width;
        }
        static const QRegularExpression pageLine(QStringLiteral("^\\d+ of \\d+$"));
        std::vector<const platform::printer::RecordingTarget::Drawn*> texts;
        for (const auto& d : recording.drawn) {
            if (d.kind != printingtest::Kind::Text || d.font.bold || d.font.size != 10 || d.text.trimmed().isEmpty() ||
                pageLine.match(d.text).hasMatch()) {
                continue;
            }
            texts.push_back(&d);
        }
        if (texts.empty()) {
            return false;
        }
        const double lineHeight = used->LineHeight(texts.front()->font);
        std::size_t at = 0;
        const auto columnAt = [&](double x) {
            for (std::size_t c = 0; c < starts.size(); ++c) {
                if (std::abs(starts[c] - x) < 0.5) {
                    return static_cast<int>(c);
                }
            }
            return -1;
        };
        const auto run = [&](std::size_t cell, ReadEntry& e) {
            const double x0 = texts[at]->from.x();
            while (at < texts.size() && texts[at]->from.x() == x0 &&
                   (e.drawn[cell].empty() ||
                    (texts[at]->page == e.drawn[cell].back()->page &&
                     std::abs(texts[at]->from.y() - e.drawn[cell].back()->from.y() - lineHeight) < 0.5))) {
                e.lines[cell] << texts[at]->text.trimmed();
                e.drawn[cell].push_back(texts[at]);
                ++at;
            }
        };
        for (ReadEntry& e : entries) {
            for (;;) {
                if (at >= texts.size()) {
                    return false;
                }
                const int c = columnAt(texts[at]->from.x());
                if (c < 0) {
                    return false;
                }
                run(static_cast<std::size_t>(c), e);
                if (c == 5) {
                    break;
                }
            }
            e.page = e.drawn[kDate].front()->page;
            if (at >= texts.size() || texts[at]->from.x() != numLeftX) {
                return false;
            }
            run(kAddress, e);
            if (at >= texts.size()) {
                return false;
            }
            run(kType, e);
        }
        total = at + 1 == texts.size() ? texts[at] : nullptr;
        return total != nullptr;
    }

    platform::printer::QtTextMetrics fonts;
    platform::printer::TextMetrics* used = &fonts; // what the last list was measured with
    double topAndBottom = 0.5;                     // the margins at the top and the foot, inches
};

// The words of a text, and each word's pieces after its own hyphens and slashes.
QStringList Words(const QString& text)
{
    return text.split(u' ', Qt::SkipEmptyParts);
}
QStringList Pieces(const QString& word)
{
    static const QRegularExpression afterJoint(QStringLiteral("(?<=[-/])"));
    return word.split(afterJoint, Qt::SkipEmptyParts);
}
// Whether the text stands whole on one of the lines, between blanks or the line's ends.
bool OnOneLine(const QStringList& lines, const QString& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return Words(line).contains(text); });
}
// Whether the piece of the word stands on one line, the word's other pieces around it as they may.
bool PieceWhole(const QStringList& lines, const QString& piece)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(piece); });
}

TEST_F(ListSweepTest, GeneratedListsReadBackRightOnEitherPaperAtEveryMargin)
{
    // A few hundred lists: 25 of 1 to 35 entries, each on both papers at the four margins.
    const std::vector<Shape> shapes = {
        {1, 2, false, 0},  {1, 1, true, 0},   {2, 2, false, 0},  {3, 0, false, 0},  {3, 1, false, 20},
        {4, 2, true, 0},   {5, 2, false, 30}, {6, 0, false, 0},  {7, 1, false, 0},  {8, 2, false, 10},
        {9, 2, false, 0},  {10, 0, true, 0},  {11, 2, false, 0}, {12, 1, false, 0}, {13, 2, false, 20},
        {14, 0, false, 0}, {16, 2, true, 0},  {18, 2, false, 0}, {20, 1, false, 0}, {22, 2, false, 5},
        {24, 0, false, 0}, {26, 2, false, 0}, {28, 2, true, 10}, {30, 2, false, 0}, {35, 2, false, 0},
    };
    Draw draw;
    struct Counts {
        int lists = 0, amounts = 0, broken = 0, gutters = 0, totals = 0, compared = 0;
        std::map<Rule, std::map<std::string, std::map<double, int>>> checked, gaveWay;
    } counts;
    int shapeNumber = 0;
    for (const Shape& shape : shapes) {
        ++shapeNumber;
        SetUp();
        FillEntries(Entries(draw, shape));
        const std::vector<ReadEntry> listed = Listed();
        std::map<std::pair<int, double>, int> lines; // (paper, margin): the entries' lines
        for (std::size_t p = 0; p < kPapers.size(); ++p) {
            for (const double margin : kMargins) {
                const Paper& paper = kPapers[p];
                SCOPED_TRACE(testing::Message() << "list " << shapeNumber << " of " << shape.entries << " on "
                                                << paper.name << " at " << margin << "\"");
                PrintOn(paper, margin);
                std::vector<ReadEntry> entries = listed;
                const platform::printer::RecordingTarget::Drawn* total = nullptr;
                ASSERT_TRUE(ReadBack(entries, total));
                ++counts.lists;
                const double left = margin * 1440;
                const double right = paper.geometry.width - margin * 1440;
                const double gutter = 10 * 10; // an en space of the 10-point text
                int taken = 0;
                // Every word inside the margins, and columns a gutter apart on each line.
                std::map<std::pair<int, double>, std::vector<std::pair<double, double>>> rows;
                for (const auto& d : recording.drawn) {
                    if (d.kind != printingtest::Kind::Text) {
                        continue;
                    }
                    const double end = d.from.x() + fonts.LineWidth(d.font, d.text.trimmed());
                    EXPECT_GE(d.from.x(), left - 0.5) << d.text.toStdString();
                    EXPECT_LE(end, right + 0.5) << d.text.toStdString();
                    if (!d.font.bold && d.font.size == 10) {
                        rows[{d.page, d.from.y()}].push_back({d.from.x(), end});
                    }
                }
                for (auto& [at, cells] : rows) {
                    std::sort(cells.begin(), cells.end());
                    for (std::size_t i = 1; i < cells.size(); ++i) {
                        EXPECT_GE(cells[i].first - cells[i - 1].second, gutter - 0.5)
                            << "page " << at.first << " y " << at.second;
                        ++counts.gutters;
                    }
                }
                for (const ReadEntry& e : entries) {
                    taken += e.Lines();
                    // Nothing lost: each cell's lines hold its text.
                    for (std::size_t c = 0; c < e.texts.size(); ++c) {
                        EXPECT_EQ(e.lines[c].join(QString()).remove(u' '), QString(e.texts[c]).remove(u' '))
                            << c << ": " << e.texts[c].toStdString();
                    }
                    EXPECT_EQ(e.lines[kValue], QStringList{e.texts[kValue]});
                    EXPECT_EQ(e.lines[kDate], QStringList{e.texts[kDate]});
                    ++counts.amounts;
                    // What stays whole, by how much room there is; the rest is counted as it gave way.
                    const auto rule = [&](Rule which, bool held, const std::string& what) {
                        if (Asserted(which, margin)) {
                            EXPECT_TRUE(held) << what;
                        }
                        ++counts.checked[which][paper.name][margin];
                        counts.gaveWay[which][paper.name][margin] += held ? 0 : 1;
                    };
                    for (const QString& word : Words(e.texts[kName])) {
                        const bool whole = OnOneLine(e.lines[kName], word);
                        const std::string what = word.toStdString() + " in " + e.lines[kName].join(u'|').toStdString();
                        if (Letters(word) <= 10) {
                            rule(kName10, whole, what);
                        } else if (Letters(word) <= 20) {
                            rule(kName20, whole, what);
                        }
                    }
                    const QString& phone = e.texts[kPhone];
                    const std::string phoneLines = e.lines[kPhone].join(u'|').toStdString();
                    if (!phone.isEmpty() && phone.size() <= 14) {
                        rule(kPhone14, e.lines[kPhone].size() == 1, phoneLines);
                    }
                    if (!phone.isEmpty() && phone.size() <= 20) {
                        rule(kPhone20, e.lines[kPhone].size() <= 2, phoneLines);
                    }
                    for (const QString& piece : Pieces(e.texts[kNumber])) {
                        if (piece.size() <= 10) {
                            rule(kPiece10, PieceWhole(e.lines[kNumber], piece),
                                 piece.toStdString() + " in " + e.lines[kNumber].join(u'|').toStdString());
                        }
                    }
                    if (margin == 2) {
                        // A word broken inside leaves no line opening with a hyphen or slash, and no letter alone.
                        for (std::size_t c = 0; c < 6; ++c) {
                            const QStringList words = Words(e.texts[c]);
                            for (const QString& line : e.lines[c]) {
                                for (const QString& part : Words(line)) {
                                    if (words.contains(part)) {
                                        continue;
                                    }
                                    EXPECT_FALSE(part.startsWith(u'-') || part.startsWith(u'/')) << part.toStdString();
                                    EXPECT_GT(Letters(part), 1) << part.toStdString() << " of "
                                                                << e.texts[c].toStdString();
                                    ++counts.broken;
                                }
                            }
                        }
                    }
                }
                // The total on the page of the last entry.
                ASSERT_FALSE(entries.empty());
                EXPECT_EQ(total->page, entries.back().page);
                EXPECT_TRUE(total->text.startsWith(QStringLiteral("Total:")));
                ++counts.totals;
                lines[{static_cast<int>(p), margin}] = taken;
            }
        }
        // A wider room never takes more lines: Letter against A4, a smaller margin against a larger one.
        for (const double margin : kMargins) {
            EXPECT_LE((lines[{1, margin}]), (lines[{0, margin}])) << "Letter against A4 at " << margin << "\", list "
                                                                  << shapeNumber;
            ++counts.compared;
        }
        for (int p = 0; p < 2; ++p) {
            for (std::size_t m = 1; m < kMargins.size(); ++m) {
                EXPECT_LE((lines[{p, kMargins[m - 1]}]), (lines[{p, kMargins[m]}]))
                    << kPapers[static_cast<std::size_t>(p)].name << " at " << kMargins[m - 1] << "\" against "
                    << kMargins[m] << "\", list " << shapeNumber;
                ++counts.compared;
            }
        }
    }
    EXPECT_EQ(counts.lists, static_cast<int>(shapes.size()) * 8);
    for (const Rule which : {kName10, kName20, kPhone14, kPhone20, kPiece10}) {
        for (const Paper& paper : kPapers) {
            for (const double margin : kMargins) {
                EXPECT_GT(counts.checked[which][paper.name][margin], 40) << which << " " << paper.name << " " << margin;
                if (counts.gaveWay[which][paper.name][margin] > 0) {
                    std::cout << kRuleNames[which] << " on " << paper.name << " at " << margin << "\": "
                              << counts.gaveWay[which][paper.name][margin] << " of "
                              << counts.checked[which][paper.name][margin] << " gave way\n";
                }
            }
        }
    }
    EXPECT_GT(counts.broken, 50);
    EXPECT_GT(counts.gutters, 10000);
    EXPECT_EQ(counts.compared, static_cast<int>(shapes.size()) * 10);
    std::cout << "lists " << counts.lists << ", amounts " << counts.amounts << ", broken " << counts.broken
              << ", gutters " << counts.gutters << "\n";
}


// Every length of list from 1 to 48 entries on pages of a few entries each: the total stands on the page of
// the last entry, never alone on a page of its own.
TEST_F(ListSweepTest, TheTotalStandsOnThePageOfTheLastEntryAtEveryLength)
{
    Draw draw;
    FillEntries(Entries(draw, {48, 2, false, 0}));
    topAndBottom = 3;
    int lengths = 0;
    int pagesTurned = 0;
    for (int n = 1; n <= 48; ++n) {
        SCOPED_TRACE(n);
        numReportRows = static_cast<int16_t>(n);
        PrintOn(kPapers[1], 0.75, &stub); // measured by the stub: quick, and every length as likely
        std::vector<ReadEntry> entries = Listed();
        entries.resize(static_cast<std::size_t>(n));
        const platform::printer::RecordingTarget::Drawn* total = nullptr;
        ASSERT_TRUE(ReadBack(entries, total));
        EXPECT_EQ(total->page, entries.back().page);
        pagesTurned += entries.back().page > 1 && entries.back().page != entries[entries.size() - 2].page;
        ++lengths;
    }
    EXPECT_EQ(lengths, 48);
    EXPECT_GE(pagesTurned, 8); // the last entry begins a page at many lengths
}

// A printer whose printable area lies 14 pt in at the sides and 36 pt at the top: the list stands where it
// stands on a sheet printed whole, every margin from the paper's edge, its foot included.
TEST_F(ListSweepTest, OnAnInsetPrintableAreaTheListKeepsItsMarginsFromThePapersEdge)
{
    Draw draw;
    FillEntries(Entries(draw, {40, 2, false, 5}));
    const platform::printer::PaperGeometry whole = kPapers[0].geometry;
    platform::printer::PaperGeometry inset = whole;
    inset.offsetX = 14 * 20;
    inset.offsetY = 36 * 20;
    int compared = 0;
    for (const double margin : kMargins) {
        SCOPED_TRACE(margin);
        PrintOn({"A4", whole}, margin);
        std::vector<std::tuple<int, double, double, QString>> onWhole;
        for (const auto& d : recording.Of(printingtest::Kind::Text)) {
            onWhole.emplace_back(d.page, d.from.x(), d.from.y(), d.text);
        }
        PrintOn({"A4 inset", inset}, margin);
        std::vector<std::tuple<int, double, double, QString>> onInset;
        for (const auto& d : recording.Of(printingtest::Kind::Text)) {
            const double x = d.from.x() + inset.offsetX;
            const double y = d.from.y() + inset.offsetY;
            onInset.emplace_back(d.page, x, y, d.text);
            EXPECT_GE(x, margin * 1440 - 0.5) << d.text.toStdString();
            EXPECT_LE(x + fonts.LineWidth(d.font, d.text.trimmed()), whole.width - margin * 1440 + 0.5)
                << d.text.toStdString();
            EXPECT_GE(y, 0.5 * 1440 - 0.5) << d.text.toStdString();
            EXPECT_LE(y + fonts.LineHeight(d.font), whole.height - 0.5 * 1440 + 0.5) << d.text.toStdString();
        }
        ASSERT_GT(recording.PageCount(), 1);
        EXPECT_EQ(onInset, onWhole);
        ++compared;
    }
    EXPECT_EQ(compared, 4);
}

} // namespace
} // namespace sectionstest
