#pragma once

#include <QString>

namespace platform::basic {

// A number written with a picture: "0" a digit place always shown, "#" a digit place shown only when
// significant, "," between digit places groups the integer part in threes, "." is the decimal point.
// The integer part always shows all its digits ("##0" writes 1234 as "1234"); an integer part of "#"
// alone writes nothing for a value below 1 (0 under "########" gives ""). Decimal places of "#" drop
// trailing zeros. Text before the first and after the last digit place is copied.
// The value is rounded to the picture's decimals, halves away from zero, on its decimal form: a double
// with 15 significant digits, a single with 7 (2.345 at two decimals gives 2.35). A negative value is
// preceded by "-" (before any text of the picture) unless it rounds to zero.
// The separators written are the caller's (the locale's).
QString FormatNumber(double value, const QString& picture, const QString& decimalSymbol = QStringLiteral("."),
                     const QString& thousandSymbol = QStringLiteral(","));
QString FormatSingle(float value, const QString& picture, const QString& decimalSymbol = QStringLiteral("."),
                     const QString& thousandSymbol = QStringLiteral(","));

// The same, with the picture and separators read once for many numbers (a column of a list's page).
class NumberPicture {
public:
    explicit NumberPicture(const QString& picture, const QString& decimalSymbol = QStringLiteral("."),
                           const QString& thousandSymbol = QStringLiteral(","));
    QString Number(double value) const; // as FormatNumber
    QString Single(float value) const;  // as FormatSingle

private:
    QString Write(double value, int significantDigits) const;

    QString before_;        // text before the first digit place
    QString after_;         // text after the last digit place
    int integerZeros_ = 0;  // "0" places of the integer part: its least number of digits
    bool grouped_ = false;  // a "," among the integer places
    int decimalZeros_ = 0;  // "0" places after the point: always shown
    int decimalPlaces_ = 0; // all places after the point
    bool point_ = false;
    QString decimalSymbol_;
    QString thousandSymbol_;
};

} // namespace platform::basic
