/*
 * Gives each test its own copy of an appraisal database and resets the database globals before and
 * after it. SetUp installs the shipped file and makes the copy; TearDown closes the slots a test
 * left open. The version and row count helpers close the recordsets they open before returning.
 */
#include "tests/appraisaldb/Fixture.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"

#include <QFile>

namespace appraisaldbtest {

using platform::jet::Database;
using platform::jet::Recordset;

void AppraisalDbTest::SetUp()
{
    // A failed assertion here ends SetUp, and the test body is skipped.
    ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
    appraisaldb::numActiveDb = 0;
    appraisaldb::numBulkMode = 0;
    dbPath = makeDatabase(QStringLiteral("APPRAISE.MDB"));
}

void AppraisalDbTest::TearDown()
{
    for (Database* slot : {&appraisaldb::dbAppraise, &appraisaldb::dbImport}) {
        if (slot->IsOpen()) {
            // Transactions can nest, so one rollback may not be enough; the loop undoes each open
            // level before the database is closed.
            while (slot->GetWorkspace().TransactionLevel() > 0) {
                slot->GetWorkspace().Rollback();
            }
            slot->Close();
        }
        *slot = Database();
    }
    appraisaldb::ClearUpgradeSteps();
    appraisaldb::numActiveDb = 0;
    appraisaldb::numBulkMode = 0;
}

QString AppraisalDbTest::makeDatabase(const QString& name)
{
    // Built once per run; each test gets a copy of the closed file.
    static QTemporaryDir templateDir;
    // The initialiser runs on the first call only and needs templateDir, which therefore has to be
    // declared before it.
    static const QString fresh = [] {
        const QString path = templateDir.path() + QStringLiteral("/FRESH.MDB");
        appraisaldb::CreateAppraisalDatabase(path);
        return path;
    }();
    const QString path = dataPath(name);
    // QFile::copy does not overwrite, so asking twice for the same name within one data folder
    // fails the expectation.
    EXPECT_TRUE(QFile::copy(fresh, path));
    return path;
}

void AppraisalDbTest::setVersionText(const QString& path, const QString& text)
{
    Database database = Database::Open(path);
    Recordset rs = database.OpenRecordset(QStringLiteral("0Parameter_Rec"));
    rs.FindFirst(QStringLiteral("Parmameter_Id = 'Version'"));
    // Empty text removes the Version row if there is one; other text updates the row or adds it
    // with its key.
    if (text.isEmpty()) {
        if (!rs.NoMatch()) {
            rs.Delete();
        }
    } else {
        if (rs.NoMatch()) {
            rs.AddNew();
            rs.SetField(QStringLiteral("Parmameter_Id"), QStringLiteral("Version"));
        } else {
            rs.Edit();
        }
        rs.SetField(QStringLiteral("Last_Client"), text);
        rs.Update();
    }
    rs.Close();
    database.Close();
}

QString AppraisalDbTest::versionText(const QString& path)
{
    Database database = Database::Open(path);
    Recordset rs = database.OpenRecordset(QStringLiteral("0Parameter_Rec"));
    rs.FindFirst(QStringLiteral("Parmameter_Id = 'Version'"));
    // A missing row reads as an empty string, matching setVersionText, where empty text deletes
    // the row.
    const QString text = rs.NoMatch() ? QString() : rs.Field(QStringLiteral("Last_Client")).ToText();
    rs.Close();
    database.Close();
    return text;
}

int AppraisalDbTest::rowCount(Database& database, const QString& table)
{
    Recordset rs = database.OpenRecordset(table);
    const int n = rs.RecordCount();
    rs.Close();
    return n;
}

} // namespace appraisaldbtest
