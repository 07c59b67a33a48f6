#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace platform::basic {

// Two syntaxes of date format, one formatter and one parser for each:
//  - the programs' own date pictures ("mm/dd/yyyy", "dd/mm/yy", "mmmm d, yyyy", "hh:mm:ss"), letters
//    without regard to case: yyyy, yy, y (day of year), mmmm, mmm, mm, m (minutes right after an hour),
//    dddd, ddd, dd, d, hh, h, nn, n, ss, s, AM/PM, am/pm, A/P, a/p; "\" escapes one character and
//    double quotes enclose literal text; everything else is copied;
//  - Qt's format letters, in which the short-date format is kept ("MM/dd/yyyy": M month, m minute).
// Month and day names come from the locale given.
QString FormatDatePicture(const QDateTime& moment, const QString& picture, const QLocale& locale = QLocale::system());
QString FormatDatePicture(const QDate& date, const QString& picture, const QLocale& locale = QLocale::system());
QString FormatDateQt(const QDateTime& moment, const QString& format, const QLocale& locale = QLocale::system());
QString FormatDateQt(const QDate& date, const QString& format, const QLocale& locale = QLocale::system());

// Reading a text back. Numbers may be written with or without leading zeros; a year of one or two
// digits is widened with the pivot 30 (29 is 2029, 30 is 1930); names match without case; blanks
// around the text are ignored. A picture with no date part gives 30 December 1899; a missing day is
// the 1st; a missing year or month, a text that does not fit, or an impossible date gives an invalid
// result.
QDateTime ParseDateTimePicture(const QString& text, const QString& picture, const QLocale& locale = QLocale::system());
QDate ParseDatePicture(const QString& text, const QString& picture, const QLocale& locale = QLocale::system());
QDateTime ParseDateTimeQt(const QString& text, const QString& format, const QLocale& locale = QLocale::system());
QDate ParseDateQt(const QString& text, const QString& format, const QLocale& locale = QLocale::system());

} // namespace platform::basic
