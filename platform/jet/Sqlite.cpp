/*
 * Turns the database layer's typed values into what SQLite stores and back, reports SQLite
 * failures as JetError numbers, and guards a database with a lock file beside it. On the way in,
 * ToStored checks a Value against its FieldDef and Stmt::Bind hands the result to a statement; on
 * the way out, Stmt::Step reaches a row and FromColumn reads it. Dates travel as ISO texts through
 * SerialToIso and IsoToSerial, so the two must agree on the form. ThrowSqlite is where failed
 * engine calls end. FileLock has a Windows and a POSIX body, and in both -1 in handle_ means that
 * no lock is held.
 */
#include "platform/jet/Internal.h"
#include "platform/jet/Leftovers.h"
#include "platform/jet/PageChecksums.h"

#include "platform/basic/SerialDate.h"

#include <QDate>
#include <QTime>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::jet::detail {

// Inner double quotes are doubled, so a"b becomes "a""b" and SQLite reads it as one name. Without
// this a name holding a space, a quote or a keyword would break the SQL text it is put into.
QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

// Gives the engine's own text except for a page that failed its checksum, where the page number
// says more. With no connection there is only rc to go by, and the text is the generic one for
// that code.
QString EngineMessage(sqlite3* db, int rc)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    if (extended != SQLITE_IOERR_DATA) {
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    const std::vector<int64_t> failed = db ? FailedPages(db) : std::vector<int64_t>();
    // The last page in the list is the one named; an empty list still gives a readable sentence.
    const QString page = failed.empty() ? QStringLiteral("a page") : QStringLiteral("page %1").arg(failed.back());
    return QStringLiteral("%1 of the file failed its check: its bytes are not those written, the file is damaged")
        .arg(page);
}

namespace {

// Whether a disk's failure (the engine's extended code) came as the file or its journal was written, made
// or removed, rather than read.
bool FailedWrite(int extended)
{
    switch (extended) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_DELETE:
    case SQLITE_IOERR_DIR_CLOSE:
    case SQLITE_IOERR_BEGIN_ATOMIC:
    case SQLITE_IOERR_COMMIT_ATOMIC:
    case SQLITE_IOERR_ROLLBACK_ATOMIC:
        return true;
    // Codes not listed, SQLITE_IOERR_READ among them, count as failures of reading.
    default:
        return false;
    }
}

// A damaged file is named, so that the program can say which of its files it is.
QString NamingTheFile(sqlite3* db, const QString& text)
{
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    // SQLite gives an empty name for an in-memory or temporary database, so there is nothing to
    // add then. A text that already holds the path is not given it twice.
    if (!file || !*file || text.contains(QString::fromUtf8(file))) {
        return text;
    }
    return text + QStringLiteral(" (file \"%1\")").arg(QString::fromUtf8(file));
}

} // namespace

// Picks the error number in two passes: first by the extended code, which tells a unique key from
// a foreign key, then by the low byte, which is the primary code. SQLITE_CONSTRAINT_UNIQUE is
// 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. Every path throws, so callers need no return
// after it. The connection must still hold the failure, since the code and message are read from
// it here.
void ThrowSqlite(sqlite3* db, int rc, const QString& what)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    // Comes before the mapping, so an error thrown here takes the place of the engine's.
    // Constraint failures skip it, being about the values of a row.
    if ((rc & 0xff) != SQLITE_CONSTRAINT) {
        ThrowIfNameRefused();
    }
    const QString message = EngineMessage(db, rc);
    const QString text = what.isEmpty() ? message : what + QStringLiteral(": ") + message;
    switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_ROWID:
        throw JetError(err::DuplicateKey, text);
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        throw JetError(err::RelatedRecordRequired, text);
    case SQLITE_CONSTRAINT_NOTNULL:
        throw JetError(err::RequiredNull, text);
    case SQLITE_IOERR_DATA: // a page whose checksum does not match: the file is damaged
        throw JetError(err::NotADatabase, NamingTheFile(db, text));
    default:
        break;
    }
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw JetError(err::RecordLocked, text);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        throw JetError(err::NotADatabase, NamingTheFile(db, text));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        throw JetError(err::CannotOpen, text);
    case SQLITE_READONLY:
        // SQLite reports read-only both for a file that may not be written and for a disk that has
        // stopped taking writes. The second is told apart here and passed on as a disk error with
        // the same flag FailedWrite sets for failed writes.
        if (const QString disk = DiskRefusingWrites(db); !disk.isEmpty()) {
            throw JetError(err::DiskIo, text + QStringLiteral(" (") + disk + QLatin1Char(')'), true);
        }
        throw JetError(err::ReadOnly, text);
    case SQLITE_FULL:
        throw JetError(err::DiskFull, text);
    case SQLITE_IOERR:
        throw JetError(err::DiskIo, text, FailedWrite(extended));
    case SQLITE_CONSTRAINT:
        throw JetError(err::DuplicateKey, text);
    default:
        throw JetError(err::InvalidArgument, text);
    }
}

// ---- values ----

QString SerialToIso(double serial)
{
    QDate d;
    QTime t;
    basic::SplitSerial(serial, &d, &t);
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                             t.second());
}

namespace {

// The number of `count` digits at `at`, or -1.
int Digits(const QString& s, qsizetype at, int count)
{
    // There is no bounds check here: the caller must know that at + count lies within s. "07" runs
    // 0, then 0 * 10 + 7, giving 7; a sign, a space or a digit of another script gives -1.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

// "yyyy-MM-dd", with "THH:mm:ss" or " HH:mm:ss" after it: read by hand, since a date-time parser of the
// library would consult the local time zone on every row (and refuse times a clock change skips).
bool IsoToSerial(const QString& text, double* serial)
{
    const QString s = text.trimmed();
    const qsizetype n = s.size();
    // The length is settled first because the fixed positions read below depend on it: 10
    // characters for a date, 19 with a time. On false, serial is left as it was.
    if ((n != 10 && n != 19) || s[4] != '-' || s[7] != '-') {
        return false;
    }
    const int y = Digits(s, 0, 4);
    const int mo = Digits(s, 5, 2);
    const int d = Digits(s, 8, 2);
    // The digits may be sound and the day still not exist: 2023-02-29 is refused here.
    if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d)) {
        return false;
    }
    // A date without a time means midnight.
    QTime time(0, 0);
    if (n == 19) {
        if ((s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':') {
            return false;
        }
        const int h = Digits(s, 11, 2);
        const int m = Digits(s, 14, 2);
        const int sec = Digits(s, 17, 2);
        if (h < 0 || m < 0 || sec < 0 || !QTime::isValid(h, m, sec)) {
            return false;
        }
        time = QTime(h, m, sec);
    }
    *serial = basic::SerialFromDateAndTime(QDate(y, mo, d), time);
    return true;
}

// Bytes for the types of fixed width, but characters for Text. Zero stands for types without a set
// size, such as Memo and LongBinary, and for unknown codes.
int32_t DefaultSize(int16_t type)
{
    switch (type) {
    case dbBoolean:
    case dbByte:
        return 1;
    case dbInteger:
        return 2;
    case dbLong:
    case dbSingle:
        return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate:
        return 8;
    case dbText:
        return 50;
    default:
        return 0;
    }
}

// SQLite takes a column's affinity from words within the declared type, so the spelling matters:
// INT gives integer, TEXT and CHAR text, REAL and DOUB real, while BOOLEAN and CURRENCY fall to
// numeric. An unknown type code throws rather than making a column of uncertain kind.
QString StoredTypeDeclaration(const FieldDef& field)
{
    switch (field.type) {
    case dbBoolean:
        return QStringLiteral("BOOLEAN");
    case dbByte:
        return QStringLiteral("TINYINT");
    case dbInteger:
        return QStringLiteral("SMALLINT");
    case dbLong:
        // This exact INTEGER PRIMARY KEY spelling makes the column the rowid itself, and
        // AUTOINCREMENT keeps SQLite from giving out a deleted row's number again. The declaration
        // carries the key, so the table can declare no other primary key.
        return field.IsAutoIncrement() ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
    case dbCurrency:
        return QStringLiteral("CURRENCY");
    case dbSingle:
        return QStringLiteral("REAL");
    case dbDouble:
        return QStringLiteral("DOUBLE");
    case dbDate:
        return QStringLiteral("DATETEXT"); // text affinity: ISO 8601 texts
    case dbText:
        // SQLite does not enforce the length in VARCHAR(n); the limit is kept by ToStored. NOCASE
        // folds only the ASCII letters.
        return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(field.size);
    case dbMemo:
        return QStringLiteral("TEXT COLLATE NOCASE");
    case dbLongBinary:
        return QStringLiteral("BLOB");
    default:
        throw JetError(err::InvalidArgument, QStringLiteral("Field \"%1\": unknown type code %2").arg(field.name).arg(field.type));
    }
}

// Checks a value against its field and converts it to one of the kinds Bind knows. Null is settled
// before the type is looked at: refused for a required field, otherwise stored as SQL NULL. The
// conversions sit in a try block so that their errors can be given the field's name.
Stored ToStored(const FieldDef& field, const Value& value)
{
    if (value.IsNull()) {
        if (field.required) {
            throw JetError(err::RequiredNull, QStringLiteral("Field \"%1\" cannot be Null").arg(field.name));
        }
        return std::monostate{};
    }
    try {
        switch (field.type) {
        case dbBoolean:
            // True is stored as -1, not 1, and FromColumn gives -1 back for whatever is not zero.
            return int64_t(value.ToBool() ? -1 : 0);
        case dbByte: {
            const int32_t n = value.ToInt32();
            // ToInt32 lets through more than a byte holds, so the range is checked here: 256 is an
            // Overflow, not a silent 0.
            if (n < 0 || n > 255) {
                throw JetError(err::Overflow, QStringLiteral("Overflow: %1").arg(n));
            }
            return int64_t(n);
        }
        case dbInteger:
            return int64_t(value.ToInt16());
        case dbLong:
            return int64_t(value.ToInt32());
        case dbCurrency:
            // Rounded to four decimals: 1.23456 becomes 12345.6, then 12346, and is stored as
            // 1.2346.
            return std::nearbyint(value.ToDouble() * 10000.0) / 10000.0;
        case dbSingle:
            // Narrowed to single precision first, then widened, which loses nothing; FromColumn's
            // cast back to float gives the same number.
            return double(value.ToSingle());
        case dbDouble:
            return value.ToDouble();
        case dbDate: {
            // A text is parsed and written anew rather than stored as given, so that stored dates
            // share one form: "2021-03-04 09:05:07" gets its T, and "2021-03-04" becomes
            // 2021-03-04T00:00:00. Mixed forms would not compare rightly as texts.
            if (value.kind() == Value::Kind::Text) {
                double serial = 0;
                if (!IsoToSerial(value.ToText(), &serial)) {
                    throw JetError(err::ConversionError,
                                   QStringLiteral("\"%1\" is not a date (yyyy-mm-dd)").arg(value.ToText()));
                }
                return SerialToIso(serial);
            }
            return SerialToIso(value.ToDouble());
        }
        case dbText:
        case dbMemo: {
            const QString text = value.ToText();
            // A size of 0 sets no limit, and Memo has none. The count is in UTF-16 units, so a
            // character outside the basic plane takes two.
            if (field.type == dbText && field.size > 0 && text.size() > field.size) {
                throw JetError(err::TextTooLong, QStringLiteral("The text is too long for field \"%1\" (%2 of %3 characters)")
                                                     .arg(field.name)
                                                     .arg(text.size())
                                                     .arg(field.size));
            }
            if (text.isEmpty() && !field.allowZeroLength) {
                throw JetError(err::ZeroLengthNotAllowed,
                               QStringLiteral("Field \"%1\" cannot be a zero-length string").arg(field.name));
            }
            return text;
        }
        case dbLongBinary:
            return value.ToBytes();
        default:
            return value.ToText();
        }
    } catch (const JetError& e) {
        // The conversion errors know nothing of the field, so they are thrown anew with its name.
        // A TypeMismatch also changes its number to ConversionError, which is what callers must
        // look for.
        if (e.number() == err::TypeMismatch) {
            throw JetError(err::ConversionError, QStringLiteral("Field \"%1\": %2").arg(field.name, e.text()));
        }
        if (e.number() == err::Overflow) {
            throw JetError(err::Overflow, QStringLiteral("Field \"%1\": %2").arg(field.name, e.text()));
        }
        // Errors such as TextTooLong name the field already and pass on unchanged.
        throw;
    }
}

// The way back from ToStored: the field's type, not the column's storage class, chooses the kind
// of Value. The statement must stand on a row, that is, Step has just returned true.
Value FromColumn(const FieldDef& field, sqlite3_stmt* stmt, int column)
{
    // Asked before any value is read, since the column calls may convert the value in place and
    // SQLite leaves its type undefined after that.
    const int kind = sqlite3_column_type(stmt, column);
    if (kind == SQLITE_NULL) {
        return Value();
    }
    // The length is passed along, so a text with a zero character inside is not cut short there.
    auto text = [&] {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    };
    switch (field.type) {
    case dbBoolean:
        return Value::Boolean(int16_t(sqlite3_column_int64(stmt, column) != 0 ? -1 : 0));
    case dbByte:
        return Value::Byte(uint8_t(sqlite3_column_int(stmt, column)));
    case dbInteger:
        return Value(int16_t(sqlite3_column_int(stmt, column)));
    case dbLong:
        return Value(int32_t(sqlite3_column_int64(stmt, column)));
    case dbCurrency:
        return Value::Currency(sqlite3_column_double(stmt, column));
    case dbSingle:
        return Value(float(sqlite3_column_double(stmt, column)));
    case dbDouble:
        return Value(sqlite3_column_double(stmt, column));
    case dbDate: {
        // A text that is no ISO date is handed back as text instead of being lost or failing the
        // read. A number in the column is taken as a serial.
        if (kind == SQLITE_TEXT) {
            double serial = 0;
            if (IsoToSerial(text(), &serial)) {
                return Value::Date(serial);
            }
            return Value(text());
        }
        return Value::Date(sqlite3_column_double(stmt, column));
    }
    case dbLongBinary: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        // The bytes are copied because SQLite's pointer lasts only until the statement moves on.
        // For an empty blob the pointer is null and the length 0, which gives an empty array.
        return Value(QByteArray(p, sqlite3_column_bytes(stmt, column)));
    }
    default:
        return Value(text());
    }
}

// ---- statements ----

Stmt::~Stmt()
{
    Release();
}

// The statement has one owner: the source is emptied, so its destructor does not release the
// handle a second time.
Stmt::Stmt(Stmt&& other) noexcept : connection_(other.connection_), stmt_(other.stmt_)
{
    other.stmt_ = nullptr;
}

Stmt& Stmt::operator=(Stmt&& other) noexcept
{
    if (this != &other) {
        // The old statement goes back before connection_ is replaced, because Release uses
        // connection_ to find the pool it belongs to.
        Release();
        connection_ = other.connection_;
        stmt_ = other.stmt_;
        other.stmt_ = nullptr;
    }
    return *this;
}

// With a connection the statement is returned to that connection's pool; without one it is
// finalized here. Clearing stmt_ makes a second call harmless.
void Stmt::Release()
{
    if (stmt_) {
        if (connection_) {
            connection_->ReturnToPool(stmt_);
        } else {
            sqlite3_finalize(stmt_);
        }
        stmt_ = nullptr;
    }
}

// Parameters count from 1 in SQLite. The statement must be fresh or reset: binding in the midst of
// its rows is refused by the engine and throws.
void Stmt::Bind(int index, const Stored& value)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        rc = sqlite3_bind_null(stmt_, index);
    } else if (std::holds_alternative<int64_t>(value)) {
        rc = sqlite3_bind_int64(stmt_, index, std::get<int64_t>(value));
    } else if (std::holds_alternative<double>(value)) {
        rc = sqlite3_bind_double(stmt_, index, std::get<double>(value));
    } else if (std::holds_alternative<QString>(value)) {
        const QByteArray utf8 = std::get<QString>(value).toUtf8();
        // SQLITE_TRANSIENT has SQLite take its own copy, which it must, as utf8 is gone at the end
        // of this block.
        rc = sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    } else {
        const QByteArray& bytes = std::get<QByteArray>(value);
        rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) {
        ThrowSqlite(sqlite3_db_handle(stmt_), rc, QStringLiteral("bind"));
    }
}

// Fills consecutive parameters: with first at 3, two values go to parameters 3 and 4.
void Stmt::BindAll(const std::vector<Stored>& values, int first)
{
    for (size_t i = 0; i < values.size(); ++i) {
        Bind(first + int(i), values[i]);
    }
}

// True means a row is ready for FromColumn, false that the statement has run to its end; anything
// else throws.
bool Stmt::Step()
{
    const int rc = sqlite3_step(stmt_);
    LockWaitOver();
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    sqlite3* db = sqlite3_db_handle(stmt_);
    // Reset before the throw, so that a failed statement does not stay open and hold its locks
    // while the error travels up. The connection is fetched first, for the error text.
    sqlite3_reset(stmt_);
    ThrowSqlite(db, rc, QString());
}

// Makes the statement ready to run again; its bound values stay until they are bound anew. The
// result is ignored because it only repeats the failure of the last step, which Step has thrown.
void Stmt::Reset()
{
    sqlite3_reset(stmt_);
}

// ---- lock file ----

QString LockFilePath(const QString& databasePath)
{
    // The suffix is added to the whole name, so orders.db gets orders.db.lock in the same folder.
    return databasePath + QStringLiteral(".lock");
}

FileLock::~FileLock()
{
    Release();
}

namespace {

// Something that is no plain file stands at the lock's name: a shared open goes on without the lock (as
// in a folder it cannot write), which no exclusive hold can then get past; an exclusive one is refused.
bool NotAPlainLock(const QString& databasePath, bool exclusive)
{
    if (!exclusive) {
        return true;
    }
    throw JetError(err::NotAPlainFile,
                   QStringLiteral("\"%1\" is not a plain file (it is a link, a folder or another kind of file), so "
                                  "the lock of \"%2\" cannot be taken; remove it or rename it, then try again")
                       .arg(LockFilePath(databasePath), databasePath));
}

// The lock file could not be made or opened for a reason of the folder or the disk, which trying again
// does not mend: said as what it is, never as the file being in use.
JetError LockNotMade(const QString& databasePath, bool cannotWrite, bool full, const QString& why)
{
    // Returns the error for the caller to throw. A folder that cannot be written is looked at
    // before a full disk, and what is neither becomes DiskIo.
    const QString lock = LockFilePath(databasePath);
    if (cannotWrite) {
        return JetError(err::ReadOnly, QStringLiteral("The folder of \"%1\" cannot be written, so its lock \"%2\" "
                                                      "cannot be made (%3)")
                                           .arg(databasePath, lock, why));
    }
    if (full) {
        return JetError(err::DiskFull,
                        QStringLiteral("The disk is full, so the lock \"%1\" cannot be made (%2)").arg(lock, why));
    }
    return JetError(err::DiskIo,
                    QStringLiteral("The disk failed as the lock \"%1\" was made or taken (%2)").arg(lock, why));
}

} // namespace

#ifdef _WIN32
// False means the lock was refused. True does not prove that a lock is held: a shared open goes on
// without one where the lock file cannot be used, and handle_ then stays -1. An exclusive request
// throws in those cases instead.
bool FileLock::Acquire(const QString& databasePath, bool exclusive)
{
    Release();
    const std::wstring name = LockFilePath(databasePath).toStdWString();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // A missing name gives INVALID_FILE_ATTRIBUTES, which has every bit set and would pass for a
    // folder if it were not excluded first.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return NotAPlainLock(databasePath, exclusive);
    }
    // Sharing is left wide open so that other programs can open the file too; it is the byte lock
    // below that decides, not the open. A link put there since the check above is opened itself,
    // not followed.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD failure = GetLastError();
        if (!exclusive) {
            return true; // a folder we cannot write: opening goes on unregistered
        }
        throw LockNotMade(databasePath, failure == ERROR_ACCESS_DENIED || failure == ERROR_WRITE_PROTECT,
                          failure == ERROR_DISK_FULL || failure == ERROR_HANDLE_DISK_FULL,
                          QStringLiteral("error %1").arg(failure));
    }
    OVERLAPPED o{};
    // One byte at offset 0 is locked, shared or exclusive, and the call fails at once rather than
    // waiting for the holder.
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!LockFileEx(h, flags, 0, 1, 0, &o)) {
        CloseHandle(h);
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    return true;
}

void FileLock::Release()
{
    if (handle_ != -1) {
        HANDLE h = reinterpret_cast<HANDLE>(handle_);
        OVERLAPPED o{};
        // The range must be the one Acquire locked: one byte at offset 0. The lock file itself
        // stays on the disk here.
        UnlockFileEx(h, 0, 1, 0, &o);
        CloseHandle(h);
        handle_ = -1;
    }
}
#else
// Opens or makes the lock file, locks it, then makes sure that the locked file is still the one at
// the name; if it is not, it starts again. As on Windows, true with handle_ at -1 means a shared
// open that goes on without a lock.
bool FileLock::Acquire(const QString& databasePath, bool exclusive)
{
    Release();
    const QByteArray name = QFile::encodeName(LockFilePath(databasePath));
    // A file its last holder removed as this one opened it is left for the one made anew at the name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Never through a link (a dangling one would have a file made where it points), and never waiting
        // on a FIFO. A lock made here gets the mark at once; one found there is the programs' only with it.
        bool made = true;
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0 && errno == EEXIST) {
            made = false;
            fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            // The file was there at the first open and gone at the second: its holder removed it
            // in between, so the next round may make it.
            if (fd < 0 && errno == ENOENT) {
                continue;
            }
        }
        if (fd < 0) {
            // Kept at once, since the lstat below may overwrite errno.
            const int failure = errno;
            struct stat there {};
            if (::lstat(name.constData(), &there) == 0 && !S_ISREG(there.st_mode)) {
                return NotAPlainLock(databasePath, exclusive);
            }
            if (!exclusive) {
                return true; // a folder we cannot write: opening goes on unregistered
            }
            throw LockNotMade(databasePath, failure == EACCES || failure == EPERM || failure == EROFS,
                              failure == ENOSPC || failure == EDQUOT, QString::fromLocal8Bit(std::strerror(failure)));
        }
        struct stat opened {};
        // Asks the opened descriptor, not the name, which may point elsewhere by now. A FIFO, for
        // one, can be opened without error and is caught here.
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return NotAPlainLock(databasePath, exclusive);
        }
        if (made) {
            MarkNewLock(fd);
        }
        if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            const int failure = errno;
            ::close(fd);
            // Only another holder's lock is a file in use.
            if (exclusive && failure != EWOULDBLOCK && failure != EINTR) {
                throw LockNotMade(databasePath, false, false, QString::fromLocal8Bit(std::strerror(failure)));
            }
            return false;
        }
        struct stat held {};
        struct stat named {};
        // Between open and flock the last holder may have removed the file. The lock would then be
        // on a file without a name, while another program makes a new one and locks that, and both
        // would believe they hold it. Device and inode must match, or this descriptor is closed
        // and the round repeated.
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            // An exclusive hold notes its work in the lock: a file without the mark is not the programs'. An
            // empty one holds nothing to lose (a lock of an earlier build left by a program that died, or one
            // whose maker has not written its mark yet): it is taken as the programs' own.
            if (exclusive && !HoldsLockMark(fd)) {
                // The size is read afresh, under the exclusive lock, because the maker may have
                // written to the file since the first fstat. A file with content but no mark is
                // left untouched.
                if (::fstat(fd, &opened) != 0 || opened.st_size != 0) {
                    ::flock(fd, LOCK_UN);
                    ::close(fd);
                    throw NameTakenError(LockFilePath(databasePath));
                }
                MarkNewLock(fd);
            }
            handle_ = fd;
            // Release removes the file by this name, so it is kept as it was when the lock was
            // taken.
            name_ = name;
            return true;
        }
        ::close(fd);
    }
    // After 100 rounds of files vanishing underneath, it gives up and answers as if the lock were
    // in use.
    return false;
}

// The last holder also removes the lock file. The handle is cleared first, so a second call does
// nothing.
void FileLock::Release()
{
    if (handle_ == -1) {
        return;
    }
    const int fd = int(handle_);
    handle_ = -1;
    struct stat held {};
    struct stat named {};
    // Getting the exclusive lock without waiting shows that nobody else holds the file. It is
    // unlinked while still locked, so a program that opened it meanwhile is either refused or
    // finds in Acquire that the name has changed. The other tests keep a file put at the name by
    // someone else, or one without the mark, from being deleted.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(name_.constData(), &named) == 0 &&
        S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino && HoldsLockMark(fd)) {
        ::unlink(name_.constData());
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
}
#endif

} // namespace platform::jet::detail
