#pragma once

// Internals of the engine layer, shared by its source files only.

#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/TableDef.h"
#include "platform/jet/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform::jet::detail {

// A value in the form a column stores it.
using Stored = std::variant<std::monostate, int64_t, double, QString, QByteArray>;

QString QuoteIdentifier(const QString& name);
[[noreturn]] void ThrowSqlite(sqlite3* db, int rc, const QString& what);
// Why the connection's file, opened for reading alone, could not be opened for writing when the cause
// is the disk (a failing disk or share), not the file's mode or a disk mounted read-only: the engine opens
// a file it cannot write for reading and says every write refused as read-only. Empty otherwise.
QString DiskRefusingWrites(sqlite3* db);
// The engine's message for the connection's last error; a page that failed its checksum is said as such
// (the engine's own words would be "disk I/O error", taken for a failing disk).
QString EngineMessage(sqlite3* db, int rc = SQLITE_OK);

// Conversions between field values and their stored form.
Stored ToStored(const FieldDef& field, const Value& value); // checks size, zero length, range
Value FromColumn(const FieldDef& field, sqlite3_stmt* stmt, int column);
QString SerialToIso(double serial);
bool IsoToSerial(const QString& text, double* serial);
QString StoredTypeDeclaration(const FieldDef& field);
int32_t DefaultSize(int16_t type);

class Connection;

// A prepared statement borrowed from the connection's pool; reset and returned when it goes.
class Stmt {
public:
    Stmt() = default;
    Stmt(Connection* connection, sqlite3_stmt* stmt) : connection_(connection), stmt_(stmt) {}
    ~Stmt();
    Stmt(Stmt&& other) noexcept;
    Stmt& operator=(Stmt&& other) noexcept;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }
    void Bind(int index, const Stored& value);
    void BindAll(const std::vector<Stored>& values, int first = 1);
    bool Step(); // true: a row; false: done; throws on failure
    void Reset();
    void Release();

private:
    Connection* connection_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

struct ConditionTemplate;

// A table's fields as the layer knows them.
struct TableInfo {
    QString name;
    QString key; // name in lower case, the key of per-table state
    uint64_t layout = 0; // a number of its own for each table read (Recordset::FieldLayout)
    std::vector<FieldDef> fields;
    QHash<QString, int> byName;  // lower-case name -> index
    QHash<QString, int> byExact; // name as defined -> index (the common spelling, found without folding)
    int autoIncrement = -1;      // index of the autonumber field
    QString selectSql;           // SELECT rowid, every column but long binary FROM the table
    std::string rowSql;          // selectSql of the row with a given row id
    std::vector<int> selected;   // the fields of selectSql, in order
    std::vector<int> cellOf;     // field index -> its place in selected (-1: long binary)
    mutable std::string insertSql; // the INSERT of every field, made on the first add
    QString textIndex;           // the table's text index (its virtual table), empty for none
    std::vector<bool> textIndexed; // by field: whether the text index holds it
    bool textIndexPositions = false; // the index keeps where each piece lies: it finds a run by itself
    bool InTextIndex(int field) const { return size_t(field) < textIndexed.size() && textIndexed[size_t(field)]; }
    int Find(const QString& fieldName) const
    {
        auto exact = byExact.constFind(fieldName);
        if (exact != byExact.constEnd()) {
            return exact.value();
        }
        auto it = byName.constFind(fieldName.toLower());
        return it == byName.constEnd() ? -1 : it.value();
    }

    // Find for the names a program reads row after row: an open-addressed cache in front of the hashes,
    // sized for every field's name in a few spellings, so that the names of a wide row do not push each
    // other out.
    int FindCached(const QString& fieldName) const
    {
        // constData, never utf16(): utf16() copies a string made from a literal on every call.
        const qsizetype n = fieldName.size();
        const QChar* d = fieldName.constData();
        if (nameSlots.empty()) {
            size_t wanted = 16;
            while (wanted < fields.size() * 4) {
                wanted *= 2;
            }
            nameSlots.resize(wanted);
        }
        const size_t mask = nameSlots.size() - 1;
        const size_t h =
            n == 0 ? 0 : size_t(n) * 31u + d[0].unicode() + d[n / 2].unicode() * 7u + d[n - 1].unicode() * 13u;
        for (size_t probe = 0; probe <= mask; ++probe) {
            NameSlot& slot = nameSlots[(h + probe) & mask];
            if (slot.index < 0) {
                const int i = Find(fieldName);
                // Half full at most, so that a name not cached is told after a probe or two.
                if (i >= 0 && cachedNames < nameSlots.size() / 2) {
                    slot.name = QString(d, n); // a copy of its own, never the caller's data
                    slot.index = i;
                    ++cachedNames;
                }
                return i;
            }
            if (QStringView(slot.name) == QStringView(d, n)) {
                return slot.index;
            }
        }
        return Find(fieldName);
    }

    // Conditions already parsed, by their text with the whole numbers taken out (see Condition.cpp).
    mutable QHash<QString, std::shared_ptr<const ConditionTemplate>> conditions;

private:
    struct NameSlot {
        QString name;
        int index = -1;
    };
    mutable std::vector<NameSlot> nameSlots;
    mutable size_t cachedNames = 0;
};

// A column of a row read ahead, as SQLite gave it: a number as it is, a text as UTF-8 bytes in the row's
// byte buffer. The Value (and its QString) is made only when the field is read.
struct Cell {
    enum Tag : uint8_t { Null, Integer, Real, Text };
    union {
        int64_t integer;
        double real;
    };
    uint32_t offset; // Text: into the row's bytes
    uint32_t length;
    Tag tag;
};

// The rows one statement read, flat: `width` cells a row, the texts of all rows in one byte buffer.
// A record set keeps its pages and reuses them, so moving through a list allocates nothing per row.
struct Page {
    size_t width = 0;
    std::vector<int64_t> rowids;
    std::vector<Cell> cells;
    std::vector<size_t> byteStart; // where each row's texts begin in bytes
    std::string bytes;
    size_t next = 0; // the first row not yet made current

    size_t size() const { return rowids.size(); }
    bool empty() const { return rowids.empty(); }
    bool exhausted() const { return next >= rowids.size(); }
    void clear()
    {
        rowids.clear();
        cells.clear();
        byteStart.clear();
        bytes.clear();
        next = 0;
    }
};

class RecordsetImpl;
void DetachRecordset(RecordsetImpl* recordset);

class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    // Shared: every open. Exclusive: compact and repair. False when another holder prevents it; an
    // exclusive hold whose lock cannot be made throws err::ReadOnly (the folder cannot be written),
    // err::DiskFull or err::DiskIo (the disk failed). The lock
    // file is never opened through a link; where its name is no plain file a shared hold goes on without
    // it and an exclusive one throws err::NotAPlainFile, naming it. A plain file there without the lock's
    // mark (one the programs did not make) is locked by a shared hold, never written or removed, and
    // refused to an exclusive one the same way.
    bool Acquire(const QString& databasePath, bool exclusive);
    // The last holder removes the lock file, only when its name still leads to that very file (no link)
    // and it holds the lock's mark.
    void Release();
    // The open lock file (-1 when none is held).
    intptr_t handle() const { return handle_; }

private:
    intptr_t handle_ = -1;
    QByteArray name_;
};
QString LockFilePath(const QString& databasePath);

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Workspace* workspace, const QString& path);
    ~Connection();
    void Open(bool create);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* db() const;
    const QString& path() const { return path_; }
    Workspace* workspace() const { return workspace_; }

    Stmt Prepare(const std::string& sql);
    Stmt Prepare(const QString& sql) { return Prepare(sql.toStdString()); }
    void Exec(const QString& sql);
    void ReturnToPool(sqlite3_stmt* stmt);

    std::shared_ptr<const TableInfo> Table(const QString& name);     // err::TableNotFound
    std::shared_ptr<const TableInfo> FindTable(const QString& name); // nullptr when absent
    void SchemaChanged();

    // Every write through the layer, commit and roll back moves this on, so cursors know that what
    // they read ahead may be stale.
    uint64_t dataVersion() const { return dataVersion_; }
    void Touch() { ++dataVersion_; }

    // Transactions.
    int depth() const { return depth_; }
    bool InTransaction() const { return depth_ > 0 || ownAddTransaction_; }
    // read: a deferred transaction that takes the write lock only when it first writes (a reader never
    // blocks another program's save, and another program's write never makes a read fail).
    void Begin(bool schema, bool read = false);
    // Takes the write lock now inside a read transaction (the autonumber reservation counts on it).
    void EnsureWriteLock();
    void CheckKeysBeforeCommit();
    // A level whose transaction the engine itself rolled back (after a failed write: a full disk, an I/O
    // error) can no longer commit (err::DiskIo); each level is still ended by its own Rollback, which then
    // has nothing left to undo but what was written since, held until the outermost level's rollback.
    void Commit();
    void Rollback();
    // The write lock held from AddNew to Update on an autonumber table.
    void HoldAddLock();
    void ReleaseAddLock();
    int64_t ReserveAutoNumber(const TableInfo& table);
    void ForgetReservation(const QString& tableKey, int64_t id); // tableKey: TableInfo::key

    // Runs work atomically: its own transaction, or a savepoint inside the one running.
    // keysOff: foreign-key enforcement must be off during it (table rebuilds).
    template <typename F> void Atomic(F&& work, bool keysOff = false);

    // Pages of record sets that have gone, kept with their capacity so that the next list reads into
    // memory already there (a list opened and dropped over and over allocates nothing for its rows).
    Page TakePage();
    void GiveBackPage(Page&& page);

    void Register(RecordsetImpl* recordset) { recordsets_.insert(recordset); }
    void Unregister(RecordsetImpl* recordset) { recordsets_.erase(recordset); }

    std::shared_ptr<Connection> self() { return shared_from_this(); }

private:
    void LoadTable(const QString& name, TableInfo* info, bool* found);
    // True once the engine has rolled back the transaction of the levels begun.
    bool TransactionLost();
    [[noreturn]] void ThrowLost() const;

public:
    bool hasCatalogue = false;
    void EnsureCatalogue();

private:
    Workspace* workspace_;
    QString path_;
    sqlite3* db_ = nullptr;
    FileLock lock_;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> pool_;
    // Every statement of the connection with the pool list it goes back to (found without its text).
    std::unordered_map<sqlite3_stmt*, std::vector<sqlite3_stmt*>*> home_;
    QHash<QString, std::shared_ptr<const TableInfo>> tables_;
    std::set<RecordsetImpl*> recordsets_;
    std::vector<Page> sparePages_;
    uint64_t dataVersion_ = 1;
    int depth_ = 0;
    bool lost_ = false; // the engine rolled the transaction back under open levels
    bool schemaTransaction_ = false;
    bool writeLocked_ = false; // the outermost transaction holds the write lock
    int addLocks_ = 0;
    bool ownAddTransaction_ = false;
    QHash<QString, std::set<int64_t>> reserved_;
    QHash<QString, int64_t> nextAutoNumber_; // valid while this connection holds the write lock
    int savepointCounter_ = 0;
};

template <typename F> void Connection::Atomic(F&& work, bool keysOff)
{
    if (!InTransaction()) {
        if (keysOff) {
            Exec("PRAGMA foreign_keys=OFF");
        }
        try {
            Exec("BEGIN IMMEDIATE");
        } catch (...) {
            if (keysOff) {
                Exec("PRAGMA foreign_keys=ON");
            }
            throw;
        }
        try {
            work();
            if (keysOff) {
                CheckKeysBeforeCommit();
            }
            Exec("COMMIT");
        } catch (...) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            SchemaChanged();
            if (keysOff) {
                sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
            }
            Touch();
            throw;
        }
        if (keysOff) {
            Exec("PRAGMA foreign_keys=ON");
        }
        Touch();
        return;
    }
    if (keysOff) {
        Stmt check = Prepare(std::string("PRAGMA foreign_keys"));
        if (check.Step() && sqlite3_column_int(check.get(), 0) != 0) {
            throw JetError(err::SchemaChangeInTransaction,
                           QStringLiteral("This table change rebuilds the table and must run outside a transaction "
                                          "or inside a schema transaction (%1)")
                               .arg(path_));
        }
    }
    const QString name = QStringLiteral("jet_op%1").arg(++savepointCounter_);
    Exec("SAVEPOINT " + name);
    try {
        work();
        if (keysOff) {
            CheckKeysBeforeCommit();
        }
        Exec("RELEASE " + name);
    } catch (...) {
        const std::string undo = ("ROLLBACK TO " + name + "; RELEASE " + name).toStdString();
        sqlite3_exec(db_, undo.c_str(), nullptr, nullptr, nullptr);
        SchemaChanged();
        Touch();
        throw;
    }
    Touch();
}

class WorkspaceImpl {
public:
    std::vector<std::weak_ptr<Connection>> connections;
    int level = 0;
    std::vector<std::shared_ptr<Connection>> Live();
    // WhenSettled calls with the level whose fate they wait for.
    std::vector<std::pair<int, std::function<void(bool)>>> settled;
    // The calls of levels above the current one: their work is committed (into the level below) or gone.
    void Settle(bool committed);
};

// The rows of a table's text index whose column matches a query, its one bound value: a Like's rows, or
// the rows that hold every piece of its pattern.
struct TextIndexMatch {
    QString index;  // the index's virtual table
    QString table;
    QString column; // as the condition names it
    QString query;
    QString Rows() const; // SELECT of their row ids
    QString Term() const; // a condition on the table's rowid
};

// Conditions and sorts turned into SQL with bound values.
struct SqlPart {
    QString sql;
    std::vector<Stored> params;
    bool narrowed = false; // a Like term reads its rows through the text index
    // Set when the condition is one Like the text index decides by itself: its rows are counted there alone.
    std::optional<TextIndexMatch> decided;
    bool empty() const { return sql.isEmpty(); }
};
struct SortKey {
    int field = -1; // -1: the row id
    bool descending = false;
};
// throughTextIndex false: every Like is decided by its pattern, the rows read in the table alone (the same
// rows, for a statement better served by another index).
SqlPart ParseCondition(const TableInfo& table, const QString& text, bool throughTextIndex = true);
// The text index of a table: its virtual table's name.
QString TextIndexName(const QString& table);
// The index's virtual table over the fields, as the layer makes it now.
QString TextIndexDefinition(const QString& table, const QStringList& fields);
// The size of a text index's leaves in the file: as large as a page keeps whole beside its checksum.
int TextIndexLeafSize(sqlite3* db);
// The statements that fill a text index anew from its table's rows, its leaf size set first.
QString RefillTextIndexSql(const QString& index, int leafSize);
// The options of the text indexes the layer makes. Files made before positions were kept say
// detail='column': they still narrow, and jet_like decides each row.
inline constexpr char kTextIndexOptions[] = "tokenize='trigram case_sensitive 0', detail='full'";
// The trigram query that narrows a Like pattern ("" when the pattern has no run of three plain characters
// the index can look up).
QString TextIndexQuery(const QString& pattern);
// The phrase query that finds exactly the texts a Like pattern of the form "*run*" matches, for an index
// that keeps positions; "" for every other pattern (or a run the index folds otherwise than jet_like).
QString TextIndexPhrase(const QString& pattern);
Stored KeyStored(const FieldDef& field, const Value& value);
Value FromStored(const FieldDef& field, const Stored& stored);
int LockWaitMilliseconds();
// The wait at an open for a Compact or Repair of the file, which holds its lock for its whole length.
inline constexpr int kMaintenanceLockWaitMilliseconds = 2000;
// Another program's lock on db is waited for up to LockWaitMilliseconds(), the program's hook told now
// and then (SetLockWaitHook).
void WaitForOtherPrograms(sqlite3* db);
// One step of a wait for another program's lock (count: the steps of this wait before it): false, and no
// wait, once the wait has lasted LockWaitMilliseconds().
bool WaitOnce(int count);
// Tells the hook that this thread's wait is over, when it waited.
void LockWaitOver();
std::vector<SortKey> ParseSort(const TableInfo& table, const QString& text);
void RegisterFunctions(sqlite3* db);
bool ValidLikePattern(const QString& pattern);

} // namespace platform::jet::detail
