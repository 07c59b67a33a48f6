#include "tests/maintenance/UpgradeFixture.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "maintenance/StepSupport.h"
#include "maintenance/UpgradeSteps.h"
#include "platform/jet/Recordset.h"
#include "platform/system/Desktop.h"
#include "programs/lzh/LzhFormat.h"
#include "tools/oldappraisal/Version1Database.h"

#include <QDir>
#include <QFile>

namespace maintenancetest {

// An ASSERT that fails here returns from SetUp at once, so the upgrade steps are registered only
// when the message file and the converter program are both in place.
void UpgradeTest::SetUp()
{
    ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
    appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
    appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
    appraisaldb::numActiveDb = 0;
    appraisaldb::numBulkMode = 0;
    dbPath = dataPath(QStringLiteral("APPRAISE.MDB"));
    QDir().mkpath(home.filePath(QStringLiteral("BMPS")));
    clipboard = std::make_unique<ConverterOnClipboard>(home.filePath(QStringLiteral("BMPS")));
    // The global clipboard now points to an object this fixture owns, so TearDown has to put the
    // previous pointer back before the fixture is destroyed.
    previousClipboard = appshell::SetConverterClipboard(clipboard.get());
    // Each reading moves the clock on by half a second: a wait of 10 seconds ends after about 20
    // readings without real time passing.
    appshell::SetPauseClock([this] { return clockSeconds += 0.5; });
    // Nothing is really started: the command line goes into started and the caller is told it
    // worked, so a test can count the starts.
    platform::system::SetProgramStarter([this](const QString& program, const QStringList& arguments, const QString&) {
        started.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
        return true;
    });
    // The converter program the step looks for before it starts it.
    QFile program(home.filePath(appshell::kConverterProgram));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Reports are plain OK boxes; any other unscripted box is a fault.
    messages.onUnexpected = [](const platform::ui::MessageRequest& request, const QString& why) {
        if (request.buttons != platform::ui::MsgButtons::OK)
            ADD_FAILURE() << "unexpected question (" << why.toStdString() << "): " << request.text.toStdString();
    };
    maintenance::InstallAppraisalUpgradeSteps();
}

void UpgradeTest::TearDown()
{
    for (jet::Database* slot : {&appraisaldb::dbAppraise, &appraisaldb::dbImport}) {
        if (slot->IsOpen()) {
            // A test that ended in a thrown fatal report can leave transactions open, perhaps
            // nested, so they are rolled back one level at a time before the slot is closed.
            while (slot->GetWorkspace().TransactionLevel() > 0)
                slot->GetWorkspace().Rollback();
            slot->Close();
        }
        *slot = jet::Database();
    }
    appraisaldb::ClearUpgradeSteps();
    // This hook and the pause clock hold lambdas that capture this fixture, so they must not
    // outlive it.
    platform::system::SetProgramStarter({});
    appshell::SetPauseClock({});
    appshell::SetConverterClipboard(previousClipboard);
    appraisaldb::numActiveDb = 0;
    appraisaldb::numBulkMode = 0;
}

void UpgradeTest::MakeVersion1(const std::function<void(jet::Database&)>& fill, const QString& path)
{
    const QString file = path.isEmpty() ? dbPath : path;
    oldappraisal::CreateVersion1Database(file);
    if (fill)
        WithFile(fill, file);
}

void UpgradeTest::UpgradeTo(int16_t target, const QString& path)
{
    const QString file = path.isEmpty() ? dbPath : path;
    jet::Database& slot = appraisaldb::ActiveDatabase();
    slot = jet::Database::Open(file);
    // A version below 1 counts as 1. From version 1 with target 4 the steps 1, 2 and 3 run; a file
    // already at the target runs none.
    for (int16_t from = std::max<int16_t>(1, appraisaldb::ReadDatabaseVersion()); from < target; ++from) {
        jet::Workspace& workspace = slot.GetWorkspace();
        workspace.BeginSchemaTrans();
        try {
            maintenance::RunUpgradeStep(from, file);
            // Written inside the step's own transaction, so the number and the changes are kept or
            // undone together.
            appraisaldb::WriteDatabaseVersionNumber(static_cast<int16_t>(from + 1));
            workspace.CommitTrans();
        } catch (...) {
            // Undoes the failed step alone, since earlier ones are committed, then empties the
            // slot and passes the error on to the test.
            workspace.Rollback();
            slot.Close();
            slot = jet::Database();
            throw;
        }
        // Comes after the commit, so a step that was rolled back shows no reports here.
        maintenance::ShowStepReports();
    }
    slot.Close();
    slot = jet::Database();
}

void UpgradeTest::WithFile(const std::function<void(jet::Database&)>& work, const QString& path)
{
    jet::Database db = jet::Database::Open(path.isEmpty() ? dbPath : path);
    work(db);
    db.Close();
}

jet::Value UpgradeTest::At(const QString& table, const QString& condition, const QString& field, const QString& path)
{
    jet::Value value;
    WithFile(
        [&](jet::Database& db) {
            // When no row meets the condition the test fails but goes on, and the caller gets a
            // default Value instead of a read from a row that was not found.
            jet::Recordset rs = db.OpenRecordset(table);
            rs.FindFirst(condition);
            EXPECT_FALSE(rs.NoMatch()) << table.toStdString() << ": " << condition.toStdString();
            if (!rs.NoMatch())
                value = rs.Field(field);
            rs.Close();
        },
        path);
    return value;
}

int UpgradeTest::Rows(const QString& table, const QString& path)
{
    int rows = 0;
    WithFile(
        [&](jet::Database& db) {
            jet::Recordset rs = db.OpenRecordset(table);
            rows = rs.RecordCount();
            rs.Close();
        },
        path);
    return rows;
}

QStringList UpgradeTest::Shown(const QString& key) const
{
    QStringList texts;
    // The carriage return is part of the match: without it, asking for DB18 would also collect the
    // boxes of DB185.
    const QString head = key + QChar(13);
    for (const auto& shown : messages.shown()) {
        if (shown.request.text.startsWith(head))
            texts.append(shown.request.text);
    }
    return texts;
}

QString UpgradeTest::Report(const QString& key, const QString& extra) const
{
    return appshell::MessageBoxText(key, extra);
}

QString UpgradeTest::Label(const char* number) const
{
    return appshell::GetLabelText(QString::fromLatin1(number));
}

void UpgradeTest::RemoveConverterProgram()
{
    QFile::remove(home.filePath(appshell::kConverterProgram));
}

void AddRow(jet::Database& db, const QString& table, std::initializer_list<std::pair<const char*, jet::Value>> fields)
{
    jet::Recordset rs = db.OpenRecordset(table);
    rs.AddNew();
    for (const auto& [name, value] : fields) {
        // Binary values, such as packed pictures, go in through AppendChunk, the rest through
        // SetField.
        if (value.kind() == jet::Value::Kind::Binary)
            rs.AppendChunk(QString::fromLatin1(name), value.ToBytes());
        else
            rs.SetField(QString::fromLatin1(name), value);
    }
    rs.Update();
    rs.Close();
}

} // namespace maintenancetest
