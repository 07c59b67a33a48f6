/*
 * Checks date formatting and parsing in two pattern languages: pictures, where letter case doesn't
 * matter and m can mean month or minute, and Qt patterns, where M is the month and m the minute.
 * Tables of text and pattern run through both, and a last loop feeds formatted dates back into the
 * parser. Text that doesn't fit its pattern is expected to give an invalid date.
 */
#include "platform/basic/DateFormat.h"

#include <gtest/gtest.h>

using namespace platform::basic;

namespace {
// A fixed locale keeps month names, day names and AM/PM independent of the machine.
const QLocale english(QLocale::English, QLocale::UnitedStates);
}

TEST(DatePicture, Formats)
{
    const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7, 9));
    struct Case {
        const char* picture;
        const char* text;
    };
    // In a picture, m means minutes right after the hours and the month elsewhere, while n stands
    // for minutes. An AM/PM part switches to the 12-hour clock and sets the case of the marker, so
    // 14:07 becomes "02:07 PM" or "2:07 pm". Quoted text and characters after a backslash are
    // copied as they are.
    const Case cases[] = {
        {"mm/dd/yyyy", "03/05/2026"},
        {"dd/mm/yy", "05/03/26"},
        {"m/d/yyyy", "3/5/2026"},
        {"mmmm d, yyyy", "March 5, 2026"},
        {"d mmm yyyy", "5 Mar 2026"},
        {"dddd", "Thursday"},
        {"MM/DD/YYYY", "03/05/2026"},
        {"yyyy", "2026"},
        {"yy", "26"},
        {"m", "3"},
        {"hh:mm:ss", "14:07:09"},
        {"h:n", "14:7"},
        {"h:nn", "14:07"},
        {"hh:mm AM/PM", "02:07 PM"},
        {"h:mm am/pm", "2:07 pm"},
        {"h a/p", "2 p"},
        {"yyyy-mm-dd \"at\" hh", "2026-03-05 at 14"},
        {"\\d\\a\\y d", "day 5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDatePicture(moment, QString::fromLatin1(c.picture), english), QString::fromLatin1(c.text))
            << c.picture;
    }
    EXPECT_EQ(FormatDatePicture(QDate(2026, 12, 15), "mmmm d, yyyy", english), "December 15, 2026");
    // Five past midnight has hour 0, which the 12-hour clock shows as 12.
    EXPECT_EQ(FormatDatePicture(QDateTime(QDate(2026, 1, 1), QTime(0, 5)), "hh:mm AM/PM", english), "12:05 AM");
}

TEST(DateQt, FormatsWithQtLetters)
{
    const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(FormatDateQt(moment, "MM/dd/yyyy", english), "03/05/2026");
    EXPECT_EQ(FormatDateQt(moment, "M/d/yy", english), "3/5/26");
    EXPECT_EQ(FormatDateQt(moment, "dd.MM.yyyy HH:mm", english), "05.03.2026 14:07");
    EXPECT_EQ(FormatDateQt(moment, "h:mm AP", english), "2:07 PM");
    // Text in single quotes is literal, so the letters of "um" aren't read as a pattern; a doubled
    // quote gives one quote character.
    EXPECT_EQ(FormatDateQt(moment, "d MMMM yyyy 'um' H", english), "5 March 2026 um 14");
    EXPECT_EQ(FormatDateQt(moment, "yyyy''MM", english), "2026'03");
}

TEST(DateParse, BothSyntaxes)
{
    struct Case {
        const char* text;
        const char* format;
        bool qtLetters;
        QDate date;
    };
    // The qtLetters flag selects the parser. Leading zeros are optional, outer blanks are ignored
    // and month names match in either case. Separators must agree, though, and nothing may be left
    // over, so "03/05/2026x" fails. Days that don't exist are rejected rather than moved into the
    // next month: 02/29/2023 is invalid. A missing year makes the date invalid, but a missing day
    // becomes the first of the month.
    const Case cases[] = {
        {"03/05/2026", "MM/dd/yyyy", true, QDate(2026, 3, 5)},
        {"3/5/2026", "MM/dd/yyyy", true, QDate(2026, 3, 5)},
        {" 12/15/2026 ", "M/d/yyyy", true, QDate(2026, 12, 15)},
        {"3/5/29", "MM/dd/yyyy", true, QDate(2029, 3, 5)}, // pivot 30
        {"3/5/30", "MM/dd/yyyy", true, QDate(1930, 3, 5)},
        {"05.03.2026", "dd.MM.yyyy", true, QDate(2026, 3, 5)},
        {"20260305", "yyyyMMdd", true, QDate(2026, 3, 5)},
        {"5 march 2026", "d MMMM yyyy", true, QDate(2026, 3, 5)},
        {"02/29/2024", "MM/dd/yyyy", true, QDate(2024, 2, 29)},
        {"02/29/2023", "MM/dd/yyyy", true, QDate()},
        {"13/01/2026", "MM/dd/yyyy", true, QDate()},
        {"03-05-2026", "MM/dd/yyyy", true, QDate()},
        {"03/05/2026x", "MM/dd/yyyy", true, QDate()},
        {"", "MM/dd/yyyy", true, QDate()},
        {"03/05", "MM/dd", true, QDate()}, // no year
        {"05/03/26", "dd/mm/yy", false, QDate(2026, 3, 5)},
        {"March 5, 2026", "mmmm d, yyyy", false, QDate(2026, 3, 5)},
        {"Mar 5, 2026", "mmm d, yyyy", false, QDate(2026, 3, 5)},
        {"Thursday, March 5, 2026", "dddd, mmmm d, yyyy", false, QDate(2026, 3, 5)},
        {"03/2026", "mm/yyyy", false, QDate(2026, 3, 1)},
        {"31/04/2026", "dd/mm/yyyy", false, QDate()},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        const QString format = QString::fromLatin1(c.format);
        const QDate parsed = c.qtLetters ? ParseDateQt(text, format, english) : ParseDatePicture(text, format, english);
        EXPECT_EQ(parsed, c.date) << '"' << c.text << "\" with " << c.format;
    }
}

TEST(DateParse, TimesAndRoundTrip)
{
    EXPECT_EQ(ParseDateTimePicture("03/05/2026 02:07 PM", "mm/dd/yyyy hh:mm AM/PM", english),
              QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
    // A time without a date is placed on 30 December 1899, and 12:30 am is half past midnight.
    EXPECT_EQ(ParseDateTimePicture("12:30 am", "hh:mm am/pm", english), QDateTime(QDate(1899, 12, 30), QTime(0, 30)));
    EXPECT_FALSE(ParseDateTimePicture("25:00", "hh:mm", english).isValid());
    EXPECT_EQ(ParseDateTimeQt("2026-03-05 14:07:09", "yyyy-MM-dd HH:mm:ss", english),
              QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));

    // With "dd/mm/yy" the century is lost in the text and restored by the pivot: 99 becomes 1999,
    // 00 becomes 2000 and 26 becomes 2026. Dates outside 1930 to 2029 would not survive that
    // picture. "yyyymmdd" has no separators, so the parser must split it by field width.
    for (const char* picture : {"mm/dd/yyyy", "dd/mm/yy", "mmmm d, yyyy", "yyyymmdd"}) {
        for (const QDate& date : {QDate(2026, 12, 15), QDate(2000, 1, 1), QDate(1999, 2, 28)}) {
            const QString text = FormatDatePicture(date, QString::fromLatin1(picture), english);
            EXPECT_EQ(ParseDatePicture(text, QString::fromLatin1(picture), english), date)
                << picture << " " << text.toStdString();
        }
    }
}
