#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform::basic {

// Date values of the original programs: days since 30 December 1899, the fraction the time of day.
QDate SerialEpoch();
double SerialFromDate(const QDate& date);
double SerialFromDateTime(const QDateTime& dateTime);
QDate DateFromSerial(double serial);
QDateTime DateTimeFromSerial(double serial);

} // namespace platform::basic
