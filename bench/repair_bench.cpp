// The time and memory of a repair of a large store: a timing program run on demand. Each repair runs in a
// process of its own, on a fresh copy of the sound store, so that no run's peak memory is another's.
//
//   repair_bench <folder> [MB] [runs]
//     A store of about the size given (a long change log on every tenth appraisal), one byte spoilt in a
//     leaf of the appraisals near the middle. Past 1 GiB the store holds the engine's lock-byte page.
//   repair_bench <folder> --lost-write [rows]
//     A store of that many appraisals (1,000,000 by default): one byte spoilt in a leaf near the middle,
//     then the same leaf put back from a copy taken before its rows' grand totals (an indexed column)
//     were changed, so that the rows disagree with the index.
//
// Each run prints its time, its process's peak memory, the rows lost and the rows to check.

#include "bench/BenchSupport.h"
#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Salvage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace platform::jet;

namespace {

constexpr int64_t kLockBytePage = 1073741824;

void MakeStore(const QString& path, int64_t rows, bool changeLogs)
{
    {
        Database db = Database::Create(path);
        TableDef jewelry("2Jewelry");
        FieldDef id("numJewelry_Id", dbLong);
        id.attributes = dbAutoIncrField;
        jewelry.AppendField(id);
        jewelry.AppendField(FieldDef("numClient_Id", dbLong));
        FieldDef desc("txtDesc", dbText, 255);
        desc.allowZeroLength = true;
        jewelry.AppendField(desc);
        jewelry.AppendField(FieldDef("numGrand_Total_Value", dbSingle));
        FieldDef log("txtChange_Log", dbMemo);
        log.allowZeroLength = true;
        jewelry.AppendField(log);
        jewelry.AppendIndex(IndexDef("PrimaryKey", "numJewelry_Id", true));
        jewelry.AppendIndex(IndexDef("numGrand_Total_Value", "numGrand_Total_Value", false));
        db.AppendTableDef(jewelry);
        db.Close();
    }
    sqlite3* raw = benchsupport::OpenFixture(path);
    benchsupport::Exec(raw, "BEGIN");
    sqlite3_stmt* add = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO \"2Jewelry\" VALUES (?, ?, ?, ?, ?)", -1, &add, nullptr);
    for (int64_t i = 1; i <= rows; ++i) {
        const QByteArray text = QString("item %1 ring with a diamond of %2 ct, ").arg(i).arg(i % 97).repeated(4).toUtf8();
        sqlite3_bind_int64(add, 1, i);
        sqlite3_bind_int64(add, 2, i / 3 + 1);
        sqlite3_bind_text(add, 3, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(add, 4, double(float(i) * 1.25f));
        const QByteArray log = changeLogs && i % 10 == 0 ? QByteArray(6000, 'x') : QByteArray();
        sqlite3_bind_text(add, 5, log.constData(), int(log.size()), SQLITE_TRANSIENT);
        sqlite3_step(add);
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    benchsupport::Exec(raw, "COMMIT");
    sqlite3_close_v2(raw);
}

// The leaf of the appraisals near the middle of their tree, and the page size.
std::pair<qint64, qint64> MiddleLeaf(const QString& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat WHERE name = '2Jewelry' "
                       "AND pagetype = 'leaf' ORDER BY path LIMIT 1 OFFSET (SELECT count(*) / 2 FROM dbstat WHERE "
                       "name = '2Jewelry' AND pagetype = 'leaf')",
                       -1, &s, nullptr);
    sqlite3_step(s);
    const qint64 page = sqlite3_column_int64(s, 0);
    const qint64 size = sqlite3_column_int64(s, 1);
    sqlite3_finalize(s);
    sqlite3_close_v2(raw);
    return {page, size};
}

// Spoils a byte near the end of the leaf holding the middle row.
void SpoilMiddleLeaf(const QString& path)
{
    const auto [page, size] = MiddleLeaf(path);
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    const qint64 at = page * size - detail::kChecksumBytes - 40;
    f.seek(at);
    const char old = f.read(1).at(0);
    f.seek(at);
    f.write(QByteArray(1, char(old ^ 0x5A)));
    std::printf("spoilt leaf %lld (the lock-byte page is %lld)\n", static_cast<long long>(page),
                static_cast<long long>(kLockBytePage / size + 1));
}

// Changes the grand totals of the middle leaf's rows (same stored size, so the cells stay on that
// leaf), then writes the leaf back as it was before: its rows disagree with the totals' index.
void LoseWriteOfMiddleLeaf(const QString& path)
{
    const auto [page, size] = MiddleLeaf(path);
    QByteArray before;
    std::vector<int64_t> ids;
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        f.seek((page - 1) * size);
        before = f.read(size);
    }
    {
        detail::FilePages pages(path);
        for (const detail::StoredRow& row : pages.LeafRows(page)) {
            ids.push_back(row.rowId);
        }
    }
    sqlite3* raw = benchsupport::OpenFixture(path);
    benchsupport::Exec(raw, "BEGIN");
    sqlite3_stmt* change = nullptr;
    // A quarter step off every stored total, which is a multiple of 0.25: never a whole number.
    sqlite3_prepare_v2(raw, "UPDATE \"2Jewelry\" SET numGrand_Total_Value = numGrand_Total_Value + 0.375 WHERE rowid = ?",
                       -1, &change, nullptr);
    for (const int64_t id : ids) {
        sqlite3_bind_int64(change, 1, id);
        sqlite3_step(change);
        sqlite3_reset(change);
    }
    sqlite3_finalize(change);
    benchsupport::Exec(raw, "COMMIT");
    sqlite3_close_v2(raw);
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.seek((page - 1) * size);
    f.write(before);
    std::printf("lost write: leaf %lld, %zu rows\n", static_cast<long long>(page), ids.size());
}

struct Run {
    double seconds = 0;
    long peakMB = 0;
};

// Copies the sound store, damages the copy and repairs it in a child process; its figures.
Run RepairInChild(const QString& sound, const QString& path, const std::function<void(const QString&)>& damage)
{
    QFile::remove(path);
    QFile::copy(sound, path);
    damage(path);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        QElapsedTimer timer;
        timer.start();
        const RepairResult result = RepairDatabase(path);
        std::printf("  %.2f s, rows lost %d, rows to check %lld, failed pages %lld\n",
                    double(timer.elapsed()) / 1000.0, result.rowsLost,
                    static_cast<long long>(result.rowsToCheck.size()),
                    static_cast<long long>(result.failedPages.size()));
        std::fflush(stdout);
        QFile::remove(result.damagedCopy);
        std::_Exit(0);
    }
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Run run{double(timer.elapsed()) / 1000.0, usage.ru_maxrss / 1024};
    std::printf("  peak %ld MB%s\n", run.peakMB, WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (failed)");
    QFile::remove(path);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: repair_bench <folder> [MB] [runs] | <folder> --lost-write [rows]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString path = folder + "/store.MDB";
    if (argc > 2 && std::strcmp(argv[2], "--lost-write") == 0) {
        const int64_t rows = argc > 3 ? std::atoll(argv[3]) : 1000000;
        const QString sound = folder + QString("/lost-write-%1.sound").arg(rows);
        if (!QFile::exists(sound)) {
            MakeStore(sound, rows, false);
        }
        std::printf("store: %lld rows, %.0f MB\n", static_cast<long long>(rows),
                    double(QFile(sound).size()) / 1048576.0);
        std::printf("spoilt byte:\n");
        const Run spoilt = RepairInChild(sound, path, SpoilMiddleLeaf);
        std::printf("lost write:\n");
        const Run lost = RepairInChild(sound, path, LoseWriteOfMiddleLeaf);
        std::printf("peak of the lost write to the spoilt byte: %.2f\n", double(lost.peakMB) / double(spoilt.peakMB));
        return 0;
    }
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 300;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    const QString sound = folder + "/store.sound";
    if (!QFile::exists(sound)) {
        MakeStore(sound, int64_t(megabytes) * 1024 * 1024 / 700, true);
    }
    const qint64 bytes = QFile(sound).size();
    std::printf("store: %.0f MB, %s\n", double(bytes) / 1048576.0,
                bytes > kLockBytePage ? "past 1 GiB (with the lock-byte page)" : "under 1 GiB");
    for (int run = 1; run <= runs; ++run) {
        std::printf("run %d:\n", run);
        RepairInChild(sound, path, SpoilMiddleLeaf);
    }
    return 0;
}
