/*
 * Pins down the parsing, rounding and formatting of numbers, dates, item numbers, client lines and
 * certificate numbers. The functions under test take part of their input from process-wide state:
 * the separators that ReadIntlSettings loads from appraise.ini, the settings values and the
 * current client record. A test therefore sets that state first, through setIntl or by assignment,
 * and then calls the function and compares the text or value. The date tokens also depend on the
 * clock that the base fixture holds at 5 March 2026.
 */
#include "ServiceFixture.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modService.h"
#include "settings/values/SettingsValues.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace appshell;

namespace {

class ModServiceTest : public servicetest::ServiceTest {
protected:
    // The base setup comes first because it writes the ini file, loads the separators and fixes
    // the clock. The rest puts back globals that tests here change, so a value such as the "Long
    // Date" format can't leak from one test into the next.
    void SetUp() override
    {
        ServiceTest::SetUp();
        appraisaldb::curClient = appraisaldb::ClientRecord{};
        // FormatMoney uses this as its precision code: with -2, -12 becomes "$-12.00".
        settings::numValueDisplayFactor = -2;
        settings::numNumberingIndex = 0;
        settings::txtNumberingPrefix.clear();
        settings::txtNumberingSuffix.clear();
        settings::txtDateFormat = QStringLiteral("mm/dd/yyyy");
    }
};

TEST_F(ModServiceTest, ReadIntlSettingsTakesFirstCharactersAndDefaults)
{
    // The currency symbol is taken whole, but a separator is cut to its first character: ",;"
    // gives "," and ". " gives ".".
    setIntl(QStringLiteral("EUR"), QStringLiteral(",;"), QStringLiteral(". "));
    EXPECT_EQ(txtCurrencySymbol, QStringLiteral("EUR")); // the whole value
    EXPECT_EQ(txtDecimalSep, QStringLiteral(","));
    EXPECT_EQ(txtThousandSep, QStringLiteral("."));
}

TEST_F(ModServiceTest, ParseLocaleNumber)
{
    struct Case {
        const char* decimal;
        const char* thousand;
        const char* text;
        float expected;
    };
    // Blanks are skipped and reading stops at the first character that can't continue the number,
    // so " 1 2.5kg" gives 12.5 and "$12" gives 0. Thousand separators are not skipped: "1,234.5"
    // stops at the comma and gives 1. An exponent may be written with E or D, so "2D1" is 20. With
    // a decimal comma, the comma is read as a point while a real point still counts as one;
    // "1.234,5" thus has two, and reading ends at the second with 1.234.
    const Case cases[] = {
        {".", ",", "12.5", 12.5f},     {".", ",", " 1 2.5kg", 12.5f}, {".", ",", "1,234.5", 1.0f},
        {".", ",", "$12", 0.0f},       {".", ",", "", 0.0f},          {".", ",", "-3.25", -3.25f},
        {".", ",", "1.5E2", 150.0f},   {".", ",", "2D1", 20.0f},      {",", ".", "12,5", 12.5f},
        {",", ".", "1.234,5", 1.234f}, {",", ".", "1,5,6", 1.5f},     {",", ".", "12.5", 12.5f},
    };
    for (const Case& c : cases) {
        setIntl(QStringLiteral("$"), QString::fromLatin1(c.decimal), QString::fromLatin1(c.thousand));
        EXPECT_FLOAT_EQ(ParseLocaleNumber(QString::fromLatin1(c.text)), c.expected) << c.text << " sep " << c.decimal;
    }
}

TEST_F(ModServiceTest, ParseBeforeTheLocaleIsReadReplacesNothing)
{
    // With no decimal separator loaded, a point still works as the decimal sign, but a comma ends
    // the number, so "2,75" gives 2.
    txtDecimalSep.clear();
    EXPECT_FLOAT_EQ(ParseLocaleNumber(QStringLiteral("2.75")), 2.75f);
    EXPECT_FLOAT_EQ(ParseLocaleNumber(QStringLiteral("2,75")), 2.0f);
}

TEST_F(ModServiceTest, RoundToPrecision)
{
    struct Case {
        float value;
        int16_t code;
        float expected;
    };
    // The code is a power of ten: 1 rounds to tens (1234.5 to 1230), 0 to units, -2 to hundredths.
    // Halves go up, as 2.5 to 3 and 15 to 20. Some values come back untouched instead: the
    // negative -2.5, small ones such as 0.09 at code -1 or 0.0333 at code -3, and those given with
    // the codes 2, -4 and -5. The pair 0.0333 and 0.0334 marks the edge for code -3, since the
    // second is rounded to 0.033.
    const Case cases[] = {
        {7.0f, 1, 7.0f},        {15.0f, 1, 20.0f},     {1234.5f, 1, 1230.0f}, {10.0f, 1, 10.0f},
        {-2.5f, 0, -2.5f},      {2.5f, 0, 3.0f},       {0.4f, 0, 0.0f},       {0.15f, -1, 0.2f},
        {0.09f, -1, 0.09f},     {0.04f, -2, 0.04f},    {2.345f, -2, 2.35f},   {1.23456f, -4, 1.23456f},
        {0.0333f, -3, 0.0333f}, {0.0334f, -3, 0.033f}, {1.2345f, -3, 1.235f}, {12.34f, 2, 12.34f},
        {12.34f, -5, 12.34f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(RoundToPrecision(c.value, c.code), c.expected) << c.value << " code " << c.code;
    }
    // The rounding reads its own text back, so a comma locale rounds the same.
    setIntl(QStringLiteral("$"), QStringLiteral(","), QStringLiteral("."));
    EXPECT_FLOAT_EQ(RoundToPrecision(2.345f, -2), 2.35f);
    EXPECT_FLOAT_EQ(RoundToPrecision(1234.5f, 0), 1235.0f);
}

TEST_F(ModServiceTest, FormatByPrecisionAndMoney)
{
    struct Case {
        float value;
        int16_t code;
        const char* expected;
    };
    // Codes 0 to -4 give that many decimals, padded with zeros and grouped by thousands, so
    // 1234567 at -1 is "1,234,567.0". The codes 1 and -5 lie just outside that range and give
    // "Err" instead of a number.
    const Case cases[] = {
        {1234.5f, 0, "1,235"},           {1234.5f, -2, "1,234.50"}, {0.0f, 0, "0"},
        {1234567.0f, -1, "1,234,567.0"}, {0.12345f, -4, "0.1235"},  {-12.0f, -2, "-12.00"},
        {2.0005f, -3, "2.001"},          {5.0f, 1, "Err"},          {5.0f, -5, "Err"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatByPrecision(c.value, c.code), QString::fromLatin1(c.expected)) << c.value << " " << c.code;
    }
    EXPECT_EQ(FormatMoney(-12.0f), QStringLiteral("$-12.00"));
    // An unusable precision code still gets the currency symbol in front, because FormatMoney puts
    // it before whatever FormatByPrecision returns.
    settings::numValueDisplayFactor = 1;
    EXPECT_EQ(FormatMoney(12.0f), QStringLiteral("$Err"));

    setIntl(QStringLiteral("EUR "), QStringLiteral(","), QStringLiteral("."));
    // The factor must go back to -2 here, or the money check below would still show "Err".
    settings::numValueDisplayFactor = -2;
    EXPECT_EQ(FormatByPrecision(1234.5f, -2), QStringLiteral("1.234,50"));
    EXPECT_EQ(FormatMoney(1234.5f), QStringLiteral("EUR1.234,50")); // the profile trims the value
}

TEST_F(ModServiceTest, CountsAndTenths)
{
    EXPECT_EQ(FormatCount(0), QStringLiteral("0"));
    // 32767 is the largest signed 16-bit value.
    EXPECT_EQ(FormatCount(32767), QStringLiteral("32,767"));
    EXPECT_EQ(FormatCount(-1500), QStringLiteral("-1,500"));

    struct Case {
        float value;
        const char* tenths;
        const char* positiveTenths;
    };
    // FormatTenths drops a zero decimal, so 12.04 is "12", while FormatPositiveTenths keeps it as
    // "12.0". The latter gives a bare "0" for zero and negative values. It judges the value before
    // rounding: 0.04 is above zero and so becomes "0.0".
    const Case cases[] = {
        {12.5f, "12.5", "12.5"}, {12.04f, "12", "12.0"}, {12.96f, "13", "13.0"},   {0.04f, "0", "0.0"},
        {-3.0f, "-3", "0"},      {0.0f, "0", "0"},       {61.45f, "61.5", "61.5"}, {-0.25f, "-0.3", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatTenths(c.value), QString::fromLatin1(c.tenths)) << c.value;
        EXPECT_EQ(FormatPositiveTenths(c.value), QString::fromLatin1(c.positiveTenths)) << c.value;
    }
}

TEST_F(ModServiceTest, DatesInTheSettingsPicture)
{
    // The incoming text is read as month, day, year whatever the output format is, with or without
    // leading zeros: "3/5/2026" is 5 March.
    EXPECT_EQ(FormatLongDate(QStringLiteral("03/05/2026")), QStringLiteral("03/05/2026"));
    settings::txtDateFormat = QStringLiteral("mmmm d, yyyy");
    EXPECT_EQ(FormatLongDate(QStringLiteral("03/05/2026")), QStringLiteral("March 5, 2026"));
    settings::txtDateFormat = QStringLiteral("dd.mm.yy");
    EXPECT_EQ(FormatLongDate(QStringLiteral("3/5/2026")), QStringLiteral("05.03.26"));
    // The named formats of the date options are the system's formats, never pictures.
    settings::txtDateFormat = QStringLiteral("Short Date");
    EXPECT_EQ(FormatLongDate(QStringLiteral("3/5/2026")), QStringLiteral("03/05/2026"));
    settings::txtDateFormat = QStringLiteral("Medium Date");
    EXPECT_EQ(FormatLongDate(QStringLiteral("3/5/2026")), QStringLiteral("05-Mar-26"));
    settings::txtDateFormat = QStringLiteral("Long Date");
    // The expected text is built from the system locale, as the long format differs between
    // machines.
    EXPECT_EQ(FormatLongDate(QStringLiteral("3/5/2026")),
              QLocale::system().toString(QDate(2026, 3, 5), QLocale::LongFormat));
    // Text that can't be read as a date comes back unchanged, and an empty string stays empty.
    EXPECT_EQ(FormatLongDate(QStringLiteral("not a date")), QStringLiteral("not a date"));
    EXPECT_EQ(FormatLongDate(QString()), QString());
}

TEST_F(ModServiceTest, MonthLengthsLeapYearsAndTwoDigitYears)
{
    struct Month {
        int16_t year, month, days;
    };
    // 1900 is divisible by 100 but not by 400 and so has 28 days in February, while 2000 has 29.
    // The month numbers 0 and 13 give 31 rather than an error.
    for (const Month& m :
         {Month{1900, 2, 28}, Month{2000, 2, 29}, Month{2024, 2, 29}, Month{2023, 2, 28}, Month{2023, 4, 30},
          Month{2023, 11, 30}, Month{2023, 12, 31}, Month{2023, 13, 31}, Month{2023, 0, 31}}) {
        EXPECT_EQ(DaysInMonth(m.year, m.month), m.days) << m.year << "-" << m.month;
    }
    struct Year {
        int16_t given, expanded;
    };
    // The pivot is 30: 29 becomes 2029 and 30 becomes 1930. From 100 on a year is kept as given.
    // -1 falls on the low side of the pivot and gives 2000 - 1 = 1999.
    for (const Year& y : {Year{0, 2000}, Year{29, 2029}, Year{30, 1930}, Year{99, 1999}, Year{100, 100},
                          Year{2026, 2026}, Year{-1, 1999}}) {
        EXPECT_EQ(ExpandTwoDigitYear(y.given), y.expanded) << y.given;
    }
}

TEST_F(ModServiceTest, ItemNumbers)
{
    // Numbering index 0 turns item numbers off, so the result is empty.
    EXPECT_EQ(FormatItemNumber(3), QString());
    settings::numNumberingIndex = 2;
    settings::txtNumberingPrefix = QStringLiteral(" No. ");
    // Blanks around the prefix and suffix are trimmed and one blank is added at the end: " No. "
    // with 3 gives "No.3 ".
    EXPECT_EQ(FormatItemNumber(3), QStringLiteral("No.3 "));
    settings::txtNumberingPrefix = QStringLiteral("(");
    settings::txtNumberingSuffix = QStringLiteral(")  ");
    EXPECT_EQ(FormatItemNumber(-12), QStringLiteral("(-12) "));
}

TEST_F(ModServiceTest, ClientNameAndAddressLine)
{
    auto& c = appraisaldb::curClient;
    c.txtLast = QStringLiteral("Moreau");
    // The blank between first and last name stays even when the first name is empty. A middle
    // initial brings its own point and blank.
    EXPECT_EQ(FormatClientName(), QStringLiteral(" Moreau"));
    c.txtFirst = QStringLiteral("Anne");
    EXPECT_EQ(FormatClientName(), QStringLiteral("Anne Moreau"));
    c.txtMI = QStringLiteral("L");
    EXPECT_EQ(FormatClientName(), QStringLiteral("Anne L. Moreau"));

    c.txtStreet = QStringLiteral("12 High St");
    // The comma after the street is kept when city, state and zip are empty. The zip code follows
    // the state after two blanks.
    EXPECT_EQ(FormatClientAddressLine(), QStringLiteral("12 High St,"));
    c.txtCity = QStringLiteral("Bath");
    c.txtState = QStringLiteral("NY");
    c.txtZip = QStringLiteral("10001");
    EXPECT_EQ(FormatClientAddressLine(), QStringLiteral("12 High St, Bath, NY  10001"));
}

TEST_F(ModServiceTest, DateTokensAndCertificateNumbers)
{
    struct Case {
        const char* text;
        const char* expanded;
    };
    // Known tokens are replaced from the fixed clock, and case matters: "<<mm>>" is "03" but
    // "<<MM>>" stays. Unknown or unclosed tokens are copied with their brackets. An unmatched "<<"
    // doesn't hide a later token, so "<<x<<yy>>" becomes "<<x26".
    const Case cases[] = {
        {"<<abc>>-<<yyyy>>", "<<abc>>-2026"},
        {"<<yy", "<<yy"},
        {"<<x<<yy>>", "<<x26"},
        {"<<yyyy>><<mm>>", "202603"},
        {"<<m>>/<<MM>>", "3/<<MM>>"},
        {"A<<yy>>-", "A26-"},
        {"<<>>", "<<>>"},
        {"<<yy>", "<<yy>"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExpandDateTokens(QString::fromLatin1(c.text)), QString::fromLatin1(c.expanded)) << c.text;
    }
    // The return value tells whether the token is known, and its text is left in the global
    // txtDateTokenText. An unknown token empties that global, so no earlier result remains there.
    EXPECT_TRUE(GetDateToken(QStringLiteral("<<mm>>")));
    EXPECT_EQ(txtDateTokenText, QStringLiteral("03"));
    EXPECT_FALSE(GetDateToken(QStringLiteral("<<dd>>")));
    EXPECT_EQ(txtDateTokenText, QString());

    EXPECT_EQ(FormatCertificateNumber(QStringLiteral("A<<yy>>-"), 1234, QStringLiteral("/<<m>>")),
              QStringLiteral("A26-1234/3"));
    // A number of 0 is left out, which leaves prefix and suffix side by side. Other numbers are
    // written without thousand separators.
    EXPECT_EQ(FormatCertificateNumber(QStringLiteral("P-"), 0, QStringLiteral("-S")), QStringLiteral("P--S"));
    EXPECT_EQ(FormatCertificateNumber(QString(), 123456789, QString()), QStringLiteral("123456789"));
}

} // namespace
