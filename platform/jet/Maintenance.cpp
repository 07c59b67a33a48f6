#include "platform/jet/Maintenance.h"
#include "platform/jet/Leftovers.h"

#include "platform/jet/Internal.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/TextIndexCheck.h"
#include "platform/system/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform::jet {

using namespace detail;

namespace detail {

bool IsBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool IsDamage(int extended)
{
    if (extended == SQLITE_IOERR_DATA) {
        return true; // a page that failed its checksum
    }
    switch (extended & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_INTERRUPT:
        return false;
    default:
        return true;
    }
}

// vfs: the checked name, or the salvage one for a repair reading past pages that fail their check.
sqlite3* OpenForMaintenance(const QString& path, const char* vfs)
{
    if (!QFileInfo(path).isFile()) {
        throw JetError(err::FileNotFound, QStringLiteral("Could not find file \"%1\"").arg(path));
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, vfs);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        ThrowSqlite(nullptr, rc, path);
    }
    sqlite3_extended_result_codes(db, 1);
    WaitForOtherPrograms(db);
    const int read = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (read != SQLITE_OK) {
        const QString message = EngineMessage(db);
        sqlite3_close_v2(db);
        ThrowIfNameRefused();
        // Another program's lock past the wait is no sign of damage.
        if (IsBusy(read)) {
            throw JetError(err::RecordLocked,
                           QStringLiteral("\"%1\" is in use by another program (%2)").arg(path, message));
        }
        throw JetError(err::NotADatabase,
                       QStringLiteral("\"%1\" cannot be read: %2").arg(path, message));
    }
    return db;
}

// The number a pragma gives (0 when it cannot be read).
int64_t PragmaNumber(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    int64_t number = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        number = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return number;
}

int64_t PageCount(sqlite3* db)
{
    return PragmaNumber(db, "PRAGMA main.page_count");
}


// The cores this process may run on (a process bound to some of them has those).
int AvailableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1, int(std::thread::hardware_concurrency()));
}

namespace {

// Work on connections of their own, side by side, on a thread for each part or, where the cores are fewer,
// a thread for each core taking the parts largest first: more threads than cores would share the largest
// part's core and draw it out. The first part to fail stops the others (each connection is interrupted,
// and again at its next page read; a part not begun is not begun) and its error is thrown once all have
// ended. Progress goes by the pages the parts read and is told from the calling thread only: the bar is
// no thread's but the program's.
class SideBySide {
public:
    using Work = std::function<void(const std::atomic<bool>& stopped)>;
    void Add(sqlite3* db, int64_t expectedPages, Work work)
    {
        parts_.push_back(Part{db, std::max<int64_t>(expectedPages, 1), std::move(work)});
    }
    void Run(WorkProgress& progress, int from, int to);

private:
    struct Part {
        sqlite3* db;
        int64_t expected;
        Work work;
    };
    std::vector<Part> parts_;
};

void SideBySide::Run(WorkProgress& progress, int from, int to)
{
    progress.Tell(from);
    const size_t n = parts_.size();
    std::unique_ptr<std::atomic<int64_t>[]> read(new std::atomic<int64_t>[n]);
    std::atomic<bool> stopped{false};
    std::vector<std::unique_ptr<PagesReadWatch>> watches;
    for (size_t i = 0; i < n; ++i) {
        read[i] = 0;
        sqlite3* db = parts_[i].db;
        std::atomic<int64_t>* mine = &read[i];
        const int64_t before = PagesRead(db);
        watches.push_back(std::make_unique<PagesReadWatch>(db, [mine, before, db, &stopped](int64_t pages) {
            mine->store(pages - before, std::memory_order_relaxed);
            // An interrupt given between two statements of a part is lost: the next page it reads stops it.
            if (stopped.load(std::memory_order_relaxed)) {
                sqlite3_interrupt(db);
            }
        }));
    }
    std::mutex mutex;
    std::condition_variable ended;
    size_t done = 0;
    std::exception_ptr first;
    const auto fail = [&](std::exception_ptr failure) {
        if (!first) {
            first = std::move(failure);
            stopped = true;
            for (const Part& part : parts_) {
                sqlite3_interrupt(part.db);
            }
        }
    };
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return parts_[a].expected > parts_[b].expected; });
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        for (size_t k; (k = next.fetch_add(1)) < n;) {
            const size_t i = order[k];
            std::exception_ptr failure;
            try {
                if (!stopped) {
                    parts_[i].work(stopped);
                }
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard<std::mutex> hold(mutex);
            if (failure) {
                fail(failure);
            }
            ++done;
            ended.notify_all();
        }
    };
    const size_t workers = std::min(n, size_t(AvailableCores()));
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t t = 0; t < workers; ++t) {
        try {
            threads.emplace_back(worker);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(mutex);
            fail(std::current_exception());
            if (threads.empty()) {
                done = n; // no thread to take the parts
            }
            break;
        }
    }
    {
        std::unique_lock<std::mutex> hold(mutex);
        while (done < n) {
            ended.wait_for(hold, std::chrono::milliseconds(100));
            hold.unlock();
            int64_t sum = 0;
            int64_t all = 0;
            for (size_t i = 0; i < n; ++i) {
                sum += std::min(read[i].load(std::memory_order_relaxed), parts_[i].expected);
                all += parts_[i].expected;
            }
            progress.Tell(from + int(std::min<int64_t>(std::max(0, to - from - 1), (to - from) * sum / all)));
            hold.lock();
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    watches.clear();
    if (first) {
        std::rethrow_exception(first);
    }
    progress.Tell(to);
}

// A connection of its own to the file, in a read transaction begun at once; with writeLock one that holds
// the file's write lock too (taken first, so that no other writer can be waiting on our read lock). Null
// when writeLock is asked of a file that cannot be written.
sqlite3* OpenReading(const QString& file, const QString& path, bool writeLock, bool bigCache)
{
    sqlite3* db = nullptr;
    // Each connection is one thread's: the engine's own locking would be pure cost.
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db,
                             (writeLock ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX,
                             CheckedVfs());
    if (rc == SQLITE_OK && writeLock && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        WaitForOtherPrograms(db);
        if (bigCache) {
            // The pages of an index are read again for every row of its table.
            sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
        }
        rc = sqlite3_exec(db, writeLock ? "BEGIN IMMEDIATE" : "BEGIN", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        try {
            ThrowSqlite(db, rc, QStringLiteral("check of \"%1\"").arg(path));
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    return db;
}

// The engine's check on a connection of its own.
void EngineCheck(sqlite3* db, const QString& path)
{
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &s, nullptr);
    QString found;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) {
        ThrowSqlite(db, rc, QStringLiteral("check of \"%1\"").arg(path));
    }
    if (found != QLatin1String("ok")) {
        throw JetError(err::NotADatabase, QStringLiteral("\"%1\" is damaged: %2").arg(path, found));
    }
}

// FTS5's check of a text index against its table's rows, its disagreement told as damage.
void FtsCheck(sqlite3* db, const QString& path, const QString& index)
{
    const int rc = CheckTextIndexAgainstRows(db, index);
    if ((rc & 0xff) == SQLITE_CORRUPT) {
        throw JetError(err::NotADatabase, QStringLiteral("\"%1\" is damaged: the search index of %2 does not hold its rows (%3)")
                                              .arg(path, index.mid(TextIndexName(QString()).size()), EngineMessage(db)));
    }
    if (rc != SQLITE_OK) {
        ThrowSqlite(db, rc, QStringLiteral("check of \"%1\"").arg(path));
    }
}

} // namespace

int CheckTextIndexAgainstRows(sqlite3* db, const QString& index)
{
    // The rank 1 compares an index of another table's rows with those rows, not only with itself.
    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('integrity-check', 1)").arg(QuoteIdentifier(index)).toUtf8();
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

// The engine's check of the whole file, every page read through its checksum. A page put back from an
// older copy (a lost write) keeps a valid checksum of its own, yet its rows disagree with the file's
// indexes and other pages: anything but "ok" is damage (err::NotADatabase). Told as the part from..to of
// the progress.
void CheckWholeFile(sqlite3* db, const QString& path, WorkProgress& progress, int from, int to, bool textIndexes)
{
    // The pages of an index are read again for every row of its table: kept in memory, as the layer's
    // connections keep them.
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    {
        // The engine reads every page once walking the trees and the tables' pages again checking their
        // rows: about twice the file.
        const PagesReadWatch watch = progress.Part(db, from, to, 2 * PageCount(db));
        EngineCheck(db, path);
    }
    if (textIndexes) {
        CheckTextIndexes(db, path);
    }
    progress.Tell(to);
}

// FTS5's own check of each text index against its table's rows, which the engine's check does not read
// inside: an index page put back from an older copy keeps a valid checksum and misses rows. The check
// is a command given as an INSERT, which a read-only connection refuses: it gets one of its own.
void CheckTextIndexes(sqlite3* db, const QString& path)
{
    const QStringList indexes = TextIndexTables(db);
    if (indexes.isEmpty()) {
        return;
    }
    sqlite3* own = nullptr;
    struct Closer {
        sqlite3*& db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{own};
    sqlite3* checker = db;
    if (sqlite3_db_readonly(db, "main") == 1) {
        const char* file = sqlite3_db_filename(db, "main");
        if (sqlite3_open_v2(file, &own, SQLITE_OPEN_READWRITE, CheckedVfs()) != SQLITE_OK) {
            ThrowSqlite(own, sqlite3_errcode(own), QStringLiteral("check of \"%1\"").arg(path));
        }
        sqlite3_extended_result_codes(own, 1);
        WaitForOtherPrograms(own);
        checker = own;
    }
    for (const QString& index : indexes) {
        FtsCheck(checker, path, index);
    }
}


struct WholeFileCheck::Parts {
    QString path;
    std::vector<sqlite3*> connections;
    SideBySide work;
    sqlite3* fts = nullptr;
    std::unique_ptr<TextIndexCheck> rows;
};

namespace {

// The pieces the rows and the entries of a text index are each cut in, a connection and thread for each:
// one where the cores are taken by the engine's check, the copy and these two; up to three where more
// are free.
int TextCheckPieces()
{
    return std::clamp((AvailableCores() - 2) / 2, 1, 3);
}

} // namespace

WholeFileCheck::WholeFileCheck(const QString& file, const QString& path, bool textIndexes)
    : parts_(std::make_unique<Parts>())
{
    Parts& p = *parts_;
    p.path = path;
    try {
        sqlite3* fts = nullptr;
        QStringList indexes;
        if (textIndexes) {
            // The write lock first: the read locks after it are taken while no writer can be waiting.
            fts = OpenReading(file, path, true, false);
            if (!fts) {
                return;
            }
            p.connections.push_back(fts);
            indexes = TextIndexTables(fts);
        }
        sqlite3* engine = OpenReading(file, path, false, true);
        p.connections.push_back(engine);
        const int64_t pages = PageCount(engine);
        // The engine reads every page once walking the trees and the tables' pages again checking their rows.
        p.work.Add(engine, 2 * pages, [&p, engine](const std::atomic<bool>&) { EngineCheck(engine, p.path); });
        if (!indexes.isEmpty()) {
            // The rows against the index, and the index's own structure, on connections of their own begun
            // in the same state; FTS5 checks an index this check does not read beside them.
            p.fts = fts;
            std::vector<sqlite3*> readers;
            const int pieces = TextCheckPieces();
            for (int i = 0; i < 2 * pieces; ++i) {
                readers.push_back(OpenReading(file, path, false, false));
                p.connections.push_back(readers.back());
            }
            p.rows = std::make_unique<TextIndexCheck>(readers, indexes);
            TextIndexCheck* rows = p.rows.get();
            for (size_t i = 0; i < rows->parts(); ++i) {
                p.work.Add(rows->connection(i), pages / (4 * pieces),
                           [rows, i](const std::atomic<bool>& stopped) { rows->RunPart(i, stopped); });
            }
            QStringList unread;
            for (const QString& index : indexes) {
                if (!rows->indexes().contains(index)) {
                    unread << index;
                }
            }
            if (!unread.isEmpty()) {
                p.work.Add(fts, pages, [&p, fts, unread](const std::atomic<bool>&) {
                    for (const QString& index : unread) {
                        FtsCheck(fts, p.path, index);
                    }
                });
            }
        }
        ready_ = true;
    } catch (...) {
        for (sqlite3* db : p.connections) {
            sqlite3_close_v2(db);
        }
        p.connections.clear();
        throw;
    }
}

WholeFileCheck::~WholeFileCheck()
{
    // Closing ends each read transaction, which changed nothing.
    for (sqlite3* db : parts_->connections) {
        sqlite3_close_v2(db);
    }
}

void WholeFileCheck::RunBeside(WorkProgress& progress, int from, int to, sqlite3* db, int64_t copyPages,
                               const std::function<void(const std::atomic<bool>& stopped)>& copy)
{
    Parts& p = *parts_;
    p.work.Add(db, copyPages, copy);
    p.work.Run(progress, from, to);
    // What the layer's check finds is damage only when FTS5's own check against the rows finds it too.
    if (p.rows) {
        for (const QString& index : p.rows->Disagreeing()) {
            FtsCheck(p.fts, p.path, index);
        }
    }
}


EngineExclusiveLock::EngineExclusiveLock(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        return;
    }
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, CheckedVfs()) != SQLITE_OK) {
        release();
        return;
    }
    WaitForOtherPrograms(db_);
    const int rc = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    LockWaitOver();
    if (IsBusy(rc)) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
        release();
        throw JetError(err::RecordLocked,
                       QStringLiteral("\"%1\" is in use by another program (%2)").arg(path, message));
    }
    if (rc != SQLITE_OK) {
        release();
    }
}

void ExclusiveOrThrow(FileLock& lock, const QString& path)
{
    if (!lock.Acquire(path, true)) {
        throw JetError(err::FileLocked, QStringLiteral("\"%1\" is open in a program; close it first").arg(path));
    }
}

namespace {

// Something is at the name and it is no plain file (a dangling link counts).
bool NoPlainFileAt(const QString& name)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(name).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

// A plain file at path that this user may not write: its mode (for root too, whom the system would let
// write it), or a disk mounted read-only.
bool CannotBeWritten(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const uid_t user = ::geteuid();
    if (st.st_uid == user && (st.st_mode & S_IWUSR) == 0) {
        return true;
    }
    if (user == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    return ::access(name.constData(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

} // namespace

MaintainedFile::MaintainedFile(const QString& path, const std::function<QStringList(const QString& file)>& workingNames)
    : file_(path)
{
    const QFileInfo named(path);
    if (named.isSymLink() && !named.canonicalFilePath().isEmpty()) {
        // Every program opens the file by the link's name and takes that name's lock.
        ExclusiveOrThrow(linkLock_, path);
        file_ = named.canonicalFilePath();
    }
    for (const QString& name : QStringList{file_ + QStringLiteral("-journal")} + workingNames(file_)) {
        if (NoPlainFileAt(name)) {
            throw NotAPlainFileError(name);
        }
    }
    if (CannotBeWritten(file_)) {
        throw JetError(err::ReadOnly, QStringLiteral("\"%1\" is read-only (its mode, or the disk it is on, does not let "
                                                     "it be written), so it was left as it is")
                                          .arg(file_));
    }
}

void ThrowCopyNotMade(const QString& path, const QString& copy, int otherwise, const QString& why)
{
    for (const QString& name : {copy, copy + QStringLiteral("-journal")}) {
        if (!NoPlainFileAt(name)) {
            QFile::remove(name);
        }
    }
    const std::optional<qint64> room = platform::system::FreeDiskSpace(QFileInfo(copy).absolutePath());
    const qint64 size = QFileInfo(path).size();
    if (room && *room < size) {
        throw JetError(err::DiskFull, QStringLiteral("The disk holding \"%1\" has %2 bytes free, less than the %3 "
                                                     "the file takes, so \"%4\" could not be made; the file is as it was")
                                          .arg(path)
                                          .arg(*room)
                                          .arg(size)
                                          .arg(copy));
    }
    throw JetError(otherwise, why);
}

// The copy has checksums in every page, whether the source has them or not. Told as the part from..to
// of the progress: the source's pages read once.
void VacuumInto(sqlite3* db, const QString& destination, WorkProgress& progress, int from, int to)
{
    {
        const PagesReadWatch watch = progress.Part(db, from, to, PageCount(db));
        VacuumInto(db, destination);
    }
    progress.Tell(to);
}

void VacuumInto(sqlite3* db, const QString& destination)
{
    const ChecksummedTarget target(db, destination);
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray target = destination.toUtf8();
        sqlite3_bind_text(s, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(s);
        sqlite3_finalize(s);
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        ThrowSqlite(db, rc, QStringLiteral("compact into \"%1\"").arg(destination));
    }
}

namespace {

// The folders whose names a flush after a rename could not write to the disk, since they were last asked for.
thread_local QStringList foldersNotFlushed;

// Renames from over to, then writes the names of the folders through to the disk: a power cut after the
// work has said it is done brings back neither the old file nor no file. The reason when it failed.
std::optional<QString> RenameReachingDisk(const QString& from, const QString& to)
{
    errno = 0;
    if (!platform::system::ReplaceFile(from, to)) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    const QString folder = QFileInfo(to).absolutePath();
    FlushFolderNoting(folder);
    if (QFileInfo(from).absolutePath() != folder) {
        FlushFolderNoting(QFileInfo(from).absolutePath());
    }
    return std::nullopt;
}

} // namespace

void FlushFolderNoting(const QString& folder)
{
    if (!platform::system::FlushFolderToDisk(folder) && !foldersNotFlushed.contains(folder)) {
        foldersNotFlushed << folder;
    }
}

void SwapIn(const QString& fresh, const QString& path)
{
    if (const std::optional<QString> why = RenameReachingDisk(fresh, path)) {
        QFile::remove(fresh);
        throw JetError(err::DiskIo, QStringLiteral("Could not replace \"%1\": %2").arg(path, *why));
    }
}

// ---- text indexes at compact and repair ----

// The text indexes of the file: their virtual tables (the tables beside them hold their pages), and
// with definitions given, each one's CREATE statement.
QStringList TextIndexTables(sqlite3* db, QStringList* definitions)
{
    QStringList names;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND substr(name, 1, 10) = "
                           "'_jet_text_' AND sql LIKE 'CREATE VIRTUAL TABLE%'",
                           -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            if (definitions) {
                *definitions << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            }
        }
    }
    sqlite3_finalize(s);
    return names;
}

// The definition of a text index as the layer makes it now, from the stored one: one made before the index
// kept places gets them when it is made again. Its name (which names its table) and its fields are read by
// SQLite in a database of its own, where the index's pages, perhaps damaged, are never read. A definition
// that makes no such index is kept as it is.
QString CurrentTextIndexDefinition(const QString& stored)
{
    sqlite3* scratch = nullptr;
    QString index;
    QStringList fields;
    if (sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const QByteArray utf8 = stored.toUtf8();
        sqlite3_stmt* s = nullptr;
        const bool made = sqlite3_prepare_v2(scratch, utf8.constData(), int(utf8.size()), &s, nullptr) == SQLITE_OK &&
                          sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        s = nullptr;
        const char* virtualTable = "SELECT name FROM pragma_table_list WHERE type = 'virtual'";
        if (made && sqlite3_prepare_v2(scratch, virtualTable, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            index = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
        s = nullptr;
        if (!index.isEmpty() &&
            sqlite3_prepare_v2(scratch, "SELECT name FROM pragma_table_info(?1)", -1, &s, nullptr) == SQLITE_OK) {
            const QByteArray name = index.toUtf8();
            sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW) {
                fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(scratch);
    const QString prefix = TextIndexName(QString());
    if (fields.isEmpty() || !index.startsWith(prefix)) {
        return stored;
    }
    return TextIndexDefinition(index.mid(prefix.size()), fields);
}

// The leaf size a text index keeps (FTS5's own when it keeps none); 0 when it cannot be read.
int StoredLeafSize(sqlite3* db, const QString& index)
{
    constexpr int kFtsLeaf = 4050;
    const QByteArray sql = QStringLiteral("SELECT v FROM %1 WHERE k = 'pgsz'")
                               .arg(QuoteIdentifier(index + QStringLiteral("_config")))
                               .toUtf8();
    sqlite3_stmt* s = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(s);
        size = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : rc == SQLITE_DONE ? kFtsLeaf : 0;
    }
    sqlite3_finalize(s);
    return size;
}

// Makes text indexes of the file again from their tables' rows, in one transaction: every one (all), or
// only those an earlier version made (another definition or leaf size). The engine's check of the file
// does not read inside an index's pages, and the index's own check does not compare it with the rows, so
// in a file without page checksums a damaged or stale index is only ever mended by building it anew.
// False, and the file as it was, when an index cannot be rebuilt (its own pages are too damaged to be
// opened); another program writing the file throws err::RecordLocked.
bool RebuildTextIndexes(sqlite3* db, const QString& path, bool all)
{
    QStringList definitions;
    const QStringList indexes = TextIndexTables(db, &definitions);
    if (indexes.isEmpty()) {
        return true;
    }
    const int begun = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (IsBusy(begun)) {
        throw JetError(err::RecordLocked, QStringLiteral("\"%1\" is in use by another program (%2)")
                                              .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    // A file that cannot be written, a full or failing disk: said as what it is, never taken for damage.
    const auto throwIfNoDamage = [&](int rc) {
        if (rc != SQLITE_OK && !IsDamage(sqlite3_extended_errcode(db))) {
            const int extended = sqlite3_extended_errcode(db);
            const QString message = EngineMessage(db);
            if (sqlite3_get_autocommit(db) == 0) {
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            ThrowSqlite(nullptr, extended, QStringLiteral("rebuilding the text indexes of \"%1\": %2").arg(path, message));
        }
    };
    throwIfNoDamage(begun);
    bool ok = begun == SQLITE_OK;
    const int leafSize = TextIndexLeafSize(db);
    // An index made before places were kept is made with them (its triggers name it and stay).
    for (qsizetype i = 0; ok && i < indexes.size(); ++i) {
        const QString current = CurrentTextIndexDefinition(definitions[i]);
        bool refill = all;
        if (current != definitions[i]) {
            const QByteArray drop = QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(indexes[i])).toUtf8();
            ok = sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(db, current.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            refill = true;
        }
        refill = refill || StoredLeafSize(db, indexes[i]) != leafSize;
        if (ok && refill) {
            const QByteArray sql = RefillTextIndexSql(indexes[i], leafSize).toUtf8();
            const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
            throwIfNoDamage(rc);
            ok = rc == SQLITE_OK;
        }
    }
    if (ok) {
        const int committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        throwIfNoDamage(committed);
        ok = committed == SQLITE_OK;
    }
    if (!ok && sqlite3_get_autocommit(db) == 0) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

// Makes the text indexes of a file no program has open (a fresh copy) again from nothing, for indexes
// whose own pages are too damaged to be rebuilt in place: their tables dropped, their entry taken out
// of the schema, and each created anew from its definition and filled from the rows.
bool RemakeTextIndexes(const QString& file)
{
    const auto exec = [](sqlite3* db, const QString& sql) {
        return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, CheckedVfs()) == SQLITE_OK;
    QStringList definitions;
    QStringList indexes = ok ? TextIndexTables(db) : QStringList();
    ok = ok && exec(db, QStringLiteral("BEGIN"));
    for (const QString& index : indexes) {
        sqlite3_stmt* s = nullptr;
        ok = ok && sqlite3_prepare_v2(db,
                                      "SELECT type, name, sql FROM sqlite_schema WHERE name = ?1 OR (type = 'table' "
                                      "AND name IN (?1 || '_data', ?1 || '_idx', ?1 || '_docsize', ?1 || '_config', "
                                      "?1 || '_content'))",
                                      -1, &s, nullptr) == SQLITE_OK;
        QStringList parts;
        if (ok) {
            const QByteArray name = index.toUtf8();
            sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW) {
                const QString entry = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
                if (entry == index) {
                    definitions << CurrentTextIndexDefinition(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))));
                } else {
                    parts << entry;
                }
            }
        }
        sqlite3_finalize(s);
        for (const QString& part : parts) {
            ok = ok && exec(db, QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(part)));
        }
        // The index's own entry holds no pages: taking it out of the schema leaves nothing behind.
        ok = ok && exec(db, QStringLiteral("PRAGMA writable_schema = ON"));
        sqlite3_stmt* remove = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "DELETE FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1, &remove,
                                      nullptr) == SQLITE_OK;
        if (ok) {
            const QByteArray name = index.toUtf8();
            sqlite3_bind_text(remove, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(remove) == SQLITE_DONE;
        }
        sqlite3_finalize(remove);
        exec(db, QStringLiteral("PRAGMA writable_schema = OFF"));
    }
    ok = ok && definitions.size() == indexes.size() && exec(db, QStringLiteral("COMMIT"));
    sqlite3_close_v2(db);
    db = nullptr;
    // A new connection reads the schema without the old entries.
    ok = ok && sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, CheckedVfs()) == SQLITE_OK;
    ok = ok && exec(db, QStringLiteral("BEGIN"));
    const int leafSize = ok ? TextIndexLeafSize(db) : 0;
    for (qsizetype i = 0; ok && i < indexes.size(); ++i) {
        ok = exec(db, definitions[i]) && exec(db, RefillTextIndexSql(indexes[i], leafSize));
    }
    ok = ok && exec(db, QStringLiteral("COMMIT"));
    sqlite3_close_v2(db);
    return ok;
}

} // namespace detail

namespace {

uint32_t Get4(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Whether the pages of a copy with checksums that the engine's check does not read (the leaves of its free
// list, which it counts but never reads) read back through their checksums, on a connection of its own;
// that check reads every other page through its checksum, and a page no tree, free list or map holds is
// damage to it.
bool FreePagesReadBack(sqlite3* db)
{
    sqlite3_file* file = nullptr;
    const int64_t pageSize = PragmaNumber(db, "PRAGMA page_size");
    const int64_t pages = PageCount(db);
    if (pageSize < 512 || sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods) {
        return false;
    }
    std::vector<unsigned char> page(static_cast<size_t>(pageSize));
    const auto read = [&](int64_t n) {
        return file->pMethods->xRead(file, page.data(), int(pageSize), (n - 1) * pageSize) == SQLITE_OK;
    };
    if (!read(1)) {
        return false;
    }
    const int64_t perTrunk = (pageSize - page[20]) / 4 - 2;
    std::vector<int64_t> leaves;
    // A free list that loops or leaves the file is the engine's check's to find: the walk only ends.
    int64_t trunk = Get4(page.data() + 32);
    for (int64_t walked = 0; trunk >= 2 && trunk <= pages && walked < pages; ++walked) {
        if (!read(trunk)) {
            return false;
        }
        const int64_t count = std::min<int64_t>(Get4(page.data() + 4), perTrunk);
        for (int64_t k = 0; k < count; ++k) {
            leaves.push_back(Get4(page.data() + 8 + 4 * k));
        }
        trunk = Get4(page.data());
    }
    const int64_t lockByte = LockBytePage(uint32_t(pageSize));
    for (const int64_t leaf : leaves) {
        if (leaf >= 2 && leaf <= pages && leaf != lockByte && !read(leaf)) {
            return false;
        }
    }
    return true;
}

// A connection to a closed copy, its schema read; throws what the engine says when it cannot be read.
sqlite3* OpenCopy(const QString& copy, int flags)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(copy.toUtf8().constData(), &db, flags, CheckedVfs());
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        try {
            ThrowSqlite(db, rc, copy);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    return db;
}

// The whole-file check of a closed copy that nobody else opens, told as the part from..to; with
// checksums its pages are read back through them beside the check. The copy holds the source's pages as
// they are, so its check is the source's and holds no lock of it. False when a page does not read back.
bool CheckCopy(const QString& copy, const QString& source, bool checksums, WorkProgress& progress, int from, int to)
{
    WholeFileCheck check(copy, source, true);
    sqlite3* db = OpenCopy(copy, SQLITE_OPEN_READONLY);
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    if (!check.ready()) {
        CheckWholeFile(db, source, progress, from, to);
        return !checksums || FreePagesReadBack(db);
    }
    bool whole = true;
    check.RunBeside(progress, from, to, db,
                    checksums ? std::max<int64_t>(1, PragmaNumber(db, "PRAGMA freelist_count")) : 1,
                    [&](const std::atomic<bool>& stopped) { whole = !checksums || stopped || FreePagesReadBack(db); });
    return whole;
}

// A copy checked beside its making: the rows of the source's text indexes are read (on connections of
// their own, in the state the copy takes) beside the copy, and once it is made, the engine's check of the
// copy, the indexes' entries read in the copy, and its free pages read back. The source's read lock is held
// while the copy and the rows last; the copy's check holds nothing of it. Not begun (begun() false) for a
// source that cannot be written (its write lock is taken first, so that no writer is waiting on our read
// locks while the others are taken) or whose text indexes this check does not all read: the copy is then
// checked whole once made.
class CopyBeside {
public:
    CopyBeside(const QString& source, sqlite3* from) : source_(source), from_(from)
    {
        sqlite3* holder = OpenReading(source, source, true, false);
        if (!holder) {
            return;
        }
        struct Closer {
            sqlite3*& db;
            ~Closer() { sqlite3_close_v2(db); }
        } closer{holder};
        const QStringList indexes = TextIndexTables(holder);
        if (indexes.isEmpty()) {
            return;
        }
        if (sqlite3_exec(from, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
            ThrowSqlite(from, sqlite3_errcode(from), QStringLiteral("copy of \"%1\"").arg(source));
        }
        reading_ = true;
        pages_ = PageCount(holder);
        // The copy and the rows side by side, then the check and the entries: a core for each.
        const int pieces = std::clamp(AvailableCores() - 1, 1, 3);
        try {
            for (int i = 0; i < pieces; ++i) {
                readers_.push_back(Reading(source, source, false));
            }
            // The parts of the entries read the copy once it is made: until then they name the rows'.
            std::vector<sqlite3*> connections = readers_;
            connections.insert(connections.end(), readers_.begin(), readers_.end());
            check_ = std::make_unique<TextIndexCheck>(connections, indexes);
        } catch (...) {
            Release();
            throw;
        }
        if (check_->indexes().size() != indexes.size()) {
            Release();
            check_.reset();
        }
    }
    ~CopyBeside()
    {
        Release();
        for (sqlite3* db : copies_) {
            sqlite3_close_v2(db);
        }
    }
    CopyBeside(const CopyBeside&) = delete;
    CopyBeside& operator=(const CopyBeside&) = delete;
    bool begun() const { return check_ != nullptr; }

    // The copy (copy, reading from) beside the rows, told as the part from..to; the first failure is thrown
    // once both have ended.
    void Copy(WorkProgress& progress, int from, int to, const std::function<void()>& copy)
    {
        SideBySide work;
        work.Add(from_, pages_, [&](const std::atomic<bool>&) { copy(); });
        for (size_t i = 0; i < check_->parts(); ++i) {
            if (check_->ReadsRows(i)) {
                work.Add(check_->connection(i), pages_ / 4,
                         [this, i](const std::atomic<bool>& stopped) { check_->RunPart(i, stopped); });
            }
        }
        work.Run(progress, from, to);
    }

    // The check of the copy made, told as the part from..to: false when a free page does not read back.
    bool CheckCopy(const QString& copy, bool checksums, WorkProgress& progress, int from, int to)
    {
        const auto open = [&](bool bigCache) {
            copies_.push_back(Reading(copy, source_, bigCache));
            return copies_.back();
        };
        SideBySide work;
        sqlite3* engine = open(true);
        work.Add(engine, 2 * pages_, [this, engine](const std::atomic<bool>&) { EngineCheck(engine, source_); });
        for (size_t i = 0; i < check_->parts(); ++i) {
            if (!check_->ReadsRows(i)) {
                check_->SetConnection(i, open(false));
                work.Add(check_->connection(i), pages_ / 4,
                         [this, i](const std::atomic<bool>& stopped) { check_->RunPart(i, stopped); });
            }
        }
        bool whole = true;
        if (checksums) {
            sqlite3* back = open(false);
            work.Add(back, std::max<int64_t>(1, PragmaNumber(back, "PRAGMA freelist_count")),
                     [back, &whole](const std::atomic<bool>& stopped) { whole = stopped || FreePagesReadBack(back); });
        }
        work.Run(progress, from, to);
        const QStringList disagreeing = check_->Disagreeing();
        if (!disagreeing.isEmpty()) {
            // What the layer's check finds is damage only when FTS5's own check against the rows finds it too,
            // an INSERT that the others' read transactions would keep waiting.
            for (sqlite3* db : copies_) {
                sqlite3_close_v2(db);
            }
            copies_.clear();
            sqlite3* fts = OpenCopy(copy, SQLITE_OPEN_READWRITE);
            copies_.push_back(fts);
            for (const QString& index : disagreeing) {
                FtsCheck(fts, source_, index);
            }
        }
        return whole;
    }

    // Ends every read of the source.
    void Release()
    {
        // Closing ends each read transaction, which changed nothing.
        for (sqlite3* db : readers_) {
            sqlite3_close_v2(db);
        }
        readers_.clear();
        for (size_t i = 0; check_ && i < check_->parts(); ++i) {
            if (check_->ReadsRows(i)) {
                check_->SetConnection(i, nullptr);
            }
        }
        if (reading_) {
            reading_ = false;
            sqlite3_exec(from_, "COMMIT", nullptr, nullptr, nullptr);
        }
    }

private:
    // A connection of the check: the engine's keeps a large cache, the others read their tables in order
    // and keep little.
    static sqlite3* Reading(const QString& file, const QString& path, bool bigCache)
    {
        sqlite3* db = OpenReading(file, path, false, bigCache);
        if (!bigCache) {
            sqlite3_exec(db, "PRAGMA cache_size=-256", nullptr, nullptr, nullptr);
        }
        return db;
    }

    QString source_;
    sqlite3* from_;
    bool reading_ = false;
    int64_t pages_ = 0;
    std::vector<sqlite3*> readers_;
    std::vector<sqlite3*> copies_;
    std::unique_ptr<TextIndexCheck> check_;
};

void CopyDatabaseChecking(const QString& source, const QString& destination, const CheckProgress* check)
{
    if (QFileInfo::exists(destination)) {
        throw JetError(err::DatabaseExists, QStringLiteral("Database \"%1\" already exists").arg(destination));
    }
    if (!QFileInfo(source).isFile()) {
        throw JetError(err::FileNotFound, QStringLiteral("Could not find file \"%1\"").arg(source));
    }
    // A copy cut off by a kill leaves only this name, noted in the lock of the copy's name: the next copy
    // there clears it.
    const QString partial = destination + QStringLiteral(".partial");
    FileLock lock;
    ExclusiveOrThrow(lock, destination);
    const WorkingFiles working(lock, destination, [&] {
        return WorkingNames{{partial, partial + QStringLiteral("-journal")}, {}, {}};
    });
    const auto dropCopy = [&] {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
    };
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    struct Closer {
        sqlite3*& a;
        sqlite3*& b;
        ~Closer()
        {
            sqlite3_close_v2(a);
            sqlite3_close_v2(b);
            LockWaitOver();
        }
    } closer{from, to};
    int rc = sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, CheckedVfs());
    if (rc != SQLITE_OK) {
        ThrowSqlite(nullptr, rc, source);
    }
    sqlite3_extended_result_codes(from, 1);
    WaitForOtherPrograms(from);
    if (sqlite3_exec(from, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowSqlite(from, sqlite3_errcode(from), QStringLiteral("copy of \"%1\"").arg(source));
    }
    rc = sqlite3_open_v2(partial.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, CheckedVfs());
    if (rc != SQLITE_OK) {
        QFile::remove(partial);
        throw JetError(err::CannotOpen, QStringLiteral("Could not create \"%1\"").arg(partial));
    }
    sqlite3_extended_result_codes(to, 1);
    // The pages are copied with their reserve: a copy of a file with checksums keeps them.
    const bool checksums = ChecksumKindOf(from) != ChecksumKind::None;
    if (checksums) {
        StampFromNow(to);
    }
    // The copy's commit syncs it to the disk before it gets its name.
    sqlite3_exec(to, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(to));
        sqlite3_close_v2(to);
        to = nullptr;
        QFile::remove(partial);
        throw JetError(err::DiskIo, QStringLiteral("Could not copy \"%1\": %2").arg(source, why));
    }
    // The copy reads the file in about a fifth of the time its check takes.
    constexpr int kCopied = kCheckedCopyShare;
    WorkProgress progress(check ? *check : CheckProgress());
    std::optional<CopyBeside> beside;
    if (check) {
        try {
            beside.emplace(source, from);
        } catch (...) {
            sqlite3_backup_finish(backup);
            sqlite3_close_v2(to);
            to = nullptr;
            dropCopy();
            throw;
        }
        LockWaitOver();
    }
    std::exception_ptr rowsFailed;
    if (beside && beside->begun()) {
        // All pages in one step, in the state the rows are read in; the source is not waited on.
        struct CopyEnded {};
        try {
            beside->Copy(progress, 0, kCopied - 1, [&] {
                rc = sqlite3_backup_step(backup, -1);
                if (rc != SQLITE_DONE) {
                    throw CopyEnded{}; // the rows are read for nothing
                }
            });
        } catch (const CopyEnded&) {
        } catch (...) {
            rowsFailed = std::current_exception();
        }
    } else {
        // All pages in one step: the copy is one state of the source, whose read lock is held for the copy
        // alone. A writer's commit in progress is waited for.
        const PagesReadWatch watch = progress.Part(from, 0, check ? kCopied : 100, PageCount(from));
        for (int waited = 0;; ++waited) {
            rc = sqlite3_backup_step(backup, -1);
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || !WaitOnce(waited)) {
                break;
            }
        }
        LockWaitOver();
    }
    sqlite3_backup_finish(backup);
    const int finished = sqlite3_errcode(to);
    const QString why = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(to);
    to = nullptr;
    if (beside) {
        beside->Release();
    }
    if (!rowsFailed && (rc != SQLITE_DONE || finished != SQLITE_OK)) {
        dropCopy();
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            throw JetError(err::RecordLocked, QStringLiteral("Could not copy \"%1\": %2").arg(source, why));
        }
        if (rc == SQLITE_IOERR_DATA) {
            throw JetError(err::NotADatabase, QStringLiteral("Could not copy \"%1\": %2").arg(source, why));
        }
        throw JetError(err::DiskIo,
                       QStringLiteral("Could not copy \"%1\" to \"%2\": %3").arg(source, destination, why));
    }
    if (check) {
        const QString spoilt =
            QStringLiteral("The copy of \"%1\" at \"%2\" does not read back as written").arg(source, destination);
        bool whole = false;
        try {
            if (rowsFailed) {
                std::rethrow_exception(rowsFailed);
            }
            whole = beside->begun() ? beside->CheckCopy(partial, checksums, progress, kCopied, 100)
                                    : CheckCopy(partial, source, checksums, progress, kCopied, 100);
        } catch (const JetError& error) {
            dropCopy();
            if (error.number() != err::NotADatabase) {
                throw;
            }
            // A copy that fails where its source passes was spoilt on its way to the disk.
            WorkProgress quiet{CheckProgress()};
            CheckWholeFile(from, source, quiet, 0, 100);
            throw JetError(err::DiskIo, spoilt);
        } catch (...) {
            dropCopy();
            throw;
        }
        if (!whole) {
            // The copy passed its check: a page spoilt on its way to the disk that no tree reaches.
            dropCopy();
            throw JetError(err::DiskIo, spoilt);
        }
    }
    SwapIn(partial, destination);
}

} // namespace

void CopyDatabase(const QString& source, const QString& destination)
{
    CopyDatabaseChecking(source, destination, nullptr);
}

void CopyCheckedDatabase(const QString& source, const QString& destination, const CheckProgress& progress)
{
    CopyDatabaseChecking(source, destination, &progress);
}

QStringList FoldersNotWrittenToDisk()
{
    QStringList folders;
    folders.swap(foldersNotFlushed);
    return folders;
}

void RemoveDatabaseFile(const QString& path)
{
    FileLock lock;
    ExclusiveOrThrow(lock, path);
    for (const QString& file : {path, path + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            throw JetError(err::DiskIo, QStringLiteral("Could not remove \"%1\"").arg(file));
        }
    }
    QFile::remove(LockFilePath(path));
}

void MoveDatabaseFile(const QString& from, const QString& to)
{
    if (!QFileInfo(from).isFile()) {
        throw JetError(err::FileNotFound, QStringLiteral("Could not find file \"%1\"").arg(from));
    }
    FileLock lock;
    ExclusiveOrThrow(lock, from);
    if (QFileInfo::exists(to)) {
        RemoveDatabaseFile(to);
    }
    if (const std::optional<QString> why = RenameReachingDisk(from, to)) {
        throw JetError(err::DiskIo, QStringLiteral("Could not rename \"%1\": %2").arg(from, *why));
    }
    QFile::remove(LockFilePath(from));
}

void ReplaceDatabaseFile(const QString& replacement, const QString& target)
{
    if (!QFileInfo(replacement).isFile()) {
        throw JetError(err::FileNotFound, QStringLiteral("Could not find file \"%1\"").arg(replacement));
    }
    FileLock targetLock;
    ExclusiveOrThrow(targetLock, target);
    FileLock lock;
    ExclusiveOrThrow(lock, replacement);
    // A program that does not take the lock file (any other SQLite client) still takes the engine's lock:
    // while it holds it, nothing of the target is removed or renamed, and once it is ours nobody writes a
    // journal beside it until the replacement is in place.
    EngineExclusiveLock engineLock(target);
    const QString journal = target + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::remove(journal)) {
        throw JetError(err::DiskIo, QStringLiteral("Could not remove \"%1\"").arg(journal));
    }
    if (const std::optional<QString> why = RenameReachingDisk(replacement, target)) {
        throw JetError(err::DiskIo, QStringLiteral("Could not replace \"%1\": %2").arg(target, *why));
    }
    lock.Release();
    QFile::remove(LockFilePath(replacement));
}

namespace detail {

// A text index made anew smaller than the one copied (its leaves sized anew, its deleted entries gone)
// leaves the pages it gave up free in the compacted copy: when they are a hundredth of it or more, the
// copy is copied once more without them. A second copy that fails leaves the first as it is.
void TakeOutFreePages(const QString& fresh)
{
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(fresh.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE, CheckedVfs()) != SQLITE_OK) {
        sqlite3_close_v2(copy);
        return;
    }
    const int64_t free = PragmaNumber(copy, "PRAGMA freelist_count");
    if (free == 0 || free * 100 < PageCount(copy)) {
        sqlite3_close_v2(copy);
        return;
    }
    const QString again = fresh + QStringLiteral(".again");
    QFile::remove(again);
    try {
        VacuumInto(copy, again);
        sqlite3_close_v2(copy);
        copy = nullptr;
        SwapIn(again, fresh);
    } catch (const JetError&) {
        sqlite3_close_v2(copy);
        QFile::remove(again);
    }
}

} // namespace detail

namespace {

// The whole-file check side by side with the compacted copy, told as the part 0..to.
void CheckWhileCompacting(sqlite3* db, const QString& path, const QString& copy, WorkProgress& parts, int to,
                          bool textIndexes)
{
    WholeFileCheck check(path, path, textIndexes);
    if (!check.ready()) {
        CheckWholeFile(db, path, parts, 0, to / 2, textIndexes);
        VacuumInto(db, copy, parts, to / 2, to);
        return;
    }
    check.RunBeside(parts, 0, to, db, PageCount(db), [&](const std::atomic<bool>&) { VacuumInto(db, copy); });
}

} // namespace

void CompactDatabase(const QString& source, const QString& destination, const CheckProgress& progress)
{
    if (QFileInfo::exists(destination)) {
        throw JetError(err::DatabaseExists, QStringLiteral("Database \"%1\" already exists").arg(destination));
    }
    // The engine would make the copy where a dangling link points.
    if (QFileInfo(destination).isSymLink()) {
        throw NotAPlainFileError(destination);
    }
    FileLock lock;
    ExclusiveOrThrow(lock, source);
    sqlite3* db = OpenForMaintenance(source);
    try {
        // A copy rebuilds the indexes from the rows: a damaged file would be copied on as a sound one.
        WorkProgress parts(progress);
        CheckWhileCompacting(db, source, destination, parts, 100, true);
    } catch (...) {
        sqlite3_close_v2(db);
        // Only the copy's own file: never a link or anything else found at the name.
        if (QFileInfo(destination).isFile() && !QFileInfo(destination).isSymLink()) {
            QFile::remove(destination);
        }
        throw;
    }
    sqlite3_close_v2(db);
}

void CompactDatabaseInPlace(const QString& path)
{
    CompactDatabaseInPlace(path, path + QStringLiteral(".compact"));
}

void CompactDatabaseInPlace(const QString& named, const QString& given, const CheckProgress& progress)
{
    // Reached through a link, the file is compacted beside itself and the link stays.
    const auto copyOf = [&](const QString& file) { return file == named ? given : file + QStringLiteral(".compact"); };
    const MaintainedFile maintained(named, [&](const QString& file) {
        const QString copy = copyOf(file);
        return QStringList{copy, copy + QStringLiteral("-journal"), copy + QStringLiteral(".again"),
                           copy + QStringLiteral(".again-journal")};
    });
    const QString& path = maintained.path();
    const QString fresh = copyOf(path);
    FileLock lock;
    ExclusiveOrThrow(lock, path);
    const WorkingFiles working(lock, path, [&] {
        return WorkingNames{{fresh, fresh + QStringLiteral("-journal"), fresh + QStringLiteral(".again"),
                             fresh + QStringLiteral(".again-journal")},
                            {},
                            {}};
    });
    sqlite3* db = OpenForMaintenance(path);
    WorkProgress parts(progress);
    // Pages of a file with the current checksums are each checked as the copy reads them, its text
    // indexes' too; an index of such a file is copied as it is unless an earlier version made it.
    const bool checked = ChecksumKindOf(db) == ChecksumKind::Current;
    try {
        CheckWhileCompacting(db, path, fresh, parts, 95, checked);
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        throw;
    }
    sqlite3_close_v2(db);
    // The copy takes the text indexes' pages as they are: an index whose pages nothing checked is made
    // anew in it, damaged or not.
    sqlite3* copy = nullptr;
    bool rebuilt = sqlite3_open_v2(fresh.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE, CheckedVfs()) == SQLITE_OK;
    try {
        rebuilt = rebuilt && RebuildTextIndexes(copy, fresh, !checked);
    } catch (...) {
        sqlite3_close_v2(copy);
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        throw;
    }
    sqlite3_close_v2(copy);
    rebuilt = rebuilt || RemakeTextIndexes(fresh);
    if (!rebuilt) {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        throw JetError(err::NotADatabase,
                       QStringLiteral("\"%1\" is damaged: its text index cannot be read to be compacted").arg(path));
    }
    TakeOutFreePages(fresh);
    SwapIn(fresh, path);
    parts.Tell(100);
}

} // namespace platform::jet
