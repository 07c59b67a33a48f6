/*
 * Pins how a number is laid out by a picture of # and 0 places: one table of value, picture and
 * expected text, then shorter tests for other separators and for single-precision input. A failing
 * row prints its value and picture and the table runs on, because the rows are checked with
 * EXPECT_EQ.
 */
#include "platform/basic/NumberFormat.h"

#include <gtest/gtest.h>

using namespace platform::basic;

TEST(FormatNumber, Pictures)
{
    struct Case {
        double value;
        const char* picture;
        const char* text;
    };
    // A # place shows nothing for a leading zero, so 0 under "########" gives empty text, while a
    // 0 place forces a digit, so 7 under "00" gives "07". Digits beyond the picture are kept: 1234
    // under "##0" stays "1234".
    const Case cases[] = {
        {1234, "########", "1234"},
        {0, "########", ""},
        {0.4, "########", ""},
        {123456789, "########", "123456789"},
        {1234.5, "###,###,##0", "1,235"},
        {1234.5, "###,###,##0.00", "1,234.50"},
        {0, "###,###,##0", "0"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {999.995, "#,##0.00", "1,000.00"},
        {12, "#,##0", "12"},
        {1234, "##0", "1234"},
        {0.05, "0.0", "0.1"}, // halves away from zero
        {0.25, "0.0", "0.3"},
        {-0.25, "0.0", "-0.3"},
        {2.345, "0.00", "2.35"}, // on the decimal form, not the binary one
        {1.005, "0.00", "1.01"},
        {0.5, "#0.00", "0.50"},
        {0.5, "#.00", ".50"},
        {7, "00", "07"},
        {12.5, "##0.0", "12.5"},
        {12.96, "##0", "13"},
        {-12, "#,##0.00", "-12.00"},
        {-0.001, "0.00", "0.00"}, // no sign when it rounds to zero
        {2.5, "#######0", "3"},
        {-2.5, "#######0", "-3"},
        {1.5, "0.##", "1.5"},
        {1, "0.##", "1."},
        {1234.5, "$#,##0.00", "$1,234.50"},
        {-3, "$0", "-$3"},
        {1e-20, "0.00", "0.00"},
        {99.5, "0", "100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.picture)), QString::fromLatin1(c.text))
            << c.value << " with " << c.picture;
    }
}

TEST(FormatNumber, LocaleSeparators)
{
    // The third argument is the decimal mark and the fourth the thousands mark; in the picture ","
    // and "." keep their roles.
    EXPECT_EQ(FormatNumber(1234567.5, "#,##0.00", ",", "."), "1.234.567,50");
    EXPECT_EQ(FormatNumber(1234.5, "0.0", ",", "."), "1234,5");
}

TEST(FormatNumber, SingleUsesSevenDigits)
{
    EXPECT_EQ(FormatSingle(2.345f, "0.00"), "2.35");
    EXPECT_EQ(FormatSingle(0.15f, "0.0"), "0.2");
    // At double precision 0.15f is 0.1499999…: 15 digits would round it down.
    EXPECT_EQ(FormatNumber(static_cast<double>(0.15f), "0.0000000000"), "0.1500000060");
    EXPECT_EQ(FormatSingle(1234.5f, "###,###,##0.00"), "1,234.50");
}
