#include "platform/profile/Locale.h"

#include "platform/basic/DateFormat.h"
#include "platform/profile/Profile.h"
#include "platform/system/ProgramFolder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <mutex>

namespace platform::profile {
namespace {

// Short formats often carry a two-digit year; the programs keep dates with four digits.
QString WithFourDigitYear(QString format)
{
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)y{1,3}(?!y)"));
    format.replace(shortYear, QStringLiteral("yyyy"));
    return format;
}

struct IntlValues {
    QString currency;
    QString decimal;
    QString thousand;
    QString shortDate;
};

// The system locale does not change under a running program; ask it once.
const IntlValues& SystemValues()
{
    static const IntlValues values = [] {
        const QLocale locale = QLocale::system();
        IntlValues v;
        v.currency = locale.currencySymbol();
        v.decimal = locale.decimalPoint();
        v.thousand = locale.groupSeparator();
        v.shortDate = WithFourDigitYear(locale.dateFormat(QLocale::ShortFormat));
        return v;
    }();
    return values;
}

// What appraise.ini's [Intl] section pinned, remembered with the file's identity so a list that
// formats a date per row does not open and parse the file per row.
struct PinnedCache {
    bool filled = false;
    QString path;
    bool exists = false;
    qint64 modifiedMs = 0;
    qint64 size = -1;
    IntlValues pinned;
};

// A write within the filesystem's timestamp granularity may leave mtime and size unchanged, so a
// file touched this recently (or stamped in the future) is read again rather than trusted.
constexpr qint64 kUntrustedWindowMs = 2000;

IntlValues PinnedValues()
{
    static std::mutex mutex;
    static PinnedCache cache;

    const QString path = platform::system::ProgramFile(QStringLiteral("appraise.ini"));
    const QFileInfo info(path);
    const bool exists = info.exists();
    const qint64 modifiedMs = exists ? info.lastModified().toMSecsSinceEpoch() : 0;
    const qint64 size = exists ? info.size() : -1;
    const bool recent = exists && modifiedMs > QDateTime::currentMSecsSinceEpoch() - kUntrustedWindowMs;

    std::lock_guard lock(mutex);
    if (cache.filled && !recent && cache.path == path && cache.exists == exists && cache.modifiedMs == modifiedMs
        && cache.size == size) {
        return cache.pinned;
    }
    IntlValues pinned;
    if (exists) {
        const QString section = QStringLiteral("Intl");
        pinned.currency = ReadProfileString(path, section, QStringLiteral("sCurrency"));
        pinned.decimal = ReadProfileString(path, section, QStringLiteral("sDecimal"));
        pinned.thousand = ReadProfileString(path, section, QStringLiteral("sThousand"));
        pinned.shortDate = ReadProfileString(path, section, QStringLiteral("sShortDate"));
    }
    cache.filled = true;
    cache.path = path;
    cache.exists = exists;
    cache.modifiedMs = modifiedMs;
    cache.size = size;
    cache.pinned = pinned;
    return pinned;
}

// The ini's value when it sets one, else the locale's, else the fallback.
QString Pick(const QString& pinned, const QString& fromLocale, const QString& fallback)
{
    if (!pinned.isEmpty()) {
        return pinned;
    }
    return fromLocale.isEmpty() ? fallback : fromLocale;
}

} // namespace

QString Currency()
{
    return Pick(PinnedValues().currency, SystemValues().currency, QStringLiteral("$"));
}

QString DecimalSymbol()
{
    return Pick(PinnedValues().decimal, SystemValues().decimal, QStringLiteral("."));
}

QString ThousandSymbol()
{
    return Pick(PinnedValues().thousand, SystemValues().thousand, QStringLiteral(","));
}

QString ShortDateFormat()
{
    const QString fallback = QStringLiteral("MM/dd/yyyy");
    return Pick(PinnedValues().shortDate, SystemValues().shortDate, fallback);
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
