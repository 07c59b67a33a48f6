/*
 * Pins the numeric conversions: reading a number from the start of a text, rounding to 16 and 32
 * bits, writing a number as text, narrowing to single precision and the -1/0 form of a flag. The
 * cases sit mostly on the edges, where a plain cast or a standard library call would give another
 * result.
 */
#include "platform/basic/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::basic;

TEST(Val, ReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
    };
    // Blanks, tabs and line feeds are skipped even between digits, so " 1 24" reads as 124.
    // Reading stops at the first character that cannot continue the number, so "1,234.5" gives 1.
    // D marks an exponent as E does, an exponent without digits is dropped, and a value too large
    // for a double gives 0.
    const Case cases[] = {
        {"", 0},       {"abc", 0},  {" 1 24", 124}, {"\t12\n5", 125},  {"12.5", 12.5}, {"-3.25", -3.25},
        {"+7", 7},     {"- 5", -5}, {".5", 0.5},    {"5.", 5},         {"1.2.3", 1.2}, {"1,234.5", 1},
        {"12abc", 12}, {"$12", 0},  {"1E3", 1000},  {"1.5e-2", 0.015}, {"2D2", 200},   {"1E", 1},
        {"1E+x", 1},   {"-", 0},    {".", 0},       {"1e999", 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.value) << '"' << c.text << '"';
    }
}

TEST(Rounding, HalvesGoToTheEvenNeighbour)
{
    struct Case {
        double value;
        double rounded;
    };
    const Case cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {3.5, 4},      {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.5001, -3}, {7, 7},    {0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
        // The result is an optional, so this comparison also fails when no value came back.
        EXPECT_EQ(CLng(c.value), static_cast<int32_t>(c.rounded)) << c.value;
        EXPECT_EQ(CInt(c.value), static_cast<int16_t>(c.rounded)) << c.value;
    }
}

TEST(Rounding, OutOfRangeIsReportedNotWrapped)
{
    // The range is checked after rounding: 32767.4 becomes 32767 and still fits.
    EXPECT_EQ(CInt(32767.0), int16_t{32767});
    EXPECT_EQ(CInt(32767.4), int16_t{32767});
    EXPECT_EQ(CInt(32767.5), std::nullopt);     // rounds to 32768
    EXPECT_EQ(CInt(-32768.5), int16_t{-32768}); // rounds to the even -32768
    EXPECT_EQ(CInt(-32769.0), std::nullopt);
    EXPECT_EQ(CInt(40000.0), std::nullopt);
    EXPECT_EQ(CInt(std::nan("")), std::nullopt);

    EXPECT_EQ(CLng(2147483647.0), int32_t{2147483647});
    EXPECT_EQ(CLng(2147483647.5), std::nullopt);
    // Rounds to the even -2147483648, the lowest int32_t, written as a subtraction because
    // 2147483648 does not fit an int.
    EXPECT_EQ(CLng(-2147483648.5), int32_t{-2147483647 - 1});
    EXPECT_EQ(CLng(-2147483649.0), std::nullopt);
    EXPECT_EQ(CLng(1e300), std::nullopt);
    EXPECT_EQ(CLng(INFINITY), std::nullopt);
}

TEST(Rounding, IntRoundsDownAndFixTruncates)
{
    EXPECT_DOUBLE_EQ(Int(2.7), 2);
    EXPECT_DOUBLE_EQ(Int(-2.5), -3);
    EXPECT_DOUBLE_EQ(Int(-2.0), -2);
    EXPECT_DOUBLE_EQ(Fix(2.7), 2);
    EXPECT_DOUBLE_EQ(Fix(-2.5), -2);
}

TEST(Str, SignPosition)
{
    // A number that is not negative gets a blank where the minus sign would stand.
    EXPECT_EQ(Str(int64_t{24}), " 24");
    EXPECT_EQ(Str(int64_t{0}), " 0");
    EXPECT_EQ(Str(int64_t{-5}), "-5");
    EXPECT_EQ(Str(int64_t{3021}), " 3021");
    EXPECT_EQ(Str(24.0), " 24");
    EXPECT_EQ(Str(-5.0), "-5");
    EXPECT_EQ(Str(0.0), " 0");
    EXPECT_EQ(Str(0.5), " .5");
    EXPECT_EQ(Str(-0.25), "-.25");
    EXPECT_EQ(Str(12.75), " 12.75");
    EXPECT_EQ(Str(0.1 + 0.2), " .3"); // 15 significant digits
    EXPECT_EQ(Str(1e16), " 1E+16");
    EXPECT_EQ(StrSingle(2.345f), " 2.345");
    EXPECT_EQ(StrSingle(0.1f), " .1");
}

TEST(Single, KeepsFloatPrecision)
{
    // The value goes through float and back to double: 0.1 changes on the way, 0.5 is a power of
    // two and stays exact.
    EXPECT_DOUBLE_EQ(ToSingle(2.345), static_cast<double>(2.345f));
    EXPECT_NE(ToSingle(0.1), 0.1);
    EXPECT_DOUBLE_EQ(ToSingle(0.5), 0.5);
}

TEST(Flags, TrueIsMinusOne)
{
    static_assert(ToFlag(true) == -1 && ToFlag(false) == 0);
    EXPECT_TRUE(FlagIsSet(-1));
    EXPECT_TRUE(FlagIsSet(1));
    EXPECT_FALSE(FlagIsSet(0));
}
