#include "platform/profile/Locale.h"

#include "platform/basic/DateFormat.h"
#include "platform/profile/Profile.h"
#include "platform/system/ProgramFolder.h"

#include <QLocale>
#include <QRegularExpression>

namespace platform::profile {
namespace {

// appraise.ini's [Intl] value when it sets one, else the locale's, else the fallback.
QString IntlValue(const char* key, const QString& fromLocale, const QString& fallback)
{
    const QString pinned = ReadProfileString(platform::system::ProgramFile(QStringLiteral("appraise.ini")),
                                             QStringLiteral("Intl"), QString::fromLatin1(key));
    if (!pinned.isEmpty()) {
        return pinned;
    }
    return fromLocale.isEmpty() ? fallback : fromLocale;
}

// Short formats often carry a two-digit year; the programs keep dates with four digits.
QString WithFourDigitYear(QString format)
{
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)y{1,3}(?!y)"));
    format.replace(shortYear, QStringLiteral("yyyy"));
    return format;
}

} // namespace

QString Currency()
{
    return IntlValue("sCurrency", QLocale::system().currencySymbol(), QStringLiteral("$"));
}

QString DecimalSymbol()
{
    return IntlValue("sDecimal", QLocale::system().decimalPoint(), QStringLiteral("."));
}

QString ThousandSymbol()
{
    return IntlValue("sThousand", QLocale::system().groupSeparator(), QStringLiteral(","));
}

QString ShortDateFormat()
{
    QString fromLocale = WithFourDigitYear(QLocale::system().dateFormat(QLocale::ShortFormat));
    if (fromLocale.isEmpty()) {
        fromLocale = QStringLiteral("MM/dd/yyyy");
    }
    return IntlValue("sShortDate", fromLocale, QStringLiteral("MM/dd/yyyy"));
}

QString FormatShortDate(const QDate& date)
{
    if (!date.isValid()) {
        return QString();
    }
    return platform::basic::FormatDateQt(date, ShortDateFormat());
}

QDate ParseShortDate(const QString& text)
{
    return platform::basic::ParseDateQt(text, ShortDateFormat());
}

} // namespace platform::profile
