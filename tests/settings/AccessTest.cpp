/*
 * Checks how the settings database is opened, versioned, upgraded and read. A test first changes
 * the file at dbPath through the fixture, queues an answer in messages where a question is
 * expected, and then makes the call. Results show in the stored rows, the messages shown and the
 * FatalErrorInfo that CatchFatal returns. The calls share the globals dbSettings and rsSettings,
 * so the order is database, then table, then rows, and closing runs in reverse.
 */
#include "settings/SettingsDb.h"

#include "tests/settings/SettingsFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

using namespace settings;
using namespace settingstest;

namespace {

// Picks the row whose Version column holds the schema version of the file.
const QString kFileIdRow = QStringLiteral("Parameter_Id = 'FileId'");

class SettingsAccessTest : public SettingsDbTest {
protected:
    void SetVersion(const jet::Value& version)
    {
        SetColumn(QStringLiteral("0Parameters"), kFileIdRow, QStringLiteral("Version"), version);
    }
    QString StoredVersion()
    {
        return ReadColumn(QStringLiteral("0Parameters"), kFileIdRow, QStringLiteral("Version")).ToText();
    }

    // Installs an upgrade that records the versions it was called with.
    void InstallUpgrade(const QString& keptCopy = QString())
    {
        // The callback captures this, so it may only run while the test object lives. An empty
        // returned path leads to message DB25, a kept copy's path to DB28.
        SetSettingsUpgrade([this, keptCopy](int16_t version) {
            upgradeCalls.push_back(version);
            return keptCopy;
        });
    }
    bool ShownKey(const QString& key) const
    {
        for (const auto& box : messages.shown()) {
            // The carriage return after the key makes the match exact: a search for DB2 does not
            // find a text that starts with DB25.
            if (box.request.text.startsWith(key + QChar(13)))
                return true;
        }
        return false;
    }

    // One entry per upgrade run, so the size also shows how often the upgrade was called.
    std::vector<int16_t> upgradeCalls;
};

TEST_F(SettingsAccessTest, CurrentFileOpensWithoutAnyQuestionOrMessage)
{
    OpenSettingsDb(dbPath);
    EXPECT_TRUE(dbSettings.IsOpen());
    EXPECT_EQ(ReadSettingsVersion(), 24);
    // Opening the database opens no table; that takes a separate OpenSettingsTable call.
    EXPECT_FALSE(rsSettings.IsOpen());
    CloseSettingsDb();
    EXPECT_FALSE(dbSettings.IsOpen());
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(SettingsAccessTest, VersionIsTheNumberTheTextBeginsWith)
{
    // Leading blanks are skipped and reading stops at the first character that is not part of a
    // number, so "7 beta" gives 7 and "beta 7" gives 0. Halves go to the even neighbour: 23.5
    // becomes 24, but 22.5 becomes 22. A number too large for 16 bits is held at 32767 instead of
    // wrapping round.
    const struct {
        std::optional<QString> stored; // nullopt: Null
        int16_t version;
    } cases[] = {
        {QStringLiteral(" 24"), 24},
        {QStringLiteral("24"), 24},
        {QStringLiteral("23.5"), 24},
        {QStringLiteral("22.5"), 22},
        {QStringLiteral("7 beta"), 7},
        {QStringLiteral("beta 7"), 0},
        {QString(), 0},
        {std::nullopt, 0},
        {QStringLiteral("99999"), 32767},
    };
    for (const auto& c : cases) {
        // An empty text and Null are separate cases, since QString() inside the optional still
        // counts as a value.
        SetVersion(c.stored ? jet::Value(*c.stored) : jet::Value::Null());
        // Opened directly, because OpenSettingsDb would stop at or ask about the versions other
        // than 24.
        dbSettings = jet::Database::Open(dbPath);
        EXPECT_EQ(ReadSettingsVersion(), c.version) << (c.stored ? c.stored->toStdString() : "Null");
        CloseSettingsDb();
    }
}

TEST_F(SettingsAccessTest, MissingFileEndsWithDB10AndIsNeverCreated)
{
    const QString missing = home.filePath(QStringLiteral("nowhere/marvane.MDB"));
    const FatalErrorInfo fatal = CatchFatal([&] { OpenSettingsDb(missing); });
    EXPECT_EQ(fatal.key, QStringLiteral("DB10"));
    EXPECT_EQ(fatal.errorNumber, jet::err::FileNotFound);
    EXPECT_EQ(fatal.extra, missing);
    // A failed open must not leave an empty database at the mistyped path.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(SettingsAccessTest, NewerFileEndsWithDB19AndThePath)
{
    SetVersion(QStringLiteral("25"));
    const FatalErrorInfo fatal = CatchFatal([&] { OpenSettingsDb(dbPath); });
    EXPECT_EQ(fatal.key, QStringLiteral("DB19"));
    // The refusal comes from comparing versions, not from a failed database call, so there is no
    // error number.
    EXPECT_EQ(fatal.errorNumber, 0);
    EXPECT_EQ(fatal.extra, dbPath);
    EXPECT_EQ(StoredVersion(), QStringLiteral("25"));
}

TEST_F(SettingsAccessTest, OlderFileAsksOnceUpgradesAndReportsDB25)
{
    SetVersion(QStringLiteral(" 23"));
    InstallUpgrade();
    // The answer has to be queued first, because the question comes up inside OpenSettingsDb.
    messages.answer(MsgResult::Yes);
    OpenSettingsDb(dbPath);
    EXPECT_EQ(upgradeCalls, std::vector<int16_t>{23});
    // The question and the closing report. This is an ASSERT because the next check indexes the
    // first message.
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_TRUE(messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("29")) +
                                                          QStringLiteral("\r\n\r\n") + dbPath));
    EXPECT_TRUE(ShownKey(QStringLiteral("DB25")));
    EXPECT_TRUE(dbSettings.IsOpen()); // the caller works on the upgraded file
    CloseSettingsDb();
    // The installed callback only records its argument, so the new version was written by the
    // opening code after the callback returned.
    EXPECT_EQ(StoredVersion(), QStringLiteral(" 24"));

    // A second open proves that the stored version counts as current: no message appears and the
    // upgrade is not called again.
    messages.clear();
    OpenSettingsDb(dbPath);
    CloseSettingsDb();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(upgradeCalls.size(), 1u);
}

TEST_F(SettingsAccessTest, FileWithoutVersionRowIsUpgradedFromZeroAndGetsTheRow)
{
    // Without the row the version reads as 0, which takes the same path as an older file. The
    // version can then not be written by an update alone; the row has to be added.
    DeleteRow(QStringLiteral("0Parameters"), kFileIdRow);
    InstallUpgrade(QStringLiteral("/kept/marvane-before-upgrade.bak"));
    messages.answer(MsgResult::Yes);
    OpenSettingsDb(dbPath);
    CloseSettingsDb();
    EXPECT_EQ(upgradeCalls, std::vector<int16_t>{0});
    EXPECT_EQ(StoredVersion(), QStringLiteral(" 24"));
    EXPECT_TRUE(ShownKey(QStringLiteral("DB28")));
    EXPECT_TRUE(messages.last().request.text.endsWith(QStringLiteral("/kept/marvane-before-upgrade.bak")));
}

TEST_F(SettingsAccessTest, AnsweringNoEndsTheProgramAndLeavesTheFile)
{
    SetVersion(QStringLiteral(" 12"));
    InstallUpgrade();
    messages.answer(MsgResult::No);
    CatchFatal([&] { OpenSettingsDb(dbPath); });
    // The question comes before any work, so a No leaves both the upgrade uncalled and the stored
    // version unchanged.
    EXPECT_TRUE(upgradeCalls.empty());
    EXPECT_EQ(messages.count(), 1u); // the question only
    EXPECT_EQ(StoredVersion(), QStringLiteral(" 12"));
}

TEST_F(SettingsAccessTest, WithoutAnUpgradeAnOlderFileIsReportedAndLeftAsItWas)
{
    SetVersion(QStringLiteral(" 20"));
    // Even a Yes cannot help here: no upgrade is installed, so the open ends with DB30 and the
    // version must not be raised.
    messages.answer(MsgResult::Yes);
    const FatalErrorInfo fatal = CatchFatal([&] { OpenSettingsDb(dbPath); });
    EXPECT_EQ(fatal.key, QStringLiteral("DB30"));
    EXPECT_EQ(fatal.extra, dbPath);
    EXPECT_EQ(StoredVersion(), QStringLiteral(" 20"));
}

TEST_F(SettingsAccessTest, GuidePathReadsTheAddressOrEmpty)
{
    // ReadGuidePath is called with no database open and must leave none open behind it.
    EXPECT_EQ(ReadGuidePath(), QString());
    EXPECT_FALSE(dbSettings.IsOpen());

    SetColumn(QStringLiteral("0Parameters"), QStringLiteral("Parameter_Id = 'GuidePath'"), QStringLiteral("Version"),
              jet::Value::Null());
    EXPECT_EQ(ReadGuidePath(), QString());

    SetColumn(QStringLiteral("0Parameters"), QStringLiteral("Parameter_Id = 'GuidePath'"), QStringLiteral("Version"),
              QStringLiteral("https://prices.example.com/?q=1"));
    EXPECT_EQ(ReadGuidePath(), QStringLiteral("https://prices.example.com/?q=1"));

    // An empty or Null address is a valid answer, but a missing row is a fatal error that names
    // the key.
    DeleteRow(QStringLiteral("0Parameters"), QStringLiteral("Parameter_Id = 'GuidePath'"));
    const FatalErrorInfo fatal = CatchFatal([] { ReadGuidePath(); });
    EXPECT_EQ(fatal.key, QStringLiteral("PM1"));
    EXPECT_EQ(fatal.extra, QStringLiteral("GuidePath"));
}

TEST_F(SettingsAccessTest, ListRowsAreAddedAndUpdatedByKey)
{
    OpenSettingsDb(dbPath);
    OpenSettingsTable(QStringLiteral("7Shapes"));
    // Key 22 is new and gets a row, while the updates below need rows that exist already.
    AddSettingsRow(22, QStringLiteral("Trillion"));
    UpdateSettingsRow(9999, QStringLiteral("23"));
    // Both kinds of quote in one value must pass through the update without ending it.
    UpdateSettingsRow(8, QStringLiteral("O'Brien \"cut\""));
    CloseSettingsTable();
    CloseSettingsDb();
    EXPECT_EQ(ReadColumn(QStringLiteral("7Shapes"), QStringLiteral("Parameter_Id = 22"), QStringLiteral("Txt_Value"))
                  .ToText(),
              QStringLiteral("Trillion"));
    EXPECT_EQ(ReadColumn(QStringLiteral("7Shapes"), QStringLiteral("Parameter_Id = 9999"), QStringLiteral("Txt_Value"))
                  .ToText(),
              QStringLiteral("23"));

    OpenSettingsDb(dbPath);
    OpenSettingsTable(QStringLiteral("7Shapes"));
    // An update never adds a row: the unknown key 40 ends with PM1 and the key as text.
    const FatalErrorInfo fatal = CatchFatal([] { UpdateSettingsRow(40, QStringLiteral("x")); });
    EXPECT_EQ(fatal.key, QStringLiteral("PM1"));
    EXPECT_EQ(fatal.extra, QStringLiteral("40"));
}

TEST_F(SettingsAccessTest, TextKeysAreFoundLiterallyWhateverTheyHold)
{
    OpenSettingsDb(dbPath);
    OpenSettingsTable(QStringLiteral("0Parameters"));
    // A key that exists shows first that the lookup works, so the misses below mean something.
    EXPECT_TRUE(FindSettingsRow(QStringLiteral("GuidePath")));
    // Pasted unescaped into a criterion like kFileIdRow, the first key would read 'FileId' OR
    // 'a'='a' and match every row. The star must not act as a wildcard either.
    for (const char* key : {"FileId' OR 'a'='a", "x\" OR \"1\"=\"1", "*"})
        EXPECT_FALSE(FindSettingsRow(QString::fromLatin1(key))) << key;
}

} // namespace
