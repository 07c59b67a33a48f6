// Compact and Backup (the checked copy) of a large store, timed: a database of --rows appraisals (default
// 1,500,000, some hundreds of MB; about 4,600,000 make 1.12 GB) with a photo row each and the search index
// over their descriptions, made in --dir (default the temporary folder) and removed at the end. With
// --store=FILE the store is that file, made there when it is missing and kept, so that builds timed in turn
// work on the same one. Each is run --runs times (default 3); the fastest, the median and the slowest are
// printed in seconds. --parts times the steps of the check and the copy alone, one after the other.
// --probe=SECONDS runs nothing of that: for so long it writes the store as a save does (a write
// transaction of one change, committed), every 20 ms, waiting as long as it takes, and prints how long
// the longest wait was and how many waited past 2 s: run it beside another program's work on the store
// to see how long that work holds a save back.

#include "bench/BenchSupport.h"
#include "platform/jet/Database.h"
#include "platform/jet/TextIndexCheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace platform::jet;

namespace {

void MakeStore(const QString& path, int rows)
{
    benchsupport::CreateJewelryAndPhotos(path);
    static const char* const kWords[] = {"gold", "ring", "platinum", "pendant", "sapphire", "ruby", "brooch",
                                         "emerald", "bracelet", "white", "yellow", "rose", "carat", "oval"};
    sqlite3* raw = benchsupport::OpenFixture(path);
    benchsupport::Exec(raw, "BEGIN");
    sqlite3_stmt* a = benchsupport::Prepare(raw, "INSERT INTO \"2Jewelry\" VALUES (?, ?, ?, ?, 0)");
    sqlite3_stmt* p = benchsupport::Prepare(raw, "INSERT INTO \"3Photos\" VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= rows; ++i) {
        const QByteArray desc = QString("item %1 %2 %3 %4 %5")
                                    .arg(i)
                                    .arg(kWords[i % 14], kWords[(i / 14) % 14], kWords[(i / 196) % 14],
                                         kWords[(i * 7) % 13])
                                    .toUtf8();
        sqlite3_bind_int(a, 1, (i - 1) / 1000 + 1);
        sqlite3_bind_int(a, 2, i);
        sqlite3_bind_text(a, 3, desc.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(a, 4, double(float(i) * 1.5f));
        sqlite3_step(a);
        sqlite3_reset(a);
        const QByteArray name = QString("%1_%2_1.jpg").arg((i - 1) / 1000 + 1).arg(i).toUtf8();
        sqlite3_bind_int(p, 1, (i - 1) / 1000 + 1);
        sqlite3_bind_int(p, 2, i);
        sqlite3_bind_int(p, 3, 1);
        sqlite3_bind_text(p, 4, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(p);
        sqlite3_reset(p);
    }
    sqlite3_finalize(a);
    sqlite3_finalize(p);
    benchsupport::Exec(raw, "COMMIT");
    sqlite3_close(raw);
    Database db = Database::Open(path);
    db.CreateTextIndex("2Jewelry", {"txtDesc"});
    db.Close();
    CompactDatabaseInPlace(path);
}

void Print(const char* what, std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    std::printf("%-10s fastest %.2f s, median %.2f s, slowest %.2f s (%zu runs)\n", what, seconds.front(),
                seconds[seconds.size() / 2], seconds.back(), seconds.size());
}

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// One statement on a connection of its own through the checked file system, timed.
double TimeStatement(const QString& path, const char* sql)
{
    sqlite3* raw = benchsupport::OpenFixture(path);
    benchsupport::Exec(raw, "PRAGMA cache_size=-65536");
    QElapsedTimer timer;
    timer.start();
    benchsupport::Exec(raw, sql);
    const double seconds = Seconds(timer);
    sqlite3_close(raw);
    return seconds;
}

// The steps of Compact and Backup alone: the engine's check, the text index's checks, the copies.
void TimeParts(const QString& path, const QString& copy)
{
    const char* index = "\"_jet_text_2Jewelry\"";
    const QByteArray rank1 = QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('integrity-check', 1)").arg(index).toUtf8();
    const QByteArray rank0 = QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('integrity-check', 0)").arg(index).toUtf8();
    std::printf("engine check        %.2f s\n", TimeStatement(path, "PRAGMA integrity_check(1)"));
    std::printf("text check, rank 1  %.2f s\n", TimeStatement(path, rank1.constData()));
    std::printf("text check, rank 0  %.2f s\n", TimeStatement(path, rank0.constData()));
    {
        // The layer's own check of the index against its rows, in pieces on threads of its own.
        QElapsedTimer timer;
        timer.start();
        const QStringList disagreeing = platform::jet::detail::TextIndexesDisagreeing(path, 3);
        std::printf("text check, rows    %.2f s%s\n", Seconds(timer), disagreeing.isEmpty() ? "" : " (disagrees)");
    }
    QFile::remove(copy);
    const QByteArray into = QStringLiteral("VACUUM INTO '%1'").arg(copy).toUtf8();
    std::printf("compacted copy      %.2f s\n", TimeStatement(path, into.constData()));
    QFile::remove(copy);
    QElapsedTimer timer;
    timer.start();
    CopyDatabase(path, copy);
    std::printf("page copy           %.2f s\n", Seconds(timer));
    QFile::remove(copy);
}

// Writes as a save does, every 20 ms for so many seconds, each write waiting as long as it takes.
void Probe(const QString& path, double seconds)
{
    sqlite3* raw = benchsupport::OpenFixture(path);
    sqlite3_busy_timeout(raw, 3600 * 1000);
    std::vector<double> waits;
    const auto tell = [&] {
        std::vector<double> sorted = waits;
        std::sort(sorted.begin(), sorted.end());
        const auto over = std::count_if(sorted.begin(), sorted.end(), [](double w) { return w > 2.0; });
        std::printf("probe: %zu writes, longest wait %.2f s, median %.3f s, %ld waited past 2 s\n", sorted.size(),
                    sorted.empty() ? 0.0 : sorted.back(), sorted.empty() ? 0.0 : sorted[sorted.size() / 2], long(over));
        std::fflush(stdout);
    };
    QElapsedTimer all;
    all.start();
    double told = 0;
    while (Seconds(all) < seconds) {
        QElapsedTimer timer;
        timer.start();
        benchsupport::Exec(raw, "BEGIN IMMEDIATE; PRAGMA user_version = 0; COMMIT");
        waits.push_back(Seconds(timer));
        QThread::msleep(20);
        if (Seconds(all) - told >= 30) {
            told = Seconds(all);
            tell(); // so far: a probe ended early has said what it saw
        }
    }
    sqlite3_close(raw);
    tell();
}

} // namespace

int main(int argc, char** argv)
{
    const QString rowsOption = benchsupport::TakeOption(argc, argv, "rows");
    const QString runsOption = benchsupport::TakeOption(argc, argv, "runs");
    const QString dirOption = benchsupport::TakeOption(argc, argv, "dir");
    const QString storeOption = benchsupport::TakeOption(argc, argv, "store");
    const QString probeOption = benchsupport::TakeOption(argc, argv, "probe");
    bool parts = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--parts") == 0) {
            parts = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    QCoreApplication app(argc, argv);
    if (!probeOption.isEmpty() && !storeOption.isEmpty()) {
        Probe(storeOption, probeOption.toDouble());
        return 0;
    }
    const int rows = rowsOption.isEmpty() ? 1500000 : rowsOption.toInt();
    const int runs = runsOption.isEmpty() ? 3 : std::max(0, runsOption.toInt());
    QTemporaryDir own(dirOption.isEmpty() ? QDir::tempPath() + QStringLiteral("/store-XXXXXX")
                                          : dirOption + QStringLiteral("/store-XXXXXX"));
    const QString path = storeOption.isEmpty() ? own.filePath(QStringLiteral("APPRAISE.MDB")) : storeOption;
    if (!QFileInfo::exists(path)) {
        MakeStore(path, rows);
        std::printf("store: %d appraisals, ", rows);
    }
    std::printf("%.0f MB\n", double(QFileInfo(path).size()) / 1e6);
    std::vector<double> compact;
    std::vector<double> backup;
    const QString copy = storeOption.isEmpty() ? own.filePath(QStringLiteral("backup.MDB"))
                                               : path + QStringLiteral(".bench-backup");
    if (parts) {
        TimeParts(path, copy);
    }
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        CompactDatabaseInPlace(path);
        compact.push_back(double(timer.nsecsElapsed()) / 1e9);
        QFile::remove(copy);
        timer.restart();
        CopyCheckedDatabase(path, copy, CheckProgress());
        backup.push_back(double(timer.nsecsElapsed()) / 1e9);
        QFile::remove(copy);
    }
    if (runs > 0) {
        Print("Compact", compact);
        Print("Backup", backup);
    }
    return 0;
}
