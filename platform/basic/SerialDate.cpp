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

double SerialFromDateAndTime(const QDate& date, const QTime& time)
{
    const double days = SerialFromDate(date);
    const double fraction = time.msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the day counts down but the time still counts up (-1.25 is 29 Dec 1899, 06:00).
    return days >= 0 ? days + fraction : days - fraction;
}

double SerialFromDateTime(const QDateTime& dateTime)
{
    return SerialFromDateAndTime(dateTime.date(), dateTime.time());
}

QDate DateFromSerial(double serial)
{
    // Beyond every date (or not a number) there is no day to count to: no date, not an overflow.
    if (!(std::fabs(serial) < 1e15)) {
        return QDate();
    }
    return SerialEpoch().addDays(static_cast<qint64>(std::trunc(serial)));
}

void SplitSerial(double serial, QDate* date, QTime* time)
{
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    const auto msecs = static_cast<int>(std::llround(fraction * 86400000.0));
    *date = DateFromSerial(whole);
    if (msecs >= 86400000) {
        *date = date->addDays(1);
        *time = QTime(0, 0);
        return;
    }
    *time = QTime::fromMSecsSinceStartOfDay(msecs);
}

QDateTime DateTimeFromSerial(double serial)
{
    QDate date;
    QTime time;
    SplitSerial(serial, &date, &time);
    return QDateTime(date, time);
}

} // namespace platform::basic
