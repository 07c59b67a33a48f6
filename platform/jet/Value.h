#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

namespace platform::jet {

// Field type codes of the engine, as table definitions receive them.
inline constexpr int16_t dbBoolean = 1;
inline constexpr int16_t dbByte = 2;
inline constexpr int16_t dbInteger = 3; // 16-bit signed
inline constexpr int16_t dbLong = 4;    // 32-bit signed
inline constexpr int16_t dbCurrency = 5;
inline constexpr int16_t dbSingle = 6;
inline constexpr int16_t dbDouble = 7;
inline constexpr int16_t dbDate = 8;
inline constexpr int16_t dbText = 10; // with a maximum length in characters
inline constexpr int16_t dbLongBinary = 11;
inline constexpr int16_t dbMemo = 12;

// Field attribute: the engine numbers the field itself (autonumber, Long).
inline constexpr int32_t dbAutoIncrField = 16;
// Relation attributes.
inline constexpr int32_t dbRelationUpdateCascade = 256;
inline constexpr int32_t dbRelationDeleteCascade = 4096;

// One field value, typed as its column: a Boolean reads as -1/0 (16-bit), an Integer as 16-bit, a Long
// as 32-bit, a Single as float, a Double and a Currency as double, a Date as a serial day number
// (platform/basic/SerialDate.h), Text and Memo as text, LongBinary as bytes. Null is a value of its own,
// kept apart from "".
class Value {
public:
    enum class Kind { Null, Boolean, Byte, Integer, Long, Currency, Single, Double, Date, Text, Binary };

    Value() = default; // Null
    Value(bool flag);  // Boolean -1 / 0
    Value(int16_t number);
    Value(int32_t number);
    Value(float number);
    Value(double number);
    Value(const QString& text);
    Value(QString&& text); // a text made for the value is moved in, not shared
    Value(const char* text);
    Value(const QByteArray& bytes);

    static Value Null() { return Value(); }
    static Value Byte(uint8_t number);
    static Value Currency(double amount); // kept to four decimals
    static Value Date(double serial);
    static Value Boolean(int16_t flag); // any non-zero flag is True (-1)

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }

    // Conversions. Null gives 0, "" or empty bytes. Numbers round halves to even when made whole; a
    // number outside the target's range throws err::Overflow; a text that is not a number throws
    // err::TypeMismatch; a Boolean converts as -1 / 0.
    int16_t ToInt16() const;
    int32_t ToInt32() const;
    float ToSingle() const;
    double ToDouble() const;   // a Date gives its serial
    bool ToBool() const;       // non-zero
    QString ToText() const&;   // numbers in plain decimal with "."; a Date as ISO 8601 text
    QString ToText() &&;       // the same, a text moved out of a value that is done with
    QByteArray ToBytes() const;

    bool operator==(const Value& other) const; // same kind and same value (Null equals Null)

private:
    Kind kind_ = Kind::Null;
    std::variant<std::monostate, int64_t, double, QString, QByteArray> data_;
};

} // namespace platform::jet
