#include "platform/profile/Locale.h"

#include "platform/profile/Profile.h"
#include "tests/support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>

#include <cstdio>

#include <gtest/gtest.h>

using namespace platform::profile;

namespace {
class LocaleTest : public testsupport::ProgramFolderTest {
protected:
    void TearDown() override
    {
        SetIniCheckInterval(std::chrono::milliseconds(500));
    }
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

namespace {
// Stamps the file an hour back so the values read from it are trusted and kept.
void BackdateFile(const QString& path, const QDateTime& when)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}
} // namespace

TEST_F(LocaleTest, ChangedOverrideIsSeenAtOnce)
{
    SetIniCheckInterval(std::chrono::milliseconds(0));
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);

    // Rewritten within the same second with the same length: only the freshness rule catches it.
    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sCurrency", "EUR"));
    EXPECT_EQ(Currency(), "EUR");
    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sCurrency", "CHF"));
    EXPECT_EQ(Currency(), "CHF");

    // An old file is cached; a new size with the same stamp is still a change.
    BackdateFile(ini, hourAgo);
    EXPECT_EQ(Currency(), "CHF");
    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sCurrency", "GBPX"));
    BackdateFile(ini, hourAgo);
    EXPECT_EQ(Currency(), "GBPX");

    // Same size, new stamp.
    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sCurrency", "USDX"));
    BackdateFile(ini, hourAgo.addSecs(60));
    EXPECT_EQ(Currency(), "USDX");

    // Another program folder has its own ini.
    {
        testsupport::TempProgramFolder other;
        EXPECT_EQ(Currency(), "$");
        ASSERT_TRUE(WriteProfileString(other.filePath("appraise.ini"), "Intl", "sCurrency", "JPY"));
        BackdateFile(other.filePath("appraise.ini"), hourAgo);
        EXPECT_EQ(Currency(), "JPY");
    }
    EXPECT_EQ(Currency(), "USDX");

    // A removed file no longer overrides.
    ASSERT_TRUE(QFile::remove(ini));
    EXPECT_EQ(Currency(), "$");
}

// Between looks a settled file is trusted: another program's edit waits for the next look, this
// program's own write and a change of program folder do not.
TEST_F(LocaleTest, SettledFileIsTrustedUntilTheNextLook)
{
    SetIniCheckInterval(std::chrono::hours(1));
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sCurrency", "EUR"));
    BackdateFile(ini, hourAgo);
    EXPECT_EQ(Currency(), "EUR");

    QFile out(ini);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("[Intl]\r\nsCurrency=CHF\r\n");
    out.close();
    BackdateFile(ini, hourAgo.addSecs(60));
    EXPECT_EQ(Currency(), "EUR");

    ASSERT_TRUE(WriteProfileString(ini, "Intl", "sDecimal", ","));
    EXPECT_EQ(Currency(), "CHF");
    EXPECT_EQ(DecimalSymbol(), ",");
    {
        testsupport::TempProgramFolder other;
        EXPECT_EQ(Currency(), "$");
    }
}

// Unpinned, the measurement system is the system locale's, as the environment of the program gives it
// (asked of a copy of this test run in that environment).
TEST(MeasurementSystemTest, IsTheSystemLocalesUnlessPinned)
{
    if (qEnvironmentVariableIsSet("VELOR_MEASUREMENT_CHILD")) {
        PinMeasurementLocale(std::nullopt);
        std::printf("measurement=%d\n", static_cast<int>(MeasurementSystem()));
        return;
    }
    const struct {
        const char* locale;
        QLocale::MeasurementSystem system;
    } cases[] = {{"en_US.UTF-8", QLocale::ImperialUSSystem},
                 {"de_DE.UTF-8", QLocale::MetricSystem},
                 {"en_GB.UTF-8", QLocale::ImperialUKSystem}};
    for (const auto& c : cases) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
        environment.insert(QStringLiteral("VELOR_MEASUREMENT_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=MeasurementSystemTest.IsTheSystemLocalesUnlessPinned")});
        ASSERT_TRUE(child.waitForFinished(120000)) << c.locale;
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        EXPECT_TRUE(output.contains(QStringLiteral("measurement=%1").arg(static_cast<int>(c.system))))
            << c.locale << ": " << output.toStdString();
    }

    PinMeasurementLocale(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(MeasurementSystem(), QLocale::MetricSystem);
    PinMeasurementLocale(QLocale(QLocale::English, QLocale::UnitedStates)); // the tests' own
    EXPECT_EQ(MeasurementSystem(), QLocale::ImperialUSSystem);
}
