/*
 * Pins the conversion between dates and serial day numbers, where the whole part is the day and
 * the fraction the time of day. Day 0 is 30 December 1899 and earlier days are negative.
 */
#include "platform/basic/SerialDate.h"

#include <gtest/gtest.h>

#include <limits>

using namespace platform::basic;

TEST(SerialDate, KnownDaysRoundTrip)
{
    struct Case {
        QDate date;
        double serial;
    };
    const Case cases[] = {
        {QDate(1899, 12, 30), 0.0},
        {QDate(1900, 1, 1), 2.0},
        {QDate(2000, 1, 1), 36526.0},
        {QDate(2026, 12, 15), 46371.0},
        {QDate(1899, 12, 29), -1.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(SerialFromDate(c.date), c.serial) << c.date.toString().toStdString();
        EXPECT_EQ(DateFromSerial(c.serial), c.date);
    }
}

TEST(SerialDate, TimeOfDayIsTheFraction)
{
    const QDateTime noon(QDate(2000, 1, 1), QTime(12, 0));
    EXPECT_DOUBLE_EQ(SerialFromDateTime(noon), 36526.5);
    EXPECT_EQ(DateTimeFromSerial(36526.25), QDateTime(QDate(2000, 1, 1), QTime(6, 0)));
    // Below zero the fraction still counts forward from midnight: -1 picks 29 December and .25
    // adds six hours, so -1.25 is later than -1.0.
    EXPECT_EQ(DateTimeFromSerial(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

// A number no date can be (typed into a condition on a date field, say) gives no date.
TEST(SerialDate, ANumberBeyondEveryDateGivesNoDate)
{
    // NaN makes every ordered comparison false, so a range check that merely rejects "too small"
    // and "too large" would let it through.
    for (const double serial : {1.1e76, -1e300, 1e16, std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(DateFromSerial(serial).isValid()) << serial;
        EXPECT_FALSE(DateTimeFromSerial(serial).isValid()) << serial;
    }
    EXPECT_TRUE(DateFromSerial(2958465.0).isValid()); // 31 Dec 9999
}
