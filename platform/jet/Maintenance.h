#pragma once

// Internals of the engine layer's file work (compact, copies, repair), shared by its source files only.

#include "platform/jet/Database.h"
#include "platform/jet/Internal.h"
#include "platform/jet/PageChecksums.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdint>

namespace platform::jet::detail {

bool IsBusy(int rc);
// vfs: the checked name, or the salvage one for a repair reading past pages that fail their check.
sqlite3* OpenForMaintenance(const QString& path, const char* vfs = CheckedVfs());
// The number a pragma gives (0 when it cannot be read).
int64_t PragmaNumber(sqlite3* db, const char* sql);
// Copies a closed file once more without its free pages when they are a hundredth of it or more (a text
// index made anew leaves the pages it gave up free); a copy that fails leaves the file as it is.
void TakeOutFreePages(const QString& fresh);
int64_t PageCount(sqlite3* db);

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
// The copy has checksums in every page, whether the source has them or not.
void VacuumInto(sqlite3* db, const QString& destination, WorkProgress& progress, int from, int to);
void VacuumInto(sqlite3* db, const QString& destination);
void SwapIn(const QString& fresh, const QString& path);
// Clears a name of the maintenance's own making (a copy cut off part-way) before it is made again; a
// link, a folder or anything but a plain file there is left as it is and throws err::NotAPlainFile.
void RemoveLeftover(const QString& name);

// The text indexes of the file: their virtual tables, and with definitions given, each one's CREATE statement.
QStringList TextIndexTables(sqlite3* db, QStringList* definitions = nullptr);
QString CurrentTextIndexDefinition(const QString& stored);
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
} // namespace platform::jet::detail
