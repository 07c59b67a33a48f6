/*
 * Writes a number by a picture in two stages. Constructing a NumberPicture splits the picture once
 * into leading text, trailing text, counts of digit places and flags. Number and Single then pass
 * the value to Write with 15 or 7 significant digits; Write has RoundDecimal turn the magnitude
 * into integer and fraction digits and adds sign, padding, grouping and separators. Writing leaves
 * the parsed picture unchanged, so one object serves many values.
 */
#include "platform/basic/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform::basic {
namespace {

bool IsPlace(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// The magnitude rounded to the given decimals, halves away from zero, on its decimal form with the
// given significant digits: the integer digits (no leading zeros) and exactly `decimals` digits. Kept in
// Latin-1 bytes until the text is written (a list writes a value a row).
struct Rounded {
    // Empty when the rounded value is below 1, so that a picture with no "0" before its point
    // writes no integer digit.
    std::string integer;
    std::string fraction;
};

Rounded RoundDecimal(double magnitude, int significantDigits, int decimals)
{
    Rounded result;
    // Zero, infinity and NaN have no leading digit to place; they share an empty integer part and
    // a fraction of zeros.
    if (magnitude == 0 || !std::isfinite(magnitude)) {
        result.fraction.assign(size_t(decimals), '0');
        return result;
    }
    // "d.ddde+XX": the digits and the place of the point among them, written on the stack.
    char scientific[48];
    // One byte of the buffer is held back because to_chars writes no terminator, which atoi needs
    // below.
    const auto written = std::to_chars(scientific, scientific + sizeof scientific - 1, magnitude,
                                       std::chars_format::scientific, significantDigits - 1);
    *written.ptr = '\0';
    const char* e = std::find(static_cast<const char*>(scientific), static_cast<const char*>(written.ptr), 'e');
    std::string digits;
    digits.reserve(size_t(e - scientific) + size_t(decimals) + 2);
    for (const char* c = scientific; c < e; ++c) {
        if (*c != '.') {
            digits += *c;
        }
    }
    // The exponent plus one is the number of digits before the point: 123.4 is 1.234e+02, so 3;
    // 0.05 is 5e-02, so -1.
    qsizetype pointAt = std::atoi(e + 1) + 1;

    const qsizetype cut = pointAt + decimals; // digits kept
    // The value is less than a tenth of the last place and rounds to zero: 0.004 at one decimal
    // has pointAt -2 and cut -1.
    if (cut < 0) {
        result.fraction.assign(size_t(decimals), '0');
        return result;
    }
    if (size_t(cut) < digits.size()) {
        const bool up = digits[size_t(cut)] >= '5';
        digits.resize(size_t(cut));
        if (up) {
            qsizetype i = qsizetype(digits.size()) - 1;
            while (i >= 0 && digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                // Each kept digit was 9, or none was kept. 9.99 at one decimal keeps "99", which
                // turns to "00" and then "100" with the point after two digits: 10.0. 0.6 at no
                // decimals keeps nothing and becomes "1".
                digits.insert(digits.begin(), '1');
                ++pointAt;
            }
        }
    }
    // Place the point: zeros in front when it stands before the digits, behind when after them.
    if (pointAt < 0) {
        digits.insert(0, size_t(-pointAt), '0');
        pointAt = 0;
    }
    if (digits.size() < size_t(pointAt + decimals)) {
        digits.append(size_t(pointAt + decimals) - digits.size(), '0');
    }
    size_t leading = 0;
    while (leading < size_t(pointAt) && digits[leading] == '0') {
        ++leading;
    }
    result.integer = digits.substr(leading, size_t(pointAt) - leading);
    result.fraction = digits.substr(size_t(pointAt), size_t(decimals));
    return result;
}

} // namespace

NumberPicture::NumberPicture(const QString& text, const QString& decimalSymbol, const QString& thousandSymbol)
    : decimalSymbol_(decimalSymbol), thousandSymbol_(thousandSymbol)
{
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
        before_ = text;
        return;
    }
    before_ = text.left(first);
    after_ = text.mid(last + 1);
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            point_ = true;
        } else if (!point_) {
            if (c == QLatin1Char('0')) {
                ++integerZeros_;
            } else if (c == QLatin1Char(',')) {
                grouped_ = true;
            }
        } else if (IsPlace(c)) {
            ++decimalPlaces_;
            if (c == QLatin1Char('0')) {
                // The last "0" also fixes the "#" places before it: ".#0" shows at least two
                // decimals, ".0#" at least one.
                decimalZeros_ = decimalPlaces_;
            }
        }
    }
}

QString NumberPicture::Number(double value) const
{
    // Fifteen digits hide the binary error of a double: 1.005 is stored slightly below that, yet
    // reads 1.00500000000000 here and becomes 1.01 at two decimals.
    return Write(value, 15);
}

QString NumberPicture::Single(float value) const
{
    return Write(static_cast<double>(value), 7);
}

QString NumberPicture::Write(double value, int significantDigits) const
{
    const Rounded rounded = RoundDecimal(std::fabs(value), significantDigits, decimalPlaces_);
    const bool zero = rounded.integer.empty() && rounded.fraction.find_first_not_of('0') == std::string::npos;
    const size_t integerDigits = std::max(rounded.integer.size(), size_t(integerZeros_));
    size_t fractionDigits = rounded.fraction.size();
    while (fractionDigits > size_t(decimalZeros_) && rounded.fraction[fractionDigits - 1] == '0') {
        --fractionDigits;
    }

    QString out;
    out.reserve(qsizetype(1 + before_.size() + integerDigits * (1 + thousandSymbol_.size()) + decimalSymbol_.size() +
                          fractionDigits + after_.size()));
    if (value < 0 && !zero) {
        out += QLatin1Char('-');
    }
    out += before_;
    // The integer digits, zeros in front up to the picture's "0" places, grouped in threes.
    const size_t padding = integerDigits - rounded.integer.size();
    for (size_t i = 0; i < integerDigits; ++i) {
        // Counted from the right: 1234 has four digits, so at i = 1 three are left and the
        // separator goes before the 2.
        if (grouped_ && i > 0 && (integerDigits - i) % 3 == 0) {
            out += thousandSymbol_;
        }
        out += QLatin1Char(i < padding ? '0' : rounded.integer[i - padding]);
    }
    if (point_) {
        // The symbol stays even when all decimals were dropped: 2 under "0.##" is written "2.".
        out += decimalSymbol_;
        out += QLatin1String(rounded.fraction.data(), qsizetype(fractionDigits));
    }
    out += after_;
    return out;
}

QString FormatNumber(double value, const QString& picture, const QString& decimalSymbol, const QString& thousandSymbol)
{
    return NumberPicture(picture, decimalSymbol, thousandSymbol).Number(value);
}

QString FormatSingle(float value, const QString& picture, const QString& decimalSymbol, const QString& thousandSymbol)
{
    return NumberPicture(picture, decimalSymbol, thousandSymbol).Single(value);
}

} // namespace platform::basic
