#include "platform/profile/Locale.h"

#include "platform/basic/DateFormat.h"
#include "platform/profile/Profile.h"
#include "platform/system/ProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <chrono>
#include <mutex>

#include <sys/stat.h>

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
    bool trusted = false; // the last look found the file settled (not written moments ago)
    uint64_t writes = 0;  // this program's profile writes at the last look
    std::chrono::steady_clock::time_point lookedAt;
    IntlValues pinned;
};

// A write within the filesystem's timestamp granularity may leave mtime and size unchanged, so a
// file touched this recently (or stamped in the future) is read again rather than trusted.
constexpr qint64 kUntrustedWindowMs = 2000;

std::mutex cacheMutex;
PinnedCache cache;
std::chrono::milliseconds checkInterval{500};

IntlValues PinnedValues()
{
    const QString path = platform::system::ProgramFile(QStringLiteral("appraise.ini"));
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(cacheMutex);
    // Between looks at a settled file only this program's own writes can be known of at once; another
    // program's edit is seen at the next look.
    if (cache.filled && cache.trusted && cache.path == path && cache.writes == ProfileWrites() &&
        now - cache.lookedAt < checkInterval) {
        return cache.pinned;
    }
    // A plain stat: the file-information class would convert the time to local time on every call.
    struct stat st {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    const qint64 modifiedMs = exists ? qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000 : 0;
    const qint64 size = exists ? qint64(st.st_size) : -1;
    const bool recent = exists && modifiedMs > QDateTime::currentMSecsSinceEpoch() - kUntrustedWindowMs;
    const uint64_t writes = ProfileWrites();
    cache.trusted = !recent;
    cache.lookedAt = now;
    if (cache.filled && !recent && cache.path == path && cache.exists == exists && cache.modifiedMs == modifiedMs
        && cache.size == size && cache.writes == writes) {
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
    cache.writes = writes;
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

std::mutex measurementMutex;
std::optional<QLocale> measurementLocale;

} // namespace

QLocale::MeasurementSystem MeasurementSystem()
{
    std::lock_guard lock(measurementMutex);
    return measurementLocale ? measurementLocale->measurementSystem() : QLocale::system().measurementSystem();
}

void PinMeasurementLocale(const std::optional<QLocale>& locale)
{
    std::lock_guard lock(measurementMutex);
    measurementLocale = locale;
}

void SetIniCheckInterval(std::chrono::milliseconds interval)
{
    std::lock_guard lock(cacheMutex);
    checkInterval = interval;
}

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
    return ShortDateWriter().Format(date);
}

ShortDateWriter::ShortDateWriter() : format_(ShortDateFormat()), locale_(QLocale::system()) {}

QString ShortDateWriter::Format(const QDate& date) const
{
    if (!date.isValid()) {
        return QString();
    }
    return platform::basic::FormatDateQt(date, format_, locale_);
}

QDate ParseShortDate(const QString& text)
{
    return platform::basic::ParseDateQt(text, ShortDateFormat());
}

} // namespace platform::profile
