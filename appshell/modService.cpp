/*
 * Turns numbers, money, dates, client data and certificate numbers into display text, following
 * the system's regional symbols and the program's settings. ReadIntlSettings fills the shared
 * currency symbol and separators, which the formatting and parsing routines then use. Rounding is
 * done by formatting a value and parsing the text again, so both directions must agree on the
 * decimal separator. Date tokens in certificate texts are found by ExpandDateTokens, with the
 * replacement passed from GetDateToken to ReplaceDateToken in a shared variable.
 */
#include "appshell/modService.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "platform/basic/DateFormat.h"
#include "platform/basic/NumberFormat.h"
#include "platform/basic/Numbers.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "platform/ui/Blanks.h"
#include "settings/values/SettingsValues.h"

#include <algorithm>
#include <cmath>

namespace appshell {

QString txtCurrencySymbol;
QString txtDecimalSep;
QString txtThousandSep;
// Set by GetDateToken and read by ReplaceDateToken, so the two must be called in that order with
// no other token looked up between them.
QString txtDateTokenText;

// The separators are cut to one character, but the currency symbol may be longer. Until this has
// run the symbol is empty and money shows without one, while the separators have their own
// fallback.
void ReadIntlSettings()
{
    const QString currency = platform::profile::Currency();
    txtCurrencySymbol = currency.isEmpty() ? QStringLiteral("$") : currency;
    const QString decimal = platform::profile::DecimalSymbol();
    txtDecimalSep = decimal.isEmpty() ? QStringLiteral(".") : decimal.left(1);
    const QString thousand = platform::profile::ThousandSymbol();
    txtThousandSep = thousand.isEmpty() ? QStringLiteral(",") : thousand.left(1);
}

QString DecimalSeparator()
{
    return txtDecimalSep.isEmpty() ? QStringLiteral(".") : txtDecimalSep;
}

QString ThousandSeparator()
{
    return txtThousandSep.isEmpty() ? QStringLiteral(",") : txtThousandSep;
}

// Val expects a point, so the first local decimal separator is turned into one: with a comma,
// "12,5" becomes 12.5. Thousand separators are not removed, so the text should come from a picture
// without grouping.
float ParseLocaleNumber(const QString& text)
{
    QString normal = text;
    if (!txtDecimalSep.isEmpty() && txtDecimalSep != QLatin1String(".")) {
        const qsizetype at = normal.indexOf(txtDecimalSep);
        if (at >= 0) {
            normal.replace(at, txtDecimalSep.size(), QStringLiteral("."));
        }
    }
    return static_cast<float>(platform::basic::Val(normal));
}

QString FormatLocaleNumber(double value, const QString& picture)
{
    return platform::basic::FormatNumber(value, picture, DecimalSeparator(), ThousandSeparator());
}

QString FormatLocaleSingle(float value, const QString& picture)
{
    return platform::basic::FormatSingle(value, picture, DecimalSeparator(), ThousandSeparator());
}

// A value below the threshold comes back unrounded; for precision 1 the threshold is 10, for 0 it
// is 0, and for -1 it is 0.1. Negative values therefore come back unchanged.
float RoundToPrecision(float value, int16_t precision)
{
    const double threshold = precision >= 0 ? precision * 10.0 : 1.0 / (10.0 * std::abs(precision));
    if (static_cast<double>(value) < threshold) {
        return value;
    }
    switch (precision) {
    case 1: {
        // Rounds to whole tens: 1234 becomes 123.4, is formatted as "123", and returns as 1230.
        const float tens = value / 10.0f;
        return ParseLocaleNumber(FormatLocaleSingle(tens, QStringLiteral("#######0"))) * 10.0f;
    }
    // These pictures have no thousand separator, because ParseLocaleNumber would not read past
    // one.
    case 0:
        return ParseLocaleNumber(FormatLocaleSingle(value, QStringLiteral("#######0")));
    case -1:
        return ParseLocaleNumber(FormatLocaleSingle(value, QStringLiteral("#######0.0")));
    case -2:
        return ParseLocaleNumber(FormatLocaleSingle(value, QStringLiteral("#######0.00")));
    case -3:
        return ParseLocaleNumber(FormatLocaleSingle(value, QStringLiteral("#######0.000")));
    default:
        return value;
    }
}

namespace {

// The picture of a precision code, empty for a code that has none.
QString PrecisionPicture(int16_t precision)
{
    switch (precision) {
    case 0:
        return QStringLiteral("###,###,##0");
    case -1:
        return QStringLiteral("###,###,##0.0");
    case -2:
        return QStringLiteral("###,###,##0.00");
    case -3:
        return QStringLiteral("###,###,##0.000");
    case -4:
        return QStringLiteral("###,###,##0.0000");
    default:
        return QString();
    }
}

} // namespace

QString FormatByPrecision(float value, int16_t precision)
{
    const QString picture = PrecisionPicture(precision);
    // Codes outside 0 to -4 have no picture and show "Err" instead of a number.
    return picture.isEmpty() ? QStringLiteral("Err") : FormatLocaleSingle(value, picture);
}

// The picture is chosen once, here, so one object can format many values without looking it up
// again. A later change of numValueDisplayFactor reaches only objects made after it.
MoneyFormat::MoneyFormat() : symbol_(txtCurrencySymbol)
{
    const QString picture = PrecisionPicture(settings::numValueDisplayFactor);
    if (!picture.isEmpty()) {
        picture_.emplace(picture, DecimalSeparator(), ThousandSeparator());
    }
}

QString MoneyFormat::Format(float value) const
{
    // The symbol also stands in front of "Err" when the display setting has no picture.
    return symbol_ + (picture_ ? picture_->Single(value) : QStringLiteral("Err"));
}

QString FormatMoney(float value)
{
    // Builds a new MoneyFormat on each call and so follows the current settings; for long lists,
    // keep one object instead.
    return MoneyFormat().Format(value);
}

QString FormatCount(int16_t count)
{
    return FormatLocaleNumber(count, QStringLiteral("##,##0"));
}

// Drops the decimal when it would show as 0. 12.04 rounds to 12.0, whose last digit is 0, and
// gives "12"; 12.34 rounds to 12.3, digit 3, and gives "12.3". The test uses the rounded text, so
// it agrees with what is displayed.
QString FormatTenths(float value)
{
    const float tenths = ParseLocaleNumber(FormatLocaleSingle(value, QStringLiteral("##0.0")));
    const double digit = std::fmod(platform::basic::RoundHalfEven(tenths * 10.0f), 10.0);
    return FormatLocaleSingle(value, digit != 0 ? QStringLiteral("##0.0") : QStringLiteral("##0"));
}

// Unlike FormatTenths this keeps a zero decimal, so 5 gives "5.0". Zero and negative values give a
// plain "0".
QString FormatPositiveTenths(float value)
{
    return value > 0 ? FormatLocaleSingle(value, QStringLiteral("#0.0")) : QStringLiteral("0");
}

QString FormatLongDate(const QString& dateText)
{
    // The system's short date is tried first and ISO second, so a text that fits both is read the
    // local way. A text that fits neither is returned unchanged.
    QDate date = platform::profile::ParseShortDate(dateText);
    if (!date.isValid()) {
        date = QDate::fromString(dateText.trimmed(), Qt::ISODate);
    }
    if (!date.isValid()) {
        return dateText;
    }
    const QString& format = settings::txtDateFormat;
    // The three named formats of the date options stand for the system's own formats, not for pictures.
    if (format.isEmpty() || format.compare(QLatin1String("Short Date"), Qt::CaseInsensitive) == 0) {
        return platform::profile::FormatShortDate(date);
    }
    if (format.compare(QLatin1String("Long Date"), Qt::CaseInsensitive) == 0) {
        return QLocale::system().toString(date, QLocale::LongFormat);
    }
    if (format.compare(QLatin1String("Medium Date"), Qt::CaseInsensitive) == 0) {
        return platform::basic::FormatDatePicture(date, QStringLiteral("dd-mmm-yy"));
    }
    return platform::basic::FormatDatePicture(date, format);
}

int16_t DaysInMonth(int16_t year, int16_t month)
{
    switch (month) {
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    // A month number outside 1 to 12 also gets 31; the caller checks the range.
    default:
        return 31;
    }
}

// The rarer rules come first because they override the later ones: 2000 is a leap year by 400,
// 1900 is not by 100, and 2024 is by 4.
bool IsLeapYear(int16_t year)
{
    if (year % 400 == 0) {
        return true;
    }
    if (year % 100 == 0) {
        return false;
    }
    return year % 4 == 0;
}

// The century turns at 30: 29 gives 2029, 30 gives 1930 and 99 gives 1999. From 100 up the year is
// kept.
int16_t ExpandTwoDigitYear(int16_t year)
{
    if (year < 30) {
        return static_cast<int16_t>(2000 + year);
    }
    if (year < 100) {
        return static_cast<int16_t>(1900 + year);
    }
    return year;
}

QString FormatItemNumber(int16_t itemNumber)
{
    // Index 0 means items are not numbered. Otherwise prefix "(" and suffix ")" make item 7 "(7)
    // ", where the final blank separates it from the text that follows.
    if (settings::numNumberingIndex == 0) {
        return QString();
    }
    return platform::ui::TrimBlanks(settings::txtNumberingPrefix) + QString::number(itemNumber) +
           platform::ui::TrimBlanks(settings::txtNumberingSuffix) + QLatin1Char(' ');
}

namespace {

// Writes the parts one after another into text, from at; returns where the next part goes.
QChar* Put(QChar* at, QStringView part)
{
    // Does not check for room: the target must already have been sized to hold the part.
    std::copy(part.begin(), part.end(), at);
    return at + part.size();
}

} // namespace

// Both are made once a row by the report list: each text is sized first and written in one piece.
QString FormatClientName()
{
    const auto& client = appraisaldb::curClient;
    const bool mi = !client.txtMI.isEmpty();
    const bool last = !client.txtLast.isEmpty();
    // The string starts uninitialized, so this sum must match the writes below exactly. The
    // initial adds 2 for its blank and point, the last name 1 for its blank: "Ann", "B" and "Lee"
    // take 3 + 3 + 4 = 10 characters, "Ann B. Lee".
    QString name(client.txtFirst.size() + (mi ? client.txtMI.size() + 2 : 0) + (last ? client.txtLast.size() + 1 : 0),
                 Qt::Uninitialized);
    QChar* at = Put(name.data(), client.txtFirst);
    if (mi) {
        *at++ = QLatin1Char(' ');
        at = Put(at, client.txtMI);
        *at++ = QLatin1Char('.');
    }
    if (last) {
        *at++ = QLatin1Char(' ');
        Put(at, client.txtLast);
    }
    return name;
}

QString FormatClientAddressLine()
{
    const auto& client = appraisaldb::curClient;
    const bool city = !client.txtCity.isEmpty();
    const bool state = !client.txtState.isEmpty();
    const bool zip = !client.txtZip.isEmpty();
    // The same rule as in FormatClientName: each extra count stands for the blanks and commas
    // written below. The comma after the street is written even when nothing follows. State and
    // zip each bring a blank, so two stand between them: "1 Elm St, Troy, NY  12180".
    QString line(client.txtStreet.size() + 1 + (city ? client.txtCity.size() + 2 : 0) +
                     (state ? client.txtState.size() + 2 : 0) + (zip ? client.txtZip.size() + 1 : 0),
                 Qt::Uninitialized);
    QChar* at = Put(line.data(), client.txtStreet);
    *at++ = QLatin1Char(',');
    if (city) {
        *at++ = QLatin1Char(' ');
        at = Put(at, client.txtCity);
        *at++ = QLatin1Char(',');
    }
    if (state) {
        *at++ = QLatin1Char(' ');
        at = Put(at, client.txtState);
        *at++ = QLatin1Char(' ');
    }
    if (zip) {
        *at++ = QLatin1Char(' ');
        Put(at, client.txtZip);
    }
    return line;
}

QString ExpandDateTokens(const QString& text)
{
    static const QString open = QStringLiteral("<<");
    static const QString close = QStringLiteral(">>");
    QString result = text;
    qsizetype start = 0; // 0-based here; the token routines take 1-based positions
    for (;;) {
        const qsizetype p = result.indexOf(open, start);
        if (p < 0) {
            break;
        }
        const qsizetype q = result.indexOf(close, p + 2);
        // An opening mark without a closing one ends the search, and the rest of the text stays as
        // typed.
        if (q < 0) {
            break;
        }
        const QString token = result.mid(p, q + 2 - p);
        if (GetDateToken(token)) {
            // The date texts hold digits only, so the search from the same start always moves on.
            result = ReplaceDateToken(result, static_cast<int>(p + 1), static_cast<int>(token.size()));
        } else {
            // Skips just the opening mark, not the whole unknown token. In "<<a<<yy>>" the first
            // try takes the entire text and fails; the search then goes on from 2 and finds
            // "<<yy>>" at 3.
            start = p + 2;
        }
    }
    return result;
}

bool GetDateToken(const QString& token)
{
    // Strips the two marks on each side: "<<yy>>" has 6 characters and leaves "yy". A shorter text
    // than the marks themselves counts as unknown. The match is exact, so "<<YY>>" is not a token.
    const QString inner = token.size() >= 4 ? token.mid(2, token.size() - 4) : QString();
    if (inner == QLatin1String("yyyy") || inner == QLatin1String("yy") || inner == QLatin1String("mm") ||
        inner == QLatin1String("m")) {
        txtDateTokenText = platform::basic::FormatDatePicture(platform::system::Now(), inner);
        return true;
    }
    // Cleared so that a following ReplaceDateToken cannot insert the text of an earlier token.
    txtDateTokenText.clear();
    return false;
}

QString ReplaceDateToken(const QString& text, int position, int length)
{
    // The insertion goes to the position where the deleted token began. When the last lookup
    // failed, the token is removed and nothing takes its place.
    QString result = DeleteText(text, position, length);
    if (!txtDateTokenText.isEmpty()) {
        result = InsertText(result, position, txtDateTokenText);
    }
    return result;
}

QString FormatCertificateNumber(const QString& prefix, int32_t number, const QString& suffix)
{
    // Tokens are expanded in the prefix and suffix separately, so one cannot span the number. The
    // picture has no comma, which keeps 12345 free of a thousand separator.
    return ExpandDateTokens(prefix) + FormatLocaleNumber(number, QStringLiteral("########")) + ExpandDateTokens(suffix);
}

} // namespace appshell
