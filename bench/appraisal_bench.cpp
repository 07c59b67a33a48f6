// Saving and loading one whole appraisal (20 stones with girdles, inclusions, blemishes and enhancements,
// 3 metals with their kinds, 2 pearls with an enhancement, a watch with components, 5 photos, instruments
// and printed components) in a database of 100 or 10,000 appraisals, against inserting and selecting the
// same rows with raw prepared SQLite statements. Each save replaces the previous version, as the workflow
// saves, so the file keeps its size; both sides copy the five photo files. Beside them the same save while
// another process writes 3 GB to the file system without syncing, against the flush of its own files alone.
//
// With a generated data folder (--data=FOLDER, made once by --generate=FOLDER; see the README) the
// "Store" benchmarks run the same save and load, of that appraisal and of a two-stone one with a photo,
// in a store of the size the start of appraising warns about (FOLDER/big: 100,000 appraisals, a database
// over 500 MB, 300,000 files in PHOTOS) and in a small one (FOLDER/small: 100 appraisals, 10 files),
// and the delete of a saved appraisal, against raw prepared SQLite with the same file copies and
// deletions in the same folder (the files the rows name, then one plain read of the folder's names for
// the rest of the appraisal's prefix); 200 deletes in one command (one read of the folder between them)
// beside the same deletes without pictures and one read alone; and a save that begins while the read
// for the version the save before replaced runs (beside the same save once that read is done); and
// Compact of the store's file. Every case takes out
// again what it added.

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modSrvMain.h"
#include "bench/BenchSupport.h"
#include "platform/system/Files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace appraisaldb;

namespace {

using benchsupport::Exec;
using benchsupport::Folder;
using benchsupport::OpenFixture;
using benchsupport::TakeOption;
using benchsupport::UseFolderAsHome;

QString PictureSource(int i)
{
    return Folder().filePath(QStringLiteral("source%1.jpg").arg(i));
}

// A database with one client and `appraisals` plain appraisals (written with raw statements: setup only).
QString Fixture(int appraisals, const char* tag)
{
    const QString path = Folder().filePath(QStringLiteral("%1_%2.MDB").arg(QString::fromLatin1(tag)).arg(appraisals));
    if (QFile::exists(path)) {
        return path;
    }
    CreateAppraisalDatabase(path);
    sqlite3* db = OpenFixture(path);
    Exec(db, "BEGIN");
    Exec(db, "INSERT INTO \"1Clients\" (\"numClient_ID\", \"txtLast\") VALUES (1, 'Bench')");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO \"2Jewelry\" (\"numClient_Id\", \"txtCertNo\", \"txtDesc\", \"numGrand_Total_Value\") "
        "VALUES (1, ?1, 'a ring', ?2)",
        -1, &insert, nullptr);
    for (int i = 0; i < appraisals; ++i) {
        const std::string cert = "C-" + std::to_string(i);
        sqlite3_bind_text(insert, 1, cert.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, i * 1.5);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

void FillFlags(ChoiceFlag* entries, std::initializer_list<int> ticked)
{
    for (int n : ticked) {
        entries[n] = ChoiceFlag{-1, QStringLiteral("entry %1").arg(n)};
    }
}

void BuildAppraisal(int stones = 20, int photos = 5)
{
    ClearCurrentJewelry();
    curJewelry.numClient_Id = 1;
    curJewelry.txtCertNo = QStringLiteral("B-1");
    curJewelry.txtDesc = QStringLiteral("A ring with twenty stones");
    curJewelry.arrPrintedComponents = {-1, 0, 0, -1, 0};
    FillFlags(curJewelry.arrInstruments.data(), {0, 1, 7});
    numPhotoCount = static_cast<int16_t>(photos);
    arrJewelryPhotos.assign(static_cast<std::size_t>(photos) + 1, PhotoRecord{});
    for (int i = 1; i <= photos; ++i) {
        arrJewelryPhotos[i].txtPicture = PictureSource(i);
        arrJewelryPhotos[i].txtDesc = QStringLiteral("photo %1").arg(i);
    }
    numDiamondCount = static_cast<int16_t>(stones);
    arrDiamonds.assign(static_cast<std::size_t>(stones) + 1, GemRecord{});
    for (int i = 1; i <= stones; ++i) {
        ClearCurrentStone();
        curGem.txtStone = QStringLiteral("Diamond");
        curGem.numStone_Weight = 0.25f * i;
        curGem.txtStone_Weight = QString::number(0.25 * i);
        FillFlags(curGem.arrGemEnhancements.data(), {0, 4, 8});
        FillFlags(curGem.arrGirdles.data(), {3, 4});
        for (int m = 0; m < 5; ++m) {
            curGem.arrInclusions[m] = InclBlemEntry{
                int16_t(m),      QStringLiteral("[%1]").arg(m), QStringLiteral("Crystal"), 0, int16_t(100 + m),
                int16_t(200 + m)};
        }
        for (int m = 0; m < 3; ++m) {
            curGem.arrBlemishes[m] = InclBlemEntry{int16_t(16 + m),           QStringLiteral("[%1]").arg(16 + m),
                                                   QStringLiteral("Scratch"), 1,
                                                   int16_t(50 + m),           int16_t(60 + m)};
        }
        arrDiamonds[i] = curGem;
    }
    numMetalCount = 3;
    arrMetals.assign(4, MetalRecord{});
    for (int i = 1; i <= 3; ++i) {
        ClearCurrentMetal();
        curMetal.txtColor = QStringLiteral("Yellow");
        FillFlags(curMetal.arrPreciousMetals.data(), {0, 7});
        arrMetals[i] = curMetal;
    }
    numPearlCount = 2;
    arrPearls.assign(3, PearlRecord{});
    for (int i = 1; i <= 2; ++i) {
        ClearCurrentPearl();
        FillFlags(curPearl.arrPearlEnhancements.data(), {0});
        arrPearls[i] = curPearl;
    }
    numWatchCount = 1;
    arrWatches.assign(2, WatchRecord{});
    ClearCurrentWatch();
    curWatch.txtBrand = QStringLiteral("Brand");
    FillFlags(curWatch.arrWatchDisplays.data(), {0});
    FillFlags(curWatch.arrWatchFeatures.data(), {1, 2});
    arrWatches[1] = curWatch;
}

// ---- The system's routines ----

void OpenSystemDb(int appraisals)
{
    dbAppraise.Close();
    numActiveDb = 0;
    dbAppraise = platform::jet::Database::Open(Fixture(appraisals, "rows"));
    appshell::txtPhotosPath = Folder().filePath(QStringLiteral("PHOTOS")) + QLatin1Char('/');
    QDir().mkpath(appshell::txtPhotosPath);
    curClient.numClient_ID = 1;
    BuildAppraisal();
}

// Saves curJewelry again and again, each save replacing the one before (the file keeps its size); the
// id of the last.
int32_t SaveRepeatedly(benchmark::State& state)
{
    int32_t previous = -1;
    for (auto _ : state) {
        curJewelry.txtChangeLog.clear(); // one entry per save, as for an item saved once
        if (!SaveAppraisal(previous)) {
            state.SkipWithError("save failed");
            break;
        }
        previous = curJewelry.numJewelry_ID;
    }
    return previous;
}

// Saves curJewelry once and loads it again and again; its id.
int32_t LoadRepeatedly(benchmark::State& state, int stones, int photos)
{
    SaveAppraisal();
    const JewelryRecord listed = curJewelry;
    for (auto _ : state) {
        curJewelry = listed;
        LoadAppraisal(appshell::txtPhotosPath);
        benchmark::DoNotOptimize(numDiamondCount);
    }
    if (numDiamondCount != stones || numPhotoCount != photos) {
        state.SkipWithError("load gave the wrong rows");
    }
    return listed.numJewelry_ID;
}

void BM_SaveAppraisal(benchmark::State& state)
{
    OpenSystemDb(static_cast<int>(state.range(0)));
    SaveRepeatedly(state);
    WaitForPictureCleanup();
    state.SetLabel("rows per save: 330");
}

void BM_LoadAppraisal(benchmark::State& state)
{
    OpenSystemDb(static_cast<int>(state.range(0)));
    LoadRepeatedly(state, 20, 5);
}

// ---- The same rows with raw prepared statements ----

class RawDb {
public:
    explicit RawDb(int appraisals)
        : RawDb(Fixture(appraisals, "raw"), Folder().filePath(QStringLiteral("RAWPHOTOS/")), false)
    {
    }
    // shared: a store the layer's sides use too, whose page checksums the writes must keep.
    RawDb(const QString& path, const QString& photos, bool shared = true) : photos_(photos)
    {
        QDir().mkpath(photos_);
        if (shared) {
            db_ = OpenFixture(path);
        } else {
            sqlite3_open(path.toUtf8().constData(), &db_);
        }
        Exec(db_, "PRAGMA foreign_keys = ON");
        for (const QString& table : AppraisalTableNames()) {
            const platform::jet::TableDef def = AppraisalTableDef(table);
            QStringList names;
            QStringList params;
            for (const platform::jet::FieldDef& field : def.Fields()) {
                if (field.IsAutoIncrement()) {
                    continue;
                }
                names << QLatin1Char('"') + field.name + QLatin1Char('"');
                params << QStringLiteral("?%1").arg(names.size());
                types_[table].append(field.type);
            }
            Prepare(inserts_[table], QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                         .arg(table, names.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
            Prepare(selects_[table],
                    QStringLiteral("SELECT * FROM \"%1\" WHERE \"numClient_Id\" = ?1 AND \"numJewelry_Id\" = ?2")
                        .arg(table));
        }
        Prepare(deleteJewelry_,
                QStringLiteral("DELETE FROM \"2Jewelry\" WHERE \"numClient_Id\" = ?1 AND \"numJewelry_ID\" = ?2"));
        for (const char* table : {"3Photos", "3GemPhotos"}) {
            Prepare(pictureNames_[QString::fromLatin1(table)],
                    QStringLiteral("SELECT \"txtPicture\" FROM \"%1\" WHERE \"numClient_Id\" = ?1 AND "
                                   "\"numJewelry_Id\" = ?2")
                        .arg(QString::fromLatin1(table)));
        }
    }
    ~RawDb()
    {
        for (auto* map : {&inserts_, &selects_, &pictureNames_}) {
            for (auto& [name, statement] : *map) {
                sqlite3_finalize(statement);
            }
        }
        sqlite3_finalize(deleteJewelry_);
        sqlite3_close(db_);
    }

    // One row: every column bound (the keys first), returns the new rowid. Memo columns get memo.
    int64_t Insert(const QString& table, int64_t jewelry, int64_t parent, int parentColumn = 4, int64_t client = 1,
                   const QByteArray& memo = QByteArray("ab"))
    {
        sqlite3_stmt* s = inserts_[table];
        const QList<int16_t>& types = types_[table];
        for (int i = 0; i < types.size(); ++i) {
            const int column = i + 1;
            if (column == 1) {
                sqlite3_bind_int64(s, column, client);
            } else if (column == 2 && table != QLatin1String("2Jewelry")) {
                sqlite3_bind_int64(s, column, jewelry);
            } else if (column == parentColumn && parent != 0) {
                sqlite3_bind_int64(s, column, parent);
            } else if (types[i] == FieldType::Memo) {
                sqlite3_bind_text(s, column, memo.constData(), int(memo.size()), SQLITE_STATIC);
            } else if (types[i] == FieldType::Text) {
                sqlite3_bind_text(s, column, "ab", 2, SQLITE_STATIC);
            } else if (types[i] == FieldType::Single) {
                sqlite3_bind_double(s, column, 1.5);
            } else if (types[i] == FieldType::Boolean) {
                sqlite3_bind_int(s, column, -1);
            } else {
                sqlite3_bind_int(s, column, 1 + (counter_++ % 30000)); // unique within an appraisal
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        sqlite3_reset(s);
        return sqlite3_last_insert_rowid(db_);
    }

    // The rows of an appraisal of the given number of stones and photos, in one transaction, with its
    // photo files copied; the previous version's rows and files are deleted, as the system saves.
    int64_t SaveLikeTheSystem(int64_t previous, int stones = 20, int photos = 5)
    {
        Exec(db_, "BEGIN IMMEDIATE");
        const int64_t jewelry = Insert(QStringLiteral("2Jewelry"), 0, 0);
        for (int i = 1; i <= photos; ++i) {
            Insert(QStringLiteral("3Photos"), jewelry, 0);
            const QString target = photos_ + QStringLiteral("1_%1_%2.jpg").arg(jewelry).arg(i);
            QFile::remove(target);
            QFile::copy(PictureSource(i), target);
        }
        Repeat(QStringLiteral("3Printed_Components"), jewelry, 0, 2);
        Repeat(QStringLiteral("3Instruments"), jewelry, 0, 3);
        for (int i = 0; i < stones; ++i) {
            const int64_t gem = Insert(QStringLiteral("3GemStones"), jewelry, 0);
            Repeat(QStringLiteral("4Enhancements"), jewelry, gem, 3);
            Repeat(QStringLiteral("4Incl_Blems"), jewelry, gem, 8);
            Repeat(QStringLiteral("4Girdles"), jewelry, gem, 2);
        }
        for (int i = 0; i < 2; ++i) {
            const int64_t pearl = Insert(QStringLiteral("3Pearls"), jewelry, 0);
            Repeat(QStringLiteral("4Pearl_Enhancements"), jewelry, pearl, 1, 3);
        }
        for (int i = 0; i < 3; ++i) {
            const int64_t metal = Insert(QStringLiteral("3Metals"), jewelry, 0);
            Repeat(QStringLiteral("4Precious_Metals"), jewelry, metal, 2, 3);
        }
        const int64_t watch = Insert(QStringLiteral("3Watches"), jewelry, 0);
        Repeat(QStringLiteral("4Watch_Components"), jewelry, watch, 3, 3);
        if (previous > 0) {
            sqlite3_bind_int64(deleteJewelry_, 1, 1);
            sqlite3_bind_int64(deleteJewelry_, 2, previous);
            sqlite3_step(deleteJewelry_);
            sqlite3_reset(deleteJewelry_);
        }
        Exec(db_, "COMMIT");
        if (previous > 0) {
            for (int i = 1; i <= photos; ++i) {
                QFile::remove(photos_ + QStringLiteral("1_%1_%2.jpg").arg(previous).arg(i));
            }
        }
        return jewelry;
    }

    // Deletes an appraisal of SaveLikeTheSystem as a delete must: in one transaction its photo rows are read
    // for the file names and its row is deleted (the rest cascades); then its photo files go by name.
    void DeleteLikeTheSystem(int64_t jewelry, int photos)
    {
        Exec(db_, "BEGIN IMMEDIATE");
        for (auto& [table, s] : pictureNames_) {
            sqlite3_bind_int64(s, 1, 1);
            sqlite3_bind_int64(s, 2, jewelry);
            while (sqlite3_step(s) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
            }
            sqlite3_reset(s);
        }
        sqlite3_bind_int64(deleteJewelry_, 1, 1);
        sqlite3_bind_int64(deleteJewelry_, 2, jewelry);
        sqlite3_step(deleteJewelry_);
        sqlite3_reset(deleteJewelry_);
        Exec(db_, "COMMIT");
        for (int i = 1; i <= photos; ++i) {
            QFile::remove(photos_ + QStringLiteral("1_%1_%2.jpg").arg(jewelry).arg(i));
        }
        RemovePrefix(QStringLiteral("1_%1_").arg(jewelry).toUtf8());
    }

    // The rest of an item's files: one readdir of the folder, the regular files of the prefix unlinked.
    void RemovePrefix(const QByteArray& prefix)
    {
        DIR* dir = opendir(photos_.toUtf8().constData());
        if (dir == nullptr) {
            return;
        }
        while (const dirent* entry = readdir(dir)) {
            if (std::strncmp(entry->d_name, prefix.constData(), std::size_t(prefix.size())) == 0 &&
                entry->d_type == DT_REG) {
                unlinkat(dirfd(dir), entry->d_name, 0);
            }
        }
        closedir(dir);
    }

    // A store of the given size for the Store benchmarks: clients, appraisals each with two stones, their
    // detail rows, a photo row and memo texts, and the given number of photo files in PHOTOS (photo 1 of
    // each appraisal in turn, then photo 2, ...).
    void Generate(int clients, int appraisals, int files)
    {
        const QByteArray memo(1200, 'm');
        Exec(db_, "BEGIN");
        sqlite3_stmt* client = nullptr;
        Prepare(client, QStringLiteral("INSERT INTO \"1Clients\" (\"numClient_ID\", \"txtLast\", \"txtFirst\") "
                                       "VALUES (?1, 'Client', 'Store')"));
        for (int c = 1; c <= clients; ++c) {
            sqlite3_bind_int(client, 1, c);
            sqlite3_step(client);
            sqlite3_reset(client);
        }
        sqlite3_finalize(client);
        for (int a = 0; a < appraisals; ++a) {
            const int64_t owner = 1 + a % clients;
            const int64_t jewelry = Insert(QStringLiteral("2Jewelry"), 0, 0, 4, owner, memo);
            Insert(QStringLiteral("3Photos"), jewelry, 0, 4, owner);
            Repeat(QStringLiteral("3Printed_Components"), jewelry, 0, 2, 4, owner);
            Repeat(QStringLiteral("3Instruments"), jewelry, 0, 3, 4, owner);
            for (int i = 0; i < 2; ++i) {
                const int64_t gem = Insert(QStringLiteral("3GemStones"), jewelry, 0, 4, owner);
                Repeat(QStringLiteral("4Enhancements"), jewelry, gem, 3, 4, owner);
                Repeat(QStringLiteral("4Incl_Blems"), jewelry, gem, 8, 4, owner);
                Repeat(QStringLiteral("4Girdles"), jewelry, gem, 2, 4, owner);
            }
            for (int f = a; f < files; f += appraisals) {
                QFile file(photos_ + QStringLiteral("%1_%2_%3.jpg").arg(owner).arg(jewelry).arg(1 + f / appraisals));
                if (file.open(QIODevice::WriteOnly)) {
                    file.write(QByteArray(2048, 'p'));
                }
            }
            if (a % 20000 == 19999) {
                Exec(db_, "COMMIT");
                Exec(db_, "BEGIN");
            }
        }
        Exec(db_, "COMMIT");
    }

    // Every row of the appraisal, every column read.
    int64_t LoadLikeTheSystem(int64_t jewelry)
    {
        int64_t cells = 0;
        for (auto& [table, s] : selects_) {
            sqlite3_bind_int64(s, 1, 1);
            sqlite3_bind_int64(s, 2, jewelry);
            while (sqlite3_step(s) == SQLITE_ROW) {
                const int n = sqlite3_column_count(s);
                for (int c = 0; c < n; ++c) {
                    if (sqlite3_column_type(s, c) == SQLITE_TEXT) {
                        cells += sqlite3_column_bytes(s, c);
                        benchmark::DoNotOptimize(sqlite3_column_text(s, c));
                    } else {
                        cells += sqlite3_column_int64(s, c);
                    }
                }
            }
            sqlite3_reset(s);
        }
        return cells;
    }

private:
    void Prepare(sqlite3_stmt*& statement, const QString& sql)
    {
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }
    void Repeat(const QString& table, int64_t jewelry, int64_t parent, int times, int parentColumn = 4,
                int64_t client = 1)
    {
        for (int i = 0; i < times; ++i) {
            Insert(table, jewelry, parent, parentColumn, client);
        }
    }

    QString photos_;
    sqlite3* db_ = nullptr;
    int counter_ = 0;
    std::map<QString, sqlite3_stmt*> inserts_;
    std::map<QString, sqlite3_stmt*> selects_;
    std::map<QString, QList<int16_t>> types_;
    std::map<QString, sqlite3_stmt*> pictureNames_;
    sqlite3_stmt* deleteJewelry_ = nullptr;
};

void BM_RawSave(benchmark::State& state)
{
    RawDb raw(static_cast<int>(state.range(0)));
    int64_t previous = 0;
    for (auto _ : state) {
        previous = raw.SaveLikeTheSystem(previous);
    }
}

void BM_RawLoad(benchmark::State& state)
{
    RawDb raw(static_cast<int>(state.range(0)));
    const int64_t jewelry = raw.SaveLikeTheSystem(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(raw.LoadLikeTheSystem(jewelry));
    }
}

// A save with pictures while another process writes 3 GB to the same file system without syncing (the saves
// begin once it has written 2 GB), and in
// the same run, after each save, the flush of files like the save's own alone (five picture copies and a
// plan, each flushed, then their folder). Counters: the saves' longest and mean times, the flushes' alone,
// the longest time from the save's commit on (its own flush and what follows) and the longest the save's own
// steps to the disk took within it. A save that waited for
// the whole file system would take as long as the writer's data take to reach the disk.
namespace besidewriter {
// The time while any of the save's own steps to the disk runs, whatever they are (some run at once).
double flushing = 0;
std::mutex timing;
int running = 0;
std::chrono::steady_clock::time_point since;
template <class F> bool Timed(F step)
{
    {
        const std::lock_guard<std::mutex> lock(timing);
        if (running++ == 0) {
            since = std::chrono::steady_clock::now();
        }
    }
    const bool done = step();
    const std::lock_guard<std::mutex> lock(timing);
    if (--running == 0) {
        flushing += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
    }
    return done;
}
const platform::system::DiskSteps kTimed{
    [](int fd) { return Timed([fd] { return platform::system::SystemDiskSteps().flushFile(fd); }); },
    [](const QString& from, const QString& to) { return platform::system::SystemDiskSteps().rename(from, to); },
    [](const QString& folder) {
        return Timed([&folder] { return platform::system::SystemDiskSteps().flushFolder(folder); });
    },
};
} // namespace besidewriter

void BM_SaveBesideWriter(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    OpenSystemDb(100);
    const QByteArray writerFile = QFile::encodeName(Folder().filePath(QStringLiteral("writer.bin")));
    std::vector<char> block(size_t(1) << 20, 'w');
    // The saves begin once the writer has 2 GB in the system's cache, past the share of memory at which the
    // system begins to write them out, and go on while it writes the rest.
    int started[2] = {-1, -1};
    if (::pipe(started) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(started[0]);
        // On the cores the saves do not run on, where there are any: the writer is another program.
        cpu_set_t saves;
        cpu_set_t others;
        CPU_ZERO(&others);
        if (::sched_getaffinity(0, sizeof saves, &saves) == 0) {
            for (long cpu = 0; cpu < ::sysconf(_SC_NPROCESSORS_ONLN) && cpu < CPU_SETSIZE; ++cpu) {
                if (!CPU_ISSET(cpu, &saves)) {
                    CPU_SET(cpu, &others);
                }
            }
            if (CPU_COUNT(&others) > 0) {
                ::sched_setaffinity(0, sizeof others, &others);
            }
        }
        const int fd = ::open(writerFile.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        for (int i = 0; fd >= 0 && i < 3 * 1024; ++i) {
            if (::write(fd, block.data(), block.size()) != ssize_t(block.size())) {
                break;
            }
            if (i == 2 * 1024) {
                ::close(started[1]);
            }
        }
        ::_exit(0);
    }
    ::close(started[1]);
    char none = 0;
    while (::read(started[0], &none, 1) < 0 && errno == EINTR) {
    }
    ::close(started[0]);
    const QString own = Folder().filePath(QStringLiteral("ownflush"));
    QDir().mkpath(own);
    std::vector<double> saves;
    std::vector<double> flushes;
    std::vector<double> fromCommit;
    Clock::time_point beforeCommit;
    SetPictureSaveHook([&](PictureSaveStage stage) {
        if (stage == PictureSaveStage::BeforeCommit) {
            beforeCommit = Clock::now();
        }
    });
    int32_t previous = -1;
    std::vector<double> saveFlushes;
    platform::system::SetDiskSteps(&besidewriter::kTimed);
    for (auto _ : state) {
        curJewelry.txtChangeLog.clear();
        besidewriter::flushing = 0;
        const Clock::time_point start = Clock::now();
        if (!SaveAppraisal(previous)) {
            state.SkipWithError("save failed");
            break;
        }
        const Clock::time_point end = Clock::now();
        saveFlushes.push_back(besidewriter::flushing);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        saves.push_back(ms(end - start));
        fromCommit.push_back(ms(end - beforeCommit));
        previous = curJewelry.numJewelry_ID;
        // Files like the save's own, written fresh, then flushed alone and timed.
        QStringList written;
        for (int i = 1; i <= 6; ++i) {
            const QString copy = own + QStringLiteral("/copy%1.tmp").arg(i);
            QFile::remove(copy);
            if (i <= 5) {
                QFile::copy(PictureSource(i), copy);
            } else {
                QFile plan(copy);
                if (plan.open(QIODevice::WriteOnly)) {
                    plan.write(QByteArray(600, 'p'));
                }
            }
            written << copy;
        }
        const Clock::time_point flushStart = Clock::now();
        for (const QString& file : written) {
            const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
        }
        const int folder = ::open(QFile::encodeName(own).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
        flushes.push_back(ms(Clock::now() - flushStart));
    }
    SetPictureSaveHook({});
    platform::system::SetDiskSteps(nullptr);
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    ::unlink(writerFile.constData());
    WaitForPictureCleanup();
    const auto mean = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    };
    const auto most = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    state.counters["save_max_ms"] = most(saves);
    state.counters["save_mean_ms"] = mean(saves);
    state.counters["own_flush_max_ms"] = most(flushes);
    state.counters["own_flush_mean_ms"] = mean(flushes);
    state.counters["from_commit_max_ms"] = most(fromCommit);
    state.counters["save_flush_max_ms"] = most(saveFlushes);
}

BENCHMARK(BM_SaveAppraisal)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSave)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAppraisal)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawLoad)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBesideWriter)->Iterations(32)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- A store of a real size ----

struct StoreFolder {
    QString database;
    QString photos;
};

StoreFolder StoreAt(const QString& data, const QString& size)
{
    const QString folder = QDir(data).filePath(size);
    return {folder + QStringLiteral("/APPRAISE.MDB"), folder + QStringLiteral("/PHOTOS/")};
}

void GenerateStore(const QString& data, const QString& size, int clients, int appraisals, int files)
{
    const StoreFolder store = StoreAt(data, size);
    QDir(QFileInfo(store.database).absolutePath()).removeRecursively();
    QDir().mkpath(store.photos);
    CreateAppraisalDatabase(store.database);
    RawDb(store.database, store.photos).Generate(clients, appraisals, files);
    std::printf("%s: %d appraisals, %lld MB, %d files in PHOTOS\n", qPrintable(store.database), appraisals,
                static_cast<long long>(QFileInfo(store.database).size() / (1024 * 1024)),
                static_cast<int>(QDir(store.photos).entryList(QDir::Files).size()));
}

void OpenStore(const StoreFolder& store, int stones, int photos)
{
    dbAppraise.Close();
    numActiveDb = 0;
    dbAppraise = platform::jet::Database::Open(store.database);
    appshell::txtPhotosPath = store.photos;
    curClient.numClient_ID = 1;
    BuildAppraisal(stones, photos);
}

// Takes the appraisal and its pictures out of the store again, by name (the store keeps its size).
void RemoveFromStore(const StoreFolder& store, int32_t jewelryId)
{
    DeleteNamedFiles(store.photos, StoredPictureNames(curClient.numClient_ID, jewelryId));
    platform::jet::Recordset jewelry = dbAppraise.OpenRecordset(QStringLiteral("2Jewelry"));
    jewelry.FindFirst(QStringLiteral("numClient_ID = 1 AND numJewelry_ID = %1").arg(jewelryId));
    if (!jewelry.NoMatch()) {
        jewelry.Delete();
    }
}

void StoreSave(benchmark::State& state, const StoreFolder& store, int stones, int photos)
{
    OpenStore(store, stones, photos);
    const int32_t last = SaveRepeatedly(state);
    WaitForPictureCleanup(); // the saves' reads of the folder, after they returned: not timed
    RemoveFromStore(store, last);
}

void StoreLoad(benchmark::State& state, const StoreFolder& store, int stones, int photos)
{
    OpenStore(store, stones, photos);
    RemoveFromStore(store, LoadRepeatedly(state, stones, photos));
}

// Saves a new appraisal (not timed) and deletes it again, as the client's items and the reports delete.
void StoreDelete(benchmark::State& state, const StoreFolder& store, int stones, int photos)
{
    OpenStore(store, stones, photos);
    for (auto _ : state) {
        state.PauseTiming();
        BuildAppraisal(stones, photos); // the last delete took the files the saved photos named
        const bool saved = static_cast<bool>(SaveAppraisal());
        state.ResumeTiming();
        if (!saved || !DeleteAppraisal(curJewelry.numJewelry_ID)) {
            state.SkipWithError("save or delete failed");
            break;
        }
    }
}

constexpr int kDeletesInACommand = 200;

// Saves that many new appraisals (not timed) and deletes them again in one command, as Reports deletes a
// marked list: each delete a transaction of its own, the folder read once between them. photos: the
// folder the appraisals' pictures go to (an empty one for the same deletes without pictures).
void StoreDeleteMany(benchmark::State& state, const StoreFolder& store, const QString& photos, int stones, int pictures)
{
    OpenStore(store, stones, pictures);
    appshell::txtPhotosPath = photos;
    QDir().mkpath(photos);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int32_t> saved;
        for (int i = 0; i < kDeletesInACommand; ++i) {
            BuildAppraisal(stones, pictures);
            if (!SaveAppraisal()) {
                break;
            }
            saved.push_back(curJewelry.numJewelry_ID);
        }
        state.ResumeTiming();
        bool deleted = saved.size() == std::size_t(kDeletesInACommand);
        {
            const SharedFolderRead read;
            for (const int32_t id : saved) {
                deleted = DeleteAppraisal(id) && deleted;
            }
        }
        if (!deleted) {
            state.SkipWithError("save or delete failed");
            break;
        }
    }
    state.SetLabel(std::to_string(kDeletesInACommand) + " deletes");
}

// A save that begins while the read of the folder for the version the save before replaced has begun
// on its thread (not timed: the wait for it); with readFirst, the same save once that read is done (the
// same pause before it, no read meanwhile).
void StoreSaveDuringRead(benchmark::State& state, const StoreFolder& store, int stones, int photos, bool readFirst)
{
    OpenStore(store, stones, photos);
    std::mutex mutex;
    std::condition_variable begun;
    bool reading = false;
    SetPictureSaveHook([&](PictureSaveStage stage) {
        if (stage == PictureSaveStage::BeforeFolderRead) {
            const std::lock_guard<std::mutex> guard(mutex);
            reading = true;
            begun.notify_all();
        }
    });
    int32_t previous = -1;
    for (int i = 0; i < 2; ++i) { // the second replaces the first: its read comes
        if (SaveAppraisal(previous)) {
            previous = curJewelry.numJewelry_ID;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        BuildAppraisal(stones, photos);
        {
            std::unique_lock<std::mutex> guard(mutex);
            if (!begun.wait_for(guard, std::chrono::seconds(10), [&] { return reading; })) {
                state.SkipWithError("no read began");
                break;
            }
            reading = false;
        }
        if (readFirst) {
            WaitForPictureCleanup();
        }
        state.ResumeTiming();
        if (!SaveAppraisal(previous)) {
            state.SkipWithError("save failed");
            break;
        }
        previous = curJewelry.numJewelry_ID;
    }
    WaitForPictureCleanup();
    SetPictureSaveHook({});
    RemoveFromStore(store, previous);
}

void RegisterStoreBenchmarks(const QString& data)
{
    struct Shape {
        const char* name;
        int stones;
        int photos;
    };
    for (const Shape shape : {Shape{"twenty_stones_five_photos", 20, 5}, Shape{"two_stones_one_photo", 2, 1}}) {
        for (const char* size : {"small", "big"}) {
            const StoreFolder store = StoreAt(data, QString::fromLatin1(size));
            const std::string suffix = std::string(shape.name) + "/" + size;
            benchmark::RegisterBenchmark(("Store/Save/" + suffix).c_str(), [=](benchmark::State& state) {
                StoreSave(state, store, shape.stones, shape.photos);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Store/RawSave/" + suffix).c_str(), [=](benchmark::State& state) {
                RawDb raw(store.database, store.photos);
                int64_t previous = 0;
                for (auto _ : state) {
                    previous = raw.SaveLikeTheSystem(previous, shape.stones, shape.photos);
                }
                raw.DeleteLikeTheSystem(previous, shape.photos);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Store/Load/" + suffix).c_str(), [=](benchmark::State& state) {
                StoreLoad(state, store, shape.stones, shape.photos);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Store/RawLoad/" + suffix).c_str(), [=](benchmark::State& state) {
                RawDb raw(store.database, store.photos);
                const int64_t jewelry = raw.SaveLikeTheSystem(0, shape.stones, shape.photos);
                for (auto _ : state) {
                    benchmark::DoNotOptimize(raw.LoadLikeTheSystem(jewelry));
                }
                raw.DeleteLikeTheSystem(jewelry, shape.photos);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Store/Delete/" + suffix).c_str(), [=](benchmark::State& state) {
                StoreDelete(state, store, shape.stones, shape.photos);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Store/RawDelete/" + suffix).c_str(), [=](benchmark::State& state) {
                RawDb raw(store.database, store.photos);
                for (auto _ : state) {
                    state.PauseTiming();
                    const int64_t jewelry = raw.SaveLikeTheSystem(0, shape.stones, shape.photos);
                    state.ResumeTiming();
                    raw.DeleteLikeTheSystem(jewelry, shape.photos);
                }
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("Store/DeleteMany/" + suffix).c_str(),
                                         [=](benchmark::State& state) {
                                             StoreDeleteMany(state, store, store.photos, shape.stones, shape.photos);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
            benchmark::RegisterBenchmark(("Store/DeleteManyWithoutPictures/" + suffix).c_str(),
                                         [=](benchmark::State& state) {
                                             StoreDeleteMany(state, store, Folder().filePath("NOPHOTOS/"), shape.stones,
                                                             0);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
            for (const bool readFirst : {false, true}) {
                const std::string name = readFirst ? "Store/SaveAfterRead/" : "Store/SaveDuringRead/";
                benchmark::RegisterBenchmark((name + suffix).c_str(),
                                             [=](benchmark::State& state) {
                                                 StoreSaveDuringRead(state, store, shape.stones, shape.photos,
                                                                     readFirst);
                                             })
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(20);
            }
        }
    }
    // Compact of the store's file in place, as the maintenance window compacts it (the rows stay as they
    // are; the text index is made anew). Its size after it, in bytes.
    for (const char* size : {"small", "big"}) {
        const StoreFolder store = StoreAt(data, QString::fromLatin1(size));
        benchmark::RegisterBenchmark((std::string("Store/Compact/") + size).c_str(),
                                     [store](benchmark::State& state) {
                                         dbAppraise.Close();
                                         for (auto _ : state) {
                                             platform::jet::CompactDatabaseInPlace(store.database);
                                         }
                                         state.counters["bytes"] = double(QFileInfo(store.database).size());
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    // One plain read of the folder's names, what a delete's read of its prefix takes.
    for (const char* size : {"small", "big"}) {
        const StoreFolder store = StoreAt(data, QString::fromLatin1(size));
        const auto read = [store](benchmark::State& state) {
            RawDb raw(store.database, store.photos);
            for (auto _ : state) {
                raw.RemovePrefix("no such prefix_");
            }
        };
        benchmark::RegisterBenchmark((std::string("Store/FolderRead/") + size).c_str(), read)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    UseFolderAsHome("[Intl]\r\nsShortDate=MM/dd/yyyy\r\n");
    for (int i = 1; i <= 5; ++i) {
        QFile picture(PictureSource(i));
        if (picture.open(QIODevice::WriteOnly)) {
            picture.write(QByteArray(40 * 1024, char('a' + i)));
        }
    }
    const QString generate = TakeOption(argc, argv, "generate");
    const QString data = TakeOption(argc, argv, "data");
    QCoreApplication app(argc, argv);
    if (!generate.isEmpty()) {
        GenerateStore(generate, QStringLiteral("small"), 10, 100, 10);
        GenerateStore(generate, QStringLiteral("big"), 25000, 100000, 300000);
        return 0;
    }
    if (!data.isEmpty()) {
        RegisterStoreBenchmarks(data);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dbAppraise.Close();
    return 0;
}
