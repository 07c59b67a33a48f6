#include "platform/basic/SerialDate.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(DateTimeFromSerial(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}
