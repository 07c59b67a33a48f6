#include "platform/jet/Database.h"

#include "platform/jet/Internal.h"
#include "platform/jet/Leftovers.h"
#include "platform/jet/Maintenance.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Salvage.h"
#include "platform/jet/TextIndexCheck.h"
#include "platform/system/Files.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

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

// Every row id an intact index of the table holds: the rows the table had, read around its own pages.
// Empty when no index can be read whole; whole, where given, tells whether one could.
std::vector<int64_t> RowIdsFromIndexes(sqlite3* db, const QString& table, bool* whole = nullptr)
{
    std::vector<int64_t> best;
    if (whole) {
        *whole = false;
    }
    Statement names(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1");
    if (!names.ok()) {
        return best;
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(names.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(names.get()) == SQLITE_ROW) {
        const QString index = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0)));
        Statement scan(db, QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2")
                               .arg(QuoteIdentifier(table), QuoteIdentifier(index))
                               .toUtf8());
        if (!scan.ok()) {
            continue;
        }
        std::vector<int64_t> ids;
        int rc;
        while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(scan.get(), 0));
        }
        if (rc == SQLITE_DONE && whole) {
            *whole = true;
        }
        if (rc == SQLITE_DONE && ids.size() > best.size()) {
            best = std::move(ids);
        }
    }
    std::sort(best.begin(), best.end());
    best.erase(std::unique(best.begin(), best.end()), best.end());
    return best;
}

Value PlainValue(sqlite3_stmt* s, int column);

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

// The rows of the table that its indexes know of and that were not kept (ids, sorted), each by what the
// indexes hold of it: the fields of every index that has an entry for it, as the index has them.
QList<RowToCheck> RowsByIndexes(sqlite3* db, const QString& table, const std::vector<int64_t>& ids)
{
    std::map<int64_t, RowToCheck> rows;
    Statement names(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1");
    if (ids.empty() || !names.ok()) {
        return {};
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(names.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(names.get()) == SQLITE_ROW) {
        const QString index = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0)));
        QStringList columns;
        {
            Statement info(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
            const QByteArray utf8 = index.toUtf8();
            sqlite3_bind_text(info.get(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            while (info.ok() && sqlite3_step(info.get()) == SQLITE_ROW &&
                   sqlite3_column_type(info.get(), 0) != SQLITE_NULL) {
                columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
            }
        }
        if (columns.isEmpty()) {
            continue;
        }
        QStringList quoted;
        for (const QString& column : columns) {
            quoted << QuoteIdentifier(column);
        }
        // Only what the index holds is read: the table's own pages of these rows are the damaged ones.
        Statement scan(db, QStringLiteral("SELECT rowid, %1 FROM %2 INDEXED BY %3")
                               .arg(quoted.join(QStringLiteral(", ")), QuoteIdentifier(table), QuoteIdentifier(index))
                               .toUtf8());
        while (scan.ok() && sqlite3_step(scan.get()) == SQLITE_ROW) {
            const int64_t id = sqlite3_column_int64(scan.get(), 0);
            if (!std::binary_search(ids.begin(), ids.end(), id)) {
                continue;
            }
            RowToCheck& row = rows[id];
            row.table = table;
            row.rowId = id;
            for (int c = 0; c < columns.size(); ++c) {
                if (!row.fields.contains(columns[c], Qt::CaseInsensitive)) {
                    row.fields << columns[c];
                    row.values << PlainValue(scan.get(), c + 1);
                }
            }
        }
    }
    QList<RowToCheck> told;
    for (auto& [id, row] : rows) {
        told.append(std::move(row));
    }
    return told;
}

// The row ids of the cells of a table leaf: only where a cell pointer leads into the page's cells (past
// the start of its cell area, outside its free blocks). A spoilt pointer into the page's free space
// leads to no row. asTheEngineReads: every pointer, wherever it leads, as the engine takes it (the page
// kept to its size), for the rows the engine may have read from a page that failed its check.
void RowIdsInCells(FilePages& file, int64_t n, std::vector<int64_t>* ids, bool asTheEngineReads = false)
{
    std::vector<unsigned char> b;
    if (!file.Read(n, &b)) {
        return;
    }
    const size_t pageSize = b.size();
    const size_t h = n == 1 ? 100 : 0;
    if (b.size() < h + 8 || b[h] != 0x0D) {
        return;
    }
    const auto u16 = [&](size_t at) { return (size_t(b[at]) << 8) | b[at + 1]; };
    const size_t cells = u16(h + 3);
    size_t content = u16(h + 5);
    if (content == 0) {
        content = 65536;
    }
    std::vector<std::pair<size_t, size_t>> free; // free blocks: start, end
    for (size_t block = u16(h + 1), guard = 0; block != 0 && block + 4 <= b.size() && guard < b.size(); ++guard) {
        free.emplace_back(block, block + u16(block + 2));
        const size_t next = u16(block);
        if (next <= block) {
            break;
        }
        block = next;
    }
    const auto varint = [&](size_t* at, uint64_t* v) {
        *v = 0;
        for (int i = 0; i < 9; ++i) {
            if (*at >= b.size()) {
                return false;
            }
            const unsigned char c = b[(*at)++];
            if (i == 8) {
                *v = (*v << 8) | c;
                return true;
            }
            *v = (*v << 7) | (c & 0x7F);
            if (c < 0x80) {
                return true;
            }
        }
        return true;
    };
    if (asTheEngineReads) {
        b.resize(pageSize + 18); // a cell at the very end reads on into nothing
    }
    for (size_t i = 0; i < cells && h + 8 + 2 * i + 1 < pageSize; ++i) {
        size_t at = u16(h + 8 + 2 * i);
        if (asTheEngineReads) {
            at &= pageSize - 1;
        } else if (at < content || at + 2 > b.size() ||
            std::any_of(free.begin(), free.end(), [&](const auto& f) { return at >= f.first && at < f.second; })) {
            continue;
        }
        uint64_t payload = 0;
        uint64_t rowId = 0;
        if (varint(&at, &payload) && varint(&at, &rowId)) {
            ids->push_back(int64_t(rowId));
        }
    }
}

// Rows put into the rebuilt file's table from elsewhere than the engine's reading (their row ids).
using MoreRows = std::function<void(sqlite3* out, const QString& table, bool* ok, std::vector<int64_t>* added)>;
// The same, of rows that take the place of any the rebuilt file holds under their row ids; kept: the row
// ids it holds (in order), doubtful: those of them that may not be the rows the pages hold there (added
// from stray leaves, or read from another table's leaf), in order. A row the engine read from a page that
// failed its check is told by the page.
using SoundRows = std::function<void(sqlite3* out, const QString& table, bool* ok, const std::vector<int64_t>& kept,
                                     const std::vector<int64_t>& doubtful, std::vector<int64_t>* added)>;

// Copies every row of the table that can be read into the rebuilt file, in row id order, reading past
// damaged pages, then the rows more adds; returns how many rows could not be kept, and into lost those of
// them its indexes tell. onALeaf, where given, tells whether a row id stands in a cell of one of the table's
// leaves as the file's pages are read one by one.
int CopyReadableRows(sqlite3* db, sqlite3* out, const QString& table, bool* ok, const MoreRows& more = {},
                     const std::vector<int64_t>& foreign = {}, QList<RowToCheck>* lost = nullptr,
                     const std::function<bool(int64_t)>& onALeaf = {}, const SoundRows& sound = {},
                     bool onlyIndexesFailed = false)
{
    QStringList columns;
    for (const QString& column : ColumnsOf(db, table)) {
        columns << QuoteIdentifier(column);
    }
    if (columns.isEmpty()) {
        return 0;
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) {
        marks << QStringLiteral("?%1").arg(i + 2);
    }
    const QString select = QStringLiteral("SELECT rowid, %1 FROM %2 ").arg(columns.join(", "), QuoteIdentifier(table));
    Statement reader(db, (select + QStringLiteral("WHERE rowid >= ?1 ORDER BY rowid")).toUtf8());
    Statement single(db, (select + QStringLiteral("WHERE rowid = ?1")).toUtf8());
    Statement writer(out, QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (?1, %3)")
                              .arg(QuoteIdentifier(table), columns.join(", "), marks.join(", "))
                              .toUtf8());
    if (!reader.ok() || !single.ok() || !writer.ok()) {
        *ok = false;
        return 0;
    }
    std::vector<int64_t> kept;
    std::vector<int64_t> doubtful; // rows kept that may not be those the table's sound leaves hold
    auto copy = [&](sqlite3_stmt* from) {
        sqlite3_reset(writer.get());
        for (int i = 0; i <= columns.size(); ++i) {
            sqlite3_bind_value(writer.get(), i + 1, sqlite3_column_value(from, i));
        }
        if (sqlite3_step(writer.get()) == SQLITE_DONE && sqlite3_changes(out) == 1) {
            kept.push_back(sqlite3_column_int64(from, 0));
        }
    };
    // Whether a read starting at id gets past the damage (a row or the end).
    auto readable = [&](int64_t id) {
        sqlite3_reset(reader.get());
        sqlite3_bind_int64(reader.get(), 1, id);
        const int rc = sqlite3_step(reader.get());
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t from = std::numeric_limits<int64_t>::min();
    int stretches = 0;
    int64_t estimated = 0; // rows between the ids read on either side of each damaged stretch
    for (int guard = 0; guard < 100000; ++guard) {
        sqlite3_reset(reader.get());
        sqlite3_bind_int64(reader.get(), 1, from);
        int rc;
        bool atEnd = false;
        while ((rc = sqlite3_step(reader.get())) == SQLITE_ROW) {
            copy(reader.get());
            const int64_t id = sqlite3_column_int64(reader.get(), 0);
            if (id == kMax) {
                atEnd = true;
                break;
            }
            from = id + 1;
        }
        if (rc == SQLITE_DONE || atEnd) {
            break;
        }
        // Damage at from: find the first id past it where reading works again, by doubling steps, then
        // by halving back to the edge of the readable part.
        ++stretches;
        const int64_t before = kept.empty() ? 0 : kept.back();
        const uint64_t remaining = uint64_t(kMax) - uint64_t(from);
        uint64_t step = 1;
        int64_t failed = from;
        int64_t good = from;
        bool found = false;
        for (;;) {
            const int64_t probe = step >= remaining ? kMax : int64_t(uint64_t(from) + step);
            if (readable(probe)) {
                good = probe;
                found = true;
                break;
            }
            failed = probe;
            if (probe == kMax) {
                break;
            }
            step = step > remaining / 2 ? remaining : step * 2;
        }
        if (!found) {
            ++estimated;
            break;
        }
        while (uint64_t(good) - uint64_t(failed) > 1) {
            const int64_t middle = int64_t(uint64_t(failed) + (uint64_t(good) - uint64_t(failed)) / 2);
            if (readable(middle)) {
                good = middle;
            } else {
                failed = middle;
            }
        }
        from = good;
        sqlite3_reset(reader.get());
        sqlite3_bind_int64(reader.get(), 1, from);
        if (sqlite3_step(reader.get()) == SQLITE_ROW) {
            const int64_t after = sqlite3_column_int64(reader.get(), 0);
            estimated += std::max<int64_t>(1, after > before ? after - before - 1 : 1);
        } else {
            ++estimated;
        }
    }
    int64_t added = 0;
    if (more) {
        std::vector<int64_t> ids;
        more(out, table, ok, &ids);
        added = int64_t(ids.size());
        kept.insert(kept.end(), ids.begin(), ids.end());
        doubtful.insert(doubtful.end(), ids.begin(), ids.end());
    }
    // Rows an index knows of that the scan did not reach: each is tried on its own, and those on damaged
    // pages are counted exactly.
    bool indexed = false; // an index read whole tells the rows, none at all included
    const std::vector<int64_t> known = RowIdsFromIndexes(db, table, &indexed);
    // Rows read from another table's leaf that a spoilt page of the tree led to, which no index of the
    // table knows: not its rows.
    if (!known.empty() && !foreign.empty()) {
        Statement remove(out, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(QuoteIdentifier(table)).toUtf8());
        for (const int64_t id : foreign) {
            if (!remove.ok() || std::binary_search(known.begin(), known.end(), id)) {
                continue;
            }
            sqlite3_reset(remove.get());
            sqlite3_bind_int64(remove.get(), 1, id);
            if (sqlite3_step(remove.get()) == SQLITE_DONE && sqlite3_changes(out) == 1) {
                kept.erase(std::remove(kept.begin(), kept.end(), id), kept.end());
            }
        }
    }
    // A row the engine read from a damaged leaf at no cell of it (a spoilt cell pointer leads into the
    // page's free space: a row of nothing) that no whole index knows: no row of the table.
    if (!known.empty() && onALeaf) {
        Statement remove(out, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(QuoteIdentifier(table)).toUtf8());
        std::vector<int64_t> phantoms;
        for (const int64_t id : kept) {
            if (!std::binary_search(known.begin(), known.end(), id) && !onALeaf(id)) {
                phantoms.push_back(id);
            }
        }
        for (const int64_t id : phantoms) {
            sqlite3_reset(remove.get());
            sqlite3_bind_int64(remove.get(), 1, id);
            if (remove.ok() && sqlite3_step(remove.get()) == SQLITE_DONE && sqlite3_changes(out) == 1) {
                kept.erase(std::remove(kept.begin(), kept.end(), id), kept.end());
            }
        }
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    // The rows of the table's sound leaves, as they stand there: a row read from a damaged page under
    // the same row id (a spoilt cell pointer makes one of a neighbour's bytes) never takes their place.
    if (sound) {
        doubtful.insert(doubtful.end(), foreign.begin(), foreign.end());
        std::sort(doubtful.begin(), doubtful.end());
        std::vector<int64_t> ids;
        sound(out, table, ok, kept, doubtful, &ids);
        std::sort(ids.begin(), ids.end());
        std::vector<int64_t> all;
        all.reserve(kept.size() + ids.size());
        std::set_union(kept.begin(), kept.end(), ids.begin(), ids.end(), std::back_inserter(all));
        kept.swap(all);
    }
    int missing = 0;
    std::vector<int64_t> notKept;
    for (const int64_t id : known) {
        if (std::binary_search(kept.begin(), kept.end(), id)) {
            continue;
        }
        sqlite3_reset(single.get());
        sqlite3_bind_int64(single.get(), 1, id);
        const int rc = sqlite3_step(single.get());
        if (rc == SQLITE_ROW) {
            const size_t before = kept.size();
            copy(single.get());
            if (kept.size() > before) {
                continue;
            }
        } else if (rc == SQLITE_DONE && stretches == 0 && onlyIndexesFailed) {
            continue; // the table reads whole and has no such row: a spoilt entry of its failed index
        }
        ++missing;
        notKept.push_back(id);
    }
    if (lost) {
        lost->append(RowsByIndexes(db, table, notKept));
    }
    if (indexed || stretches == 0) {
        return missing;
    }
    return int(std::min<int64_t>(std::max<int64_t>(0, estimated - added), std::numeric_limits<int>::max()));
}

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
            bool putBack = false;
            if (!from.isEmpty() && !to.contains(QString())) {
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

// A row of the schema a rebuilt file is made from (sql empty for the engine's own indexes).
struct SchemaEntry {
    QString type, name, tableName, sql;
    int64_t root = 0;
};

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

// The rows of each table of the rebuilt file: copied from the damaged one through the engine, or taken
// from its pages; how many of the table's rows could not be kept.
// lost: those of them the indexes tell.
using RowCopier = std::function<int(sqlite3* out, const QString& table, bool* ok, QList<RowToCheck>* lost)>;

// Builds fresh from schema and the rows copier gives each table, the text indexes made anew, the rows
// whose related row was lost kept with it put back (into related, with those kept without it), the
// autonumbers counting on from counters (name, last number); its losses by table. ready runs on the
// rebuilt file before it is committed. Throws, fresh removed, when it cannot be made.
QMap<QString, TableLoss> Rebuild(const QString& path, const QString& fresh, const std::vector<SchemaEntry>& schema,
                                 const RowCopier& copier, const std::vector<std::pair<QString, int64_t>>& counters,
                                 const std::function<void(sqlite3* out)>& ready, QList<RowToCheck>* related)
{
    QFile::remove(fresh);
    QFile::remove(fresh + QStringLiteral("-journal"));
    sqlite3* out = nullptr;
    if (sqlite3_open_v2(fresh.toUtf8().constData(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, CheckedVfs()) !=
        SQLITE_OK) {
        sqlite3_close_v2(out);
        throw JetError(err::CannotOpen, QStringLiteral("Could not create \"%1\"").arg(fresh));
    }
    StampFromNow(out);
    struct OutCloser {
        sqlite3*& db;
        ~OutCloser() { sqlite3_close_v2(db); }
    } outCloser{out};
    bool ok = Run(out, QStringLiteral("PRAGMA foreign_keys=OFF; BEGIN"));
    const auto ownTable = [](const SchemaEntry& e) {
        return e.type == "table" && !e.sql.isEmpty() && !e.name.startsWith(QLatin1String("sqlite_"));
    };
    for (const SchemaEntry& e : schema) {
        if (ownTable(e) && (!TextIndexPart(e.name) || TextIndexTable(e))) {
            ok = ok && Run(out, TextIndexTable(e) ? CurrentTextIndexDefinition(e.sql) : e.sql);
        }
    }
    QMap<QString, TableLoss> losses;
    for (const SchemaEntry& e : schema) {
        if (!ownTable(e) || TextIndexPart(e.name)) {
            continue;
        }
        QList<RowToCheck> lost;
        const int unreadable = copier(out, e.name, &ok, &lost);
        if (unreadable > 0) {
            losses[e.name].table = e.name;
            losses[e.name].unreadable = unreadable;
            losses[e.name].rows = lost;
        }
    }
    const auto making = RepairTeller::Stage(RepairStage::MakingIndexes, out, PageCount(out));
    const int leafSize = TextIndexLeafSize(out);
    for (const SchemaEntry& e : schema) {
        if (TextIndexTable(e)) {
            ok = ok && Run(out, RefillTextIndexSql(e.name, leafSize));
        }
    }
    for (const SchemaEntry& e : schema) {
        if (!e.sql.isEmpty() && (e.type == "index" || e.type == "trigger" || e.type == "view")) {
            Run(out, e.sql); // an index the surviving rows violate is left out
        }
    }
    KeepRowsOfLostParents(out, &losses, related);
    // Autonumbers keep counting from where they were.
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
    if (ok && ready) {
        ready(out);
    }
    ok = ok && Run(out, QStringLiteral("COMMIT"));
    sqlite3_close_v2(out);
    out = nullptr;
    if (!ok) {
        ThrowCopyNotMade(path, fresh, err::NotADatabase, QStringLiteral("\"%1\" could not be rebuilt").arg(path));
    }
    return losses;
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

// The indexes the engine's check says disagree with their tables (a page put back from before a write
// that the index saw): by name.
std::set<QString> IndexesAtOdds(const QStringList& problems)
{
    std::set<QString> names;
    for (const QString& problem : problems) {
        for (const char* said : {" missing from index ", " entries in index ", " entry in index "}) {
            const qsizetype at = problem.indexOf(QLatin1String(said));
            if (at >= 0) {
                names.insert(problem.mid(at + qsizetype(std::strlen(said))).trimmed());
            }
        }
    }
    return names;
}

// A value's type and text, to compare a table's value with its index's.
QByteArray Figure(sqlite3_stmt* s, int column)
{
    const int type = sqlite3_column_type(s, column);
    QByteArray text(1, char('0' + type));
    if (type != SQLITE_NULL) {
        text +=
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column));
    }
    return text;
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
            same = Figure(entry.get(), c) == Figure(fromTable.get(), c); // the index compares without case
        }
        if (!same) {
            auto& figures = kept[id];
            for (int c = 1; c <= columns.size(); ++c) {
                figures.emplace_back(Figure(fromTable.get(), c), PlainValue(fromTable.get(), c));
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
                figures.emplace_back(Figure(fromIndex.get(), c), PlainValue(fromIndex.get(), c));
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

// What a page holds, by the tree it belongs to (a table's or, with index, one of its indexes).
struct PageOwner {
    QString tree;
    bool index = false;
    std::vector<int64_t> rowIds;
};

Value PlainValue(sqlite3_stmt* s, int column)
{
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER: {
        const int64_t n = sqlite3_column_int64(s, column);
        return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max() ? Value(int32_t(n))
                                                                                                    : Value(double(n));
    }
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(s, column));
    case SQLITE_TEXT:
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                       sqlite3_column_bytes(s, column)));
    case SQLITE_BLOB:
        return Value(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column)));
    default:
        return Value();
    }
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

// The text indexes whose entries disagree with their tables' rows (a page of the one or the other put
// back from an older copy): by the index's name and its table. FTS5's own check finds them.
std::vector<std::pair<QString, QString>> TextIndexesAtOdds(sqlite3* db)
{
    std::vector<std::pair<QString, QString>> odd;
    const QString prefix = TextIndexName(QString());
    for (const QString& index : TextIndexTables(db)) {
        if ((CheckTextIndexAgainstRows(db, index) & 0xFF) == SQLITE_CORRUPT) {
            odd.emplace_back(index, index.mid(prefix.size()));
        }
    }
    return odd;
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

// The pages that failed their check, with what they held and the rows of the rebuilt file read from
// them. catalogueRows: the layer's catalogue in out has the damaged file's rows (their row ids), so a
// page of it is told by the tables it defines.
void DescribeFailedPages(const std::vector<int64_t>& failed, const std::map<int64_t, PageOwner>& owners, sqlite3* out,
                         bool catalogueRows, RepairResult* result)
{
    std::vector<int64_t> pages = failed;
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    std::set<std::pair<QString, int64_t>> listed;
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
                if (!listed.insert({tree.toLower(), id}).second) {
                    continue;
                }
                RowToCheck row;
                if (read.Read(id, &row)) { // else not kept: counted with the losses
                    result->rowsToCheck.append(row);
                }
            }
        }
        result->failedPages.append(page);
    }
}

// A leaf of a table's tree by the row ids its cells hold.
struct LeafSpan {
    int64_t page = 0;
    int64_t first = 0;
    int64_t last = 0;
    int64_t rows = 0;
};

// What the pages of the file's b-trees hold, by the schema's first pages (and the schema's own at 1): of
// the pages that failed their check, what each held; reached, by page number, every page the trees lead
// to; leaves, each table's leaves; sharedLeaves, the table leaves two tables' trees lead to.
std::map<int64_t, PageOwner> OwnersBySchema(FilePages& file, const std::vector<SchemaEntry>& schema,
                                            std::map<int64_t, std::vector<QString>>* sharedLeaves,
                                            std::vector<bool>* reached, std::map<QString, std::vector<LeafSpan>>* leaves)
{
    std::map<int64_t, PageOwner> owners;
    std::vector<std::pair<int64_t, PageOwner>> trees{{1, {QStringLiteral("sqlite_schema"), false, {}}}};
    for (const SchemaEntry& e : schema) {
        if (e.root > 1 && (e.type == "table" || e.type == "index")) {
            trees.push_back({e.root, {e.type == "index" ? e.tableName : e.name, e.type == "index", {}}});
        }
    }
    // The tree each page was first reached by: a large file's pages are too many to keep a record each.
    std::vector<int> treeOf(size_t(std::max<int64_t>(file.PageCount(), 0)) + 1, -1);
    for (size_t t = 0; t < trees.size(); ++t) {
        const PageOwner& tree = trees[t].second;
        std::vector<TreePage> pages = file.Tree(trees[t].first);
        const std::vector<int64_t> failedList = file.FailedPages();
        const std::set<int64_t> failed(failedList.begin(), failedList.end());
        for (TreePage& page : pages) {
            if (page.page < 1 || size_t(page.page) >= treeOf.size()) {
                continue;
            }
            if (page.kind == PageKind::TableLeaf && !tree.index && !page.rowIds.empty()) {
                const auto [low, high] = std::minmax_element(page.rowIds.begin(), page.rowIds.end());
                (*leaves)[tree.tree].push_back({page.page, *low, *high, int64_t(page.rowIds.size())});
            }
            int& first = treeOf[size_t(page.page)];
            if (first < 0) {
                first = int(t);
                if (failed.count(page.page)) {
                    owners.emplace(page.page, PageOwner{tree.tree, tree.index, std::move(page.rowIds)});
                }
                continue;
            }
            const PageOwner& before = trees[size_t(first)].second;
            if (sharedLeaves && page.kind == PageKind::TableLeaf && !tree.index && !before.index &&
                before.tree != tree.tree) {
                std::vector<QString>& names = (*sharedLeaves)[page.page];
                if (names.empty()) {
                    names.push_back(before.tree);
                }
                names.push_back(tree.tree);
            }
        }
    }
    reached->assign(treeOf.size(), false);
    for (size_t n = 0; n < treeOf.size(); ++n) {
        (*reached)[n] = treeOf[n] >= 0;
    }
    return owners;
}

void RemoveOwnDatabaseFile(const QString& file)
{
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    QFile::remove(LockFilePath(file));
}

// Puts the rows found in the file's pages into the table of out: each value in its column, the row id
// column left to the row id. Returns how many could not be kept.
int InsertStoredRows(FilePages& file, const std::vector<int64_t>& leaves, sqlite3* out, const QString& table,
                     int rowIdColumn, bool* ok, std::vector<int64_t>* added = nullptr, bool replace = false)
{
    const QStringList columns = ColumnsOf(out, table);
    QStringList names{QStringLiteral("rowid")};
    QStringList marks{QStringLiteral("?1")};
    for (int i = 0; i < columns.size(); ++i) {
        if (i != rowIdColumn) {
            names << QuoteIdentifier(columns[i]);
            marks << QStringLiteral("?%1").arg(i + 2);
        }
    }
    Statement insert(out, QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                              .arg(QuoteIdentifier(table), names.join(", "), marks.join(", "))
                              .toUtf8());
    Statement remove(out, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(QuoteIdentifier(table)).toUtf8());
    if (!insert.ok() || !remove.ok()) {
        *ok = false;
        return 0;
    }
    int lost = 0;
    for (const int64_t leaf : leaves) {
        for (const StoredRow& row : file.LeafRows(leaf)) {
            if (!row.whole) {
                ++lost;
                continue;
            }
            if (replace) {
                sqlite3_reset(remove.get());
                sqlite3_bind_int64(remove.get(), 1, row.rowId);
                sqlite3_step(remove.get());
            }
            sqlite3_stmt* s = insert.get();
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            sqlite3_bind_int64(s, 1, row.rowId);
            for (size_t i = 0; i < row.values.size() && int(i) < columns.size(); ++i) {
                if (int(i) == rowIdColumn) {
                    continue;
                }
                const StoredValue& v = row.values[i];
                const int at = int(i) + 2;
                switch (v.type) {
                case SQLITE_INTEGER:
                    sqlite3_bind_int64(s, at, v.integer);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_bind_double(s, at, v.real);
                    break;
                case SQLITE_TEXT:
                    sqlite3_bind_text(s, at, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
                    break;
                case SQLITE_BLOB:
                    sqlite3_bind_blob(s, at, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
                    break;
                default:
                    break;
                }
            }
            if (sqlite3_step(s) != SQLITE_DONE) {
                ++lost;
            } else if (added && sqlite3_changes(out) == 1) {
                added->push_back(row.rowId);
            }
        }
    }
    return lost;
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
    const QString model = path + QStringLiteral(".schema");
    RemoveOwnDatabaseFile(model);
    struct ModelFile {
        const QString& path;
        sqlite3* db = nullptr;
        ~ModelFile()
        {
            sqlite3_close_v2(db);
            RemoveOwnDatabaseFile(path);
        }
    } made{model};
    programSchema(model);
    std::vector<SchemaEntry> schema;
    if (sqlite3_open_v2(model.toUtf8().constData(), &made.db, SQLITE_OPEN_READONLY, CheckedVfs()) != SQLITE_OK ||
        !ReadSchema(made.db, &schema)) {
        throw JetError(err::NotADatabase, QStringLiteral("The program's schema for \"%1\" cannot be read").arg(path));
    }
    const std::vector<SalvageTable> tables = SalvageTables(made.db, schema, false);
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
    const auto copier = [&](sqlite3* out, const QString& table, bool* ok, QList<RowToCheck>*) {
        if (table.startsWith(QLatin1String("_jet_"))) {
            return CopyReadableRows(made.db, out, table, ok); // the catalogue of the program's tables
        }
        const auto leaves = found.leaves.find(table);
        const auto t =
            std::find_if(tables.begin(), tables.end(), [&](const SalvageTable& s) { return s.name == table; });
        if (leaves == found.leaves.end() || t == tables.end()) {
            return 0;
        }
        return InsertStoredRows(file, leaves->second, out, table, t->rowIdColumn, ok);
    };
    const auto report = [&](sqlite3* out) {
        std::map<int64_t, PageOwner> owners;
        for (const auto& [page, table] : found.pageTable) {
            const auto rows = found.pageRows.find(page);
            owners[page] = {table, false, rows == found.pageRows.end() ? std::vector<int64_t>() : rows->second};
        }
        for (const int64_t page : found.definitionPages) {
            owners[page] = {QStringLiteral("sqlite_schema"), false, {}};
        }
        DescribeFailedPages(file.FailedPages(), owners, out, false, &result);
    };
    const QString fresh = path + QStringLiteral(".repair");
    QList<RowToCheck> related;
    RepairTeller::Stage(RepairStage::CopyingRows);
    QMap<QString, TableLoss> losses = Rebuild(path, fresh, schema, copier, counters, report, &related);
    AddRelatedRows(related, &result);
    if (found.untoldRows > 0) {
        losses[QString()].unreadable += int(std::min<int64_t>(found.untoldRows, std::numeric_limits<int>::max()));
    }
    pages.reset();
    QFile::remove(path + QStringLiteral("-journal"));
    AddLosses(losses, &result);
    SwapRebuiltIn(fresh, path, result, beforeSwap);
    return result;
}

// A file with the reserve but without the mark, every page of which checks under the current sums (page
// 1 with the mark in its place): the mark alone is spoilt, and is put back. False for any other file.
bool MendSpoiltMark(const QString& path)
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
    QFile out(path);
    if (!out.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !out.seek(kChecksumMarkOffset) ||
        out.write(reinterpret_cast<const char*>(put), sizeof put) != qint64(sizeof put) || !out.flush()) {
        throw JetError(err::DiskIo, QStringLiteral("Could not put back the mark of \"%1\"").arg(path));
    }
    ::fsync(out.handle());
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
    if (MendSpoiltMark(path)) {
        RepairResult mended;
        mended.wasDamaged = true;
        mended.markMended = true;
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
        return RepairFromPages(path, programSchema, error.text(), beforeSwap);
    }
    RepairResult result;
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};

    QStringList problems;
    {
        const auto checking = RepairTeller::Stage(RepairStage::Checking, db, PageCount(db));
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) != SQLITE_OK) {
            throw JetError(err::NotADatabase,
                           QStringLiteral("\"%1\" cannot be checked: %2").arg(path, sqlite3_errmsg(db)));
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            problems << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) {
            problems << QString::fromUtf8(sqlite3_errmsg(db));
        }
    }
    // A sound file keeps its pages; only its text indexes are made anew (and a file without checksums is
    // compacted to get them). One that cannot be is rebuilt with the whole file below. A page that failed
    // its checksum makes the file damaged, whatever the engine's check says.
    const QString fresh = path + QStringLiteral(".repair");
    // The engine's check does not read the pages on the list of free pages.
    bool freeListSound = true;
    {
        FilePages pages(path);
        pages.FreePages();
        freeListSound = pages.FailedPages().empty();
    }
    // A text index that disagrees with its rows (the one or the other put back from an older copy) is
    // damage like any index at odds: its rows are named, never made anew from the older text unsaid.
    RepairTeller::Stage(RepairStage::CheckingTextIndexes);
    const std::vector<std::pair<QString, QString>> textsAtOdds = TextIndexesAtOdds(db);
    const bool sound = problems == QStringList{QStringLiteral("ok")} && ChecksumMismatches(db) == 0 && freeListSound &&
                       textsAtOdds.empty();
    if (sound) {
        RepairTeller::Stage(RepairStage::MakingIndexes);
    }
    if (sound && RebuildTextIndexes(db, path, true)) {
        // The pages the text indexes gave up are free: a file a hundredth free or more is compacted, so that
        // a repair of a sound file never leaves it larger.
        const int64_t free = PragmaNumber(db, "PRAGMA freelist_count");
        if (!HasPageChecksums(db) || (free > 0 && free * 100 >= PragmaNumber(db, "PRAGMA page_count"))) {
            QFile::remove(fresh);
            try {
                const auto writing = RepairTeller::Stage(RepairStage::CopyingRows, db, PageCount(db));
                VacuumInto(db, fresh);
            } catch (...) {
                QFile::remove(fresh);
                throw;
            }
            sqlite3_close_v2(db);
            closer.db = nullptr;
            SwapIn(fresh, path);
        }
        return result;
    }
    result.wasDamaged = true;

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
        return RepairFromPages(path, programSchema, why, beforeSwap);
    }
    result.damagedCopy = KeepDamagedCopy(path);

    // Autonumbers keep counting from where they were.
    std::vector<std::pair<QString, int64_t>> counters;
    {
        Statement s(db, "SELECT name, seq FROM sqlite_sequence");
        while (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW) {
            counters.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))),
                                  sqlite3_column_int64(s.get(), 1));
        }
    }
    // The file read page by page: what each page of its trees holds, and the table leaves no tree
    // reaches any longer (a spoilt interior page leads past them), whose rows are kept too.
    RepairTeller::Stage(RepairStage::ReadingPages);
    std::optional<FilePages> file(std::in_place, path);
    std::map<int64_t, std::vector<QString>> shared;
    std::vector<bool> reached;
    std::map<QString, std::vector<LeafSpan>> leafSpans;
    std::map<int64_t, PageOwner> owners = OwnersBySchema(*file, schema, &shared, &reached, &leafSpans);
    // Indexes that disagree with their tables though no page of the table or its indexes failed its check
    // (a page put back from before a write the index saw): the rows they disagree with are for the user
    // to check. A spoilt page says itself what it held.
    std::vector<std::pair<QString, QString>> atOdds;
    std::set<QString> spoilt; // the trees that hold a page that failed its check
    {
        for (const int64_t page : FailedPages(db)) {
            if (const auto owner = owners.find(page); owner != owners.end()) {
                spoilt.insert(owner->second.tree.toLower());
            }
        }
        const std::set<QString> named = IndexesAtOdds(problems);
        for (const SchemaEntry& e : schema) {
            if (e.type == "index" && named.count(e.name) && !spoilt.count(e.tableName.toLower())) {
                atOdds.emplace_back(e.name, e.tableName);
            }
        }
    }
    const std::vector<SalvageTable> shapes = SalvageTables(db, schema, true);
    std::map<QString, std::vector<int64_t>> strays;
    {
        strays = StrayLeaves(*file, reached, shapes, spoilt);
        for (const auto& [table, leaves] : strays) {
            for (const int64_t leaf : leaves) {
                PageOwner owner{table, false, {}};
                for (const StoredRow& row : file->LeafRows(leaf)) {
                    owner.rowIds.push_back(row.rowId);
                    for (const int64_t o : row.overflow) {
                        owners.emplace(o, PageOwner{table, false, {row.rowId}});
                    }
                }
                owners[leaf] = std::move(owner);
            }
        }
    }
    // A leaf two tables' trees lead to is the one's whose shape its rows have: read through the other's,
    // its rows are not that table's.
    std::map<QString, std::vector<int64_t>> foreign;
    for (const auto& [leaf, trees] : shared) {
        std::vector<SalvageTable> claimants;
        for (const SalvageTable& t : shapes) {
            if (std::find(trees.begin(), trees.end(), t.name) != trees.end()) {
                claimants.push_back(t);
            }
        }
        const std::vector<StoredRow> rows = file->LeafRows(leaf);
        const std::vector<const SalvageTable*> fitting = TablesOfShape(rows, claimants);
        if (fitting.size() != 1) {
            continue;
        }
        owners[leaf].tree = fitting.front()->name;
        for (const QString& tree : trees) {
            if (tree != fitting.front()->name) {
                for (const StoredRow& row : rows) {
                    foreign[tree].push_back(row.rowId);
                }
            }
        }
    }
    // Of what the pages hold, only the pages that failed their check are told: the rest goes before the
    // rows are copied.
    {
        std::vector<int64_t> failed = FailedPages(db);
        const std::vector<int64_t> also = file->FailedPages();
        failed.insert(failed.end(), also.begin(), also.end());
        std::map<int64_t, PageOwner> told;
        for (const int64_t page : failed) {
            if (const auto owner = owners.find(page); owner != owners.end()) {
                told.emplace(page, std::move(owner->second));
            }
        }
        owners.swap(told);
    }
    const MoreRows more = [&](sqlite3* out, const QString& table, bool* ok, std::vector<int64_t>* added) {
        const auto leaves = strays.find(table);
        const auto shape =
            std::find_if(shapes.begin(), shapes.end(), [&](const SalvageTable& t) { return t.name == table; });
        if (leaves != strays.end() && shape != shapes.end()) {
            InsertStoredRows(*file, leaves->second, out, table, shape->rowIdColumn, ok, added);
        }
    };
    const auto copier = [&](sqlite3* out, const QString& table, bool* ok, QList<RowToCheck>* told) {
        const auto other = foreign.find(table);
        // Asked only of a row no whole index knows (rarely any): the table's leaves are read again then.
        std::optional<std::vector<int64_t>> onLeaves;
        std::function<bool(int64_t)> onALeaf;
        const auto entry = std::find_if(schema.begin(), schema.end(),
                                        [&](const SchemaEntry& e) { return e.type == "table" && e.name == table; });
        if (spoilt.count(table.toLower()) && entry != schema.end() && entry->root > 1) {
            onALeaf = [&, root = entry->root](int64_t id) {
                if (!onLeaves) {
                    onLeaves.emplace();
                    for (const TreePage& page : file->Tree(root)) {
                        if (page.kind == PageKind::TableLeaf) {
                            RowIdsInCells(*file, page.page, &*onLeaves);
                        }
                    }
                    if (const auto leaves = strays.find(table); leaves != strays.end()) {
                        for (const int64_t leaf : leaves->second) {
                            for (const StoredRow& row : file->LeafRows(leaf)) {
                                onLeaves->push_back(row.rowId);
                            }
                        }
                    }
                    std::sort(onLeaves->begin(), onLeaves->end());
                }
                return std::binary_search(onLeaves->begin(), onLeaves->end(), id);
            };
        }
        // The leaves of a table with a damaged page that passed their check, whose rows win over any read
        // from the damaged page under the same row id. Only the leaves whose rows the rebuilt file may not
        // hold as they stand are read: one with a row id read from elsewhere, or with rows not kept.
        SoundRows sound;
        if (spoilt.count(table.toLower()) && entry != schema.end() && entry->root > 1) {
            sound = [&](sqlite3* out, const QString& table, bool* ok, const std::vector<int64_t>& kept,
                        const std::vector<int64_t>& doubtful, std::vector<int64_t>* added) {
                const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                                [&](const SalvageTable& t) { return t.name == table; });
                if (shape == shapes.end()) {
                    return;
                }
                std::set<int64_t> failed;
                for (const int64_t page : FailedPages(db)) {
                    failed.insert(page);
                }
                for (const int64_t page : file->FailedPages()) {
                    failed.insert(page);
                }
                // Any row id a page that failed its check may have given the engine.
                std::vector<int64_t> doubt = doubtful;
                for (const int64_t page : failed) {
                    RowIdsInCells(*file, page, &doubt, true);
                }
                std::sort(doubt.begin(), doubt.end());
                std::vector<int64_t> leaves;
                if (const auto spans = leafSpans.find(table); spans != leafSpans.end()) {
                    for (const LeafSpan& span : spans->second) {
                        const auto low = std::lower_bound(kept.begin(), kept.end(), span.first);
                        const auto high = std::upper_bound(low, kept.end(), span.last);
                        const auto odd = std::lower_bound(doubt.begin(), doubt.end(), span.first);
                        if (high - low != span.rows || (odd != doubt.end() && *odd <= span.last)) {
                            leaves.push_back(span.page);
                        }
                    }
                }
                if (const auto stray = strays.find(table); stray != strays.end()) {
                    leaves.insert(leaves.end(), stray->second.begin(), stray->second.end());
                }
                leaves.erase(std::remove_if(leaves.begin(), leaves.end(),
                                            [&](int64_t page) { return failed.count(page) || shared.count(page); }),
                             leaves.end());
                InsertStoredRows(*file, leaves, out, table, shape->rowIdColumn, ok, added, true);
            };
        }
        bool indexFailed = false;
        bool tableFailed = false;
        for (const auto& [page, owner] : owners) { // by now the failed pages only
            if (owner.tree.compare(table, Qt::CaseInsensitive) == 0) {
                (owner.index ? indexFailed : tableFailed) = true;
            }
        }
        return CopyReadableRows(db, out, table, ok, more,
                                other == foreign.end() ? std::vector<int64_t>() : other->second, told, onALeaf,
                                sound, indexFailed && !tableFailed);
    };
    // The pages that failed their check, by what they held.
    const auto report = [&](sqlite3* out) {
        std::vector<int64_t> failed = FailedPages(db);
        const std::vector<int64_t> also = file->FailedPages();
        failed.insert(failed.end(), also.begin(), also.end());
        if (!failed.empty()) {
            DescribeFailedPages(failed, owners, out, true, &result);
        }
        DescribeRowsAtOdds(db, atOdds, out, &result);
        std::vector<std::pair<QString, QString>> texts;
        for (const auto& [index, table] : textsAtOdds) {
            // A text index with a page that failed its check says nothing of the rows.
            const bool hurt = std::any_of(spoilt.begin(), spoilt.end(), [&, &index = index](const QString& tree) {
                return tree.startsWith(index.toLower());
            });
            if (!hurt && !spoilt.count(table.toLower())) {
                texts.emplace_back(index, table);
            }
        }
        DescribeTextsAtOdds(db, texts, out, &result);
    };
    QList<RowToCheck> related;
    const auto copying = RepairTeller::Stage(RepairStage::CopyingRows, db, PageCount(db));
    QMap<QString, TableLoss> losses = Rebuild(path, fresh, schema, copier, counters, report, &related);
    AddRelatedRows(related, &result);
    file.reset();
    sqlite3_close_v2(db);
    closer.db = nullptr;
    QFile::remove(path + QStringLiteral("-journal"));
    AddLosses(losses, &result);
    SwapRebuiltIn(fresh, path, result, beforeSwap);
    return result;
}

} // namespace platform::jet
