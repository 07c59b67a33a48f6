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

#include <cmath>

namespace appshell {

QString txtCurrencySymbol;
QString txtDecimalSep;
QString txtThousandSep;
QString txtDateTokenText;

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

float RoundToPrecision(float value, int16_t precision)
{
    const double threshold = precision >= 0 ? precision * 10.0 : 1.0 / (10.0 * std::abs(precision));
    if (static_cast<double>(value) < threshold) {
        return value;
    }
    switch (precision) {
    case 1: {
        const float tens = value / 10.0f;
        return ParseLocaleNumber(FormatLocaleSingle(tens, QStringLiteral("#######0"))) * 10.0f;
    }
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
    return picture.isEmpty() ? QStringLiteral("Err") : FormatLocaleSingle(value, picture);
}

MoneyFormat::MoneyFormat() : symbol_(txtCurrencySymbol)
{
    const QString picture = PrecisionPicture(settings::numValueDisplayFactor);
    if (!picture.isEmpty()) {
        picture_.emplace(picture, DecimalSeparator(), ThousandSeparator());
    }
}

QString MoneyFormat::Format(float value) const
{
    return symbol_ + (picture_ ? picture_->Single(value) : QStringLiteral("Err"));
}

QString FormatMoney(float value)
{
    return MoneyFormat().Format(value);
}

QString FormatCount(int16_t count)
{
    return FormatLocaleNumber(count, QStringLiteral("##,##0"));
}

QString FormatTenths(float value)
{
    const float tenths = ParseLocaleNumber(FormatLocaleSingle(value, QStringLiteral("##0.0")));
    const double digit = std::fmod(platform::basic::RoundHalfEven(tenths * 10.0f), 10.0);
    return FormatLocaleSingle(value, digit != 0 ? QStringLiteral("##0.0") : QStringLiteral("##0"));
}

QString FormatPositiveTenths(float value)
{
    return value > 0 ? FormatLocaleSingle(value, QStringLiteral("#0.0")) : QStringLiteral("0");
}

QString FormatLongDate(const QString& dateText)
{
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
    default:
        return 31;
    }
}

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
    if (settings::numNumberingIndex == 0) {
        return QString();
    }
    return platform::ui::TrimBlanks(settings::txtNumberingPrefix) + QString::number(itemNumber) +
           platform::ui::TrimBlanks(settings::txtNumberingSuffix) + QLatin1Char(' ');
}

QString FormatClientName()
{
    const auto& client = appraisaldb::curClient;
    QString name;
    name.reserve(client.txtFirst.size() + client.txtMI.size() + client.txtLast.size() + 3);
    name += client.txtFirst;
    if (!client.txtMI.isEmpty()) {
        name += QLatin1Char(' ');
        name += client.txtMI;
        name += QLatin1Char('.');
    }
    if (!client.txtLast.isEmpty()) {
        name += QLatin1Char(' ');
        name += client.txtLast;
    }
    return name;
}

QString FormatClientAddressLine()
{
    const auto& client = appraisaldb::curClient;
    // Appended in place: the report list makes one a row.
    QString line;
    line.reserve(client.txtStreet.size() + client.txtCity.size() + client.txtState.size() + client.txtZip.size() + 8);
    line += client.txtStreet;
    line += QLatin1Char(',');
    if (!client.txtCity.isEmpty()) {
        line += QLatin1Char(' ');
        line += client.txtCity;
        line += QLatin1Char(',');
    }
    if (!client.txtState.isEmpty()) {
        line += QLatin1Char(' ');
        line += client.txtState;
        line += QLatin1Char(' ');
    }
    if (!client.txtZip.isEmpty()) {
        line += QLatin1Char(' ');
        line += client.txtZip;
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
        if (q < 0) {
            break;
        }
        const QString token = result.mid(p, q + 2 - p);
        if (GetDateToken(token)) {
            // The date texts hold digits only, so the search from the same start always moves on.
            result = ReplaceDateToken(result, static_cast<int>(p + 1), static_cast<int>(token.size()));
        } else {
            start = p + 2;
        }
    }
    return result;
}

bool GetDateToken(const QString& token)
{
    const QString inner = token.size() >= 4 ? token.mid(2, token.size() - 4) : QString();
    if (inner == QLatin1String("yyyy") || inner == QLatin1String("yy") || inner == QLatin1String("mm") ||
        inner == QLatin1String("m")) {
        txtDateTokenText = platform::basic::FormatDatePicture(platform::system::Now(), inner);
        return true;
    }
    txtDateTokenText.clear();
    return false;
}

QString ReplaceDateToken(const QString& text, int position, int length)
{
    QString result = DeleteText(text, position, length);
    if (!txtDateTokenText.isEmpty()) {
        result = InsertText(result, position, txtDateTokenText);
    }
    return result;
}

QString FormatCertificateNumber(const QString& prefix, int32_t number, const QString& suffix)
{
    return ExpandDateTokens(prefix) + FormatLocaleNumber(number, QStringLiteral("########")) + ExpandDateTokens(suffix);
}

} // namespace appshell
