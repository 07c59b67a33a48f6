#include "platform/profile/Locale.h"

#include "platform/profile/Profile.h"
#include "tests/support/TempProgramFolder.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform::profile;

namespace {
class LocaleTest : public testsupport::ProgramFolderTest {
protected:
    QString ini = home.filePath("appraise.ini");
};
} // namespace

TEST_F(LocaleTest, DefaultsWithoutOverride)
{
    // The tests run in the C locale, which has no currency symbol.
    EXPECT_EQ(Currency(), "$");
    EXPECT_EQ(DecimalSymbol(), ".");
    EXPECT_EQ(ThousandSymbol(), ",");
    EXPECT_TRUE(ShortDateFormat().contains("yyyy")) << ShortDateFormat().toStdString();
    const QDate date(2026, 12, 15);
    EXPECT_EQ(ParseShortDate(FormatShortDate(date)), date);
}

TEST_F(LocaleTest, IntlSectionOverrides)
{
    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sCurrency", "EUR"));
    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sDecimal", ","));
    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sThousand", "."));
    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sShortDate", "MM/dd/yyyy"));
    EXPECT_EQ(Currency(), "EUR");
    EXPECT_EQ(DecimalSymbol(), ",");
    EXPECT_EQ(ThousandSymbol(), ".");
    EXPECT_EQ(ShortDateFormat(), "MM/dd/yyyy");
    EXPECT_EQ(FormatShortDate(QDate(2026, 3, 5)), "03/05/2026");
    EXPECT_EQ(ParseShortDate("03/05/2026"), QDate(2026, 3, 5));
    EXPECT_EQ(ParseShortDate("3/5/26"), QDate(2026, 3, 5));
    EXPECT_FALSE(ParseShortDate("2026-03-05").isValid());
    EXPECT_EQ(FormatShortDate(QDate()), "");

    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sShortDate", "dd.MM.yyyy"));
    EXPECT_EQ(FormatShortDate(QDate(2026, 3, 5)), "05.03.2026"); // read afresh
}

TEST_F(LocaleTest, Windows1252IniCurrency)
{
    QFile out(ini);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[Intl]\r\nsCurrency=\x80\r\nsDecimal=\r\n");
    out.close();
    EXPECT_EQ(Currency(), QString::fromUtf8("\u20ac"));
    EXPECT_EQ(DecimalSymbol(), "."); // an empty value does not override
}
