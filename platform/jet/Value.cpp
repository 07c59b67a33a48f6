/*
 * Makes field values and converts them between kinds. The kind says which column type a value has,
 * while the variant holds how it is stored: Boolean to Long as int64_t, Currency to Date as
 * double, Text and Binary as themselves, Null as monostate. Whole-number conversions range-check a
 * stored integer directly and send the rest through NumberOf, which reads it as a double, and
 * WholeOf, which rounds and checks it.
 */
#include "platform/jet/Value.h"

#include "platform/jet/Internal.h"
#include "platform/jet/JetError.h"

#include <cmath>
#include <limits>

namespace platform::jet {

// The text is put in last, so a %1 inside it is not taken for a place marker.
JetError::JetError(int number, const QString& text, bool failedWrite)
    : std::runtime_error(QStringLiteral("%1: %2").arg(number).arg(text).toStdString()), number_(number), text_(text),
      failedWrite_(failedWrite)
{
}

Value::Value(bool flag) : kind_(Kind::Boolean), data_(int64_t(flag ? -1 : 0)) {}
Value::Value(int16_t number) : kind_(Kind::Integer), data_(int64_t(number)) {}
Value::Value(int32_t number) : kind_(Kind::Long), data_(int64_t(number)) {}
Value::Value(float number) : kind_(Kind::Single), data_(double(number)) {}
Value::Value(double number) : kind_(Kind::Double), data_(number) {}
Value::Value(const QString& text) : kind_(Kind::Text), data_(text) {}
Value::Value(QString&& text) : kind_(Kind::Text), data_(std::move(text)) {}
// Without this overload a string literal would turn into a bool and be stored as True.
Value::Value(const char* text) : kind_(Kind::Text), data_(QString::fromUtf8(text)) {}
Value::Value(const QByteArray& bytes) : kind_(Kind::Binary), data_(bytes) {}

// A factory, since a uint8_t given to the constructors would promote to int and become a Long.
Value Value::Byte(uint8_t number)
{
    Value v;
    v.kind_ = Kind::Byte;
    v.data_ = int64_t(number);
    return v;
}

Value Value::Currency(double amount)
{
    Value v;
    v.kind_ = Kind::Currency;
    // Rounds at the fourth decimal: 1.23456 becomes 12345.6, then 12346, then 1.2346.
    v.data_ = std::nearbyint(amount * 10000.0) / 10000.0;
    return v;
}

Value Value::Date(double serial)
{
    Value v;
    v.kind_ = Kind::Date;
    v.data_ = serial;
    return v;
}

Value Value::Boolean(int16_t flag)
{
    // The comparison makes a bool; the bare flag would pick the int16_t constructor and give an
    // Integer.
    return Value(flag != 0);
}

namespace {

double NumberOf(const Value& v, Value::Kind kind, const std::variant<std::monostate, int64_t, double, QString, QByteArray>& data)
{
    (void)v;
    switch (kind) {
    case Value::Kind::Null:
        return 0.0;
    case Value::Kind::Text: {
        bool ok = false;
        // Surrounding blanks are dropped, so " 12 " reads as 12, but empty text throws, unlike
        // Null.
        const double d = std::get<QString>(data).trimmed().toDouble(&ok);
        if (!ok) {
            throw JetError(err::TypeMismatch, QStringLiteral("Type mismatch: \"%1\" is not a number")
                                                   .arg(std::get<QString>(data)));
        }
        return d;
    }
    case Value::Kind::Binary:
        throw JetError(err::TypeMismatch, QStringLiteral("Type mismatch: binary data is not a number"));
    default:
        if (std::holds_alternative<int64_t>(data)) {
            return double(std::get<int64_t>(data));
        }
        return std::get<double>(data);
    }
}

int64_t WholeOf(double d, double low, double high)
{
    const double r = std::nearbyint(d); // the default rounding mode rounds halves to even
    // Rounding comes before the range check: for ToInt16, 32767.4 passes as 32767, while 32767.5
    // becomes 32768 and throws. The negated test also refuses NaN, which fails both comparisons.
    if (!(r >= low && r <= high)) {
        throw JetError(err::Overflow, QStringLiteral("Overflow: %1").arg(d));
    }
    return int64_t(r);
}

} // namespace

int16_t Value::ToInt16() const
{
    if (std::holds_alternative<int64_t>(data_)) {
        const int64_t i = std::get<int64_t>(data_);
        if (i < -32768 || i > 32767) {
            throw JetError(err::Overflow, QStringLiteral("Overflow: %1").arg(i));
        }
        return int16_t(i);
    }
    return int16_t(WholeOf(NumberOf(*this, kind_, data_), -32768.0, 32767.0));
}

int32_t Value::ToInt32() const
{
    if (std::holds_alternative<int64_t>(data_)) {
        const int64_t i = std::get<int64_t>(data_);
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
            throw JetError(err::Overflow, QStringLiteral("Overflow: %1").arg(i));
        }
        return int32_t(i);
    }
    return int32_t(WholeOf(NumberOf(*this, kind_, data_), -2147483648.0, 2147483647.0));
}

float Value::ToSingle() const
{
    const double d = NumberOf(*this, kind_, data_);
    // Casting a finite double beyond float's range is undefined, so it is refused first;
    // infinities and NaN pass through.
    if (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())) {
        throw JetError(err::Overflow, QStringLiteral("Overflow: %1").arg(d));
    }
    return float(d);
}

double Value::ToDouble() const
{
    return NumberOf(*this, kind_, data_);
}

bool Value::ToBool() const
{
    return ToDouble() != 0.0;
}

QString Value::ToText() &&
{
    if (kind_ == Kind::Text) {
        return std::move(std::get<QString>(data_));
    }
    return static_cast<const Value&>(*this).ToText();
}

QString Value::ToText() const&
{
    switch (kind_) {
    case Kind::Null:
        return QString();
    case Kind::Text:
        return std::get<QString>(data_);
    case Kind::Binary:
        return QString::fromUtf8(std::get<QByteArray>(data_));
    case Kind::Date:
        return detail::SerialToIso(std::get<double>(data_));
    case Kind::Single:
        // Nine digits are enough to read the same float back, at the price of 0.1f showing as
        // 0.100000001.
        return QString::number(float(std::get<double>(data_)), 'g', 9);
    default:
        if (std::holds_alternative<int64_t>(data_)) {
            return QString::number(std::get<int64_t>(data_));
        }
        return QString::number(std::get<double>(data_), 'g', 15);
    }
}

QByteArray Value::ToBytes() const
{
    switch (kind_) {
    case Kind::Null:
        return QByteArray();
    case Kind::Binary:
        return std::get<QByteArray>(data_);
    default:
        return ToText().toUtf8();
    }
}

bool Value::operator==(const Value& other) const
{
    // Nothing is converted: Integer 5 differs from Long 5, though both are stored as the same
    // int64_t.
    return kind_ == other.kind_ && data_ == other.data_;
}

} // namespace platform::jet
