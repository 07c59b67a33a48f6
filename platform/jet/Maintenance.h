#pragma once

// Internals of the engine layer's file work (compact, copies, repair), shared by its source files only.

#include "platform/jet/Database.h"
#include "platform/jet/Internal.h"
#include "platform/jet/PageChecksums.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::jet::detail {

bool IsBusy(int rc);
// Whether a failure of the engine (its extended code) says the file is damaged: not one of a file that
// cannot be written, a full or failing disk, another program's lock or a lack of memory.
bool IsDamage(int extended);
// vfs: the checked name, or the salvage one for a repair reading past pages that fail their check.
sqlite3* OpenForMaintenance(const QString& path, const char* vfs = CheckedVfs());
// The number a pragma gives (0 when it cannot be read).
int64_t PragmaNumber(sqlite3* db, const char* sql);
// Copies a closed file once more without its free pages when they are a hundredth of it or more (a text
// index made anew leaves the pages it gave up free); a copy that fails leaves the file as it is.
void TakeOutFreePages(const QString& fresh);
int64_t PageCount(sqlite3* db);
// The cores this process may run on (a process bound to some of them has those).
int AvailableCores();

// The progress of work in parts, each told as its share of the whole. The engine's steps that take long
// (a copy, a check, a compaction) are single calls: the pages they read move them on.
class WorkProgress {
public:
    explicit WorkProgress(CheckProgress tell) : tell_(std::move(tell)) {}
    void Tell(int percent)
    {
        if (tell_ && percent != told_) {
            told_ = percent;
            tell_(percent);
        }
    }
    // While it lives, the pages db reads move the whole from `from` toward `to`, close to it at `expected`
    // pages; `to` itself is told when the part is done.
    PagesReadWatch Part(sqlite3* db, int from, int to, int64_t expected)
    {
        Tell(from);
        const int64_t before = PagesRead(db);
        expected = std::max<int64_t>(expected, 1);
        return PagesReadWatch(db, [this, from, to, before, expected](int64_t read) {
            Tell(from + int(std::min<int64_t>(std::max(0, to - from - 1), (to - from) * (read - before) / expected)));
        });
    }

private:
    CheckProgress tell_;
    int told_ = -1;
};

// The engine's check of the whole file, every page read through its checksum, and with textIndexes FTS5's
// check of each text index against its rows; anything but "ok" is damage (err::NotADatabase). Told as the
// part from..to of the progress.
void CheckWholeFile(sqlite3* db, const QString& path, WorkProgress& progress, int from, int to,
                    bool textIndexes = true);
// FTS5's check of each text index of the file against its table's rows; a failure is err::NotADatabase.
void CheckTextIndexes(sqlite3* db, const QString& path);

// The check of CheckWholeFile made side by side with a copy of the file, each part on a connection of its
// own in a thread of its own: the engine's check, and with textIndexes each text index against its rows
// and its own structure (the layer's check, in pieces; what that finds is damage once FTS5's check
// against the rows confirms it). The connections begin their read transactions when the object is made,
// before the copy begins its own, so every part sees the state the copy takes. A file whose text indexes are to be
// checked but cannot be written (FTS5's check is an INSERT, which asks for the write lock though it writes
// nothing) leaves it not ready(): nothing is begun.
class WholeFileCheck {
public:
    WholeFileCheck(const QString& file, const QString& path, bool textIndexes);
    ~WholeFileCheck();
    WholeFileCheck(const WholeFileCheck&) = delete;
    WholeFileCheck& operator=(const WholeFileCheck&) = delete;
    bool ready() const { return ready_; }
    // Runs the check and copy (work reading the file through db, about copyPages pages) side by side. The
    // first failure stops the others (copy is told by stopped) and is thrown once all have ended; anything
    // but "ok" is damage (err::NotADatabase). Told as the part from..to, from the calling thread only.
    void RunBeside(WorkProgress& progress, int from, int to, sqlite3* db, int64_t copyPages,
                   const std::function<void(const std::atomic<bool>& stopped)>& copy);

    struct Parts;

private:
    std::unique_ptr<Parts> parts_;
    bool ready_ = false;
};

// The engine's own exclusive lock on a database file, held while the object lives: no other connection,
// of whatever program, reads or writes the file meanwhile. A file another program holds is waited for
// as long as any lock, then refused with err::RecordLocked; a file the engine cannot lock for another
// reason (it is no database) is left unlocked, since nobody can be using it.
class EngineExclusiveLock {
public:
    explicit EngineExclusiveLock(const QString& path);
    ~EngineExclusiveLock() { release(); }
    EngineExclusiveLock(const EngineExclusiveLock&) = delete;
    EngineExclusiveLock& operator=(const EngineExclusiveLock&) = delete;

private:
    void release()
    {
        // Closing ends the transaction, which changed nothing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    sqlite3* db_ = nullptr;
};

void ExclusiveOrThrow(FileLock& lock, const QString& path);

// A file about to be compacted or repaired, refused before any work is done: a link at its name is
// followed to the file it names (whose folder the work's copy goes in, to be renamed over that file, the
// link left as it is), the link's own lock held too; a name the work makes beside the file, or the file's
// journal, that is a link, a folder or anything but a plain file throws err::NotAPlainFile naming it; a
// file whose mode does not let this user write it (root too: a file made read-only is kept so), or that
// lies on a disk that cannot be written, throws err::ReadOnly. workingNames gives the names for the file.
class MaintainedFile {
public:
    MaintainedFile(const QString& path, const std::function<QStringList(const QString& file)>& workingNames);
    const QString& path() const { return file_; }

private:
    QString file_;
    FileLock linkLock_;
};
// A repair's work that could not be made beside the file (its kept copy or its rebuilt one, the name
// given): what there is of it is removed (a plain file only), and the error says why: a disk with less
// room left than the file takes is full (err::DiskFull); anything else is the number given (err::DiskIo
// for the kept copy, err::NotADatabase for the rebuild), with why.
[[noreturn]] void ThrowCopyNotMade(const QString& path, const QString& copy, int otherwise, const QString& why);
// The copy has checksums in every page, whether the source has them or not.
void VacuumInto(sqlite3* db, const QString& destination, WorkProgress& progress, int from, int to);
void VacuumInto(sqlite3* db, const QString& destination);
void SwapIn(const QString& fresh, const QString& path);
// Writes the folder's names to the disk; one that could not be is noted for FoldersNotWrittenToDisk.
void FlushFolderNoting(const QString& folder);

// The text indexes of the file: their virtual tables, and with definitions given, each one's CREATE statement.
QStringList TextIndexTables(sqlite3* db, QStringList* definitions = nullptr);
// FTS5's check of a text index against its table's rows (an INSERT, so it needs a connection that may
// write): the engine's result code, SQLITE_CORRUPT when they disagree.
int CheckTextIndexAgainstRows(sqlite3* db, const QString& index);
QString CurrentTextIndexDefinition(const QString& stored);
// The leaf size a text index keeps (FTS5's own when it keeps none); 0 when it cannot be read.
int StoredLeafSize(sqlite3* db, const QString& index);
bool RebuildTextIndexes(sqlite3* db, const QString& path, bool all);
bool RemakeTextIndexes(const QString& file);

class Statement {
public:
    Statement(sqlite3* db, const QByteArray& sql)
    {
        ok_ = sqlite3_prepare_v2(db, sql.constData(), -1, &s_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
    bool ok_ = false;
};

// The names of a table's columns, in their order (none when it cannot be read).
inline QStringList ColumnsOf(sqlite3* db, const QString& table)
{
    QStringList columns;
    Statement info(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(info.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (info.ok() && sqlite3_step(info.get()) == SQLITE_ROW) {
        columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
    }
    return columns;
}
} // namespace platform::jet::detail
