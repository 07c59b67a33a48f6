#include "platform/jet/Database.h"

#include "platform/jet/Internal.h"
#include "platform/jet/PageChecksums.h"
#include "platform/jet/Salvage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace platform::jet {

using namespace detail;

namespace {

QString IndexSqlName(const QString& table, const QString& index)
{
    return table + '|' + index;
}

QString ColumnDefinition(const FieldDef& f)
{
    return QuoteIdentifier(f.name) + ' ' + StoredTypeDeclaration(f);
}

FieldDef Normalized(FieldDef f)
{
    if (f.name.trimmed().isEmpty()) {
        throw JetError(err::InvalidArgument, QStringLiteral("A field needs a name"));
    }
    switch (f.type) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
    case dbLong:
    case dbCurrency:
    case dbSingle:
    case dbDouble:
    case dbDate:
    case dbLongBinary:
    case dbMemo:
        f.size = DefaultSize(f.type);
        break;
    case dbText:
        if (f.size == 0) {
            f.size = 50;
        }
        if (f.size < 1 || f.size > 255) {
            throw JetError(
                err::InvalidArgument,
                QStringLiteral("Field \"%1\": a Text size must be 1 to 255, not %2").arg(f.name).arg(f.size));
        }
        break;
    default:
        throw JetError(err::InvalidArgument,
                       QStringLiteral("Field \"%1\": unknown type code %2").arg(f.name).arg(f.type));
    }
    if (f.IsAutoIncrement() && f.type != dbLong) {
        throw JetError(err::InvalidArgument,
                       QStringLiteral("Field \"%1\": only a Long field can be an autonumber").arg(f.name));
    }
    if (f.type != dbText && f.type != dbMemo) {
        f.allowZeroLength = false;
    }
    return f;
}

void WriteCatalogueField(Connection& c, const QString& table, const FieldDef& f)
{
    Stmt s = c.Prepare(std::string("INSERT OR REPLACE INTO _jet_fields (tbl, fld, type, size, attributes, zerolength, "
                                   "required) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    s.BindAll({table, f.name, int64_t(f.type), int64_t(f.size), int64_t(f.attributes),
               int64_t(f.allowZeroLength ? 1 : 0), int64_t(f.required ? 1 : 0)});
    s.Step();
}

QList<RelationDef> ReadRelations(Connection& c)
{
    QList<RelationDef> out;
    if (!c.hasCatalogue) {
        return out;
    }
    Stmt s = c.Prepare(std::string("SELECT name, tbl, ftbl, attributes, fields FROM _jet_relations ORDER BY rowid"));
    while (s.Step()) {
        auto text = [&](int i) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), i)));
        };
        RelationDef r(text(0), text(1), text(2), sqlite3_column_int(s.get(), 3));
        for (const QString& pair : text(4).split(';', Qt::SkipEmptyParts)) {
            r.AppendField(pair.section('=', 0, 0), pair.section('=', 1));
        }
        out.append(r);
    }
    return out;
}

QString ForeignKeyClause(const RelationDef& r)
{
    QStringList child;
    QStringList parent;
    for (const auto& p : r.fields) {
        parent << QuoteIdentifier(p.first);
        child << QuoteIdentifier(p.second);
    }
    QString sql = QStringLiteral("FOREIGN KEY (%1) REFERENCES %2 (%3)")
                      .arg(child.join(", "), QuoteIdentifier(r.table), parent.join(", "));
    if (r.attributes & dbRelationDeleteCascade) {
        sql += QStringLiteral(" ON DELETE CASCADE");
    }
    if (r.attributes & dbRelationUpdateCascade) {
        sql += QStringLiteral(" ON UPDATE CASCADE");
    }
    return sql;
}

QList<IndexDef> ReadIndexes(Connection& c, const QString& table)
{
    QList<IndexDef> out;
    Stmt s = c.Prepare(
        std::string("SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin = 'c' ORDER BY seq DESC"));
    s.Bind(1, table);
    while (s.Step()) {
        const QString sqlName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
        IndexDef ix;
        ix.name = sqlName.contains('|') ? sqlName.section('|', 1) : sqlName;
        ix.unique = sqlite3_column_int(s.get(), 1) != 0;
        Stmt cols = c.Prepare(std::string("SELECT name FROM pragma_index_info(?1) ORDER BY seqno"));
        cols.Bind(1, sqlName);
        while (cols.Step()) {
            ix.fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols.get(), 0)));
        }
        out.append(ix);
    }
    return out;
}

bool SameFieldSet(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    QSet<QString> x;
    QSet<QString> y;
    for (const QString& s : a) {
        x.insert(s.toLower());
    }
    for (const QString& s : b) {
        y.insert(s.toLower());
    }
    return x == y;
}

// ---- text indexes ----

// The size of a text index's leaves: as large as a page of the file keeps whole in one row. FTS5's own
// size (4050 bytes) fills a page of 4096 without a reserve; the checksum's reserve takes its bytes off every
// page, and a leaf of that size would then spill into an overflow page, two reads for one. A file still
// without checksums is sized as one with them (it gets them at its next Compact).
int TextIndexLeafSize(sqlite3* db)
{
    constexpr int kFtsLeaf = 4050;
    constexpr int kFtsPage = 4096;
    int pageSize = kFtsPage;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA main.page_size", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        pageSize = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    int reserve = -1; // asks for the reserve the file has, or gets at its next rewrite
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    reserve = std::max(reserve, int(kChecksumBytes));
    return std::min(kFtsLeaf, pageSize - reserve - (kFtsPage - kFtsLeaf));
}

// The statements that fill a text index anew from its table's rows, its leaf size (TextIndexLeafSize of
// its file) set first, kept in the index for every later write to it too.
QString RefillTextIndexSql(const QString& index, int leafSize)
{
    return QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('pgsz', %2); INSERT INTO %1 (%1) VALUES ('rebuild')")
        .arg(QuoteIdentifier(index), QString::number(leafSize));
}

// A trigram index (FTS5, folding case, with the column and place of each piece) over fields of a table, holding
// no text of its own: it reads the table's rows, and triggers keep it as rows come, change and go.
void RebuildTextIndex(Connection& c, const QString& index)
{
    c.Exec(RefillTextIndexSql(index, TextIndexLeafSize(c.db())));
}

void DropTextIndex(Connection& c, const QString& table)
{
    const QString index = TextIndexName(table);
    for (const char* event : {"_insert", "_delete", "_update"}) {
        c.Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QuoteIdentifier(index + QLatin1String(event))));
    }
    c.Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QuoteIdentifier(index)));
}

// The index's virtual table over the fields, as the layer makes it now.
QString TextIndexDefinition(const QString& table, const QStringList& fields)
{
    QStringList columns;
    for (const QString& f : fields) {
        columns << QuoteIdentifier(f);
    }
    QString content = table;
    content.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', %4)")
        .arg(QuoteIdentifier(TextIndexName(table)), columns.join(", "), content, QLatin1String(kTextIndexOptions));
}

void MakeTextIndex(Connection& c, const QString& table, const QStringList& fields)
{
    const QString index = TextIndexName(table);
    const QString name = QuoteIdentifier(index);
    QStringList columns;
    QStringList fresh;
    QStringList old;
    QStringList changed{QStringLiteral("old.rowid IS NOT new.rowid")};
    for (const QString& f : fields) {
        const QString column = QuoteIdentifier(f);
        columns << column;
        fresh << QStringLiteral("new.") + column;
        old << QStringLiteral("old.") + column;
        changed << QStringLiteral("old.%1 IS NOT new.%1 COLLATE BINARY").arg(column);
    }
    c.Exec(TextIndexDefinition(table, fields));
    const QString into = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, %3);")
                             .arg(name, columns.join(", "), fresh.join(", "));
    const QString out = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.rowid, %3);")
                            .arg(name, columns.join(", "), old.join(", "));
    const QString target = QuoteIdentifier(table);
    c.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
               .arg(QuoteIdentifier(index + QLatin1String("_insert")), target, into));
    c.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
               .arg(QuoteIdentifier(index + QLatin1String("_delete")), target, out));
    c.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 WHEN %3 BEGIN %4 %5 END")
               .arg(QuoteIdentifier(index + QLatin1String("_update")), target, changed.join(QStringLiteral(" OR ")),
                    out, into));
    RebuildTextIndex(c, index);
}

// SQLite's documented procedure for changes ALTER TABLE cannot make: a new table, the rows copied, the old
// table dropped, the new one renamed, the indexes made again. Runs with foreign keys off (Connection::Atomic)
// so that dropping a parent table cascades nothing; the keys are checked before the change is kept.
// sources[i]: the old column that fills fields[i], or empty for none (Null, or the autonumber).
void RebuildTable(Connection& c, const QString& table, const std::vector<FieldDef>& fields,
                  const std::vector<QString>& sources, const QList<RelationDef>& asChild)
{
    QStringList definitions;
    for (const FieldDef& f : fields) {
        definitions << ColumnDefinition(f);
    }
    for (const RelationDef& r : asChild) {
        definitions << ForeignKeyClause(r);
    }
    const QString temp = QStringLiteral("_jet_rebuild");
    // Indexes and triggers (those of the text index among them) go with the old table; made again after.
    std::vector<QString> indexSql;
    {
        Stmt s = c.Prepare(std::string("SELECT sql FROM sqlite_schema WHERE type IN ('index', 'trigger') AND "
                                       "tbl_name = ?1 AND sql IS NOT NULL ORDER BY type = 'trigger', rowid"));
        s.Bind(1, table);
        while (s.Step()) {
            indexSql.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))));
        }
    }
    const QString textIndex = c.Table(table)->textIndex;
    int64_t sequence = -1;
    {
        try {
            Stmt s = c.Prepare(std::string("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
            s.Bind(1, table);
            if (s.Step()) {
                sequence = sqlite3_column_int64(s.get(), 0);
            }
        } catch (const JetError&) {
        }
    }
    c.Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(temp));
    c.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(temp, definitions.join(", ")));
    QStringList into;
    QStringList from;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!sources[i].isEmpty()) {
            into << QuoteIdentifier(fields[i].name);
            from << QuoteIdentifier(sources[i]);
        }
    }
    if (!into.isEmpty()) {
        c.Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY rowid")
                   .arg(temp, into.join(", "), from.join(", "), QuoteIdentifier(table)));
    } else {
        c.Exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(temp)); // placeholder, removed below
        c.Exec(QStringLiteral("DELETE FROM %1").arg(temp));
    }
    c.Exec(QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(table)));
    c.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, QuoteIdentifier(table)));
    for (const QString& sql : indexSql) {
        c.Exec(sql);
    }
    if (!textIndex.isEmpty()) {
        // Row ids may have changed (a new autonumber numbers the rows): the index is read again.
        RebuildTextIndex(c, textIndex);
    }
    if (sequence >= 0) {
        Stmt s = c.Prepare(std::string("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
        s.BindAll({table, sequence});
        s.Step();
    }
    Stmt clear = c.Prepare(std::string("DELETE FROM _jet_fields WHERE tbl = ?1"));
    clear.Bind(1, table);
    clear.Step();
    for (const FieldDef& f : fields) {
        WriteCatalogueField(c, table, f);
    }
    c.SchemaChanged();
}

void RebuildWithRelations(Connection& c, const TableInfo& info, const QList<RelationDef>& asChild)
{
    std::vector<FieldDef> fields(info.fields.begin(), info.fields.end());
    std::vector<QString> sources;
    for (const FieldDef& f : fields) {
        sources.push_back(f.name);
    }
    RebuildTable(c, info.name, fields, sources, asChild);
}

QList<RelationDef> RelationsAsChild(Connection& c, const QString& table)
{
    QList<RelationDef> out;
    for (const RelationDef& r : ReadRelations(c)) {
        if (r.foreignTable.compare(table, Qt::CaseInsensitive) == 0) {
            out.append(r);
        }
    }
    return out;
}

} // namespace

// ---- Database ----

Database::Database() = default;
Database::~Database() = default;
Database::Database(const Database&) = default;
Database& Database::operator=(const Database&) = default;
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::Database(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

Database Database::Open(const QString& path)
{
    return DefaultWorkspace().OpenDatabase(path);
}

Database Database::Create(const QString& path)
{
    return DefaultWorkspace().CreateDatabase(path);
}

bool Database::IsOpen() const
{
    return connection_ && connection_->IsOpen();
}

void Database::Close()
{
    if (connection_) {
        connection_->Close();
    }
}

QString Database::Path() const
{
    return connection_ ? connection_->path() : QString();
}

Connection& Database::connection() const
{
    if (!IsOpen()) {
        throw JetError(err::ObjectClosed, QStringLiteral("The database is not open"));
    }
    return *connection_;
}

Workspace& Database::GetWorkspace() const
{
    return *connection().workspace();
}

QStringList Database::TableNames() const
{
    Connection& c = connection();
    QStringList out;
    Stmt s =
        c.Prepare(std::string("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                              "ESCAPE '\\' AND name NOT LIKE '\\_jet\\_%' ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
    while (s.Step()) {
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
    }
    return out;
}

bool Database::TableExists(const QString& table) const
{
    return connection().FindTable(table) != nullptr;
}

TableDef Database::GetTableDef(const QString& table) const
{
    Connection& c = connection();
    auto info = c.Table(table);
    TableDef def(info->name);
    for (const FieldDef& f : info->fields) {
        def.AppendField(f);
    }
    for (const IndexDef& ix : ReadIndexes(c, info->name)) {
        def.AppendIndex(ix);
    }
    return def;
}

void Database::AppendTableDef(const TableDef& tableDef)
{
    Connection& c = connection();
    const QString name = tableDef.Name();
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1String("_jet_"), Qt::CaseInsensitive) ||
        name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) {
        throw JetError(err::InvalidArgument,
                       QStringLiteral("\"%1\" is not a table name this engine accepts").arg(name));
    }
    if (c.FindTable(name)) {
        throw JetError(err::TableExists, QStringLiteral("Table \"%1\" already exists").arg(name));
    }
    if (tableDef.Fields().isEmpty()) {
        throw JetError(err::InvalidArgument, QStringLiteral("Table \"%1\" has no fields").arg(name));
    }
    std::vector<FieldDef> fields;
    int autoNumbers = 0;
    for (const FieldDef& f : tableDef.Fields()) {
        fields.push_back(Normalized(f));
        autoNumbers += f.IsAutoIncrement() ? 1 : 0;
    }
    if (autoNumbers > 1) {
        throw JetError(err::InvalidArgument, QStringLiteral("Table \"%1\" can have one autonumber field").arg(name));
    }
    for (const IndexDef& ix : tableDef.Indexes()) {
        if (ix.fields.isEmpty()) {
            throw JetError(err::InvalidArgument, QStringLiteral("Index \"%1\" has no fields").arg(ix.name));
        }
        for (const QString& f : ix.fields) {
            if (!tableDef.FindField(f)) {
                throw JetError(err::ItemNotFound, QStringLiteral("Index \"%1\": no field \"%2\"").arg(ix.name, f));
            }
        }
    }
    c.Atomic([&] {
        c.EnsureCatalogue();
        QStringList definitions;
        for (const FieldDef& f : fields) {
            definitions << ColumnDefinition(f);
        }
        c.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteIdentifier(name), definitions.join(", ")));
        for (const FieldDef& f : fields) {
            WriteCatalogueField(c, name, f);
        }
        for (const IndexDef& ix : tableDef.Indexes()) {
            QStringList cols;
            for (const QString& f : ix.fields) {
                cols << QuoteIdentifier(tableDef.FindField(f)->name);
            }
            c.Exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                            QuoteIdentifier(IndexSqlName(name, ix.name)), QuoteIdentifier(name), cols.join(", ")));
        }
        c.SchemaChanged();
    });
}

void Database::CreateTemporaryTable(const QString& table)
{
    Connection& c = connection();
    auto info = c.Table(table);
    const QList<IndexDef> indexes = ReadIndexes(c, info->name);
    QStringList definitions;
    for (const FieldDef& f : info->fields) {
        definitions << ColumnDefinition(f);
    }
    // Unqualified names find the temp schema first, so every statement of this connection reaches the
    // temporary table; the stored table's catalogue rows describe it, as its fields are the same.
    c.Exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(QuoteIdentifier(info->name)));
    c.Exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(QuoteIdentifier(info->name), definitions.join(", ")));
    for (const IndexDef& ix : indexes) {
        QStringList cols;
        for (const QString& f : ix.fields) {
            cols << QuoteIdentifier(f);
        }
        c.Exec(QStringLiteral("CREATE %1INDEX temp.%2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                        QuoteIdentifier(IndexSqlName(info->name, ix.name)), QuoteIdentifier(info->name),
                        cols.join(", ")));
    }
    c.SchemaChanged();
    c.Touch();
}

QStringList Database::TextIndexFields(const QString& table) const
{
    auto info = connection().Table(table);
    QStringList fields;
    for (size_t i = 0; i < info->fields.size(); ++i) {
        if (info->InTextIndex(int(i))) {
            fields << info->fields[i].name;
        }
    }
    return fields;
}

bool Database::TextIndexKeepsPlaces(const QString& table) const
{
    return connection().Table(table)->textIndexPositions;
}

void Database::CreateTextIndex(const QString& table, const QStringList& fields)
{
    Connection& c = connection();
    auto info = c.Table(table);
    if (fields.isEmpty()) {
        throw JetError(err::InvalidArgument, QStringLiteral("A text index of \"%1\" needs fields").arg(info->name));
    }
    QStringList names;
    for (const QString& f : fields) {
        const int i = info->Find(f);
        if (i < 0) {
            throw JetError(err::ItemNotFound, QStringLiteral("No field \"%1\" in table \"%2\"").arg(f, info->name));
        }
        const FieldDef& field = info->fields[size_t(i)];
        if (field.type != dbText && field.type != dbMemo) {
            throw JetError(err::InvalidArgument,
                           QStringLiteral("Only Text and Memo fields can be in a text index (\"%1\")").arg(field.name));
        }
        if (!names.contains(field.name)) {
            names << field.name;
        }
    }
    c.Atomic([&] {
        DropTextIndex(c, info->name);
        MakeTextIndex(c, info->name, names);
        c.SchemaChanged();
    });
}

void Database::DeleteTextIndex(const QString& table)
{
    Connection& c = connection();
    auto info = c.Table(table);
    c.Atomic([&] {
        DropTextIndex(c, info->name);
        c.SchemaChanged();
    });
}

void Database::DeleteTable(const QString& table)
{
    Connection& c = connection();
    auto info = c.Table(table);
    for (const RelationDef& r : ReadRelations(c)) {
        if (r.table.compare(info->name, Qt::CaseInsensitive) == 0) {
            throw JetError(err::InRelationship,
                           QStringLiteral("Table \"%1\" is part of relation \"%2\"").arg(info->name, r.name));
        }
    }
    c.Atomic([&] {
        DropTextIndex(c, info->name);
        c.Exec(QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(info->name)));
        if (c.hasCatalogue) {
            Stmt a = c.Prepare(std::string("DELETE FROM _jet_fields WHERE tbl = ?1"));
            a.Bind(1, info->name);
            a.Step();
            Stmt b = c.Prepare(std::string("DELETE FROM _jet_relations WHERE ftbl = ?1 COLLATE NOCASE"));
            b.Bind(1, info->name);
            b.Step();
        }
        c.SchemaChanged();
    });
}

void Database::AppendField(const QString& table, const FieldDef& field)
{
    Connection& c = connection();
    auto info = c.Table(table);
    const FieldDef f = Normalized(field);
    if (info->Find(f.name) >= 0) {
        throw JetError(err::FieldExists,
                       QStringLiteral("Field \"%1\" is already in table \"%2\"").arg(f.name, info->name));
    }
    if (f.IsAutoIncrement()) {
        if (info->autoIncrement >= 0) {
            throw JetError(err::InvalidArgument,
                           QStringLiteral("Table \"%1\" already has an autonumber field").arg(info->name));
        }
        std::vector<FieldDef> fields(info->fields.begin(), info->fields.end());
        std::vector<QString> sources;
        for (const FieldDef& old : fields) {
            sources.push_back(old.name);
        }
        fields.push_back(f);
        sources.push_back(QString());
        const QList<RelationDef> relations = RelationsAsChild(c, info->name);
        c.Atomic([&] { RebuildTable(c, info->name, fields, sources, relations); }, true);
        return;
    }
    c.Atomic([&] {
        c.EnsureCatalogue();
        c.Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(QuoteIdentifier(info->name), ColumnDefinition(f)));
        WriteCatalogueField(c, info->name, f);
        c.SchemaChanged();
    });
}

void Database::DeleteField(const QString& table, const QString& field)
{
    Connection& c = connection();
    auto info = c.Table(table);
    const int index = info->Find(field);
    if (index < 0) {
        throw JetError(err::ItemNotFound, QStringLiteral("No field \"%1\" in table \"%2\"").arg(field, info->name));
    }
    const QString name = info->fields[size_t(index)].name;
    for (const IndexDef& ix : ReadIndexes(c, info->name)) {
        for (const QString& f : ix.fields) {
            if (f.compare(name, Qt::CaseInsensitive) == 0) {
                throw JetError(err::CannotDeleteIndexed,
                               QStringLiteral("Field \"%1\" is part of index \"%2\"").arg(name, ix.name));
            }
        }
    }
    if (info->InTextIndex(index)) {
        throw JetError(err::CannotDeleteIndexed, QStringLiteral("Field \"%1\" is part of the text index").arg(name));
    }
    for (const RelationDef& r : ReadRelations(c)) {
        for (const auto& p : r.fields) {
            if ((r.table.compare(info->name, Qt::CaseInsensitive) == 0 &&
                 p.first.compare(name, Qt::CaseInsensitive) == 0) ||
                (r.foreignTable.compare(info->name, Qt::CaseInsensitive) == 0 &&
                 p.second.compare(name, Qt::CaseInsensitive) == 0)) {
                throw JetError(err::InRelationship,
                               QStringLiteral("Field \"%1\" is part of relation \"%2\"").arg(name, r.name));
            }
        }
    }
    if (info->fields.size() == 1) {
        throw JetError(err::InvalidArgument, QStringLiteral("Table \"%1\" needs at least one field").arg(info->name));
    }
    if (info->fields[size_t(index)].IsAutoIncrement()) {
        std::vector<FieldDef> fields;
        std::vector<QString> sources;
        for (const FieldDef& f : info->fields) {
            if (f.name != name) {
                fields.push_back(f);
                sources.push_back(f.name);
            }
        }
        const QList<RelationDef> relations = RelationsAsChild(c, info->name);
        c.Atomic([&] { RebuildTable(c, info->name, fields, sources, relations); }, true);
        return;
    }
    c.Atomic([&] {
        c.Exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QuoteIdentifier(info->name), QuoteIdentifier(name)));
        if (c.hasCatalogue) {
            Stmt s = c.Prepare(std::string("DELETE FROM _jet_fields WHERE tbl = ?1 AND fld = ?2"));
            s.BindAll({info->name, name});
            s.Step();
        }
        c.SchemaChanged();
    });
}

void Database::SetFieldSize(const QString& table, const QString& field, int32_t size)
{
    Connection& c = connection();
    auto info = c.Table(table);
    const int index = info->Find(field);
    if (index < 0) {
        throw JetError(err::ItemNotFound, QStringLiteral("No field \"%1\" in table \"%2\"").arg(field, info->name));
    }
    FieldDef f = info->fields[size_t(index)];
    if (f.type != dbText) {
        throw JetError(err::InvalidArgument,
                       QStringLiteral("Only a Text field's size can change (\"%1\")").arg(f.name));
    }
    f.size = size;
    f = Normalized(f);
    c.Atomic([&] {
        Stmt s = c.Prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE length(%2) > ?1")
                               .arg(QuoteIdentifier(info->name), QuoteIdentifier(f.name)));
        s.Bind(1, int64_t(f.size));
        s.Step();
        if (sqlite3_column_int64(s.get(), 0) > 0) {
            throw JetError(
                err::TextTooLong,
                QStringLiteral("Field \"%1\" holds texts longer than %2 characters").arg(f.name).arg(f.size));
        }
        c.EnsureCatalogue();
        WriteCatalogueField(c, info->name, f);
        c.SchemaChanged();
    });
}

void Database::SetAllowZeroLength(const QString& table, const QString& field, bool allow)
{
    Connection& c = connection();
    auto info = c.Table(table);
    const int index = info->Find(field);
    if (index < 0) {
        throw JetError(err::ItemNotFound, QStringLiteral("No field \"%1\" in table \"%2\"").arg(field, info->name));
    }
    FieldDef f = info->fields[size_t(index)];
    if (f.type != dbText && f.type != dbMemo) {
        throw JetError(err::InvalidArgument, QStringLiteral("Field \"%1\" is not a Text or Memo field").arg(f.name));
    }
    f.allowZeroLength = allow;
    c.Atomic([&] {
        c.EnsureCatalogue();
        WriteCatalogueField(c, info->name, f);
        c.SchemaChanged();
    });
}

void Database::CreateIndex(const QString& table, const IndexDef& index)
{
    Connection& c = connection();
    auto info = c.Table(table);
    if (index.name.trimmed().isEmpty() || index.fields.isEmpty()) {
        throw JetError(err::InvalidArgument, QStringLiteral("An index needs a name and fields"));
    }
    for (const IndexDef& ix : ReadIndexes(c, info->name)) {
        if (ix.name.compare(index.name, Qt::CaseInsensitive) == 0) {
            throw JetError(err::IndexExists,
                           QStringLiteral("Index \"%1\" already exists on \"%2\"").arg(index.name, info->name));
        }
    }
    QStringList cols;
    for (const QString& f : index.fields) {
        const int i = info->Find(f);
        if (i < 0) {
            throw JetError(err::ItemNotFound, QStringLiteral("Index \"%1\": no field \"%2\"").arg(index.name, f));
        }
        cols << QuoteIdentifier(info->fields[size_t(i)].name);
    }
    c.Atomic([&] {
        c.Exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                        QuoteIdentifier(IndexSqlName(info->name, index.name)), QuoteIdentifier(info->name),
                        cols.join(", ")));
    });
}

void Database::DeleteIndex(const QString& table, const QString& index)
{
    Connection& c = connection();
    auto info = c.Table(table);
    const IndexDef* found = nullptr;
    const QList<IndexDef> indexes = ReadIndexes(c, info->name);
    for (const IndexDef& ix : indexes) {
        if (ix.name.compare(index, Qt::CaseInsensitive) == 0) {
            found = &ix;
        }
    }
    if (!found) {
        throw JetError(err::ItemNotFound, QStringLiteral("No index \"%1\" on table \"%2\"").arg(index, info->name));
    }
    for (const RelationDef& r : ReadRelations(c)) {
        QStringList parentFields;
        for (const auto& p : r.fields) {
            parentFields << p.first;
        }
        if (found->unique && r.table.compare(info->name, Qt::CaseInsensitive) == 0 &&
            SameFieldSet(parentFields, found->fields)) {
            throw JetError(err::InRelationship,
                           QStringLiteral("Index \"%1\" is needed by relation \"%2\"").arg(index, r.name));
        }
    }
    const QString sqlName = IndexSqlName(info->name, found->name);
    c.Atomic([&] { c.Exec(QStringLiteral("DROP INDEX %1").arg(QuoteIdentifier(sqlName))); });
}

QList<RelationDef> Database::Relations() const
{
    return ReadRelations(connection());
}

void Database::AppendRelation(const RelationDef& relation)
{
    Connection& c = connection();
    if (relation.name.trimmed().isEmpty() || relation.fields.isEmpty()) {
        throw JetError(err::InvalidArgument, QStringLiteral("A relation needs a name and fields"));
    }
    for (const RelationDef& r : ReadRelations(c)) {
        if (r.name.compare(relation.name, Qt::CaseInsensitive) == 0) {
            throw JetError(err::ObjectExists, QStringLiteral("Relation \"%1\" already exists").arg(relation.name));
        }
    }
    auto parent = c.Table(relation.table);
    auto child = c.Table(relation.foreignTable);
    RelationDef r(relation.name, parent->name, child->name, relation.attributes);
    QStringList parentFields;
    for (const auto& p : relation.fields) {
        const int a = parent->Find(p.first);
        const int b = child->Find(p.second);
        if (a < 0 || b < 0) {
            throw JetError(
                err::ItemNotFound,
                QStringLiteral("Relation \"%1\": no field \"%2\"").arg(relation.name, a < 0 ? p.first : p.second));
        }
        r.AppendField(parent->fields[size_t(a)].name, child->fields[size_t(b)].name);
        parentFields << parent->fields[size_t(a)].name;
    }
    bool unique = false;
    for (const IndexDef& ix : ReadIndexes(c, parent->name)) {
        unique = unique || (ix.unique && SameFieldSet(ix.fields, parentFields));
    }
    if (parent->autoIncrement >= 0 && parentFields.size() == 1 &&
        parentFields[0].compare(parent->fields[size_t(parent->autoIncrement)].name, Qt::CaseInsensitive) == 0) {
        unique = true;
    }
    if (!unique) {
        throw JetError(err::NoUniqueIndex, QStringLiteral("Relation \"%1\": no unique index on the fields of \"%2\"")
                                               .arg(relation.name, parent->name));
    }
    QList<RelationDef> asChild = RelationsAsChild(c, child->name);
    asChild.append(r);
    c.Atomic(
        [&] {
            c.EnsureCatalogue();
            QStringList pairs;
            for (const auto& p : r.fields) {
                pairs << p.first + '=' + p.second;
            }
            Stmt s = c.Prepare(std::string(
                "INSERT INTO _jet_relations (name, tbl, ftbl, attributes, fields) VALUES (?1, ?2, ?3, ?4, ?5)"));
            s.BindAll({r.name, r.table, r.foreignTable, int64_t(r.attributes), pairs.join(';')});
            s.Step();
            RebuildWithRelations(c, *child, asChild);
        },
        true);
}

void Database::DeleteRelation(const QString& name)
{
    Connection& c = connection();
    QList<RelationDef> all = ReadRelations(c);
    RelationDef found;
    bool exists = false;
    for (const RelationDef& r : all) {
        if (r.name.compare(name, Qt::CaseInsensitive) == 0) {
            found = r;
            exists = true;
        }
    }
    if (!exists) {
        throw JetError(err::ItemNotFound, QStringLiteral("No relation \"%1\"").arg(name));
    }
    auto child = c.Table(found.foreignTable);
    QList<RelationDef> asChild;
    for (const RelationDef& r : RelationsAsChild(c, child->name)) {
        if (r.name.compare(name, Qt::CaseInsensitive) != 0) {
            asChild.append(r);
        }
    }
    c.Atomic(
        [&] {
            Stmt s = c.Prepare(std::string("DELETE FROM _jet_relations WHERE name = ?1"));
            s.Bind(1, found.name);
            s.Step();
            RebuildWithRelations(c, *child, asChild);
        },
        true);
}

// ---- Workspace ----

Workspace::Workspace() : impl_(std::make_unique<WorkspaceImpl>()) {}
Workspace::~Workspace() = default;

Database Workspace::OpenDatabase(const QString& path)
{
    auto c = std::make_shared<Connection>(this, path);
    c->Open(false);
    impl_->connections.push_back(c);
    return Database(c);
}

Database Workspace::CreateDatabase(const QString& path)
{
    auto c = std::make_shared<Connection>(this, path);
    c->Open(true);
    impl_->connections.push_back(c);
    return Database(c);
}

namespace {
void BeginAll(WorkspaceImpl& w, bool schema, bool read = false)
{
    std::vector<std::shared_ptr<Connection>> begun;
    try {
        for (auto& c : w.Live()) {
            if (c->depth() == w.level) {
                c->Begin(schema, read);
                begun.push_back(c);
            }
        }
    } catch (...) {
        for (auto& c : begun) {
            c->Rollback();
        }
        throw;
    }
    ++w.level;
}
} // namespace

void Workspace::BeginTrans()
{
    BeginAll(*impl_, false);
}

void Workspace::BeginReadTrans()
{
    BeginAll(*impl_, false, true);
}

void Workspace::BeginSchemaTrans()
{
    if (impl_->level != 0) {
        throw JetError(err::InvalidArgument, QStringLiteral("A schema transaction must be the outermost transaction"));
    }
    BeginAll(*impl_, true);
}

void Workspace::CommitTrans()
{
    if (impl_->level == 0) {
        throw JetError(err::NoTransaction, QStringLiteral("CommitTrans without BeginTrans"));
    }
    auto live = impl_->Live();
    if (impl_->level == 1) {
        // Keys are checked on every database before any of them commits.
        try {
            for (auto& c : live) {
                if (c->depth() == 1) {
                    Stmt s = c->Prepare(std::string("PRAGMA foreign_keys"));
                    if (s.Step() && sqlite3_column_int(s.get(), 0) == 0) {
                        s.Release();
                        c->CheckKeysBeforeCommit();
                    }
                }
            }
        } catch (...) {
            for (auto& c : live) {
                if (c->depth() == 1) {
                    c->Rollback();
                }
            }
            impl_->level = 0;
            impl_->Settle(false);
            throw;
        }
    }
    for (auto& c : live) {
        if (c->depth() == impl_->level) {
            c->Commit();
        }
    }
    --impl_->level;
    impl_->Settle(true);
}

void Workspace::Rollback()
{
    if (impl_->level == 0) {
        throw JetError(err::NoTransaction, QStringLiteral("Rollback without BeginTrans"));
    }
    // The level ends whatever a database says, or it would stay open (and its calls waiting) for good.
    std::exception_ptr failed;
    for (auto& c : impl_->Live()) {
        if (c->depth() == impl_->level) {
            try {
                c->Rollback();
            } catch (...) {
                failed = failed ? failed : std::current_exception();
            }
        }
    }
    --impl_->level;
    impl_->Settle(false);
    if (failed) {
        std::rethrow_exception(failed);
    }
}

int Workspace::TransactionLevel() const
{
    return impl_->level;
}

void Workspace::WhenSettled(std::function<void(bool committed)> done)
{
    if (impl_->level == 0) {
        done(true);
        return;
    }
    impl_->settled.emplace_back(impl_->level, std::move(done));
}

void WorkspaceImpl::Settle(bool committed)
{
    std::vector<std::function<void(bool)>> due;
    for (auto it = settled.begin(); it != settled.end();) {
        if (it->first <= level) {
            ++it;
        } else if (committed && level > 0) {
            it->first = level; // committed into the level below: settled with it
            ++it;
        } else {
            due.push_back(std::move(it->second));
            it = settled.erase(it);
        }
    }
    for (auto& call : due) {
        try {
            call(committed);
        } catch (...) {
            // A call that fails must not undo a commit already made nor hide the rollback.
        }
    }
}

Workspace& DefaultWorkspace()
{
    static Workspace workspace;
    return workspace;
}

// ---- compact and repair ----

namespace {

bool IsBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// vfs: the checked name, or the salvage one for a repair reading past pages that fail their check.
sqlite3* OpenForMaintenance(const QString& path, const char* vfs = CheckedVfs())
{
    if (!QFileInfo(path).isFile()) {
        throw JetError(err::FileNotFound, QStringLiteral("Could not find file \"%1\"").arg(path));
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, vfs);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        ThrowSqlite(nullptr, rc, path);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, LockWaitMilliseconds());
    const int read = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (read != SQLITE_OK) {
        const QString message = EngineMessage(db);
        sqlite3_close_v2(db);
        // Another program's lock past the wait is no sign of damage.
        if (IsBusy(read)) {
            throw JetError(err::RecordLocked,
                           QStringLiteral("\"%1\" is in use by another program (%2)").arg(path, message));
        }
        throw JetError(err::NotADatabase,
                       QStringLiteral("Unrecognized database format \"%1\" (%2)").arg(path, message));
    }
    return db;
}

// The number a pragma gives (0 when it cannot be read).
int64_t PragmaNumber(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    int64_t number = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        number = sqlite3_column_int64(s, 0);
    }
    sqlite3_finalize(s);
    return number;
}

int64_t PageCount(sqlite3* db)
{
    return PragmaNumber(db, "PRAGMA main.page_count");
}

// The progress of work in parts, each told as its share of the whole. The engine's steps that take long
// (a copy, a check, a compaction) are single calls: the pages they read move them on.
class WorkProgress {
public:
    explicit WorkProgress(CheckProgress tell) : tell_(std::move(tell)) {}
    void Tell(int percent)
    {
        if (tell_ && percent != told_) {
            told_ = percent;
            tell_(percent);
        }
    }
    // While it lives, the pages db reads move the whole from `from` toward `to`, close to it at `expected`
    // pages; `to` itself is told when the part is done.
    PagesReadWatch Part(sqlite3* db, int from, int to, int64_t expected)
    {
        Tell(from);
        const int64_t before = PagesRead(db);
        expected = std::max<int64_t>(expected, 1);
        return PagesReadWatch(db, [this, from, to, before, expected](int64_t read) {
            Tell(from + int(std::min<int64_t>(std::max(0, to - from - 1), (to - from) * (read - before) / expected)));
        });
    }

private:
    CheckProgress tell_;
    int told_ = -1;
};

// The engine's check of the whole file, every page read through its checksum. A page put back from an
// older copy (a lost write) keeps a valid checksum of its own, yet its rows disagree with the file's
// indexes and other pages: anything but "ok" is damage (err::NotADatabase). Told as the part from..to of
// the progress.
void CheckWholeFile(sqlite3* db, const QString& path, WorkProgress& progress, int from, int to)
{
    // The pages of an index are read again for every row of its table: kept in memory, as the layer's
    // connections keep them.
    sqlite3_exec(db, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    // The engine reads every page once walking the trees and the tables' pages again checking their
    // rows: about twice the file.
    const PagesReadWatch watch = progress.Part(db, from, to, 2 * PageCount(db));
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &s, nullptr);
    QString found;
    if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_ROW) {
        ThrowSqlite(db, rc, QStringLiteral("check of \"%1\"").arg(path));
    }
    if (found != QLatin1String("ok")) {
        throw JetError(err::NotADatabase, QStringLiteral("\"%1\" is damaged: %2").arg(path, found));
    }
    progress.Tell(to);
}

// The engine's own exclusive lock on a database file, held while the object lives: no other connection,
// of whatever program, reads or writes the file meanwhile. A file another program holds is waited for
// as long as any lock, then refused with err::RecordLocked; a file the engine cannot lock for another
// reason (it is no database) is left unlocked, since nobody can be using it.
class EngineExclusiveLock {
public:
    explicit EngineExclusiveLock(const QString& path)
    {
        if (!QFileInfo(path).isFile()) {
            return;
        }
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, CheckedVfs()) != SQLITE_OK) {
            release();
            return;
        }
        sqlite3_busy_timeout(db_, LockWaitMilliseconds());
        const int rc = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (IsBusy(rc)) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
            release();
            throw JetError(err::RecordLocked,
                           QStringLiteral("\"%1\" is in use by another program (%2)").arg(path, message));
        }
        if (rc != SQLITE_OK) {
            release();
        }
    }
    ~EngineExclusiveLock() { release(); }
    EngineExclusiveLock(const EngineExclusiveLock&) = delete;
    EngineExclusiveLock& operator=(const EngineExclusiveLock&) = delete;

private:
    void release()
    {
        // Closing ends the transaction, which changed nothing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    sqlite3* db_ = nullptr;
};

void ExclusiveOrThrow(FileLock& lock, const QString& path)
{
    if (!lock.Acquire(path, true)) {
        throw JetError(err::FileLocked, QStringLiteral("\"%1\" is open in a program; close it first").arg(path));
    }
}

// The copy has checksums in every page, whether the source has them or not. Told as the part from..to
// of the progress: the source's pages read once.
void VacuumInto(sqlite3* db, const QString& destination, WorkProgress& progress, int from, int to)
{
    const ChecksummedTarget target(db, destination);
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray target = destination.toUtf8();
        sqlite3_bind_text(s, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
        const PagesReadWatch watch = progress.Part(db, from, to, PageCount(db));
        rc = sqlite3_step(s);
        sqlite3_finalize(s);
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        ThrowSqlite(db, rc, QStringLiteral("compact into \"%1\"").arg(destination));
    }
    progress.Tell(to);
}

void VacuumInto(sqlite3* db, const QString& destination)
{
    WorkProgress quiet{CheckProgress()};
    VacuumInto(db, destination, quiet, 0, 100);
}

void SwapIn(const QString& fresh, const QString& path)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(fresh.toStdU16String()), std::filesystem::path(path.toStdU16String()),
                            ec);
    if (ec) {
        QFile::remove(fresh);
        throw JetError(err::DiskIo,
                       QStringLiteral("Could not replace \"%1\": %2").arg(path, QString::fromStdString(ec.message())));
    }
}

// ---- text indexes at compact and repair ----

// The text indexes of the file: their virtual tables (the tables beside them hold their pages), and
// with definitions given, each one's CREATE statement.
QStringList TextIndexTables(sqlite3* db, QStringList* definitions = nullptr)
{
    QStringList names;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND substr(name, 1, 10) = "
                           "'_jet_text_' AND sql LIKE 'CREATE VIRTUAL TABLE%'",
                           -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            if (definitions) {
                *definitions << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            }
        }
    }
    sqlite3_finalize(s);
    return names;
}

// The definition of a text index as the layer makes it now, from the stored one: one made before the index
// kept places gets them when it is made again. Its name (which names its table) and its fields are read by
// SQLite in a database of its own, where the index's pages, perhaps damaged, are never read. A definition
// that makes no such index is kept as it is.
QString CurrentTextIndexDefinition(const QString& stored)
{
    sqlite3* scratch = nullptr;
    QString index;
    QStringList fields;
    if (sqlite3_open_v2(":memory:", &scratch, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const QByteArray utf8 = stored.toUtf8();
        sqlite3_stmt* s = nullptr;
        const bool made = sqlite3_prepare_v2(scratch, utf8.constData(), int(utf8.size()), &s, nullptr) == SQLITE_OK &&
                          sqlite3_step(s) == SQLITE_DONE;
        sqlite3_finalize(s);
        s = nullptr;
        const char* virtualTable = "SELECT name FROM pragma_table_list WHERE type = 'virtual'";
        if (made && sqlite3_prepare_v2(scratch, virtualTable, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            index = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        }
        sqlite3_finalize(s);
        s = nullptr;
        if (!index.isEmpty() &&
            sqlite3_prepare_v2(scratch, "SELECT name FROM pragma_table_info(?1)", -1, &s, nullptr) == SQLITE_OK) {
            const QByteArray name = index.toUtf8();
            sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW) {
                fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            }
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(scratch);
    const QString prefix = TextIndexName(QString());
    if (fields.isEmpty() || !index.startsWith(prefix)) {
        return stored;
    }
    return TextIndexDefinition(index.mid(prefix.size()), fields);
}

// The leaf size a text index keeps (FTS5's own when it keeps none); 0 when it cannot be read.
int StoredLeafSize(sqlite3* db, const QString& index)
{
    constexpr int kFtsLeaf = 4050;
    const QByteArray sql = QStringLiteral("SELECT v FROM %1 WHERE k = 'pgsz'")
                               .arg(QuoteIdentifier(index + QStringLiteral("_config")))
                               .toUtf8();
    sqlite3_stmt* s = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(s);
        size = rc == SQLITE_ROW ? sqlite3_column_int(s, 0) : rc == SQLITE_DONE ? kFtsLeaf : 0;
    }
    sqlite3_finalize(s);
    return size;
}

// Makes text indexes of the file again from their tables' rows, in one transaction: every one (all), or
// only those an earlier version made (another definition or leaf size). The engine's check of the file
// does not read inside an index's pages, and the index's own check does not compare it with the rows, so
// in a file without page checksums a damaged or stale index is only ever mended by building it anew.
// False, and the file as it was, when an index cannot be rebuilt (its own pages are too damaged to be
// opened); another program writing the file throws err::RecordLocked.
bool RebuildTextIndexes(sqlite3* db, const QString& path, bool all)
{
    QStringList definitions;
    const QStringList indexes = TextIndexTables(db, &definitions);
    if (indexes.isEmpty()) {
        return true;
    }
    const int begun = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (IsBusy(begun)) {
        throw JetError(err::RecordLocked, QStringLiteral("\"%1\" is in use by another program (%2)")
                                              .arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    }
    bool ok = begun == SQLITE_OK;
    const int leafSize = TextIndexLeafSize(db);
    // An index made before places were kept is made with them (its triggers name it and stay).
    for (qsizetype i = 0; ok && i < indexes.size(); ++i) {
        const QString current = CurrentTextIndexDefinition(definitions[i]);
        bool refill = all;
        if (current != definitions[i]) {
            const QByteArray drop = QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(indexes[i])).toUtf8();
            ok = sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(db, current.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            refill = true;
        }
        refill = refill || StoredLeafSize(db, indexes[i]) != leafSize;
        if (ok && refill) {
            const QByteArray sql = RefillTextIndexSql(indexes[i], leafSize).toUtf8();
            ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        }
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok && sqlite3_get_autocommit(db) == 0) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

// Makes the text indexes of a file no program has open (a fresh copy) again from nothing, for indexes
// whose own pages are too damaged to be rebuilt in place: their tables dropped, their entry taken out
// of the schema, and each created anew from its definition and filled from the rows.
bool RemakeTextIndexes(const QString& file)
{
    const auto exec = [](sqlite3* db, const QString& sql) {
        return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, CheckedVfs()) == SQLITE_OK;
    QStringList definitions;
    QStringList indexes = ok ? TextIndexTables(db) : QStringList();
    ok = ok && exec(db, QStringLiteral("BEGIN"));
    for (const QString& index : indexes) {
        sqlite3_stmt* s = nullptr;
        ok = ok && sqlite3_prepare_v2(db,
                                      "SELECT type, name, sql FROM sqlite_schema WHERE name = ?1 OR (type = 'table' "
                                      "AND name IN (?1 || '_data', ?1 || '_idx', ?1 || '_docsize', ?1 || '_config', "
                                      "?1 || '_content'))",
                                      -1, &s, nullptr) == SQLITE_OK;
        QStringList parts;
        if (ok) {
            const QByteArray name = index.toUtf8();
            sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW) {
                const QString entry = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
                if (entry == index) {
                    definitions << CurrentTextIndexDefinition(
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))));
                } else {
                    parts << entry;
                }
            }
        }
        sqlite3_finalize(s);
        for (const QString& part : parts) {
            ok = ok && exec(db, QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(part)));
        }
        // The index's own entry holds no pages: taking it out of the schema leaves nothing behind.
        ok = ok && exec(db, QStringLiteral("PRAGMA writable_schema = ON"));
        sqlite3_stmt* remove = nullptr;
        ok = ok && sqlite3_prepare_v2(db, "DELETE FROM sqlite_schema WHERE type = 'table' AND name = ?1", -1, &remove,
                                      nullptr) == SQLITE_OK;
        if (ok) {
            const QByteArray name = index.toUtf8();
            sqlite3_bind_text(remove, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(remove) == SQLITE_DONE;
        }
        sqlite3_finalize(remove);
        exec(db, QStringLiteral("PRAGMA writable_schema = OFF"));
    }
    ok = ok && definitions.size() == indexes.size() && exec(db, QStringLiteral("COMMIT"));
    sqlite3_close_v2(db);
    db = nullptr;
    // A new connection reads the schema without the old entries.
    ok = ok && sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, CheckedVfs()) == SQLITE_OK;
    ok = ok && exec(db, QStringLiteral("BEGIN"));
    const int leafSize = ok ? TextIndexLeafSize(db) : 0;
    for (qsizetype i = 0; ok && i < indexes.size(); ++i) {
        ok = exec(db, definitions[i]) && exec(db, RefillTextIndexSql(indexes[i], leafSize));
    }
    ok = ok && exec(db, QStringLiteral("COMMIT"));
    sqlite3_close_v2(db);
    return ok;
}

// ---- repair ----

// The damaged file as it was, beside it, before anything is rebuilt: a byte copy (no program has the file
// open, and a page copy through SQLite would stop at the damage), complete before it gets its name.
QString KeepDamagedCopy(const QString& path)
{
    QString copy = path + QStringLiteral(".damaged.bak");
    for (int n = 2; QFileInfo::exists(copy); ++n) {
        copy = path + QStringLiteral(".damaged-%1.bak").arg(n);
    }
    const QString partial = copy + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(path, partial)) {
        QFile::remove(partial);
        throw JetError(err::DiskIo, QStringLiteral("Could not keep a copy of \"%1\" before repairing it").arg(path));
    }
    SwapIn(partial, copy);
    return copy;
}

class Statement {
public:
    Statement(sqlite3* db, const QByteArray& sql)
    {
        ok_ = sqlite3_prepare_v2(db, sql.constData(), -1, &s_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3_stmt* s_ = nullptr;
    bool ok_ = false;
};

// Every row id an intact index of the table holds: the rows the table had, read around its own pages.
// Empty when no index can be read whole.
std::vector<int64_t> RowIdsFromIndexes(sqlite3* db, const QString& table)
{
    std::vector<int64_t> best;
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
        if (rc == SQLITE_DONE && ids.size() > best.size()) {
            best = std::move(ids);
        }
    }
    std::sort(best.begin(), best.end());
    best.erase(std::unique(best.begin(), best.end()), best.end());
    return best;
}

// Copies every row of the table that can be read into the rebuilt file, in row id order, reading past
// damaged pages; returns how many rows could not be kept.
int CopyReadableRows(sqlite3* db, sqlite3* out, const QString& table, bool* ok)
{
    QStringList columns;
    {
        Statement s(db, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
        if (s.ok()) {
            const QByteArray name = table.toUtf8();
            sqlite3_bind_text(s.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(s.get()) == SQLITE_ROW) {
                columns << QuoteIdentifier(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0))));
            }
        }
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
    // Rows an index knows of that the scan did not reach: each is tried on its own, and those on damaged
    // pages are counted exactly.
    const std::vector<int64_t> known = RowIdsFromIndexes(db, table);
    std::sort(kept.begin(), kept.end());
    int missing = 0;
    for (const int64_t id : known) {
        if (std::binary_search(kept.begin(), kept.end(), id)) {
            continue;
        }
        sqlite3_reset(single.get());
        sqlite3_bind_int64(single.get(), 1, id);
        if (sqlite3_step(single.get()) == SQLITE_ROW) {
            const size_t before = kept.size();
            copy(single.get());
            if (kept.size() > before) {
                continue;
            }
        }
        ++missing;
    }
    if (!known.empty() || stretches == 0) {
        return missing;
    }
    return int(std::min<int64_t>(estimated, std::numeric_limits<int>::max()));
}

// Removes the rows whose related row did not survive (and then theirs), so that every relation holds.
void RemoveOrphans(sqlite3* out, QMap<QString, TableLoss>* losses)
{
    for (int round = 0; round < 32; ++round) {
        std::vector<std::pair<QString, int64_t>> orphans;
        {
            Statement check(out, "PRAGMA foreign_key_check");
            if (!check.ok()) {
                return;
            }
            while (sqlite3_step(check.get()) == SQLITE_ROW) {
                if (sqlite3_column_type(check.get(), 1) == SQLITE_NULL) {
                    continue;
                }
                orphans.emplace_back(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0))),
                    sqlite3_column_int64(check.get(), 1));
            }
        }
        if (orphans.empty()) {
            return;
        }
        for (const auto& [table, rowid] : orphans) {
            Statement remove(out,
                             QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(QuoteIdentifier(table)).toUtf8());
            sqlite3_bind_int64(remove.get(), 1, rowid);
            if (remove.ok() && sqlite3_step(remove.get()) == SQLITE_DONE && sqlite3_changes(out) == 1) {
                TableLoss& loss = (*losses)[table];
                loss.table = table;
                ++loss.orphans;
            }
        }
    }
}

} // namespace

namespace {

void CopyDatabaseChecking(const QString& source, const QString& destination, const CheckProgress* check)
{
    if (QFileInfo::exists(destination)) {
        throw JetError(err::DatabaseExists, QStringLiteral("Database \"%1\" already exists").arg(destination));
    }
    if (!QFileInfo(source).isFile()) {
        throw JetError(err::FileNotFound, QStringLiteral("Could not find file \"%1\"").arg(source));
    }
    // A copy cut off by a kill leaves only this name, which the next copy clears.
    const QString partial = destination + QStringLiteral(".partial");
    QFile::remove(partial);
    QFile::remove(partial + QStringLiteral("-journal"));
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    struct Closer {
        sqlite3*& a;
        sqlite3*& b;
        ~Closer()
        {
            sqlite3_close_v2(a);
            sqlite3_close_v2(b);
        }
    } closer{from, to};
    int rc = sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, CheckedVfs());
    if (rc != SQLITE_OK) {
        ThrowSqlite(nullptr, rc, source);
    }
    sqlite3_extended_result_codes(from, 1);
    sqlite3_busy_timeout(from, LockWaitMilliseconds());
    if (sqlite3_exec(from, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK) {
        ThrowSqlite(from, sqlite3_errcode(from), QStringLiteral("copy of \"%1\"").arg(source));
    }
    rc = sqlite3_open_v2(partial.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, CheckedVfs());
    if (rc != SQLITE_OK) {
        QFile::remove(partial);
        throw JetError(err::CannotOpen, QStringLiteral("Could not create \"%1\"").arg(partial));
    }
    sqlite3_extended_result_codes(to, 1);
    // The pages are copied with their reserve: a copy of a file with checksums keeps them.
    if (ChecksumKindOf(from) != ChecksumKind::None) {
        StampFromNow(to);
    }
    // The copy's commit syncs it to the disk before it gets its name.
    sqlite3_exec(to, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(to));
        sqlite3_close_v2(to);
        to = nullptr;
        QFile::remove(partial);
        throw JetError(err::DiskIo, QStringLiteral("Could not copy \"%1\": %2").arg(source, why));
    }
    // All pages in one step: the copy is one state of the source. A writer's commit in progress is waited for.
    WorkProgress progress(check ? *check : CheckProgress());
    {
        const PagesReadWatch watch = progress.Part(from, 0, check ? 40 : 100, PageCount(from));
        for (int waited = 0;; waited += 50) {
            rc = sqlite3_backup_step(backup, -1);
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || waited >= LockWaitMilliseconds()) {
                break;
            }
            QThread::msleep(50);
        }
    }
    sqlite3_backup_finish(backup);
    const int finished = sqlite3_errcode(to);
    const QString why = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(to);
    to = nullptr;
    if (rc != SQLITE_DONE || finished != SQLITE_OK) {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-journal"));
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
            throw JetError(err::RecordLocked, QStringLiteral("Could not copy \"%1\": %2").arg(source, why));
        }
        if (rc == SQLITE_IOERR_DATA) {
            throw JetError(err::NotADatabase, QStringLiteral("Could not copy \"%1\": %2").arg(source, why));
        }
        throw JetError(err::DiskIo,
                       QStringLiteral("Could not copy \"%1\" to \"%2\": %3").arg(source, destination, why));
    }
    // The copy holds the source's pages as they are: its check is the source's, and holds no lock of it.
    if (check) {
        const auto dropCopy = [&] {
            sqlite3_close_v2(to);
            to = nullptr;
            QFile::remove(partial);
        };
        try {
            rc = sqlite3_open_v2(partial.toUtf8().constData(), &to, SQLITE_OPEN_READONLY, CheckedVfs());
            if (rc != SQLITE_OK) {
                ThrowSqlite(to, rc, partial);
            }
            sqlite3_extended_result_codes(to, 1);
            CheckWholeFile(to, source, progress, 40, 100);
        } catch (const JetError& error) {
            dropCopy();
            if (error.number() != err::NotADatabase) {
                throw;
            }
            // A copy that fails where its source passes was spoilt on its way to the disk.
            WorkProgress quiet{CheckProgress()};
            CheckWholeFile(from, source, quiet, 0, 100);
            throw JetError(
                err::DiskIo,
                QStringLiteral("The copy of \"%1\" at \"%2\" does not read back as written").arg(source, destination));
        } catch (...) {
            dropCopy();
            throw;
        }
        sqlite3_close_v2(to);
        to = nullptr;
    }
    SwapIn(partial, destination);
}

} // namespace

void CopyDatabase(const QString& source, const QString& destination)
{
    CopyDatabaseChecking(source, destination, nullptr);
}

void CopyCheckedDatabase(const QString& source, const QString& destination, const CheckProgress& progress)
{
    CopyDatabaseChecking(source, destination, &progress);
}

void RemoveDatabaseFile(const QString& path)
{
    FileLock lock;
    ExclusiveOrThrow(lock, path);
    for (const QString& file : {path, path + QStringLiteral("-journal")}) {
        if (QFileInfo::exists(file) && !QFile::remove(file)) {
            throw JetError(err::DiskIo, QStringLiteral("Could not remove \"%1\"").arg(file));
        }
    }
    QFile::remove(LockFilePath(path));
}

void MoveDatabaseFile(const QString& from, const QString& to)
{
    if (!QFileInfo(from).isFile()) {
        throw JetError(err::FileNotFound, QStringLiteral("Could not find file \"%1\"").arg(from));
    }
    FileLock lock;
    ExclusiveOrThrow(lock, from);
    if (QFileInfo::exists(to)) {
        RemoveDatabaseFile(to);
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec) {
        throw JetError(err::DiskIo,
                       QStringLiteral("Could not rename \"%1\": %2").arg(from, QString::fromStdString(ec.message())));
    }
    QFile::remove(LockFilePath(from));
}

void ReplaceDatabaseFile(const QString& replacement, const QString& target)
{
    if (!QFileInfo(replacement).isFile()) {
        throw JetError(err::FileNotFound, QStringLiteral("Could not find file \"%1\"").arg(replacement));
    }
    FileLock targetLock;
    ExclusiveOrThrow(targetLock, target);
    FileLock lock;
    ExclusiveOrThrow(lock, replacement);
    // A program that does not take the lock file (any other SQLite client) still takes the engine's lock:
    // while it holds it, nothing of the target is removed or renamed, and once it is ours nobody writes a
    // journal beside it until the replacement is in place.
    EngineExclusiveLock engineLock(target);
    const QString journal = target + QStringLiteral("-journal");
    if (QFileInfo::exists(journal) && !QFile::remove(journal)) {
        throw JetError(err::DiskIo, QStringLiteral("Could not remove \"%1\"").arg(journal));
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(replacement.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) {
        throw JetError(
            err::DiskIo,
            QStringLiteral("Could not replace \"%1\": %2").arg(target, QString::fromStdString(ec.message())));
    }
    lock.Release();
    QFile::remove(LockFilePath(replacement));
}

namespace {

// A text index made anew smaller than the one copied (its leaves sized anew, its deleted entries gone)
// leaves the pages it gave up free in the compacted copy: when they are a hundredth of it or more, the
// copy is copied once more without them. A second copy that fails leaves the first as it is.
void TakeOutFreePages(const QString& fresh)
{
    sqlite3* copy = nullptr;
    if (sqlite3_open_v2(fresh.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE, CheckedVfs()) != SQLITE_OK) {
        sqlite3_close_v2(copy);
        return;
    }
    const int64_t free = PragmaNumber(copy, "PRAGMA freelist_count");
    if (free == 0 || free * 100 < PageCount(copy)) {
        sqlite3_close_v2(copy);
        return;
    }
    const QString again = fresh + QStringLiteral(".again");
    QFile::remove(again);
    try {
        VacuumInto(copy, again);
        sqlite3_close_v2(copy);
        copy = nullptr;
        SwapIn(again, fresh);
    } catch (const JetError&) {
        sqlite3_close_v2(copy);
        QFile::remove(again);
    }
}

} // namespace

void CompactDatabase(const QString& source, const QString& destination, const CheckProgress& progress)
{
    if (QFileInfo::exists(destination)) {
        throw JetError(err::DatabaseExists, QStringLiteral("Database \"%1\" already exists").arg(destination));
    }
    FileLock lock;
    ExclusiveOrThrow(lock, source);
    sqlite3* db = OpenForMaintenance(source);
    try {
        // A copy rebuilds the indexes from the rows: a damaged file would be copied on as a sound one.
        WorkProgress parts(progress);
        CheckWholeFile(db, source, parts, 0, 50);
        VacuumInto(db, destination, parts, 50, 100);
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(destination);
        throw;
    }
    sqlite3_close_v2(db);
}

void CompactDatabaseInPlace(const QString& path)
{
    CompactDatabaseInPlace(path, path + QStringLiteral(".compact"));
}

void CompactDatabaseInPlace(const QString& path, const QString& fresh, const CheckProgress& progress)
{
    FileLock lock;
    ExclusiveOrThrow(lock, path);
    QFile::remove(fresh);
    sqlite3* db = OpenForMaintenance(path);
    WorkProgress parts(progress);
    // Pages of a file with the current checksums are each checked as the copy reads them, its text
    // indexes' too; an index of such a file is copied as it is unless an earlier version made it.
    const bool checked = ChecksumKindOf(db) == ChecksumKind::Current;
    try {
        CheckWholeFile(db, path, parts, 0, 50);
        VacuumInto(db, fresh, parts, 50, 95);
    } catch (...) {
        sqlite3_close_v2(db);
        QFile::remove(fresh);
        throw;
    }
    sqlite3_close_v2(db);
    // The copy takes the text indexes' pages as they are: an index whose pages nothing checked is made
    // anew in it, damaged or not.
    sqlite3* copy = nullptr;
    bool rebuilt = sqlite3_open_v2(fresh.toUtf8().constData(), &copy, SQLITE_OPEN_READWRITE, CheckedVfs()) == SQLITE_OK;
    rebuilt = rebuilt && RebuildTextIndexes(copy, fresh, !checked);
    sqlite3_close_v2(copy);
    rebuilt = rebuilt || RemakeTextIndexes(fresh);
    if (!rebuilt) {
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        throw JetError(err::NotADatabase,
                       QStringLiteral("\"%1\" is damaged: its text index cannot be read to be compacted").arg(path));
    }
    TakeOutFreePages(fresh);
    SwapIn(fresh, path);
    parts.Tell(100);
}

namespace {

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
using RowCopier = std::function<int(sqlite3* out, const QString& table, bool* ok)>;

// Builds fresh from schema and the rows copier gives each table, the text indexes made anew, the rows
// whose related row was lost removed, the autonumbers counting on from counters (name, last number);
// its losses by table. ready runs on the rebuilt file before it is committed. Throws, fresh removed,
// when it cannot be made.
QMap<QString, TableLoss> Rebuild(const QString& path, const QString& fresh, const std::vector<SchemaEntry>& schema,
                                 const RowCopier& copier, const std::vector<std::pair<QString, int64_t>>& counters,
                                 const std::function<void(sqlite3* out)>& ready)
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
        const int unreadable = copier(out, e.name, &ok);
        if (unreadable > 0) {
            losses[e.name].table = e.name;
            losses[e.name].unreadable = unreadable;
        }
    }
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
    RemoveOrphans(out, &losses);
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
        QFile::remove(fresh);
        QFile::remove(fresh + QStringLiteral("-journal"));
        throw JetError(err::NotADatabase, QStringLiteral("\"%1\" could not be rebuilt").arg(path));
    }
    return losses;
}

void AddLosses(const QMap<QString, TableLoss>& losses, RepairResult* result)
{
    for (const TableLoss& loss : losses) {
        result->losses.append(loss);
        result->rowsLost += loss.unreadable + loss.orphans;
    }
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
        return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()
                   ? Value(int32_t(n))
                   : Value(double(n));
    }
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(s, column));
    case SQLITE_TEXT:
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                       sqlite3_column_bytes(s, column)));
    case SQLITE_BLOB:
        return Value(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, column)),
                                sqlite3_column_bytes(s, column)));
    default:
        return Value();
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
            Statement read(out, QStringLiteral("SELECT tbl FROM %1 WHERE rowid = ?1").arg(QuoteIdentifier(tree)).toUtf8());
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
            Statement read(out, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(QuoteIdentifier(tree)).toUtf8());
            for (const int64_t id : owner->second.rowIds) {
                page.rowIds.append(id);
                if (!read.ok() || !listed.insert({tree.toLower(), id}).second) {
                    continue;
                }
                sqlite3_reset(read.get());
                sqlite3_bind_int64(read.get(), 1, id);
                if (sqlite3_step(read.get()) != SQLITE_ROW) {
                    continue; // not kept: counted with the losses
                }
                RowToCheck row;
                row.table = tree;
                row.rowId = id;
                for (int c = 0; c < sqlite3_column_count(read.get()); ++c) {
                    row.fields << QString::fromUtf8(sqlite3_column_name(read.get(), c));
                    row.values << PlainValue(read.get(), c);
                }
                result->rowsToCheck.append(row);
            }
        }
        result->failedPages.append(page);
    }
}

// What every page of the file's b-trees holds, by the schema's first pages (and the schema's own at 1).
std::map<int64_t, PageOwner> OwnersBySchema(FilePages& file, const std::vector<SchemaEntry>& schema)
{
    std::map<int64_t, PageOwner> owners;
    std::vector<std::pair<int64_t, PageOwner>> trees{{1, {QStringLiteral("sqlite_schema"), false, {}}}};
    for (const SchemaEntry& e : schema) {
        if (e.root > 1 && (e.type == "table" || e.type == "index")) {
            trees.push_back({e.root, {e.type == "index" ? e.tableName : e.name, e.type == "index", {}}});
        }
    }
    for (const auto& [root, tree] : trees) {
        for (const TreePage& page : file.Tree(root)) {
            owners.emplace(page.page, PageOwner{tree.tree, tree.index, page.rowIds});
        }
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
                     int rowIdColumn, bool* ok)
{
    QStringList columns;
    {
        Statement s(out, "SELECT name FROM pragma_table_info(?1) ORDER BY cid");
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(s.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        while (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW) {
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
        }
    }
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
    if (!insert.ok()) {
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
            }
        }
    }
    return lost;
}

// The file's own schema cannot be read: the program's tables, with the rows found in the file's pages.
RepairResult RepairFromPages(const QString& path, const ProgramSchema& programSchema, const QString& why)
{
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
    std::vector<SalvageTable> tables;
    for (const SchemaEntry& e : schema) {
        if (e.type != "table" || e.root <= 0 || e.sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive)) {
            continue;
        }
        SalvageTable table;
        table.name = e.name;
        table.kept = !TextIndexPart(e.name) && !e.name.startsWith(QLatin1String("_jet_")) &&
                     !e.name.startsWith(QLatin1String("sqlite_"));
        Statement columns(made.db, "SELECT type, pk FROM pragma_table_info(?1) ORDER BY cid");
        const QByteArray name = e.name.toUtf8();
        sqlite3_bind_text(columns.get(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        int keys = 0;
        int key = -1;
        for (int cid = 0; columns.ok() && sqlite3_step(columns.get()) == SQLITE_ROW; ++cid) {
            const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0)));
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
    const FoundTables found = FindTables(file, tables);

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
    const auto copier = [&](sqlite3* out, const QString& table, bool* ok) {
        if (table.startsWith(QLatin1String("_jet_"))) {
            return CopyReadableRows(made.db, out, table, ok); // the catalogue of the program's tables
        }
        const auto leaves = found.leaves.find(table);
        const auto t = std::find_if(tables.begin(), tables.end(), [&](const SalvageTable& s) { return s.name == table; });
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
    QMap<QString, TableLoss> losses = Rebuild(path, fresh, schema, copier, counters, report);
    if (found.untoldRows > 0) {
        losses[QString()].unreadable += int(std::min<int64_t>(found.untoldRows, std::numeric_limits<int>::max()));
    }
    pages.reset();
    QFile::remove(path + QStringLiteral("-journal"));
    SwapIn(fresh, path);
    AddLosses(losses, &result);
    return result;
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
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

RepairResult RepairDatabase(const QString& path, const ProgramSchema& programSchema)
{
    FileLock lock;
    ExclusiveOrThrow(lock, path);
    // Read as it is, pages that fail their checksum too (counted): the rows are salvaged from them.
    sqlite3* db = nullptr;
    try {
        db = OpenForMaintenance(path, SalvageVfs());
    } catch (const JetError& error) {
        if (error.number() != err::NotADatabase || !programSchema || !IsDatabaseFile(path)) {
            throw;
        }
        return RepairFromPages(path, programSchema, error.text());
    }
    RepairResult result;
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};

    QStringList problems;
    {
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
    if (problems == QStringList{QStringLiteral("ok")} && ChecksumMismatches(db) == 0 &&
        RebuildTextIndexes(db, path, true)) {
        if (!HasPageChecksums(db)) {
            QFile::remove(fresh);
            try {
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
        return RepairFromPages(path, programSchema, why);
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
    const auto copier = [&](sqlite3* out, const QString& table, bool* ok) {
        return CopyReadableRows(db, out, table, ok);
    };
    // The pages that failed their check, by what they held: read page by page where any did.
    const auto report = [&](sqlite3* out) {
        std::vector<int64_t> failed = FailedPages(db);
        if (failed.empty()) {
            return;
        }
        FilePages file(path);
        const std::map<int64_t, PageOwner> owners = OwnersBySchema(file, schema);
        const std::vector<int64_t> more = file.FailedPages();
        failed.insert(failed.end(), more.begin(), more.end());
        DescribeFailedPages(failed, owners, out, true, &result);
    };
    const QMap<QString, TableLoss> losses = Rebuild(path, fresh, schema, copier, counters, report);
    sqlite3_close_v2(db);
    closer.db = nullptr;
    QFile::remove(path + QStringLiteral("-journal"));
    SwapIn(fresh, path);
    AddLosses(losses, &result);
    return result;
}

} // namespace platform::jet
