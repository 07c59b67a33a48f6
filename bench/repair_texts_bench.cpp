// The time of a repair of a large appraisal store whose text index disagrees with its rows, beside the
// time of one with a spoilt leaf: a timing program run on demand. Each repair runs in a process of its
// own on a fresh copy of the sound store (the big store of appraisal_bench --generate: 100,000 appraisals
// with their text index), so that no run's memory is another's.
//
//   repair_texts_bench <store> <folder> [shape ...]
//     store: the sound APPRAISE.MDB; folder: where the copies go. The shapes (all by default):
//       leaf        one byte of a leaf of the appraisals spoilt (the page fails its check)
//       log-chain   an appraisal's overflow pointer set into another appraisal's chain
//       leaf-over   a leaf of the appraisals copied over another
//       free-page   an overflow page's next pointer set to a free page
//       lost-write  a leaf of the appraisals put back from before an edit of 100 descriptions
//       text-page   a page of the text index put back from before an edit of 100 descriptions
//     Every shape but leaf has its pages' checksums made anew: only the text index's check against its
//     rows finds it. Then the check of every appraisal's totals against its lines on the repaired file.
//
// Each run prints its wall time, its CPU time (user and system), its peak memory, and what it named.

#include "appraisaldb/RepairReport.h"
#include "bench/BenchSupport.h"
#include "platform/jet/Database.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Salvage.h"
#include "workflow/StoredValuation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

using namespace platform::jet;

namespace {

struct Pages {
    qint64 size = 0;
    int reserve = 0;
};

Pages PagesOf(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray header = f.read(100);
    qint64 size = (qint64(uint8_t(header[16])) << 8) | uint8_t(header[17]);
    return {size == 1 ? 65536 : size, uint8_t(header[20])};
}

// The pages of a tree, by dbstat's path order.
std::vector<qint64> PagesOfTree(const QString& path, const char* name, const char* type)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(raw, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2 ORDER BY path", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, type, -1, SQLITE_STATIC);
    std::vector<qint64> pages;
    while (sqlite3_step(s) == SQLITE_ROW) {
        pages.push_back(sqlite3_column_int64(s, 0));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(raw);
    return pages;
}

QByteArray ReadPage(QFile& f, qint64 page, qint64 size)
{
    f.seek((page - 1) * size);
    return f.read(size);
}

// Writes the page with its checksum made anew, as the layer writes it.
void WriteSealed(QFile& f, qint64 page, QByteArray bytes, const Pages& pages)
{
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    const size_t body = size_t(pages.size - detail::kChecksumBytes);
    const uint64_t sum = detail::PageChecksum(data, body, uint32_t(page));
    for (int i = 0; i < 8; ++i) {
        data[body + size_t(i)] = static_cast<unsigned char>(sum >> (8 * i));
    }
    f.seek((page - 1) * pages.size);
    f.write(bytes);
}

uint32_t Big32(const QByteArray& b, int at)
{
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

void SetBig32(QByteArray& b, int at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        b[at + i] = char(v >> (24 - 8 * i));
    }
}

uint64_t Varint(const QByteArray& b, int* at)
{
    uint64_t v = 0;
    for (int i = 0; i < 9; ++i) {
        const uint8_t c = uint8_t(b[(*at)++]);
        if (i == 8) {
            return (v << 8) | c;
        }
        v = (v << 7) | (c & 0x7f);
        if (c < 0x80) {
            break;
        }
    }
    return v;
}

// The offset within a table leaf of the first overflow page number of its cell (0 for a cell that fits).
int OverflowPointerOfCell(const QByteArray& leaf, int cell, const Pages& pages)
{
    int at = (uint8_t(leaf[8 + 2 * cell]) << 8) | uint8_t(leaf[9 + 2 * cell]);
    const int64_t payload = int64_t(Varint(leaf, &at));
    Varint(leaf, &at);
    const int64_t usable = pages.size - pages.reserve;
    const int64_t most = usable - 35;
    if (payload <= most) {
        return 0;
    }
    const int64_t least = ((usable - 12) * 32 / 255) - 23;
    const int64_t k = least + (payload - least) % (usable - 4);
    return at + int(k <= most ? k : least);
}

// The middle leaf of the appraisals that has a cell with an overflow chain.
qint64 MiddleLeaf(const QString& path)
{
    const std::vector<qint64> leaves = PagesOfTree(path, "2Jewelry", "leaf");
    return leaves.empty() ? 0 : leaves[leaves.size() / 2];
}

void SpoilLeaf(const QString& path)
{
    const Pages pages = PagesOf(path);
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    const qint64 at = MiddleLeaf(path) * pages.size - detail::kChecksumBytes - 40;
    f.seek(at);
    const char old = f.read(1).at(0);
    f.seek(at);
    f.write(QByteArray(1, char(old ^ 0x5A)));
}

void LogIntoAnotherChain(const QString& path)
{
    const Pages pages = PagesOf(path);
    const std::vector<qint64> leaves = PagesOfTree(path, "2Jewelry", "leaf");
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    const qint64 leaf = leaves[leaves.size() / 2];
    QByteArray bytes = ReadPage(f, leaf, pages.size);
    const QByteArray other = ReadPage(f, leaves[leaves.size() / 2 + 1], pages.size);
    const int mine = OverflowPointerOfCell(bytes, 0, pages);
    const int theirs = OverflowPointerOfCell(other, 0, pages);
    if (mine == 0 || theirs == 0) {
        std::printf("  no overflow chain to set into\n");
        return;
    }
    // Into the other chain's second page.
    const QByteArray first = ReadPage(f, Big32(other, theirs), pages.size);
    const uint32_t second = Big32(first, 0);
    SetBig32(bytes, mine, second != 0 ? second : Big32(other, theirs));
    WriteSealed(f, leaf, bytes, pages);
}

void LeafOverAnother(const QString& path)
{
    const Pages pages = PagesOf(path);
    const std::vector<qint64> leaves = PagesOfTree(path, "2Jewelry", "leaf");
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    const qint64 to = leaves[leaves.size() / 2];
    WriteSealed(f, to, ReadPage(f, leaves[leaves.size() / 2 - 1], pages.size), pages);
}

// The free pages of the file, after some appraisals deleted through the layer.
std::vector<qint64> FreePages(const QString& path)
{
    {
        Database db = Database::Open(path);
        Recordset rows = db.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID <= 20"), QString());
        while (!rows.IsEOF()) {
            rows.Delete();
            rows.MoveNext();
        }
        db.Close();
    }
    const Pages pages = PagesOf(path);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    std::vector<qint64> free;
    for (qint64 trunk = Big32(ReadPage(f, 1, pages.size), 32); trunk != 0 && free.size() < 100000;) {
        const QByteArray t = ReadPage(f, trunk, pages.size);
        const uint32_t count = Big32(t, 4);
        for (uint32_t i = 0; i < count; ++i) {
            free.push_back(Big32(t, 8 + 4 * int(i)));
        }
        trunk = Big32(t, 0);
    }
    return free;
}

void OverflowToAFreePage(const QString& path)
{
    const std::vector<qint64> free = FreePages(path);
    if (free.empty()) {
        std::printf("  no free page\n");
        return;
    }
    const Pages pages = PagesOf(path);
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    const QByteArray leaf = ReadPage(f, MiddleLeaf(path), pages.size);
    const int pointer = OverflowPointerOfCell(leaf, 0, pages);
    if (pointer == 0) {
        std::printf("  no overflow chain\n");
        return;
    }
    const qint64 overflow = Big32(leaf, pointer);
    QByteArray bytes = ReadPage(f, overflow, pages.size);
    SetBig32(bytes, 0, uint32_t(free.front()));
    WriteSealed(f, overflow, bytes, pages);
}

// Edits the descriptions of 100 appraisals from the middle one on (the same length, so their cells keep
// their places) after the given pages' bytes are taken; then puts those pages back.
void LoseAnEditOf100Descriptions(const QString& path, const std::function<std::vector<qint64>(const QString&)>& which)
{
    const Pages pages = PagesOf(path);
    const std::vector<qint64> put = which(path);
    std::map<qint64, QByteArray> before;
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        for (const qint64 page : put) {
            before[page] = ReadPage(f, page, pages.size);
        }
    }
    int64_t first = 0;
    {
        detail::FilePages file(path);
        for (const detail::StoredRow& row : file.LeafRows(MiddleLeaf(path))) {
            first = row.rowId;
            break;
        }
    }
    {
        sqlite3* raw = benchsupport::OpenFixture(path);
        benchsupport::Exec(raw, "BEGIN");
        sqlite3_stmt* edit = nullptr;
        sqlite3_prepare_v2(raw,
                           "UPDATE \"2Jewelry\" SET txtDesc = 'n' || substr(txtDesc, 2) WHERE rowid >= ?1 AND "
                           "rowid < ?1 + 100",
                           -1, &edit, nullptr);
        sqlite3_bind_int64(edit, 1, first);
        sqlite3_step(edit);
        sqlite3_finalize(edit);
        benchsupport::Exec(raw, "COMMIT");
        sqlite3_close_v2(raw);
    }
    QFile f(path);
    f.open(QIODevice::ReadWrite);
    for (const auto& [page, bytes] : before) {
        f.seek((page - 1) * pages.size);
        f.write(bytes);
    }
}

void LostWrite(const QString& path)
{
    LoseAnEditOf100Descriptions(path, [](const QString& p) { return std::vector<qint64>{MiddleLeaf(p)}; });
}

// The last leaf of the text index's blocks (where a write of the index's newest segment goes).
void TextPagePutBack(const QString& path)
{
    LoseAnEditOf100Descriptions(path, [](const QString& p) {
        const std::vector<qint64> leaves = PagesOfTree(p, "_jet_text_2Jewelry_data", "leaf");
        return leaves.empty() ? std::vector<qint64>{} : std::vector<qint64>{leaves.back()};
    });
}

double Seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// Copies the sound store, damages the copy and repairs it in a child process; its figures.
void RepairInChild(const QString& sound, const QString& path, const char* name,
                   const std::function<void(const QString&)>& damage)
{
    std::printf("%s:\n", name);
    QFile::remove(path);
    QFile::copy(sound, path);
    damage(path);
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        QElapsedTimer timer;
        timer.start();
        const RepairResult result = RepairDatabase(path);
        const double repaired = double(timer.elapsed()) / 1000.0;
        rusage own{};
        getrusage(RUSAGE_SELF, &own);
        std::printf("  repair %.2f s, cpu %.2f s (rows lost %d, rows to check %lld, failed pages %lld)\n", repaired,
                    Seconds(own.ru_utime) + Seconds(own.ru_stime), result.rowsLost,
                    static_cast<long long>(result.rowsToCheck.size()),
                    static_cast<long long>(result.failedPages.size()));
        std::fflush(stdout);
        timer.restart();
        const auto odds = appraisaldb::TotalsAtOddsInFile(path);
        std::printf("  totals held against their lines %.2f s (%zu at odds)\n", double(timer.elapsed()) / 1000.0,
                    odds.size());
        std::fflush(stdout);
        QFile::remove(result.damagedCopy);
        std::_Exit(0);
    }
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    std::printf("  wall %.2f s, cpu %.2f s (user %.2f, sys %.2f), peak %ld MB%s\n", double(timer.elapsed()) / 1000.0,
                Seconds(usage.ru_utime) + Seconds(usage.ru_stime), Seconds(usage.ru_utime), Seconds(usage.ru_stime),
                usage.ru_maxrss / 1024, WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : " (failed)");
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".damaged.bak"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: repair_texts_bench <store> <folder> [shape ...]\n");
        return 2;
    }
    workflow::InstallLinesValuation();
    const QString sound = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/APPRAISE.MDB");
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> shapes{
        {"leaf", SpoilLeaf},
        {"log-chain", LogIntoAnotherChain},
        {"leaf-over", LeafOverAnother},
        {"free-page", OverflowToAFreePage},
        {"lost-write", LostWrite},
        {"text-page", TextPagePutBack},
    };
    std::printf("store: %s, %.0f MB\n", argv[1], double(QFile(sound).size()) / 1048576.0);
    if (argc > 3 && std::strcmp(argv[3], "--totals") == 0) {
        QElapsedTimer timer;
        timer.start();
        const auto odds = appraisaldb::TotalsAtOddsInFile(sound);
        std::printf("totals held against their lines: %.2f s (%zu at odds)\n", double(timer.elapsed()) / 1000.0,
                    odds.size());
        return 0;
    }
    for (const auto& [name, damage] : shapes) {
        bool wanted = argc == 3;
        for (int i = 3; i < argc; ++i) {
            wanted = wanted || std::strcmp(argv[i], name) == 0;
        }
        if (wanted) {
            RepairInChild(sound, path, name, damage);
        }
    }
    return 0;
}
