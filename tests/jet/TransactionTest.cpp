#include "JetFixture.h"
#include "tests/support/WriteFailure.h"

#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace jettest {
namespace {

class TransactionTest : public JetTest {
protected:
    void SetUp() override
    {
        JetTest::SetUp();
        CreateJewelry();
    }
    Workspace& ws = DefaultWorkspace();
};

// A second connection, as another program would have.
struct RawConnection {
    explicit RawConnection(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, detail::CheckedVfs());
        sqlite3_busy_timeout(db, 0);
    }
    ~RawConnection() { sqlite3_close_v2(db); }
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3* db = nullptr;
};

TEST_F(TransactionTest, TransactionsNestAndRollBackTheInnermostLevel)
{
    ws.BeginTrans();
    AddJewelry(1, "outer");
    ws.BeginTrans();
    EXPECT_EQ(ws.TransactionLevel(), 2);
    AddJewelry(1, "inner");
    ws.Rollback();
    AddJewelry(1, "outer again");
    ws.BeginTrans();
    AddJewelry(1, "inner kept");
    ws.CommitTrans();
    ws.CommitTrans();
    EXPECT_EQ(ws.TransactionLevel(), 0);
    EXPECT_EQ(Count("2Jewelry"), 3);
    EXPECT_EQ(Count("2Jewelry", "txtDesc = 'inner'"), 0);

    ws.BeginTrans();
    AddJewelry(1, "gone");
    ws.Rollback();
    EXPECT_EQ(Count("2Jewelry"), 3);
    EXPECT_JET_ERROR(ws.CommitTrans(), err::NoTransaction);
    EXPECT_JET_ERROR(ws.Rollback(), err::NoTransaction);
}

// A call waiting for work of an inner level learns its fate only when the outermost level ends.
TEST_F(TransactionTest, WhenSettledWaitsForTheLevelThatDecidesTheWork)
{
    enum Step { Begin, Register, Commit, Rollback };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> calls; // what the registered call got, in order
    };
    const Case cases[] = {
        {"outside a transaction: at once", {Register}, {true}},
        {"outermost commit", {Begin, Register, Commit}, {true}},
        {"outermost rollback", {Begin, Register, Rollback}, {false}},
        {"inner commit, outer commit", {Begin, Begin, Register, Commit, Commit}, {true}},
        {"inner commit, outer rollback", {Begin, Begin, Register, Commit, Rollback}, {false}},
        {"inner rollback, outer commit", {Begin, Begin, Register, Rollback, Commit}, {false}},
        {"a later inner rollback leaves it", {Begin, Register, Begin, Rollback, Commit}, {true}},
    };
    for (const Case& c : cases) {
        std::vector<bool> got;
        for (Step step : c.steps) {
            switch (step) {
            case Begin:
                ws.BeginTrans();
                break;
            case Register:
                ws.WhenSettled([&](bool committed) { got.push_back(committed); });
                break;
            case Commit:
                ws.CommitTrans();
                break;
            case Rollback:
                ws.Rollback();
                break;
            }
            if (step == Commit && ws.TransactionLevel() > 0) {
                EXPECT_TRUE(got.empty()) << c.name << ": an inner commit decides nothing";
            }
        }
        EXPECT_EQ(ws.TransactionLevel(), 0) << c.name;
        EXPECT_EQ(got, c.calls) << c.name;
    }
}

// A write that fails on the disk inside an inner level makes the engine roll the whole transaction back
// itself. Every level still unwinds by its own rollback (none of them can commit any more, nor keep what is
// written after the loss), and once the disk works again a transaction and the calls waiting for it run as
// ever: nothing stays waiting for a level that never ends.
TEST_F(TransactionTest, LevelsUnwindWhenAFailedWriteRolledTheWholeTransactionBack)
{
    AddJewelry(1, "kept");
    db.Close();
    {
        testsupport::ScopedWriteFailure failure(testsupport::WriteFailureKind::DiskIo);
        db = Database::Open(path);
        ws.BeginTrans();
        ws.BeginTrans();
        EXPECT_JET_ERROR(AddJewelry(1, "lost"), err::DiskIo);
        ws.Rollback();
        EXPECT_EQ(ws.TransactionLevel(), 1);
    }
    // The disk is back; the outer level can still only be rolled back, and takes what it wrote since.
    AddJewelry(1, "written after the loss");
    EXPECT_JET_ERROR(ws.BeginTrans(), err::DiskIo);
    EXPECT_JET_ERROR(ws.CommitTrans(), err::DiskIo);
    EXPECT_EQ(ws.TransactionLevel(), 1);
    ws.Rollback();
    EXPECT_EQ(ws.TransactionLevel(), 0);
    EXPECT_EQ(Count("2Jewelry"), 1);

    bool settled = false;
    ws.BeginTrans();
    AddJewelry(1, "after");
    ws.WhenSettled([&](bool committed) { settled = committed; });
    ws.CommitTrans();
    EXPECT_TRUE(settled);
    EXPECT_EQ(ws.TransactionLevel(), 0);
    EXPECT_EQ(Count("2Jewelry"), 2);
}

TEST_F(TransactionTest, ATransactionCoversEveryDatabaseOfTheWorkspace)
{
    Database import = Database::Create(dir.filePath("portal.MDB"));
    TableDef t("1Clients");
    t.AppendField(AutoNumber("numClient_ID"));
    t.AppendField(Text("txtLast", 50));
    import.AppendTableDef(t);
    ws.BeginTrans();
    AddJewelry(1, "a");
    Recordset clients = import.OpenRecordset("1Clients");
    clients.AddNew();
    clients.SetField("txtLast", QString("Smith"));
    clients.Update();
    ws.Rollback();
    EXPECT_EQ(Count("2Jewelry"), 0);
    EXPECT_EQ(import.OpenRecordset("1Clients").RecordCount(), 0);
    import.Close();
}

TEST_F(TransactionTest, AddNewHoldsTheWriteLockSoItsNumberStaysReserved)
{
    RawConnection other(path);
    Recordset rs = db.OpenRecordset("2Jewelry");
    rs.AddNew();
    const int32_t id = rs.Field("numJewelry_Id").ToInt32();
    EXPECT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_BUSY);
    // A second add in the same program gets the next number.
    Recordset second = db.OpenRecordset("2Jewelry");
    second.AddNew();
    EXPECT_EQ(second.Field("numJewelry_Id").ToInt32(), id + 1);
    second.CancelUpdate();
    rs.SetField("numClient_Id", 1);
    rs.Update();
    EXPECT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    other.Exec("ROLLBACK");
    EXPECT_EQ(Count("2Jewelry", "numJewelry_Id = " + QString::number(id)), 1);
}

TEST_F(TransactionTest, AFileLockedByAnotherWriterIsWaitedForThenAnError)
{
    SetLockWaitMilliseconds(200); // for databases opened from here on
    db.Close();
    db = Database::Open(path);
    RawConnection other(path);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    Recordset rs = db.OpenRecordset("2Jewelry");
    EXPECT_JET_ERROR(rs.AddNew(), err::RecordLocked);
    EXPECT_JET_ERROR(ws.BeginTrans(), err::RecordLocked);
    EXPECT_EQ(ws.TransactionLevel(), 0);
    other.Exec("ROLLBACK");
    AddJewelry(1, "after");
    EXPECT_EQ(Count("2Jewelry"), 1);
    SetLockWaitMilliseconds(2000);
}

// A load runs in a read transaction: another program's write lock does not make it fail, and the load
// does not keep the other program from taking the lock. The lock is taken once the transaction writes.
TEST_F(TransactionTest, AReadTransactionTakesNoWriteLock)
{
    SetLockWaitMilliseconds(200);
    db.Close();
    db = Database::Open(path);
    AddJewelry(1, "stored");
    RawConnection other(path);
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    ASSERT_EQ(other.Exec("INSERT INTO \"2Jewelry\" (numClient_Id, txtDesc) VALUES (2, 'uncommitted')"), SQLITE_OK);

    ws.BeginReadTrans();
    EXPECT_EQ(Count("2Jewelry"), 1);
    ws.BeginTrans(); // nested: a savepoint, still no lock
    EXPECT_EQ(Count("2Jewelry", "txtDesc = 'stored'"), 1);
    ws.CommitTrans();
    EXPECT_EQ(db.OpenRecordset("2Jewelry").Field("txtDesc").ToText(), "stored");
    ws.CommitTrans();
    EXPECT_EQ(ws.TransactionLevel(), 0);
    ASSERT_EQ(other.Exec("COMMIT"), SQLITE_OK);

    // Held open, the read transaction lets the other program take the lock.
    ws.BeginReadTrans();
    EXPECT_EQ(Count("2Jewelry"), 2);
    EXPECT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    other.Exec("ROLLBACK");
    // An add inside it takes the lock for its reserved number.
    Recordset rs = db.OpenRecordset("2Jewelry");
    rs.AddNew();
    EXPECT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_BUSY);
    rs.SetField("numClient_Id", 3);
    rs.Update();
    ws.CommitTrans();
    EXPECT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    other.Exec("ROLLBACK");
    EXPECT_EQ(Count("2Jewelry"), 3);

    // The write transaction of a save still waits for and reports another writer.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    EXPECT_JET_ERROR(ws.BeginTrans(), err::RecordLocked);
    ws.BeginReadTrans();
    EXPECT_EQ(Count("2Jewelry"), 3);
    ws.Rollback();
    other.Exec("ROLLBACK");
    SetLockWaitMilliseconds(2000);
}

TEST_F(TransactionTest, AKilledProcessLeavesTheLastCommittedStateAndNothingOfItsTransaction)
{
    AddJewelry(1, "committed");
    db.Close();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // In the child: a big transaction, half done, when the parent kills it.
        close(ready[0]);
        try {
            Database mine = Database::Open(path);
            DefaultWorkspace().BeginTrans();
            Recordset rs = mine.OpenRecordset("2Jewelry");
            for (int i = 0; i < 20000; ++i) {
                rs.AddNew();
                rs.SetField("numClient_Id", 2);
                rs.SetField("txtDesc", QString(50, 'x'));
                rs.Update();
            }
            if (write(ready[1], "r", 1) != 1) {
                _exit(2);
            }
        } catch (...) {
            _exit(3);
        }
        pause();
        _exit(0);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));

    db = Database::Open(path);
    EXPECT_EQ(Count("2Jewelry"), 1);
    EXPECT_EQ(Count("2Jewelry", "txtDesc = 'committed'"), 1);
    AddJewelry(1, "next");
    EXPECT_EQ(Count("2Jewelry"), 2);
}

} // namespace
} // namespace jettest
