/*
 * Walks, searches and changes the rows of one table through SQLite, in the manner of a cursor with
 * a current row. Opening a set reads no row; the first move or question about position does, and
 * the rows that follow are read a page at a time into memory, so that no statement stays open
 * between calls. Each further page is asked for by the sort keys and row id of the current row,
 * which is kept as a copy. Connection's data version tells when a page or that copy is stale and
 * must be read again. Writes go through a buffer opened by AddNew or Edit and stored by Update.
 * The public class checks that the set is open and hands each call to RecordsetImpl.
 */
#include "platform/jet/Recordset.h"

#include "platform/jet/Database.h"
#include "platform/jet/Internal.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace platform::jet {

namespace detail {

// The current row, a copy of its own so that reading the next page leaves it alone.
struct Row {
    int64_t rowid = 0;
    // One cell for each field of the table's selected list, in its order; long binary fields have
    // none.
    std::vector<Cell> cells;
    // The text of the row's cells, end to end; a text cell's offset counts from the start of this
    // string.
    std::string bytes;
};

// Holds a set's position, its read-ahead page and its edit buffer. The position is told by four
// flags beside current: hasCurrent (current is a row to use), eof and bof (moved off an end, both
// for an empty list) and gone (the row was deleted, but its copy still marks the place).
class RecordsetImpl {
public:
    // selected and cellOf are references into the table's description, so table must be
    // initialised before them, as the order of the members sees to, and must be held as long as
    // the set lives.
    RecordsetImpl(std::shared_ptr<Connection> connection, std::shared_ptr<const TableInfo> info, const QString& filter,
                  const QString& sortText)
        : conn(std::move(connection)), table(std::move(info)), filterText(filter), sortText(sortText),
          selected(table->selected), cellOf(table->cellOf), selectSql(table->selectSql)
    {
        where = ParseCondition(*table, filter);
        sort = ParseSort(*table, sortText);
        for (const SortKey& k : sort) {
            // A long binary value is not kept in the row, so Keyset could not make a key from it
            // to find the next page.
            if (table->fields[size_t(k.field)].type == dbLongBinary) {
                throw JetError(
                    err::InvalidArgument,
                    QStringLiteral("Cannot sort on long binary field \"%1\"").arg(table->fields[size_t(k.field)].name));
            }
        }
        ahead = conn->TakePage();
        // TakeRow finds a row's cells by multiplying with width, so both pages need it before
        // anything is read into them.
        ahead.width = scratch.width = selected.size();
        if (sort.empty()) {
            // The row id ends every order, which makes it total: rows with equal sort keys still
            // have one place each, and a page can go on exactly after the last row. Sorting by a
            // descending gives "a DESC, rowid", and the reverse is "a, rowid DESC"; each part must
            // be turned round, or MovePrevious would not retrace MoveNext.
            orderSql = QStringLiteral("rowid");
            reverseSql = QStringLiteral("rowid DESC");
        } else {
            QStringList order;
            QStringList reverse;
            for (const SortKey& k : sort) {
                const QString c = QuoteIdentifier(table->fields[size_t(k.field)].name);
                order << c + (k.descending ? QStringLiteral(" DESC") : QString());
                reverse << c + (k.descending ? QString() : QStringLiteral(" DESC"));
            }
            order << QStringLiteral("rowid");
            reverse << QStringLiteral("rowid DESC");
            orderSql = order.join(", ");
            reverseSql = reverse.join(", ");
        }
        // Last, because a constructor that throws gets no destructor call, and the connection
        // would be left with a pointer to a set that does not exist.
        conn->Register(this);
    }

    ~RecordsetImpl() { Detach(); }

    // Ends the set's use of the connection, called by the destructor or through DetachRecordset. A
    // second call finds conn empty and does nothing, and later use of the set throws ObjectClosed.
    void Detach()
    {
        if (!conn) {
            return;
        }
        if (mode == EditMode::Add) {
            EndAdd();
        }
        mode = EditMode::None;
        // The statements go while the connection is still held: the reference dropped at the end
        // may be the last one.
        insertStmt.Release();
        rowStmt.Release();
        for (Kept& k : kept) {
            k.stmt.Release();
        }
        conn->GiveBackPage(std::move(ahead));
        conn->Unregister(this);
        conn.reset();
    }

    // The way to the connection for the methods below: throws instead of returning a closed one.
    // Some call it for that check alone.
    Connection& C()
    {
        if (!conn || !conn->IsOpen()) {
            throw JetError(err::ObjectClosed, QStringLiteral("The record set is closed"));
        }
        return *conn;
    }

    // ---- reading ----

    // Takes what FromColumn would need from the column, leaving the making of texts and dates for later.
    static Cell ReadCell(const FieldDef& field, sqlite3_stmt* s, int column, std::string& bytes, size_t rowStart)
    {
        Cell c;
        c.integer = 0;
        c.offset = 0;
        c.length = 0;
        // One call into the statement per column; the value accessors after it are plain reads.
        sqlite3_value* v = sqlite3_column_value(s, column);
        // The type is asked for before any value is taken, since SQLite may convert the value in
        // place when its text is read and the type is then no longer defined.
        const int kind = sqlite3_value_type(v);
        if (kind == SQLITE_NULL) {
            c.tag = Cell::Null;
            return c;
        }
        // The field's declared type decides, not how SQLite stored the value: a text '12' in a
        // dbLong column is read as the integer 12.
        switch (field.type) {
        case dbBoolean:
        case dbByte:
        case dbInteger:
        case dbLong:
            c.tag = Cell::Integer;
            c.integer = sqlite3_value_int64(v);
            return c;
        case dbCurrency:
        case dbSingle:
        case dbDouble:
            c.tag = Cell::Real;
            c.real = sqlite3_value_double(v);
            return c;
        case dbDate:
            // A date may be stored as a number or as text. The number is taken as it is; the text
            // goes on below and is parsed in Decode, when somebody asks for it.
            if (kind != SQLITE_TEXT) {
                c.tag = Cell::Real;
                c.real = sqlite3_value_double(v);
                return c;
            }
            break;
        default:
            break;
        }
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
        // Asked for after the text, so that it is the length of the UTF-8 form just made.
        const int length = sqlite3_value_bytes(v);
        c.tag = Cell::Text;
        // Relative to the row, not the page: with the row starting at 100 and 112 bytes held, the
        // offset is 12. TakeRow can then copy the row's bytes out without changing its cells.
        c.offset = uint32_t(bytes.size() - rowStart);
        c.length = uint32_t(length);
        // An empty text adds no bytes but keeps the Text tag with length 0, which keeps it apart
        // from NULL.
        if (text && length > 0) {
            bytes.append(text, size_t(length));
        }
        return c;
    }

    // The field's value in the row, made as FromColumn makes it.
    Value Decode(int field, const Row& row) const
    {
        const int at = cellOf[size_t(field)];
        if (at < 0) {
            return Value(); // long binary: read on demand
        }
        const Cell& c = row.cells[size_t(at)];
        if (c.tag == Cell::Null) {
            return Value();
        }
        auto text = [&] { return QString::fromUtf8(row.bytes.data() + c.offset, qsizetype(c.length)); };
        switch (table->fields[size_t(field)].type) {
        case dbBoolean:
            // True is -1, whatever nonzero number is stored.
            return Value::Boolean(int16_t(c.integer != 0 ? -1 : 0));
        case dbByte:
            return Value::Byte(uint8_t(c.integer));
        case dbInteger:
            return Value(int16_t(c.integer));
        case dbLong:
            return Value(int32_t(c.integer));
        case dbCurrency:
            return Value::Currency(c.real);
        case dbSingle:
            return Value(float(c.real));
        case dbDouble:
            return Value(c.real);
        case dbDate: {
            if (c.tag == Cell::Text) {
                const QString t = text();
                double serial = 0;
                if (IsoToSerial(t, &serial)) {
                    return Value::Date(serial);
                }
                // A stored text that does not parse as a date is handed out as the text it is, not
                // lost as NULL.
                return Value(t);
            }
            return Value::Date(c.real);
        }
        default:
            return Value(text());
        }
    }

    // Adds the statement's row to the end of the page. Column 0 must be the row id, so the
    // selected field i is column i + 1; both the table's selectSql and its rowSql are read this
    // way.
    void ReadInto(Page& page, sqlite3_stmt* s) const
    {
        const size_t rowStart = page.bytes.size();
        page.rowids.push_back(sqlite3_column_int64(s, 0));
        page.byteStart.push_back(rowStart);
        for (size_t i = 0; i < selected.size(); ++i) {
            page.cells.push_back(ReadCell(table->fields[size_t(selected[i])], s, int(i) + 1, page.bytes, rowStart));
        }
    }

    // Copies row r of a page out. With a width of 3, row 2 has the cells 6 to 8; its text ends
    // where the next row's begins or, for the last row, at the end of the page's bytes.
    static void TakeRow(const Page& page, size_t r, Row& out)
    {
        out.rowid = page.rowids[r];
        const auto first = page.cells.begin() + std::ptrdiff_t(r * page.width);
        out.cells.assign(first, first + std::ptrdiff_t(page.width));
        const size_t start = page.byteStart[r];
        const size_t end = r + 1 < page.size() ? page.byteStart[r + 1] : page.bytes.size();
        out.bytes.assign(page.bytes, start, end - start);
    }

    // Reads the row with this row id into current; false when there is none.
    bool ReadById(int64_t rowid)
    {
        Connection& c = C();
        if (!rowStmt) {
            rowStmt = c.Prepare(table->rowSql);
        }
        const ResetAtEnd reset{rowStmt};
        rowStmt.Bind(1, rowid);
        scratch.clear();
        // Up to here only scratch has been touched, so a row that is not found leaves current as
        // it was.
        if (!rowStmt.Step()) {
            return false;
        }
        ReadInto(scratch, rowStmt.get());
        TakeRow(scratch, 0, current);
        return true;
    }

    // A statement kept with the set is reset when its use ends, never handed back: no read lock
    // outlives the call, and the next use needs neither the text nor the pool.
    struct ResetAtEnd {
        // A reference to the statement, which must outlive this; the reset also happens when a
        // step throws.
        Stmt& stmt;
        ~ResetAtEnd() { stmt.Reset(); }
    };

    // A statement's direction, and whether it stops at a LIMIT.
    struct Reading {
        bool forward = true;
        bool limited = false; // has a LIMIT
        bool operator==(const Reading&) const = default;
    };

    // The statement of the rows without a key row (the first rows, the first row a condition finds),
    // whose text depends on the direction, the limit and the condition alone: kept with the set.
    Stmt* KeptStatement(const Reading& reading, const QString& condition)
    {
        // The filter is not compared, so whoever changes which filter Fetch uses must release
        // these statements, as ChooseNarrowing does.
        for (Kept& k : kept) {
            if (k.stmt && k.reading == reading && k.condition == condition) {
                return &k.stmt;
            }
        }
        return nullptr;
    }

    // Rows after (or before) key in the set's order: one statement, at most limit rows, into out. When
    // the count says the whole list is fewer rows, the statement has no LIMIT (SQLite then sorts with
    // its plain sorter instead of keeping the first rows in a tree) and stepping stops at limit all the
    // same. Either way the statement is reset before this returns: no read lock outlives the call.
    void Fetch(bool forward, const Row* key, const SqlPart* extra, int limit, Page& out)
    {
        Connection& c = C();
        params.clear();
        // With a count of 40 MoveFirst asks for 64 rows, and no LIMIT is needed; with a count of
        // 5000 it asks for 1025, and the LIMIT stays.
        const bool limited = !whole && !(count && *count < limit);
        const Reading reading{forward, limited};
        const QString noCondition;
        const QString& condition = extra ? extra->sql : noCondition;
        // A statement with a key is prepared for each call, since its text changes with which of
        // the key's values are NULL.
        Stmt* s = key ? nullptr : KeptStatement(reading, condition);
        const SqlPart& filter = broadNarrowing ? scanWhere : where;
        if (!filter.empty()) {
            // The values are gathered in the order of the question marks in the text: the filter,
            // the extra condition, the key, the limit. A kept statement skips the building of the
            // text below but needs the same order here.
            params.insert(params.end(), filter.params.begin(), filter.params.end());
        }
        if (extra && !extra->empty()) {
            params.insert(params.end(), extra->params.begin(), extra->params.end());
        }
        // Declared before the reset guard below, so that it is destroyed after it and the guard
        // never resets a dead statement.
        Stmt once;
        if (!s) {
            QStringList conditions;
            if (!filter.empty()) {
                conditions << filter.sql;
            }
            if (extra && !extra->empty()) {
                conditions << extra->sql;
            }
            if (key) {
                conditions << Keyset(forward, *key, params);
            }
            const QString order = QStringLiteral(" ORDER BY ") + (forward ? orderSql : reverseSql);
            QString filtered;
            if (!conditions.isEmpty()) {
                filtered = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
            }
            QString sql;
            if (limited && filter.narrowed) {
                // The rows the text index gives come in no order: their first rows are chosen by their
                // sort keys alone, and only those rows are read whole.
                sql = selectSql + QStringLiteral(" WHERE rowid IN (SELECT rowid FROM ") + QuoteIdentifier(table->name) +
                      filtered + order + QStringLiteral(" LIMIT ?)") + order;
            } else {
                sql = selectSql + filtered + order + (limited ? QStringLiteral(" LIMIT ?") : QString());
            }
            Stmt prepared = c.Prepare(sql.toStdString());
            if (key) {
                once = std::move(prepared);
                s = &once;
            } else {
                // The four places are filled in turn, and the fifth different statement replaces
                // the first.
                Kept& slot = kept[nextKept++ % kept.size()];
                slot.stmt = std::move(prepared);
                slot.reading = reading;
                slot.condition = condition;
                s = &slot.stmt;
            }
        }
        if (limited) {
            params.push_back(int64_t(limit));
        }
        const ResetAtEnd reset{*s};
        s->BindAll(params);
        out.clear();
        // A set read whole passes the largest int as its limit, which must not be taken for a
        // number of rows to make room for.
        const size_t expected = size_t(std::min(limit, whole ? 64 : 1025)); // a whole list is short
        out.rowids.reserve(expected);
        out.byteStart.reserve(expected);
        out.cells.reserve(expected * out.width);
        // The limit is checked before stepping, as the statement may have no LIMIT of its own and
        // would otherwise run on.
        while (int(out.size()) < limit && s->Step()) {
            ReadInto(out, s->get());
        }
    }

    // The rows that come after (forward) or before the key row in the sort order, NULL being the least
    // value as in SQLite's ORDER BY.
    QString Keyset(bool forward, const Row& key, std::vector<Stored>& params)
    {
        struct K {
            QString column;
            bool descending;
            Stored value;
        };
        std::vector<K> keys;
        for (const SortKey& k : sort) {
            const FieldDef& f = table->fields[size_t(k.field)];
            // The values come from the key row's own copy, not from the table, so the place can be
            // found even after the row was deleted.
            keys.push_back({QuoteIdentifier(f.name), k.descending, KeyStored(f, Decode(k.field, key))});
        }
        keys.push_back({QStringLiteral("rowid"), false, Stored(key.rowid)});
        // Without sort fields the row id alone is the order, and one comparison does.
        if (keys.size() == 1) {
            params.push_back(key.rowid);
            return forward ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?");
        }
        QStringList alternatives;
        QStringList equal;
        std::vector<Stored> equalParams;
        QString lead;
        std::vector<Stored> leadParams;
        // Each pass adds one alternative: equal in the keys before this one and strictly past it
        // in this one. Going forward by a, then b descending, from a = 3, b = 7, row id 12, the
        // result is a >= 3 AND ((a > 3) OR (a = 3 AND (b < 7 OR b IS NULL)) OR (a = 3 AND b = 7
        // AND rowid > 12)), with seven values bound: 3; 3; 3, 7; 3, 7, 12.
        for (size_t i = 0; i < keys.size(); ++i) {
            const K& k = keys[i];
            const bool isNull = std::holds_alternative<std::monostate>(k.value);
            // Forward in an ascending key and backward in a descending one both mean greater
            // values; the other two cases mean smaller ones.
            const bool greater = forward != k.descending;
            QString strict;
            std::vector<Stored> strictParams;
            // NULL is the least value, so anything not NULL is greater than it, while nothing is
            // smaller and the alternative becomes 0, which is false. SQL comparisons with NULL are
            // never true, so the smaller side has to name NULL itself.
            if (greater) {
                strict = isNull ? k.column + QStringLiteral(" IS NOT NULL") : k.column + QStringLiteral(" > ?");
            } else {
                strict = isNull ? QStringLiteral("0")
                                : '(' + k.column + QStringLiteral(" < ? OR ") + k.column + QStringLiteral(" IS NULL)");
            }
            if (!isNull) {
                strictParams.push_back(k.value);
            }
            // Follows from the alternatives and changes no result, but it gives SQLite a plain
            // range on the first column, which the OR does not. It would be wrong for smaller
            // values, where NULL rows belong too, and after a NULL key there is no lower bound to
            // give.
            if (i == 0 && greater && !isNull) {
                lead = k.column + QStringLiteral(" >= ? AND ");
                leadParams.push_back(k.value);
            }
            QStringList parts = equal;
            parts << strict;
            alternatives << '(' + parts.join(QStringLiteral(" AND ")) + ')';
            std::vector<Stored> altParams = equalParams;
            altParams.insert(altParams.end(), strictParams.begin(), strictParams.end());
            allAltParams.insert(allAltParams.end(), altParams.begin(), altParams.end());
            // "= NULL" is never true, so an equal NULL must be asked for with IS NULL, which binds
            // no value.
            equal << (isNull ? k.column + QStringLiteral(" IS NULL") : k.column + QStringLiteral(" = ?"));
            if (!isNull) {
                equalParams.push_back(k.value);
            }
        }
        // The leading range stands first in the text, so its value is bound before those of the
        // alternatives.
        params.insert(params.end(), leadParams.begin(), leadParams.end());
        params.insert(params.end(), allAltParams.begin(), allAltParams.end());
        // A member used as working space, emptied here so that the next call does not bind this
        // key's values again.
        allAltParams.clear();
        return '(' + lead + '(' + alternatives.join(QStringLiteral(" OR ")) + "))";
    }

    // After a jump the rows read ahead no longer follow the current row.
    void Jumped()
    {
        ahead.clear();
        // Left true, it would make MoveNext take the emptied page for the end of the list.
        aheadComplete = false;
    }

    // Puts an unused set on its first row. Reading a field or asking for IsEOF comes through here,
    // so the first query runs then and not at opening.
    void Start()
    {
        if (!started) {
            MoveFirst();
        }
    }

    // The row just put in current becomes the current row.
    void MadeCurrent()
    {
        // Remembers the state of the data that current was read from; Current compares it before
        // the row is used again.
        currentVersion = C().dataVersion();
        hasCurrent = true;
        eof = bof = false;
        started = true;
    }

    // Makes the next row of the page read ahead current.
    void TakeAhead()
    {
        TakeRow(ahead, ahead.next++, current);
        MadeCurrent();
    }

    // One row before or after key (from the start or end without one) into current; false when none.
    bool FetchOne(bool forward, const Row* key, const SqlPart* extra)
    {
        // Read into scratch, not ahead, so a search that finds nothing leaves the current row and
        // the rows read ahead in use.
        Fetch(forward, key, extra, 1, scratch);
        if (scratch.empty()) {
            return false;
        }
        TakeRow(scratch, 0, current);
        return true;
    }

    void MoveFirst()
    {
        CheckNotEditing();
        // With the count known the whole of a moderate list comes in one statement; a short list
        // (the child rows of one parent) fits the first page without one.
        page = whole ? std::numeric_limits<int>::max() : count ? std::clamp(*count + 1, 64, 1025) : 64;
        // The page is 64 rows for a count of 10, 501 for a count of 500 and 1025 for a count of
        // 5000. Asking for one more than the count lets a whole list come back short of the page,
        // which marks it complete.
        Fetch(true, nullptr, nullptr, page, ahead);
        started = true;
        // An empty list is at its end and its beginning at once.
        if (ahead.empty()) {
            hasCurrent = false;
            eof = bof = true;
            return;
        }
        // Fewer rows than asked for means that nothing follows. A list of exactly page rows is not
        // known to be complete, and costs one more query at its end.
        aheadComplete = int(ahead.size()) < page;
        TakeAhead();
        aheadVersion = C().dataVersion();
    }

    void MoveLast()
    {
        CheckNotEditing();
        Jumped();
        // The last row is the first one in the reverse order.
        const bool found = FetchOne(false, nullptr, nullptr);
        started = true;
        if (!found) {
            hasCurrent = false;
            eof = bof = true;
            return;
        }
        MadeCurrent();
    }

    void MoveNext()
    {
        CheckNotEditing();
        // On a set not yet used this first reads row one, and the move then goes on to the second
        // row.
        if (!started) {
            Start();
        }
        if (eof) {
            throw JetError(err::NoCurrentRecord, QStringLiteral("No current record (end of file)"));
        }
        // MovePrevious has run off the beginning: the next row is the first. An empty list has eof
        // set too and has already thrown above.
        if (bof && !hasCurrent) {
            MoveFirst();
            return;
        }
        // Rows read ahead count only while nothing was written since; otherwise they are read
        // again from the current row's place.
        const bool fresh = aheadVersion == C().dataVersion();
        if (!ahead.exhausted() && fresh) {
            TakeAhead();
            return;
        }
        // The end may be told without a query only when the page was the last one and is still up
        // to date.
        const bool exhausted = ahead.exhausted() && aheadComplete && fresh;
        if (exhausted) {
            ahead.clear();
        } else {
            // While writes come between the moves, a page is soon out of date again, so few rows
            // are read; without them a long page saves queries.
            page = fresh ? 1024 : 16;
            // After a Delete, current still holds the deleted row, so this goes on with the row
            // that followed it.
            Fetch(true, &current, nullptr, page, ahead);
        }
        if (ahead.empty()) {
            hasCurrent = false;
            eof = true;
            bof = false;
            return;
        }
        aheadComplete = int(ahead.size()) < page;
        TakeAhead();
        aheadVersion = C().dataVersion();
    }

    void MovePrevious()
    {
        CheckNotEditing();
        if (!started) {
            Start();
        }
        if (bof) {
            throw JetError(err::NoCurrentRecord, QStringLiteral("No current record (beginning of file)"));
        }
        // MoveNext has run off the end: the row before it is the last one.
        if (eof && !hasCurrent) {
            MoveLast();
            return;
        }
        // Nothing is read ahead backwards: each step is a query for one row, and the rows ahead no
        // longer follow the new place.
        Jumped();
        if (!FetchOne(false, &current, nullptr)) {
            hasCurrent = false;
            bof = true;
            eof = false;
            return;
        }
        MadeCurrent();
    }

    // Looks for the nearest row that meets the condition as well as the set's filter: from an end
    // when fromStart, otherwise strictly past the current row, which is therefore never found
    // again. Without a match the current row stays.
    void Find(bool forward, bool fromStart, const QString& condition)
    {
        CheckNotEditing();
        const SqlPart extra = ParseCondition(*table, condition);
        if (!started) {
            started = true;
            hasCurrent = false;
            eof = bof = false;
        }
        // After a deletion the copy in current still marks the place to search from.
        const bool haveKey = !fromStart && (hasCurrent || gone);
        // Set before the search, so that it stays true when the search throws or is not made.
        noMatch = true;
        // Without a row to start from, a forward search starts from before the first row and a
        // backward one from past the last. Past the end a forward search has nothing left to look
        // at.
        if (fromStart || haveKey || (forward ? bof : eof)) {
            noMatch = !FetchOne(forward, haveKey ? &current : nullptr, &extra);
        }
        if (!noMatch) {
            Jumped();
            gone = false;
            MadeCurrent();
        }
    }

    // The current row, read again when anything was written since it was read.
    Row& Current()
    {
        Start();
        if (!hasCurrent) {
            throw JetError(err::NoCurrentRecord, QStringLiteral("No current record"));
        }
        if (currentVersion != C().dataVersion()) {
            // Read by row id alone, not by the filter: a row changed so that it no longer meets
            // the filter stays current.
            if (!ReadById(current.rowid)) {
                hasCurrent = false;
                // current keeps the old values, from which MoveNext and Find can still tell the
                // place.
                gone = true;
                throw JetError(err::NoCurrentRecord, QStringLiteral("The current record has been deleted"));
            }
            currentVersion = C().dataVersion();
        }
        return current;
    }

    // The same names are asked for on every row; the table remembers them as callers spell them.
    int FieldIndex(const QString& name) const
    {
        const int i = table->FindCached(name);
        if (i < 0) {
            throw JetError(err::ItemNotFound,
                           QStringLiteral("Item not found: no field \"%1\" in \"%2\"").arg(name, table->name));
        }
        return i;
    }

    // Long binary values are left out of the pages and read one at a time here. A row that no
    // longer exists gives a Null value.
    Value ReadBinary(int field, int64_t rowid)
    {
        Stmt s =
            C().Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                            .arg(QuoteIdentifier(table->fields[size_t(field)].name), QuoteIdentifier(table->name)));
        s.Bind(1, rowid);
        if (!s.Step()) {
            return Value();
        }
        return FromColumn(table->fields[size_t(field)], s.get(), 0);
    }

    Value Field(int i)
    {
        C();
        // While adding, the buffer answers for every field. While editing, it answers for the
        // fields already set and the row for the others, which matters for long binary: Edit
        // leaves it Null in the buffer, and the row's real value must be read.
        if (mode != EditMode::None && (dirty[size_t(i)] || mode == EditMode::Add)) {
            return buffer[size_t(i)];
        }
        Row& row = Current();
        if (table->fields[size_t(i)].type == dbLongBinary) {
            return ReadBinary(i, row.rowid);
        }
        return Decode(i, row);
    }

    // ---- writing ----

    void CheckNotEditing() {}

    // The three lists run parallel to the table's fields: the new value, whether it is to be
    // written, and whether AppendChunk has begun it.
    void BeginBuffer()
    {
        buffer.assign(table->fields.size(), Value());
        dirty.assign(table->fields.size(), false);
        chunked.assign(table->fields.size(), false);
    }

    // Gives up the reserved autonumber and the add lock, each only if held, so it may be called
    // twice. It uses conn and not C(), which would throw while a closing connection is detaching
    // its sets.
    void EndAdd()
    {
        if (addId != 0) {
            conn->ForgetReservation(table->key, addId);
            addId = 0;
        }
        if (addLock) {
            addLock = false;
            conn->ReleaseAddLock();
        }
    }

    // Starts a new row, dropping an edit that was not stored. For a table with an autonumber, the
    // lock and the number are taken now, so the caller can read the number before Update, and are
    // held until EndAdd.
    void AddNew()
    {
        Connection& c = C();
        if (mode != EditMode::None) {
            CancelUpdate();
        }
        BeginBuffer();
        if (table->autoIncrement >= 0) {
            c.HoldAddLock();
            addLock = true;
            try {
                addId = c.ReserveAutoNumber(*table);
            } catch (...) {
                // The mode is not Add yet, so neither CancelUpdate nor Detach would give the lock
                // back.
                EndAdd();
                throw;
            }
            buffer[size_t(table->autoIncrement)] = Value(int32_t(addId));
        }
        mode = EditMode::Add;
    }

    void Edit()
    {
        C();
        if (mode != EditMode::None) {
            CancelUpdate();
        }
        Row& row = Current();
        BeginBuffer();
        for (size_t f = 0; f < table->fields.size(); ++f) {
            buffer[f] = Decode(int(f), row);
        }
        // Update writes to this row id and does not look at current.
        editRowid = row.rowid;
        mode = EditMode::Edit;
    }

    void SetField(int i, const Value& value)
    {
        C();
        if (mode == EditMode::None) {
            throw JetError(err::UpdateWithoutEdit, QStringLiteral("Update without AddNew or Edit"));
        }
        const FieldDef& f = table->fields[size_t(i)];
        if (f.IsAutoIncrement()) {
            throw JetError(err::ReadOnly,
                           QStringLiteral("Field \"%1\" is an autonumber and cannot be set").arg(f.name));
        }
        // Through the stored form and back, so that the buffer holds what a later read would give
        // and Update need not check it again.
        buffer[size_t(i)] = FromStored(f, ToStored(f, value));
        dirty[size_t(i)] = true;
    }

    // The first chunk after AddNew or Edit replaces what the field held, even a value from
    // SetField; later ones are added to it. "ab" and then "cd" give "abcd".
    void AppendChunk(int i, const QByteArray& bytes)
    {
        C();
        if (mode == EditMode::None) {
            throw JetError(err::UpdateWithoutEdit, QStringLiteral("AppendChunk without AddNew or Edit"));
        }
        const FieldDef& f = table->fields[size_t(i)];
        if (f.type != dbLongBinary && f.type != dbMemo) {
            throw JetError(err::InvalidArgument, QStringLiteral("Field \"%1\" is not long binary").arg(f.name));
        }
        if (f.type == dbMemo) {
            const QString text =
                (chunked[size_t(i)] ? buffer[size_t(i)].ToText() : QString()) + QString::fromUtf8(bytes);
            buffer[size_t(i)] = FromStored(f, ToStored(f, Value(text)));
        } else {
            QByteArray all = chunked[size_t(i)] ? buffer[size_t(i)].ToBytes() : QByteArray();
            all += bytes;
            buffer[size_t(i)] = Value(all);
        }
        chunked[size_t(i)] = true;
        dirty[size_t(i)] = true;
    }

    void Update()
    {
        Connection& c = C();
        if (mode == EditMode::None) {
            throw JetError(err::UpdateWithoutEdit, QStringLiteral("Update without AddNew or Edit"));
        }
        if (mode == EditMode::Add) {
            // An insert writes every field, set or not, in the order of the columns in the text
            // below; the autonumber is in the buffer since AddNew.
            params.clear();
            for (size_t i = 0; i < table->fields.size(); ++i) {
                params.push_back(ToStoredUnchecked(table->fields[i], buffer[i]));
            }
            if (!insertStmt) {
                // The text is made once and kept with the table's description, so other sets
                // sharing it find it there; the statement itself is kept with this set for the
                // next row.
                if (table->insertSql.empty()) {
                    QStringList cols;
                    QStringList marks;
                    for (const FieldDef& f : table->fields) {
                        cols << QuoteIdentifier(f.name);
                        marks << QStringLiteral("?");
                    }
                    table->insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(QuoteIdentifier(table->name), cols.join(", "), marks.join(", "))
                                           .toStdString();
                }
                insertStmt = c.Prepare(table->insertSql);
            }
            insertStmt.BindAll(params);
            try {
                insertStmt.Step();
            } catch (...) {
                // The mode and the buffer stay, so the caller can correct a value and call Update
                // again, or give up with CancelUpdate.
                insertStmt.Reset();
                throw;
            }
            insertStmt.Reset();
            const int64_t rowid = sqlite3_last_insert_rowid(c.db());
            // The new row does not become current; its bookmark is the way to it.
            lastModified = Bookmark{rowid};
            if (count) {
                ++*count;
            }
            mode = EditMode::None;
            c.Touch();
            // Only after the insert: until the row is in the table, the reservation is what keeps
            // its number taken.
            EndAdd();
            return;
        }
        QStringList sets;
        std::vector<Stored> params;
        for (size_t i = 0; i < table->fields.size(); ++i) {
            // Only the fields that were set are written, so the others keep what the table holds
            // by now. If none was set, no statement runs.
            if (dirty[i]) {
                sets << QuoteIdentifier(table->fields[i].name) + QStringLiteral(" = ?");
                params.push_back(ToStoredUnchecked(table->fields[i], buffer[i]));
            }
        }
        if (!sets.isEmpty()) {
            // The row id is bound last, for the question mark after WHERE. This params is a local
            // list that hides the member.
            params.push_back(editRowid);
            Stmt s = c.Prepare(
                QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(QuoteIdentifier(table->name), sets.join(", ")));
            s.BindAll(params);
            s.Step();
            c.Touch();
        }
        lastModified = Bookmark{editRowid};
        mode = EditMode::None;
    }

    // Values in the buffer were checked when they were set.
    static Stored ToStoredUnchecked(const FieldDef& f, const Value& v)
    {
        if (v.IsNull()) {
            return std::monostate{};
        }
        switch (f.type) {
        case dbBoolean:
        case dbByte:
        case dbInteger:
        case dbLong:
            // By way of a double, which holds each 32-bit integer exactly.
            return int64_t(v.ToDouble());
        case dbCurrency:
        case dbSingle:
        case dbDouble:
            return v.ToDouble();
        case dbDate:
            // Dates are written as text; ReadCell and Decode turn them back into serial numbers.
            return SerialToIso(v.ToDouble());
        case dbLongBinary:
            return v.ToBytes();
        default:
            return v.ToText();
        }
    }

    // Nothing has reached the table yet, so an edit is dropped by the mode alone, while an add
    // must also give back its number and lock.
    void CancelUpdate()
    {
        C();
        if (mode == EditMode::None) {
            throw JetError(err::UpdateWithoutEdit, QStringLiteral("CancelUpdate without AddNew or Edit"));
        }
        if (mode == EditMode::Add) {
            EndAdd();
        }
        mode = EditMode::None;
    }

    void Delete()
    {
        Connection& c = C();
        if (mode != EditMode::None) {
            CancelUpdate();
        }
        Row& row = Current();
        Stmt s = c.Prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(QuoteIdentifier(table->name)));
        s.Bind(1, row.rowid);
        try {
            s.Step();
        } catch (const JetError& e) {
            // The same error number covers both sides of a relation. In a delete it means that
            // other rows still refer to this one, so it is thrown again with the number that says
            // so.
            if (e.number() == err::RelatedRecordRequired) {
                throw JetError(err::HasRelatedRecords,
                               QStringLiteral("The row cannot be deleted: table \"%1\" has related rows (%2)")
                                   .arg(table->name, e.text()));
            }
            throw;
        }
        c.Touch();
        // The copy in current is kept: the moves and Find go on from the deleted row's place,
        // while reading a field throws until there is a current row again.
        hasCurrent = false;
        gone = true;
        if (count && *count > 0) {
            --*count;
        }
    }

    int32_t RecordCount()
    {
        Connection& c = C();
        // SQLite counts once. After that this set's own Update and Delete adjust the number, and
        // no other write does.
        if (!count) {
            QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(table->name));
            if (!where.empty()) {
                sql += QStringLiteral(" WHERE ") + where.sql;
            }
            // A Like the index decides is counted there: each row it names is looked up once, not twice.
            const std::optional<TextIndexMatch>& decided = where.decided;
            Stmt s = c.Prepare(decided ? QStringLiteral("SELECT count(*) FROM (") + decided->Rows() + ')' : sql);
            if (decided) {
                s.Bind(1, decided->query);
            } else {
                s.BindAll(where.params);
            }
            s.Step();
            count = int32_t(sqlite3_column_int64(s.get(), 0));
            s.Release();
            // From now on the count also shapes Fetch's statements: their LIMIT, MoveFirst's page
            // and whether the text index is used.
            ChooseNarrowing(c);
        }
        return *count;
    }

    // The text index narrows a Like to the rows that hold its letters; the count has read each of them.
    // When they are many, the list's first rows come sooner in the list's own order, most rows read there
    // being found rows (about page * rows / count of them, against count through the index). The rows are
    // the same either way: the pattern decides each.
    void ChooseNarrowing(Connection& c)
    {
        if (!where.narrowed || !count) {
            return;
        }
        Stmt s = c.Prepare(QStringLiteral("SELECT max(rowid) FROM %1").arg(QuoteIdentifier(table->name)));
        s.Step();
        const double rows = double(sqlite3_column_int64(s.get(), 0)); // an estimate: ids deleted are counted
        // This is 1024 * rows / count < count with the division multiplied out. With a million
        // rows the line lies at a count of 32000: above it the list is read in its own order.
        // Doubles are used because the squares do not fit 32 bits. For an empty table max gives
        // NULL, read as 0, and the result is false.
        const bool broad = double(*count) * double(*count) > 1024.0 * rows;
        if (broad && scanWhere.empty()) {
            // The same condition without the index; made once and kept, as the choice may change
            // back.
            scanWhere = ParseCondition(*table, filterText, false);
        }
        if (broad != broadNarrowing) {
            broadNarrowing = broad;
            // The kept statements were made with the other filter, whose parameters differ, and
            // KeptStatement would not notice.
            for (Kept& k : kept) {
                k.stmt.Release();
            }
        }
    }

    // Empty after Detach, which is how a closed set is known.
    std::shared_ptr<Connection> conn;
    std::shared_ptr<const TableInfo> table;
    // The filter and sort this set was opened with; they do not change. nextFilter and nextSort
    // below apply to sets opened from this one.
    QString filterText;
    QString sortText;
    QString nextFilter;
    QString nextSort;
    SqlPart where;
    SqlPart scanWhere; // where without the text index, made when the list is read so (ChooseNarrowing)
    std::vector<SortKey> sort;
    const std::vector<int>& selected; // the table's
    const std::vector<int>& cellOf;   // field index -> cell of a row (-1: long binary, not read ahead)
    QString selectSql;
    std::vector<Stored> params;
    QString orderSql;
    QString reverseSql;
    Stmt insertStmt;
    Stmt rowStmt; // the row with a given row id
    struct Kept {
        Reading reading;
        QString condition;
        Stmt stmt;
    };
    std::array<Kept, 4> kept;
    size_t nextKept = 0;
    // Working space of Keyset, empty between calls.
    std::vector<Stored> allAltParams;

    bool started = false;
    bool hasCurrent = false;
    bool gone = false;
    bool eof = false;
    bool bof = false;
    Row current;
    uint64_t currentVersion = 0;
    Page ahead;   // rows after the current one, read with it
    Page scratch; // a single row read by a jump
    // The data version when ahead was read; another one now means that its rows must not be used.
    uint64_t aheadVersion = 0;
    bool aheadComplete = false;
    // How many rows the last page asked for; a shorter answer means the list has ended.
    int page = 16;
    // Empty until RecordCount is first asked for; MoveFirst and Fetch read it but never cause a
    // count.
    std::optional<int32_t> count;
    bool whole = false;          // read whole by the first move, without a count
    bool broadNarrowing = false; // the list is read without the text index (ChooseNarrowing)

    EditMode mode = EditMode::None;
    std::vector<Value> buffer;
    std::vector<bool> dirty;
    std::vector<bool> chunked;
    // The reserved autonumber, 0 for none.
    int64_t addId = 0;
    bool addLock = false;
    int64_t editRowid = 0;
    bool noMatch = false;
    Bookmark lastModified;
};

// Detach calls Unregister on the connection, so a caller going through the registered sets must
// allow for the list changing under it.
void DetachRecordset(RecordsetImpl* recordset)
{
    recordset->Detach();
}

} // namespace detail

using detail::RecordsetImpl;

// These are defaulted here and not in the header because destroying the implementation needs its
// full definition.
Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : impl_(std::move(impl)) {}

// The check in front of the calls below: a set that was never opened, was closed, or whose
// connection has closed throws here. The result is not const, so that const questions such as
// IsEOF can read the first page.
RecordsetImpl& Recordset::impl() const
{
    if (!impl_ || !impl_->conn || !impl_->conn->IsOpen()) {
        throw JetError(err::ObjectClosed, QStringLiteral("The record set is closed"));
    }
    return *impl_;
}

bool Recordset::IsOpen() const
{
    return impl_ && impl_->conn && impl_->conn->IsOpen();
}

void Recordset::Close()
{
    // Destroying the implementation detaches it, which also drops an unfinished add. Closing twice
    // does nothing.
    impl_.reset();
}

QString Recordset::TableName() const
{
    return impl().table->name;
}

QString Recordset::Filter() const
{
    return impl().nextFilter;
}

QString Recordset::Condition() const
{
    return impl().filterText;
}

// Leaves this set's rows as they are; the condition counts when OpenRecordset is called on it.
void Recordset::SetFilter(const QString& condition)
{
    impl().nextFilter = condition;
}

QString Recordset::Sort() const
{
    return impl().nextSort;
}

void Recordset::SetSort(const QString& sortList)
{
    impl().nextSort = sortList;
}

// Opens a new set on the same table, narrowing this one's filter by the next filter. "A = 1" and
// "B = 2" give "(A = 1) AND (B = 2)"; the brackets keep an Or inside either part from reaching
// into the other.
Recordset Recordset::OpenRecordset() const
{
    RecordsetImpl& i = impl();
    QString filter = i.filterText;
    if (!i.nextFilter.trimmed().isEmpty()) {
        filter =
            filter.trimmed().isEmpty() ? i.nextFilter : '(' + filter + QStringLiteral(") AND (") + i.nextFilter + ')';
    }
    // A sort replaces the old one, unlike a filter, which is added to it.
    const QString sort = i.nextSort.trimmed().isEmpty() ? i.sortText : i.nextSort;
    return Recordset(std::make_unique<RecordsetImpl>(i.conn, i.C().Table(i.table->name), filter, sort));
}

Recordset Recordset::OpenWholeList() const
{
    Recordset list = OpenRecordset();
    // In time, because the constructor has read no rows; it is the first move that looks at this
    // flag.
    list.impl_->whole = true;
    return list;
}

void Recordset::MoveFirst()
{
    impl().MoveFirst();
}

void Recordset::MoveLast()
{
    impl().MoveLast();
}

void Recordset::MoveNext()
{
    impl().MoveNext();
}

void Recordset::MovePrevious()
{
    impl().MovePrevious();
}

bool Recordset::IsEOF() const
{
    RecordsetImpl& i = impl();
    // Whether there are rows is known only after the first read, so it is made here if need be.
    i.Start();
    return i.eof;
}

bool Recordset::IsBOF() const
{
    RecordsetImpl& i = impl();
    i.Start();
    return i.bof;
}

int32_t Recordset::RecordCount() const
{
    return impl().RecordCount();
}

Bookmark Recordset::GetBookmark() const
{
    // By way of Current, so a row deleted in the meantime throws instead of giving a bookmark to
    // nothing.
    return Bookmark{impl().Current().rowid};
}

void Recordset::SetBookmark(const Bookmark& bookmark)
{
    RecordsetImpl& i = impl();
    if (!bookmark.IsValid() || !i.ReadById(bookmark.row)) { // leaves the current row as it was
        throw JetError(err::NoCurrentRecord, QStringLiteral("The bookmarked record no longer exists"));
    }
    // Only after the row was found, so a bookmark that fails also leaves the rows read ahead.
    i.Jumped();
    i.gone = false;
    i.MadeCurrent();
}

Bookmark Recordset::LastModified() const
{
    return impl().lastModified;
}

void Recordset::FindFirst(const QString& condition)
{
    impl().Find(true, true, condition);
}

void Recordset::FindNext(const QString& condition)
{
    impl().Find(true, false, condition);
}

void Recordset::FindPrevious(const QString& condition)
{
    impl().Find(false, false, condition);
}

void Recordset::FindLast(const QString& condition)
{
    impl().Find(false, true, condition);
}

bool Recordset::NoMatch() const
{
    return impl().noMatch;
}

int Recordset::FieldCount() const
{
    return int(impl().table->fields.size());
}

const FieldDef& Recordset::FieldInfo(int index) const
{
    RecordsetImpl& i = impl();
    if (index < 0 || index >= int(i.table->fields.size())) {
        throw JetError(err::ItemNotFound, QStringLiteral("No field number %1").arg(index));
    }
    // The reference points into the table's description and is valid while that is held.
    return i.table->fields[size_t(index)];
}

const FieldDef& Recordset::FieldInfo(const QString& name) const
{
    RecordsetImpl& i = impl();
    return i.table->fields[size_t(i.FieldIndex(name))];
}

Value Recordset::Field(const QString& name) const
{
    RecordsetImpl& i = impl();
    return i.Field(i.FieldIndex(name));
}

int Recordset::FieldIndex(const QString& name) const
{
    return impl().FieldIndex(name);
}

uint64_t Recordset::FieldLayout() const
{
    return impl().table->layout;
}

Value Recordset::Field(int index) const
{
    RecordsetImpl& i = impl();
    if (index < 0 || index >= int(i.table->fields.size())) {
        FieldInfo(index); // throws err::ItemNotFound
    }
    return i.Field(index);
}

void Recordset::SetField(const QString& name, const Value& value)
{
    RecordsetImpl& i = impl();
    i.SetField(i.FieldIndex(name), value);
}

int64_t Recordset::FieldSize(const QString& name) const
{
    RecordsetImpl& i = impl();
    const Value v = i.Field(i.FieldIndex(name));
    if (v.IsNull()) {
        return 0;
    }
    // Binary values count in bytes, others in the UTF-16 units of their text, so "é" counts 1. The
    // whole value is read for it.
    return v.kind() == Value::Kind::Binary ? v.ToBytes().size() : v.ToText().size();
}

QByteArray Recordset::GetChunk(const QString& name, int64_t offset, int32_t length) const
{
    RecordsetImpl& i = impl();
    const int f = i.FieldIndex(name);
    if (offset < 0 || length < 0) {
        throw JetError(err::InvalidArgument, QStringLiteral("GetChunk: bad offset or length"));
    }
    // During an add or edit the buffer may hold a newer value than the file, so the general way
    // below is taken.
    if (i.mode == EditMode::None && i.table->fields[size_t(f)].type == dbLongBinary) {
        // Read the piece straight from the file, without loading the whole value.
        const int64_t rowid = i.Current().rowid;
        sqlite3_blob* blob = nullptr;
        const QByteArray tableName = i.table->name.toUtf8();
        const QByteArray column = i.table->fields[size_t(f)].name.toUtf8();
        // SQLite opens no blob on a NULL value. That is no error here: the general way below then
        // gives an empty array.
        if (sqlite3_blob_open(i.C().db(), "main", tableName.constData(), column.constData(), rowid, 0, &blob) ==
            SQLITE_OK) {
            const int64_t size = sqlite3_blob_bytes(blob);
            QByteArray out;
            if (offset < size) {
                // At most what is left: 32 bytes asked for at offset 90 of 100 give 10.
                const int n = int(std::min<int64_t>(length, size - offset));
                out.resize(n);
                const int rc = sqlite3_blob_read(blob, out.data(), n, int(offset));
                // Closed before the result is looked at, so that the throw below does not leave it
                // open.
                sqlite3_blob_close(blob);
                if (rc != SQLITE_OK) {
                    detail::ThrowSqlite(i.C().db(), rc, QStringLiteral("GetChunk"));
                }
                return out;
            }
            // An offset at or past the end gives an empty array, which tells a caller reading
            // piece by piece to stop.
            sqlite3_blob_close(blob);
            return out;
        }
        if (blob) {
            sqlite3_blob_close(blob);
        }
    }
    const Value v = i.Field(f);
    const QByteArray all = v.ToBytes();
    if (offset >= all.size()) {
        return QByteArray();
    }
    return all.mid(qsizetype(offset), length);
}

void Recordset::AppendChunk(const QString& name, const QByteArray& bytes)
{
    RecordsetImpl& i = impl();
    i.AppendChunk(i.FieldIndex(name), bytes);
}

void Recordset::AddNew()
{
    impl().AddNew();
}

void Recordset::Edit()
{
    impl().Edit();
}

void Recordset::Update()
{
    impl().Update();
}

void Recordset::CancelUpdate()
{
    impl().CancelUpdate();
}

void Recordset::Delete()
{
    impl().Delete();
}

EditMode Recordset::GetEditMode() const
{
    return impl().mode;
}

Recordset Database::OpenRecordset(const QString& table) const
{
    return OpenRecordset(table, QString(), QString());
}

Recordset Database::OpenRecordset(const QString& table, const QString& filter, const QString& sort) const
{
    detail::Connection& c = connection();
    return Recordset(std::make_unique<RecordsetImpl>(connection_, c.Table(table), filter, sort));
}

QString QuoteText(const QString& text)
{
    // Doubles the quotes inside the text: say "hi" becomes "say ""hi""".
    QString quoted = text;
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

bool IsLikePattern(const QString& pattern)
{
    return detail::ValidLikePattern(pattern);
}

QString LikeLiteral(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // A wildcard in brackets stands for itself, and so does an opening bracket: 50*[a] becomes
        // 50[*][[]a]. A closing bracket with none open is already plain text.
        if (c == '*' || c == '?' || c == '#' || c == '[') {
            out += '[';
            out += c;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace platform::jet
