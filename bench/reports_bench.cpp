// The report list of 10,000 appraisals (2,000 clients with five items each, all selected by client):
// the work table emptied and filled by one statement, then read in the list's order in sets of 100 rows
// as the list pages through it, against the same statements in raw SQLite on the same file (a temporary
// table of the connection, made again, then one INSERT ... SELECT; one SELECT in the list's order).

#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "platform/jet/PageChecksums.h"
#include "reportprogram/ReportTable.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

using namespace appraisaldb;

namespace {

// Four benchmarks share one store in a temporary folder, filled once before they run. Two work
// through the program's global connection and recordsets, the other two each open a plain SQLite
// connection and keep their work table in its temp schema, so the file's own 5Reports stays as it
// was. The settings and the environment must be in place before the application object is made,
// and the store before the first benchmark.
constexpr int kClients = 2000;
constexpr int kItemsPerClient = 5;
constexpr int kSetRows = 100;

QTemporaryDir& Folder()
{
    // Made on the first call and removed with its contents when the process ends.
    static QTemporaryDir dir;
    return dir;
}

QString DatabasePath()
{
    return Folder().filePath(QStringLiteral("APPRAISE.MDB"));
}

void Exec(sqlite3* db, const std::string& sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        // The text is copied before sqlite3_free releases SQLite's buffer.
        const std::string text = message != nullptr ? message : "sqlite error";
        sqlite3_free(message);
        throw std::runtime_error(text + ": " + sql);
    }
}

// The raw connection is closed before the layer opens the same file. Raw reads the definition of
// 5Reports from this file, so no benchmark can run before this is done.
void Fixture()
{
    CreateAppraisalDatabase(DatabasePath());
    // Through the layer's file system, so that the file keeps its page checksums.
    sqlite3* db = nullptr;
    sqlite3_open_v2(DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                    platform::jet::detail::CheckedVfs());
    // One transaction for all 12,000 rows; otherwise each insert would be a commit of its own.
    Exec(db, "BEGIN");
    for (int c = 1; c <= kClients; ++c) {
        // Last names repeat every 500 clients: 1, 501, 1001 and 1501 are all Client1, so the
        // list's order has to go on to the first name, the initial being the same for all.
        Exec(db, "INSERT INTO \"1Clients\" (numClient_ID, txtLast, txtFirst, txtMI, txtStreet, txtCity, txtState, "
                 "txtZip, txtTelephone, txtSalut) VALUES (" +
                     std::to_string(c) + ", 'Client" + std::to_string(c % 500) + "', 'First" + std::to_string(c) +
                     "', 'K', '12 Main Street', 'Springfield', 'IL', '62701', '555-0100', 'Ms.')");
        for (int i = 1; i <= kItemsPerClient; ++i) {
            // Numbers run from 1 to 10,000 without a gap: client 2's first item is (2 - 1) * 5 + 1
            // = 6.
            const int id = (c - 1) * kItemsPerClient + i;
            // The day is 1 + id % 9, so from 1 to 9, and the fixed 0 before it keeps the date at
            // two digits: item 10 gets 2026-11-02.
            Exec(db, "INSERT INTO \"2Jewelry\" (numClient_Id, numJewelry_ID, txtJewelry, txtDesc, txtAppraisal_Type, "
                     "txtCertNo, numGrand_Total_Value, txtU_Date, txtJewelry_Code, txtU_Appraiser_Name) VALUES (" +
                         std::to_string(c) + ", " + std::to_string(id) + ", 'Ring', 'A ring of 18 karat gold set " +
                         "with one round diamond', 'Insurance', 'C" + std::to_string(id) + "', 1250.5, '2026-11-0" +
                         std::to_string(1 + id % 9) + "', 'R1', 'Ann Lee')");
        }
    }
    Exec(db, "COMMIT");
    sqlite3_close(db);
    numActiveDb = 0;
    dbAppraise = platform::jet::Database::Open(DatabasePath());
    reportprogram::CreateReportWorkTable();
}

void BM_FillWorkTable(benchmark::State& state)
{
    for (auto _ : state) {
        // Opened in every round, so the time of opening the client list is part of the figure.
        OpenClientList(QString());
        benchmark::DoNotOptimize(reportprogram::BuildReportsByClient());
    }
    state.counters["rows"] = double(dbAppraise.OpenRecordset(QStringLiteral("5Reports")).RecordCount());
}

void BM_PageThroughList(benchmark::State& state)
{
    // The table is filled here, outside the timing, so this case does not need the fill benchmark
    // to have run before it.
    OpenClientList(QString());
    reportprogram::BuildReportsByClient();
    int64_t read = 0;
    for (auto _ : state) {
        reportprogram::OpenReportsList(QString());
        const int32_t rows = rsReportList.RecordCount();
        // The cursor is never moved to first, which only counts the sets: 1, 101 and so on to 9901
        // for 10,000 rows. Each set goes on where the last one stopped, and IsEOF ends a short
        // one.
        for (int32_t first = 1; first <= rows; first += kSetRows) {
            ReportListReader reader; // as the list takes it, once a set
            for (int32_t i = first; i < first + kSetRows && !rsReportList.IsEOF(); ++i) {
                reader.ReadRow();
                benchmark::DoNotOptimize(curJewelry.txtCertNo);
                rsReportList.MoveNext();
                ++read;
            }
        }
        CloseRecordset(rsReportList);
    }
    state.counters["rows/s"] = benchmark::Counter(double(read), benchmark::Counter::kIsRate);
}

// The same work as one program's own connection does it in plain SQLite.
struct Raw {
    sqlite3* db = nullptr;
    std::string create;
    // Takes the work table's definition from the file, so that the raw copy has the same columns
    // without a second list of them to keep in step.
    Raw()
    {
        // The default file system is enough here, as this connection writes to its temp tables
        // only.
        sqlite3_open(DatabasePath().toUtf8().constData(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_schema WHERE name = '5Reports'", -1, &s, nullptr);
        sqlite3_step(s);
        // Copied into the string before the finalize, which frees the column's text.
        create = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        // SQLite keeps the statement with CREATE TABLE at its start, so replacing those 12
        // characters is enough to make the table temporary.
        create.replace(0, std::string("CREATE TABLE").size(), "CREATE TEMP TABLE");
    }
    ~Raw() { sqlite3_close(db); }
};

// The target has no schema name, and SQLite looks in temp first, so the rows go to the temporary
// table once it is made. The join leaves out clients without items; coalesce turns missing texts
// into empty ones, while the value and the date pass as they are.
const char* const kRawFill =
    "INSERT INTO \"5Reports\" (numClient_ID, txtSalut, txtFirst, txtMI, txtLast, txtStreet, txtCity, txtState, "
    "txtZip, txtTelephone, txtCustomer_Id, txtEmail, txtMobile, txtComm, numJewelry_ID, txtJewelry, txtDesc, "
    "txtAppraisal_Type, txtCertNo, numGrand_Total_Value, txtU_Date, txtJewelry_Code, txtU_Appraiser_Name) "
    "SELECT j.numClient_Id, coalesce(s.txtSalut, ''), coalesce(s.txtFirst, ''), coalesce(s.txtMI, ''), "
    "coalesce(s.txtLast, ''), coalesce(s.txtStreet, ''), coalesce(s.txtCity, ''), coalesce(s.txtState, ''), "
    "coalesce(s.txtZip, ''), coalesce(s.txtTelephone, ''), coalesce(s.txtCustomer_Id, ''), coalesce(s.txtEmail, ''), "
    "coalesce(s.txtMobile, ''), coalesce(s.txtComm, ''), j.numJewelry_ID, coalesce(j.txtJewelry, ''), "
    "coalesce(j.txtDesc, ''), coalesce(j.txtAppraisal_Type, ''), coalesce(j.txtCertNo, ''), j.numGrand_Total_Value, "
    "j.txtU_Date, coalesce(j.txtJewelry_Code, ''), coalesce(j.txtU_Appraiser_Name, '') "
    "FROM \"1Clients\" AS s JOIN \"2Jewelry\" AS j ON s.numClient_ID = j.numClient_Id";

void BM_RawFillWorkTable(benchmark::State& state)
{
    Raw raw;
    for (auto _ : state) {
        // The temp prefix keeps the drop away from the file's own 5Reports; in the first round
        // there is nothing to drop.
        Exec(raw.db, "DROP TABLE IF EXISTS temp.\"5Reports\"");
        Exec(raw.db, raw.create);
        // Made before the fill, so the insert also pays for keeping the index.
        Exec(raw.db, "CREATE INDEX temp.\"5Reports|PrimaryKey\" ON \"5Reports\" (txtLast, txtMI, txtFirst, txtU_Date, "
                     "txtCertNo)");
        Exec(raw.db, std::string("BEGIN IMMEDIATE; ") + kRawFill + "; COMMIT");
    }
}

void BM_RawPageThroughList(benchmark::State& state)
{
    Raw raw;
    Exec(raw.db, raw.create);
    // No index is made in this case, so SQLite sorts all the rows within the first step of each
    // round.
    Exec(raw.db, kRawFill);
    int64_t read = 0;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        raw.db, "SELECT rowid, * FROM \"5Reports\" ORDER BY txtLast, txtMI, txtFirst, txtCertNo, txtU_Date, rowid", -1,
        &s, nullptr);
    for (auto _ : state) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            }
            ++read;
        }
        // Puts the statement back to its start, so the next round reads from the first row again.
        sqlite3_reset(s);
    }
    // Must come before raw is destroyed: sqlite3_close refuses to close a connection that still
    // has statements.
    sqlite3_finalize(s);
    // The rows of all rounds together, which kIsRate divides by the time taken.
    state.counters["rows/s"] = benchmark::Counter(double(read), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_FillWorkTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFillWorkTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageThroughList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPageThroughList)->Unit(benchmark::kMillisecond);

// The program folder with its settings, dated as a file long in place: settings just written are read
// again on every use.
void MakeProgramFolder()
{
    qputenv("VELOR_HOME", Folder().path().toUtf8());
    // Qt reads this when the QApplication is made, so it must be set before that; no display is
    // needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QFile ini(Folder().filePath(QStringLiteral("appraise.ini")));
    // Written out before it is dated: the close would otherwise date it now.
    if (ini.open(QIODevice::ReadWrite) && ini.write("[Intl]\r\nsShortDate=MM/dd/yyyy\r\n") > 0 && ini.flush()) {
        ini.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    }
}

} // namespace

int main(int argc, char** argv)
{
    MakeProgramFolder();
    QApplication app(argc, argv);
    // Takes the benchmark library's own options out of argc and argv.
    benchmark::Initialize(&argc, argv);
    Fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed by hand because the static folder, made after the globals, is destroyed before them
    // and would otherwise be removed with the database still open.
    dbAppraise.Close();
    return 0;
}
