#pragma once

// The parts of a repair, shared by its source files only: what the file's pages hold and whether every
// one is accounted for (RepairSurvey.cpp), and the ledger of the rows a rebuild keeps (RepairLedger.cpp).
// platform/jet/README.md tells how they make up a repair.

#include "platform/jet/Database.h"
#include "platform/jet/Salvage.h"
#include "platform/jet/TableDef.h"

#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace platform::jet::detail {

// A row of the schema a rebuilt file is made from (sql empty for the engine's own indexes).
struct SchemaEntry {
    QString type, name, tableName, sql;
    int64_t root = 0;
};

// What a page holds, by the tree it belongs to (a table's or, with index, one of its indexes).
struct PageOwner {
    QString tree;
    bool index = false;
    std::vector<int64_t> rowIds;
};

// A leaf of a table's tree by the row ids its cells hold.
struct LeafSpan {
    int64_t page = 0;
    int64_t first = 0;
    int64_t last = 0;
    int64_t rows = 0;
};

// What a walk of every page of a file finds: the trees the schema leads to (the schema's own from page 1),
// the list of free pages and SQLite's lock-byte page must account for every page once.
struct PageSurvey {
    struct Tree {
        QString table; // the table it is, or whose index it is
        bool index = false;
        QString name;  // the index's name, for an index
    };
    std::vector<Tree> trees;                          // the schema's own first
    std::vector<int> treeOf;                          // by page number: the tree that first reached it, or < 0
    std::vector<int64_t> again;                       // pages reached once more (by a tree or the free list)
    std::set<int64_t> freeInUse;                      // pages the free list lists that a tree uses
    std::vector<int64_t> unaccounted;                 // pages nothing leads to
    std::vector<int64_t> failed;                      // pages that failed their check
    std::map<int64_t, PageOwner> owners;              // what each of those held
    std::map<QString, std::vector<LeafSpan>> leaves;  // each table's leaves
    std::map<int64_t, std::vector<QString>> sharedLeaves; // table leaves two tables' trees lead to
    std::set<int> hurt;                               // trees with a page failed, reached again, shared, or
                                                      // none of their own
    std::vector<bool> noOverflow;                     // pages of b-trees and the free list
    bool Whole() const { return again.empty() && unaccounted.empty() && failed.empty(); }
    const Tree* TreeOf(int64_t page) const
    {
        return page > 0 && size_t(page) < treeOf.size() && treeOf[size_t(page)] >= 0 ? &trees[size_t(treeOf[size_t(page)])]
                                                                                     : nullptr;
    }
    std::vector<bool> Reached() const;
};
PageSurvey SurveyPages(FilePages& file, const std::vector<SchemaEntry>& schema);

// A table the layer's catalogue names that the schema lacks, or the fields of a table it has that it
// lacks (a lost write of the schema's pages, from before the table was made or the fields added).
struct CatalogueGap {
    QString table;
    bool wholeTable = false;
    std::vector<FieldDef> fields; // in the order they were added
};
// What the catalogue names beyond the schema; readable is false when the catalogue cannot be read.
std::vector<CatalogueGap> CatalogueBeyondSchema(sqlite3* db, const std::vector<SchemaEntry>& schema, bool* readable);
// The definition of a column as the layer makes it.
QString ColumnSql(const FieldDef& field);

// The engine's check of the file beside the walk of its pages, each on a thread of its own, and the
// layer's catalogue against the schema: a file is sound only when all of them find nothing.
struct FileSurvey {
    QStringList problems; // the engine's check: "ok" alone when it finds nothing
    bool checkCutShort = false; // the damage stopped the check before it compared every index with its table
    PageSurvey pages;
    std::vector<CatalogueGap> catalogue;
    bool catalogueRead = true;
    std::vector<int64_t> failed; // the pages that failed their check, read by either
    std::set<int64_t> named;     // the pages the engine's check names (but for one the free list lists
                                 // that a tree uses: the tree's page is sound)
    // The pages that failed their check or that the engine's check names.
    std::vector<int64_t> Damaged() const;
    bool Sound() const
    {
        return problems == QStringList{QStringLiteral("ok")} && !checkCutShort && pages.Whole() && failed.empty() &&
               catalogue.empty() && catalogueRead;
    }
};
FileSurvey SurveyFile(sqlite3* db, const QString& path, const std::vector<SchemaEntry>& schema);

// The pages the engine's check names (its messages), and the indexes it says disagree with their tables.
std::set<int64_t> PagesNamed(const QStringList& problems);
std::set<QString> IndexesAtOdds(const QStringList& problems);

// A text column of a statement's row.
QString ColumnText(sqlite3_stmt* s, int column);
// The column of a table that is its row id (its one key, of type INTEGER), or nothing.
QString RowIdColumnOf(sqlite3* db, const QString& table);

// ---- the ledger ----

// Where a row a repair may keep was read.
enum class RowSource : uint8_t {
    SoundLeaf,  // a leaf of the table's tree that passed its check, the row where the tree puts it
    StrayLeaf,  // a leaf that passed its check that no tree leads to, of the table's shape
    FailedPage, // a leaf, or an overflow page of the row, that failed its check
    OutOfPlace, // a leaf that passed its check, the row outside the keys the tree gives it (put back)
};

// One row as one source gave it: the cell it stands in.
struct Candidate {
    int64_t rowId = 0;
    int64_t page = 0;
    int cell = 0;
    RowSource source = RowSource::SoundLeaf;
    bool bare = false; // its record's header read, no value of it sure: kept where an index knows the row
    bool outside = false; // read from a failed page, its row id outside the keys its tree gives the page
};

// The rows of one table that a rebuild keeps, from every source, and what it lost, by one rule:
//  - a row of a sound leaf, where its tree puts it, wins (then a stray leaf's, then one read from a failed
//    page, then a sound leaf's out of its place that an index knows);
//  - a row read from a failed page is kept with every field it gives, and named, unless its row id lies
//    outside the keys the tree gives the page and no index read whole knows it (a cell read askew);
//  - a cell of no bytes (a pointer into zeros) is no row, nor is a row of another table's leaf;
//  - a row an index knows that nothing keeps is counted lost and named by what the indexes hold, unless
//    a kept row answers to it (a spoilt entry); rows on failed pages no index tells are counted by the row
//    ids around them (the table's autonumber at its end).
// A row whose related row is gone keeps it, put back (KeepRowsOfLostParents, once every table is written).
class TableLedger {
public:
    TableLedger(const QString& table, const SalvageTable& shape) : table_(table), shape_(shape) {}
    const QString& table() const { return table_; }
    const SalvageTable& shape() const { return shape_; }
    // The rows of a leaf (reached by the table's tree, or stray), each cell a candidate; failedRows: those
    // whose bytes go on through an overflow page that failed its check.
    void OfferLeaf(FilePages& file, const TreePage& leaf, RowSource source, const std::set<int64_t>& failedRows = {});
    // A page of the table's tree that failed its check and gave no row (zeroed, or no longer a b-tree
    // page), its rows between low and high as the pages above it say.
    void OfferLostPage(int64_t page, int64_t low, int64_t high, bool bounded);
    // Applies the rule: the winning candidate of each row id, in row id order; known, the row ids an index
    // of the table read whole holds (null: none).
    void Decide(const std::vector<int64_t>* known);
    const std::vector<Candidate>& kept() const { return kept_; }
    // Writes the kept rows into out's table (its columns as the shape's); false when a row of a sound leaf
    // could not be written. named: the kept rows read from a failed page, with the fields they lost.
    bool Write(FilePages& file, sqlite3* out, std::vector<std::pair<int64_t, QStringList>>* named);
    // A row read from a failed page under a row id no index of the table knows (known), whose key one of
    // db's unique indexes holds under a row id nothing kept: its row id was spoilt, and it takes back the
    // one the index holds (in out, and in named).
    void TakeBackRowIds(sqlite3* db, sqlite3* out, const std::vector<int64_t>& known,
                        std::vector<std::pair<int64_t, QStringList>>* named);
    // The rows lost, counted and told by db's indexes of the table (as db reads them; none without db);
    // counter, the table's autonumber where it has one.
    TableLoss Losses(sqlite3* db, sqlite3* out, int64_t counter) const;

    // A page of the table that gave no row, its rows in (low, high] as the pages above it say.
    struct LostPage {
        int64_t page, low, high;
        bool bounded;
    };

private:
    QString table_;
    SalvageTable shape_;
    std::vector<Candidate> offered_;
    std::vector<Candidate> kept_;
    std::vector<LostPage> lostPages_;
    std::vector<int64_t> unreadable_; // row ids of cells whose records could not be read at all
    int64_t unnamed_ = 0;             // cells of no bytes on failed pages: rows lost whose ids nothing tells
    std::vector<int64_t> written_;
};

// The rows of a table the rebuilt file (out) does not keep (kept: their row ids) that db's indexes of it
// know, or else that cells of unreadable records and pages that gave no row leave room for: counted, and
// told by what the indexes hold.
TableLoss CountLosses(sqlite3* db, sqlite3* out, const QString& table, std::vector<int64_t> kept,
                      const std::vector<int64_t>& unreadable, const std::vector<TableLedger::LostPage>& lostPages,
                      int64_t counter, int64_t unnamed = 0);
// A value's type and bytes, to tell a table's value from an index's.
QByteArray ValueFigure(sqlite3_stmt* s, int column);
// A field value as the engine gives it, in the layer's kinds.
Value PlainValue(sqlite3_stmt* s, int column);
// Every row id an index of the table read whole holds (the one that holds most); empty when none reads
// whole, which whole, where given, tells.
std::vector<int64_t> RowIdsFromIndexes(sqlite3* db, const QString& table, bool* whole = nullptr);
// The rows ids (sorted) by what the table's indexes hold of them: the fields of every index that has an
// entry for one, as the index has them.
QList<RowToCheck> RowsByIndexes(sqlite3* db, const QString& table, const std::vector<int64_t>& ids);

} // namespace platform::jet::detail
