#include "printing/PageEngine.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/printer/MeasuringSurface.h"
#include "platform/printer/PrintTypes.h"
#include "platform/printer/Printer.h"
#include "printing/PrinterChoice.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>
#include <utility>
#include <vector>

namespace printing {

using platform::printer::FontSpec;
using platform::printer::Printer;
using platform::printer::PrintSurface;
using settings::PrintItem;

PrintSurface* objPrintTarget = nullptr;

int16_t numPrintComponent = 0;
int16_t numPageNumber = 0;
int16_t numPageCount = 0;
int16_t numSkipCertNoOnBreak = 0;

int16_t numUnitTwips = 0;
int16_t numTopY = 0;
int16_t numBottomY = 0;
int16_t numFooterHeight = 0;
int16_t numLeftX = 0;
int16_t numRightX = 0;
int16_t numSubTitleX = 0;
int16_t numSummaryX = 0;
int16_t numBorderInset = 0;
int16_t numDisclaimerGap = 0;
int16_t numGapX = 0;

PictureHolder pic2BPrinted;
std::array<PictureHolder, 5> picLogo;
PictureHolder picSignature;

namespace {

Printer* enginePrinter = nullptr;

// Positions are 16-bit twips: rounded halves to even, and held to the 16-bit range.
int16_t Round16(double value)
{
    const double rounded = platform::basic::RoundHalfEven(value);
    return static_cast<int16_t>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                           static_cast<double>(std::numeric_limits<int16_t>::max())));
}

PrintSurface& Target()
{
    return objPrintTarget ? *objPrintTarget : PrinterObject();
}

bool IsSet(int16_t flag)
{
    return flag != 0;
}

QString LeftTrimmed(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ') {
        ++i;
    }
    return text.mid(i);
}

void SetFont(PrintSurface& surface, const PrintItem& item)
{
    surface.SetFontName(item.FontName); // a refused name leaves "Arial"
    surface.SetFontSize(item.FontSize);
    surface.SetFontBold(IsSet(item.FontBold));
    surface.SetFontItalic(IsSet(item.FontItalic));
    surface.SetFontUnderline(IsSet(item.FontUnderline));
    surface.SetForeColor(item.FontColor);
}

void Measure(PrintSurface& surface, const QString& value)
{
    numLineHeight = static_cast<float>(surface.TextHeight(value));
    double width = 0;
    for (qsizetype start = 0; start < value.size(); start += 100) {
        width += surface.TextWidth(value.mid(start, 100));
    }
    numTextWidth = static_cast<float>(width);
}

int32_t BlackColor()
{
    return 0;
}

// The boxes of the texts standing on the page being drawn, so that a later text on the same line keeps
// clear of them: it ends a blank before the next one and wraps there, or goes to the next line. They
// belong to the page: a page that begins, on whatever surface, starts with none.
struct TextBox {
    double x1, y1, x2, y2;
};

struct PageTexts {
    const PrintSurface* target = nullptr;
    std::uint64_t page = 0;
    std::vector<TextBox> boxes;
};

// A text held back from the page: its place, font and colour.
struct HeldText {
    double x, y, width, height;
    FontSpec font;
    int32_t colour;
    QString text;
};

// The last line of a block that a value line closes, held back until the value line is placed: when the
// value line must go onto the next page, the line goes with it, so a value never stands apart from what
// it values.
// A label or a heading is held back the same way until what it introduces is placed, and goes with it.
struct HeldLine {
    PrintSurface* target = nullptr;
    std::uint64_t page = 0;
    std::vector<HeldText> texts;
    bool keepsWithNext = false; // its last text waits for the text that follows it
};

// Everything that placing texts and pictures moves, in one object: the values the section printers read
// (line height, the last picture, the running column), the texts standing on the page, the line held
// back and the blocks open. A dry run (MeasureLayout) works on a copy and drops it, so whatever a layout
// moves, the job goes on as it was.
struct PlacingState {
    float lineHeight = 0; // of the element whose font was applied last
    float textWidth = 0;  // of that element's value
    int16_t pictureX = 0; // the last picture painted; height 0: none
    int16_t pictureTop = 0;
    int16_t pictureHeight = 0;
    int16_t picturePage = 0;
    int16_t columnX = -1;
    int16_t valueX = 0;
    PageTexts pageTexts;
    TextSpan placedSpan; // of the texts the text being placed put on the page
    HeldLine heldLine;
    int valueBlocks = 0;       // blocks open (their last line is held back)
    bool closingBlock = false; // the text being placed is the value line that closes the block
    bool placingKept = false;  // the text being placed goes to the page of the text that follows it
    // Where the body of the page began after the head a break printed: a block's first line is not
    // carried onto another page.
    std::uint64_t bodyTopPage = 0;
    double bodyTop = 0;
};

PlacingState placing;

} // namespace

float& numLineHeight = placing.lineHeight;
float& numTextWidth = placing.textWidth;
int16_t& numPictureX = placing.pictureX;
int16_t& numPictureTop = placing.pictureTop;
int16_t& numPictureHeight = placing.pictureHeight;
int16_t& numPicturePage = placing.picturePage;
int16_t& numColumnX = placing.columnX;
int16_t& numValueX = placing.valueX;

namespace {

std::vector<TextBox>& PageBoxes()
{
    const PrintSurface& target = Target();
    PageTexts& texts = placing.pageTexts;
    if (texts.target != &target || texts.page != target.PageSerial()) {
        texts = {&target, target.PageSerial(), {}};
    }
    return texts.boxes;
}

// A box shares the line from y, h high, when they overlap by more than a third of the lower of the two.
bool OnLine(const TextBox& box, double y, double h)
{
    const double shared = std::min(box.y2, y + h) - std::max(box.y1, y);
    return shared > std::min(h, box.y2 - box.y1) / 3;
}

// The furthest end of the texts on the line that start left of x (-1 when none).
double EndOfTextsBefore(double x, double y, double h)
{
    double end = -1;
    for (const TextBox& box : PageBoxes()) {
        if (box.x1 < x && OnLine(box, y, h)) {
            end = std::max(end, box.x2);
        }
    }
    return end;
}

// The nearest start of the texts on the line that start at x or right of it (the largest value when none).
double StartOfTextAfter(double x, double y, double h)
{
    double start = std::numeric_limits<double>::max();
    for (const TextBox& box : PageBoxes()) {
        if (box.x1 >= x && OnLine(box, y, h)) {
            start = std::min(start, box.x1);
        }
    }
    return start;
}

double BlankWidth()
{
    return PrinterObject().TextWidth(QStringLiteral(" "));
}

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

int breaksUnderway = 0; // page breaks being printed: the head of a new page never breaks another

// The surface of the layout being measured (MeasureLayout): it draws nothing, and a page break on it is
// only noted.
platform::printer::MeasuringSurface* measuring = nullptr;

void SetSurfaceFont(PrintSurface& surface, const FontSpec& font)
{
    surface.SetFontName(font.name);
    surface.SetFontSize(font.size);
    surface.SetFontBold(font.bold);
    surface.SetFontItalic(font.italic);
    surface.SetFontUnderline(font.underline);
}

void DrawHeldLine()
{
    if (measuring) {
        return; // the held line belongs to the page being measured for
    }
    HeldLine held = std::exchange(placing.heldLine, HeldLine{});
    if (held.texts.empty() || !held.target || held.target->PageSerial() != held.page) {
        return; // that page has ended
    }
    PrintSurface& target = *held.target;
    const FontSpec font = target.Font();
    const int32_t colour = target.ForeColor();
    const double x = target.CurrentX;
    const double y = target.CurrentY;
    for (const HeldText& text : held.texts) {
        SetSurfaceFont(target, text.font);
        target.SetForeColor(text.colour);
        target.CurrentX = text.x;
        target.CurrentY = text.y;
        target.Print(text.text);
    }
    SetSurfaceFont(target, font);
    target.SetForeColor(colour);
    target.CurrentX = x;
    target.CurrentY = y;
}

// Prints a value whose font was applied last at the cursor, and keeps its box. Inside a block closed by a
// value line, the block's last line is held back.
void PrintValue(const QString& value)
{
    PrintSurface& target = Target();
    const double width = numTextWidth;
    const double height = numLineHeight;
    if (width > 0 && !value.trimmed().isEmpty()) {
        PageBoxes().push_back({target.CurrentX, target.CurrentY, target.CurrentX + width, target.CurrentY + height});
        const bool none = placing.placedSpan.left > placing.placedSpan.right;
        placing.placedSpan.left = none ? target.CurrentX : std::min(placing.placedSpan.left, target.CurrentX);
        placing.placedSpan.right =
            none ? target.CurrentX + width : std::max(placing.placedSpan.right, target.CurrentX + width);
    }
    if (measuring) {
        target.CurrentX += target.TextWidth(value);
        return;
    }
    const bool holdable = breaksUnderway == 0 && !value.isEmpty() && !HasLineBreak(value);
    const bool kept = placing.placingKept && holdable;
    const bool hold = kept || (placing.valueBlocks > 0 && holdable);
    const bool samePage = !placing.heldLine.texts.empty() && placing.heldLine.target == &target &&
                          placing.heldLine.page == target.PageSerial();
    // A text on the held line joins it; so do the text after a label or heading that waits for it (a label
    // under its heading, a value under its label) and every line of the value line that closes the block
    // (it takes the block's last line along whichever of its lines breaks).
    const bool joins = samePage && (placing.heldLine.texts.back().y == target.CurrentY ||
                                    placing.heldLine.keepsWithNext || placing.closingBlock);
    if (!placing.heldLine.texts.empty() && !(hold && joins)) {
        DrawHeldLine();
    }
    if (!hold) {
        target.Print(value);
        return;
    }
    placing.heldLine.target = &target;
    placing.heldLine.page = target.PageSerial();
    placing.heldLine.keepsWithNext = kept;
    placing.heldLine.texts.push_back(
        {target.CurrentX, target.CurrentY, width, height, target.Font(), target.ForeColor(), value});
    target.CurrentX += target.TextWidth(value);
}

// The held line, taken off its page to go onto the next one: only a line of the page being drawn. The
// first line of the page's body stays (a block taller than a page would go on moving); what is held
// below it goes.
std::vector<HeldText> TakeHeldLine()
{
    const PrintSurface& target = Target();
    HeldLine& held = placing.heldLine;
    if (held.texts.empty() || held.target != &target || held.page != target.PageSerial()) {
        return {};
    }
    if (placing.bodyTopPage != held.page) {
        return std::exchange(held, HeldLine{}).texts;
    }
    const auto below = std::stable_partition(held.texts.begin(), held.texts.end(),
                                             [](const HeldText& text) { return text.y <= placing.bodyTop + 0.5; });
    std::vector<HeldText> carried(below, held.texts.end());
    held.texts.erase(below, held.texts.end());
    return carried;
}

// A label or heading waits for the text that follows on its line or the line under it. When the cursor
// goes further down with nothing printed, nothing follows it: it is drawn where it stands.
void ReleaseKeptText()
{
    const PrintSurface& target = Target();
    if (measuring || placing.valueBlocks > 0 || !placing.heldLine.keepsWithNext || placing.heldLine.texts.empty() ||
        placing.heldLine.target != &target || placing.heldLine.page != target.PageSerial()) {
        return;
    }
    if (target.CurrentY > placing.heldLine.texts.back().y + placing.heldLine.texts.back().height + 0.5) {
        DrawHeldLine();
    }
}

// CR, LF and CR LF each end a line of a wrapped text (the program's own text boxes store LF alone).
bool IsLineBreakAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    return c == u'\r' || (c == u'\n' && (i == 0 || text.at(i - 1) != u'\r'));
}

// The widths of the words of one wrapped text, each measured once in each font it is measured in (a text
// repeats its words), so a line's width is the sum of its words' and blanks' widths rather than a
// measure of every growing line.
class WordWidths {
public:
    explicit WordWidths(PrintSurface& surface) : surface_(surface) {}

    double Of(const QString& word)
    {
        Widths& widths = Current();
        const auto found = widths.words.constFind(word);
        if (found != widths.words.constEnd()) {
            return found.value();
        }
        const double width = surface_.TextWidth(word);
        widths.words.insert(word, width);
        return width;
    }

    double Blank()
    {
        Widths& widths = Current();
        if (widths.blank < 0) {
            widths.blank = surface_.TextWidth(QStringLiteral(" "));
        }
        return widths.blank;
    }

private:
    struct Widths {
        FontSpec font;
        QHash<QString, double> words;
        double blank = -1;
    };

    // A page break inside the text prints the page's furniture in other fonts; each font keeps its own.
    Widths& Current()
    {
        const FontSpec& font = surface_.Font();
        if (last_ && last_->font == font) {
            return *last_;
        }
        auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const Widths& w) { return w.font == font; });
        if (found == fonts_.end()) {
            fonts_.push_back(Widths{font, {}, -1});
            found = std::prev(fonts_.end());
        }
        last_ = &*found;
        return *last_;
    }

    PrintSurface& surface_;
    std::list<Widths> fonts_; // stable addresses
    Widths* last_ = nullptr;
};

// The share of the width around the edge within which a line is measured whole rather than summed.
constexpr double kWholeLineBand = 0.05;

bool EndsWord(QChar c)
{
    return c == u' ' || c == u'\r' || c == u'\n';
}

qsizetype WordEnd(const QString& text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && !EndsWord(text.at(end))) {
        ++end;
    }
    return end;
}

// A number: digits with the signs around them, no letter.
bool IsNumber(QStringView word)
{
    bool digit = false;
    for (const QChar c : word) {
        if (c.isLetter()) {
            return false;
        }
        digit = digit || c.isDigit();
    }
    return digit;
}

// A separator: neither a letter nor a digit in it (";", "-", "/").
bool IsSeparator(QStringView word)
{
    return std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The names of the months and the days of the week, in the user's language and in English, as a date
// writes them out.
struct DateNames {
    QSet<QString> names;
    QSet<QChar> initials; // a quick no for most words
    qsizetype longest = 0;
};

bool IsDateName(QStringView word)
{
    static const DateNames dates = [] {
        QSet<QString> all;
        for (const QLocale& locale : {QLocale::system(), QLocale::c()}) {
            for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                for (int month = 1; month <= 12; ++month) {
                    all.insert(locale.monthName(month, format).toCaseFolded());
                    all.insert(locale.standaloneMonthName(month, format).toCaseFolded());
                }
                for (int day = 1; day <= 7; ++day) {
                    all.insert(locale.dayName(day, format).toCaseFolded());
                }
            }
        }
        all.remove(QString());
        DateNames dates{all, {}, 0};
        for (const QString& name : all) {
            dates.initials.insert(name.front());
            dates.longest = std::max(dates.longest, name.size());
        }
        return dates;
    }();
    while (!word.isEmpty() && (word.back() == u',' || word.back() == u'.')) {
        word.chop(1);
    }
    if (word.isEmpty() || word.size() > dates.longest || !word.front().isLetter() ||
        !dates.initials.contains(word.front().toCaseFolded())) {
        return false;
    }
    return dates.names.contains(word.toString().toCaseFolded());
}

// Whether one blank between two words binds them, so that no line ends between them: a number and its
// unit ("3.75 mm", "34.5 degrees"), a word and the separator after it ("mm ;"), and the parts of a
// written date ("Thursday, December 17, 2027", "17 December 2027"). previous is the word before.
bool Binds(QStringView previous, QStringView before, QStringView after)
{
    if (after.isEmpty()) {
        return false;
    }
    if (IsSeparator(after) || (IsNumber(before) && (after.front().isLetter() || after.front() == u'%'))) {
        return true;
    }
    if (!after.front().isLetterOrNumber() || (!before.back().isLetterOrNumber() && before.back() != u',')) {
        return false;
    }
    // A date: its month or day name with the number or name after it, and the day with its year.
    return (IsDateName(before) && (IsNumber(after) || IsDateName(after))) ||
           (IsNumber(before) && IsNumber(after) && IsDateName(previous));
}

// The end of the words from index from that go onto a line together: the word there, and every word bound
// to the one before it by a single blank.
qsizetype BoundWordsEnd(const QString& text, qsizetype from)
{
    qsizetype previous = from;
    qsizetype start = from;
    qsizetype end = WordEnd(text, from);
    while (end + 1 < text.size() && text.at(end) == u' ' && !EndsWord(text.at(end + 1))) {
        const qsizetype next = WordEnd(text, end + 1);
        const QStringView before = QStringView(text).mid(start, end - start);
        const QStringView earlier =
            start > previous ? QStringView(text).mid(previous, start - 1 - previous) : QStringView();
        if (!Binds(earlier, before, QStringView(text).mid(end + 1, next - end - 1))) {
            break;
        }
        previous = start;
        start = end + 1;
        end = next;
    }
    return end;
}

// Called with the width of a piece of text that is wider than the room of the empty line it would start,
// whether it is words bound together, and for a single word the width of what must stand whole on a line
// it is broken on (its first piece up to its own hyphen or slash, else its first two letters) and of its
// first two letters: it may move the text on to where there is more room, answering whether it did.
using RoomierPlace = std::function<bool(double, bool, double, double)>;

// Where a word may break: after its first hyphen or slash that has two characters before it and one after
// (the end of its first piece); 0 when it has none.
qsizetype FirstJointEnd(QStringView word)
{
    for (qsizetype j = 2; j + 1 < word.size(); ++j) {
        if (word.at(j) == u'-' || word.at(j) == u'/') {
            return j + 1;
        }
    }
    return 0;
}

// The word wrap of running text from index from: a line ends at CR, LF or CR LF, or at a blank before
// the words that would make it wider than available(). Words bound together (a number and its unit, a
// word and the separator after it) go onto the next line together. Words that alone are wider than
// their line are offered a roomier place first; only a word wider than its line is then broken, after
// its last hyphen or slash that fits, else where its next character would not fit (one sooner where the
// next line would open with a hyphen or slash, or hold the word's last letter alone). printLine(line, end, last)
// prints one line, end being the index after the characters it completes (its line break included), and
// answers whether to go on.
void WrapLines(const QString& text, qsizetype from, const std::function<double()>& available,
               const std::function<bool(const QString&, qsizetype, bool)>& printLine, const RoomierPlace& roomier = {})
{
    PrintSurface& target = Target();
    WordWidths widths(target);
    QString line;
    double lineWidth = 0;
    const qsizetype n = text.size();
    qsizetype i = from;
    qsizetype unbound = -1; // words from here go alone: together they are wider than any line
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            if (IsLineBreakAt(text, i)) {
                const bool pair = c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n';
                if (!printLine(line, pair ? i + 2 : i + 1, false)) {
                    return;
                }
                line.clear();
                lineWidth = 0;
            }
            ++i;
            continue;
        }
        if (c == u' ') {
            line += u' ';
            lineWidth += widths.Blank();
            ++i;
            continue;
        }
        const qsizetype end = i == unbound ? WordEnd(text, i) : BoundWordsEnd(text, i);
        double width = 0;
        for (qsizetype w = i; w < end;) {
            const qsizetype wordEnd = WordEnd(text, w);
            width += widths.Of(text.mid(w, wordEnd - w)) + (wordEnd < end ? widths.Blank() : 0);
            w = wordEnd + 1;
        }
        const QString words = text.mid(i, end - i);
        double fitted = lineWidth + width;
        if (!line.isEmpty() && std::abs(fitted - available()) <= kWholeLineBand * available()) {
            // Near the edge the line is measured whole: the kerning across its blanks may differ from
            // the sum of its words.
            fitted = target.TextWidth(line + words);
        }
        if (fitted > available() && !line.isEmpty()) {
            // The words start the next line.
            if (!printLine(line, i, false)) {
                return;
            }
            line.clear();
            fitted = width;
        }
        if (fitted <= available()) {
            line += words;
            lineWidth = fitted;
            i = end;
            continue;
        }
        const qsizetype wordEnd = WordEnd(text, i);
        double lead = 0;
        double twoLetters = 0;
        if (roomier && end == wordEnd) {
            const QStringView word = QStringView(text).mid(i, wordEnd - i);
            const qsizetype joint = FirstJointEnd(word);
            twoLetters = target.TextWidth(word.left(2).toString());
            lead = joint > 0 ? target.TextWidth(word.left(joint).toString()) : twoLetters;
        }
        if (roomier && roomier(width, end > wordEnd, lead, twoLetters)) {
            continue; // tried again where there is more room
        }
        if (end > wordEnd) {
            unbound = i; // bound words wider than the line: each goes on its own
            continue;
        }
        // A word wider than a whole line.
        QString piece;
        qsizetype pieceStart = i;
        for (qsizetype k = i; k < end; ++k) {
            while (!piece.isEmpty() && target.TextWidth(piece + text.at(k)) > available()) {
                // Letters and digits of the text from..to, and the end of the piece from on (its hyphen or slash
                // included, else the word's end).
                const auto lettersIn = [&](qsizetype from, qsizetype to) {
                    const QStringView part = QStringView(text).mid(from, to - from);
                    return std::count_if(part.begin(), part.end(), [](QChar c) { return c.isLetterOrNumber(); });
                };
                const auto pieceEnd = [&](qsizetype from) {
                    for (qsizetype j = from; j < end; ++j) {
                        if (text.at(j) == u'-' || text.at(j) == u'/') {
                            return j + 1;
                        }
                    }
                    return end;
                };
                // The piece's last hyphen or slash after two characters that leaves two letters or digits after it.
                qsizetype joint = -1;
                for (qsizetype j = piece.size() - 1; j > 1 && joint < 0; --j) {
                    const bool breaks = piece.at(j) == u'-' || piece.at(j) == u'/';
                    joint = breaks && lettersIn(pieceStart + j + 1, end) >= 2 ? j : -1;
                }
                qsizetype cut = joint > 0 ? joint + 1 : piece.size();
                // Cut mid-word, letters go back with the rest rather than leave the next line opening with a hyphen
                // or slash, or holding less than two letters or digits of the word or of the piece it goes on with.
                const auto tooLittleLeft = [&] {
                    const qsizetype at = pieceStart + cut;
                    return text.at(at) == u'-' || text.at(at) == u'/' || lettersIn(at, end) < 2 ||
                           lettersIn(at, pieceEnd(at)) < 2;
                };
                while (joint <= 0 && cut > 2 && tooLittleLeft()) {
                    --cut;
                }
                if (!printLine(piece.left(cut), pieceStart + cut, false)) {
                    return;
                }
                piece = piece.mid(cut);
                pieceStart += cut;
            }
            piece += text.at(k);
        }
        line = piece;
        lineWidth = target.TextWidth(piece);
        i = end;
    }
    if (!line.isEmpty()) {
        printLine(line, n, true);
    }
}

// The width of text in the element's font.
double WidthIn(const PrintItem& item, const QString& text)
{
    PrintItem measured = item;
    measured.Value = text;
    ApplyPrintFont(measured);
    return numTextWidth;
}

// Text beside a picture stops short of the picture's left edge by two gaps.
bool RunsIntoPicture(double x, double width)
{
    return TextBesidePicture() && x + width > numPictureX - 2.0 * numGapX;
}

QString FirstWord(const QString& text)
{
    return text.left(WordEnd(text, 0));
}

// Within this much (twips) two texts count as touching rather than overlapping.
constexpr double kTouching = 0.5;

// Whether a text at y stands beside the last picture painted.
bool BesidePictureAt(double y)
{
    return numPictureHeight > 0 && numPicturePage == numPageNumber && y < numPictureTop + numPictureHeight;
}

// The right limit of a text from x on the line at y, h high: the text's right limit (or the end of its
// column), short of a picture it stands beside, and a blank before the next text on the line.
double LineLimitAt(double x, double y, double h, double right = numRightX)
{
    double limit = right;
    if (BesidePictureAt(y) && x < numPictureX) {
        limit = std::min(limit, numPictureX - 2.0 * numGapX);
    }
    const double next = StartOfTextAfter(x, y, h);
    if (next < std::numeric_limits<double>::max()) {
        limit = std::min(limit, next - BlankWidth());
    }
    return limit;
}

double LineLimit(double x, double h)
{
    return LineLimitAt(x, Target().CurrentY, h);
}

bool PlacedByAlignment(const PrintItem& item)
{
    return item.Align == 0 || item.Align == 1 || item.Align == 2;
}

bool RightOrCentred(const PrintItem& item)
{
    return item.Align == 1 || item.Align == 2;
}

// Whether the element's value (its font applied), at the cursor, would meet a text already on its line:
// one that ends past its start (a blank past it for an element placed by its alignment), or one to its
// right that leaves no room for its first word (for a right or centred element, for all of it).
bool MeetsTextOnLine(const PrintItem& item)
{
    const PrintSurface& target = Target();
    const double x = target.CurrentX;
    const double h = numLineHeight;
    const double width = numTextWidth;
    const double blank = BlankWidth();
    const double before = EndOfTextsBefore(x, target.CurrentY, h);
    if (before >= 0 && before + (PlacedByAlignment(item) ? blank : 0) > x + kTouching) {
        return true;
    }
    const double after = StartOfTextAfter(x, target.CurrentY, h);
    if (after == std::numeric_limits<double>::max()) {
        return false;
    }
    double needed = width;
    if (!RightOrCentred(item)) {
        needed = std::min(WidthIn(item, FirstWord(LeftTrimmed(item.Value))), width);
        numTextWidth = static_cast<float>(width); // the element's own measure again
    }
    return x + needed + blank > after + kTouching;
}

// Whether a line at y would run into the footer.
bool RunsIntoFooter(double y)
{
    return y + numLineHeight > numBottomY - numFooterHeight;
}

// Breaks the page when the element's line would run into the footer.
void BreakBeforeFooter(const PrintItem& item)
{
    PrintSurface& target = Target();
    if (!RunsIntoFooter(target.CurrentY)) {
        return;
    }
    if (measuring) {
        measuring->NewPage();
        return;
    }
    BreakPageCarrying(placing.closingBlock);
    ApplyPrintFont(item);
}

// How a text stands on the page.
struct TextPlace {
    // From its alignment's x, or from the cursor as it stands.
    bool atCursor = false;
    // A column from columnX, columnWidth wide: the text's lines stay within it and go on at its x.
    double columnX = -1;
    double columnWidth = 0;
    // The page's furniture at its own place (the foot, the disclaimer): it never breaks the page nor goes
    // down a line.
    bool furniture = false;
    // A label or heading: it goes to the page of the text that follows it.
    bool keepWithNext = false;
    // Where the lines after the first go on, and their right limit (-1: by the text's place).
    double wrapX = -1;
    double right = -1;
};

// Moves the element's line down while it would meet a text already on the line. The head of a page,
// printed at its own places, goes down only where the page has room.
void KeepClearOfLine(const PrintItem& item, const TextPlace& place)
{
    PrintSurface& target = Target();
    for (int moves = 0; moves < 1000 && MeetsTextOnLine(item); ++moves) {
        const double below = target.CurrentY + numLineHeight;
        if (RunsIntoFooter(below) && breaksUnderway > 0) {
            return;
        }
        const double x = target.CurrentX;
        target.CurrentY = below;
        BreakBeforeFooter(item);
        const bool aligned = !place.atCursor && place.columnX < 0 && (RightOrCentred(item) || item.Align == 0);
        target.CurrentX = aligned ? AlignedX(item) : x;
    }
}

// The column where the lines of a wrapped value go on: the value's own x, unless too little room is
// left there, then the value column or the left margin.
double WrapColumn(double x)
{
    if (numRightX - x >= (numRightX - numLeftX) / 4.0) {
        return x;
    }
    return x > numSubTitleX ? numSubTitleX : numLeftX;
}

// How the lines of a value stand: where the lines after the first go on and how far each may reach.
struct LineRoom {
    double wrapX = 0;     // the x of the lines after the first
    double right = 0;     // the right limit of every line: the text's, or its column's end
    bool aligned = false; // right or centred lines: each has the whole text width
    // Words too wide for where the value starts may go to the next line, or below a picture beside them.
    bool movesOn = true;
    // Short of a picture the line stands beside and of the next text on it (not in a column of its own).
    bool clearOfPage = true;
    // A line that would run into the footer begins the next page (the page's furniture stays where it is).
    bool breaksPage = true;
    // Words bound together that fit no line from the wrap column go on from the left margin, and the
    // value's lines after them too: a number never stands apart from its unit.
    bool widensToMargin = false;
};

// The room of a line of the value from x at y: up to its right limit, short of a picture it stands beside,
// and a blank before the next text on the line. A line that begins the next page has nothing of this page
// beside it (its foot and disclaimer least of all).
double RoomAt(const LineRoom& room, double x, double y)
{
    if (room.aligned) {
        return static_cast<double>(numRightX - numLeftX);
    }
    const bool onThisPage = !room.breaksPage || !RunsIntoFooter(y);
    return (room.clearOfPage && onThisPage ? LineLimitAt(x, y, numLineHeight, room.right) : room.right) - x;
}

// The wrap of every value, from index from of text with its first line at x on the cursor's line:
// WrapLines' breaks in the room of each line. Words that do not fit where the value starts go on the next
// line when there is more room there (it starts further left, or they fit there), and beside a picture
// below it when there is more room there. moveTo(y) puts the cursor on the line at y (which may begin a
// page) and answers its y; printLine(line, end, last, x) prints a line at x on the cursor's line and
// answers whether to go on. Answers the lines taken.
int WrapValue(const QString& text, qsizetype from, const LineRoom& valueRoom, double x,
              const std::function<double(double)>& moveTo,
              const std::function<bool(const QString&, qsizetype, bool, double)>& printLine)
{
    LineRoom room = valueRoom;
    double y = Target().CurrentY;
    double available = RoomAt(room, x, y);
    int lines = 1;
    bool first = true;
    bool onFreshLine = false; // moved on to a line of its own that the next line printed takes
    const auto goTo = [&](double toY) {
        y = moveTo(toY);
        x = room.wrapX;
        available = RoomAt(room, x, y);
    };
    const auto roomier = [&](double width, bool bound, double lead, double twoLetters) {
        if (!room.movesOn) {
            return false;
        }
        const double next = y + numLineHeight;
        const double nextRoom = RoomAt(room, room.wrapX, next);
        // A word that fits the next line goes there whole; one longer than that goes there too when its
        // first piece would be cut here but stands whole there, or when not even two of its letters fit here.
        if (first && nextRoom > available &&
            (width <= nextRoom || (lead > available && (lead <= nextRoom || twoLetters > available)))) {
            goTo(next);
            ++lines;
            return true;
        }
        const double below = numPictureTop + numPictureHeight + static_cast<double>(numGapX);
        const bool besidePicture = BesidePictureAt(y);
        if (besidePicture && RoomAt(room, room.wrapX, below) > available) {
            goTo(below);
            return true;
        }
        if (bound && room.widensToMargin && room.wrapX > numLeftX) {
            for (const double at : {next, besidePicture ? below : next}) {
                if (width <= RoomAt(room, numLeftX, at)) {
                    room.wrapX = numLeftX;
                    goTo(at);
                    ++lines;
                    onFreshLine = true;
                    return true;
                }
            }
        }
        return false;
    };
    WrapLines(
        text, from, [&] { return available; },
        [&](const QString& line, qsizetype end, bool last) {
            if (!first && !onFreshLine) {
                goTo(y + numLineHeight);
                ++lines;
            }
            first = false;
            onFreshLine = false;
            const bool goesOn = printLine(line, end, last, x);
            if (goesOn && !last) {
                available = RoomAt(room, room.wrapX, y + numLineHeight); // the words of the next line fit there
            }
            return goesOn;
        },
        roomier);
    return lines;
}

// Prints the element's value at the cursor (its font applied, the cursor at its first line's x). A value
// that does not fit the line's room wraps (WrapValue); its lines go on in its column, or each at the
// element's alignment, and may break the page. The cursor stays after the last line. Answers the lines
// taken.
int PrintFitted(const PrintItem& item, const TextPlace& place)
{
    PrintSurface& target = Target();
    const bool column = place.columnX >= 0;
    const double x = target.CurrentX;
    LineRoom room;
    // A right or centred element has kept clear of the line's texts already: its room is the text width.
    room.aligned = !column && RightOrCentred(item);
    room.right = column ? place.columnX + place.columnWidth : place.right >= 0 ? place.right : numRightX;
    room.wrapX = column ? place.columnX : room.aligned ? x : place.wrapX >= 0 ? place.wrapX : WrapColumn(x);
    room.movesOn = !room.aligned && !place.furniture;
    room.breaksPage = !place.furniture;
    room.widensToMargin = room.movesOn && !column;
    const bool fits = room.aligned ? x >= numLeftX - kTouching && x + numTextWidth <= numRightX + kTouching
                                   : numTextWidth <= RoomAt(room, x, target.CurrentY) + kTouching;
    if (fits && !HasLineBreak(item.Value)) {
        PrintValue(item.Value);
        return 1;
    }

    PrintItem element = item;
    const QString value = item.Value; // the element may be one the page break prints with
    return WrapValue(
        value, 0, room, x,
        [&](double y) {
            target.CurrentY = y;
            target.CurrentX = room.wrapX;
            if (!place.furniture) {
                BreakBeforeFooter(element);
            }
            return target.CurrentY;
        },
        [&](const QString& line, qsizetype, bool, double lineX) {
            element.Value = line;
            ApplyPrintFont(element);
            target.CurrentX = room.aligned ? AlignedX(element) : lineX;
            PrintValue(line);
            return true;
        });
}

// The one way a text goes onto the page: at its alignment or the cursor, or in a column; the page breaks
// first when its line would run into the footer, it keeps clear of the texts already on its line, and it
// wraps in the room it has (see PrintFitted). The page's furniture stays where it is put. Answers the y of
// its first line and the lines it took.
std::pair<double, int> PlaceText(const PrintItem& item, const TextPlace& place)
{
    placing.placedSpan = TextSpan{};
    ApplyPrintFont(item);
    PrintSurface& target = Target();
    if (HasLineBreak(item.Value)) { // its lines go one by one: the height of one
        numLineHeight = static_cast<float>((TargetIsPrinter() ? target : PrinterObject()).TextHeight(QString()));
    }
    if (place.columnX >= 0) {
        target.CurrentX = place.columnX;
    } else if (!place.atCursor) {
        target.CurrentX = AlignedX(item);
    }
    if (!place.furniture) {
        BreakBeforeFooter(item);
        KeepClearOfLine(item, place);
    }
    const double top = target.CurrentY;
    placing.placingKept = place.keepWithNext && !place.furniture;
    const int lines = PrintFitted(item, place);
    placing.placingKept = false;
    return {top, lines};
}

void DefaultPageHeader()
{
    numFooterHeight = 0;
    Target().CurrentY = numTopY;
}

void DefaultSavePreviewPage()
{
    Target().NewPage();
}

PageFrameRoutines& Routines()
{
    static PageFrameRoutines routines;
    return routines;
}

void Call(const std::function<void()>& routine)
{
    if (routine) {
        routine();
    }
}

} // namespace

double PictureHolder::ScaleWidth() const
{
    return static_cast<double>(Picture.width()) * platform::printer::kTwipsPerPicturePixel;
}

double PictureHolder::ScaleHeight() const
{
    return static_cast<double>(Picture.height()) * platform::printer::kTwipsPerPicturePixel;
}

Printer& PrinterObject()
{
    if (enginePrinter) {
        return *enginePrinter;
    }
    // The first use hands the program's printer to the shell's printer set-up as well.
    static const bool installed = (InstallProgramPrinter(), true);
    (void)installed;
    return Printer::Program();
}

void UsePrinterObject(Printer* printer)
{
    enginePrinter = printer;
}

bool UsingProgramPrinter()
{
    return enginePrinter == nullptr;
}

bool TargetIsPrinter()
{
    return &Target() == static_cast<PrintSurface*>(&PrinterObject());
}

PageFrameRoutines& PageFrame()
{
    static const bool initialised = (ResetPageFrame(), true);
    (void)initialised;
    return Routines();
}

void ResetPageFrame()
{
    PageFrameRoutines& routines = Routines();
    routines = PageFrameRoutines{};
    routines.PrintPageHeader = DefaultPageHeader;
    routines.SavePreviewPage = DefaultSavePreviewPage;
}

// ---- Cursor and lines ----

void SkipLines(float lines)
{
    Target().CurrentY += std::floor(static_cast<double>(numLineHeight) * lines);
    ReleaseKeptText();
}

void SkipLineFraction(int16_t divisor)
{
    if (divisor == 0) {
        return;
    }
    Target().CurrentY += Round16(numLineHeight) / divisor; // integer division drops the fraction
    Target().CurrentX = 0;
    ReleaseKeptText();
}

void PrintNewLine()
{
    Target().CurrentY += numLineHeight;
    Target().CurrentX = 0;
    ReleaseKeptText();
}

int16_t AlignedX(const PrintItem& item)
{
    switch (item.Align) {
    case 0:
        return numLeftX;
    case 1:
        return Round16(numRightX - static_cast<double>(numTextWidth));
    case 2:
        return Round16((numRightX - numLeftX - static_cast<double>(numTextWidth)) / 2 + numLeftX);
    default:
        return Round16(Target().CurrentX);
    }
}

int16_t AvailableWidth(bool twoThirds)
{
    const double x = Target().CurrentX;
    if (twoThirds) {
        return Round16(numRightX - numRightX / 3 - x);
    }
    return Round16(LineLimit(x, numLineHeight) - x);
}

// ---- Fonts ----

void ApplyPrintFont(const PrintItem& item)
{
    PrintSurface& target = Target();
    SetFont(target, item);
    Measure(target, item.Value);
    if (!TargetIsPrinter() && !(measuring && &target.Metrics() == &PrinterObject().Metrics())) {
        // The preview lays out with the printer's line heights and widths.
        Printer& printer = PrinterObject();
        SetFont(printer, item);
        Measure(printer, item.Value);
    }
}

// ---- Printing elements ----

void PrintItemAligned(const PrintItem& item)
{
    PlaceText(item, {});
}

void PrintLabelAligned(const PrintItem& item)
{
    PlaceText(item, {.keepWithNext = true});
}

TextSpan LastPrintedSpan()
{
    return placing.placedSpan;
}

void PrintItemAtCursor(const PrintItem& item)
{
    PlaceText(item, {.atCursor = true});
}

void PrintValueAtCursor(const PrintItem& item)
{
    PlaceText(item, {.atCursor = true, .furniture = true});
}

bool ItemMeetsTextOnLine(const PrintItem& item)
{
    ApplyPrintFont(item);
    PrintSurface& target = Target();
    const double x = target.CurrentX;
    target.CurrentX = AlignedX(item);
    const bool meets = MeetsTextOnLine(item);
    target.CurrentX = x;
    return meets;
}

void PrintItemLineAbove(const PrintItem& item)
{
    ApplyPrintFont(item);
    Target().CurrentY -= numLineHeight;
    PlaceText(item, {.furniture = true});
}

bool PrintItemIfFits(const PrintItem& item, int16_t limitY)
{
    ApplyPrintFont(item);
    if (Target().CurrentY + numLineHeight > limitY) {
        return false;
    }
    PlaceText(item, {.atCursor = true});
    Target().CurrentY += numLineHeight;
    return true;
}

void PrintLabeledLine(bool force, bool endLine)
{
    if (!force && settings::lyoText.Value.trimmed().isEmpty()) {
        return;
    }
    settings::lyoLabel.Align = 0;
    PrintLabelAligned(settings::lyoLabel);
    if (!settings::lyoLabel.Value.trimmed().isEmpty()) {
        numValueX = Round16(Target().CurrentX);
    }
    if (Target().CurrentX < numSubTitleX) {
        Target().CurrentX = numValueX;
        if (Target().CurrentX < numSubTitleX) {
            Target().CurrentX = numSubTitleX;
        }
    }
    PrintItemAligned(settings::lyoText);
    if (endLine) {
        PrintNewLine();
    }
}

void PrintLabelValueLine(const QString& label, const QString& text)
{
    settings::lyoLabel.Value = label;
    settings::lyoText.Value = text;
    if (text.trimmed().isEmpty()) {
        return;
    }
    if (Target().CurrentX < numSubTitleX) {
        Target().CurrentX = numSubTitleX;
    } else if (IsSet(settings::CurrentPageSetup.SubTitle_New_Line)) {
        PrintNewLine();
        Target().CurrentX = numSubTitleX;
    }
    if (RunsIntoPicture(Target().CurrentX, WidthIn(settings::lyoLabel, label) + WidthIn(settings::lyoText, text))) {
        MoveBelowPicture(); // too long for the room beside the picture
        Target().CurrentX = numSubTitleX;
    }
    settings::lyoLabel.Align = 3;
    PrintLabelAligned(settings::lyoLabel);
    PrintItemAligned(settings::lyoText);
    PrintNewLine();
}

void PrintLabelValue(const QString& label, const QString& text)
{
    settings::lyoLabel.Value = label;
    settings::lyoText.Value = text;
    Target().CurrentX = numSubTitleX;
    settings::lyoLabel.Align = 3;
    PrintWrapped(false, true, numSubTitleX, 0);
}

void PrintSummaryColumn(const QString& label, const QString& text)
{
    settings::lyoLabel.Value = label;
    settings::lyoText.Value = text;
    settings::lyoLabel.Align = 3;
    if (numColumnX < numSummaryX) {
        numColumnX = numSummaryX;
    }
    PrintWrapped(false, true, numColumnX, 1);
}

void PrintWrapped(bool extraLine, bool skipEmpty, int16_t startX, int16_t mode)
{
    // The text components print in their own element's font and alignment; everything else (the
    // certificates, the summary and lists) in the Text element's.
    PrintItem element = numPrintComponent >= 0 && numPrintComponent <= 2
                            ? settings::lyoExtras[static_cast<std::size_t>(numPrintComponent)]
                            : settings::lyoText;
    QString text = LeftTrimmed(element.Value);
    if (text.isEmpty()) {
        if (skipEmpty) {
            return;
        }
        text = QStringLiteral(" ");
    }

    PrintSurface& target = Target();
    if (mode == 0 && TextBesidePicture()) {
        // Beside a picture the label and at least the first word must fit left of it, else the text
        // starts below the picture.
        ApplyPrintFont(settings::lyoLabel);
        const double labelEnd =
            std::max(AlignedX(settings::lyoLabel) + static_cast<double>(numTextWidth), static_cast<double>(startX));
        if (RunsIntoPicture(labelEnd, WidthIn(element, FirstWord(text)))) {
            MoveBelowPicture();
        }
    }
    PrintLabelAligned(settings::lyoLabel);
    if (target.CurrentX < startX) {
        target.CurrentX = startX;
    }

    element.Value = text;
    if (element.Align == 1 || element.Align == 2) {
        ApplyPrintFont(element); // its place is by its width; PlaceText measures it anyway
    }
    double wrapX = 0;
    if (mode == 1) {
        wrapX = target.CurrentX;
    } else {
        const int16_t aligned = AlignedX(element);
        if (aligned <= startX) {
            target.CurrentX = aligned;
            wrapX = aligned;
        } else {
            wrapX = settings::lyoLabel.Align == 0 ? numLeftX : numSubTitleX;
        }
    }
    // The value's lines go on at the wrap column, up to the right limit: a summary's description too, across
    // its frame (two thirds of the right limit's x left it a sliver at wide margins, or no room at all).
    PlaceText(element, {.wrapX = wrapX});
    PrintNewLine();
    if (extraLine) {
        PrintNewLine();
    }
}

void PrintPhotoDescription(int16_t width, int16_t limitY)
{
    appraisaldb::PhotoRecord& photo = appraisaldb::curPhoto;
    const QString& text = photo.txtDesc;
    PrintSurface& target = Target();
    const double startX = target.CurrentX;
    PrintItem element = settings::lyoText;
    qsizetype done = std::clamp<qsizetype>(photo.numCaptionDone, 0, text.size());

    element.Value = text.mid(done);
    ApplyPrintFont(element);
    // The description's own column under its photo; a line is printed when it fits above the limit, and
    // done then counts the characters it completes.
    const LineRoom room{.wrapX = startX, .right = startX + width, .movesOn = false, .clearOfPage = false};
    WrapValue(
        text, done, room, startX,
        [&](double y) {
            target.CurrentY = y;
            target.CurrentX = startX;
            return y;
        },
        [&](const QString& line, qsizetype end, bool, double) {
            element.Value = line;
            if (!PrintItemIfFits(element, limitY)) { // it goes down the line itself
                return false;
            }
            done = end;
            return true;
        });
    photo.numCaptionDone = static_cast<int16_t>(std::min<qsizetype>(done, std::numeric_limits<int16_t>::max()));
    photo.numCaptionTop = Round16(target.CurrentY);
}

int16_t PrintColumnTitle(const QString& text)
{
    settings::lyoLabel.Value = text;
    settings::lyoLabel.Align = 3;
    Target().CurrentX = numColumnX;
    PrintItemAligned(settings::lyoLabel);
    return Round16(numTextWidth);
}

namespace {

// A column from x, width wide: its lines end a blank short of its end.
LineRoom ColumnRoom(double x, int16_t width)
{
    return LineRoom{.wrapX = x, .right = x + width - BlankWidth()};
}

PrintItem ColumnElement(const PrintItem& font, const QString& text)
{
    PrintItem element = font;
    element.Align = 3;
    element.Value = LeftTrimmed(text);
    return element;
}

} // namespace

int16_t PrintInColumn(const PrintItem& font, const QString& text, int16_t width)
{
    const PrintItem element = ColumnElement(font, text);
    ApplyPrintFont(element);
    const LineRoom room = ColumnRoom(numColumnX, width);
    const auto [top, lines] = PlaceText(element, {.columnX = room.wrapX, .columnWidth = room.right - room.wrapX});
    Target().CurrentY = top;
    numColumnX = static_cast<int16_t>(numColumnX + width);
    return static_cast<int16_t>(std::min(lines, static_cast<int>(std::numeric_limits<int16_t>::max())));
}

int16_t ColumnLines(const PrintItem& font, const QString& text, int16_t width)
{
    const PrintItem element = ColumnElement(font, text);
    ApplyPrintFont(element);
    const double x = numColumnX;
    LineRoom room = ColumnRoom(x, width);
    room.clearOfPage = false; // counted wherever the cursor stands: the column's own room
    if (numTextWidth <= RoomAt(room, x, Target().CurrentY) + kTouching && !HasLineBreak(element.Value)) {
        return 1;
    }
    // The lines PrintInColumn's wrap takes, the cursor left where it is.
    const int lines = WrapValue(
        element.Value, 0, room, x, [](double y) { return y; },
        [](const QString&, qsizetype, bool, double) { return true; });
    return static_cast<int16_t>(std::clamp(lines, 1, static_cast<int>(std::numeric_limits<int16_t>::max())));
}

int16_t PrintListCell(const QString& text, int16_t width)
{
    return PrintInColumn(settings::lyoText, text, width);
}

// ---- Money values ----

void PrintMoneyLine(float value, bool printLabel, float reference)
{
    MoveBelowPicture();
    const int16_t type = appraisaldb::curJewelry.numAppraisal_Type;
    QString label;
    if (type >= 0 && type < settings::kAppraisalTypeCount) {
        label = settings::arrPurposeLabel[static_cast<std::size_t>(type)];
    }
    if (label.isEmpty() && settings::arrPrtLabels.size() > 9) {
        label = settings::arrPrtLabels[9];
    }
    settings::lyoLabel.Value = label;
    settings::lyoLabel.Align = 3;

    PrintSurface& target = Target();
    const double lineStart = target.CurrentX; // what the caller printed on the line ends here
    ApplyPrintFont(settings::lyoLabel);
    const double labelWidth = numTextWidth;
    settings::lyoText.Value = appshell::FormatMoney(value);
    ApplyPrintFont(settings::lyoText);
    const double valueWidth = numTextWidth;
    const double blank = PrinterObject().TextWidth(QStringLiteral(" "));
    const double referenceWidth = PrinterObject().TextWidth(appshell::FormatMoney(reference));

    // The label stands midway between the value column and the right limit; one too long for the room
    // left after it starts further left, so the value still ends within the right limit.
    double labelX = (numRightX - numSubTitleX) / 2.0 + numSubTitleX;
    const double overflow = labelX + labelWidth + blank + valueWidth - numRightX;
    if (overflow > 0) {
        labelX = std::max(labelX - overflow, std::max(static_cast<double>(numSubTitleX), lineStart));
    }
    target.CurrentX = labelX;
    if (printLabel) {
        PrintLabelAligned(settings::lyoLabel); // it goes to the page of the value, wherever that stands
    } else {
        target.CurrentX += labelWidth;
    }
    const double afterLabel = target.CurrentX + blank;

    // The value ends where a right-aligned reference value would begin, but never over a long label, and
    // never past the right limit.
    ApplyPrintFont(settings::lyoText);
    const double x = std::max(numRightX - referenceWidth - valueWidth, afterLabel);
    target.CurrentX = std::min(x, numRightX - valueWidth);
    PrintItemAligned(settings::lyoText);
}

bool PrintComponentValue(float value)
{
    if (IsSet(appraisaldb::curJewelry.numJobGrandTotalOnly) || !(value > 0)) {
        return false;
    }
    placing.closingBlock = true; // the line goes to the page of the block it closes
    PrintMoneyLine(value, true, appraisaldb::curJewelry.numGrand_Total_Value);
    placing.closingBlock = false;
    return true;
}

int16_t CountValuationLines()
{
    using namespace appraisaldb;
    int count = numDiamondCount + numGemstoneCount + numPearlCount + numMetalCount + numWatchCount + numMiscCount;
    for (const float value : {curJewelry.numJewelry_Manual_Value, curJewelry.numAdditional_Costs,
                              curJewelry.numDevaluation, curJewelry.numTax, curJewelry.numTax2}) {
        if (value > 0) {
            count += 2;
        }
    }
    return static_cast<int16_t>(count);
}

// ---- Blocks and lines kept together ----

ValueBlock::ValueBlock()
{
    ++placing.valueBlocks;
}

ValueBlock::~ValueBlock()
{
    if (--placing.valueBlocks == 0) {
        DrawHeldLine();
    }
}

LaidOut MeasureLayout(const std::function<void()>& lines)
{
    PrintSurface& page = Target();
    platform::printer::MeasuringSurface surface(page);
    // The layout runs on a copy of the placing state and of the two elements the engine prints through;
    // the copy is dropped afterwards.
    const PlacingState kept = placing;
    const PrintItem label = settings::lyoLabel;
    const PrintItem text = settings::lyoText;
    const std::vector<TextBox> boxes = PageBoxes(); // the layout keeps clear of the page's texts
    PrintSurface* const target = objPrintTarget;
    platform::printer::MeasuringSurface* const outer = measuring;
    objPrintTarget = &surface;
    measuring = &surface;
    placing.pageTexts = {&surface, surface.PageSerial(), boxes};

    lines();

    objPrintTarget = target;
    measuring = outer;
    placing = kept;
    settings::lyoLabel = label;
    settings::lyoText = text;
    return {surface.CurrentX, surface.CurrentY, surface.Breaks() > 0};
}

void KeepLinesTogether(const std::function<void()>& lines)
{
    if (measuring || breaksUnderway > 0) {
        return;
    }
    const double y = Target().CurrentY;
    const LaidOut laidOut = MeasureLayout(lines);
    // Lines taller than a page's body could not be kept together on any page. A heading held over them
    // goes along.
    if (laidOut.breaks && laidOut.y - y < numBottomY - numFooterHeight - numTopY) {
        BreakPageCarrying(false);
    }
}

// ---- Pictures beside text ----

bool TextBesidePicture()
{
    return BesidePictureAt(Target().CurrentY);
}

double EndOfLineTexts()
{
    return EndOfTextsBefore(std::numeric_limits<double>::max(), Target().CurrentY, numLineHeight);
}

void MoveBelowPicture()
{
    if (TextBesidePicture()) {
        Target().CurrentY = numPictureTop + numPictureHeight + numGapX;
    }
}

void ClearLeftPicture()
{
    if (numPictureX < numRightX / 3) {
        MoveBelowPicture();
    }
}

// ---- Pictures and frames ----

namespace {

// The x of a picture of width w by its alignment mode, moving the running x of a row as the mode says.
int16_t PictureX(int16_t mode, int16_t w)
{
    const auto rightAligned = [&] {
        numColumnX = static_cast<int16_t>(numRightX - w);
        return numColumnX;
    };
    const auto leftRowStart = [&] {
        numColumnX = static_cast<int16_t>(w + numGapX);
        return numLeftX;
    };
    switch (mode) {
    case 0:
        return numLeftX;
    case 1:
        return rightAligned();
    case 2:
        return Round16(numLeftX + (numRightX - numLeftX - w) / 2.0);
    case 3:
    case 5:
        return Round16(Target().CurrentX);
    case 4:
        if (numColumnX < 0) {
            return rightAligned();
        }
        numColumnX = static_cast<int16_t>(numColumnX - numGapX - w);
        return numColumnX;
    case 6:
        return leftRowStart();
    case 7: {
        if (numColumnX < 0) {
            return leftRowStart();
        }
        const auto x = static_cast<int16_t>(numLeftX + numColumnX);
        numColumnX = static_cast<int16_t>(numColumnX + w + numGapX);
        return x;
    }
    default:
        return 0;
    }
}

void RecordPicture(int16_t x, int16_t y, int16_t h)
{
    numPictureX = x;
    numPictureTop = y;
    numPictureHeight = h;
    numPicturePage = numPageNumber;
}

} // namespace

void PaintPictureAligned(const PictureHolder& holder, int16_t mode, int16_t& topY, int16_t size,
                         const PrintItem& fontElement, int16_t frameStyle, bool logo, double scale)
{
    if (!holder.HasPicture()) {
        return; // a picture that could not be loaded paints nothing
    }
    const QSize onPaper = PictureSizeOnPaper(holder, mode, size, fontElement, scale);
    const auto w = static_cast<int16_t>(onPaper.width());
    const auto h = static_cast<int16_t>(onPaper.height());

    if (topY + h > numBottomY - numFooterHeight) {
        BreakPageCarrying(false); // a heading before the picture goes with it
        topY = Round16(Target().CurrentY);
    }
    DrawHeldLine(); // what was printed before the picture is drawn before it
    const int16_t x = PictureX(mode, w);
    RecordPicture(x, topY, h);
    if (logo && settings::numStockPaper == 1) {
        return; // the paper carries the logo: its place stays empty
    }
    Target().PaintPicture(holder.Picture, x, topY, w, h);
    DrawFrameStyle(frameStyle, 0, x, topY, static_cast<int16_t>(x + w), static_cast<int16_t>(topY + h));
}

QSize PictureSizeOnPaper(const PictureHolder& holder, int16_t mode, int16_t size, const PrintItem& fontElement,
                         double scale)
{
    // Always scaled, up or down, to the height; the width in proportion.
    double targetHeight = size;
    if (mode != 5) {
        ApplyPrintFont(fontElement);
        targetHeight = Round16(size * static_cast<double>(numLineHeight));
    }
    if (scale < 1) {
        targetHeight = Round16(targetHeight * std::max(scale, 0.0));
    }
    const double scaleHeight = holder.ScaleHeight();
    const double factor = targetHeight == scaleHeight ? 1.0 : targetHeight / scaleHeight;
    return QSize(Round16(Round16(factor * holder.ScaleWidth())), Round16(Round16(factor * scaleHeight)));
}

int16_t PictureXByMode(int16_t mode, int16_t width)
{
    return PictureX(mode, width);
}

void DrawFrameStyle(int16_t style, int16_t inset, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    PrintSurface& target = Target();
    const double x = target.CurrentX;
    const double y = target.CurrentY;
    const auto box = [&](double d) { target.Box(x1 - d, y1 - d, x2 + d, y2 + d, BlackColor()); };
    switch (style) {
    case 1:
    case 2:
    case 3:
    case 4:
        target.SetDrawWidth(style);
        box(inset);
        break;
    case 5:
        target.SetDrawWidth(1);
        box(inset);
        box(1.5 * inset);
        break;
    case 6:
        target.SetDrawWidth(1);
        box(0.5 * inset);
        box(inset);
        box(1.5 * inset);
        break;
    case 7:
        target.SetDrawWidth(1);
        box(inset);
        target.SetDrawWidth(2);
        box(1.5 * inset);
        break;
    default:
        break;
    }
    target.CurrentX = x;
    target.CurrentY = y;
}

void PaintPictureAt(const PictureHolder& holder, int16_t mode, int16_t y, int16_t width, int16_t height)
{
    const int16_t x = mode >= 0 && mode <= 5 ? PictureX(mode, width) : 0;
    Target().PaintPicture(holder.Picture, x, y, width, height);
    RecordPicture(x, y, height);
}

void BreakPageForPicture(int16_t y, int16_t lines)
{
    ApplyPrintFont(settings::lyoLabel);
    const int16_t needed = Round16(lines * static_cast<double>(numLineHeight));
    if (y + needed > numBottomY - numFooterHeight) {
        BreakPageCarrying(false); // a heading before the picture goes with it
    }
}

// ---- Rules, separators and page ends ----

void PrintRuleLine(int16_t width)
{
    if (width <= 0) {
        return;
    }
    PrintSurface& target = Target();
    target.SetDrawWidth(width);
    target.Line(numLeftX, target.CurrentY, numRightX, target.CurrentY, BlackColor());
    SkipLineFraction(2);
}

void PrintFooterRule(int16_t width)
{
    if (width <= 0) {
        return;
    }
    SkipLineFraction(-2);
    PrintSurface& target = Target();
    target.SetDrawWidth(width);
    target.Line(numLeftX, target.CurrentY, numRightX, target.CurrentY, BlackColor());
    SkipLineFraction(-2);
}

bool PrintItemSeparator()
{
    const int16_t separator = settings::numMISeparator;
    if (separator == 5) {
        MoveToFooter();
        return true;
    }
    if (separator >= 1 && separator <= 4) {
        PrintRuleLine(separator);
    }
    return false;
}

void MoveToFooter()
{
    Target().CurrentY = numBottomY - numFooterHeight + 1;
}

void EndPrintPage()
{
    DrawHeldLine();
    if (TargetIsPrinter()) {
        PrinterObject().NewPage();
    } else {
        Call(PageFrame().SavePreviewPage);
    }
    ++numPageNumber;
}

void BreakPage()
{
    if (measuring) {
        measuring->NewPage();
        return;
    }
    ++breaksUnderway;
    PrintSurface& target = Target();
    const double x = target.CurrentX;
    EndPrintPage();
    PageFrameRoutines& frame = PageFrame();
    bool pageLineOpen = false;
    if (numPrintComponent == 5) {
        Call(frame.PrintListPageHeader);
    } else {
        Call(frame.PrintLogo);
        Call(frame.PrintPageHeader);
        if (IsSet(settings::numPrtClientEveryPage)) {
            const PrintItem label = settings::lyoLabel;
            const PrintItem text = settings::lyoText;
            settings::lyoLabel.Value.clear();
            Call(frame.PrintCustomerLine);
            Call(frame.PrintClientAddress);
            PrintRuleLine(settings::numLineBeforeDesc);
            settings::lyoLabel = label;
            settings::lyoText = text;
        } else {
            Call(frame.PrintDateAndPageLines);
            // The page line of a certificate stays open for the text printed beside it at the left; the
            // certificate number that follows at the right must not land on it.
            pageLineOpen = target.CurrentX > (numLeftX + numRightX) / 2.0;
        }
    }
    if (!IsSet(numSkipCertNoOnBreak)) {
        if (pageLineOpen && (numPrintComponent == 3 || numPrintComponent == 7) && IsSet(settings::lyoCertNo.Printme)) {
            PrintNewLine();
        }
        PrintCertNoAfterBreak();
    }
    placing.bodyTopPage = target.PageSerial();
    placing.bodyTop = target.CurrentY;
    target.CurrentX = x;
    --breaksUnderway;
}

// Breaks the page (the break restores CurrentX). The held line goes onto the next page when what follows
// it must: the value line closing a block takes the block's last line with it, and the text after a label
// or heading takes the label or heading. The cursor goes on right under it.
void BreakPageCarrying(bool closing)
{
    PrintSurface& target = Target();
    std::vector<HeldText> carried;
    const bool keepsWithNext = placing.heldLine.keepsWithNext;
    if ((closing || keepsWithNext) && breaksUnderway == 0) {
        carried = TakeHeldLine();
    }
    // Right under the carried lines (not below a picture they no longer stand beside).
    double first = std::numeric_limits<double>::max();
    double last = 0;
    for (const HeldText& text : carried) {
        first = std::min(first, text.y);
        last = std::max(last, text.y);
    }
    double below = 0;
    for (const HeldText& text : carried) {
        below = text.y == last ? std::max(below, last - first + text.height) : below;
    }
    if (!carried.empty()) {
        below = std::min(below, target.CurrentY - first);
    }
    BreakPage();
    if (!carried.empty()) {
        const double top = target.CurrentY;
        for (const HeldText& text : carried) {
            const double y = top + text.y - first;
            PageBoxes().push_back({text.x, y, text.x + text.width, y + text.height});
            placing.heldLine.texts.push_back(text);
            placing.heldLine.texts.back().y = y;
        }
        placing.heldLine.target = &target;
        placing.heldLine.page = target.PageSerial();
        placing.heldLine.keepsWithNext = keepsWithNext;
        target.CurrentY = top + below;
    }
}

void PrintCertNoAfterBreak()
{
    if (numPrintComponent == 3 || numPrintComponent == 7) {
        const double x = Target().CurrentX;
        Call(PageFrame().PrintCertificateNumberLine);
        Target().CurrentX = x;
    }
}

// ---- Geometry and printer ----

void ComputePageLayout()
{
    const settings::PageSetup& setup = settings::CurrentPageSetup;
    Printer& printer = PrinterObject();
    const platform::printer::PaperGeometry paper = printer.Paper();
    numUnitTwips = setup.Print_Units == 0 ? 1440 : 567;
    const double unit = numUnitTwips;
    // Every margin is measured from the paper's edge, whatever area the printer prints on (the origin is that
    // area's corner), and nothing is laid out where the printer cannot print.
    const double printableRight = paper.width - paper.offsetX - paper.unprintableRight;
    const double printableBottom = paper.height - paper.offsetY - paper.unprintableBottom;
    numTopY = Round16(std::max(0.0, unit * setup.Top_Margin - paper.offsetY));
    // The bottom margin counts twice in the page body's bottom limit.
    numBottomY = Round16(std::min(paper.height - paper.offsetY - 2 * unit * setup.Bottom_Margin, printableBottom));
    if (IsSet(settings::lyoDisclaimer.Printme)) {
        ApplyPrintFont(settings::lyoDisclaimer);
        numDisclaimerGap = Round16(numLineHeight * 0.1);
        numBottomY = Round16(numBottomY - static_cast<double>(numLineHeight) - 2 * numDisclaimerGap);
    }
    const int16_t left = Round16(unit * setup.Left_Margin);
    numLeftX = Round16(std::max(0.0, static_cast<double>(left) - paper.offsetX));
    // A certificate's right limit lies both margins in from the paper's right edge, as its recorded pages
    // have it; a list's the right margin alone: at margins of 2" the other rule leaves under two inches for
    // six columns.
    const double right = paper.width - unit * setup.Right_Margin - (numPrintComponent == 5 ? 0 : left);
    numRightX = Round16(std::min(right - paper.offsetX, printableRight));
    if (numPrintComponent == 4) {
        numSubTitleX = numLeftX;
        numSummaryX = numLeftX;
    } else {
        numSubTitleX = Round16(unit * setup.SubTitle_Indent + numLeftX);
        numSummaryX = Round16(unit * setup.Summary_Indent + numLeftX);
    }
    settings::lyoText.Value = QStringLiteral("x");
    ApplyPrintFont(settings::lyoText);
    numGapX = static_cast<int16_t>(Round16(numTextWidth) / 2);
    if (setup.Frame_All_Around > 0 && numPrintComponent != 5) { // a list draws no frame: its columns keep the room
        const int16_t inset = Round16(numTextWidth);
        numLeftX = static_cast<int16_t>(numLeftX + inset);
        numTopY = static_cast<int16_t>(numTopY + inset);
        numSubTitleX = static_cast<int16_t>(numSubTitleX + inset);
        numSummaryX = static_cast<int16_t>(numSummaryX + inset);
        numRightX = static_cast<int16_t>(numRightX - inset);
        numBottomY = static_cast<int16_t>(numBottomY - inset);
        numBorderInset = inset;
    }
    numLineHeight = 0;
}

int16_t SetPrinterCopies(int16_t copies)
{
    Printer& printer = PrinterObject();
    if (printer.Copies() != copies) {
        printer.SetCopies(copies);
    }
    return static_cast<int16_t>(printer.Copies());
}

void ResetPageEngine()
{
    objPrintTarget = nullptr;
    numPrintComponent = 0;
    numPageNumber = 0;
    numPageCount = 0;
    numSkipCertNoOnBreak = 0;
    numUnitTwips = 0;
    numTopY = 0;
    numBottomY = 0;
    numFooterHeight = 0;
    numLeftX = 0;
    numRightX = 0;
    numSubTitleX = 0;
    numSummaryX = 0;
    numBorderInset = 0;
    numDisclaimerGap = 0;
    numGapX = 0;
    placing = PlacingState{};
    pic2BPrinted = {};
    picLogo = {};
    picSignature = {};
    measuring = nullptr;
    breaksUnderway = 0;
    ResetPageFrame();
}

} // namespace printing
