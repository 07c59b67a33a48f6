// The time and memory of a repair of a large store with one spoilt leaf of appraisals: a timing program
// run on demand. It makes the store (about the size given, in MB, with a long change log on every tenth
// appraisal), keeps a sound copy, spoils one byte of a leaf near the middle of the appraisals and times
// RepairDatabase, then the same again on the copy. Usage: repair_bench <folder> [MB]

#include "bench/BenchSupport.h"
#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

using namespace platform::jet;

namespace {

void MakeStore(const QString& path, int megabytes)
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
    const int64_t rows = int64_t(megabytes) * 1024 * 1024 / 700;
    for (int64_t i = 1; i <= rows; ++i) {
        const QByteArray text = QString("item %1 ring with a diamond of %2 ct, ").arg(i).arg(i % 97).repeated(4).toUtf8();
        sqlite3_bind_int64(add, 1, i);
        sqlite3_bind_int64(add, 2, i / 3 + 1);
        sqlite3_bind_text(add, 3, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(add, 4, double(float(i) * 1.25f));
        const QByteArray log = i % 10 == 0 ? QByteArray(6000, 'x') : QByteArray();
        sqlite3_bind_text(add, 5, log.constData(), int(log.size()), SQLITE_TRANSIENT);
        sqlite3_step(add);
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    benchsupport::Exec(raw, "COMMIT");
    sqlite3_close_v2(raw);
}

// Spoils a byte near the end of the leaf holding the middle row.
void SpoilMiddleLeaf(const QString& path)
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
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    const qint64 at = page * size - detail::kChecksumBytes - 40;
    f.seek(at);
    const char old = f.read(1).at(0);
    f.seek(at);
    f.write(QByteArray(1, char(old ^ 0x5A)));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: repair_bench <folder> [MB]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 300;
    const QString path = folder + "/store.MDB";
    const QString sound = folder + "/store.sound";
    if (!QFile::exists(sound)) {
        MakeStore(sound, megabytes);
    }
    std::printf("store: %.0f MB\n", double(QFile(sound).size()) / 1048576.0);
    for (int run = 1; run <= 2; ++run) {
        QFile::remove(path);
        QFile::copy(sound, path);
        SpoilMiddleLeaf(path);
        QElapsedTimer timer;
        timer.start();
        const RepairResult result = RepairDatabase(path);
        std::printf("run %d: %.2f s, rows lost %d, rows to check %lld\n", run, double(timer.elapsed()) / 1000.0,
                    result.rowsLost, static_cast<long long>(result.rowsToCheck.size()));
        QFile::remove(result.damagedCopy);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %ld MB\n", usage.ru_maxrss / 1024);
    QFile::remove(path);
    return 0;
}
