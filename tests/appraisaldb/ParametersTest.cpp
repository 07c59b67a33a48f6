/*
 * Checks the parameter rows that hold the certificate counter and the version, and the report made
 * when a write fails. The functions under test use the slot numActiveDb names, while parameter and
 * setCounter go straight to dbAppraise, opened in SetUp. Numbers are stored as text, positive ones
 * with a leading space, so the expected texts include it. RowWriter holds back a failure met while
 * filling a row and reports it at Update.
 */
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modIniErr.h"
#include "platform/jet/JetError.h"
#include "tests/appraisaldb/Fixture.h"

using namespace appraisaldb;
using namespace appraisaldbtest;
using platform::jet::Database;
using platform::jet::Recordset;

namespace {

class ParametersTest : public AppraisalDbTest {
protected:
    void SetUp() override
    {
        AppraisalDbTest::SetUp();
        dbAppraise = Database::Open(dbPath);
    }
    // The row's text, or nullptr-like "<none>" when missing.
    QString parameter(const QString& name)
    {
        Recordset rs = dbAppraise.OpenRecordset(QStringLiteral("0Parameter_Rec"));
        rs.FindFirst(QStringLiteral("Parmameter_Id = '%1'").arg(name));
        const QString text = rs.NoMatch() ? QStringLiteral("<none>") : rs.Field(QStringLiteral("Last_Client")).ToText();
        rs.Close();
        return text;
    }
    void setCounter(const QString& text)
    {
        Recordset rs = dbAppraise.OpenRecordset(QStringLiteral("0Parameter_Rec"));
        rs.FindFirst(QStringLiteral("Parmameter_Id = 'NoNo'"));
        // Edits the row if it exists and adds it otherwise, so a repeated call does not make a
        // second one.
        if (rs.NoMatch()) {
            rs.AddNew();
            rs.SetField(QStringLiteral("Parmameter_Id"), QStringLiteral("NoNo"));
        } else {
            rs.Edit();
        }
        rs.SetField(QStringLiteral("Last_Client"), text);
        rs.Update();
        rs.Close();
    }
};

} // namespace

TEST_F(ParametersTest, CounterReadingRules)
{
    // Without a row the count starts at 1. The argument -1 stores the following number; 0 just
    // reads.
    EXPECT_EQ(GetNextCertificateNumber(-1), 1);
    EXPECT_EQ(parameter(QStringLiteral("NoNo")), QStringLiteral(" 2"));

    struct Case {
        const char* stored;
        int32_t handedOut;
        // Halves round to the even number: 12.5 gives 12 and 13.5 gives 14. Text without a number
        // counts as 0, and inner spaces are skipped, so " 1 000" is 1000. The next value is the
        // number handed out plus one; the negative "-2" has no leading space.
        const char* next;
    } cases[] = {{" 124", 124, " 125"}, {"12.5", 12, " 13"},       {"13.5", 14, " 15"},
                 {"abc", 0, " 1"},      {" 1 000", 1000, " 1001"}, {"-3", -3, "-2"}};
    for (const Case& c : cases) {
        setCounter(QString::fromLatin1(c.stored));
        // Read first without storing: the text must stay exactly as it was, and the storing call
        // must then give the same number.
        EXPECT_EQ(GetNextCertificateNumber(0), c.handedOut) << c.stored;
        EXPECT_EQ(parameter(QStringLiteral("NoNo")), QString::fromLatin1(c.stored)) << "store false wrote";
        EXPECT_EQ(GetNextCertificateNumber(-1), c.handedOut) << c.stored;
        EXPECT_EQ(parameter(QStringLiteral("NoNo")), QString::fromLatin1(c.next)) << c.stored;
    }
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(ParametersTest, SavedCounterCreatesItsRowOnceAndFollowsTheActiveSlot)
{
    SaveCertificateCounter(1000);
    EXPECT_EQ(parameter(QStringLiteral("NoNo")), QStringLiteral(" 1000"));
    SaveCertificateCounter(1001);
    Recordset rs =
        dbAppraise.OpenRecordset(QStringLiteral("0Parameter_Rec"), QStringLiteral("Parmameter_Id = 'NoNo'"), QString());
    // The second save changed the row that the first had made.
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.Close();

    dbImport = Database::Open(makeDatabase(QStringLiteral("SOURCE.MDB")));
    numActiveDb = 1;
    // The source file has its own counter, which starts at 1; taking from it leaves the 1001 of
    // the first slot alone.
    EXPECT_EQ(GetNextCertificateNumber(-1), 1);
    numActiveDb = 0;
    EXPECT_EQ(GetNextCertificateNumber(0), 1001);
}

TEST_F(ParametersTest, TakingANumberInsideATransactionGoesWithItsRollback)
{
    setCounter(QStringLiteral(" 50"));
    platform::jet::Workspace& workspace = dbAppraise.GetWorkspace();
    workspace.BeginTrans();
    EXPECT_EQ(GetNextCertificateNumber(-1), 50);
    // The call leaves the caller's transaction open, neither committing nor ending it. The
    // rollback thus undoes the stored 51, and 50 is handed out again.
    EXPECT_EQ(workspace.TransactionLevel(), 1);
    workspace.Rollback();
    EXPECT_EQ(GetNextCertificateNumber(-1), 50);
    EXPECT_EQ(GetNextCertificateNumber(-1), 51);
    EXPECT_EQ(workspace.TransactionLevel(), 0);
}

TEST_F(ParametersTest, VersionRowIsReadAndWrittenOnce)
{
    EXPECT_EQ(ReadDatabaseVersion(), 17);
    // A number without the leading space is read just the same.
    setVersionText(dbPath, QStringLiteral("16"));
    EXPECT_EQ(ReadDatabaseVersion(), 16);
    setVersionText(dbPath, QString());
    EXPECT_EQ(ReadDatabaseVersion(), 0);
    WriteDatabaseVersion();
    // Written twice to show that the second call updates the row; the count below must be 1.
    WriteDatabaseVersion();
    EXPECT_EQ(parameter(QStringLiteral("Version")), QStringLiteral(" 17"));
    Recordset rs = dbAppraise.OpenRecordset(QStringLiteral("0Parameter_Rec"),
                                            QStringLiteral("Parmameter_Id = 'Version'"), QString());
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.Close();
    // The shared recordset must not stay open after the calls.
    EXPECT_FALSE(rsParameters.IsOpen());
}

TEST_F(ParametersTest, FatalReportTextAndEnd)
{
    const QString text = FatalDbErrorText(QStringLiteral("Watches_Set"), QStringLiteral("U"), QStringLiteral("3022"),
                                          FatalKeys{2, 5, 57, 0, 0});
    // Place, operation and error number stand on lines of their own, followed by the five keys in
    // order.
    EXPECT_EQ(text, QStringLiteral("Watches_Set\r\nU\r\n3022\r\n; 2; 5; 57; 0; 0.\r\n"
                                   "Bad. Please record all information and call technical support"));
    EXPECT_TRUE(FatalDbErrorText("Clients_Set", "A", "3022", FatalKeys{0, -1, 0, 0, 0}).contains("; 0; -1; 0; 0; 0."));

    // Keys left out are reported as 0: 1, 5, 57 becomes 1; 5; 57; 0; 0.
    auto info = ExpectFatal([] { ReportFatalDbError("Photos_Set", "A2", "3201", 1, 5, 57); });
    EXPECT_EQ(info.key, QStringLiteral("DB0"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().request.icon, platform::ui::MsgIcon::Critical);
    EXPECT_EQ(messages.last().request.text,
              appshell::MessageBoxText(QStringLiteral("DB0"),
                                       FatalDbErrorText("Photos_Set", "A2", "3201", {1, 5, 57, 0, 0})));
}

TEST_F(ParametersTest, RowWriterNeverStoresAHalfWrittenRow)
{
    // A text too long for its column: the columns after it stay unwritten, the row is not stored, and the
    // report carries the failure's number.
    Recordset rs = dbAppraise.OpenRecordset(QStringLiteral("1Clients"));
    RowWriter row(rs, QStringLiteral("Clients_Set"), FatalKeys{0, -1});
    row.AddNew();
    // Step runs the work under the writer's watch. It replaces the -1 given above by the new
    // client's number, so the report shows "; 0; 1;".
    row.Step([&] { row.keys().key2 = ReadLong(rs, QStringLiteral("numClient_ID")); });
    // Set does not throw here; it keeps the failure, and the report waits for Update.
    row.Set(QStringLiteral("txtSalut"), QString(21, QLatin1Char('x')));
    EXPECT_TRUE(row.HasPendingFailure());
    row.Set(QStringLiteral("txtLast"), QStringLiteral("Smith"));
    auto info = ExpectFatal([&] { row.Update(); });
    EXPECT_EQ(info.key, QStringLiteral("DB0"));
    EXPECT_TRUE(info.extra.startsWith(QStringLiteral("Clients_Set\r\nU\r\n3163\r\n; 0; 1; 0; 0; 0.")))
        << info.extra.toStdString();
    rs.Close();
    EXPECT_EQ(rowCount(dbAppraise, QStringLiteral("1Clients")), 0);

    // A refused store: the number of the store's failure.
    Recordset parameters = dbAppraise.OpenRecordset(QStringLiteral("0Parameter_Rec"));
    RowWriter duplicate(parameters, QStringLiteral("DB_Param_Set"));
    duplicate.AddNew();
    // A row "Version" exists already. Both fields can be set without failure, and the duplicate is
    // refused when the row is stored, with 3022.
    duplicate.Set(QStringLiteral("Parmameter_Id"), QStringLiteral("Version"));
    duplicate.Set(QStringLiteral("Last_Client"), QStringLiteral(" 17"));
    EXPECT_FALSE(duplicate.HasPendingFailure());
    info = ExpectFatal([&] { duplicate.Update(); });
    EXPECT_TRUE(info.extra.startsWith(QStringLiteral("DB_Param_Set\r\nU\r\n3022\r\n"))) << info.extra.toStdString();
    parameters.Close();
}
