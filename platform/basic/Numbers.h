#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace platform::basic {

// Numeric value of a text: blanks, tabs and line feeds are skipped wherever they stand (" 1 24" is
// 124); then an optional sign, digits with at most one ".", and an optional exponent ("E" or "D", an
// optional sign, digits). Reading stops at the first other character; a text that does not begin with
// a number gives 0, and so does a number beyond the range of a double.
double Val(const QString& text);

// Rounding to a whole number, halves to the even neighbour (2.5 is 2, 3.5 is 4, -2.5 is -2).
double RoundHalfEven(double value);
// The same as a 16-bit or 32-bit integer; nullopt when the rounded value does not fit (or is not a
// number): out of range is reported, never wrapped.
std::optional<int16_t> CInt(double value);
std::optional<int32_t> CLng(double value);

double Int(double value); // the integer part rounded down: Int(-2.5) is -3
double Fix(double value); // the integer part without the fraction: Fix(-2.5) is -2

// Number to text with the sign position: a blank before zero and positive numbers, "-" before
// negative ones (" 24", "-5", " 0"). Fractions are written without a leading zero (" .5", "-.25"),
// with up to 15 significant digits for a double and 7 for a single.
QString Str(int64_t value);
QString Str(double value);
QString StrSingle(float value);

// A double kept at single precision, for columns and fields that are single.
double ToSingle(double value);

// 16-bit flags: true is -1, false is 0; any value other than 0 counts as set.
constexpr int16_t kFlagTrue = -1;
constexpr int16_t kFlagFalse = 0;
constexpr int16_t ToFlag(bool set)
{
    return set ? kFlagTrue : kFlagFalse;
}
constexpr bool FlagIsSet(int value)
{
    return value != 0;
}

} // namespace platform::basic
