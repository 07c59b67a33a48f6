#include "tests/settings/SettingsFixture.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/Schema.h"
#include "appshell/EngineErrors.h"
#include "appshell/frmMDIMain.h"
#include "settings/PrintSetup.h"
#include "settings/SettingsSchema.h"
#include "settings/ShippedSettings.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/UncheckedFile.h"

#include <functional>

namespace settingstest {
namespace {

class SettingsRepairTest : public SettingsDbTest {
protected:
    static int Rows(const QString& path, const QString& table)
    {
        jet::Database db = jet::Database::Open(path);
        return db.OpenRecordset(table).RecordCount();
    }
    QString Text(const QString& table, const QString& condition, const QString& column)
    {
        return settings::TextOrEmpty(ReadColumn(table, condition, column));
    }
    QStringList ShownKeys() const
    {
        QStringList keys;
        for (const auto& shown : messages.shown())
            keys << shown.request.text.section(QChar(13), 0, 0);
        return keys;
    }
};

// The program carries the shipped data itself: the same rows as the data files.
TEST_F(SettingsRepairTest, TheProgramCarriesEveryShippedRow)
{
    const QString carried = home.filePath(QStringLiteral("carried.MDB"));
    settings::BuildShippedSettingsDatabase(carried);
    for (const QString& table : settings::SettingsTableNames())
        EXPECT_EQ(Rows(carried, table), Rows(dbPath, table)) << table.toStdString();
}

// What a repair lost comes back as shipped, and only that: a row the user changed stays as it is, an
// entry the user added to a list comes back empty, the logins (none shipped) get nothing.
TEST_F(SettingsRepairTest, RowsTheRepairLostComeBackAsShipped)
{
    const QString shippedBrand =
        Text(QStringLiteral("12Watches"), QStringLiteral("Parameter_Id = 5"), QStringLiteral("Txt_Value"));
    SetColumn(QStringLiteral("3Layout"), QStringLiteral("Parameter_Id = '3Company'"), QStringLiteral("Value"),
              QStringLiteral("Gems Ltd"));
    DeleteRow(QStringLiteral("3Layout"), QStringLiteral("Parameter_Id = '3Title'"));
    DeleteRow(QStringLiteral("3Layout"), QStringLiteral("Parameter_Id = '4Footer'"));
    DeleteRow(QStringLiteral("2Factors"), QStringLiteral("Parameter_Id = 'Factors'"));
    DeleteRow(QStringLiteral("12Watches"), QStringLiteral("Parameter_Id = 5"));
    AddRow(QStringLiteral("12Watches"), {{"Parameter_Id", int16_t{52}}, {"Txt_Value", QStringLiteral("Own brand")}});
    SetColumn(QStringLiteral("12Watches"), QStringLiteral("Parameter_Id = 9999"), QStringLiteral("Txt_Value"),
              QStringLiteral("54")); // entry 53 was the user's too, and is lost
    const QStringList lost{QStringLiteral("2Factors"), QStringLiteral("3Layout"), QStringLiteral("11Logins"),
                           QStringLiteral("12Watches")};

    EXPECT_EQ(
        settings::RestoreShippedSettingsRows(dbPath, lost),
        (QStringList{QStringLiteral("2Factors: 1"), QStringLiteral("3Layout: 2"), QStringLiteral("12Watches: 2")}));
    EXPECT_EQ(Text(QStringLiteral("3Layout"), QStringLiteral("Parameter_Id = '3Company'"), QStringLiteral("Value")),
              QStringLiteral("Gems Ltd"));
    EXPECT_FALSE(
        ReadColumn(QStringLiteral("3Layout"), QStringLiteral("Parameter_Id = '3Title'"), QStringLiteral("Printme"))
            .IsNull());
    EXPECT_EQ(Text(QStringLiteral("12Watches"), QStringLiteral("Parameter_Id = 5"), QStringLiteral("Txt_Value")),
              shippedBrand);
    EXPECT_EQ(Text(QStringLiteral("12Watches"), QStringLiteral("Parameter_Id = 52"), QStringLiteral("Txt_Value")),
              QStringLiteral("Own brand"));
    EXPECT_FALSE(
        ReadColumn(QStringLiteral("12Watches"), QStringLiteral("Parameter_Id = 53"), QStringLiteral("Txt_Value"))
            .IsNull());
    EXPECT_EQ(Rows(dbPath, QStringLiteral("11Logins")), 0);
    EXPECT_NO_THROW(settings::LoadPrintSetup()) << "every loader finds its rows";

    // Nothing more to put back; and an appraisal database is no settings file.
    EXPECT_TRUE(settings::RestoreShippedSettingsRows(dbPath, lost).isEmpty());
    const QString appraise = home.filePath(QStringLiteral("APPRAISE.MDB"));
    appraisaldb::CreateAppraisalDatabase(appraise);
    EXPECT_TRUE(settings::RestoreShippedSettingsRows(appraise, lost).isEmpty());
}

// A damaged settings file met while the settings load is offered the repair ("DB61") as the appraisal
// database is; Yes repairs both files before the program ends, the lost layout rows come back as
// shipped ("DB82"), told once (not also as lost, nor as kept as read), and every report is seen before
// the end. The next start loads the settings.
TEST_F(SettingsRepairTest, ADamagedFileIsOfferedTheRepairAndLoadsAgainAfterIt)
{
    appshell::txtAppraiseDbFile = home.filePath(QStringLiteral("APPRAISE.MDB"));
    appraisaldb::CreateAppraisalDatabase(appshell::txtAppraiseDbFile);
    testsupport::DamageTable(dbPath, "3Layout");
    settings::InstallSettingsRepair();
    int ends = 0;
    std::size_t shownAtEnd = 0;
    appshell::SetProgramEnd([&] {
        ++ends;
        shownAtEnd = messages.count();
    });
    messages.answerAll({MsgResult::Yes, MsgResult::OK, MsgResult::OK});

    EXPECT_FALSE(appshell::RunReportingEngineErrors([] { settings::LoadPrintSetup(); }));
    ASSERT_EQ(ShownKeys().size(), 3);
    EXPECT_EQ(ShownKeys().mid(1), (QStringList{QStringLiteral("DB8"), QStringLiteral("DB82")}));
    int told = 0;
    for (const auto& shown : messages.shown()) {
        told += shown.request.text.contains(QStringLiteral("the Layout settings")) ? 1 : 0;
    }
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
    // Both files are checked and rebuilt, as the question says, and it tells which one is damaged.
    EXPECT_TRUE(messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("DB66")) +
                                                          QStringLiteral(" marvane.MDB, the settings (%1)")
                                                              .arg(appshell::txtSettingsDbFile)))
        << messages.shown()[0].request.text.toStdString();
    EXPECT_FALSE(messages.shown()[0].request.text.contains(appshell::txtAppraiseDbFile));
    EXPECT_TRUE(messages.last().request.text.contains(QStringLiteral("the Layout settings: ")));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(shownAtEnd, messages.count());
    EXPECT_FALSE(settings::dbSettings.IsOpen());

    appshell::SetProgramEnd({});
    appshell::SetRepairDatabaseFile({});
    appraisaldb::SetRepairedRowsRestorer({});
    EXPECT_NO_THROW(settings::LoadPrintSetup());
    EXPECT_EQ(Rows(dbPath, QStringLiteral("3Layout")), Rows(FreshDatabaseFile(), QStringLiteral("3Layout")));
}

// One spoilt byte in a page of the settings file, which plain SQLite reads on as if nothing were wrong:
// the load offers the repair ("DB61"); the repaired file has its checksums and every row.
TEST_F(SettingsRepairTest, ASpoiltByteOfTheSettingsFileIsOfferedTheRepair)
{
    appshell::txtAppraiseDbFile = home.filePath(QStringLiteral("APPRAISE.MDB"));
    appraisaldb::CreateAppraisalDatabase(appshell::txtAppraiseDbFile);
    testsupport::SpoilByte(dbPath, "3Layout", true, 20);
    settings::InstallSettingsRepair();
    int ends = 0;
    appshell::SetProgramEnd([&] { ++ends; });
    messages.answerAll({MsgResult::Yes, MsgResult::OK, MsgResult::OK, MsgResult::OK});

    EXPECT_FALSE(appshell::RunReportingEngineErrors([] { settings::LoadPrintSetup(); }));
    ASSERT_GE(ShownKeys().size(), 1);
    EXPECT_TRUE(messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("DB61"))));
    EXPECT_EQ(ends, 1);

    appshell::SetProgramEnd({});
    appshell::SetRepairDatabaseFile({});
    appraisaldb::SetRepairedRowsRestorer({});
    EXPECT_NO_THROW(settings::LoadPrintSetup());
    EXPECT_EQ(testsupport::ReservedBytes(dbPath), 8);
    EXPECT_EQ(Rows(dbPath, QStringLiteral("3Layout")), Rows(FreshDatabaseFile(), QStringLiteral("3Layout")));
}

// One spoilt byte in the rows of a settings table, or in the layer's field catalogue: the repair keeps
// what it read and names the table whose rows or field definitions stood on the page ("DB85"), with the
// kept copy.
TEST_F(SettingsRepairTest, ARepairThatReadAFailedPageNamesItsTables)
{
    appshell::txtSettingsDbFile = dbPath;
    const QString sound = home.filePath(QStringLiteral("sound.MDB"));
    ASSERT_TRUE(QFile::copy(dbPath, sound));
    struct Case {
        const char* tree;
        QString said;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"14Text", QStringLiteral("the texts and phrases: kept as read"), [&] { testsupport::SpoilByte(dbPath, "14Text", true, 300); }},
        {"_jet_fields", QStringLiteral("the settings' version: field list kept as read"),
         [&] { testsupport::SpoilFreeByteOfLeaf(dbPath, "_jet_fields"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        QFile::remove(dbPath);
        ASSERT_TRUE(QFile::copy(sound, dbPath));
        c.spoil();
        messages.clear();
        messages.answer(MsgResult::OK);
        EXPECT_TRUE(appraisaldb::RepairDatabaseFile(dbPath));
        ASSERT_EQ(ShownKeys(), QStringList{QStringLiteral("DB85")});
        const QString box = messages.last().request.text;
        EXPECT_TRUE(box.contains(c.said)) << box.toStdString();
        EXPECT_TRUE(box.contains(dbPath + QStringLiteral(".damaged.bak"))) << box.toStdString();
        EXPECT_EQ(Rows(dbPath, QStringLiteral("14Text")), Rows(sound, QStringLiteral("14Text")));
        QFile::remove(dbPath + QStringLiteral(".damaged.bak"));
    }
    appshell::txtSettingsDbFile.clear();
}

// One bit of a child pointer of the field catalogue's interior page spoilt: every field definition of
// the leaves it led past is kept, and every table of the file reads as before.
TEST_F(SettingsRepairTest, ASpoiltInteriorPageOfTheFieldCatalogueKeepsEveryDefinition)
{
    appshell::txtSettingsDbFile = dbPath;
    const QMap<qint64, QString> before = testsupport::PlainRows(dbPath, QStringLiteral("_jet_fields"));
    testsupport::SpoilChildPointer(dbPath, "_jet_fields", 0x80000000u);
    messages.answerAll({MsgResult::OK, MsgResult::OK, MsgResult::OK});

    EXPECT_TRUE(appraisaldb::RepairDatabaseFile(dbPath));
    EXPECT_FALSE(ShownKeys().contains(QStringLiteral("DB81"))) << ShownKeys().join(' ').toStdString();
    EXPECT_EQ(testsupport::PlainRows(dbPath, QStringLiteral("_jet_fields")), before);
    for (const QString& table : settings::SettingsTableNames())
        EXPECT_EQ(Rows(dbPath, table), Rows(FreshDatabaseFile(), table)) << table.toStdString();
    appshell::txtSettingsDbFile.clear();
}

} // namespace
} // namespace settingstest
