/*
 * Writes dates and times as text and reads them back, following either of two notations: the
 * programs' pictures or Qt's format letters. ReadPicture and ReadQtFormat turn their notation into
 * the same list of tokens, so Write and Read work on fields and need not know where a format came
 * from. The public functions fetch that list through Cached, which keeps the last one for each
 * notation and thread. Reading demands that the whole text fit the format and answers any mismatch
 * with an invalid value instead of an error. Month names, day names and AM/PM texts come from the
 * caller's locale.
 */
#include "platform/basic/DateFormat.h"

#include <optional>
#include <vector>

namespace platform::basic {
namespace {

// A digit in the name is the width numbers are padded to in writing; names without one are written
// unpadded. A new field that is not a number must also be listed in IsNumeric, whose default is
// true.
enum class Field {
    Literal,
    Year4,
    Year2,
    DayOfYear,
    Month,
    Month2,
    MonthShort,
    MonthLong,
    Day,
    Day2,
    DayShort,
    DayLong,
    Hour,
    Hour2,
    Minute,
    Minute2,
    Second,
    Second2,
    Millisecond,
    Millisecond3,
    AmPm,       // AM/PM, am/pm, AP, ap: the locale's texts in the case of the format
    AmPmLetter, // A/P, a/p: one letter
};

// Number, month name and day name tokens leave text empty. Write takes the case of a marker from
// lower, which the readers set from the marker's first letter.
struct Token {
    Field field = Field::Literal;
    QString text;       // the literal; for AM/PM markers the format's own spelling (its case counts)
    bool lower = false; // AM/PM markers written in lower case
};

// The flag belongs to the whole format because the marker usually follows the hour: in "h:nn
// AM/PM" the hour token already exists when the marker is found.
struct Format {
    std::vector<Token> tokens;
    bool twelveHour = false; // an AM/PM marker turns h and hh into the 12-hour clock
};

void AddLiteral(Format& format, const QString& text)
{
    // Neighbouring literals are joined, so a separator built from several characters stays one
    // token.
    if (!format.tokens.empty() && format.tokens.back().field == Field::Literal) {
        format.tokens.back().text += text;
    } else {
        format.tokens.push_back({Field::Literal, text, false});
    }
}

void AddField(Format& format, Field field)
{
    format.tokens.push_back({field, {}, false});
}

qsizetype RunLength(const QString& text, qsizetype at, Qt::CaseSensitivity cs)
{
    // Expects a valid position and returns at least 1, so callers that step by the result move
    // forward. Pictures count "Mm" as one run; Qt formats do not, since M and m differ there.
    qsizetype end = at + 1;
    while (end < text.size() && QString::compare(text.mid(end, 1), text.mid(at, 1), cs) == 0) {
        ++end;
    }
    return end - at;
}

bool LastFieldIsHour(const Format& format)
{
    // Looks back past separators to the nearest real field. In "h:m" that is the hour; in "h:n:m"
    // it is the minute, so the last m is a month. An AM/PM marker counts as a field too.
    for (auto it = format.tokens.rbegin(); it != format.tokens.rend(); ++it) {
        if (it->field != Field::Literal) {
            return it->field == Field::Hour || it->field == Field::Hour2;
        }
    }
    return false;
}

bool StartsWithAt(const QString& text, qsizetype at, const QString& word)
{
    // Near the end of the text mid() returns fewer characters, so the comparison fails without a
    // range check. An empty word would match everywhere, which is why callers rule out empty
    // names.
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The programs' pictures.
Format ReadPicture(const QString& picture)
{
    // Escapes, quotes and AM/PM markers are tested before single letters, or the m inside "am/pm"
    // would be taken for a month. What fits no rule is kept as literal text. "mm/dd/yyyy" becomes
    // Month2, "/", Day2, "/", Year4.
    Format format;
    qsizetype i = 0;
    while (i < picture.size()) {
        const QChar c = picture.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\\')) {
            // A backslash at the very end has nothing to protect and is dropped; stepping by 2
            // then simply ends the loop.
            if (i + 1 < picture.size()) {
                AddLiteral(format, picture.mid(i + 1, 1));
            }
            i += 2;
            continue;
        }
        if (c == QLatin1Char('"')) {
            const qsizetype close = picture.indexOf(QLatin1Char('"'), i + 1);
            // Without a closing quote the rest of the picture is literal.
            const qsizetype end = close < 0 ? picture.size() : close;
            AddLiteral(format, picture.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (StartsWithAt(picture, i, QStringLiteral("am/pm")) || StartsWithAt(picture, i, QStringLiteral("ampm"))) {
            const qsizetype length = StartsWithAt(picture, i, QStringLiteral("ampm")) ? 4 : 5;
            format.tokens.push_back({Field::AmPm, picture.mid(i, length), c.isLower()});
            format.twelveHour = true;
            i += length;
            continue;
        }
        if (StartsWithAt(picture, i, QStringLiteral("a/p"))) {
            format.tokens.push_back({Field::AmPmLetter, picture.mid(i, 3), c.isLower()});
            format.twelveHour = true;
            i += 3;
            continue;
        }
        if (lc == QLatin1Char('y') || lc == QLatin1Char('m') || lc == QLatin1Char('d') || lc == QLatin1Char('h') ||
            lc == QLatin1Char('n') || lc == QLatin1Char('s')) {
            const qsizetype run = RunLength(picture, i, Qt::CaseInsensitive);
            switch (lc.unicode()) {
            case 'y':
                // One y is the day of the year, two or three give the short year, four or more the
                // full one.
                AddField(format, run >= 4 ? Field::Year4 : run >= 2 ? Field::Year2 : Field::DayOfYear);
                break;
            case 'm':
                // An m means minutes only right after an hour, separators aside: "hh:mm" is hour
                // and minute, while "mm:ss" starts with a month. Runs of three or more stay month
                // names even after an hour, and n is a minute anywhere.
                if (run <= 2 && LastFieldIsHour(format)) {
                    AddField(format, run == 1 ? Field::Minute : Field::Minute2);
                } else {
                    AddField(format, run == 1   ? Field::Month
                                     : run == 2 ? Field::Month2
                                     : run == 3 ? Field::MonthShort
                                                : Field::MonthLong);
                }
                break;
            case 'd':
                AddField(format, run == 1   ? Field::Day
                                 : run == 2 ? Field::Day2
                                 : run == 3 ? Field::DayShort
                                            : Field::DayLong);
                break;
            case 'h':
                AddField(format, run == 1 ? Field::Hour : Field::Hour2);
                break;
            case 'n':
                AddField(format, run == 1 ? Field::Minute : Field::Minute2);
                break;
            default:
                AddField(format, run == 1 ? Field::Second : Field::Second2);
                break;
            }
            i += run;
            continue;
        }
        AddLiteral(format, QString(c));
        ++i;
    }
    return format;
}

// Qt's format letters.
Format ReadQtFormat(const QString& text)
{
    // Case matters here, unlike in pictures: M is a month and m a minute, whatever stands before
    // it.
    Format format;
    bool hasAmPm = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            // Two quotes outside a quoted part stand for one apostrophe.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\'')) {
                AddLiteral(format, QStringLiteral("'"));
                i += 2;
                continue;
            }
            QString literal;
            qsizetype j = i + 1;
            while (j < text.size()) {
                if (text.at(j) == QLatin1Char('\'')) {
                    // A doubled quote inside a quoted part is an apostrophe and does not close it:
                    // 'o''clock' yields o'clock. If the closing quote is absent, j runs to the end
                    // and the rest is literal.
                    if (j + 1 < text.size() && text.at(j + 1) == QLatin1Char('\'')) {
                        literal += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                literal += text.at(j);
                ++j;
            }
            AddLiteral(format, literal);
            i = j + 1;
            continue;
        }
        // Tested before the single a, which would otherwise take the first letter and leave the p
        // behind as a literal.
        if (StartsWithAt(text, i, QStringLiteral("ap"))) {
            format.tokens.push_back({Field::AmPm, text.mid(i, 2), c.isLower()});
            hasAmPm = true;
            i += 2;
            continue;
        }
        if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            // A single a stands for the full AM/PM text here, not for one letter as a/p does in
            // pictures.
            format.tokens.push_back({Field::AmPm, text.mid(i, 1), c.isLower()});
            hasAmPm = true;
            ++i;
            continue;
        }
        const qsizetype run = RunLength(text, i, Qt::CaseSensitive);
        switch (c.unicode()) {
        case 'y':
            // Only runs of two or four are years; "yyy", for example, is copied as it stands.
            if (run == 4 || run == 2) {
                AddField(format, run == 4 ? Field::Year4 : Field::Year2);
            } else {
                AddLiteral(format, text.mid(i, run));
            }
            break;
        case 'M':
            AddField(format, run == 1   ? Field::Month
                             : run == 2 ? Field::Month2
                             : run == 3 ? Field::MonthShort
                                        : Field::MonthLong);
            break;
        case 'd':
            AddField(format, run == 1   ? Field::Day
                             : run == 2 ? Field::Day2
                             : run == 3 ? Field::DayShort
                                        : Field::DayLong);
            break;
        case 'h':
        case 'H':
            // Both letters give the same field; the flag set after the loop decides which clock is
            // shown.
            AddField(format, run == 1 ? Field::Hour : Field::Hour2);
            break;
        case 'm':
            AddField(format, run == 1 ? Field::Minute : Field::Minute2);
            break;
        case 's':
            AddField(format, run == 1 ? Field::Second : Field::Second2);
            break;
        case 'z':
            // Seven milliseconds come out as 007 with three letters and as 7 with one or two.
            AddField(format, run >= 3 ? Field::Millisecond3 : Field::Millisecond);
            break;
        default:
            AddLiteral(format, text.mid(i, run));
            break;
        }
        i += run;
    }
    // Qt's "H" is always the 24-hour clock; "h" is the 12-hour one only beside an AM/PM marker.
    format.twelveHour = hasAmPm && text.contains(QLatin1Char('h'));
    return format;
}

// Digits by hand, into the text being written: a list writes a date a row, and arg() costs more than
// the rest of the date.
void AppendPadded(QString& out, int value, int width)
{
    // The digit loop below needs a value of zero or more, as a negative remainder would give
    // characters below '0'. Years before 1 can be negative.
    if (value < 0) {
        out += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
        return;
    }
    // Digits are collected from the last to the first, then written in reverse. For 7 with width 2
    // one digit is stored, one zero is added and "07" results. The do loop makes zero yield a
    // digit as well, and width is a minimum: longer numbers are written in full.
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i) {
        out += QLatin1Char('0');
    }
    while (n > 0) {
        out += QChar(digits[--n]);
    }
}

QString Write(const Format& format, const QDate& date, const QTime& time, const QLocale& locale)
{
    QString out;
    out.reserve(format.tokens.size() * 4);
    const int hour = time.hour();
    // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1. The markers further down
    // test the unconverted hour, since the shown one no longer tells morning from afternoon.
    const int shownHour = format.twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    for (const Token& token : format.tokens) {
        switch (token.field) {
        case Field::Literal:
            out += token.text;
            break;
        case Field::Year4:
            AppendPadded(out, date.year(), 4);
            break;
        case Field::Year2:
            // The remainder of a negative year is negative in C++; adding 100 brings it back into
            // 0 to 99. Year -5 gives 95, and 2024 gives 24.
            AppendPadded(out, ((date.year() % 100) + 100) % 100, 2);
            break;
        case Field::DayOfYear:
            out += QString::number(date.dayOfYear());
            break;
        case Field::Month:
            out += QString::number(date.month());
            break;
        case Field::Month2:
            AppendPadded(out, date.month(), 2);
            break;
        case Field::MonthShort:
            out += locale.monthName(date.month(), QLocale::ShortFormat);
            break;
        case Field::MonthLong:
            out += locale.monthName(date.month(), QLocale::LongFormat);
            break;
        case Field::Day:
            out += QString::number(date.day());
            break;
        case Field::Day2:
            AppendPadded(out, date.day(), 2);
            break;
        case Field::DayShort:
            out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case Field::DayLong:
            out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case Field::Hour:
            out += QString::number(shownHour);
            break;
        case Field::Hour2:
            AppendPadded(out, shownHour, 2);
            break;
        case Field::Minute:
            out += QString::number(time.minute());
            break;
        case Field::Minute2:
            AppendPadded(out, time.minute(), 2);
            break;
        case Field::Second:
            out += QString::number(time.second());
            break;
        case Field::Second2:
            AppendPadded(out, time.second(), 2);
            break;
        case Field::Millisecond:
            out += QString::number(time.msec());
            break;
        case Field::Millisecond3:
            AppendPadded(out, time.msec(), 3);
            break;
        case Field::AmPm: {
            QString marker = hour < 12 ? locale.amText() : locale.pmText();
            // Some locales have no such texts; English ones stand in, as they do in Read, so that
            // written text can be read again.
            if (marker.isEmpty()) {
                marker = hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            }
            out += token.lower ? marker.toLower() : marker.toUpper();
            break;
        }
        case Field::AmPmLetter: {
            // The one-letter marker is A or P in every locale.
            const QString letter = hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
            out += token.lower ? letter.toLower() : letter;
            break;
        }
        }
    }
    return out;
}

bool IsNumeric(Field field)
{
    // Decides which half of Read handles a token; the fields listed here are matched as text.
    switch (field) {
    case Field::Literal:
    case Field::MonthShort:
    case Field::MonthLong:
    case Field::DayShort:
    case Field::DayLong:
    case Field::AmPm:
    case Field::AmPmLetter:
        return false;
    default:
        return true;
    }
}

int NominalWidth(Field field)
{
    // The most digits Read takes for a field when another number follows directly. Unpadded fields
    // have it too, so a single m can still read 11.
    switch (field) {
    case Field::Year4:
        return 4;
    case Field::DayOfYear:
    case Field::Millisecond:
    case Field::Millisecond3:
        return 3;
    default:
        return 2;
    }
}

// Reads up to maxDigits digits; nullopt when there is none.
std::optional<int> ReadNumber(const QString& text, qsizetype& at, int maxDigits)
{
    int value = 0;
    int digits = 0;
    // isDigit() also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; the limit of 128 keeps to 0 to 9. The position moves only past digits taken, and with
    // at most four of them the value cannot overflow.
    while (at < text.size() && digits < maxDigits && text.at(at).isDigit() && text.at(at).unicode() < 128) {
        value = value * 10 + (text.at(at).unicode() - '0');
        ++at;
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

// Index 1 to 12 of the month name (long or short) at the position; 0 when none matches.
int ReadMonthName(const QString& text, qsizetype& at, const QLocale& locale)
{
    // The longest match wins: on "March" the short name "Mar" fits too, but taking it would leave
    // "ch" unread. When nothing matches, bestLength is 0 and the position stays where it was.
    int best = 0;
    qsizetype bestLength = 0;
    for (int month = 1; month <= 12; ++month) {
        for (const auto kind : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QString name = locale.monthName(month, kind);
            if (!name.isEmpty() && name.size() > bestLength && StartsWithAt(text, at, name)) {
                best = month;
                bestLength = name.size();
            }
        }
    }
    at += bestLength;
    return best;
}

bool SkipDayName(const QString& text, qsizetype& at, const QLocale& locale)
{
    // The day name is stepped over and must be a known one, but it is not compared with the date
    // that is read.
    qsizetype bestLength = 0;
    for (int day = 1; day <= 7; ++day) {
        for (const auto kind : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QString name = locale.dayName(day, kind);
            if (!name.isEmpty() && name.size() > bestLength && StartsWithAt(text, at, name)) {
                bestLength = name.size();
            }
        }
    }
    at += bestLength;
    return bestLength > 0;
}

int WidenYear(int year, int digits)
{
    // The number of digits typed decides, not the value: "29" becomes 2029 and "30" becomes 1930,
    // while "0029" stays the year 29.
    if (digits > 2) {
        return year;
    }
    return year < 30 ? 2000 + year : 1900 + year;
}

QDateTime Read(const Format& format, const QString& input, const QLocale& locale)
{
    // The parts are gathered first and checked together at the end, since their order depends on
    // the format. The optionals keep a part that was absent apart from one read as 0.
    const QString text = input.trimmed();
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> dayOfYear;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    std::optional<bool> afternoon;
    bool hasDatePart = false;

    qsizetype at = 0;
    const auto& tokens = format.tokens;
    for (size_t t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        if (token.field == Field::Literal) {
            for (const QChar c : token.text) {
                // A space in the format accepts any amount of white space, including none, so "d
                // mmm" reads both "5 Mar" and "5Mar". Other characters must be there, in either
                // case.
                if (c.isSpace()) {
                    while (at < text.size() && text.at(at).isSpace()) {
                        ++at;
                    }
                } else if (at < text.size() &&
                           QString::compare(text.mid(at, 1), QString(c), Qt::CaseInsensitive) == 0) {
                    ++at;
                } else {
                    return {};
                }
            }
            continue;
        }
        if (IsNumeric(token.field)) {
            // Without a separator after it, a field takes only its own width ("yyyymmdd").
            const bool fieldFollows = t + 1 < tokens.size() && IsNumeric(tokens[t + 1].field);
            const bool isYear = token.field == Field::Year4 || token.field == Field::Year2;
            // With "yyyymmdd" the text "20240315" splits into 4, 2 and 2 digits. Before a
            // separator or at the end even a two-digit year field takes up to four, so "yy" reads
            // 2024 as well.
            const int maxDigits = fieldFollows ? NominalWidth(token.field) : (isYear ? 4 : NominalWidth(token.field));
            const qsizetype start = at;
            const auto value = ReadNumber(text, at, maxDigits);
            if (!value) {
                return {};
            }
            switch (token.field) {
            case Field::Year4:
            case Field::Year2:
                // The distance moved is the number of digits read, which WidenYear needs to know
                // short years from full ones.
                year = WidenYear(*value, static_cast<int>(at - start));
                hasDatePart = true;
                break;
            case Field::DayOfYear:
                dayOfYear = *value;
                hasDatePart = true;
                break;
            case Field::Month:
            case Field::Month2:
                month = *value;
                hasDatePart = true;
                break;
            case Field::Day:
            case Field::Day2:
                day = *value;
                hasDatePart = true;
                break;
            case Field::Hour:
            case Field::Hour2:
                hour = *value;
                break;
            case Field::Minute:
            case Field::Minute2:
                minute = *value;
                break;
            case Field::Second:
            case Field::Second2:
                second = *value;
                break;
            default:
                // The digits count as whole milliseconds: "5" is 5 ms, not half a second.
                millisecond = *value;
                break;
            }
            continue;
        }
        switch (token.field) {
        case Field::MonthShort:
        case Field::MonthLong: {
            const int found = ReadMonthName(text, at, locale);
            if (found == 0) {
                return {};
            }
            month = found;
            hasDatePart = true;
            break;
        }
        case Field::DayShort:
        case Field::DayLong:
            if (!SkipDayName(text, at, locale)) {
                return {};
            }
            break;
        default: {
            // The AM/PM markers are what is left here. The texts are matched without regard to
            // case, whatever spelling the format has.
            QString am = locale.amText().isEmpty() ? QStringLiteral("AM") : locale.amText();
            QString pm = locale.pmText().isEmpty() ? QStringLiteral("PM") : locale.pmText();
            if (token.field == Field::AmPmLetter) {
                am = QStringLiteral("A");
                pm = QStringLiteral("P");
            }
            if (StartsWithAt(text, at, am)) {
                afternoon = false;
                at += am.size();
            } else if (StartsWithAt(text, at, pm)) {
                afternoon = true;
                at += pm.size();
            } else {
                return {};
            }
            break;
        }
        }
    }
    // Text left over after the last token makes the whole input invalid.
    if (at != text.size()) {
        return {};
    }

    if (format.twelveHour && afternoon) {
        // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. Hours such as 0 or 13 do not exist
        // on this clock and are refused. A marker in a 24-hour format is read but changes nothing.
        if (hour < 1 || hour > 12) {
            return {};
        }
        hour = (hour % 12) + (*afternoon ? 12 : 0);
    }
    const QTime time(hour, minute, second, millisecond);
    // QTime checks the ranges, so a minute of 75 ends here.
    if (!time.isValid()) {
        return {};
    }

    QDate date;
    if (!hasDatePart) {
        // A format with no date field gives a time on 30 December 1899, day zero of OLE Automation
        // dates.
        date = QDate(1899, 12, 30);
    } else if (!year) {
        // No current year is filled in: a day and month alone cannot be read as a date.
        return {};
    } else if (month) {
        // A month without a day means its first: "03/2024" read with "mm/yyyy" is 1 March 2024.
        date = QDate(*year, *month, day.value_or(1));
    } else if (dayOfYear && !day && *dayOfYear >= 1) {
        // Used only when neither month nor day was given. Day 60 of 2023 is 1 March; day 366 would
        // run into 2024 and is refused by the year test.
        date = QDate(*year, 1, 1).addDays(*dayOfYear - 1);
        if (date.year() != *year) {
            return {};
        }
    } else {
        // A year alone, or with a day but no month, is not enough for a date.
        return {};
    }
    if (!date.isValid()) {
        return {};
    }
    return QDateTime(date, time);
}

// The last format read, kept: lists format a date per row, always with the same format.
template <Format (*Reader)(const QString&)>
const Format& Cached(const QString& text)
{
    // Each reader makes its own instance of this template, so pictures and Qt formats do not push
    // each other out, and each thread has its own copy. The returned reference is valid until the
    // next call with another text on the same thread, so use it at once and do not keep it.
    thread_local QString last;
    thread_local Format format;
    thread_local bool filled = false;
    // On the first call last is still empty and would equal an empty format; filled makes sure the
    // reader runs once anyway.
    if (!filled || text != last) {
        format = Reader(text);
        last = text;
        filled = true;
    }
    return format;
}

} // namespace

QString FormatDatePicture(const QDateTime& moment, const QString& picture, const QLocale& locale)
{
    return Write(Cached<ReadPicture>(picture), moment.date(), moment.time(), locale);
}

QString FormatDatePicture(const QDate& date, const QString& picture, const QLocale& locale)
{
    // A date alone is written as midnight, so time fields in the picture show 0, or 12 and AM on
    // the 12-hour clock.
    return Write(Cached<ReadPicture>(picture), date, QTime(0, 0), locale);
}

QString FormatDateQt(const QDateTime& moment, const QString& format, const QLocale& locale)
{
    return Write(Cached<ReadQtFormat>(format), moment.date(), moment.time(), locale);
}

QString FormatDateQt(const QDate& date, const QString& format, const QLocale& locale)
{
    return Write(Cached<ReadQtFormat>(format), date, QTime(0, 0), locale);
}

QDateTime ParseDateTimePicture(const QString& text, const QString& picture, const QLocale& locale)
{
    return Read(Cached<ReadPicture>(picture), text, locale);
}

QDate ParseDatePicture(const QString& text, const QString& picture, const QLocale& locale)
{
    // The whole text is checked, time fields included: an impossible time makes the date invalid
    // too.
    return ParseDateTimePicture(text, picture, locale).date();
}

QDateTime ParseDateTimeQt(const QString& text, const QString& format, const QLocale& locale)
{
    return Read(Cached<ReadQtFormat>(format), text, locale);
}

QDate ParseDateQt(const QString& text, const QString& format, const QLocale& locale)
{
    // Failure shows as an invalid QDate, so callers test isValid() before using the result.
    return ParseDateTimeQt(text, format, locale).date();
}

} // namespace platform::basic
