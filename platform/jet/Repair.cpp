#include "platform/jet/Database.h"

#include "platform/jet/Internal.h"
#include "platform/jet/Leftovers.h"
#include "platform/jet/Maintenance.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Repair.h"
#include "platform/jet/Salvage.h"
#include "platform/jet/TextIndexCheck.h"
#include "platform/system/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>

#include <unistd.h>

namespace platform::jet {

using namespace detail;

namespace {

// ---- repair ----

// The progress of the repair running on this thread: the stage it is in, and a watch of the pages a
// connection reads that tells the share done of a long one (while the stage lasts).
class RepairTeller {
public:
    explicit RepairTeller(const RepairProgress& progress) : progress_(progress), previous_(current_)
    {
        current_ = this;
    }
    ~RepairTeller() { current_ = previous_; }
    RepairTeller(const RepairTeller&) = delete;
    RepairTeller& operator=(const RepairTeller&) = delete;

    // About expected pages read through db (none: nothing tells the share) make the stage's whole.
    static std::shared_ptr<PagesReadWatch> Stage(RepairStage stage, sqlite3* db = nullptr, int64_t expected = 0)
    {
        RepairTeller* teller = current_;
        if (!teller || !teller->progress_) {
            return nullptr;
        }
        teller->stage_ = stage;
        teller->percent_ = -1;
        teller->progress_(stage, -1);
        if (!db || expected <= 0) {
            return nullptr;
        }
        const int64_t before = PagesRead(db);
        return std::make_shared<PagesReadWatch>(db, [teller, stage, before, expected](int64_t read) {
            const int percent = int(std::min<int64_t>(99, 100 * std::max<int64_t>(0, read - before) / expected));
            if (teller->stage_ == stage && percent != teller->percent_) {
                teller->percent_ = percent;
                teller->progress_(stage, percent);
            }
        });
    }

private:
    const RepairProgress& progress_;
    RepairTeller* previous_;
    RepairStage stage_ = RepairStage::Checking;
    int percent_ = -1;
    static thread_local RepairTeller* current_;
};
thread_local RepairTeller* RepairTeller::current_ = nullptr;

// The damaged file as it was, beside it, before anything is rebuilt: a byte copy (no program has the file
// open, and a page copy through SQLite would stop at the damage), complete before it gets its name.
QString KeepDamagedCopy(const QString& path)
{
    // The names the repair noted in the lock: the copy is made whole under the one of its own (no other
    // name of a copying routine's), then renamed.
    const QString copy = KeptCopyName(path);
    const QString partial = copy + QStringLiteral(".partial");
    RepairTeller::Stage(RepairStage::KeepingCopy);
    if (!platform::system::WriteNewFile(partial,
                                        [&](QFileDevice& out) { return platform::system::CopyFileData(path, out); })) {
        ThrowCopyNotMade(path, partial, err::DiskIo,
                         QStringLiteral("Could not keep a copy of \"%1\" before repairing it").arg(path));
    }
    SwapIn(partial, copy);
    return copy;
}


// The rows of a table of the rebuilt file, one by one, as rows to check.
class KeptRows {
public:
    KeptRows(sqlite3* out, const QString& table)
        : table_(table),
          read_(out, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(QuoteIdentifier(table)).toUtf8())
    {
    }
    // False when the row was not kept.
    bool Read(int64_t id, RowToCheck* row)
    {
        if (!read_.ok()) {
            return false;
        }
        sqlite3_reset(read_.get());
        sqlite3_bind_int64(read_.get(), 1, id);
        if (sqlite3_step(read_.get()) != SQLITE_ROW) {
            return false;
        }
        row->table = table_;
        row->rowId = id;
        for (int c = 0; c < sqlite3_column_count(read_.get()); ++c) {
            row->fields << QString::fromUtf8(sqlite3_column_name(read_.get(), c));
            row->values << PlainValue(read_.get(), c);
        }
        return true;
    }

private:
    QString table_;
    Statement read_;
};


// A field value of a row to check, bound as the engine stores it.
void BindPlain(sqlite3_stmt* s, int at, const Value& value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        sqlite3_bind_null(s, at);
        break;
    case Value::Kind::Boolean:
    case Value::Kind::Byte:
    case Value::Kind::Integer:
    case Value::Kind::Long:
        sqlite3_bind_int64(s, at, value.ToInt32());
        break;
    case Value::Kind::Text: {
        const QByteArray utf8 = value.ToText().toUtf8();
        sqlite3_bind_text(s, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::Binary: {
        const QByteArray bytes = value.ToBytes();
        sqlite3_bind_blob(s, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        sqlite3_bind_double(s, at, value.ToDouble());
        break;
    }
}

// A row whose related row was lost is kept: no relation removes a row a page held. The related row is
// put back from the row's key, with what the indexes held of it where they tell it among the rows lost
// (no longer lost then), and named as a row to check; where another row already holds its number (a
// key spoilt in the one or the other), the row stays as it is and is named with the table it names.
void KeepRowsOfLostParents(sqlite3* out, QMap<QString, TableLoss>* losses, QList<RowToCheck>* toCheck)
{
    std::set<std::pair<QString, int64_t>> named; // kept without their related row, named once
    for (int round = 0; round < 32; ++round) {
        struct Orphan {
            QString table;
            int64_t rowId;
            QString parent;
            int relation;
        };
        std::vector<Orphan> orphans;
        {
            Statement check(out, "PRAGMA foreign_key_check");
            if (!check.ok()) {
                return;
            }
            while (sqlite3_step(check.get()) == SQLITE_ROW) {
                if (sqlite3_column_type(check.get(), 1) == SQLITE_NULL) {
                    continue;
                }
                const auto text = [&](int c) {
                    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), c)));
                };
                Orphan orphan{text(0), sqlite3_column_int64(check.get(), 1), text(2), sqlite3_column_int(check.get(), 3)};
                if (!named.count({orphan.table.toLower(), orphan.rowId})) {
                    orphans.push_back(orphan);
                }
            }
        }
        if (orphans.empty()) {
            return;
        }
        for (const Orphan& orphan : orphans) {
            QStringList from, to;
            {
                Statement keys(out, "SELECT \"from\", \"to\" FROM pragma_foreign_key_list(?1) WHERE id = ?2 ORDER BY seq");
                const QByteArray name = orphan.table.toUtf8();
                sqlite3_bind_text(keys.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(keys.get(), 2, orphan.relation);
                while (keys.ok() && sqlite3_step(keys.get()) == SQLITE_ROW) {
                    from << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(keys.get(), 0)));
                    to << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(keys.get(), 1)));
                }
            }
            RowToCheck child;
            KeptRows(out, orphan.table).Read(orphan.rowId, &child);
            QList<Value> key;
            for (const QString& field : from) {
                key << child.Field(field);
            }
            // No autonumber is 0 or less: a parent's row id such a key gives was read from zeros or spoilt,
            // and names no row to put back.
            const QString parentRowId = RowIdColumnOf(out, orphan.parent);
            bool possible = std::none_of(key.begin(), key.end(), [](const Value& v) { return v.IsNull(); });
            for (int i = 0; i < to.size() && i < key.size(); ++i) {
                possible = possible && !(to[i].compare(parentRowId, Qt::CaseInsensitive) == 0 &&
                                         key[i].kind() != Value::Kind::Text && key[i].kind() != Value::Kind::Binary &&
                                         key[i].ToDouble() <= 0);
            }
            bool putBack = false;
            if (possible && !from.isEmpty() && !to.contains(QString())) {
                QStringList quoted, marks;
                for (int i = 0; i < to.size(); ++i) {
                    quoted << QuoteIdentifier(to[i]);
                    marks << QStringLiteral("?%1").arg(i + 1);
                }
                Statement insert(out, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                          .arg(QuoteIdentifier(orphan.parent), quoted.join(", "), marks.join(", "))
                                          .toUtf8());
                for (int i = 0; i < key.size(); ++i) {
                    BindPlain(insert.get(), i + 1, key[i]);
                }
                putBack = insert.ok() && sqlite3_step(insert.get()) == SQLITE_DONE && sqlite3_changes(out) == 1;
            }
            if (!putBack) {
                named.insert({orphan.table.toLower(), orphan.rowId});
                child.withoutRelated = orphan.parent;
                toCheck->append(child);
                continue;
            }
            const int64_t parentId = sqlite3_last_insert_rowid(out);
            // What the indexes held of the row lost, where they tell it by the same key.
            if (const auto loss = losses->find(orphan.parent); loss != losses->end()) {
                for (qsizetype r = 0; r < loss->rows.size(); ++r) {
                    const RowToCheck& was = loss->rows[r];
                    bool sameKey = true;
                    for (int i = 0; i < to.size() && sameKey; ++i) {
                        sameKey = was.Field(to[i]) == key[i];
                    }
                    if (was.rowId != parentId && !sameKey) {
                        continue;
                    }
                    for (int f = 0; f < was.fields.size() && f < was.values.size(); ++f) {
                        if (to.contains(was.fields[f], Qt::CaseInsensitive)) {
                            continue;
                        }
                        Statement fill(out, QStringLiteral("UPDATE OR IGNORE %1 SET %2 = ?1 WHERE rowid = ?2")
                                                .arg(QuoteIdentifier(orphan.parent), QuoteIdentifier(was.fields[f]))
                                                .toUtf8());
                        BindPlain(fill.get(), 1, was.values[f]);
                        sqlite3_bind_int64(fill.get(), 2, parentId);
                        if (fill.ok()) {
                            sqlite3_step(fill.get());
                        }
                    }
                    loss->rows.removeAt(r);
                    loss->unreadable = std::max(0, loss->unreadable - 1);
                    if (loss->unreadable == 0 && loss->rows.isEmpty()) {
                        losses->erase(loss);
                    }
                    break;
                }
            }
            RowToCheck parent;
            if (KeptRows(out, orphan.parent).Read(parentId, &parent)) {
                parent.putBack = true;
                toCheck->append(parent);
            }
        }
    }
}

// The schema of db in the order it was made; false when it cannot be read.
bool ReadSchema(sqlite3* db, std::vector<SchemaEntry>* schema)
{
    Statement s(db, "SELECT type, name, tbl_name, sql, rootpage FROM sqlite_schema ORDER BY rowid");
    if (!s.ok()) {
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        auto text = [&](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), i)));
        };
        schema->push_back({text(0), text(1), text(2), text(3), sqlite3_column_int64(s.get(), 4)});
    }
    return rc == SQLITE_DONE;
}

// A text index is made again from the rows: its virtual table, not the tables that hold it.
bool TextIndexPart(const QString& name)
{
    return name.startsWith(QLatin1String("_jet_text_"), Qt::CaseInsensitive);
}

bool TextIndexTable(const SchemaEntry& e)
{
    return TextIndexPart(e.name) && e.sql.startsWith(QLatin1String("CREATE VIRTUAL TABLE"), Qt::CaseInsensitive);
}

// The table whose text index a table of the index's pages belongs to.
QString TextIndexOwner(const QString& part)
{
    QString owner = part.mid(10);
    for (const char* suffix : {"_data", "_idx", "_docsize", "_config", "_content"}) {
        if (owner.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            return owner.left(owner.size() - qsizetype(std::strlen(suffix)));
        }
    }
    return owner;
}

bool Run(sqlite3* handle, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    return sqlite3_exec(handle, utf8.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}


void RemoveOwnDatabaseFile(const QString& file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    QFile::remove(LockFilePath(file));
}


void AddLosses(const QMap<QString, TableLoss>& losses, RepairResult* result)
{
    for (const TableLoss& loss : losses) {
        result->losses.append(loss);
        result->rowsLost += loss.unreadable;
    }
}

// The rows put back for rows that belong to them, and those kept without theirs, after the rows to check:
// a row put back stands in place of the one read of its page (nothing, or what the spoilt page gave).
void AddRelatedRows(const QList<RowToCheck>& related, RepairResult* result)
{
    for (const RowToCheck& row : related) {
        if (row.putBack) {
            result->rowsToCheck.removeIf([&](const RowToCheck& r) {
                return !r.putBack && r.rowId == row.rowId && r.table.compare(row.table, Qt::CaseInsensitive) == 0;
            });
        }
        result->rowsToCheck.append(row);
    }
}

// The rebuilt file takes the damaged one's place; what is to be said of it is written first (a repair
// cut off after the swap leaves it for the next open to name). What beforeSwap cannot write is not
// written: the repair stands.
void SwapRebuiltIn(const QString& fresh, const QString& path, const RepairResult& result,
                   const RepairedBeforeSwap& beforeSwap)
{
    TakeOutFreePages(fresh);
    if (beforeSwap) {
        try {
            beforeSwap(fresh, result);
        } catch (const JetError&) {
        }
    }
    SwapIn(fresh, path);
    QFile::remove(LockFilePath(fresh));
}


// The rows of table whose indexed fields differ from what index holds of them, by row id: each field that
// differs, with the index's figure where it holds one.
std::map<int64_t, QList<IndexedFigure>> RowsAtOddsWithIndex(sqlite3* db, const QString& table, const QString& index)
{
    std::map<int64_t, QList<IndexedFigure>> odd;
    QStringList columns;
    {
        Statement info(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        const QByteArray name = index.toUtf8();
        sqlite3_bind_text(info.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (info.ok() && sqlite3_step(info.get()) == SQLITE_ROW) {
            if (sqlite3_column_type(info.get(), 0) == SQLITE_NULL) {
                return odd; // an index of an expression
            }
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
        }
    }
    if (columns.isEmpty()) {
        return odd;
    }
    QStringList quoted;
    for (const QString& c : columns) {
        quoted << QuoteIdentifier(c);
    }
    const QString select = QStringLiteral("SELECT rowid, %1 FROM %2 ").arg(quoted.join(", "), QuoteIdentifier(table));
    // Each row's own entry looked up in the index by the row's key, one by one, without holding the
    // index: a row whose entry is not there as the row stands is at odds.
    QStringList match;
    for (int c = 0; c < columns.size(); ++c) {
        match << QStringLiteral("%1 IS ?%2").arg(quoted[c]).arg(c + 1);
    }
    match << QStringLiteral("rowid = ?%1").arg(columns.size() + 1);
    Statement entry(db, (select + QStringLiteral("INDEXED BY %1 WHERE %2")
                                      .arg(QuoteIdentifier(index), match.join(QStringLiteral(" AND "))))
                            .toUtf8());
    Statement fromTable(db, (select + QStringLiteral("NOT INDEXED")).toUtf8());
    if (!entry.ok()) {
        return odd;
    }
    std::map<int64_t, std::vector<std::pair<QByteArray, Value>>> kept; // the rows at odds, as the table holds them
    while (fromTable.ok() && sqlite3_step(fromTable.get()) == SQLITE_ROW) {
        const int64_t id = sqlite3_column_int64(fromTable.get(), 0);
        sqlite3_reset(entry.get());
        for (int c = 1; c <= columns.size(); ++c) {
            sqlite3_bind_value(entry.get(), c, sqlite3_column_value(fromTable.get(), c));
        }
        sqlite3_bind_int64(entry.get(), columns.size() + 1, id);
        bool same = sqlite3_step(entry.get()) == SQLITE_ROW;
        for (int c = 1; same && c <= columns.size(); ++c) {
            same = ValueFigure(entry.get(), c) == ValueFigure(fromTable.get(), c); // the index compares without case
        }
        if (!same) {
            auto& figures = kept[id];
            for (int c = 1; c <= columns.size(); ++c) {
                figures.emplace_back(ValueFigure(fromTable.get(), c), PlainValue(fromTable.get(), c));
            }
        }
    }
    if (kept.empty()) {
        return odd;
    }
    // What the index holds of those rows: one pass over its entries, keeping only theirs.
    std::map<int64_t, std::vector<std::pair<QByteArray, Value>>> held;
    Statement fromIndex(db, (select + QStringLiteral("INDEXED BY %1").arg(QuoteIdentifier(index))).toUtf8());
    while (fromIndex.ok() && sqlite3_step(fromIndex.get()) == SQLITE_ROW) {
        const int64_t id = sqlite3_column_int64(fromIndex.get(), 0);
        if (kept.count(id)) {
            auto& figures = held[id];
            figures.clear();
            for (int c = 1; c <= columns.size(); ++c) {
                figures.emplace_back(ValueFigure(fromIndex.get(), c), PlainValue(fromIndex.get(), c));
            }
        }
    }
    for (const auto& [id, figures] : kept) {
        const auto entryOf = held.find(id);
        const bool inIndex = entryOf != held.end();
        QList<IndexedFigure> differ;
        for (size_t c = 0; c < figures.size(); ++c) {
            if (inIndex && entryOf->second[c].first == figures[c].first) {
                continue;
            }
            differ.append({columns[int(c)], figures[c].second, inIndex ? entryOf->second[c].second : Value(), inIndex});
        }
        if (!differ.isEmpty()) {
            odd[id] = differ;
        }
    }
    return odd;
}


// The rows the indexes at odds disagree with (by table; indexes: the names of the indexes and their
// tables), as out keeps them, after the rows of result already there, each once.
void DescribeRowsAtOdds(sqlite3* db, const std::vector<std::pair<QString, QString>>& indexes, sqlite3* out,
                        RepairResult* result)
{
    for (const auto& [index, table] : indexes) {
        const std::map<int64_t, QList<IndexedFigure>> odd = RowsAtOddsWithIndex(db, table, index);
        KeptRows read(out, table);
        for (const auto& [id, figures] : odd) {
            const auto listed =
                std::find_if(result->rowsToCheck.begin(), result->rowsToCheck.end(),
                             [&, id = id, &table = table](const RowToCheck& r) {
                                 return r.rowId == id && r.table.compare(table, Qt::CaseInsensitive) == 0;
                             });
            if (listed != result->rowsToCheck.end()) {
                listed->disagreements << figures;
                continue;
            }
            RowToCheck row;
            if (read.Read(id, &row)) {
                row.disagreements = figures;
                result->rowsToCheck.append(row);
            }
        }
    }
}


// The entries of a row of a text index (its pieces with their columns and places), mixed into figures that
// do not depend on the order they are met in: the row's own texts tokenized as the index tokenizes them
// give the same figures as the index's entries of it exactly when they agree.
struct PieceSums {
    uint32_t count = 0;
    uint64_t sum = 0;
    uint64_t xored = 0;
    void Add(const char* piece, size_t size, uint32_t column, uint32_t place)
    {
        // FNV-1a over the piece, then its column and place mixed in (splitmix64's finaliser).
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < size; ++i) {
            h = (h ^ uint8_t(piece[i])) * 1099511628211ull;
        }
        h ^= ((uint64_t(column) << 32) | place) * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        ++count;
        sum += h;
        xored ^= h;
    }
    void Add(const PieceSums& other)
    {
        count += other.count;
        sum += other.sum;
        xored ^= other.xored;
    }
    bool operator==(const PieceSums& other) const
    {
        return count == other.count && sum == other.sum && xored == other.xored;
    }
};

// The index's tokenizer (FTS5's trigram, folding case, as the layer makes its indexes).
class IndexTokenizer {
public:
    explicit IndexTokenizer(sqlite3* db)
    {
        fts5_api* api = nullptr;
        {
            Statement s(db, "SELECT fts5(?1)");
            if (!s.ok()) {
                return;
            }
            sqlite3_bind_pointer(s.get(), 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
            sqlite3_step(s.get());
        }
        void* context = nullptr;
        const char* args[] = {"case_sensitive", "0"};
        if (api && api->xFindTokenizer(api, "trigram", &context, &api_) == SQLITE_OK &&
            api_.xCreate(context, args, 2, &tokenizer_) != SQLITE_OK) {
            tokenizer_ = nullptr;
        }
    }
    ~IndexTokenizer()
    {
        if (tokenizer_) {
            api_.xDelete(tokenizer_);
        }
    }
    IndexTokenizer(const IndexTokenizer&) = delete;
    IndexTokenizer& operator=(const IndexTokenizer&) = delete;
    bool ok() const { return tokenizer_ != nullptr; }
    // The pieces of a text of column, each with its place (places: whether the index keeps them).
    void Add(const QString& text, uint32_t column, bool places, PieceSums* sums)
    {
        const QByteArray utf8 = text.toUtf8();
        struct Sink {
            PieceSums* sums;
            uint32_t column;
            bool places;
            uint32_t place = 0;
        } sink{sums, column, places};
        const auto take = [](void* context, int flags, const char* piece, int size, int, int) {
            auto* s = static_cast<Sink*>(context);
            if ((flags & FTS5_TOKEN_COLOCATED) == 0) {
                ++s->place;
            }
            s->sums->Add(piece, size_t(size), s->column, s->places ? s->place - 1 : 0);
            return SQLITE_OK;
        };
        api_.xTokenize(tokenizer_, &sink, FTS5_TOKENIZE_DOCUMENT, utf8.constData(), int(utf8.size()), take);
    }

private:
    fts5_tokenizer api_{};
    Fts5Tokenizer* tokenizer_ = nullptr;
};

// What one pass over a text index and its table's rows gives: each row's entries as its own texts give
// them and as the index holds them, and the pieces the index holds.
struct IndexedRows {
    std::vector<int64_t> ids;         // the table's rows
    std::vector<PieceSums> own, held; // by row
    std::set<std::string> pieces;
    bool whole = true;  // false: the index could not be read as a sound one is written
    bool places = true; // false: the index keeps no places, and its texts cannot be told
};

// Each entry the layer's check of the index against its rows reads, by row, kept by the part that read it
// (its own thread), added up once the check is done.
class RowEntries : public EntryObserver {
public:
    RowEntries(const std::vector<int64_t>& ids, size_t parts) : ids_(ids), own_(parts), held_(parts), pieces_(parts)
    {
        if (ids.empty()) {
            return;
        }
        low_ = ids.front();
        // Row ids of a table where rows are added and deleted lie close: each row's place by an array.
        if (uint64_t(ids.back() - low_) <= 8 * uint64_t(ids.size()) + 1024) {
            dense_.assign(size_t(ids.back() - low_ + 1), -1);
            for (size_t r = 0; r < ids.size(); ++r) {
                dense_[size_t(ids[r] - low_)] = int32_t(r);
            }
        } else {
            for (size_t r = 0; r < ids.size(); ++r) {
                sparse_.emplace(ids[r], int32_t(r));
            }
        }
        for (size_t p = 0; p < parts; ++p) {
            own_[p].resize(ids.size());
            held_[p].resize(ids.size());
        }
    }
    void Entry(size_t part, bool rows, int64_t rowid, uint32_t column, uint32_t place, const char* piece,
               size_t size) override
    {
        int32_t r = -1;
        if (!dense_.empty()) {
            if (rowid >= low_ && uint64_t(rowid - low_) < dense_.size()) {
                r = dense_[size_t(rowid - low_)];
            }
        } else if (const auto at = sparse_.find(rowid); at != sparse_.end()) {
            r = at->second;
        }
        if (!rows) {
            // An index's entries come piece by piece: each piece is kept once.
            std::string& last = lastPiece_[part % kLastPieces];
            if (last.size() != size || std::memcmp(last.data(), piece, size) != 0) {
                last.assign(piece, size);
                pieces_[part].insert(last);
            }
        }
        if (r >= 0) {
            (rows ? own_ : held_)[part][size_t(r)].Add(piece, size, column, place);
        }
    }
    void Unread(const QString&) override { unread_ = true; }
    IndexedRows Result()
    {
        IndexedRows result;
        result.ids = ids_;
        result.whole = !unread_;
        result.own.resize(ids_.size());
        result.held.resize(ids_.size());
        for (size_t p = 0; p < own_.size(); ++p) {
            for (size_t r = 0; r < ids_.size(); ++r) {
                result.own[r].Add(own_[p][r]);
                result.held[r].Add(held_[p][r]);
            }
            result.pieces.insert(pieces_[p].begin(), pieces_[p].end());
        }
        return result;
    }

private:
    static constexpr size_t kLastPieces = 64;
    const std::vector<int64_t>& ids_;
    int64_t low_ = 0;
    std::vector<int32_t> dense_;
    std::unordered_map<int64_t, int32_t> sparse_;
    std::vector<std::vector<PieceSums>> own_, held_;
    std::vector<std::set<std::string>> pieces_;
    std::string lastPiece_[kLastPieces];
    std::atomic<bool> unread_{false};
};

// An index of an earlier making, which the layer's check does not read, through FTS5's own reading of its
// entries (one at a time, so slower); its places where it keeps them.
bool ReadOlderIndex(sqlite3* db, const QString& index, const QString& table, const QStringList& columns,
                    IndexedRows* rows)
{
    IndexTokenizer tokenizer(db);
    bool places = true;
    bool byColumn = true;
    {
        Statement sql(db, "SELECT sql FROM sqlite_schema WHERE name = ?1");
        const QByteArray name = index.toUtf8();
        sqlite3_bind_text(sql.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sql.ok() && sqlite3_step(sql.get()) == SQLITE_ROW) {
            const QString definition =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sql.get(), 0))).toLower();
            byColumn = !definition.contains(QLatin1String("detail=none")) &&
                       !definition.contains(QLatin1String("detail='none'"));
            places = byColumn && !definition.contains(QLatin1String("detail=column")) &&
                     !definition.contains(QLatin1String("detail='column'"));
        }
    }
    if (!tokenizer.ok()) {
        return false;
    }
    rows->places = places;
    QStringList quoted;
    std::transform(columns.begin(), columns.end(), std::back_inserter(quoted), QuoteIdentifier);
    {
        Statement scan(db, QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED ORDER BY rowid")
                               .arg(quoted.join(", "), QuoteIdentifier(table))
                               .toUtf8());
        while (scan.ok() && sqlite3_step(scan.get()) == SQLITE_ROW) {
            rows->ids.push_back(sqlite3_column_int64(scan.get(), 0));
            PieceSums& own = rows->own.emplace_back();
            for (int c = 0; c < columns.size(); ++c) {
                if (sqlite3_column_type(scan.get(), c + 1) != SQLITE_NULL) {
                    tokenizer.Add(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(scan.get(), c + 1)),
                                          sqlite3_column_bytes(scan.get(), c + 1)),
                        byColumn ? uint32_t(c) : 0, places, &own);
                }
            }
        }
    }
    rows->held.assign(rows->ids.size(), PieceSums());
    const QString vocabulary = QStringLiteral("_jet_repair_vocabulary");
    if (!Run(db, QStringLiteral("CREATE VIRTUAL TABLE temp.%1 USING fts5vocab(main, %2, instance)")
                     .arg(QuoteIdentifier(vocabulary), QuoteIdentifier(index)))) {
        return false;
    }
    int rc = SQLITE_ERROR;
    {
        Statement scan(
            db, QStringLiteral("SELECT doc, col, offset, term FROM temp.%1").arg(QuoteIdentifier(vocabulary)).toUtf8());
        while (scan.ok() && (rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
            const auto at = std::lower_bound(rows->ids.begin(), rows->ids.end(), sqlite3_column_int64(scan.get(), 0));
            const char* piece = reinterpret_cast<const char*>(sqlite3_column_text(scan.get(), 3));
            const size_t size = size_t(sqlite3_column_bytes(scan.get(), 3));
            rows->pieces.emplace(piece, size);
            if (at == rows->ids.end() || *at != sqlite3_column_int64(scan.get(), 0)) {
                continue;
            }
            const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(scan.get(), 1)));
            const uint32_t c = byColumn ? uint32_t(std::max<qsizetype>(0, columns.indexOf(column))) : 0;
            rows->held[size_t(at - rows->ids.begin())].Add(piece, size, c,
                                                           places ? uint32_t(sqlite3_column_int64(scan.get(), 2)) : 0);
        }
    }
    Run(db, QStringLiteral("DROP TABLE temp.%1").arg(QuoteIdentifier(vocabulary)));
    return rc == SQLITE_DONE;
}

// Each row's entries, as its texts give them and as the index (of table, over columns) holds them: one
// pass over both, by the layer's check of the index against its rows, side by side on read connections
// of their own.
IndexedRows ReadIndexedRows(sqlite3* db, const QString& index, const QString& table, const QStringList& columns)
{
    IndexedRows rows;
    std::vector<int64_t> ids;
    {
        Statement all(db, QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(QuoteIdentifier(table)).toUtf8());
        while (all.ok() && sqlite3_step(all.get()) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(all.get(), 0));
        }
    }
    const int pieces = int(std::clamp<unsigned>(std::thread::hardware_concurrency() / 2, 1, 4));
    RowEntries entries(ids, 2 * size_t(pieces));
    try {
        const char* file = sqlite3_db_filename(db, "main");
        TextIndexesDisagreeing(QString::fromUtf8(file ? file : ""), pieces, nullptr, &entries);
        rows = entries.Result();
    } catch (const JetError&) {
        rows.whole = false;
    }
    // An index the check does not read (of an earlier making) tells it nothing: FTS5 reads it instead.
    QStringList definitions;
    const qsizetype at = TextIndexTables(db, &definitions).indexOf(index);
    if (!rows.whole && at >= 0 && definitions[at] != TextIndexDefinition(table, columns)) {
        IndexedRows older;
        older.whole = ReadOlderIndex(db, index, table, columns, &older);
        return older;
    }
    return rows;
}

// The pieces the index holds of each column of the rows ids (sorted), by row, column and place: asked of
// FTS5 piece by piece, only where those rows lie.
using PiecesByPlace = std::map<int64_t, std::map<int, std::map<uint32_t, std::string>>>;

struct PlaceCollector {
    PiecesByPlace* into = nullptr;
    const std::string* piece = nullptr;
};

void CollectPlaces(const Fts5ExtensionApi* api, Fts5Context* context, sqlite3_context* out, int, sqlite3_value**)
{
    auto* collector = static_cast<PlaceCollector*>(api->xUserData(context));
    const int64_t id = api->xRowid(context);
    int count = 0;
    if (api->xInstCount(context, &count) == SQLITE_OK) {
        for (int i = 0; i < count; ++i) {
            int phrase = 0;
            int column = 0;
            int place = 0;
            if (api->xInst(context, i, &phrase, &column, &place) == SQLITE_OK) {
                (*collector->into)[id][column][uint32_t(place)] = *collector->piece;
            }
        }
    }
    sqlite3_result_null(out);
}

PiecesByPlace PiecesOfRows(sqlite3* db, const QString& index, const std::vector<int64_t>& ids,
                           const std::set<std::string>& pieces)
{
    PiecesByPlace found;
    fts5_api* api = nullptr;
    {
        Statement s(db, "SELECT fts5(?1)");
        if (ids.empty() || !s.ok()) {
            return found;
        }
        sqlite3_bind_pointer(s.get(), 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(s.get());
    }
    PlaceCollector collector{&found, nullptr};
    if (!api || api->xCreateFunction(api, "jet_repair_places", &collector, CollectPlaces, nullptr) != SQLITE_OK) {
        return found;
    }
    // The rows in runs of near row ids, each run asked for at once.
    std::vector<std::pair<int64_t, int64_t>> runs;
    for (const int64_t id : ids) {
        if (runs.empty() || id - runs.back().second > 256) {
            runs.emplace_back(id, id);
        } else {
            runs.back().second = id;
        }
    }
    if (runs.size() > 32) {
        runs = {{ids.front(), ids.back()}};
    }
    Statement ask(db,
                  QStringLiteral("SELECT jet_repair_places(%1) FROM %1 WHERE %1 MATCH ?1 AND rowid BETWEEN ?2 AND ?3")
                      .arg(QuoteIdentifier(index))
                      .toUtf8());
    for (const std::string& piece : pieces) {
        QByteArray phrase = QByteArray::fromStdString(piece);
        phrase.replace('"', "\"\"");
        phrase = '"' + phrase + '"';
        collector.piece = &piece;
        for (const auto& [from, to] : runs) {
            sqlite3_reset(ask.get());
            sqlite3_bind_text(ask.get(), 1, phrase.constData(), int(phrase.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(ask.get(), 2, from);
            sqlite3_bind_int64(ask.get(), 3, to);
            while (ask.ok() && sqlite3_step(ask.get()) == SQLITE_ROW) {
            }
        }
    }
    // Rows of the runs that are not among ids were collected too.
    for (auto at = found.begin(); at != found.end();) {
        at = std::binary_search(ids.begin(), ids.end(), at->first) ? std::next(at) : found.erase(at);
    }
    return found;
}

// The text pieces give back: each begins one letter after the one before it; a place the index holds no
// piece at is shown as "...".
QString TextOfPieces(const std::map<uint32_t, std::string>& byPlace)
{
    QString text;
    int64_t next = -1;
    for (const auto& [place, piece] : byPlace) {
        const QString p = QString::fromStdString(piece);
        text += next < 0 ? p : int64_t(place) == next ? p.right(1) : QStringLiteral("...") + p;
        next = int64_t(place) + 1;
    }
    return text;
}

// The rows whose texts the text index (index, of table) does not hold as they stand, with the text kept
// and the one the index holds (none: it holds no entry of that text). Each row's texts tokenized as the
// index tokenizes them beside the index's own entries, in one pass over both: a row is named only where
// its entries differ, with the columns that differ.
void DescribeTextsAtOdds(sqlite3* db, const std::vector<std::pair<QString, QString>>& indexes, sqlite3* out,
                         RepairResult* result)
{
    for (const auto& [index, table] : indexes) {
        const QStringList columns = ColumnsOf(db, index);
        IndexTokenizer tokenizer(db);
        if (columns.isEmpty() || !tokenizer.ok()) {
            continue;
        }
        const IndexedRows rows = ReadIndexedRows(db, index, table, columns);
        // An index that cannot be read whole tells nothing of the rows: it is made anew.
        if (!rows.whole) {
            continue;
        }
        std::vector<int64_t> odd;
        for (size_t r = 0; r < rows.ids.size(); ++r) {
            if (!(rows.own[r] == rows.held[r])) {
                odd.push_back(rows.ids[r]);
            }
        }
        const PiecesByPlace indexed = PiecesOfRows(db, index, odd, rows.pieces);
        KeptRows read(out, table);
        for (const int64_t id : odd) {
            RowToCheck row;
            if (!read.Read(id, &row)) {
                continue;
            }
            const auto held = indexed.find(id);
            QList<IndexedFigure> figures;
            for (int c = 0; c < columns.size(); ++c) {
                const Value kept = row.Field(columns[c]);
                PieceSums own;
                PieceSums inIndex;
                if (!kept.IsNull()) {
                    tokenizer.Add(kept.ToText(), uint32_t(c), true, &own);
                }
                std::map<uint32_t, std::string> pieces;
                if (held != indexed.end()) {
                    if (const auto at = held->second.find(c); at != held->second.end()) {
                        pieces = at->second;
                    }
                }
                for (const auto& [place, piece] : pieces) {
                    inIndex.Add(piece.data(), piece.size(), uint32_t(c), place);
                }
                if (!rows.places) {
                    // Only that the row's entries differ is told: its text is another.
                    figures.append({columns[c], kept, Value(), true});
                    continue;
                }
                if (own == inIndex) {
                    continue;
                }
                figures.append(
                    {columns[c], kept, pieces.empty() ? Value() : Value(TextOfPieces(pieces)), !pieces.empty()});
            }
            if (figures.isEmpty()) {
                continue;
            }
            const auto listed = std::find_if(result->rowsToCheck.begin(), result->rowsToCheck.end(),
                                             [&, id = id, &table = table](const RowToCheck& r) {
                                                 return r.rowId == id && r.table.compare(table, Qt::CaseInsensitive) == 0;
                                             });
            if (listed != result->rowsToCheck.end()) {
                listed->disagreements << figures;
            } else {
                row.disagreements = figures;
                result->rowsToCheck.append(row);
            }
        }
    }
}

// A row kept from a page that failed its check: its table, and the fields it did not give whole.
struct NamedRow {
    QString table;
    QStringList lost;
};
// By lower-case table name and row id.
using NamedRows = std::map<std::pair<QString, int64_t>, NamedRow>;

// The pages that failed their check, with what they held and the rows of the rebuilt file read from
// them (named: those kept from them). catalogueRows: the layer's catalogue in out has the damaged file's
// rows (their row ids), so a page of it is told by the tables it defines.
void DescribeFailedPages(const std::vector<int64_t>& failed, const std::map<int64_t, PageOwner>& owners, sqlite3* out,
                         bool catalogueRows, const NamedRows& named, RepairResult* result)
{
    std::vector<int64_t> pages = failed;
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    std::set<std::pair<QString, int64_t>> listed;
    const auto nameRow = [&](const QString& table, int64_t id, KeptRows& read) {
        const auto lost = named.find({table.toLower(), id});
        if (lost == named.end() || !listed.insert(lost->first).second) {
            return;
        }
        RowToCheck row;
        if (read.Read(id, &row)) {
            row.fieldsLost = lost->second.lost;
            result->rowsToCheck.append(row);
        }
    };
    for (const int64_t n : pages) {
        FailedPage page;
        page.page = n;
        const auto owner = owners.find(n);
        if (owner == owners.end()) {
            result->failedPages.append(page);
            continue;
        }
        const QString& tree = owner->second.tree;
        page.table = tree;
        const bool catalogue = tree.compare(QLatin1String("_jet_fields"), Qt::CaseInsensitive) == 0 ||
                               tree.compare(QLatin1String("_jet_relations"), Qt::CaseInsensitive) == 0;
        if (TextIndexPart(tree)) {
            page.holds = FailedPage::Holds::TextIndex;
            page.table = TextIndexOwner(tree);
        } else if (catalogue && catalogueRows && !owner->second.index) {
            // One entry for each table whose field definitions stood on the page.
            Statement read(out,
                           QStringLiteral("SELECT tbl FROM %1 WHERE rowid = ?1").arg(QuoteIdentifier(tree)).toUtf8());
            QStringList tables;
            for (const int64_t id : owner->second.rowIds) {
                sqlite3_reset(read.get());
                sqlite3_bind_int64(read.get(), 1, id);
                if (read.ok() && sqlite3_step(read.get()) == SQLITE_ROW) {
                    const QString table =
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 0)));
                    if (!tables.contains(table, Qt::CaseInsensitive)) {
                        tables << table;
                    }
                }
            }
            if (tables.isEmpty()) {
                tables << QString();
            }
            for (const QString& table : tables) {
                page.holds = FailedPage::Holds::Definitions;
                page.table = table;
                result->failedPages.append(page);
            }
            continue;
        } else if (catalogue || tree.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
            page.holds = FailedPage::Holds::Definitions;
            page.table.clear();
        } else if (owner->second.index) {
            page.holds = FailedPage::Holds::Index;
        } else {
            page.holds = FailedPage::Holds::Rows;
            KeptRows read(out, tree);
            for (const int64_t id : owner->second.rowIds) {
                page.rowIds.append(id);
                nameRow(tree, id, read);
            }
        }
        result->failedPages.append(page);
    }
    // Rows of failed pages no tree leads to (stray leaves).
    std::map<QString, std::unique_ptr<KeptRows>> readers;
    for (const auto& [key, row] : named) {
        auto& read = readers[key.first];
        if (!read) {
            read = std::make_unique<KeptRows>(out, row.table);
        }
        nameRow(row.table, key.second, *read);
    }
}

// The rowid tables of schema as their rows are told apart in the pages (db holds their definitions).
// kept: the rows of the layer's catalogue go into the rebuilt file too (else it comes from the program).
std::vector<SalvageTable> SalvageTables(sqlite3* db, const std::vector<SchemaEntry>& schema, bool catalogueKept)
{
    std::vector<SalvageTable> tables;
    for (const SchemaEntry& e : schema) {
        if (e.type != "table" || e.root <= 0 || e.sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive)) {
            continue;
        }
        SalvageTable table;
        table.name = e.name;
        table.root = e.root;
        table.kept = !TextIndexPart(e.name) && (catalogueKept || !e.name.startsWith(QLatin1String("_jet_"))) &&
                     !e.name.startsWith(QLatin1String("sqlite_"));
        Statement columns(db, "SELECT type, pk FROM pragma_table_info(?1) ORDER BY cid");
        const QByteArray name = e.name.toUtf8();
        sqlite3_bind_text(columns.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        int keys = 0;
        int key = -1;
        for (int cid = 0; columns.ok() && sqlite3_step(columns.get()) == SQLITE_ROW; ++cid) {
            const QString type =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0)));
            table.affinities += Affinity(type);
            if (sqlite3_column_int(columns.get(), 1) > 0) {
                ++keys;
                key = type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 ? cid : -1;
            }
        }
        table.rowIdColumn = keys == 1 ? key : -1;
        // The engine's table of autonumbers declares no types: a name and a number.
        if (e.name.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0) {
            table.affinities = QStringLiteral("TI");
        }
        tables.push_back(table);
    }
    return tables;
}


// ---- the rebuild ----

bool OwnTable(const SchemaEntry& e)
{
    return e.type == "table" && !e.sql.isEmpty() && !e.name.startsWith(QLatin1String("sqlite_")) &&
           !TextIndexPart(e.name);
}

// The layer's own tables: the catalogue of fields and relations.
bool CatalogueTable(const QString& name)
{
    return name.startsWith(QLatin1String("_jet_"), Qt::CaseInsensitive) && !TextIndexPart(name);
}

// How a table of the rebuilt file gets its rows.
enum class Copy {
    Whole,     // its pages and its indexes' are sound: copied as they stand, its indexes with them
    RowsWhole, // its own pages are sound: its rows copied as they stand, its indexes made anew
    Ledger,    // its rows read from its pages through its ledger, its indexes made anew
};

struct TablePlan {
    SchemaEntry entry;   // as the file defines it, or as the catalogue does where the schema lacks it
    QStringList added;   // columns the catalogue has that the schema's definition lacks
    Copy copy = Copy::Whole;
    std::vector<int64_t> strays; // leaves no tree leads to that hold its rows
    bool indexesFailed = false;  // a page of one of its indexes failed its check (its entries may be spoilt)
    bool inSchema = true;        // else known only to the catalogue
    bool readTree = true;        // its rows are read from its tree (else from its strays alone)
};

// How each table is rebuilt, from what the survey found: a table whose own pages are hurt (failed, reached
// twice, or named by the engine's check) goes through its ledger, as does one whose definition the
// catalogue completes; one whose indexes alone are hurt or at odds keeps its rows as they stand.
std::vector<TablePlan> PlanTables(const std::vector<SchemaEntry>& schema, const FileSurvey& survey)
{
    std::set<QString> rows;    // lower case: tables whose own pages are hurt
    std::set<QString> indexes; // tables with an index hurt or at odds
    std::set<QString> failedIndexes;
    const auto hurt = [&](const PageSurvey::Tree& tree) { (tree.index ? indexes : rows).insert(tree.table.toLower()); };
    for (const int t : survey.pages.hurt) {
        hurt(survey.pages.trees[size_t(t)]);
    }
    for (const auto& [page, owner] : survey.pages.owners) {
        if (owner.index) {
            failedIndexes.insert(owner.tree.toLower());
        }
    }
    for (const int64_t page : survey.named) {
        if (const PageSurvey::Tree* tree = survey.pages.TreeOf(page)) {
            hurt(*tree);
        }
    }
    const std::set<QString> atOdds = IndexesAtOdds(survey.problems);
    for (const SchemaEntry& e : schema) {
        if (e.type == "index" && atOdds.count(e.name)) {
            indexes.insert(e.tableName.toLower());
        }
    }
    // What the engine's check says of no page, index or the free pages, where no page failed its check to
    // tell where it lies ("database disk image is malformed" of a file without checksums): every table's
    // pages are read.
    const bool everywhere = survey.failed.empty() &&
                            std::any_of(survey.problems.begin(), survey.problems.end(), [](const QString& problem) {
                                return problem != QLatin1String("ok") && PagesNamed({problem}).empty() &&
                                       IndexesAtOdds({problem}).empty() &&
                                       !problem.startsWith(QLatin1String("Freelist"), Qt::CaseInsensitive);
                            });
    std::vector<TablePlan> plans;
    for (const SchemaEntry& e : schema) {
        if (!OwnTable(e)) {
            continue;
        }
        TablePlan plan{e, {}, Copy::Whole, {}, false, true, true};
        const QString name = e.name.toLower();
        plan.indexesFailed = failedIndexes.count(name) > 0;
        // Where the check was cut short, an index it did not compare with its table is made anew.
        plan.copy = everywhere || rows.count(name)                         ? Copy::Ledger
                    : indexes.count(name) || survey.checkCutShort ? Copy::RowsWhole
                                                                           : Copy::Whole;
        if (e.sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive)) {
            plan.copy = Copy::RowsWhole; // no row ids to keep a ledger by
        }
        plans.push_back(plan);
    }
    // A lost write of the schema's pages: what the catalogue still knows of tables and fields made since.
    for (const CatalogueGap& gap : survey.catalogue) {
        QStringList columns;
        for (const FieldDef& f : gap.fields) {
            columns << ColumnSql(f);
        }
        if (gap.wholeTable) {
            const QString sql = QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteIdentifier(gap.table), columns.join(", "));
            plans.push_back({{QStringLiteral("table"), gap.table, gap.table, sql, 0}, {}, Copy::Ledger, {}, false, false, false});
            continue;
        }
        for (TablePlan& plan : plans) {
            if (plan.entry.name.compare(gap.table, Qt::CaseInsensitive) == 0) {
                plan.added = columns;
                plan.copy = Copy::Ledger;
            }
        }
    }
    return plans;
}

// Whether a leaf a table's tree leads to holds that table's rows: a leaf two trees lead to, or one below a
// page that failed its check, is the one table's whose shape its rows have.
bool LeafOfTable(FilePages& file, const TreePage& leaf, const QString& table, const PageSurvey& pages,
                 const std::vector<SalvageTable>& shapes)
{
    const auto shared = pages.sharedLeaves.find(leaf.page);
    if (shared == pages.sharedLeaves.end() && leaf.bounded) {
        return true;
    }
    std::vector<SalvageTable> claimants;
    for (const SalvageTable& t : shapes) {
        if (shared == pages.sharedLeaves.end() ||
            std::find(shared->second.begin(), shared->second.end(), t.name) != shared->second.end()) {
            claimants.push_back(t);
        }
    }
    const std::vector<const SalvageTable*> fitting = TablesOfShape(file.LeafRows(leaf.page), claimants);
    return fitting.size() != 1 || fitting.front()->name.compare(table, Qt::CaseInsensitive) == 0;
}

// Every row the file's pages hold of a table whose pages are hurt, each as its source gives it.
TableLedger LedgerOf(FilePages& file, const TablePlan& plan, const SalvageTable& shape, const std::set<int64_t>& failed,
                     const PageSurvey& pages, const std::vector<SalvageTable>& shapes)
{
    TableLedger ledger(plan.entry.name, shape);
    if (plan.readTree && plan.entry.root > 1) {
        const std::vector<TreePage> tree = file.Tree(plan.entry.root);
        std::set<int64_t> throughFailed; // rows whose bytes go on through an overflow page that failed
        for (const TreePage& page : tree) {
            if (page.kind == PageKind::Overflow && failed.count(page.page)) {
                throughFailed.insert(page.rowIds.begin(), page.rowIds.end());
            }
        }
        for (const TreePage& page : tree) {
            const bool hurt = failed.count(page.page) > 0;
            if (page.kind == PageKind::TableLeaf) {
                if (!LeafOfTable(file, page, plan.entry.name, pages, shapes)) {
                    continue;
                }
                ledger.OfferLeaf(file, page, hurt ? RowSource::FailedPage : RowSource::SoundLeaf, throughFailed);
                if (hurt) {
                    ledger.OfferLostPage(page.page, page.low, page.high, page.bounded);
                }
            } else if (page.kind == PageKind::Other) {
                ledger.OfferLostPage(page.page, page.low, page.high, page.bounded);
            }
        }
    }
    for (const int64_t leaf : plan.strays) {
        TreePage page{leaf, PageKind::TableLeaf, {}};
        for (const StoredRow& row : file.LeafRows(leaf)) {
            page.rowIds.push_back(row.rowId);
        }
        ledger.OfferLeaf(file, page, failed.count(leaf) ? RowSource::FailedPage : RowSource::StrayLeaf);
    }
    return ledger;
}

// The rows of a rebuilt table (row ids, in order).
std::vector<int64_t> RowIdsOf(sqlite3* out, const QString& table)
{
    std::vector<int64_t> ids;
    Statement s(out, QStringLiteral("SELECT rowid FROM %1").arg(QuoteIdentifier(table)).toUtf8());
    while (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW) {
        ids.push_back(sqlite3_column_int64(s.get(), 0));
    }
    return ids;
}

// The entries a text index being filled holds in memory before it writes them out (FTS5's own: 1 MB).
constexpr int kRefillHashBytes = 8 << 20;

// A database file written beside the repaired one in one transaction; fresh goes when it is not committed.
class FreshFile {
public:
    FreshFile(const QString& path, const QString& fresh) : path_(path), fresh_(fresh)
    {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        if (sqlite3_open_v2(fresh.toUtf8().constData(), &out_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            CheckedVfs()) != SQLITE_OK) {
            sqlite3_close_v2(out_);
            out_ = nullptr;
            throw JetError(err::CannotOpen, QStringLiteral("Could not create \"%1\"").arg(fresh));
        }
        StampFromNow(out_);
    }
    ~FreshFile()
    {
        sqlite3_close_v2(out_);
        if (!committed_) {
            RemoveOwnDatabaseFile(fresh_);
        }
    }
    FreshFile(const FreshFile&) = delete;
    FreshFile& operator=(const FreshFile&) = delete;
    sqlite3* db() const { return out_; }
    // The repaired file as "repaired": its sound tables are copied from there. Read as the repair reads it
    // (a page that fails its check is read as it stands): the survey found the pages of those tables sound.
    void AttachRepaired()
    {
        const QByteArray uri = QByteArray("file:") + QUrl::toPercentEncoding(path_, "/") + "?mode=ro&vfs=" + SalvageVfs();
        Statement attach(out_, "ATTACH ?1 AS repaired");
        sqlite3_bind_text(attach.get(), 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
        ok = ok && attach.ok() && sqlite3_step(attach.get()) == SQLITE_DONE;
        if (ok) {
            ReadAhead(out_, "repaired");
        }
    }
    bool Exec(const QString& sql)
    {
        if (ok && !Run(out_, sql)) {
            Failed();
        }
        return ok;
    }
    // The write failed: what the disk refused (a full or failing disk, a file it may not write) is said as
    // that, anything else as a file that cannot be rebuilt.
    void Failed()
    {
        if (ok && !IsDamage(sqlite3_extended_errcode(out_))) {
            refused_ = sqlite3_extended_errcode(out_);
            why_ = EngineMessage(out_);
        }
        ok = false;
    }
    // Commits and closes; when anything failed, fresh goes and the repair throws, the file as it was.
    void Commit()
    {
        Exec(QStringLiteral("COMMIT"));
        sqlite3_close_v2(out_);
        out_ = nullptr;
        if (!ok) {
            RemoveOwnDatabaseFile(fresh_);
            if (refused_ != SQLITE_OK) {
                ThrowSqlite(nullptr, refused_, QStringLiteral("rebuilding \"%1\" beside it: %2").arg(path_, why_));
            }
            ThrowCopyNotMade(path_, fresh_, err::NotADatabase, QStringLiteral("\"%1\" could not be rebuilt").arg(path_));
        }
        committed_ = true;
    }
    bool ok = true;

private:
    QString path_;
    QString fresh_;
    sqlite3* out_ = nullptr;
    bool committed_ = false;
    int refused_ = SQLITE_OK;
    QString why_;
};

// What a text index holds, to tell whether two states of it hold the same: its entries, with the sizes of
// its rows.
struct TextIndexState {
    std::optional<TextIndexEntries> entries;
    uint64_t sizes = 0; // a mix of its rows' sizes
};

TextIndexState ReadTextIndexState(sqlite3* db, const QString& index)
{
    TextIndexState state;
    try {
        state.entries = ReadTextIndexEntries(db, index);
    } catch (const JetError&) {
        return state; // an index its own pages do not give: FTS5's check tells
    }
    Statement s(db, QStringLiteral("SELECT id, sz FROM %1 ORDER BY id")
                        .arg(QuoteIdentifier(index + QStringLiteral("_docsize")))
                        .toUtf8());
    uint64_t mix = 1469598103934665603ULL;
    const auto add = [&](const void* bytes, int size) {
        for (int i = 0; i < size; ++i) {
            mix = (mix ^ static_cast<const unsigned char*>(bytes)[i]) * 1099511628211ULL;
        }
    };
    while (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW) {
        const int64_t id = sqlite3_column_int64(s.get(), 0);
        add(&id, sizeof id);
        add(sqlite3_column_blob(s.get(), 1), sqlite3_column_bytes(s.get(), 1));
    }
    state.sizes = mix;
    return state;
}

// The text indexes of the file as they stand, read on a connection and a thread of their own beside the
// rebuild (as the repair reads the file: their own pages passed their check), to be told against those it
// makes anew from the rows. Nothing is asked of the file that would take its write lock.
class TextIndexesBefore {
public:
    TextIndexesBefore(const QString& path, const QStringList& indexes) : indexes_(indexes)
    {
        if (indexes.isEmpty()) {
            return;
        }
        thread_ = std::thread([this, path] {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, SalvageVfs()) == SQLITE_OK &&
                Run(db, QStringLiteral("BEGIN"))) {
                ReadAhead(db);
                for (const QString& index : indexes_) {
                    states_.push_back(ReadTextIndexState(db, index));
                }
            }
            sqlite3_close_v2(db);
        });
    }
    ~TextIndexesBefore()
    {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    // The indexes (of those given) whose entries the rebuilt file's (out) do not hold, or that this walk
    // cannot read.
    QStringList AtOdds(sqlite3* out)
    {
        if (thread_.joinable()) {
            thread_.join();
        }
        QStringList odd;
        for (qsizetype i = 0; i < indexes_.size(); ++i) {
            const TextIndexState now = ReadTextIndexState(out, indexes_[i]);
            const bool read = size_t(i) < states_.size() && states_[size_t(i)].entries && now.entries;
            // One whose pages passed their check that cannot be read as an index is at odds too.
            if (read ? !(*states_[size_t(i)].entries == *now.entries) || states_[size_t(i)].sizes != now.sizes
                     : now.entries.has_value()) {
                odd << indexes_[i];
            }
        }
        return odd;
    }

private:
    QStringList indexes_;
    std::vector<TextIndexState> states_;
    std::thread thread_;
};

// What a rebuild keeps and loses, and the rows it names.
struct Rebuilt {
    QMap<QString, TableLoss> losses;
    NamedRows named;
    std::map<int64_t, PageOwner> strayOwners; // the stray leaves that failed their check, by what they held
    QList<RowToCheck> related; // rows put back for the rows that belong to them, and those kept without
    std::vector<std::pair<QString, QString>> textsAtOdds; // text indexes and their tables
};

// The program's own tables, made in an empty file beside the repaired one while it lives.
class ProgramModel {
public:
    ProgramModel(const QString& path, const ProgramSchema& programSchema) : path_(path + QStringLiteral(".schema"))
    {
        RemoveOwnDatabaseFile(path_);
        programSchema(path_);
        if (sqlite3_open_v2(path_.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, CheckedVfs()) != SQLITE_OK) {
            throw JetError(err::NotADatabase, QStringLiteral("The program's schema for \"%1\" cannot be read").arg(path));
        }
    }
    ~ProgramModel()
    {
        sqlite3_close_v2(db_);
        RemoveOwnDatabaseFile(path_);
    }
    ProgramModel(const ProgramModel&) = delete;
    ProgramModel& operator=(const ProgramModel&) = delete;
    sqlite3* db() const { return db_; }

private:
    QString path_;
    sqlite3* db_ = nullptr;
};

// The layer's catalogue (table) where its pages are hurt. A row read from a page that failed its check
// (fromFailed: their row ids) that names a table or field the rebuilt file lacks goes: its bytes are not
// those written. Then what the program's own tables (model, where given) tell of the rebuilt file's tables
// is put back, in place of a row read from a failed page.
void MendCatalogue(sqlite3* model, sqlite3* out, const QString& table, const std::vector<int64_t>& fromFailed)
{
    const bool fields = table.compare(QLatin1String("_jet_fields"), Qt::CaseInsensitive) == 0;
    if (!fields && table.compare(QLatin1String("_jet_relations"), Qt::CaseInsensitive) != 0) {
        return;
    }
    std::map<QString, std::set<QString>> columns; // the rebuilt file's tables and fields, lower case
    {
        Statement s(out, "SELECT name FROM sqlite_schema WHERE type = 'table'");
        while (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
            std::set<QString>& names = columns[name.toLower()];
            for (const QString& c : ColumnsOf(out, name)) {
                names.insert(c.toLower());
            }
        }
    }
    // Whether a row (its first two fields: table and field, or name and table) fits the rebuilt file.
    const auto fits = [&](sqlite3_stmt* s, int first) {
        const auto text = [&](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c))).toLower();
        };
        const auto t = columns.find(text(first + (fields ? 0 : 1)));
        return t != columns.end() && (!fields || t->second.count(text(first + 1)));
    };
    const QString key = fields ? QStringLiteral("tbl, fld") : QStringLiteral("name, tbl");
    QStringList quoted;
    for (const QString& c : ColumnsOf(out, table)) {
        quoted << QuoteIdentifier(c);
    }
    {
        Statement read(out, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(key, table).toUtf8());
        Statement drop(out, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(table).toUtf8());
        for (const int64_t id : fromFailed) {
            sqlite3_reset(read.get());
            sqlite3_bind_int64(read.get(), 1, id);
            if (read.ok() && drop.ok() && sqlite3_step(read.get()) == SQLITE_ROW && !fits(read.get(), 0)) {
                sqlite3_reset(drop.get());
                sqlite3_bind_int64(drop.get(), 1, id);
                sqlite3_step(drop.get());
            }
        }
    }
    if (!model || quoted.isEmpty()) {
        return;
    }
    const std::set<int64_t> failed(fromFailed.begin(), fromFailed.end());
    QStringList marks, sets;
    for (int i = 0; i < quoted.size(); ++i) {
        marks << QStringLiteral("?%1").arg(i + 2);
        sets << QStringLiteral("%1 = ?%2").arg(quoted[i]).arg(i + 2);
    }
    Statement from(model, QStringLiteral("SELECT %1, rowid, %2 FROM %3").arg(key, quoted.join(", "), table).toUtf8());
    Statement held(out, QStringLiteral("SELECT rowid FROM %1 WHERE %2").arg(table, fields ? QStringLiteral("tbl = ?1 AND fld = ?2") : QStringLiteral("name = ?1")).toUtf8());
    Statement mend(out, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?1").arg(table, sets.join(", ")).toUtf8());
    // Under the program's row id where the file has no row of it, else under a new one.
    Statement write(out, QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (?1, %3)")
                             .arg(table, quoted.join(", "), marks.join(", "))
                             .toUtf8());
    while (from.ok() && held.ok() && mend.ok() && write.ok() && sqlite3_step(from.get()) == SQLITE_ROW) {
        if (!fits(from.get(), 0)) {
            continue; // a table or field of the program's this file has not (yet)
        }
        sqlite3_reset(held.get());
        sqlite3_bind_value(held.get(), 1, sqlite3_column_value(from.get(), 0));
        if (fields) {
            sqlite3_bind_value(held.get(), 2, sqlite3_column_value(from.get(), 1));
        }
        int64_t id = 0;
        if (sqlite3_step(held.get()) == SQLITE_ROW) {
            id = sqlite3_column_int64(held.get(), 0);
            if (!failed.count(id)) {
                continue; // the file's own, as a sound page holds it
            }
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            sqlite3_stmt* s = id ? mend.get() : write.get();
            sqlite3_reset(s);
            if (id) {
                sqlite3_bind_int64(s, 1, id);
            } else if (attempt == 0) {
                sqlite3_bind_value(s, 1, sqlite3_column_value(from.get(), 2));
            } else {
                sqlite3_bind_null(s, 1);
            }
            for (int i = 0; i < quoted.size(); ++i) {
                sqlite3_bind_value(s, i + 2, sqlite3_column_value(from.get(), i + 3));
            }
            if (sqlite3_step(s) == SQLITE_DONE && (id || sqlite3_changes(out) == 1)) {
                break;
            }
        }
    }
}

// The text indexes whose pages and table are sound, to be read as they stand beside the rebuild.
QStringList TextIndexesToTell(const std::vector<SchemaEntry>& schema, const std::vector<TablePlan>& plans,
                              const FileSurvey& survey)
{
    QStringList indexes;
    for (const SchemaEntry& e : schema) {
        if (!TextIndexTable(e)) {
            continue;
        }
        const QString table = e.name.mid(TextIndexName(QString()).size());
        const bool hurt = std::any_of(survey.pages.hurt.begin(), survey.pages.hurt.end(), [&](int t) {
            return survey.pages.trees[size_t(t)].table.startsWith(e.name, Qt::CaseInsensitive);
        });
        const auto plan = std::find_if(plans.begin(), plans.end(), [&](const TablePlan& p) {
            return p.entry.name.compare(table, Qt::CaseInsensitive) == 0;
        });
        if (!hurt && plan != plans.end() && plan->copy != Copy::Ledger) {
            indexes << e.name;
        }
    }
    return indexes;
}

// The tables in the order they were made, each text index's virtual table as the layer makes it now, then
// those only the catalogue knows.
void MakeTables(FreshFile& out, const std::vector<SchemaEntry>& schema, const std::vector<TablePlan>& plans)
{
    for (const SchemaEntry& e : schema) {
        if (TextIndexTable(e)) {
            out.Exec(CurrentTextIndexDefinition(e.sql));
        }
        for (const TablePlan& plan : plans) {
            if (plan.inSchema && plan.entry.name == e.name) {
                out.Exec(plan.entry.sql);
                for (const QString& column : plan.added) {
                    // A field the engine cannot add as it stands (a key) is left out, its values with it.
                    Run(out.db(), QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QuoteIdentifier(e.name), column));
                }
            }
        }
    }
    for (const TablePlan& plan : plans) {
        if (!plan.inSchema) {
            out.Exec(plan.entry.sql);
        }
    }
}

// Leaves no tree leads to (a spoilt page of a tree leads past them, or the schema lost the table's page)
// are the one table's of their shape, or of the hurt ones among several: that table goes through its ledger.
void AdoptStrayLeaves(FilePages& file, const FileSurvey& survey, const std::vector<SalvageTable>& shapes,
                      const std::set<int64_t>& failed, std::vector<TablePlan>& plans, Rebuilt* rebuilt)
{
    std::set<QString> hurt;
    for (const TablePlan& plan : plans) {
        if (plan.copy == Copy::Ledger) {
            hurt.insert(plan.entry.name.toLower());
        }
    }
    for (auto& [table, leaves] : StrayLeaves(file, survey.pages.Reached(), shapes, hurt)) {
        for (TablePlan& plan : plans) {
            if (plan.entry.name == table) {
                plan.strays = leaves;
                plan.copy = Copy::Ledger;
            }
        }
        for (const int64_t leaf : leaves) {
            if (failed.count(leaf)) {
                PageOwner& owner = rebuilt->strayOwners[leaf];
                owner.tree = table;
                for (const StoredRow& row : file.LeafRows(leaf)) {
                    owner.rowIds.push_back(row.rowId);
                }
            }
        }
    }
}

// A table's autonumber: the last row id it gave; 0 for one that never gave any; -1 where nothing tells
// (no autonumber, or the engine's table of them hurt).
class Autonumbers {
public:
    Autonumbers(const std::vector<std::pair<QString, int64_t>>& counters, const FileSurvey& survey, bool fileRead)
        : counters_(counters), known_(fileRead)
    {
        known_ = known_ && std::none_of(survey.pages.hurt.begin(), survey.pages.hurt.end(), [&](int t) {
            return survey.pages.trees[size_t(t)].table.compare(QLatin1String("sqlite_sequence"), Qt::CaseInsensitive) == 0;
        });
    }
    int64_t Of(const TablePlan& plan) const
    {
        for (const auto& [name, seq] : counters_) {
            if (name.compare(plan.entry.name, Qt::CaseInsensitive) == 0) {
                return seq;
            }
        }
        return known_ && plan.entry.sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive) ? 0 : -1;
    }

private:
    const std::vector<std::pair<QString, int64_t>>& counters_;
    bool known_;
};

// A table whose pages are sound, copied as the engine reads it (with its indexes where they are sound too);
// a lost write of its rows that an index still knows is counted.
void CopyAsItStands(FreshFile& out, sqlite3* db, const TablePlan& plan, const std::vector<SalvageTable>& shapes,
                    const std::function<void(const QString&, const std::function<void(const SchemaEntry&)>&)>& indexesOf,
                    const Autonumbers& autonumbers, Rebuilt* rebuilt)
{
    const QString& table = plan.entry.name;
    if (plan.copy == Copy::Whole) {
        indexesOf(table, [&](const SchemaEntry& e) { out.Exec(e.sql); });
    }
    // A table whose key is its row id keeps it in the engine's copy of its records as they stand; any other
    // keeps its row ids by naming them (the indexes and the text index know its rows by them).
    const auto shape = std::find_if(shapes.begin(), shapes.end(), [&](const SalvageTable& t) { return t.name == table; });
    if (shape == shapes.end() || shape->rowIdColumn >= 0) {
        out.Exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM repaired.%1").arg(QuoteIdentifier(table)));
    } else {
        QStringList columns;
        for (const QString& column : ColumnsOf(out.db(), table)) {
            columns << QuoteIdentifier(column);
        }
        out.Exec(QStringLiteral("INSERT INTO main.%1 (rowid, %2) SELECT rowid, %2 FROM repaired.%1")
                     .arg(QuoteIdentifier(table), columns.join(", ")));
    }
    if (db && plan.copy == Copy::RowsWhole && !plan.indexesFailed &&
        !plan.entry.sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive)) {
        const TableLoss loss = CountLosses(db, out.db(), table, RowIdsOf(out.db(), table), {}, {}, autonumbers.Of(plan));
        if (loss.unreadable > 0) {
            rebuilt->losses[table] = loss;
        }
    }
}

// A table whose pages are hurt: every source's rows into its ledger, the rule applied, the rows kept
// written, the losses counted. False when the disk refused the write; throws when rows of its sound pages
// cannot be kept.
bool KeepThroughLedger(FreshFile& out, FilePages& file, sqlite3* db, const QString& path, const TablePlan& plan,
                       const SalvageTable& shape, const std::vector<SalvageTable>& shapes, const FileSurvey& survey,
                       const std::set<int64_t>& failed, const Autonumbers& autonumbers,
                       const std::function<sqlite3*()>& program, Rebuilt* rebuilt)
{
    const QString& table = plan.entry.name;
    TableLedger ledger = LedgerOf(file, plan, shape, failed, survey.pages, shapes);
    bool whole = false;
    const std::vector<int64_t> known = db ? RowIdsFromIndexes(db, table, &whole) : std::vector<int64_t>();
    ledger.Decide(whole ? &known : nullptr);
    std::vector<std::pair<int64_t, QStringList>> named;
    if (!ledger.Write(file, out.db(), &named)) {
        if (!IsDamage(sqlite3_extended_errcode(out.db()))) {
            out.Failed(); // the disk refused the write
            return false;
        }
        throw JetError(err::NotRepairable,
                       QStringLiteral("\"%1\" cannot be repaired: rows of the sound pages of %2 cannot be kept. "
                                      "The file is left as it is; restore it from a backup")
                           .arg(path, table));
    }
    if (whole) {
        ledger.TakeBackRowIds(db, out.db(), known, &named);
    }
    if (CatalogueTable(table)) {
        // Definitions, not rows: the program's tell what was lost (the catalogue's failed pages are named).
        std::vector<int64_t> fromFailed;
        for (const auto& [id, lost] : named) {
            fromFailed.push_back(id);
        }
        MendCatalogue(program ? program() : nullptr, out.db(), table, fromFailed);
        return true;
    }
    for (auto& [id, lost] : named) {
        rebuilt->named[{table.toLower(), id}] = {table, lost};
    }
    const TableLoss loss = ledger.Losses(db, out.db(), autonumbers.Of(plan));
    if (loss.unreadable > 0) {
        rebuilt->losses[table] = loss;
    }
    return true;
}

// Autonumbers keep counting from where they were.
void KeepCounting(sqlite3* out, const std::vector<std::pair<QString, int64_t>>& counters)
{
    Statement w(out, "UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1");
    for (const auto& [name, seq] : counters) {
        if (!w.ok()) {
            break;
        }
        sqlite3_reset(w.get());
        const QByteArray utf8 = name.toUtf8();
        sqlite3_bind_text(w.get(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(w.get(), 2, seq);
        sqlite3_step(w.get());
    }
}

// Builds the file anew beside the repaired one (fresh) by plans: each table's rows copied as they stand
// where its pages are sound, through its ledger where not; the text indexes filled once the rows are in
// and told against the file's own; the indexes, triggers and views made; the rows whose related row was
// lost kept with it put back; autonumbers counting on from counters; the layer's catalogue of the program's
// tables from program's file where its pages are hurt. ready runs on the rebuilt file before it is
// committed. Throws, fresh removed, when it cannot be made or would lose a row of a sound page.
Rebuilt RebuildBeside(const QString& path, const QString& fresh, sqlite3* db, const std::vector<SchemaEntry>& schema,
                      std::vector<TablePlan>& plans, const FileSurvey& survey,
                      const std::vector<std::pair<QString, int64_t>>& counters, const std::function<sqlite3*()>& program,
                      const std::function<void(sqlite3* out, const Rebuilt& rebuilt)>& ready)
{
    Rebuilt rebuilt;
    // A sound file's rebuild is, to the user, its text indexes made anew; a damaged one's reads its pages
    // and copies its rows first.
    const bool sound = survey.Sound();
    RepairTeller::Stage(sound ? RepairStage::MakingIndexes : RepairStage::ReadingPages);
    TextIndexesBefore before(path, TextIndexesToTell(schema, plans, survey));
    FreshFile out(path, fresh);
    if (std::any_of(plans.begin(), plans.end(), [](const TablePlan& p) { return p.copy != Copy::Ledger; })) {
        out.AttachRepaired();
    }
    out.Exec(QStringLiteral("PRAGMA foreign_keys=OFF; BEGIN"));
    MakeTables(out, schema, plans);
    std::vector<SchemaEntry> made;
    ReadSchema(out.db(), &made);
    const std::vector<SalvageTable> shapes = SalvageTables(out.db(), made, true);
    const std::vector<int64_t> damaged = survey.Damaged();
    const std::set<int64_t> failed(damaged.begin(), damaged.end());
    std::optional<FilePages> file;
    const bool ledgers = std::any_of(plans.begin(), plans.end(), [](const TablePlan& p) { return p.copy == Copy::Ledger; });
    if (ledgers || !survey.pages.unaccounted.empty()) {
        file.emplace(path);
        file->SetNoOverflow(survey.pages.noOverflow);
        if (!survey.pages.unaccounted.empty()) {
            AdoptStrayLeaves(*file, survey, shapes, failed, plans, &rebuilt);
        }
    }
    const auto indexesOf = [&](const QString& table, const std::function<void(const SchemaEntry&)>& make) {
        for (const SchemaEntry& e : schema) {
            if (e.type == "index" && !e.sql.isEmpty() && e.tableName.compare(table, Qt::CaseInsensitive) == 0) {
                make(e);
            }
        }
    };
    const Autonumbers autonumbers(counters, survey, db != nullptr);
    const auto copying = sound ? nullptr : RepairTeller::Stage(RepairStage::CopyingRows, db, db ? PageCount(db) : 0);
    // Each text index is filled once, from its table's rows as they now stand, as soon as they are in: the
    // pages its merges give up are taken again by the tables and indexes written after it.
    const int leafSize = TextIndexLeafSize(out.db());
    std::set<QString> filled;
    const auto fill = [&](const QString& table) {
        for (const SchemaEntry& e : schema) {
            if (TextIndexTable(e) && (table.isNull() || e.name.mid(TextIndexName(QString()).size()) == table) &&
                filled.insert(e.name).second) {
                // Its entries held in memory in larger runs, so that fewer are written out and merged again.
                Run(out.db(), QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('hashsize', %2)")
                                  .arg(QuoteIdentifier(e.name))
                                  .arg(kRefillHashBytes));
                out.Exec(RefillTextIndexSql(e.name, leafSize));
                Run(out.db(), QStringLiteral("DELETE FROM %1 WHERE k = 'hashsize'")
                                  .arg(QuoteIdentifier(e.name + QStringLiteral("_config"))));
            }
        }
    };
    for (const TablePlan& plan : plans) {
        if (plan.copy != Copy::Ledger) {
            CopyAsItStands(out, db, plan, shapes, indexesOf, autonumbers, &rebuilt);
            fill(plan.entry.name);
            continue;
        }
        const auto shape = std::find_if(shapes.begin(), shapes.end(), [&](const SalvageTable& t) { return t.name == plan.entry.name; });
        if (shape == shapes.end() || !file) {
            out.ok = false;
            break;
        }
        if (!KeepThroughLedger(out, *file, db, path, plan, *shape, shapes, survey, failed, autonumbers, program, &rebuilt)) {
            break;
        }
        fill(plan.entry.name);
    }
    // Any whose table no plan names, then each told against the file's own.
    const auto making = RepairTeller::Stage(RepairStage::MakingIndexes, out.db(), PageCount(out.db()));
    fill(QString());
    // A savepoint has FTS5 write out the entries it holds in memory, where the walk of its leaves reads them.
    out.Exec(QStringLiteral("SAVEPOINT jet_texts; RELEASE jet_texts"));
    if (out.ok) {
        const QString prefix = TextIndexName(QString());
        for (const QString& index : before.AtOdds(out.db())) {
            rebuilt.textsAtOdds.emplace_back(index, index.mid(prefix.size()));
        }
    }
    for (const TablePlan& plan : plans) {
        if (plan.copy != Copy::Whole) {
            indexesOf(plan.entry.name, [&](const SchemaEntry& e) { Run(out.db(), e.sql); }); // an index the rows violate is left out
        }
    }
    for (const SchemaEntry& e : schema) {
        if (!e.sql.isEmpty() && (e.type == "trigger" || e.type == "view")) {
            Run(out.db(), e.sql);
        }
    }
    // A row of a sound file without its related row was so before the repair: nothing was lost to put back.
    if (!sound) {
        KeepRowsOfLostParents(out.db(), &rebuilt.losses, &rebuilt.related);
    }
    KeepCounting(out.db(), counters);
    if (out.ok && ready) {
        ready(out.db(), rebuilt);
    }
    out.Commit();
    return rebuilt;
}

// A sound file whose tables are all copied as they stand and whose text indexes, each as the layer makes it
// now, agree with their rows (the layer's check of each against its rows, on as many threads as there are
// cores) is copied by the engine beside itself (fresh): row ids, autonumbers and the layer's catalogue as
// they stand, each text index with them, since one made anew from the rows would hold the same entries.
// False, nothing made, where that does not hold; throws, fresh removed, when the copy cannot be written.
bool CopySoundFile(sqlite3* db, const QString& path, const QString& fresh, const std::vector<SchemaEntry>& schema,
                   const std::vector<TablePlan>& plans)
{
    if (std::any_of(plans.begin(), plans.end(),
                    [](const TablePlan& p) { return p.copy != Copy::Whole || !p.inSchema || !p.added.isEmpty(); })) {
        return false;
    }
    const int leafSize = TextIndexLeafSize(db);
    for (const SchemaEntry& e : schema) {
        if (TextIndexTable(e) &&
            (CurrentTextIndexDefinition(e.sql) != e.sql || StoredLeafSize(db, e.name) != leafSize)) {
            return false;
        }
    }
    QFile::remove(fresh);
    QFile::remove(fresh + QStringLiteral("-journal"));
    // The copy is made beside the check, on a thread of its own; an index at odds stops it.
    std::exception_ptr copyFailed;
    std::thread copy([&] {
        try {
            VacuumInto(db, fresh);
        } catch (...) {
            copyFailed = std::current_exception();
        }
    });
    bool agree = false;
    try {
        agree = TextIndexesDisagreeing(path, std::max(1, AvailableCores() / 2)).isEmpty();
    } catch (const JetError&) {
        // what the check cannot read the rebuild tells
    }
    if (agree) {
        RepairTeller::Stage(RepairStage::CopyingRows); // what is left of the copy
    } else {
        sqlite3_interrupt(db);
    }
    copy.join();
    if (!agree || copyFailed) {
        RemoveOwnDatabaseFile(fresh);
        if (agree) {
            std::rethrow_exception(copyFailed);
        }
        return false;
    }
    return true;
}

// Autonumbers of the file's own table of them.
std::vector<std::pair<QString, int64_t>> Counters(sqlite3* db)
{
    std::vector<std::pair<QString, int64_t>> counters;
    Statement s(db, "SELECT name, seq FROM sqlite_sequence");
    while (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW) {
        counters.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))),
                              sqlite3_column_int64(s.get(), 1));
    }
    return counters;
}

// The file's own schema cannot be read: the program's tables, with the rows found in the file's pages.
RepairResult RepairFromPages(const QString& path, const ProgramSchema& programSchema, const QString& why,
                             const RepairedBeforeSwap& beforeSwap)
{
    RepairTeller::Stage(RepairStage::ReadingPages);
    std::optional<FilePages> pages(std::in_place, path);
    FilePages& file = *pages;
    if (!file.IsOpen()) {
        throw JetError(err::NotADatabase,
                       QStringLiteral("\"%1\" cannot be repaired: its schema is unreadable (%2)").arg(path, why));
    }
    const ProgramModel model(path, programSchema);
    std::vector<SchemaEntry> schema;
    if (!ReadSchema(model.db(), &schema)) {
        throw JetError(err::NotADatabase, QStringLiteral("The program's schema for \"%1\" cannot be read").arg(path));
    }
    const std::vector<SalvageTable> tables = SalvageTables(model.db(), schema, false);
    const FoundTables found = FindTables(file, tables);
    // Rows of a sound page that nothing tells the table of: a rebuild would lose them, so the file is left.
    if (found.rowsOfSeveral > 0) {
        throw JetError(err::NotRepairable,
                       QStringLiteral("\"%1\" cannot be repaired: its schema is unreadable (%2), and %3 rows could "
                                      "belong to several tables. The file is left as it is; restore it from a backup")
                           .arg(path, why)
                           .arg(found.rowsOfSeveral));
    }

    RepairResult result;
    result.wasDamaged = true;
    result.schemaFromProgram = true;
    result.damagedCopy = KeepDamagedCopy(path);
    std::vector<std::pair<QString, int64_t>> counters;
    if (const auto sequence = found.leaves.find(QStringLiteral("sqlite_sequence")); sequence != found.leaves.end()) {
        for (const int64_t leaf : sequence->second) {
            for (const StoredRow& row : file.LeafRows(leaf)) {
                if (row.whole && row.values.size() == 2 && row.values[0].type == SQLITE_TEXT &&
                    row.values[1].type == SQLITE_INTEGER) {
                    counters.emplace_back(QString::fromUtf8(row.values[0].bytes), row.values[1].integer);
                }
            }
        }
    }
    // Every table's rows from the leaves found to be its, through its ledger; the layer's catalogue is the
    // program's.
    FileSurvey survey;
    survey.failed = file.FailedPages();
    std::vector<TablePlan> plans;
    for (const SchemaEntry& e : schema) {
        if (OwnTable(e)) {
            TablePlan plan{e, {}, Copy::Ledger, {}, false, true, false}; // only the leaves found are read
            if (const auto leaves = found.leaves.find(e.name); leaves != found.leaves.end() && !CatalogueTable(e.name)) {
                plan.strays = leaves->second;
            }
            plans.push_back(plan);
        }
    }
    const auto report = [&](sqlite3* out, const Rebuilt& rebuilt) {
        std::map<int64_t, PageOwner> owners;
        for (const auto& [page, table] : found.pageTable) {
            const auto rows = found.pageRows.find(page);
            owners[page] = {table, false, rows == found.pageRows.end() ? std::vector<int64_t>() : rows->second};
        }
        for (const int64_t page : found.definitionPages) {
            owners[page] = {QStringLiteral("sqlite_schema"), false, {}};
        }
        DescribeFailedPages(file.FailedPages(), owners, out, false, rebuilt.named, &result);
    };
    const QString fresh = path + QStringLiteral(".repair");
    RepairTeller::Stage(RepairStage::ReadingPages);
    Rebuilt rebuilt = RebuildBeside(path, fresh, nullptr, schema, plans, survey, counters,
                                    [&] { return model.db(); }, report);
    AddRelatedRows(rebuilt.related, &result);
    if (found.untoldRows > 0) {
        rebuilt.losses[QString()].unreadable += int(std::min<int64_t>(found.untoldRows, std::numeric_limits<int>::max()));
    }
    pages.reset();
    QFile::remove(path + QStringLiteral("-journal"));
    AddLosses(rebuilt.losses, &result);
    SwapRebuiltIn(fresh, path, result, beforeSwap);
    return result;
}

// A file with the reserve but without the mark, every page of which checks under the current sums (page
// 1 with the mark in its place): the mark alone is spoilt, and is put back, in a copy of the file that
// takes its place (fresh). False for any other file.
bool MendSpoiltMark(const QString& path, const QString& fresh)
{
    if (QFileInfo(path).isSymLink()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3", 16)) ||
        uint8_t(header[20]) != kChecksumBytes) {
        return false;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(header.constData());
    const uint32_t mark = (uint32_t(h[68]) << 24) | (uint32_t(h[69]) << 16) | (uint32_t(h[70]) << 8) | h[71];
    int pageSize = (h[16] << 8) | h[17];
    if (pageSize == 1) {
        pageSize = 65536;
    }
    if (mark == kChecksumMark || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 ||
        file.size() % pageSize != 0) {
        return false;
    }
    const unsigned char put[4] = {kChecksumMark >> 24, (kChecksumMark >> 16) & 0xFF, (kChecksumMark >> 8) & 0xFF,
                                  kChecksumMark & 0xFF};
    const size_t body = size_t(pageSize - kChecksumBytes);
    const auto checks = [&](QByteArray& page, uint32_t number) {
        if (page.size() != pageSize) {
            return false;
        }
        auto* bytes = reinterpret_cast<unsigned char*>(page.data());
        uint64_t stored = 0;
        for (int i = 7; i >= 0; --i) {
            stored = (stored << 8) | bytes[body + size_t(i)];
        }
        return PageChecksum(bytes, body, number) == stored;
    };
    file.seek(0);
    QByteArray page = file.read(pageSize);
    if (page.size() == pageSize) {
        std::memcpy(page.data() + kChecksumMarkOffset, put, sizeof put);
    }
    if (!checks(page, 1)) {
        return false;
    }
    const int64_t pages = file.size() / pageSize;
    for (int64_t n = 2; n <= pages; ++n) {
        page = file.read(pageSize);
        if (n != LockBytePage(uint32_t(pageSize)) && !checks(page, uint32_t(n))) {
            return false;
        }
    }
    file.close();
    // The copy under the repair's own working name, never opened through anything found there.
    const bool made = platform::system::WriteNewFile(fresh, [&](QFileDevice& out) {
        return platform::system::CopyFileData(path, out) && out.seek(kChecksumMarkOffset) &&
               out.write(reinterpret_cast<const char*>(put), sizeof put) == qint64(sizeof put) && out.flush() &&
               ::fsync(out.handle()) == 0;
    });
    if (!made) {
        ThrowCopyNotMade(path, fresh, err::DiskIo, QStringLiteral("Could not put back the mark of \"%1\"").arg(path));
    }
    SwapIn(fresh, path);
    return true;
}

} // namespace

Value RowToCheck::Field(const QString& name) const
{
    for (int i = 0; i < fields.size() && i < values.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0) {
            return values[i];
        }
    }
    return Value();
}

bool IsDatabaseFile(const QString& path)
{
    QFile file(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) &&
           (file.read(16) == QByteArray("SQLite format 3", 16) || HeaderToldWhole(path));
}

RepairResult RepairDatabase(const QString& named, const ProgramSchema& programSchema,
                            const RepairedBeforeSwap& beforeSwap, const RepairProgress& progress)
{
    const RepairTeller teller(progress);
    const MaintainedFile maintained(named, [](const QString& file) { return AllNames(RepairWorkingNames(file)); });
    const QString& path = maintained.path();
    FileLock lock;
    ExclusiveOrThrow(lock, path);
    const WorkingFiles working(lock, path, [&] { return RepairWorkingNames(path); });
    const QString fresh = path + QStringLiteral(".repair");
    FoldersNotWrittenToDisk(); // from here on: the folders this repair's renames leave unwritten
    if (MendSpoiltMark(path, fresh)) {
        RepairResult mended;
        mended.wasDamaged = true;
        mended.markMended = true;
        mended.foldersNotWritten = FoldersNotWrittenToDisk();
        return mended;
    }
    // Read as it is, pages that fail their checksum too (counted): the rows are salvaged from them.
    sqlite3* db = nullptr;
    try {
        db = OpenForMaintenance(path, SalvageVfs());
        // The check and the copy of the rows go through the whole file, about in the order it lies in.
        ReadAhead(db);
    } catch (const JetError& error) {
        if (error.number() != err::NotADatabase || !programSchema || !IsDatabaseFile(path)) {
            throw;
        }
        RepairResult result = RepairFromPages(path, programSchema, error.text(), beforeSwap);
        result.foldersNotWritten = FoldersNotWrittenToDisk();
        return result;
    }
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    // Read the schema; without it nothing can be rebuilt but from the program's.
    std::vector<SchemaEntry> schema;
    if (!ReadSchema(db, &schema)) {
        const QString why = EngineMessage(db);
        if (!programSchema) {
            throw JetError(err::NotADatabase,
                           QStringLiteral("\"%1\" cannot be repaired: its schema is unreadable (%2)").arg(path, why));
        }
        sqlite3_close_v2(db);
        closer.db = nullptr;
        RepairResult result = RepairFromPages(path, programSchema, why, beforeSwap);
        result.foldersNotWritten = FoldersNotWrittenToDisk();
        return result;
    }
    // A file is sound only when the engine's check finds nothing, every page is accounted for once and the
    // layer's catalogue agrees with the schema. Sound or not, it is rebuilt beside itself and swapped in.
    std::optional<FileSurvey> surveyed;
    {
        const auto checking = RepairTeller::Stage(RepairStage::Checking, db, PageCount(db));
        surveyed.emplace(SurveyFile(db, path, schema));
    }
    // The check's index pages, read again for every row, are needed no more: their room goes to the rebuild.
    Run(db, QStringLiteral("PRAGMA cache_size=-8192"));
    const FileSurvey& survey = *surveyed;
    // The text indexes are told against the rebuilt file's, read beside the rebuild.
    RepairTeller::Stage(RepairStage::CheckingTextIndexes);
    RepairResult result;
    result.wasDamaged = !survey.Sound();
    if (result.wasDamaged) {
        result.damagedCopy = KeepDamagedCopy(path);
    }
    std::vector<TablePlan> plans = PlanTables(schema, survey);
    // Indexes that disagree with their tables though no page of the table failed (a page put back from
    // before a write the index saw): the rows they disagree with are for the user to check.
    std::vector<std::pair<QString, QString>> atOdds;
    std::set<QString> indexesAtOdds = IndexesAtOdds(survey.problems);
    for (const int t : survey.pages.hurt) {
        indexesAtOdds.erase(survey.pages.trees[size_t(t)].name); // its own pages spoilt: made anew, nothing to check
    }
    for (const SchemaEntry& e : schema) {
        const auto plan = std::find_if(plans.begin(), plans.end(), [&](const TablePlan& p) {
            return p.entry.name.compare(e.tableName, Qt::CaseInsensitive) == 0;
        });
        if (e.type == "index" && indexesAtOdds.count(e.name) && plan != plans.end() && plan->copy != Copy::Ledger) {
            atOdds.emplace_back(e.name, e.tableName);
        }
    }
    const auto report = [&](sqlite3* out, const Rebuilt& rebuilt) {
        // A text index that disagrees with its rows (the one or the other put back from an older copy) is
        // damage like any index at odds: its rows are named, never made anew from the older text unsaid.
        if (!rebuilt.textsAtOdds.empty() && !result.wasDamaged) {
            result.wasDamaged = true;
            result.damagedCopy = KeepDamagedCopy(path);
        }
        std::map<int64_t, PageOwner> owners = survey.pages.owners;
        owners.insert(rebuilt.strayOwners.begin(), rebuilt.strayOwners.end());
        if (!survey.Damaged().empty() || !rebuilt.named.empty()) {
            DescribeFailedPages(survey.Damaged(), owners, out, true, rebuilt.named, &result);
        }
        DescribeRowsAtOdds(db, atOdds, out, &result);
        DescribeTextsAtOdds(db, rebuilt.textsAtOdds, out, &result);
    };
    std::optional<ProgramModel> model;
    const auto program = [&]() -> sqlite3* {
        if (!model && programSchema) {
            model.emplace(path, programSchema);
        }
        return model ? model->db() : nullptr;
    };
    std::optional<Rebuilt> rebuilt;
    if (!survey.Sound() || !atOdds.empty() || !CopySoundFile(db, path, fresh, schema, plans)) {
        rebuilt = RebuildBeside(path, fresh, db, schema, plans, survey, Counters(db), program, report);
        AddRelatedRows(rebuilt->related, &result);
    }
    sqlite3_close_v2(db);
    closer.db = nullptr;
    QFile::remove(path + QStringLiteral("-journal"));
    if (rebuilt) {
        AddLosses(rebuilt->losses, &result);
    }
    SwapRebuiltIn(fresh, path, result, beforeSwap);
    result.foldersNotWritten = FoldersNotWrittenToDisk();
    return result;
}

} // namespace platform::jet
