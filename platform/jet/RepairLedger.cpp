// The ledger of the rows of a table a repair rebuilds where its pages are hurt: every source offers its
// rows, one rule picks what is kept, the rebuild writes it, and the losses are counted from it.
#include "platform/jet/Repair.h"

#include "platform/jet/Internal.h"
#include "platform/jet/Maintenance.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <tuple>

namespace platform::jet::detail {

namespace {

int Priority(RowSource source)
{
    switch (source) {
    case RowSource::SoundLeaf:
        return 0;
    case RowSource::StrayLeaf:
        return 1;
    case RowSource::FailedPage:
        return 2;
    case RowSource::OutOfPlace:
        return 3;
    }
    return 4;
}

// The indexes of a table with their columns (none for an index of an expression).
std::vector<std::pair<QString, QStringList>> IndexesOf(sqlite3* db, const QString& table)
{
    std::vector<std::pair<QString, QStringList>> indexes;
    Statement names(db, "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?1");
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(names.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (names.ok() && sqlite3_step(names.get()) == SQLITE_ROW) {
        const QString index = ColumnText(names.get(), 0);
        QStringList columns;
        Statement info(db, "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
        const QByteArray utf8 = index.toUtf8();
        sqlite3_bind_text(info.get(), 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        bool expression = false;
        while (info.ok() && sqlite3_step(info.get()) == SQLITE_ROW) {
            if (sqlite3_column_type(info.get(), 0) == SQLITE_NULL) {
                expression = true;
            } else {
                columns << ColumnText(info.get(), 0);
            }
        }
        indexes.emplace_back(index, expression ? QStringList() : columns);
    }
    return indexes;
}

// What one index holds of its table's rows: each entry's row id and its key, read from the index alone.
struct IndexEntries {
    QStringList columns;
    std::vector<std::pair<int64_t, QByteArray>> entries; // by row id
    bool whole = false;
};

// keepKeys false: the columns are read all the same (a spoilt entry fails there), their keys not kept.
IndexEntries ReadIndex(sqlite3* db, const QString& table, const QString& index, const QStringList& columns,
                       bool keepKeys = true)
{
    IndexEntries read;
    read.columns = columns;
    QStringList quoted;
    for (const QString& c : columns) {
        quoted << QuoteIdentifier(c);
    }
    const QString fields = quoted.isEmpty() ? QString() : QStringLiteral(", ") + quoted.join(QStringLiteral(", "));
    Statement scan(db, QStringLiteral("SELECT rowid%1 FROM %2 INDEXED BY %3")
                           .arg(fields, QuoteIdentifier(table), QuoteIdentifier(index))
                           .toUtf8());
    if (!scan.ok()) {
        return read;
    }
    int rc;
    while ((rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
        QByteArray key;
        for (int c = 0; c < columns.size(); ++c) {
            key += ValueFigure(scan.get(), c + 1) + '\0';
        }
        read.entries.emplace_back(sqlite3_column_int64(scan.get(), 0), keepKeys ? key : QByteArray());
    }
    read.whole = rc == SQLITE_DONE;
    std::sort(read.entries.begin(), read.entries.end());
    return read;
}

std::vector<int64_t> Ids(const IndexEntries& index)
{
    std::vector<int64_t> ids;
    ids.reserve(index.entries.size());
    for (const auto& [id, key] : index.entries) {
        if (ids.empty() || ids.back() != id) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<int64_t> Without(const std::vector<int64_t>& from, const std::vector<int64_t>& taken)
{
    std::vector<int64_t> left;
    std::set_difference(from.begin(), from.end(), taken.begin(), taken.end(), std::back_inserter(left));
    return left;
}

} // namespace

QString ColumnText(sqlite3_stmt* s, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

QString RowIdColumnOf(sqlite3* db, const QString& table)
{
    Statement columns(db, "SELECT name, type FROM pragma_table_info(?1) WHERE pk > 0");
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(columns.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    QStringList keys;
    bool integer = false;
    while (columns.ok() && sqlite3_step(columns.get()) == SQLITE_ROW) {
        keys << ColumnText(columns.get(), 0);
        integer = ColumnText(columns.get(), 1).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
    }
    return keys.size() == 1 && integer ? keys.front() : QString();
}

QByteArray ValueFigure(sqlite3_stmt* s, int column)
{
    const int type = sqlite3_column_type(s, column);
    QByteArray text(1, char('0' + type));
    if (type != SQLITE_NULL) {
        text +=
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(s, column)), sqlite3_column_bytes(s, column));
    }
    return text;
}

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

std::vector<int64_t> RowIdsFromIndexes(sqlite3* db, const QString& table, bool* whole)
{
    std::vector<int64_t> best;
    if (whole) {
        *whole = false;
    }
    for (const auto& [index, columns] : IndexesOf(db, table)) {
        const IndexEntries read = ReadIndex(db, table, index, {});
        if (read.whole && whole) {
            *whole = true;
        }
        std::vector<int64_t> ids = Ids(read);
        if (read.whole && ids.size() > best.size()) {
            best = std::move(ids);
        }
    }
    return best;
}

QList<RowToCheck> RowsByIndexes(sqlite3* db, const QString& table, const std::vector<int64_t>& ids)
{
    std::map<int64_t, RowToCheck> rows;
    if (ids.empty()) {
        return {};
    }
    for (const auto& [index, columns] : IndexesOf(db, table)) {
        if (columns.isEmpty()) {
            continue;
        }
        QStringList quoted;
        for (const QString& column : columns) {
            quoted << QuoteIdentifier(column);
        }
        // Only what the index holds is read: the table's own pages of these rows are the damaged ones.
        Statement scan(db, QStringLiteral("SELECT rowid, %1 FROM %2 INDEXED BY %3")
                               .arg(quoted.join(", "), QuoteIdentifier(table), QuoteIdentifier(index))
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

void TableLedger::OfferLeaf(FilePages& file, const TreePage& leaf, RowSource source,
                            const std::set<int64_t>& failedRows)
{
    if (source == RowSource::FailedPage) {
        for (const StoredRow& row : file.LeafRows(leaf.page, &shape_)) {
            if (row.empty) {
                ++unnamed_; // a pointer into zeros: no row made of it, but the one it stood for is lost
                continue;
            }
            if (!row.Readable() && !row.told) {
                unreadable_.push_back(row.rowId);
                continue;
            }
            const bool outside = leaf.bounded && !(row.rowId > leaf.low && row.rowId <= leaf.high);
            offered_.push_back({row.rowId, leaf.page, row.cell, RowSource::FailedPage, !row.Readable(), outside});
        }
        return;
    }
    for (size_t c = 0; c < leaf.rowIds.size(); ++c) {
        const int64_t id = leaf.rowIds[c];
        RowSource from = source;
        if (failedRows.count(id)) {
            from = RowSource::FailedPage; // its bytes go on through a page that failed its check
        } else if (source == RowSource::SoundLeaf && leaf.bounded && !(id > leaf.low && id <= leaf.high)) {
            from = RowSource::OutOfPlace;
        }
        offered_.push_back({id, leaf.page, int(c), from});
    }
}

void TableLedger::OfferLostPage(int64_t page, int64_t low, int64_t high, bool bounded)
{
    lostPages_.push_back({page, low, high, bounded});
}

void TableLedger::Decide(const std::vector<int64_t>* known)
{
    // A leaf the tree reaches every row of which a leaf no tree reaches holds too is the older copy: a
    // page of the tree put back from before its rows moved on to new leaves, whose link to them is lost.
    std::set<int64_t> stray;
    std::map<int64_t, std::vector<int64_t>> leaves; // the tree's sound leaves, by page
    for (const Candidate& c : offered_) {
        if (c.source == RowSource::StrayLeaf) {
            stray.insert(c.rowId);
        } else if (c.source == RowSource::SoundLeaf || c.source == RowSource::OutOfPlace) {
            leaves[c.page].push_back(c.rowId);
        }
    }
    std::set<int64_t> superseded;
    for (const auto& [page, ids] : leaves) {
        if (!stray.empty() && std::all_of(ids.begin(), ids.end(), [&](int64_t id) { return stray.count(id) > 0; })) {
            superseded.insert(page);
        }
    }
    const auto rank = [&](const Candidate& c) {
        return superseded.count(c.page) && c.source == RowSource::SoundLeaf ? Priority(RowSource::StrayLeaf) + 1
                                                                            : Priority(c.source);
    };
    std::sort(offered_.begin(), offered_.end(), [&](const Candidate& a, const Candidate& b) {
        return std::tuple(a.rowId, rank(a), a.page, a.cell) < std::tuple(b.rowId, rank(b), b.page, b.cell);
    });
    kept_.clear();
    for (size_t i = 0; i < offered_.size();) {
        const Candidate& best = offered_[i];
        size_t next = i + 1;
        while (next < offered_.size() && offered_[next].rowId == best.rowId) {
            ++next;
        }
        // A row outside the keys its tree gives its leaf that no index of the table knows: on a sound leaf,
        // an older copy of the leaf put back, a row since removed; on a failed page, a cell read askew.
        // A row no value of which is sure is kept, its row id alone, where an index read whole knows it.
        const bool knownRow = known && std::binary_search(known->begin(), known->end(), best.rowId);
        if (best.bare && !knownRow) {
            unreadable_.push_back(best.rowId);
        } else if ((best.source != RowSource::OutOfPlace && !best.outside) || !known || knownRow) {
            kept_.push_back(best);
        }
        i = next;
    }
    std::vector<Candidate>().swap(offered_);
}

bool TableLedger::Write(FilePages& file, sqlite3* out, std::vector<std::pair<int64_t, QStringList>>* named)
{
    const QStringList columns = ColumnsOf(out, table_);
    const int rowIdColumn = shape_.rowIdColumn;
    QStringList names{QStringLiteral("rowid")};
    QStringList marks{QStringLiteral("?1")};
    for (int i = 0; i < columns.size(); ++i) {
        if (i != rowIdColumn) {
            names << QuoteIdentifier(columns[i]);
            marks << QStringLiteral("?%1").arg(i + 2);
        }
    }
    Statement insert(out, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(QuoteIdentifier(table_), names.join(", "), marks.join(", "))
                              .toUtf8());
    if (!insert.ok()) {
        return false;
    }
    // The leaves read last: the rows come in row id order, about the order of the leaves.
    std::vector<std::pair<int64_t, std::vector<StoredRow>>> recent;
    const auto rowsOf = [&](int64_t page) -> const std::vector<StoredRow>& {
        for (const auto& [n, rows] : recent) {
            if (n == page) {
                return rows;
            }
        }
        if (recent.size() >= 4) {
            recent.erase(recent.begin());
        }
        recent.emplace_back(page, file.LeafRows(page, &shape_));
        return recent.back().second;
    };
    written_.clear();
    for (const Candidate& k : kept_) {
        const std::vector<StoredRow>& rows = rowsOf(k.page);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const StoredRow& r) { return r.cell == k.cell; });
        // A row of a sound leaf whose bytes go on through a page put back or taken by another tree is read
        // as far as it goes, as one from a failed page is.
        const bool sound = (k.source == RowSource::SoundLeaf || k.source == RowSource::StrayLeaf) &&
                           (row == rows.end() || row->whole);
        if (row == rows.end() || row->rowId != k.rowId || (!row->Readable() && !k.bare)) {
            if (sound) {
                return false;
            }
            unreadable_.push_back(k.rowId);
            continue;
        }
        sqlite3_stmt* s = insert.get();
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_int64(s, 1, k.rowId);
        QStringList lost;
        for (int i = 0; i < columns.size(); ++i) {
            const bool have = size_t(i) < row->values.size();
            const ValueRead read = k.bare ? ValueRead::Not
                                   : !have || row->read.empty() ? ValueRead::Whole
                                                                : row->read[size_t(i)];
            if (have && read != ValueRead::Whole && i != rowIdColumn) {
                lost << columns[i];
            }
            if (i == rowIdColumn || !have || read == ValueRead::Not) {
                continue;
            }
            const StoredValue& v = row->values[size_t(i)];
            const int at = i + 2;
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
            if (sound) {
                return false;
            }
            unreadable_.push_back(k.rowId);
            continue;
        }
        written_.push_back(k.rowId);
        if ((k.source == RowSource::FailedPage || !sound) && named) {
            named->emplace_back(k.rowId, lost);
        }
    }
    return true;
}

void TableLedger::TakeBackRowIds(sqlite3* db, sqlite3* out, const std::vector<int64_t>& known,
                                 std::vector<std::pair<int64_t, QStringList>>* named)
{
    if (!db || named->empty()) {
        return;
    }
    std::vector<std::pair<QString, QStringList>> unique;
    {
        Statement list(db, "SELECT name FROM pragma_index_list(?1) WHERE \"unique\"");
        const QByteArray name = table_.toUtf8();
        sqlite3_bind_text(list.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        std::set<QString> names;
        while (list.ok() && sqlite3_step(list.get()) == SQLITE_ROW) {
            names.insert(ColumnText(list.get(), 0));
        }
        for (auto& [index, columns] : IndexesOf(db, table_)) {
            if (names.count(index) && !columns.isEmpty()) {
                unique.emplace_back(index, columns);
            }
        }
    }
    std::vector<int64_t> kept = written_;
    std::sort(kept.begin(), kept.end());
    for (auto& [id, lost] : *named) {
        if (std::binary_search(known.begin(), known.end(), id)) {
            continue;
        }
        for (const auto& [index, columns] : unique) {
            QStringList quoted, match;
            for (int c = 0; c < columns.size(); ++c) {
                quoted << QuoteIdentifier(columns[c]);
                match << QStringLiteral("%1 = ?%2").arg(quoted.last()).arg(c + 1);
            }
            Statement key(out, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                   .arg(quoted.join(", "), QuoteIdentifier(table_))
                                   .toUtf8());
            Statement entry(db, QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2 WHERE %3")
                                    .arg(QuoteIdentifier(table_), QuoteIdentifier(index), match.join(" AND "))
                                    .toUtf8());
            sqlite3_bind_int64(key.get(), 1, id);
            if (!key.ok() || !entry.ok() || sqlite3_step(key.get()) != SQLITE_ROW) {
                continue;
            }
            bool complete = true;
            for (int c = 0; c < columns.size(); ++c) {
                complete = complete && sqlite3_column_type(key.get(), c) != SQLITE_NULL;
                sqlite3_bind_value(entry.get(), c + 1, sqlite3_column_value(key.get(), c));
            }
            std::vector<int64_t> held;
            while (complete && sqlite3_step(entry.get()) == SQLITE_ROW) {
                held.push_back(sqlite3_column_int64(entry.get(), 0));
            }
            if (held.size() != 1 || std::binary_search(kept.begin(), kept.end(), held.front())) {
                continue;
            }
            const int64_t was = id;
            const int64_t now = held.front();
            Statement move(out, QStringLiteral("UPDATE %1 SET rowid = ?2 WHERE rowid = ?1").arg(QuoteIdentifier(table_)).toUtf8());
            sqlite3_bind_int64(move.get(), 1, was);
            sqlite3_bind_int64(move.get(), 2, now);
            if (!move.ok() || sqlite3_step(move.get()) != SQLITE_DONE) {
                continue;
            }
            std::replace(written_.begin(), written_.end(), was, now);
            kept.erase(std::lower_bound(kept.begin(), kept.end(), was));
            kept.insert(std::lower_bound(kept.begin(), kept.end(), now), now);
            id = now;
            break;
        }
    }
}

TableLoss TableLedger::Losses(sqlite3* db, sqlite3* out, int64_t counter) const
{
    return CountLosses(db, out, table_, written_, unreadable_, lostPages_, counter, unnamed_);
}

TableLoss CountLosses(sqlite3* db, sqlite3* out, const QString& table, std::vector<int64_t> kept,
                      const std::vector<int64_t>& unreadable, const std::vector<TableLedger::LostPage>& lostPages,
                      int64_t counter, int64_t unnamed)
{
    TableLoss loss;
    loss.table = table;
    std::sort(kept.begin(), kept.end());
    std::vector<IndexEntries> whole;
    std::vector<int64_t> partial;
    if (db) {
        const QString rowIdColumn = RowIdColumnOf(db, table);
        for (const auto& [index, columns] : IndexesOf(db, table)) {
            // The key an entry holds beside its row id: a column that is the row id tells nothing more.
            QStringList key = columns;
            key.removeIf([&](const QString& c) { return c.compare(rowIdColumn, Qt::CaseInsensitive) == 0; });
            // Keys tell only where one index alone is read whole: the first keeps them until a second is.
            IndexEntries read = ReadIndex(db, table, index, key, whole.empty());
            if (read.whole) {
                if (whole.size() == 1) {
                    for (auto& entry : whole.front().entries) {
                        entry.second = QByteArray();
                    }
                }
                whole.push_back(std::move(read));
            } else {
                const std::vector<int64_t> ids = Ids(read);
                partial.insert(partial.end(), ids.begin(), ids.end());
            }
        }
    }
    std::vector<int64_t> lost;
    int64_t estimated = 0;
    if (whole.size() >= 2) {
        // A row every index knows; a spoilt entry's row id is one index's alone.
        std::vector<int64_t> common = Ids(whole.front());
        for (size_t i = 1; i < whole.size(); ++i) {
            std::vector<int64_t> both;
            const std::vector<int64_t> ids = Ids(whole[i]);
            std::set_intersection(common.begin(), common.end(), ids.begin(), ids.end(), std::back_inserter(both));
            common.swap(both);
        }
        lost = Without(common, kept);
    } else if (whole.size() == 1) {
        const IndexEntries& index = whole.front();
        lost = Without(Ids(index), kept);
        // A kept row the index has no entry for answers to an entry of its key under a row id kept by none.
        const std::vector<int64_t> unlisted = Without(kept, Ids(index));
        if (!lost.empty() && !unlisted.empty() && !index.columns.isEmpty()) {
            QStringList quoted;
            for (const QString& c : index.columns) {
                quoted << QuoteIdentifier(c);
            }
            Statement read(out, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                    .arg(quoted.join(", "), QuoteIdentifier(table))
                                    .toUtf8());
            std::multiset<QByteArray> keys;
            for (const int64_t id : unlisted) {
                sqlite3_reset(read.get());
                sqlite3_bind_int64(read.get(), 1, id);
                if (read.ok() && sqlite3_step(read.get()) == SQLITE_ROW) {
                    QByteArray key;
                    for (int c = 0; c < index.columns.size(); ++c) {
                        key += ValueFigure(read.get(), c) + '\0';
                    }
                    keys.insert(key);
                }
            }
            std::vector<int64_t> unanswered;
            for (const int64_t id : lost) {
                const auto entry = std::lower_bound(index.entries.begin(), index.entries.end(),
                                                    std::pair<int64_t, QByteArray>(id, QByteArray()));
                const auto answer =
                    entry != index.entries.end() && entry->first == id ? keys.find(entry->second) : keys.end();
                if (answer != keys.end()) {
                    keys.erase(answer);
                } else {
                    unanswered.push_back(id);
                }
            }
            lost.swap(unanswered);
        }
    } else {
        // No index tells the rows: those its readable entries and the unreadable cells name, and for a page
        // that gave no row, the row ids its place leaves room for (to the autonumber at the table's end).
        std::vector<int64_t> named = partial;
        named.insert(named.end(), unreadable.begin(), unreadable.end());
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end()), named.end());
        lost = Without(named, kept);
        for (const TableLedger::LostPage& page : lostPages) {
            if (!page.bounded && counter < 0) {
                ++estimated; // a root, or a page whose parent is gone too: nothing tells its room
                continue;
            }
            const int64_t low = !page.bounded || page.low == INT64_MIN ? 0 : page.low;
            const int64_t high = page.bounded && page.high != INT64_MAX ? page.high
                                 : counter >= 0                           ? std::max(counter, low)
                                                                          : low + 1;
            const auto inside = [&](const std::vector<int64_t>& ids) {
                return std::upper_bound(ids.begin(), ids.end(), high) - std::upper_bound(ids.begin(), ids.end(), low);
            };
            estimated += std::max<int64_t>(0, high - low - inside(kept) - inside(lost));
        }
        // Cells that led into zeros are rows lost too, where the room the pages above give does not tell them.
        estimated = std::max(estimated, unnamed);
    }
    loss.unreadable = int(std::min<int64_t>(int64_t(lost.size()) + estimated, std::numeric_limits<int>::max()));
    loss.rows = db ? RowsByIndexes(db, table, lost) : QList<RowToCheck>();
    return loss;
}

} // namespace platform::jet::detail
