// The engine layer against raw prepared SQLite statements on the same files:
// find by key, a filtered and sorted list of 1,000 rows, 10,000 adds in one transaction, 50 child rows.
// Each is run on a small and a large table to show what grows with the table's size. Beside them the
// checksum of one 4 KB page that every page read and written through the layer costs, the earlier sums
// against the current one.

#include "bench/BenchSupport.h"
#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace platform::jet;

namespace {

using benchsupport::Exec;
using benchsupport::Folder;
using benchsupport::OpenFixture;

// A database of `rows` appraisals (1,000 per client) and as many photo rows (50 per appraisal).
QString Fixture(int rows)
{
    // Remembers the path for each size, so the file is built once per process however often a
    // benchmark function is entered.
    static std::map<int, QString> made;
    if (made.count(rows)) {
        return made[rows];
    }
    const QString path = Folder().filePath(QString("bench%1.MDB").arg(rows));
    benchsupport::CreateJewelryAndPhotos(path);
    sqlite3* raw = OpenFixture(path);
    Exec(raw, "BEGIN");
    sqlite3_stmt* a = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO \"2Jewelry\" VALUES (?, ?, ?, ?, ?)", -1, &a, nullptr);
    sqlite3_stmt* p = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO \"3Photos\" VALUES (?, ?, ?, ?)", -1, &p, nullptr);
    for (int i = 1; i <= rows; ++i) {
        // 7919 shares no factor with 10,000 or 100,000, so the numbers 0 to rows - 1 each appear
        // once, in scattered order. With 10,000 rows, item 1 gets 7919 and item 2 gets 5838. A
        // sort by txtDesc therefore has real work to do.
        const QByteArray desc = QString("item %1 ring").arg((i * 7919) % rows).toUtf8();
        // Items 1 to 1000 go to client 1, and item 1001 starts client 2. The find and list
        // benchmarks use the same arithmetic.
        sqlite3_bind_int(a, 1, (i - 1) / 1000 + 1);
        sqlite3_bind_int(a, 2, i);
        sqlite3_bind_text(a, 3, desc.constData(), -1, SQLITE_TRANSIENT);
        // Computed in single precision and then widened, in keeping with the layer's side, which
        // reads the column back with ToSingle.
        sqlite3_bind_double(a, 4, double(float(i) * 1.5f));
        sqlite3_bind_int(a, 5, i % 5);
        sqlite3_step(a);
        sqlite3_reset(a);
        const QByteArray name = QString("%1_%2.jpg").arg((i - 1) / 1000 + 1).arg(i).toUtf8();
        sqlite3_bind_int(p, 1, 1);
        // Photos 1 to 50 belong to appraisal 1, and row 51 is photo 1 of appraisal 2. All of them
        // carry client 1, which is why the child row queries fix that number.
        sqlite3_bind_int(p, 2, (i - 1) / 50 + 1);
        sqlite3_bind_int(p, 3, (i - 1) % 50 + 1);
        sqlite3_bind_text(p, 4, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(p);
        sqlite3_reset(p);
    }
    sqlite3_finalize(a);
    sqlite3_finalize(p);
    Exec(raw, "COMMIT");
    sqlite3_close(raw);
    made[rows] = path;
    return path;
}

// Raw SQLite writes a copy of the fixture of its own: it does not keep the layer's page checksums.
struct Raw {
    explicit Raw(const QString& fixture)
    {
        const QString path = fixture + QStringLiteral(".raw");
        // The copy is made once per size and then reused by later Raw objects, so what the raw
        // benchmarks write never reaches the file that the layer opens.
        if (!QFile::exists(path)) {
            QFile::copy(fixture, path);
        }
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // With a rollback journal and full syncing, each commit waits for the disk, and
        // RawAdd10000 includes that wait in its time.
        Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    }
    ~Raw()
    {
        // All cached statements must be finalized before sqlite3_close can close the connection.
        for (auto& s : statements) {
            sqlite3_finalize(s.second);
        }
        sqlite3_close(db);
    }
    // Returns the statement for this SQL text, preparing it at the first request only. The object
    // keeps ownership, so callers bind and step it but must not finalize it.
    sqlite3_stmt* Prepare(const char* sql)
    {
        // A reference to the map's slot, so the prepare below stores its result straight in the
        // cache.
        auto& s = statements[sql];
        if (!s) {
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        }
        // Makes the statement ready for new bindings even if the previous caller stepped it and
        // did not reset it, as the insert loop in RawAdd10000 does.
        sqlite3_reset(s);
        return s;
    }
    sqlite3* db = nullptr;
    std::map<std::string, sqlite3_stmt*> statements;
};

// Reads a row's columns the way a caller would use them: numbers and texts. The layer's side names its
// fields with QStringLiteral, as the callers of the layer do; the raw side reads columns by number.
template <typename T> void Consume(T&& value)
{
    // Forces the value to be produced, so the cost of reading and converting the column stays in
    // the measurement.
    benchmark::DoNotOptimize(value);
}

void RawFindByKey(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Raw raw(Fixture(rows));
    int i = 0;
    for (auto _ : state) {
        const int id = (i++ * 7919) % rows + 1;
        sqlite3_stmt* s =
            raw.Prepare("SELECT rowid, numClient_Id, numJewelry_Id, txtDesc, numGrand_Total_Value, numWorkflow "
                        "FROM \"2Jewelry\" WHERE numClient_Id = ? AND numJewelry_Id = ? LIMIT 1");
        // The client follows from the item as in the fixture: item 7920 gives 7919 / 1000 + 1 = 8.
        sqlite3_bind_int(s, 1, (id - 1) / 1000 + 1);
        sqlite3_bind_int(s, 2, id);
        if (sqlite3_step(s) == SQLITE_ROW) {
            Consume(sqlite3_column_int(s, 2));
            Consume(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))));
            Consume(sqlite3_column_double(s, 4));
        }
        sqlite3_reset(s);
    }
}

void JetFindByKey(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Database db = Database::Open(Fixture(rows));
    // The recordset is opened once, outside the loop, so a round measures the search and the
    // reading of three fields.
    Recordset rs = db.OpenRecordset("2Jewelry");
    int i = 0;
    for (auto _ : state) {
        const int id = (i++ * 7919) % rows + 1;
        // The condition is built as text in each round, and that cost is part of the measured
        // time; the raw side only binds two integers.
        rs.FindFirst(QString("numClient_ID = %1 AND numJewelry_ID = %2").arg((id - 1) / 1000 + 1).arg(id));
        if (!rs.NoMatch()) {
            Consume(rs.Field(QStringLiteral("numJewelry_Id")).ToInt32());
            Consume(rs.Field(QStringLiteral("txtDesc")).ToText());
            Consume(rs.Field(QStringLiteral("numGrand_Total_Value")).ToSingle());
        }
    }
}

void RawFilteredSortedList(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Raw raw(Fixture(rows));
    int client = 0;
    for (auto _ : state) {
        // Walks through the clients in turn: 10 of them with 10,000 rows, 100 with 100,000. Each
        // has 1,000 items, so only the size of the table differs between the two runs.
        const int c = client++ % (rows / 1000) + 1;
        // Counts first because the layer's side asks for RecordCount before it reads the list.
        sqlite3_stmt* n = raw.Prepare("SELECT count(*) FROM \"2Jewelry\" WHERE numClient_Id = ?");
        sqlite3_bind_int(n, 1, c);
        sqlite3_step(n);
        Consume(sqlite3_column_int(n, 0));
        sqlite3_reset(n);
        sqlite3_stmt* s =
            raw.Prepare("SELECT rowid, numClient_Id, numJewelry_Id, txtDesc, numGrand_Total_Value, numWorkflow "
                        "FROM \"2Jewelry\" WHERE numClient_Id = ? ORDER BY txtDesc DESC, numJewelry_Id");
        sqlite3_bind_int(s, 1, c);
        while (sqlite3_step(s) == SQLITE_ROW) {
            Consume(sqlite3_column_int(s, 2));
            Consume(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3))));
            Consume(sqlite3_column_double(s, 4));
        }
        sqlite3_reset(s);
    }
}

void JetFilteredSortedList(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Database db = Database::Open(Fixture(rows));
    int client = 0;
    for (auto _ : state) {
        const int c = client++ % (rows / 1000) + 1;
        Recordset table = db.OpenRecordset("2Jewelry");
        table.SetFilter(QString("numClient_ID = %1").arg(c));
        table.SetSort("txtDesc Desc, numJewelry_Id");
        // Filter and sort are set on the first recordset, and the list is opened from it. The
        // first one is closed before any row of the list is read.
        Recordset list = table.OpenRecordset();
        table.Close();
        Consume(list.RecordCount());
        for (; !list.IsEOF(); list.MoveNext()) {
            Consume(list.Field(QStringLiteral("numJewelry_Id")).ToInt32());
            Consume(list.Field(QStringLiteral("txtDesc")).ToText());
            Consume(list.Field(QStringLiteral("numGrand_Total_Value")).ToSingle());
        }
    }
}

void RawAdd10000(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Raw raw(Fixture(rows));
    for (auto _ : state) {
        Exec(raw.db, "BEGIN IMMEDIATE");
        for (int i = 0; i < 10000; ++i) {
            sqlite3_stmt* s = raw.Prepare("INSERT INTO \"2Jewelry\" (numClient_Id, numJewelry_Id, txtDesc, "
                                          "numGrand_Total_Value, numWorkflow) VALUES (?, NULL, ?, ?, ?)");
            // No client of the fixture has this number, since the highest is 100, so the delete
            // below removes just the rows added in this round.
            sqlite3_bind_int(s, 1, 999999);
            const QByteArray desc = QString("new %1").arg(i).toUtf8();
            sqlite3_bind_text(s, 2, desc.constData(), int(desc.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(s, 3, 12.5);
            sqlite3_bind_int(s, 4, -1);
            sqlite3_step(s);
            Consume(sqlite3_last_insert_rowid(raw.db));
        }
        Exec(raw.db, "COMMIT");
        // The clean-up is not timed. It brings the table back to its starting row count, so a
        // later round does not insert into a larger table. The commit above is still timed.
        state.PauseTiming();
        Exec(raw.db, "DELETE FROM \"2Jewelry\" WHERE numClient_Id = 999999");
        state.ResumeTiming();
    }
}

void JetAdd10000(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Database db = Database::Open(Fixture(rows));
    for (auto _ : state) {
        DefaultWorkspace().BeginTrans();
        Recordset rs = db.OpenRecordset("2Jewelry");
        for (int i = 0; i < 10000; ++i) {
            rs.AddNew();
            // Reads the new row's number right after AddNew and before Update; the raw side asks
            // for the rowid after each insert instead.
            Consume(rs.Field(QStringLiteral("numJewelry_Id")).ToInt32());
            rs.SetField(QStringLiteral("numClient_Id"), 999999);
            rs.SetField(QStringLiteral("txtDesc"), QString("new %1").arg(i));
            rs.SetField(QStringLiteral("numGrand_Total_Value"), 12.5f);
            rs.SetField(QStringLiteral("numWorkflow"), int16_t(-1));
            rs.Update();
        }
        DefaultWorkspace().CommitTrans();
        state.PauseTiming();
        rs.Close();
        // Removed through the layer's own connection, as the raw side does through its own: a write by
        // another connection would make the next round start with a cold page cache.
        DefaultWorkspace().BeginTrans();
        Recordset added = db.OpenRecordset("2Jewelry", "numClient_Id = 999999", QString());
        // The loop relies on Delete leaving the position where it is, so that MoveNext goes to the
        // following row; otherwise rows would be skipped.
        for (; !added.IsEOF(); added.MoveNext()) {
            added.Delete();
        }
        added.Close();
        DefaultWorkspace().CommitTrans();
        state.ResumeTiming();
    }
}

void RawChildRows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Raw raw(Fixture(rows));
    int parent = 0;
    for (auto _ : state) {
        // Goes round the appraisals that have photos: 200 with 10,000 rows, 2,000 with 100,000.
        // Each query returns 50 rows at either size.
        const int p = parent++ % (rows / 50) + 1;
        sqlite3_stmt* s =
            raw.Prepare("SELECT rowid, numClient_Id, numJewelry_Id, numPhoto_Id, txtPicture FROM \"3Photos\" "
                        "WHERE numClient_Id = ? AND numJewelry_Id = ? ORDER BY numPhoto_Id");
        sqlite3_bind_int(s, 1, 1);
        sqlite3_bind_int(s, 2, p);
        while (sqlite3_step(s) == SQLITE_ROW) {
            Consume(sqlite3_column_int(s, 3));
            Consume(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 4))));
        }
        sqlite3_reset(s);
    }
}

void JetChildRows(benchmark::State& state)
{
    const int rows = int(state.range(0));
    Database db = Database::Open(Fixture(rows));
    int parent = 0;
    for (auto _ : state) {
        const int p = parent++ % (rows / 50) + 1;
        // Filter and sort go straight into the open call here, unlike the list benchmark, which
        // sets them on a recordset first.
        Recordset list =
            db.OpenRecordset("3Photos", QString("numClient_ID = 1 AND numJewelry_ID = %1").arg(p), "numPhoto_Id");
        for (; !list.IsEOF(); list.MoveNext()) {
            Consume(list.Field(QStringLiteral("numPhoto_Id")).ToInt32());
            Consume(list.Field(QStringLiteral("txtPicture")).ToText());
        }
    }
}

// A page of the fixture's bytes, reserve left out.
std::vector<unsigned char> ChecksummedPage()
{
    std::vector<unsigned char> page(4096);
    // The bytes come from a generator with a fixed seed and not from a database file, so both
    // checksum benchmarks work on identical data in every run.
    std::mt19937 random(4096);
    for (unsigned char& b : page) {
        b = static_cast<unsigned char>(random());
    }
    // Cuts off the room for the checksum at the page's end, so only the bytes before it are
    // summed.
    page.resize(page.size() - detail::kChecksumBytes);
    return page;
}

void PageChecksumEarlier(benchmark::State& state)
{
    const std::vector<unsigned char> page = ChecksummedPage();
    for (auto _ : state) {
        benchmark::DoNotOptimize(detail::EarlierPageChecksum(page.data(), page.size()));
    }
    // Lets the library report bytes per second, counting only the bytes that are summed.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}

void PageChecksumCurrent(benchmark::State& state)
{
    const std::vector<unsigned char> page = ChecksummedPage();
    uint32_t number = 1;
    for (auto _ : state) {
        // The third argument changes in each round, so the calls are not all alike. As an unsigned
        // number it simply wraps round to 0 after its highest value.
        benchmark::DoNotOptimize(detail::PageChecksum(page.data(), page.size(), number++));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}

} // namespace

// Registers the raw and the layer's function of one name next to each other with the same sizes. A
// size must be at least 1000, because the list benchmarks take a remainder by rows / 1000, which
// would be zero below that.
#define JET_PAIR(name, unit)                                                                                           \
    BENCHMARK(Raw##name)->Arg(10000)->Arg(100000)->Unit(unit);                                                         \
    BENCHMARK(Jet##name)->Arg(10000)->Arg(100000)->Unit(unit)

JET_PAIR(FindByKey, benchmark::kMicrosecond);
JET_PAIR(FilteredSortedList, benchmark::kMicrosecond);
// Shown in milliseconds because one round is 10,000 inserts and a commit, where the other pairs
// measure single queries.
JET_PAIR(Add10000, benchmark::kMillisecond);
JET_PAIR(ChildRows, benchmark::kMicrosecond);
BENCHMARK(PageChecksumEarlier)->Unit(benchmark::kNanosecond);
BENCHMARK(PageChecksumCurrent)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
