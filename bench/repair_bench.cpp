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
//   repair_bench <folder> --store <APPRAISE.MDB> <shape>[,<shape>...] [runs]
//     A copy of a store the programs made (appraisal_bench --generate), damaged in one of the shapes below
//     and repaired, the shapes taking turns run by run: sound, leaf (one byte of a leaf of the
//     appraisals), interior (one byte of an interior page of theirs), record-header (a type of a record's
//     header), zeros (4 KB of zeros from the middle of a leaf on), leaf-and-index (a leaf and a leaf of
//     its index zeroed), free-list (a leaf in use listed on the free list, sealed again), lost-write (a
//     leaf put back from before an edit of 100 descriptions from its rows on, which the text index holds),
//     schema (the schema's pages put back from before a field was added), log-chain (two change logs made
//     long, the one's overflow pointer set to the other's chain, sealed again), leaf-copy (a leaf of the
//     appraisals copied over another, sealed again), overflow-free (a change log made long, its chain's
//     last but one page pointing at a free page, sealed again).
//
// Each run prints its time, its CPU, its process's peak memory, the bytes it read, the rows lost and the
// rows to check.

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
#include <set>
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
    double cpu = 0;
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
        // What the process read through the file system (the page cache's hits too).
        long long readBytes = 0;
        if (FILE* io = std::fopen("/proc/self/io", "r")) {
            char line[128];
            while (std::fgets(line, sizeof line, io)) {
                std::sscanf(line, "rchar: %lld", &readBytes);
            }
            std::fclose(io);
        }
        std::printf("  %.2f s, read %.0f MB, rows lost %d, rows to check %lld, failed pages %lld%s\n",
                    double(timer.elapsed()) / 1000.0, double(readBytes) / 1048576.0, result.rowsLost,
                    static_cast<long long>(result.rowsToCheck.size()),
                    static_cast<long long>(result.failedPages.size()), result.wasDamaged ? "" : " (sound)");
        std::fflush(stdout);
        QFile::remove(result.damagedCopy);
        std::_Exit(0);
    }
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    Run run{double(timer.elapsed()) / 1000.0, usage.ru_maxrss / 1024};
    run.cpu = cpu;
    std::printf("  wall %.2f s, cpu %.2f s, peak %ld MB%s\n", run.seconds, cpu, run.peakMB,
                WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (failed)");
    QFile::remove(path);
    return run;
}

// ---- shapes of damage of a store the programs made ----

QByteArray ReadPageOf(const QString& path, qint64 page, qint64 size)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    f.seek((page - 1) * size);
    return f.read(size);
}

void WritePageOf(const QString& path, qint64 page, qint64 size, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.seek((page - 1) * size);
    f.write(bytes);
}

// Pages of a tree of the kind, by dbstat, in the tree's order.
std::vector<qint64> PagesOfTree(const QString& path, const char* tree, const char* kind)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2 ORDER BY path", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, tree, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, kind, -1, SQLITE_STATIC);
    std::vector<qint64> pages;
    while (sqlite3_step(s) == SQLITE_ROW) {
        pages.push_back(sqlite3_column_int64(s, 0));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(raw);
    return pages;
}

qint64 PageSizeOf(const QString& path)
{
    const QByteArray header = ReadPageOf(path, 1, 100);
    return (qint64(uint8_t(header[16])) << 8) | uint8_t(header[17]);
}

uint32_t U32At(const QByteArray& b, qint64 at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) | (uint32_t(uint8_t(b[at + 2])) << 8) |
           uint8_t(b[at + 3]);
}

void PutU32At(QByteArray& b, qint64 at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
    }
}

// The page sealed as the layer writes it.
void Reseal(QByteArray& page, qint64 number)
{
    auto* bytes = reinterpret_cast<unsigned char*>(page.data());
    const size_t body = size_t(page.size() - detail::kChecksumBytes);
    const uint64_t sum = detail::PageChecksum(bytes, body, uint32_t(number));
    for (int i = 0; i < 8; ++i) {
        bytes[body + size_t(i)] = static_cast<unsigned char>(sum >> (8 * i));
    }
}

void FlipByte(const QString& path, qint64 at, uint8_t mask)
{
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    f.seek(at);
    const char old = f.read(1).at(0);
    f.seek(at);
    f.write(QByteArray(1, char(uint8_t(old) ^ mask)));
}

void ZeroPage(const QString& path, qint64 page, qint64 size)
{
    WritePageOf(path, page, size, QByteArray(int(size), '\0'));
}

qint64 MiddleOf(const std::vector<qint64>& pages)
{
    return pages.empty() ? 0 : pages[pages.size() / 2];
}

// Runs a statement of plain SQLite on the store (the change a save makes, before a page is put back).
void Change(const QString& path, const char* sql)
{
    sqlite3* raw = benchsupport::OpenFixture(path);
    benchsupport::Exec(raw, sql);
    sqlite3_close_v2(raw);
}

std::vector<int64_t> RowsOnLeaf(const QString& path, qint64 page)
{
    std::vector<int64_t> ids;
    detail::FilePages pages(path);
    for (const detail::StoredRow& row : pages.LeafRows(page)) {
        ids.push_back(row.rowId);
    }
    return ids;
}

// The pages a row's bytes continue on, as its leaf gives them.
std::vector<int64_t> OverflowOf(const QString& path, qint64 leaf, int64_t rowId)
{
    detail::FilePages pages(path);
    for (const detail::StoredRow& row : pages.LeafRows(leaf)) {
        if (row.rowId == rowId) {
            return row.overflow;
        }
    }
    return {};
}

uint64_t VarintAt(const QByteArray& b, qint64* at)
{
    uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
        const uint8_t c = uint8_t(b[(*at)++]);
        if (i == 8) {
            return (v << 8) | c;
        }
        v = (v << 7) | (c & 0x7F);
        if ((c & 0x80) == 0) {
            break;
        }
    }
    return v;
}

// A row's cell on a table leaf: the size of its record and where the leaf keeps its first overflow page
// (0: the record lies whole on the leaf). False when the leaf has no cell of the row.
bool CellOf(const QByteArray& leaf, qint64 number, int64_t rowId, qint64* payload, qint64* pointerAt)
{
    const qint64 head = number == 1 ? 100 : 0;
    const qint64 usable = leaf.size() - detail::kChecksumBytes;
    const int cells = (uint8_t(leaf[head + 3]) << 8) | uint8_t(leaf[head + 4]);
    for (int c = 0; c < cells; ++c) {
        qint64 at = (uint8_t(leaf[head + 8 + 2 * c]) << 8) | uint8_t(leaf[head + 9 + 2 * c]);
        *payload = qint64(VarintAt(leaf, &at));
        if (int64_t(VarintAt(leaf, &at)) != rowId) {
            continue;
        }
        const qint64 maxLocal = usable - 35;
        const qint64 minLocal = (usable - 12) * 32 / 255 - 23;
        qint64 local = minLocal + (*payload - minLocal) % (usable - 4);
        if (local > maxLocal) {
            local = minLocal;
        }
        *pointerAt = *payload <= maxLocal ? 0 : at + local;
        return true;
    }
    return false;
}

// The change logs of the rows made long, as saves grow them (a line for each change, each row's own),
// each the given number of characters.
void LengthenLogs(const QString& path, const std::vector<std::pair<int64_t, int>>& rows)
{
    sqlite3* raw = benchsupport::OpenFixture(path);
    benchsupport::Exec(raw, "BEGIN");
    sqlite3_stmt* set = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE \"2Jewelry\" SET txtChangeLog = ?2 WHERE rowid = ?1", -1, &set, nullptr);
    for (const auto& [id, characters] : rows) {
        QByteArray log;
        for (int line = 1; log.size() < characters; ++line) {
            log += QStringLiteral("12/%1/2026 appraisal %2: the price of stone %3 changed from %4.00 to %5.00\r\n")
                       .arg(1 + line % 28)
                       .arg(id)
                       .arg(line)
                       .arg(100 + (id * 7 + line * 13) % 9000)
                       .arg(100 + (id * 11 + line * 17) % 9000)
                       .toUtf8();
        }
        log.truncate(characters);
        sqlite3_bind_int64(set, 1, id);
        sqlite3_bind_text(set, 2, log.constData(), int(log.size()), SQLITE_TRANSIENT);
        sqlite3_step(set);
        sqlite3_reset(set);
    }
    sqlite3_finalize(set);
    benchsupport::Exec(raw, "COMMIT");
    sqlite3_close_v2(raw);
}

// The trunk pages of the file's list of free pages.
std::set<qint64> FreeTrunks(const QString& path, qint64 size)
{
    std::set<qint64> trunks;
    for (qint64 trunk = U32At(ReadPageOf(path, 1, 100), 32); trunk > 1 && trunks.insert(trunk).second;) {
        trunk = U32At(ReadPageOf(path, trunk, size), 0);
    }
    return trunks;
}

std::function<void(const QString&)> Shape(const QString& name)
{
    const auto leafOf = [](const QString& path) { return MiddleOf(PagesOfTree(path, "2Jewelry", "leaf")); };
    if (name == "sound") {
        return [](const QString&) {};
    }
    if (name == "leaf") {
        return SpoilMiddleLeaf;
    }
    if (name == "interior") {
        return [](const QString& path) {
            const qint64 size = PageSizeOf(path);
            const qint64 page = MiddleOf(PagesOfTree(path, "2Jewelry", "internal"));
            FlipByte(path, page * size - detail::kChecksumBytes - 40, 0x5A);
        };
    }
    if (name == "record-header") {
        return [leafOf](const QString& path) {
            const qint64 size = PageSizeOf(path);
            const qint64 page = leafOf(path);
            const QByteArray b = ReadPageOf(path, page, size);
            const int cells = (uint8_t(b[3]) << 8) | uint8_t(b[4]);
            const int at = (uint8_t(b[8 + cells]) << 8) | uint8_t(b[9 + cells]); // about the middle cell
            FlipByte(path, (page - 1) * size + at + 8, 0x3C); // past its sizes and row id, among its types
        };
    }
    if (name == "zeros") {
        return [leafOf](const QString& path) {
            const qint64 size = PageSizeOf(path);
            QFile f(path);
            f.open(QIODevice::ReadWrite);
            f.seek((leafOf(path) - 1) * size + size / 2);
            f.write(QByteArray(4096, '\0'));
        };
    }
    if (name == "leaf-and-index") {
        return [leafOf](const QString& path) {
            const qint64 size = PageSizeOf(path);
            ZeroPage(path, leafOf(path), size);
            ZeroPage(path, MiddleOf(PagesOfTree(path, "2Jewelry|PrimaryKey", "leaf")), size);
        };
    }
    if (name == "free-list") {
        return [leafOf](const QString& path) {
            const qint64 size = PageSizeOf(path);
            const qint64 trunk = U32At(ReadPageOf(path, 1, 100), 32);
            if (trunk < 2) {
                std::printf("  (no free list)\n");
                return;
            }
            QByteArray page = ReadPageOf(path, trunk, size);
            const uint32_t listed = U32At(page, 4);
            PutU32At(page, 8 + 4 * listed, uint32_t(leafOf(path)));
            PutU32At(page, 4, listed + 1);
            Reseal(page, trunk);
            WritePageOf(path, trunk, size, page);
        };
    }
    if (name == "lost-write") {
        return [leafOf](const QString& path) {
            const qint64 size = PageSizeOf(path);
            const qint64 page = leafOf(path);
            const QByteArray before = ReadPageOf(path, page, size);
            const std::vector<int64_t> ids = RowsOnLeaf(path, page);
            if (ids.empty()) {
                std::printf("  (an empty leaf)\n");
                return;
            }
            // The descriptions of 100 rows from the leaf's on edited, as saves do, in the same stored size
            // (other words, which the text index folding case tells apart).
            sqlite3* raw = benchsupport::OpenFixture(path);
            benchsupport::Exec(raw, "BEGIN");
            sqlite3_stmt* edit = nullptr;
            sqlite3_prepare_v2(raw,
                               "UPDATE \"2Jewelry\" SET txtDesc = substr(printf('edited %d, ', rowid) || txtDesc, 1, "
                               "length(txtDesc)) WHERE rowid IN (SELECT rowid FROM \"2Jewelry\" WHERE rowid >= ?1 "
                               "ORDER BY rowid LIMIT 100)",
                               -1, &edit, nullptr);
            sqlite3_bind_int64(edit, 1, ids.front());
            sqlite3_step(edit);
            const int edited = sqlite3_changes(raw);
            sqlite3_finalize(edit);
            benchsupport::Exec(raw, "COMMIT");
            sqlite3_close_v2(raw);
            WritePageOf(path, page, size, before);
            std::printf("  %d descriptions edited, leaf %lld of rows %lld-%lld put back\n", edited,
                        static_cast<long long>(page), static_cast<long long>(ids.front()),
                        static_cast<long long>(ids.back()));
        };
    }
    if (name == "log-chain") {
        return [](const QString& path) {
            const qint64 size = PageSizeOf(path);
            const std::vector<qint64> leaves = PagesOfTree(path, "2Jewelry", "leaf");
            const qint64 leafA = MiddleOf(leaves);
            const qint64 leafB = leaves.size() > 2 ? leaves[leaves.size() / 2 + 2] : 0;
            const std::vector<int64_t> rowsA = RowsOnLeaf(path, leafA);
            const std::vector<int64_t> rowsB = RowsOnLeaf(path, leafB);
            if (rowsA.empty() || rowsB.empty()) {
                std::printf("  (no rows)\n");
                return;
            }
            const int64_t a = rowsA.front();
            const int64_t b = rowsB.front();
            // Two long change logs, their records of one size: the one's chain reads whole as the other's.
            LengthenLogs(path, {{a, 14000}, {b, 14000}});
            qint64 sizeA = 0;
            qint64 sizeB = 0;
            qint64 pointer = 0;
            qint64 unused = 0;
            if (!CellOf(ReadPageOf(path, leafA, size), leafA, a, &sizeA, &pointer) ||
                !CellOf(ReadPageOf(path, leafB, size), leafB, b, &sizeB, &unused)) {
                std::printf("  (the rows moved off their leaves)\n");
                return;
            }
            if (sizeA != sizeB) {
                LengthenLogs(path, {{sizeA < sizeB ? a : b, int(14000 + std::abs(sizeA - sizeB))}});
                CellOf(ReadPageOf(path, leafA, size), leafA, a, &sizeA, &pointer);
                CellOf(ReadPageOf(path, leafB, size), leafB, b, &sizeB, &unused);
            }
            const std::vector<int64_t> chainB = OverflowOf(path, leafB, b);
            if (pointer == 0 || chainB.empty() || sizeA != sizeB) {
                std::printf("  (no chain to point into)\n");
                return;
            }
            QByteArray page = ReadPageOf(path, leafA, size);
            PutU32At(page, pointer, uint32_t(chainB.front()));
            Reseal(page, leafA);
            WritePageOf(path, leafA, size, page);
            std::printf("  the log of row %lld on leaf %lld continues on row %lld's chain (%zu pages from %lld)\n",
                        static_cast<long long>(a), static_cast<long long>(leafA), static_cast<long long>(b),
                        chainB.size(), static_cast<long long>(chainB.front()));
        };
    }
    if (name == "leaf-copy") {
        return [](const QString& path) {
            const qint64 size = PageSizeOf(path);
            const std::vector<qint64> leaves = PagesOfTree(path, "2Jewelry", "leaf");
            if (leaves.size() < 20) {
                std::printf("  (too few leaves)\n");
                return;
            }
            const qint64 over = MiddleOf(leaves);
            const qint64 from = leaves[leaves.size() / 2 - 10];
            QByteArray page = ReadPageOf(path, from, size);
            Reseal(page, over);
            WritePageOf(path, over, size, page);
            std::printf("  leaf %lld (rows %zu) copied over leaf %lld\n", static_cast<long long>(from),
                        RowsOnLeaf(path, from).size(), static_cast<long long>(over));
        };
    }
    if (name == "overflow-free") {
        return [leafOf](const QString& path) {
            const qint64 size = PageSizeOf(path);
            const qint64 leaf = leafOf(path);
            const std::vector<int64_t> rows = RowsOnLeaf(path, leaf);
            const std::vector<qint64> leaves = PagesOfTree(path, "2Jewelry", "leaf");
            const std::vector<int64_t> others = RowsOnLeaf(path, leaves[leaves.size() / 2 + 5]);
            if (rows.empty() || others.empty()) {
                std::printf("  (no rows)\n");
                return;
            }
            // A long log, and another made long and short again (a save that took back what it wrote):
            // its pages are free, the last with no page after it.
            LengthenLogs(path, {{rows.front(), 14000}, {others.front(), 30000}});
            LengthenLogs(path, {{others.front(), 1200}});
            const std::vector<int64_t> chain = OverflowOf(path, leaf, rows.front());
            const std::set<qint64> trunks = FreeTrunks(path, size);
            qint64 free = 0;
            {
                detail::FilePages pages(path);
                for (const int64_t p : pages.FreePages()) {
                    if (!trunks.count(p) && U32At(ReadPageOf(path, p, size), 0) == 0) {
                        free = p;
                        break;
                    }
                }
            }
            if (chain.size() < 2 || free == 0) {
                std::printf("  (no chain or no free page)\n");
                return;
            }
            const qint64 before = chain[chain.size() - 2];
            QByteArray page = ReadPageOf(path, before, size);
            PutU32At(page, 0, uint32_t(free));
            Reseal(page, before);
            WritePageOf(path, before, size, page);
            std::printf("  the log of row %lld: overflow page %lld of %zu points at free page %lld\n",
                        static_cast<long long>(rows.front()), static_cast<long long>(before), chain.size(),
                        static_cast<long long>(free));
        };
    }
    if (name == "schema") {
        return [](const QString& path) {
            const qint64 size = PageSizeOf(path);
            const std::vector<qint64> pages = PagesOfTree(path, "sqlite_schema", "leaf");
            std::vector<QByteArray> before;
            for (const qint64 p : pages) {
                before.push_back(ReadPageOf(path, p, size));
            }
            const QByteArray first = ReadPageOf(path, 1, size);
            {
                Database db = Database::Open(path);
                db.AppendField("3GemStones", FieldDef("txtExtra", dbText, 50));
                db.Close();
            }
            Change(path, "UPDATE \"3GemStones\" SET txtExtra = 'extra' WHERE rowid % 100 = 0");
            for (size_t i = 0; i < pages.size(); ++i) {
                WritePageOf(path, pages[i], size, before[i]);
            }
            WritePageOf(path, 1, size, first);
        };
    }
    std::fprintf(stderr, "no such shape: %s\n", name.toLocal8Bit().constData());
    std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: repair_bench <folder> [MB] [runs] | <folder> --lost-write [rows] | "
                             "<folder> --store <file> <shape>[,<shape>...] [runs]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString path = folder + "/store.MDB";
    if (argc > 4 && std::strcmp(argv[2], "--store") == 0) {
        const QString sound = QString::fromLocal8Bit(argv[3]);
        const QStringList shapes = QString::fromLocal8Bit(argv[4]).split(',');
        const int runs = argc > 5 ? std::max(1, std::atoi(argv[5])) : 1;
        const QString copy = folder + "/APPRAISE.MDB";
        std::printf("store: %s, %.0f MB\n", argv[3], double(QFile(sound).size()) / 1048576.0);
        for (int run = 1; run <= runs; ++run) {
            for (const QString& shape : shapes) {
                std::printf("run %d, %s:\n", run, shape.toLocal8Bit().constData());
                RepairInChild(sound, copy, Shape(shape));
            }
        }
        return 0;
    }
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
