/*
 * Opens and closes a database file through SQLite and carries what the record layer needs on top
 * of it: waiting for locks, a pool of prepared statements, cached table layouts, nested
 * transactions and reserved autonumbers. Open takes the file lock before SQLite touches the file,
 * and Close undoes both in reverse. Prepare lends a statement and ReturnToPool takes it back for
 * the next caller with the same SQL. The first Begin is a real transaction and deeper ones are
 * savepoints, counted in depth_. Schema changes and rollbacks drop the cached layouts, so the next
 * FindTable reads them afresh.
 */
#include "platform/jet/Internal.h"
#include "platform/jet/PageChecksums.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace platform::jet::detail {

namespace {
// Far longer than another program's ordinary work holds the file (see the README).
std::atomic<int> lockWait{kDefaultLockWaitMilliseconds};
// One hook serves the whole process. It runs on the thread that is waiting, between two tries for
// the lock.
std::function<void(bool waiting)> lockWaitHook;
// Whether this thread has waited since the hook was last told the wait was over.
thread_local bool waitedHere = false;
// Set at count 0 and read at the later counts of the same wait, one per thread so that two waiting
// threads do not restart each other's clock.
thread_local std::chrono::steady_clock::time_point waitBegan;

// SQLite's busy handler: a nonzero result makes it try the lock again, zero makes the blocked call
// fail with SQLITE_BUSY.
int WaitForLock(void*, int count)
{
    return WaitOnce(count) ? 1 : 0;
}
} // namespace

int LockWaitMilliseconds()
{
    return lockWait.load();
}

// Sleeps one step of a wait and returns true if the caller should try again, false once the time
// is used up. The count must start at 0 for every new wait, since that is what starts the clock.
// With a limit of 0 the first call already returns false.
bool WaitOnce(int count)
{
    const auto now = std::chrono::steady_clock::now();
    if (count == 0) {
        waitBegan = now;
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - waitBegan).count();
    if (waited >= LockWaitMilliseconds()) {
        return false;
    }
    waitedHere = true;
    if (lockWaitHook) {
        lockWaitHook(true);
    }
    // Short steps at first (a commit takes milliseconds), then often enough for the windows to repaint.
    static constexpr int kSteps[] = {1, 2, 5, 10, 20, 30, 40};
    // The seven listed steps add up to 108 ms; from count 7 on each step is 50 ms.
    const int step = count < int(std::size(kSteps)) ? kSteps[count] : 50;
    // The last sleep is cut to the time left: with a limit of 100 ms, 90 ms gone and a step of 40,
    // it sleeps 10.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(step, LockWaitMilliseconds() - waited)));
    return true;
}

// Tells the hook once that a wait has ended, and only if this thread did wait, so it can be called
// after any statement at no cost.
void LockWaitOver()
{
    if (waitedHere) {
        waitedHere = false;
        if (lockWaitHook) {
            lockWaitHook(false);
        }
    }
}

void WaitForOtherPrograms(sqlite3* db)
{
    sqlite3_busy_handler(db, WaitForLock, nullptr);
}

// Returns a message when SQLite fell back to opening the file read-only because of a disk error,
// and an empty string otherwise. SQLite does not keep the reason, so the file is opened for
// writing once more to see which error comes back.
QString DiskRefusingWrites(sqlite3* db)
{
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!file || !*file || sqlite3_db_readonly(db, "main") != 1) {
        return {};
    }
    // O_NONBLOCK keeps the probe from hanging on a pipe, and O_NOFOLLOW makes a symbolic link fail
    // with ELOOP, which counts below as an ordinary refusal.
    const int fd = ::open(file, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    // Copied at once, because later library calls may overwrite errno.
    const int why = errno;
    // These errors come from permissions, a read-only mount or the kind of file found at the path,
    // not from a failing disk; something like EIO falls through to the message.
    switch (why) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case ENOENT:
    case ELOOP:
    case EISDIR:
        return {};
    default:
        return QStringLiteral("the disk refused to open \"%1\" for writing: %2")
            .arg(QString::fromUtf8(file), QString::fromLocal8Bit(std::strerror(why)));
    }
}

// Turns a value into the form its column holds: dates as ISO text, currency and floating types as
// double, long binary as bytes, and the remaining types as a 64-bit integer. FromStored is the way
// back, and the two must agree on the form for each type.
Stored KeyStored(const FieldDef& field, const Value& value)
{
    if (value.IsNull()) {
        return std::monostate{};
    }
    switch (field.type) {
    case dbDate:
        // A value that is not of the date kind goes in as its own text, without conversion.
        return value.kind() == Value::Kind::Date ? Stored(SerialToIso(value.ToDouble())) : Stored(value.ToText());
    case dbText:
    case dbMemo:
        return value.ToText();
    case dbCurrency:
    case dbSingle:
    case dbDouble:
        return value.ToDouble();
    case dbLongBinary:
        return value.ToBytes();
    default:
        return int64_t(value.ToDouble());
    }
}

// The stored alternative must match the field type: std::get throws std::bad_variant_access if,
// say, a dbLong field arrives as text. Null is handled first, since it is valid for every type.
Value FromStored(const FieldDef& field, const Stored& stored)
{
    if (std::holds_alternative<std::monostate>(stored)) {
        return Value();
    }
    switch (field.type) {
    case dbBoolean:
        return Value::Boolean(int16_t(std::get<int64_t>(stored)));
    case dbByte:
        return Value::Byte(uint8_t(std::get<int64_t>(stored)));
    case dbInteger:
        return Value(int16_t(std::get<int64_t>(stored)));
    case dbLong:
        return Value(int32_t(std::get<int64_t>(stored)));
    case dbCurrency:
        return Value::Currency(std::get<double>(stored));
    case dbSingle:
        return Value(float(std::get<double>(stored)));
    case dbDouble:
        return Value(std::get<double>(stored));
    case dbDate: {
        double serial = 0;
        IsoToSerial(std::get<QString>(stored), &serial);
        return Value::Date(serial);
    }
    case dbLongBinary:
        return Value(std::get<QByteArray>(stored));
    default:
        return Value(std::get<QString>(stored));
    }
}

Connection::Connection(Workspace* workspace, const QString& path) : workspace_(workspace), path_(path) {}

Connection::~Connection()
{
    Close();
}

sqlite3* Connection::db() const
{
    if (!db_) {
        throw JetError(err::ObjectClosed, QStringLiteral("The database is closed"));
    }
    return db_;
}

// Takes the file lock, opens SQLite, proves the file readable, applies the settings and only then
// publishes the handle in db_. Until that point Close would see a closed connection and do
// nothing, so each failure on the way has to close the handle and release the lock itself.
void Connection::Open(bool create)
{
    const QFileInfo info(path_);
    if (create) {
        if (info.exists()) {
            throw JetError(err::DatabaseExists, QStringLiteral("Database \"%1\" already exists").arg(path_));
        }
    } else {
        if (!info.exists()) {
            throw JetError(err::FileNotFound, QStringLiteral("Could not find file \"%1\"").arg(path_));
        }
        if (!info.isFile()) {
            throw JetError(err::CannotOpen, QStringLiteral("\"%1\" is not a file").arg(path_));
        }
    }
    // Register the open; compact and repair hold the lock exclusively for their whole length, so a
    // moment's wait is all that helps.
    bool locked = false;
    // The lock is tried before the time is checked, so even a limit of 0 gets one try. With a
    // limit of 100 ms it is tried at 0, 50 and 100, with two sleeps between.
    for (int waited = 0;; waited += 50) {
        if (lock_.Acquire(path_, false)) {
            locked = true;
            break;
        }
        if (waited >= std::min(LockWaitMilliseconds(), kMaintenanceLockWaitMilliseconds)) {
            break;
        }
        QThread::msleep(50);
    }
    if (!locked) {
        throw JetError(err::FileLocked,
                       QStringLiteral("\"%1\" is in use exclusively (being compacted or repaired)").arg(path_));
    }
    // No Compact or Repair of the file runs while the lock is held: what one cut off left goes.
    if (!create) {
        RemoveMaintenanceLeftovers(path_);
    }
    // A connection and its record sets belong to one thread (nothing in the layer is locked either), so
    // SQLite's own mutex around every call would be pure cost.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.toUtf8().constData(), &db, flags, CheckedVfs());
    if (rc != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. SQLite usually
        // hands out a handle even when opening fails, and it must still be closed.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString();
        sqlite3_close_v2(db);
        lock_.Release();
        ThrowIfNameRefused();
        try {
            // The handle is gone, so only the code is passed on; the catch keeps the resulting
            // error number and puts the saved message behind the path.
            ThrowSqlite(nullptr, rc, path_);
        } catch (const JetError& e) {
            throw JetError(e.number(), path_ + QStringLiteral(": ") + message);
        }
    }
    sqlite3_extended_result_codes(db, 1);
    WaitForOtherPrograms(db);
    auto fail = [&](int code) {
        const QString message = EngineMessage(db);
        const int extended = sqlite3_extended_errcode(db);
        sqlite3_close_v2(db);
        lock_.Release();
        ThrowIfNameRefused();
        // Extended codes are on, so the low byte is compared: SQLITE_BUSY_SNAPSHOT is 517, and 517
        // & 0xff is 5, plain SQLITE_BUSY.
        if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED) {
            throw JetError(err::RecordLocked, path_ + QStringLiteral(": ") + message);
        }
        (void)extended;
        throw JetError(err::NotADatabase,
                       QStringLiteral("\"%1\" cannot be read: %2").arg(path_, message));
    };
    // Reading the schema tells a database from a foreign or damaged file.
    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    // A new file has its checksums from its first page on.
    if (create) {
        StampFromNow(db);
    }
    // A page cache of up to 64 MB (taken as pages are read): a search's count and its list read the same
    // rows of a large store, and the second read finds them in memory.
    const char* setup =
        "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-65536;";
    // SQLite does not store foreign_keys, synchronous or cache_size in the file as set here, so
    // they have to be given again on every open.
    rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc);
    }
    RegisterFunctions(db);
    // From here on db() works, which Prepare and EnsureCatalogue below depend on.
    db_ = db;
    if (create) {
        EnsureCatalogue();
    } else {
        // Opening an existing file does not add the catalogue to it. Without one, LoadTable infers
        // the fields from the declared column types.
        Stmt s = Prepare(std::string("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = '_jet_fields'"));
        hasCatalogue = s.Step();
    }
}

void Connection::EnsureCatalogue()
{
    if (hasCatalogue) {
        return;
    }
    Exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS _jet_fields (tbl TEXT NOT NULL COLLATE NOCASE, fld TEXT NOT NULL COLLATE NOCASE, "
        "type INTEGER NOT NULL, size INTEGER NOT NULL, attributes INTEGER NOT NULL, zerolength INTEGER NOT NULL, "
        "required INTEGER NOT NULL, PRIMARY KEY (tbl, fld));"
        "CREATE TABLE IF NOT EXISTS _jet_relations (name TEXT PRIMARY KEY COLLATE NOCASE, tbl TEXT NOT NULL, "
        "ftbl TEXT NOT NULL, attributes INTEGER NOT NULL, fields TEXT NOT NULL);"));
    hasCatalogue = true;
}

// May be called more than once; the second call finds db_ null. Record sets are detached while the
// handle is still open, then open work is rolled back, then the statements are finalized, and the
// file lock goes last so it covers everything SQLite still does.
void Connection::Close()
{
    if (!db_) {
        return;
    }
    // Walks a copy, so that a detach which changes recordsets_ cannot upset the loop.
    for (RecordsetImpl* rs : std::set<RecordsetImpl*>(recordsets_)) {
        DetachRecordset(rs);
    }
    recordsets_.clear();
    if (depth_ > 0 || ownAddTransaction_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (schemaTransaction_) {
            sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
        }
    }
    depth_ = 0;
    lost_ = false;
    ownAddTransaction_ = false;
    addLocks_ = 0;
    // home_ knows every statement Prepare made, including those still lent out, while pool_ lists
    // just the idle ones. A Stmt that comes back later is turned away by ReturnToPool because db_
    // is null.
    for (const auto& [s, list] : home_) {
        sqlite3_finalize(s);
    }
    home_.clear();
    pool_.clear();
    tables_.clear();
    sparePages_.clear();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    lock_.Release();
}

// Reuses an idle statement with exactly the same SQL text or prepares a new one. A statement
// leaves the list while it is lent, so two nested uses of one SQL get two statements, and both
// later return to the same list.
Stmt Connection::Prepare(const std::string& sql)
{
    sqlite3* handle = db();
    auto it = pool_.find(sql);
    if (it != pool_.end() && !it->second.empty()) {
        sqlite3_stmt* s = it->second.back();
        it->second.pop_back();
        return Stmt(this, s);
    }
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(handle, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) {
        ThrowSqlite(handle, rc, QString());
    }
    if (it == pool_.end()) {
        it = pool_.emplace(sql, std::vector<sqlite3_stmt*>()).first;
    }
    home_.emplace(s, &it->second); // the lists of an unordered_map stay where they are
    return Stmt(this, s);
}

Page Connection::TakePage()
{
    if (sparePages_.empty()) {
        return Page();
    }
    Page page = std::move(sparePages_.back());
    sparePages_.pop_back();
    return page;
}

// The two buffers are measured separately, each up to 1 MiB, so four spare pages keep at most 8
// MiB in them. A page that is not kept is freed by its owner as usual.
void Connection::GiveBackPage(Page&& page)
{
    // A few, and none that grew large on long texts.
    constexpr size_t kKeep = 4;
    constexpr size_t kLargest = size_t(1) << 20;
    page.clear();
    if (sparePages_.size() < kKeep && page.bytes.capacity() <= kLargest &&
        page.cells.capacity() * sizeof(Cell) <= kLargest) {
        sparePages_.push_back(std::move(page));
    }
}

void Connection::ReturnToPool(sqlite3_stmt* stmt)
{
    if (!db_) {
        return;
    }
    const auto home = home_.find(stmt);
    if (home == home_.end()) {
        return;
    }
    // The reset ends the statement's read, which could otherwise keep a lock on the file, and
    // clearing the bindings lets the next user start with nulls.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    home->second->push_back(stmt);
}

void Connection::Exec(const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(db(), utf8.constData(), nullptr, nullptr, nullptr);
    // Comes before the error check, so the hook hears the end of the wait when the statement
    // failed too.
    LockWaitOver();
    if (rc != SQLITE_OK) {
        ThrowSqlite(db_, rc, QString());
    }
}

// Drops the cached layouts and the counted autonumbers. Holders of a TableInfo keep their old copy
// alive through the shared pointer; only the next FindTable sees the new one.
void Connection::SchemaChanged()
{
    tables_.clear();
    nextAutoNumber_.clear();
}

// Returns null for an unknown table. That answer is not cached, so a table created later is found
// without a call to SchemaChanged.
std::shared_ptr<const TableInfo> Connection::FindTable(const QString& name)
{
    const QString key = name.toLower();
    auto it = tables_.constFind(key);
    if (it != tables_.constEnd()) {
        return it.value();
    }
    auto info = std::make_shared<TableInfo>();
    bool found = false;
    LoadTable(name, info.get(), &found);
    if (!found) {
        return nullptr;
    }
    static std::atomic<uint64_t> layouts{0};
    // The counter is shared by all connections, so a number is never given twice in a process, and
    // a reloaded table gets a new one even if nothing in it changed.
    info->layout = ++layouts;
    tables_.insert(key, info);
    return info;
}

std::shared_ptr<const TableInfo> Connection::Table(const QString& name)
{
    auto t = FindTable(name);
    if (!t) {
        throw JetError(err::TableNotFound, QStringLiteral("Could not find table \"%1\"").arg(name));
    }
    return t;
}

namespace {

// Derives a field from the declared type of a column that the catalogue does not describe. The
// order of the tests matters: TINYINT and SMALLINT contain INT and must be caught before the
// general test for it.
FieldDef InferField(const QString& name, const QString& declared, bool primaryKey)
{
    const QString d = declared.toUpper();
    FieldDef f(name, dbText, 255);
    f.allowZeroLength = true;
    if (d.startsWith("BOOLEAN")) {
        f.type = dbBoolean;
    } else if (d.startsWith("TINYINT")) {
        f.type = dbByte;
    } else if (d.startsWith("SMALLINT")) {
        f.type = dbInteger;
    } else if (d.contains("INT")) {
        f.type = dbLong;
        if (primaryKey) {
            f.attributes = dbAutoIncrField;
        }
    } else if (d.startsWith("CURRENCY")) {
        f.type = dbCurrency;
    } else if (d.startsWith("DOUBLE")) {
        f.type = dbDouble;
    } else if (d.contains("REAL") || d.contains("FLOA")) {
        f.type = dbSingle;
    } else if (d.startsWith("DATE")) {
        f.type = dbDate;
    } else if (d.contains("BLOB") || d.isEmpty()) {
        f.type = d.isEmpty() ? dbMemo : dbLongBinary;
    } else if (d.startsWith("VARCHAR")) {
        f.type = dbText;
        const int open = d.indexOf('(');
        const int close = d.indexOf(')');
        if (open > 0 && close > open) {
            // For VARCHAR(50) the brackets are at 7 and 10, so two characters from position 8 are
            // read and the size is 50. Without brackets it stays 255.
            f.size = d.mid(open + 1, close - open - 1).toInt();
        }
    } else {
        f.type = dbMemo;
    }
    if (f.type != dbText) {
        f.size = DefaultSize(f.type);
    }
    return f;
}

} // namespace

void Connection::LoadTable(const QString& name, TableInfo* info, bool* found)
{
    *found = false;
    {
        // An underscore is a wildcard in LIKE, so it is escaped; otherwise a user table such as
        // "sqliteXdata" would be hidden along with the internal ones.
        Stmt s = Prepare(
            std::string("SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE "
                        "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE '\\_jet\\_%' ESCAPE '\\'"));
        s.Bind(1, name);
        if (!s.Step()) {
            return;
        }
        info->name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
        info->key = info->name.toLower();
    }
    *found = true;
    QHash<QString, FieldDef> catalogue;
    if (hasCatalogue) {
        Stmt s = Prepare(
            std::string("SELECT fld, type, size, attributes, zerolength, required FROM _jet_fields WHERE tbl = ?1"));
        s.Bind(1, info->name);
        while (s.Step()) {
            FieldDef f;
            f.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
            f.type = int16_t(sqlite3_column_int(s.get(), 1));
            f.size = sqlite3_column_int(s.get(), 2);
            f.attributes = sqlite3_column_int(s.get(), 3);
            f.allowZeroLength = sqlite3_column_int(s.get(), 4) != 0;
            f.required = sqlite3_column_int(s.get(), 5) != 0;
            catalogue.insert(f.name.toLower(), f);
        }
    }
    Stmt s = Prepare(std::string("SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid"));
    s.Bind(1, info->name);
    while (s.Step()) {
        const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
        const QString declared = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
        FieldDef f;
        auto it = catalogue.constFind(column.toLower());
        // The catalogue decides the type and attributes, but the spelling of the name comes from
        // the table itself.
        if (it != catalogue.constEnd()) {
            f = it.value();
            f.name = column;
        } else {
            // SQLite ties a key column to the rowid only when its type is exactly INTEGER, so an
            // INT or BIGINT key is not taken for an autonumber.
            f = InferField(column, declared, sqlite3_column_int(s.get(), 2) == 1 && declared.toUpper() == "INTEGER");
        }
        info->byName.insert(column.toLower(), int(info->fields.size()));
        info->byExact.insert(column, int(info->fields.size()));
        if (f.IsAutoIncrement()) {
            info->autoIncrement = int(info->fields.size());
        }
        info->fields.push_back(f);
    }
    // The rowid comes first, and long binary fields are left out so that reading a row does not
    // load them. For Id, Photo (long binary) and Note, selected is 0, 2 and cellOf is 0, -1, 1; -1
    // marks a field that the row query does not bring.
    QStringList cols{QStringLiteral("rowid")};
    for (size_t i = 0; i < info->fields.size(); ++i) {
        if (info->fields[i].type != dbLongBinary) {
            cols << QuoteIdentifier(info->fields[i].name);
            info->selected.push_back(int(i));
        }
    }
    info->selectSql = QStringLiteral("SELECT %1 FROM %2").arg(cols.join(", "), QuoteIdentifier(info->name));
    info->rowSql = (info->selectSql + QStringLiteral(" WHERE rowid = ?")).toStdString();
    info->cellOf.assign(info->fields.size(), -1);
    for (size_t i = 0; i < info->selected.size(); ++i) {
        info->cellOf[size_t(info->selected[i])] = int(i);
    }

    // The text index, unless a temporary table of this connection stands in for the stored one.
    info->textIndexed.assign(info->fields.size(), false);
    Stmt shadowed =
        Prepare(std::string("SELECT 1 FROM sqlite_temp_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    shadowed.Bind(1, info->name);
    if (shadowed.Step()) {
        return;
    }
    shadowed.Release();
    const QString index = TextIndexName(info->name);
    Stmt columns = Prepare(std::string("SELECT name FROM pragma_table_info(?1, 'main')"));
    columns.Bind(1, index);
    while (columns.Step()) {
        const int field =
            info->Find(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0))));
        if (field >= 0) {
            info->textIndexed[size_t(field)] = true;
            info->textIndex = index;
        }
    }
    columns.Release();
    if (!info->textIndex.isEmpty()) {
        // Only an index of the layer's own making, with positions, decides a Like by itself.
        Stmt definition = Prepare(std::string("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1"));
        definition.Bind(1, index);
        if (definition.Step()) {
            const QString sql =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(definition.get(), 0)));
            info->textIndexPositions = sql.contains(QLatin1String(kTextIndexOptions));
        }
    }
}

// ---- transactions ----

bool Connection::TransactionLost()
{
    // After some failed writes, such as a full disk, SQLite rolls the whole transaction back by
    // itself. Autocommit being on while depth_ still counts open levels shows that. The mark then
    // stays until the outermost Rollback or Close clears it.
    if (!lost_ && depth_ > 0 && sqlite3_get_autocommit(db_) != 0) {
        lost_ = true;
        // What the levels still open write until they are rolled back is held in a transaction that only
        // the outermost rollback ends, so none of it is committed on its own.
        sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
        writeLocked_ = false;
        nextAutoNumber_.clear();
        SchemaChanged();
        Touch();
    }
    return lost_;
}

void Connection::ThrowLost() const
{
    throw JetError(err::DiskIo,
                   QStringLiteral("The transaction of \"%1\" was undone by the engine after a write "
                                  "failed; it can only be rolled back")
                       .arg(path_),
                   true);
}

// Opens a level. With depth_ at 0 it is a real transaction; a second Begin finds depth_ at 1, sets
// the savepoint jet_level1 and raises depth_ to 2. The schema and read flags count only for the
// outermost level.
void Connection::Begin(bool schema, bool read)
{
    if (ownAddTransaction_) {
        throw JetError(err::InvalidArgument,
                       QStringLiteral("A transaction cannot begin while a row is being added (%1)").arg(path_));
    }
    if (depth_ > 0 && TransactionLost()) {
        ThrowLost();
    }
    if (depth_ == 0) {
        if (schema) {
            Exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        }
        const bool deferred = read && !schema;
        try {
            // A deferred transaction takes no lock until its first statement needs one;
            // EnsureWriteLock can raise it to a writer later.
            Exec(deferred ? QStringLiteral("BEGIN DEFERRED") : QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            if (schema) {
                sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
            }
            throw;
        }
        schemaTransaction_ = schema;
        writeLocked_ = !deferred;
    } else {
        Exec(QStringLiteral("SAVEPOINT jet_level%1").arg(depth_));
    }
    ++depth_;
    Touch();
}

void Connection::EnsureWriteLock()
{
    if (depth_ == 0 || writeLocked_) {
        return;
    }
    // SQLite has no statement that only takes the lock; writing the header's user version back
    // unchanged is the smallest write there is.
    Stmt read = Prepare(std::string("PRAGMA user_version"));
    read.Step();
    const int version = sqlite3_column_int(read.get(), 0);
    // The read has to be finished before the same value is written back.
    read.Release();
    const int rc = sqlite3_exec(db(), QStringLiteral("PRAGMA user_version = %1").arg(version).toUtf8().constData(),
                                nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        ThrowSqlite(db_, rc, QStringLiteral("taking the write lock of \"%1\"").arg(path_));
    }
    writeLocked_ = true;
}

void Connection::CheckKeysBeforeCommit()
{
    Stmt s = Prepare(std::string("PRAGMA foreign_key_check"));
    if (s.Step()) {
        const QString table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
        const QString parent = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2)));
        throw JetError(err::RelatedRecordRequired,
                       QStringLiteral("A row of \"%1\" has no related row in \"%2\"").arg(table, parent));
    }
}

void Connection::Commit()
{
    if (depth_ == 0) {
        throw JetError(err::NoTransaction, QStringLiteral("Commit without a transaction"));
    }
    if (TransactionLost()) {
        ThrowLost();
    }
    if (depth_ == 1) {
        if (schemaTransaction_) {
            try {
                CheckKeysBeforeCommit();
            } catch (...) {
                // Brings depth_ and the foreign key setting back in order before the error goes
                // on, so the caller must not roll this level back again.
                Rollback();
                throw;
            }
        }
        // If this throws, depth_ has not been lowered yet, so the level is still open and the
        // caller has to roll it back or try again.
        Exec(QStringLiteral("COMMIT"));
        // With the write lock gone, other programs may add rows, so counted numbers can no longer
        // be relied on.
        nextAutoNumber_.clear();
        if (schemaTransaction_) {
            Exec(QStringLiteral("PRAGMA foreign_keys=ON"));
            schemaTransaction_ = false;
        }
    } else {
        // Matches the name given by Begin: at depth_ 2 the level to release is jet_level1.
        Exec(QStringLiteral("RELEASE jet_level%1").arg(depth_ - 1));
    }
    --depth_;
    Touch();
}

void Connection::Rollback()
{
    if (depth_ == 0) {
        throw JetError(err::NoTransaction, QStringLiteral("Rollback without a transaction"));
    }
    if (depth_ == 1) {
        sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (schemaTransaction_) {
            sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr);
            schemaTransaction_ = false;
        }
        lost_ = false;
    } else if (!TransactionLost()) {
        // ROLLBACK TO undoes the work but leaves the savepoint standing; RELEASE removes it. In a
        // lost transaction there is nothing left to undo, and the level is just counted down.
        const QByteArray undo = QStringLiteral("ROLLBACK TO jet_level%1; RELEASE jet_level%1").arg(depth_ - 1).toUtf8();
        if (sqlite3_exec(db(), undo.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The level cannot be undone alone: the whole transaction goes, and the levels below it can
            // only be rolled back too.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            // Called for its effect: depth_ has not been lowered yet, so it finds the transaction
            // gone and marks it lost.
            TransactionLost();
        }
    }
    --depth_;
    // Tables created or changed in this level may be cached in a form that no longer exists.
    SchemaChanged();
    Touch();
}

// Keeps other writers out while a row is being added. Outside a transaction it starts one of its
// own; inside, it makes sure the current one holds the write lock. The count goes up last, so a
// failed attempt needs no ReleaseAddLock.
void Connection::HoldAddLock()
{
    if (!InTransaction()) {
        Exec(QStringLiteral("BEGIN IMMEDIATE"));
        ownAddTransaction_ = true;
    } else {
        EnsureWriteLock();
    }
    ++addLocks_;
}

void Connection::ReleaseAddLock()
{
    if (addLocks_ > 0) {
        --addLocks_;
    }
    if (addLocks_ == 0 && ownAddTransaction_) {
        // Cleared before the commit, so the connection does not believe it still owns a
        // transaction if the commit fails.
        ownAddTransaction_ = false;
        nextAutoNumber_.clear();
        const int rc = sqlite3_exec(db(), "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // Code and message are saved first, because the ROLLBACK would overwrite them on the
            // handle.
            const int code = sqlite3_extended_errcode(db_);
            const QString message = EngineMessage(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            Touch();
            ThrowSqlite(nullptr, code, message);
        }
        Touch();
    }
}

// Gives out the next free number above both the recorded sequence and the highest rowid, skipping
// numbers already reserved. With a sequence of 12, a highest rowid of 10 and 13 reserved, it
// returns 14 and caches 15.
int64_t Connection::ReserveAutoNumber(const TableInfo& table)
{
    // While the write lock is held nobody else adds rows, so the next number can be counted on from here.
    const QString& key = table.key;
    auto cached = nextAutoNumber_.find(key);
    if (cached != nextAutoNumber_.end()) {
        int64_t next = cached.value();
        std::set<int64_t>& taken = reserved_[key];
        while (taken.count(next)) {
            ++next;
        }
        if (next > 2147483647) {
            throw JetError(err::Overflow, QStringLiteral("No autonumber left in table \"%1\"").arg(table.name));
        }
        taken.insert(next);
        cached.value() = next + 1;
        return next;
    }
    const std::string sql = ("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
                             "coalesce((SELECT max(rowid) FROM " +
                             QuoteIdentifier(table.name) + "), 0))")
                                .toStdString();
    Stmt s = Prepare(sql);
    s.Bind(1, table.name);
    s.Step();
    int64_t next = sqlite3_column_int64(s.get(), 0) + 1;
    // Reservations outlive the cached counter, so a number promised to a row not yet stored is not
    // given out twice after a commit has cleared the cache.
    std::set<int64_t>& taken = reserved_[key];
    while (taken.count(next)) {
        ++next;
    }
    // This is the largest signed 32-bit value, and FromStored reads long fields back as int32_t.
    if (next > 2147483647) {
        throw JetError(err::Overflow, QStringLiteral("No autonumber left in table \"%1\"").arg(table.name));
    }
    taken.insert(next);
    nextAutoNumber_.insert(key, next + 1);
    return next;
}

// The cached counter is not lowered, so the number stays unused until the cache is cleared and the
// table is asked for its highest number again.
void Connection::ForgetReservation(const QString& tableKey, int64_t id)
{
    auto it = reserved_.find(tableKey);
    if (it != reserved_.end()) {
        it.value().erase(id);
    }
}

// Returns the open connections, held by shared pointers so they live while the caller works on
// them. Destroyed ones are dropped from the list; closed ones that still exist stay in it but are
// not returned.
std::vector<std::shared_ptr<Connection>> WorkspaceImpl::Live()
{
    std::vector<std::shared_ptr<Connection>> out;
    std::vector<std::weak_ptr<Connection>> keep;
    for (auto& weak : connections) {
        if (auto c = weak.lock()) {
            keep.push_back(weak);
            if (c->IsOpen()) {
                out.push_back(c);
            }
        }
    }
    connections = keep;
    return out;
}

} // namespace platform::jet::detail

// Applies to every connection, and also to a wait already running, since WaitOnce reads the limit
// at each step.
void platform::jet::SetLockWaitMilliseconds(int milliseconds)
{
    detail::lockWait.store(milliseconds);
}

// An empty function turns the notices off.
void platform::jet::SetLockWaitHook(std::function<void(bool waiting)> hook)
{
    detail::lockWaitHook = std::move(hook);
}
