#include "platform/jet/Recordset.h"

#include "platform/jet/Database.h"
#include "platform/jet/Internal.h"

#include <algorithm>
#include <deque>

namespace platform::jet {

namespace detail {

struct Row {
    int64_t rowid = 0;
    std::vector<Value> values; // one per field; long binary fields are not read ahead (Null here)
};

class RecordsetImpl {
public:
    RecordsetImpl(std::shared_ptr<Connection> connection, std::shared_ptr<const TableInfo> info, const QString& filter,
                  const QString& sortText)
        : conn(std::move(connection)), table(std::move(info)), filterText(filter), sortText(sortText)
    {
        where = ParseCondition(*table, filter);
        sort = ParseSort(*table, sortText);
        for (const SortKey& k : sort) {
            if (table->fields[size_t(k.field)].type == dbLongBinary) {
                throw JetError(err::InvalidArgument,
                               QStringLiteral("Cannot sort on long binary field \"%1\"").arg(table->fields[size_t(k.field)].name));
            }
        }
        selected = table->selected;
        selectSql = table->selectSql;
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
        conn->Register(this);
    }

    ~RecordsetImpl() { Detach(); }

    void Detach()
    {
        if (!conn) {
            return;
        }
        if (mode == EditMode::Add) {
            EndAdd();
        }
        mode = EditMode::None;
        insertStmt.Release();
        conn->Unregister(this);
        conn.reset();
    }

    Connection& C()
    {
        if (!conn || !conn->IsOpen()) {
            throw JetError(err::ObjectClosed, QStringLiteral("The record set is closed"));
        }
        return *conn;
    }

    // ---- reading ----

    Row ReadRow(sqlite3_stmt* s)
    {
        Row r;
        r.rowid = sqlite3_column_int64(s, 0);
        r.values.resize(table->fields.size());
        for (size_t i = 0; i < selected.size(); ++i) {
            const int f = selected[i];
            r.values[size_t(f)] = FromColumn(table->fields[size_t(f)], s, int(i) + 1);
        }
        return r;
    }

    // Rows after (or before) key in the set's order: one statement, at most limit rows.
    std::vector<Row> Fetch(bool forward, const Row* key, const SqlPart* extra, int limit)
    {
        Connection& c = C();
        std::vector<Stored> params;
        QStringList conditions;
        if (!where.empty()) {
            conditions << where.sql;
            params.insert(params.end(), where.params.begin(), where.params.end());
        }
        if (extra && !extra->empty()) {
            conditions << extra->sql;
            params.insert(params.end(), extra->params.begin(), extra->params.end());
        }
        if (key) {
            conditions << Keyset(forward, *key, params);
        }
        QString sql = selectSql;
        if (!conditions.isEmpty()) {
            sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
        }
        sql += QStringLiteral(" ORDER BY ") + (forward ? orderSql : reverseSql) + QStringLiteral(" LIMIT ?");
        params.push_back(int64_t(limit));
        Stmt s = c.Prepare(sql);
        s.BindAll(params);
        std::vector<Row> rows;
        while (s.Step()) {
            rows.push_back(ReadRow(s.get()));
        }
        return rows;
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
            keys.push_back({QuoteIdentifier(f.name), k.descending, KeyStored(f, key.values[size_t(k.field)])});
        }
        keys.push_back({QStringLiteral("rowid"), false, Stored(key.rowid)});
        if (keys.size() == 1) {
            params.push_back(key.rowid);
            return forward ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?");
        }
        QStringList alternatives;
        QStringList equal;
        std::vector<Stored> equalParams;
        QString lead;
        std::vector<Stored> leadParams;
        for (size_t i = 0; i < keys.size(); ++i) {
            const K& k = keys[i];
            const bool isNull = std::holds_alternative<std::monostate>(k.value);
            const bool greater = forward != k.descending;
            QString strict;
            std::vector<Stored> strictParams;
            if (greater) {
                strict = isNull ? k.column + QStringLiteral(" IS NOT NULL") : k.column + QStringLiteral(" > ?");
            } else {
                strict = isNull ? QStringLiteral("0") : '(' + k.column + QStringLiteral(" < ? OR ") + k.column + QStringLiteral(" IS NULL)");
            }
            if (!isNull) {
                strictParams.push_back(k.value);
            }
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
            equal << (isNull ? k.column + QStringLiteral(" IS NULL") : k.column + QStringLiteral(" = ?"));
            if (!isNull) {
                equalParams.push_back(k.value);
            }
        }
        params.insert(params.end(), leadParams.begin(), leadParams.end());
        params.insert(params.end(), allAltParams.begin(), allAltParams.end());
        allAltParams.clear();
        return '(' + lead + '(' + alternatives.join(QStringLiteral(" OR ")) + "))";
    }

    // After a jump the rows read ahead no longer follow the current row.
    void Jumped()
    {
        ahead.clear();
        aheadComplete = false;
    }

    void Start()
    {
        if (!started) {
            MoveFirst();
        }
    }

    void SetCurrent(Row row)
    {
        current = std::move(row);
        currentVersion = C().dataVersion();
        hasCurrent = true;
        eof = bof = false;
        started = true;
    }

    void MoveFirst()
    {
        CheckNotEditing();
        ahead.clear();
        // With the count known the whole of a moderate list comes in one statement.
        page = count ? std::clamp(*count + 1, 64, 1025) : 64;
        std::vector<Row> rows = Fetch(true, nullptr, nullptr, page);
        started = true;
        if (rows.empty()) {
            hasCurrent = false;
            eof = bof = true;
            return;
        }
        aheadComplete = int(rows.size()) < page;
        SetCurrent(std::move(rows.front()));
        for (size_t i = 1; i < rows.size(); ++i) {
            ahead.push_back(std::move(rows[i]));
        }
        aheadVersion = C().dataVersion();
    }

    void MoveLast()
    {
        CheckNotEditing();
        Jumped();
        std::vector<Row> rows = Fetch(false, nullptr, nullptr, 1);
        started = true;
        if (rows.empty()) {
            hasCurrent = false;
            eof = bof = true;
            return;
        }
        SetCurrent(std::move(rows.front()));
    }

    void MoveNext()
    {
        CheckNotEditing();
        if (!started) {
            Start();
        }
        if (eof) {
            throw JetError(err::NoCurrentRecord, QStringLiteral("No current record (end of file)"));
        }
        if (bof && !hasCurrent) {
            MoveFirst();
            return;
        }
        if (!ahead.empty() && aheadVersion == C().dataVersion()) {
            Row next = std::move(ahead.front());
            ahead.pop_front();
            SetCurrent(std::move(next));
            return;
        }
        const bool exhausted = ahead.empty() && aheadComplete && aheadVersion == C().dataVersion();
        ahead.clear();
        std::vector<Row> rows;
        if (!exhausted) {
            page = aheadVersion == C().dataVersion() ? 1024 : 16;
            rows = Fetch(true, &current, nullptr, page);
        }
        if (rows.empty()) {
            hasCurrent = false;
            eof = true;
            bof = false;
            return;
        }
        aheadComplete = int(rows.size()) < page;
        SetCurrent(std::move(rows.front()));
        for (size_t i = 1; i < rows.size(); ++i) {
            ahead.push_back(std::move(rows[i]));
        }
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
        if (eof && !hasCurrent) {
            MoveLast();
            return;
        }
        Jumped();
        std::vector<Row> rows = Fetch(false, &current, nullptr, 1);
        if (rows.empty()) {
            hasCurrent = false;
            bof = true;
            eof = false;
            return;
        }
        SetCurrent(std::move(rows.front()));
    }

    void Find(bool forward, bool fromStart, const QString& condition)
    {
        CheckNotEditing();
        const SqlPart extra = ParseCondition(*table, condition);
        if (!started) {
            started = true;
            hasCurrent = false;
            eof = bof = false;
        }
        const bool haveKey = !fromStart && (hasCurrent || gone);
        std::vector<Row> rows;
        if (fromStart || haveKey || (forward ? bof : eof)) {
            rows = Fetch(forward, haveKey ? &current : nullptr, &extra, 1);
        }
        noMatch = rows.empty();
        if (!noMatch) {
            Jumped();
            gone = false;
            SetCurrent(std::move(rows.front()));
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
            Stmt s = C().Prepare(selectSql + QStringLiteral(" WHERE rowid = ?"));
            s.Bind(1, current.rowid);
            if (!s.Step()) {
                hasCurrent = false;
                gone = true;
                throw JetError(err::NoCurrentRecord, QStringLiteral("The current record has been deleted"));
            }
            current = ReadRow(s.get());
            currentVersion = C().dataVersion();
        }
        return current;
    }

    int FieldIndex(const QString& name) const
    {
        const int i = table->Find(name);
        if (i < 0) {
            throw JetError(err::ItemNotFound, QStringLiteral("Item not found: no field \"%1\" in \"%2\"").arg(name, table->name));
        }
        return i;
    }

    Value ReadBinary(int field, int64_t rowid)
    {
        Stmt s = C().Prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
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
        if (mode != EditMode::None && (dirty[size_t(i)] || mode == EditMode::Add)) {
            return buffer[size_t(i)];
        }
        Row& row = Current();
        if (table->fields[size_t(i)].type == dbLongBinary) {
            return ReadBinary(i, row.rowid);
        }
        return row.values[size_t(i)];
    }

    // ---- writing ----

    void CheckNotEditing() {}

    void BeginBuffer()
    {
        buffer.assign(table->fields.size(), Value());
        dirty.assign(table->fields.size(), false);
        chunked.assign(table->fields.size(), false);
    }

    void EndAdd()
    {
        if (addId != 0) {
            conn->ForgetReservation(table->name, addId);
            addId = 0;
        }
        if (addLock) {
            addLock = false;
            conn->ReleaseAddLock();
        }
    }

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
        buffer = row.values;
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
            throw JetError(err::ReadOnly, QStringLiteral("Field \"%1\" is an autonumber and cannot be set").arg(f.name));
        }
        buffer[size_t(i)] = FromStored(f, ToStored(f, value));
        dirty[size_t(i)] = true;
    }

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
            const QString text = (chunked[size_t(i)] ? buffer[size_t(i)].ToText() : QString()) + QString::fromUtf8(bytes);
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
            QStringList cols;
            QStringList marks;
            std::vector<Stored> params;
            params.reserve(table->fields.size());
            for (size_t i = 0; i < table->fields.size(); ++i) {
                if (!insertStmt) {
                    cols << QuoteIdentifier(table->fields[i].name);
                    marks << QStringLiteral("?");
                }
                params.push_back(ToStoredUnchecked(table->fields[i], buffer[i]));
            }
            if (!insertStmt) {
                insertStmt = c.Prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(QuoteIdentifier(table->name), cols.join(", "), marks.join(", ")));
            }
            insertStmt.BindAll(params);
            try {
                insertStmt.Step();
            } catch (...) {
                insertStmt.Reset();
                throw;
            }
            insertStmt.Reset();
            const int64_t rowid = sqlite3_last_insert_rowid(c.db());
            lastModified = Bookmark{rowid};
            if (count) {
                ++*count;
            }
            mode = EditMode::None;
            c.Touch();
            EndAdd();
            return;
        }
        QStringList sets;
        std::vector<Stored> params;
        for (size_t i = 0; i < table->fields.size(); ++i) {
            if (dirty[i]) {
                sets << QuoteIdentifier(table->fields[i].name) + QStringLiteral(" = ?");
                params.push_back(ToStoredUnchecked(table->fields[i], buffer[i]));
            }
        }
        if (!sets.isEmpty()) {
            params.push_back(editRowid);
            Stmt s = c.Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(QuoteIdentifier(table->name), sets.join(", ")));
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
            return int64_t(v.ToDouble());
        case dbCurrency:
        case dbSingle:
        case dbDouble:
            return v.ToDouble();
        case dbDate:
            return SerialToIso(v.ToDouble());
        case dbLongBinary:
            return v.ToBytes();
        default:
            return v.ToText();
        }
    }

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
            if (e.number() == err::RelatedRecordRequired) {
                throw JetError(err::HasRelatedRecords,
                               QStringLiteral("The row cannot be deleted: table \"%1\" has related rows (%2)").arg(table->name, e.text()));
            }
            throw;
        }
        c.Touch();
        hasCurrent = false;
        gone = true;
        if (count && *count > 0) {
            --*count;
        }
    }

    int32_t RecordCount()
    {
        Connection& c = C();
        if (!count) {
            QString sql = QStringLiteral("SELECT count(*) FROM %1").arg(QuoteIdentifier(table->name));
            if (!where.empty()) {
                sql += QStringLiteral(" WHERE ") + where.sql;
            }
            Stmt s = c.Prepare(sql);
            s.BindAll(where.params);
            s.Step();
            count = int32_t(sqlite3_column_int64(s.get(), 0));
        }
        return *count;
    }

    std::shared_ptr<Connection> conn;
    std::shared_ptr<const TableInfo> table;
    QString filterText;
    QString sortText;
    QString nextFilter;
    QString nextSort;
    SqlPart where;
    std::vector<SortKey> sort;
    std::vector<int> selected;
    QString selectSql;
    QString orderSql;
    QString reverseSql;
    Stmt insertStmt;
    std::vector<Stored> allAltParams;

    bool started = false;
    bool hasCurrent = false;
    bool gone = false;
    bool eof = false;
    bool bof = false;
    Row current;
    uint64_t currentVersion = 0;
    std::deque<Row> ahead;
    uint64_t aheadVersion = 0;
    bool aheadComplete = false;
    int page = 16;
    std::optional<int32_t> count;

    EditMode mode = EditMode::None;
    std::vector<Value> buffer;
    std::vector<bool> dirty;
    std::vector<bool> chunked;
    int64_t addId = 0;
    bool addLock = false;
    int64_t editRowid = 0;
    bool noMatch = false;
    Bookmark lastModified;
};

void DetachRecordset(RecordsetImpl* recordset)
{
    recordset->Detach();
}

} // namespace detail

using detail::RecordsetImpl;

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::Recordset(std::unique_ptr<RecordsetImpl> impl) : impl_(std::move(impl)) {}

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

Recordset Recordset::OpenRecordset() const
{
    RecordsetImpl& i = impl();
    QString filter = i.filterText;
    if (!i.nextFilter.trimmed().isEmpty()) {
        filter = filter.trimmed().isEmpty() ? i.nextFilter : '(' + filter + QStringLiteral(") AND (") + i.nextFilter + ')';
    }
    const QString sort = i.nextSort.trimmed().isEmpty() ? i.sortText : i.nextSort;
    return Recordset(std::make_unique<RecordsetImpl>(i.conn, i.C().Table(i.table->name), filter, sort));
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
    return Bookmark{impl().Current().rowid};
}

void Recordset::SetBookmark(const Bookmark& bookmark)
{
    RecordsetImpl& i = impl();
    detail::Stmt s = i.C().Prepare(i.selectSql + QStringLiteral(" WHERE rowid = ?"));
    s.Bind(1, bookmark.row);
    if (!bookmark.IsValid() || !s.Step()) {
        throw JetError(err::NoCurrentRecord, QStringLiteral("The bookmarked record no longer exists"));
    }
    detail::Row row = i.ReadRow(s.get());
    s.Release();
    i.Jumped();
    i.gone = false;
    i.SetCurrent(std::move(row));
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

Value Recordset::Field(int index) const
{
    RecordsetImpl& i = impl();
    FieldInfo(index);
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
    return v.kind() == Value::Kind::Binary ? v.ToBytes().size() : v.ToText().size();
}

QByteArray Recordset::GetChunk(const QString& name, int64_t offset, int32_t length) const
{
    RecordsetImpl& i = impl();
    const int f = i.FieldIndex(name);
    if (offset < 0 || length < 0) {
        throw JetError(err::InvalidArgument, QStringLiteral("GetChunk: bad offset or length"));
    }
    if (i.mode == EditMode::None && i.table->fields[size_t(f)].type == dbLongBinary) {
        // Read the piece straight from the file, without loading the whole value.
        const int64_t rowid = i.Current().rowid;
        sqlite3_blob* blob = nullptr;
        const QByteArray tableName = i.table->name.toUtf8();
        const QByteArray column = i.table->fields[size_t(f)].name.toUtf8();
        if (sqlite3_blob_open(i.C().db(), "main", tableName.constData(), column.constData(), rowid, 0, &blob) == SQLITE_OK) {
            const int64_t size = sqlite3_blob_bytes(blob);
            QByteArray out;
            if (offset < size) {
                const int n = int(std::min<int64_t>(length, size - offset));
                out.resize(n);
                const int rc = sqlite3_blob_read(blob, out.data(), n, int(offset));
                sqlite3_blob_close(blob);
                if (rc != SQLITE_OK) {
                    detail::ThrowSqlite(i.C().db(), rc, QStringLiteral("GetChunk"));
                }
                return out;
            }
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
    QString quoted = text;
    quoted.replace('"', QStringLiteral("\"\""));
    return '"' + quoted + '"';
}

QString LikeLiteral(const QString& text)
{
    QString out;
    for (const QChar c : text) {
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
