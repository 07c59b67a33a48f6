#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform::basic {

// Date values of the original programs: days since 30 December 1899, the fraction the time of day.
QDate SerialEpoch();
double SerialFromDate(const QDate& date);
double SerialFromDateAndTime(const QDate& date, const QTime& time);
double SerialFromDateTime(const QDateTime& dateTime);
QDate DateFromSerial(double serial);
// The day and the time of day of a serial date.
void SplitSerial(double serial, QDate* date, QTime* time);
QDateTime DateTimeFromSerial(double serial);

} // namespace platform::basic
