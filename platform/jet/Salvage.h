#pragma once

// What a repair reads of a database file below the engine: its pages one by one through the salvage
// name (a page that fails its check is read as it is, and noted), the b-trees they make up, and the rows
// stored in their table leaves. It tells which rows came from the pages that failed their check, and it
// finds the tables of a file whose own table definitions the engine cannot read.

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace platform::jet::detail {

// One value as the file stores it: SQLITE_NULL, SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT (UTF-8 bytes)
// or SQLITE_BLOB.
struct StoredValue {
    int type = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0;
    QByteArray bytes;
};

// How much of a value of a record could be read.
enum class ValueRead : uint8_t { Whole, InPart, Not };

// A row of a table leaf: its row id and its values in column order (a row stored before columns were
// added has fewer). whole is false when its bytes could not be read to the end; read its fields as a
// table's shape lets them be read where they could not (one spoilt type in the record's header, an
// overflow page gone): what each value is, a value not read being Null (empty: every one read whole).
struct StoredRow {
    int64_t rowId = 0;
    std::vector<StoredValue> values;
    bool whole = true;
    std::vector<int64_t> overflow; // the pages its value bytes continue on
    std::vector<ValueRead> read;
    bool empty = false; // a cell of no bytes (a pointer into zeros): no row at all
    bool told = false;  // not whole, but its record's header read as a record of the table's shape
    int cell = 0;       // its place among the leaf's cells
    bool Readable() const; // some value was read
};

enum class PageKind { Other, TableInterior, TableLeaf, IndexInterior, IndexLeaf, Overflow };

// A page of a b-tree, found by walking it from its first page: the row ids of a table leaf's rows, or
// the row an overflow page continues (none for an index). A table page's row ids lie in (low, high] as
// the pages above it say; bounded is false below a page that failed its check.
struct TreePage {
    int64_t page = 0;
    PageKind kind = PageKind::Other;
    std::vector<int64_t> rowIds;
    int64_t low = INT64_MIN;
    int64_t high = INT64_MAX;
    bool bounded = false;
    int64_t parent = 0; // the page that led to it (0 for the first)
};

struct SalvageTable;

// The main file of a database, read page by page through the salvage name under the engine's shared
// lock, held while the object lives. Opening fails (IsOpen false) for a file whose header gives no page
// size, or that another program holds for writing past the wait.
class FilePages {
public:
    explicit FilePages(const QString& path);
    ~FilePages();
    FilePages(const FilePages&) = delete;
    FilePages& operator=(const FilePages&) = delete;

    bool IsOpen() const { return open_; }
    int64_t PageCount() const { return pages_; }
    int PageSize() const { return pageSize_; }
    // Page n (from 1), whole; false past the end or when it cannot be read.
    bool Read(int64_t n, std::vector<unsigned char>* bytes);
    // The kind of page n as its own bytes say (a page that is none of the b-tree kinds is Other).
    PageKind KindOf(int64_t n);
    // Every page of the b-tree whose first page is root, each once, with the overflow pages of its cells
    // (a page it leads to that is no b-tree page at all as Other); again, where given, gets each page the
    // tree leads to once more.
    std::vector<TreePage> Tree(int64_t root, std::vector<int64_t>* again = nullptr);
    // The rows of a table leaf, with their values read through their overflow pages; with shape, a record
    // that cannot be read whole has what can be read of its fields (StoredRow::read).
    std::vector<StoredRow> LeafRows(int64_t page, const SalvageTable* shape = nullptr);
    // The pages on the file's list of free pages; again, where given, gets each page it lists once more.
    std::vector<int64_t> FreePages(std::vector<int64_t>* again = nullptr);
    // Pages known to be no row's overflow (a b-tree's own, a free one): a long row's bytes end before one.
    void SetNoOverflow(std::vector<bool> pages) { noOverflow_ = std::move(pages); }
    // The pages read so far that failed their check.
    std::vector<int64_t> FailedPages() const;

private:
    struct Cell;
    bool Parse(int64_t n, const std::vector<unsigned char>& bytes, PageKind* kind, std::vector<Cell>* cells,
               int64_t* rightChild) const;
    // The cell's bytes through its overflow pages (payload null: only the pages); false when they end
    // before its size (payload then holds those read: the chain leads nowhere, or to a page that failed its
    // check that holds none of them).
    bool Payload(const std::vector<unsigned char>& bytes, const Cell& cell, QByteArray* payload,
                 std::vector<int64_t>* overflow);
    bool Failed(int64_t n) const;

    sqlite3_vfs* vfs_ = nullptr;
    std::vector<char> name_;
    std::unique_ptr<char[]> memory_;
    sqlite3_file* file_ = nullptr;
    bool open_ = false;
    bool locked_ = false;
    int pageSize_ = 0;
    int usable_ = 0;
    int encoding_ = 1;
    int64_t pages_ = 0;
    bool partial_ = false; // the file ends inside a page
    std::vector<bool> noOverflow_;
};

// Decodes a record (the bytes of a row or an index entry) into its values; false when it is malformed.
bool DecodeRecord(const QByteArray& payload, int encoding, std::vector<StoredValue>* values);
// What of a record of a table can be read when it cannot be read whole: available, its first bytes (all
// of size, or fewer where an overflow page is gone); affinities and rowIdColumn as SalvageTable has them.
// A header with one spoilt type has the values before it read from the front and those after it from
// the back; a value whose bytes end early is read up to there if it is a text (InPart), else not. False
// when its header reads as no record of the table's shape (true, every value Not, where its types fit
// in several ways none of which is sure).
bool DecodeFields(const QByteArray& available, int64_t size, int encoding, const QString& affinities,
                  int rowIdColumn, std::vector<StoredValue>* values, std::vector<ValueRead>* read);

// A table of the program's own schema as rows are told to be its: each column's affinity by the engine's
// rules ('I' integer, 'R' real, 'T' text, 'N' numeric, 'B' none) and the column that is the row id
// (-1: none). kept: its rows go into the rebuilt file (the layer's catalogue and the text indexes' tables
// come from the program's schema, or are made anew).
struct SalvageTable {
    QString name;
    QString affinities;
    int rowIdColumn = -1;
    bool kept = true;
    int64_t root = 0; // its first page in the schema it was read from: the order tables are made in
};
QChar Affinity(const QString& declaredType);

// Where the rows of each table lie in a file whose table definitions the engine cannot read. The file's
// own definition rows are looked for in every table leaf (a spoilt first page may lead to none of them);
// a table found there whose tree holds rows of its shape is taken with its tree. A leaf no definition
// leads to is taken for the one table whose shape its rows have (as many values as it has columns, each
// of a kind its column holds, Null at the row id), or for any of several when none of them is kept; its
// rows are counted as untold when none has that shape, or more than one of which one is kept.
struct FoundTables {
    std::map<QString, std::vector<int64_t>> leaves;  // by table name (as given): its leaf pages
    std::map<int64_t, QString> pageTable;            // each page found to hold a table's rows
    std::map<int64_t, std::vector<int64_t>> pageRows; // the row ids on a leaf, or the row an overflow page continues
    std::set<int64_t> definitionPages;                // the pages of the file's own definitions
    int64_t untoldRows = 0;
    int64_t rowsOfSeveral = 0; // of those, the rows that several of the program's tables could hold
};
FoundTables FindTables(FilePages& file, const std::vector<SalvageTable>& tables);

// The tables whose shape the rows of a leaf have (as many values as the widest of them has columns,
// each of a kind its column holds, Null at the row id).
std::vector<const SalvageTable*> TablesOfShape(const std::vector<StoredRow>& rows,
                                               const std::vector<SalvageTable>& tables);

// The table leaves of a file whose trees can be read that no tree reaches (reached: by page number, the
// pages the trees lead to) and that are not free: a spoilt page of a tree leads past them. Each is taken, by name, for
// the one kept table whose shape its rows have, or of several, the one among hurt (lower-case names of
// the tables whose trees hold a page that failed its check or lost rows).
std::map<QString, std::vector<int64_t>> StrayLeaves(FilePages& file, const std::vector<bool>& reached,
                                                    const std::vector<SalvageTable>& tables,
                                                    const std::set<QString>& hurt);

} // namespace platform::jet::detail
