#include "platform/basic/NumberFormat.h"

#include <cmath>

namespace platform::basic {
namespace {

struct Picture {
    QString before;        // text before the first digit place
    QString after;         // text after the last digit place
    int integerZeros = 0;  // "0" places of the integer part: its least number of digits
    bool grouped = false;  // a "," among the integer places
    int decimalZeros = 0;  // "0" places after the point: always shown
    int decimalPlaces = 0; // all places after the point
    bool point = false;
};

bool IsPlace(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

Picture ReadPicture(const QString& text)
{
    Picture picture;
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsPlace(text.at(i))) {
            if (first < 0) {
                first = i;
            }
            last = i;
        }
    }
    // A point right before the first place (".00") belongs to the number.
    if (first > 0 && text.at(first - 1) == QLatin1Char('.')) {
        --first;
    }
    if (first < 0) {
        picture.before = text;
        return picture;
    }
    picture.before = text.left(first);
    picture.after = text.mid(last + 1);
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            picture.point = true;
        } else if (!picture.point) {
            if (c == QLatin1Char('0')) {
                ++picture.integerZeros;
            } else if (c == QLatin1Char(',')) {
                picture.grouped = true;
            }
        } else if (IsPlace(c)) {
            ++picture.decimalPlaces;
            if (c == QLatin1Char('0')) {
                picture.decimalZeros = picture.decimalPlaces;
            }
        }
    }
    return picture;
}

// The magnitude rounded to the given decimals, halves away from zero, on its decimal form with the
// given significant digits: the integer digits (no leading zeros) and exactly `decimals` digits.
struct Rounded {
    QString integer;
    QString fraction;
};

Rounded RoundDecimal(double magnitude, int significantDigits, int decimals)
{
    Rounded result;
    result.fraction = QString(decimals, QLatin1Char('0'));
    if (magnitude == 0 || !std::isfinite(magnitude)) {
        return result;
    }
    // "d.ddde+XX": the digits and the place of the point among them.
    const QString scientific = QString::number(magnitude, 'e', significantDigits - 1);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e).remove(QLatin1Char('.'));
    qsizetype pointAt = scientific.mid(e + 1).toInt() + 1;

    const qsizetype cut = pointAt + decimals; // digits kept
    if (cut < 0) {
        return result;
    }
    if (cut < digits.size()) {
        const bool up = digits.at(cut).unicode() >= '5';
        digits.truncate(cut);
        if (up) {
            qsizetype i = digits.size() - 1;
            while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            }
            if (i >= 0) {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            } else {
                digits.prepend(QLatin1Char('1'));
                ++pointAt;
            }
        }
    }
    // Place the point: zeros in front when it stands before the digits, behind when after them.
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, QLatin1Char('0')));
        pointAt = 0;
    }
    if (digits.size() < pointAt + decimals) {
        digits.append(QString(pointAt + decimals - digits.size(), QLatin1Char('0')));
    }
    result.integer = digits.left(pointAt);
    result.fraction = digits.mid(pointAt, decimals);
    while (result.integer.startsWith(QLatin1Char('0'))) {
        result.integer.remove(0, 1);
    }
    return result;
}

QString Grouped(const QString& digits, const QString& separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += separator;
        }
        out += digits.at(i);
    }
    return out;
}

QString Format(double value, int significantDigits, const QString& pictureText, const QString& decimalSymbol,
               const QString& thousandSymbol)
{
    const Picture picture = ReadPicture(pictureText);
    Rounded rounded = RoundDecimal(std::fabs(value), significantDigits, picture.decimalPlaces);
    const bool zero = rounded.integer.isEmpty() && rounded.fraction.count(QLatin1Char('0')) == rounded.fraction.size();

    QString integer = rounded.integer;
    if (integer.size() < picture.integerZeros) {
        integer.prepend(QString(picture.integerZeros - integer.size(), QLatin1Char('0')));
    }
    if (picture.grouped) {
        integer = Grouped(integer, thousandSymbol);
    }
    QString fraction = rounded.fraction;
    while (fraction.size() > picture.decimalZeros && fraction.endsWith(QLatin1Char('0'))) {
        fraction.chop(1);
    }
    QString number = integer;
    if (picture.point) {
        number += decimalSymbol + fraction;
    }
    const bool negative = value < 0 && !zero;
    return (negative ? QStringLiteral("-") : QString()) + picture.before + number + picture.after;
}

} // namespace

QString FormatNumber(double value, const QString& picture, const QString& decimalSymbol, const QString& thousandSymbol)
{
    return Format(value, 15, picture, decimalSymbol, thousandSymbol);
}

QString FormatSingle(float value, const QString& picture, const QString& decimalSymbol, const QString& thousandSymbol)
{
    return Format(static_cast<double>(value), 7, picture, decimalSymbol, thousandSymbol);
}

} // namespace platform::basic
