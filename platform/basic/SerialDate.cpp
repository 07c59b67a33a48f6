#include "platform/basic/SerialDate.h"

#include <cmath>

namespace platform::basic {

QDate SerialEpoch()
{
    return QDate(1899, 12, 30);
}

double SerialFromDate(const QDate& date)
{
    return static_cast<double>(SerialEpoch().daysTo(date));
}

double SerialFromDateTime(const QDateTime& dateTime)
{
    const double days = SerialFromDate(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the day counts down but the time still counts up (-1.25 is 29 Dec 1899, 06:00).
    return days >= 0 ? days + fraction : days - fraction;
}

QDate DateFromSerial(double serial)
{
    return SerialEpoch().addDays(static_cast<qint64>(std::trunc(serial)));
}

QDateTime DateTimeFromSerial(double serial)
{
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    const auto msecs = static_cast<int>(std::llround(fraction * 86400000.0));
    QDate date = DateFromSerial(whole);
    if (msecs >= 86400000) {
        return QDateTime(date.addDays(1), QTime(0, 0));
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}

} // namespace platform::basic
