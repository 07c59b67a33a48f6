/*
 * Lets a test list a record's fields once and use that one list both to spoil a record and to
 * verify its reset. The test fills the four vectors, calls Dirty(), runs the reset, then calls
 * Check(). Without Dirty() first, a field already at its reset value would pass even if the reset
 * skipped it. The table holds member pointers rather than a record, so it serves for each R passed
 * in, and a field left out of it is neither spoilt nor checked.
 */
#pragma once

// A table of a record's fields with the value a reset must leave in each: Dirty() gives every listed
// field a value no reset uses, Check() reports each field that does not hold its reset value.

#include <QString>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace recordstest {

// A field whose reset value is 77 could not show a skipped reset; the same holds for the three
// values below.
inline constexpr int16_t kDirtyInteger = 77;
inline constexpr int32_t kDirtyLong = 123456;
inline constexpr float kDirtySingle = 5.5f;
inline const QString kDirtyText = QStringLiteral("typed");

// A member pointer's type includes the field's type, so each field type needs its own struct and
// vector.
template <typename R> struct ResetTable {
    struct Integer {
        const char* name;
        int16_t R::*member;
        int16_t reset;
    };
    struct Long {
        const char* name;
        int32_t R::*member;
        int32_t reset;
    };
    struct Single {
        const char* name;
        float R::*member;
        float reset;
    };
    struct Text {
        const char* name;
        QString R::*member;
        QString reset;
    };

    std::vector<Integer> integers;
    std::vector<Long> longs;
    std::vector<Single> singles;
    std::vector<Text> texts;

    void Dirty(R& record) const
    {
        for (const auto& f : integers)
            record.*f.member = kDirtyInteger;
        for (const auto& f : longs)
            record.*f.member = kDirtyLong;
        for (const auto& f : singles)
            record.*f.member = kDirtySingle;
        for (const auto& f : texts)
            record.*f.member = kDirtyText;
    }

    // EXPECT_EQ does not stop the test, so one call reports each wrong field; the name is streamed
    // because the failing expression reads the same for all.
    void Check(const R& record) const
    {
        for (const auto& f : integers)
            EXPECT_EQ(record.*f.member, f.reset) << f.name;
        for (const auto& f : longs)
            EXPECT_EQ(record.*f.member, f.reset) << f.name;
        // The comparison is exact, float against float: a reset value of 0.1 is rounded to float
        // when stored in the table.
        for (const auto& f : singles)
            EXPECT_EQ(record.*f.member, f.reset) << f.name;
        for (const auto& f : texts)
            EXPECT_EQ(record.*f.member, f.reset) << f.name;
    }
};

// Entries of a table: the field's name and member, then its reset value (texts default to empty).
#define INTEGER(field, value)                                                                                          \
    {                                                                                                                  \
#field, &R::field, value                                                                                       \
    }
// R must name the record type where the macro is used. Brace initialisation refuses narrowing, so
// INTEGER with 40000 does not compile (int16_t ends at 32767), while LONG takes it.
#define LONG(field, value)                                                                                             \
    {                                                                                                                  \
#field, &R::field, value                                                                                       \
    }
#define SINGLE(field, value)                                                                                           \
    {                                                                                                                  \
#field, &R::field, value                                                                                       \
    }
// QString compares null and empty as equal, so either passes.
#define TEXT(field)                                                                                                    \
    {                                                                                                                  \
#field, &R::field, QString()                                                                                   \
    }
// The value must be a string literal, as QStringLiteral requires.
#define TEXT_IS(field, value)                                                                                          \
    {                                                                                                                  \
#field, &R::field, QStringLiteral(value)                                                                       \
    }

} // namespace recordstest
