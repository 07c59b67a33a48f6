#pragma once

#include "platform/jet/Recordset.h"
#include "platform/jet/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace platform::jet {

namespace detail {
class Connection;
class WorkspaceImpl;
} // namespace detail

class Workspace;

// An open database file (a SQLite file under the name the caller gives). A handle: copies share the one
// connection; a default-constructed handle is not open. Every open registers itself with a shared lock
// on a lock file beside the database (its name followed by ".lock"), so that compact and repair know it
// is in use. The file is opened shared for reading and writing, with a rollback journal and full
// synchronisation; a file locked by another writer is waited for briefly, then err::RecordLocked.
//
// Table and field names are matched without regard to case. Schema operations take effect at once; a
// failed one leaves the schema as it was. Operations on a closed handle throw err::ObjectClosed.
// A database, its copies and its record sets are used from one thread at a time.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&);
    Database& operator=(const Database&);
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;

    // Open an existing file in the default workspace. Never creates a file: a missing file throws
    // err::FileNotFound, a file that is not a database (or is damaged) err::NotADatabase.
    static Database Open(const QString& path);
    // Create a new, empty database file; an existing file throws err::DatabaseExists.
    static Database Create(const QString& path);

    bool IsOpen() const;
    // Closes the connection for every copy of the handle; record sets opened from it become closed and
    // a transaction still open on it is rolled back.
    void Close();
    QString Path() const;
    Workspace& GetWorkspace() const;

    // A dynaset over the whole table (all rows, all columns, no filter, no sort; the engine's order).
    Recordset OpenRecordset(const QString& table) const;
    // A dynaset of the rows meeting filter (empty: all) in the order of sort (empty: the engine's order).
    Recordset OpenRecordset(const QString& table, const QString& filter, const QString& sort) const;

    // Tables: user tables only, in alphabetical order.
    QStringList TableNames() const;
    bool TableExists(const QString& table) const;
    TableDef GetTableDef(const QString& table) const; // err::TableNotFound
    // Creates the table with its fields and indexes (at most one autonumber field per table).
    void AppendTableDef(const TableDef& tableDef);
    void DeleteTable(const QString& table);

    // Fields of an existing table. AppendField adds at the end; rows already stored get Null, except an
    // autonumber field, which numbers them in their order. DeleteField refuses a field used by an index
    // or relation (err::CannotDeleteIndexed). SetFieldSize changes a Text field's size (a shorter size
    // that a stored text exceeds throws err::TextTooLong and changes nothing).
    void AppendField(const QString& table, const FieldDef& field);
    void DeleteField(const QString& table, const QString& field);
    void SetFieldSize(const QString& table, const QString& field, int32_t size);
    void SetAllowZeroLength(const QString& table, const QString& field, bool allow);

    // Indexes of an existing table (names are per table).
    void CreateIndex(const QString& table, const IndexDef& index);
    void DeleteIndex(const QString& table, const QString& index);

    // The text index of a table: at most one, over some of its Text and Memo fields, kept up to date as
    // rows are added, changed and deleted by any program. A Like condition on such a field whose pattern
    // holds a run of three or more plain characters (printable ASCII) reads only the rows whose field
    // holds every three-letter piece of the runs, without regard to case; the pattern still decides each
    // of those rows, so the rows found are those found without the index. The index keeps where each
    // piece lies, so a pattern "*run*" of such characters (none of them "k" or "s", which the index folds
    // with the Kelvin sign and the long s) is decided by the index alone. An index made before it kept
    // places (TextIndexKeepsPlaces false) still narrows; Compact, Repair and CreateTextIndex make it with
    // places. It is not a table of TableNames. CreateTextIndex replaces the table's one; TextIndexFields
    // is empty without one; a field in it cannot be deleted (err::CannotDeleteIndexed).
    QStringList TextIndexFields(const QString& table) const;
    bool TextIndexKeepsPlaces(const QString& table) const;
    void CreateTextIndex(const QString& table, const QStringList& fields);
    void DeleteTextIndex(const QString& table);

    // Relations: foreign keys of the child table (with ON DELETE CASCADE for dbRelationDeleteCascade).
    // The parent needs a unique index over exactly the relation's fields (err::NoUniqueIndex), and every
    // existing child row needs its parent (err::RelatedRecordRequired). Creating one rebuilds the child
    // table; a rebuild never fires a cascading delete.
    QList<RelationDef> Relations() const;
    void AppendRelation(const RelationDef& relation);
    void DeleteRelation(const QString& name);

    // Set-based changes (one statement each, atomic; BulkRows.cpp). UpdateRows gives every row meeting
    // condition (the record sets' expression language; empty: all rows) the settings, in one UPDATE, and
    // returns the rows changed. A setting either stores a value (converted and checked as SetField does)
    // or copies another field of the same row (a text copied into a narrower Text field must fit:
    // err::TextTooLong, nothing changed). DeleteRowsWithoutParent removes the rows of the relation's
    // child table that have no row in its parent table (a Null key counts as no parent) and returns how
    // many went; CountRowsWithoutParent only counts them.
    struct FieldSetting {
        QString field;
        Value value;         // stored when sourceField is empty
        QString sourceField; // else: the value of this field of the same row
    };
    int64_t UpdateRows(const QString& table, const QString& condition, const QList<FieldSetting>& settings);
    int64_t DeleteRowsWithoutParent(const RelationDef& relation);
    int64_t CountRowsWithoutParent(const RelationDef& relation);

    // AppendJoinedRows adds, in one INSERT … SELECT, a row to table for every row of source.table meeting
    // source.condition (the record sets' expression language; empty: all rows), joined to the row of
    // source.joined whose key fields equal the source row's (keys: source field, joined field). A source
    // row without a joined row adds nothing, unless keepUnmatched, when its joined fields read as Null.
    // Each copy sets one field of the new row from a field of the source or of the joined table (same
    // type, or text into text); a Null text is stored as the empty text where the field takes it. A text
    // longer than its new Text field: err::TextTooLong, nothing added, unless the copy cuts it to fit (its
    // first characters, as many as the field holds). Returns the rows added.
    struct JoinedSource {
        QString table;
        QString condition;
        QString joined;
        QList<QPair<QString, QString>> keys;
        bool keepUnmatched = false;
    };
    struct CopiedField {
        QString field;       // of the new row
        QString sourceField; // of the source table, or of the joined table when fromJoined
        bool fromJoined = false;
        bool cutToFit = false;
    };
    int64_t AppendJoinedRows(const QString& table, const JoinedSource& source, const QList<CopiedField>& fields);

    // Page checksums: a file the layer makes keeps one in every page, checked at every read (a page that
    // fails it is err::NotADatabase); a file made without them is read unchecked, one with the earlier
    // kind is checked by those. HasPageChecksums: the current kind. AddPageChecksums gives them to any
    // other file, rewriting it whole in one transaction (a kill leaves it as it was); outside a
    // transaction, and another program's lock past the wait throws err::RecordLocked.
    bool HasPageChecksums() const;
    void AddPageChecksums();

    // A table of this connection only: an empty table with the stored table's name, fields and indexes,
    // which stands in for the stored one in everything this connection does until it closes (other
    // connections and programs keep seeing the stored table). Calling it again empties it.
    void CreateTemporaryTable(const QString& table);

private:
    friend class Workspace;
    explicit Database(std::shared_ptr<detail::Connection> connection);
    detail::Connection& connection() const;
    std::shared_ptr<detail::Connection> connection_;
};

// Transactions span every database open in the workspace and nest (savepoints inside the outermost
// transaction). BeginTrans, for a save, holds the write lock of each file from its start; BeginReadTrans,
// for a load, holds none: its reads see one state of each file, another program's write lock does not
// make them fail, and the lock is taken only when something inside it writes (which then fails with
// err::RecordLocked at once if another program is writing). Rollback undoes the innermost level on
// every database that took part in it.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    Database OpenDatabase(const QString& path);
    Database CreateDatabase(const QString& path);

    void BeginTrans();
    // A read transaction as the outermost level; nested inside another transaction it is a savepoint.
    void BeginReadTrans();
    // The outermost transaction for schema changes that rebuild tables: foreign-key enforcement is off
    // on every database of the workspace for its length (so no rebuild cascades), and the keys are
    // checked before it commits (a violation rolls everything back and throws
    // err::RelatedRecordRequired). Only as the outermost level (err::InvalidArgument otherwise).
    void BeginSchemaTrans();
    void CommitTrans(); // err::NoTransaction without one
    void Rollback();    // err::NoTransaction without one
    int TransactionLevel() const;
    // Calls done once the work done so far at the current level is settled: with true after the
    // outermost commit, with false after a rollback that undoes it; outside a transaction at once with
    // true. Files that must change only with committed rows wait for it.
    void WhenSettled(std::function<void(bool committed)> done);

private:
    friend class Database;
    friend class detail::Connection;
    std::unique_ptr<detail::WorkspaceImpl> impl_;
};

Workspace& DefaultWorkspace();

// How long the layer waits for another program's lock (its save, delete, Backup copy) before
// err::RecordLocked.
inline constexpr int kDefaultLockWaitMilliseconds = 60000;
void SetLockWaitMilliseconds(int milliseconds);
// Told on the waiting thread while the layer waits for another program's lock: with true at each step of
// the wait (every 50 ms or sooner), then once with false when the wait is over (at the next statement the
// thread runs). A program shows its hourglass and lets its windows repaint. Empty by default.
void SetLockWaitHook(std::function<void(bool waiting)> hook);

// Compact, repair, remove, move and replace hold the file's lock ("<file>.lock") exclusively: where that
// name is a link, a folder or anything but a plain file they throw err::NotAPlainFile, naming it.

// The share done of a compaction or a checked copy, the check of the whole file included: 0 to 100, told
// as it runs (100 once it is done).
using CheckProgress = std::function<void(int percent)>;

// Compact and the checked copy first run the engine's check of the whole file: a damaged file (a page
// that fails its checksum, or rows that disagree with the indexes, as a page put back from an older copy
// leaves them) throws err::NotADatabase and is copied nowhere.

// Writes a compacted copy of the database at source to destination (which must not exist:
// err::DatabaseExists). Refused with err::FileLocked while any program has source open.
void CompactDatabase(const QString& source, const QString& destination, const CheckProgress& progress = {});
// Compacts the file in place: a fresh copy beside it, swapped in by rename. Its text indexes are copied
// as they are where the file has the current page checksums (each page checked as it is read) and made
// anew from the rows where it has not, or where an earlier version made them (another definition or leaf
// size); an index too damaged for that throws err::NotADatabase, the file as it was, and one made anew
// that leaves a hundredth of the copy free has it copied once more. Refused while open.
void CompactDatabaseInPlace(const QString& path);
// The same with the fresh copy under the name given (a file there is replaced); the lock on the file is
// held until the copy has been renamed over it.
void CompactDatabaseInPlace(const QString& path, const QString& fresh, const CheckProgress& progress = {});

// Copies a database file that may be open (here or in another program) with SQLite's backup API: the
// copy is one committed state of the file. It is written under a temporary name beside destination and
// renamed into place when complete, so a copy cut off part-way never leaves a file under destination.
// An existing destination throws err::DatabaseExists; a missing source err::FileNotFound.
void CopyDatabase(const QString& source, const QString& destination);
// The same, the copy checked whole before it gets its name (the source's pages as they are, so the
// source's check, holding no lock of it).
// Its progress goes to kCheckedCopyShare while it copies the file and reads the text indexes' rows beside
// (holding the file's read lock, so that another program's commit waits), then on to 100 while it checks
// the copy (holding nothing of the file).
void CopyCheckedDatabase(const QString& source, const QString& destination, const CheckProgress& progress = {});
inline constexpr int kCheckedCopyShare = 20;
// The folders whose names the disk did not take after a compaction's, a repair's or a copy's rename put
// its file in place (the file is there, but a power cut or the disk's removal may bring back the old
// state) since the last call on this thread; the list starts empty again.
QStringList FoldersNotWrittenToDisk();
// Removes what a Compact, Repair or copy made to the file's name left beside it when it was cut off (a kill,
// a power cut) before it finished: the working files its lock notes (fresh copies and their journals, a
// kept copy not yet whole), and a kept copy (with its list) still holding the file's own bytes (its repair
// never replaced the file). Only names of the programs' own making, known by the note of the lock (made by
// the programs, with their mark); only plain files, never through a link. Through a link, what is beside
// the file it names. Every open does it under its lock, while no Compact or Repair of it runs.
void RemoveMaintenanceLeftovers(const QString& path);
// While it lives, a note beside the file ("<file>.repair-note", beside the file a link names) says a repair
// of it runs whose result is not yet shown: made before the repair, removed once its result has been said.
// The note holds the programs' mark: anything else at its name (or its temporary's, "<note>.new") is left
// as it is, and the constructor throws err::NotAPlainFile naming it.
class RepairNote {
public:
    explicit RepairNote(const QString& path);
    ~RepairNote();
    RepairNote(const RepairNote&) = delete;
    RepairNote& operator=(const RepairNote&) = delete;
    // A temporary name beside target (in the note's folder) for writing it over, noted before it is made so
    // that the next open removes it should the write be cut off; empty when the name is taken.
    QString Temporary(const QString& target);

private:
    bool Write();
    QString note_;
    QString file_;
    QStringList lines_;
};
// The kept copies of a repair of the file that was cut off after it made them and before its result was
// shown (its note is still there), to be named to the user now; the note goes, with what it noted (a
// record list's temporary). Empty without a note of the programs'; noted, where given, tells whether there
// was one (a repair cut off before it kept a copy has none).
QStringList KeptCopiesNeverShown(const QString& path, bool* noted = nullptr);
// The list of the records to check that a repair writes beside its kept copy ("<file>.damaged.txt" beside
// "<file>.damaged.bak").
QString RecordListOf(const QString& keptCopy);
// Removes a database file that no program has open, with the files the engine keeps beside it
// (err::FileLocked while it is open). A missing file is no error.
void RemoveDatabaseFile(const QString& path);
// Puts a finished database file (closed) under another name, replacing a closed file there.
void MoveDatabaseFile(const QString& from, const QString& to);
// Puts a finished database file (closed) in the place of target in one rename, holding both files' locks
// exclusively meanwhile: refused with err::FileLocked while any program has target open, and target is
// never missing or half written. A journal left beside target belongs to the file replaced and goes.
void ReplaceDatabaseFile(const QString& replacement, const QString& target);
// Puts a copy of source (made with the engine, as CopyDatabase makes it) in the place of target, through a
// link at target the file it names, the link left as it is. The copy is made under target's name with
// workingSuffix, noted in target's lock as the work's own; something else at that name (or its journal's)
// is left as it is and throws err::NotAPlainFile naming it. Refused with err::FileLocked while any program
// has target open; on failure nothing is left under the working name and target is as it was.
void CopyDatabaseOver(const QString& source, const QString& target, const QString& workingSuffix);

// A page of the file that failed its check (its bytes are not those written), read by a repair as it was.
struct FailedPage {
    enum class Holds {
        Rows,        // rows of table: rowIds, those read from it (for an overflow page, the row it continues)
        Index,       // one of table's indexes, made anew from the rows
        TextIndex,   // table's text index, made anew from the rows
        Definitions, // the definitions of table's fields; table empty: the file's own table definitions
        Nothing,     // a page not in use
    };
    int64_t page = 0;
    Holds holds = Holds::Nothing;
    QString table;
    QList<int64_t> rowIds;
};
// A field of a row to check that an index of its table disagrees with: the figure kept (the table's) and
// the one the index held (none: the index held no entry of the row as it stands).
struct IndexedFigure {
    QString field;
    Value kept;
    Value indexed;
    bool inIndex = false;
};
// A row kept from a page that failed its check, or whose fields disagree with an index of its table, as
// the repaired file holds it.
struct RowToCheck {
    QString table;
    int64_t rowId = 0;
    QStringList fields;
    QList<Value> values;
    QList<IndexedFigure> disagreements; // where an index disagrees with the row
    // Not read: put back from the key of rows kept that belong to it (with what its indexes held of it),
    // its own row lost.
    bool putBack = false;
    // Kept, though the row of this table it belongs to is not there and cannot be put back (another row
    // holds its number).
    QString withoutRelated;
    // Of a row read from a page that failed its check, the fields it did not give (Null here) or gave only
    // in part (a text cut where its bytes end).
    QStringList fieldsLost;
    Value Field(const QString& name) const; // Null when the row has no such field (any case)
};
// Rows of one table that a repair could not keep.
struct TableLoss {
    QString table;
    int unreadable = 0; // rows on damaged pages
    // Those that can be told: a row on a damaged page by the fields its table's indexes hold of it, then a
    // row removed with its related row as it was.
    QList<RowToCheck> rows;
};
struct RepairResult {
    bool wasDamaged = false; // the integrity check found faults, or a page failed its check
    int rowsLost = 0;        // every row missing from the rebuilt file (the sum of losses)
    QString damagedCopy;     // the damaged file as it was, kept beside it
    QList<TableLoss> losses; // the tables that lost rows, by name (empty: rows no table could be told for)
    bool schemaFromProgram = false; // the file's own table definitions could not be read: the program's served
    bool markMended = false; // only the header's mark of the current checksums was spoilt (every page checked
                             // under them): it has been put back in place, and nothing else changed
    QList<FailedPage> failedPages;  // the pages read that failed their check, in page order
    QList<RowToCheck> rowsToCheck;  // the rows kept from them, in the order of failedPages, then the rows an
                                    // index disagrees with
    QStringList foldersNotWritten;  // the folders whose new names the disk did not take (FoldersNotWrittenToDisk)
};
// The program's own tables for a file whose own definitions cannot be read: makes an empty database with
// them at the path given (a name beside the file, removed when the repair is done).
using ProgramSchema = std::function<void(const QString& emptyFile)>;
// Checks the file and makes its text indexes anew from the rows (the check does not read inside their
// pages). When it is damaged, or an index cannot be made anew in place, keeps the damaged file beside
// it ("<file>.damaged.bak", numbered when taken), rebuilds it from everything that can be read (schema
// and every readable row, read past damaged pages) and swaps the rebuilt file in. A row read from a page
// that failed its check is kept as read and listed (rowsToCheck), with the page. A row whose related row
// was lost is kept, the related row put back from its key and listed (RowToCheck::putBack).
// Rows on damaged pages are counted from the table's indexes where one is readable (else from the
// row numbers on either side). When the file's own schema cannot be read and programSchema is given,
// the tables are programSchema's and their rows are read from the file's pages (Salvage.h says how they
// are told apart). Refused with err::FileLocked while open; a file that is not a database, or whose
// schema cannot be read without programSchema, throws err::NotADatabase and is left as it was.
// beforeSwap, where given, runs on the rebuilt file (closed, under its own name) and the result just
// before it takes the damaged file's place: what a repair cut off after the swap must still say is
// written then.
using RepairedBeforeSwap = std::function<void(const QString& rebuilt, const RepairResult& result)>;
// What a repair is doing, told as it goes, on the thread it runs on: each stage as it is reached (percent
// -1), then the share of it done (0 to 100) where the pages it reads tell it.
enum class RepairStage {
    Checking,            // the engine's check of every page and index
    CheckingTextIndexes, // each text index against its table's rows
    KeepingCopy,         // the damaged file copied beside it as it was
    ReadingPages,        // what each page of the file holds
    CopyingRows,         // the rows copied into the rebuilt file, or a sound file written anew
    MakingIndexes,       // the indexes and text indexes made anew from the rows
};
using RepairProgress = std::function<void(RepairStage stage, int percent)>;
RepairResult RepairDatabase(const QString& path, const ProgramSchema& programSchema = {},
                            const RepairedBeforeSwap& beforeSwap = {}, const RepairProgress& progress = {});
// Whether the file begins as the engine's database files do (damaged or not): a file of another kind is
// no database to repair.
bool IsDatabaseFile(const QString& path);
// Whether the size of the file's pages can be known: its header gives one that can be, or (a file with the
// mark) page 1's checksum tells it. Without it no page can be read, and a repair cannot run.
bool PageSizeKnown(const QString& path);

} // namespace platform::jet
