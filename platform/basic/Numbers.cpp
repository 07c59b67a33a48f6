/*
 * Converts between text and numbers, and rounds or narrows numbers. Val copies the characters it
 * accepts into a plain ASCII string and leaves the conversion to strtod. CInt and CLng round with
 * RoundHalfEven first and test the range afterwards; Str for doubles and StrSingle share
 * SignPositioned and differ in the significant digits they ask for. Nothing is kept between calls.
 */
#include "platform/basic/Numbers.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace platform::basic {
namespace {

bool IsSkipped(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// ASCII digits alone, since Val narrows them to char; QChar::isDigit would also accept the digits
// of other scripts.
bool IsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// The text of a number in the form Str gives: the leading zero of a fraction dropped, "E" upper case.
QString SignPositioned(double value, int significantDigits)
{
    if (value == 0) {
        return QStringLiteral(" 0");
    }
    QString text = QString::number(std::fabs(value), 'g', significantDigits).toUpper();
    if (text.startsWith(QLatin1String("0."))) {
        text.remove(0, 1);
    }
    return (value < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + text;
}

} // namespace

double Val(const QString& text)
{
    std::string number;
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < text.size() && IsSkipped(text.at(i))) {
            ++i;
        }
    };
    skip();
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        number += static_cast<char>(text.at(i).unicode());
        ++i;
    }
    bool anyDigit = false;
    bool point = false;
    for (skip(); i < text.size(); ++i, skip()) {
        const QChar c = text.at(i);
        if (IsDigit(c)) {
            number += static_cast<char>(c.unicode());
            anyDigit = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    // Tested before the exponent is read, so "E5", "-" and "." give 0.
    if (!anyDigit) {
        return 0;
    }
    if (i < text.size() && QStringLiteral("EeDd").contains(text.at(i))) {
        ++i;
        skip();
        // A "D" is replaced by the "e" that strtod knows. The exponent is collected apart and
        // joined once it has a digit, so "12E+" is 12.
        std::string exponent = "e";
        if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
            exponent += static_cast<char>(text.at(i).unicode());
            ++i;
        }
        bool exponentDigit = false;
        for (skip(); i < text.size() && IsDigit(text.at(i)); ++i, skip()) {
            exponent += static_cast<char>(text.at(i).unicode());
            exponentDigit = true;
        }
        if (exponentDigit) {
            number += exponent;
        }
    }
    const double value = std::strtod(number.c_str(), nullptr);
    // strtod turns an overflow into infinity, so "1E400" ends as 0 here.
    return std::isfinite(value) ? value : 0;
}

double RoundHalfEven(double value)
{
    // Handed back as it is, so that CInt and CLng see it and answer nullopt.
    if (!std::isfinite(value)) {
        return value;
    }
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5) {
        return below + 1;
    }
    if (fraction < 0.5) {
        return below;
    }
    // An exact half remains. For -2.5, below is -3 and its fmod is -1, so the result is -2;
    // comparing with 0 works for either sign.
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

std::optional<int16_t> CInt(double value)
{
    const double rounded = RoundHalfEven(value);
    // Written as a negation because NaN fails both comparisons. The rounded value decides: 32767.4
    // fits, 32767.5 becomes 32768 and does not, -32768.5 becomes -32768 and does.
    if (!(rounded >= INT16_MIN && rounded <= INT16_MAX)) {
        return std::nullopt;
    }
    return static_cast<int16_t>(rounded);
}

std::optional<int32_t> CLng(double value)
{
    const double rounded = RoundHalfEven(value);
    if (!(rounded >= INT32_MIN && rounded <= INT32_MAX)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(rounded);
}

double Int(double value)
{
    return std::floor(value);
}

double Fix(double value)
{
    return std::trunc(value);
}

QString Str(int64_t value)
{
    return (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value);
}

QString Str(double value)
{
    return SignPositioned(value, 15);
}

QString StrSingle(float value)
{
    return SignPositioned(static_cast<double>(value), 7);
}

double ToSingle(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

} // namespace platform::basic
