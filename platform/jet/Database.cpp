/*
 * Carries out schema changes on SQLite files through a Database handle and keeps transactions in
 * step across the open databases of a Workspace. A column's definition lives in two places, the
 * SQLite table and its row in _jet_fields, and relations live both in _jet_relations and as
 * foreign keys of the child table, so the methods write both sides together. A schema method
 * typically fetches the connection, looks up the table's stored spelling, checks the request, and
 * then makes the change inside Connection::Atomic. Changes that ALTER TABLE cannot make go through
 * RebuildTable, which copies the rows into a new table. Workspace counts nesting levels, and a
 * connection takes part in a level when its own depth matches.
 */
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

// SQLite index names share one namespace per database, so two tables could not both have an index
// of the same name. Putting the table in front keeps them apart: index ByDate on Orders is stored
// as Orders|ByDate, and ReadIndexes takes the prefix off again.
QString IndexSqlName(const QString& table, const QString& index)
{
    return table + '|' + index;
}

// Creating, extending, rebuilding and temporary copying of tables share this text, so a column is
// declared alike whichever way it came about.
QString ColumnDefinition(const FieldDef& f)
{
    return QuoteIdentifier(f.name) + ' ' + StoredTypeDeclaration(f);
}

// Works on its own copy and returns the corrected field, so the caller's definition stays as it
// was. It throws for a field that cannot be stored, and callers run it before their first
// statement so that a bad definition changes nothing.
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
        // Whatever size the caller gave for these types is overwritten, so a Long passed with size
        // 200 still ends up with the default of its type.
        f.size = DefaultSize(f.type);
        break;
    case dbText:
        // Zero stands for a size not given and becomes 50 before the range is checked. So 0 passes
        // as 50 and 255 passes as it is, while -1 and 256 throw.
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
    // The flag has a meaning for texts alone; clearing it here keeps a stray true out of the
    // catalogue row of, say, a Date field.
    if (f.type != dbText && f.type != dbMemo) {
        f.allowZeroLength = false;
    }
    return f;
}

// INSERT OR REPLACE lets one statement serve both for a new field and for a changed one:
// SetFieldSize and SetAllowZeroLength write a whole new row in place of the old. The names are
// bound as given, so callers pass the stored spelling of the table.
void WriteCatalogueField(Connection& c, const QString& table, const FieldDef& f)
{
    Stmt s = c.Prepare(std::string("INSERT OR REPLACE INTO _jet_fields (tbl, fld, type, size, attributes, zerolength, "
                                   "required) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    s.BindAll({table, f.name, int64_t(f.type), int64_t(f.size), int64_t(f.attributes),
               int64_t(f.allowZeroLength ? 1 : 0), int64_t(f.required ? 1 : 0)});
    s.Step();
}

// Gives the relations in the order they were added. A database without the catalogue tables has no
// relations, and the early return avoids preparing a statement on a table that does not exist.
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
        // The field pairs are packed in one text, parent before child. "Id=CustomerId;Region=Area"
        // gives the pairs Id, CustomerId and Region, Area; the split is at the first equals sign,
        // and the rest belongs to the child's name.
        for (const QString& pair : text(4).split(';', Qt::SkipEmptyParts)) {
            r.AppendField(pair.section('=', 0, 0), pair.section('=', 1));
        }
        out.append(r);
    }
    return out;
}

// The clause belongs in the CREATE TABLE of the child, while each pair holds the parent's field
// first. A relation from Customers.Id to Orders.CustomerId therefore becomes FOREIGN KEY
// ("CustomerId") REFERENCES "Customers" ("Id") among the definitions of Orders.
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
    // Without a cascade flag no action is written, and SQLite then refuses to delete or renumber a
    // parent row that child rows still refer to, as long as foreign keys are enforced.
    if (r.attributes & dbRelationDeleteCascade) {
        sql += QStringLiteral(" ON DELETE CASCADE");
    }
    if (r.attributes & dbRelationUpdateCascade) {
        sql += QStringLiteral(" ON UPDATE CASCADE");
    }
    return sql;
}

// Asks SQLite itself, as the catalogue holds no rows for indexes. Origin 'c' selects those made by
// CREATE INDEX and leaves out the automatic ones behind UNIQUE and PRIMARY KEY constraints.
QList<IndexDef> ReadIndexes(Connection& c, const QString& table)
{
    QList<IndexDef> out;
    Stmt s = c.Prepare(
        std::string("SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin = 'c' ORDER BY seq DESC"));
    s.Bind(1, table);
    while (s.Step()) {
        const QString sqlName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
        IndexDef ix;
        // Undoes IndexSqlName by cutting at the first bar: Orders|ByDate becomes ByDate. An index
        // without a bar, made by another program for example, keeps its whole name.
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

// Compares without regard to order or case, so (Region, Id) matches (id, region). That suits
// foreign keys, since SQLite accepts a unique index over the parent's columns in whatever order it
// lists them.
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

} // namespace

// ---- text indexes ----

// The size of a text index's leaves: as large as a page of the file keeps whole in one row. FTS5's own
// size (4050 bytes) fills a page of 4096 without a reserve; the checksum's reserve takes its bytes off every
// page, and a leaf of that size would then spill into an overflow page, two reads for one. A file still
// without checksums is sized as one with them (it gets them at its next Compact).
int detail::TextIndexLeafSize(sqlite3* db)
{
    constexpr int kFtsLeaf = 4050;
    constexpr int kFtsPage = 4096;
    int pageSize = kFtsPage;
    sqlite3_stmt* s = nullptr;
    // If the page size cannot be read, the value set above stays and the file is treated as having
    // pages of 4096 bytes. Finalizing a null statement is allowed, so the failed case needs no
    // branch of its own.
    if (sqlite3_prepare_v2(db, "PRAGMA main.page_size", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        pageSize = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    int reserve = -1; // asks for the reserve the file has, or gets at its next rewrite
    sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
    // Covers both a file with a smaller reserve and a failed file control, which leaves the -1 in
    // place: either way the room for the checksum is counted.
    reserve = std::max(reserve, int(kChecksumBytes));
    // The difference of the two constants, 46 bytes, is what a page needs beside the leaf. With
    // pages of 4096 and a reserve of 8 this gives 4096 - 8 - 46 = 4042; with pages of 8192 the
    // result would be 8138, and the cap holds it at 4050.
    return std::min(kFtsLeaf, pageSize - reserve - (kFtsPage - kFtsLeaf));
}

// The statements that fill a text index anew from its table's rows, its leaf size (TextIndexLeafSize of
// its file) set first, kept in the index for every later write to it too.
QString detail::RefillTextIndexSql(const QString& index, int leafSize)
{
    // FTS5 takes its commands as inserts into a column named like the index itself, which is why
    // the name appears twice in each statement. 'rebuild' throws away the index's entries and
    // reads the content table afresh, so it can be repeated at no risk of double entries.
    return QStringLiteral("INSERT INTO %1 (%1, rank) VALUES ('pgsz', %2); INSERT INTO %1 (%1) VALUES ('rebuild')")
        .arg(QuoteIdentifier(index), QString::number(leafSize));
}

// The index's virtual table over the fields, as the layer makes it now.
QString detail::TextIndexDefinition(const QString& table, const QStringList& fields)
{
    QStringList columns;
    for (const QString& f : fields) {
        columns << QuoteIdentifier(f);
    }
    QString content = table;
    // The table name stands inside a single-quoted option here, not as an identifier, so its
    // quotes are doubled: Men's becomes Men''s.
    content.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', %4)")
        .arg(QuoteIdentifier(TextIndexName(table)), columns.join(", "), content, QLatin1String(kTextIndexOptions));
}

namespace {

// A trigram index (FTS5, folding case, with the column and place of each piece) over fields of a table, holding
// no text of its own: it reads the table's rows, and triggers keep it as rows come, change and go.
void RebuildTextIndex(Connection& c, const QString& index)
{
    c.Exec(RefillTextIndexSql(index, TextIndexLeafSize(c.db())));
}

// The triggers belong to the indexed table, not to the virtual one. Dropping the index alone would
// leave them behind, and the next insert into the table would fail on a missing target. IF EXISTS
// throughout lets callers use this on a table without a text index.
void DropTextIndex(Connection& c, const QString& table)
{
    const QString index = TextIndexName(table);
    for (const char* event : {"_insert", "_delete", "_update"}) {
        c.Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QuoteIdentifier(index + QLatin1String(event))));
    }
    c.Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QuoteIdentifier(index)));
}

// Builds the column lists once and sets them into the virtual table and three triggers, then fills
// the index. The statements have no IF NOT EXISTS, so an earlier index must be dropped first, as
// CreateTextIndex does. The field names must be the stored ones, without repeats.
void MakeTextIndex(Connection& c, const QString& table, const QStringList& fields)
{
    const QString index = TextIndexName(table);
    const QString name = QuoteIdentifier(index);
    QStringList columns;
    QStringList fresh;
    QStringList old;
    // A changed row id counts as a change too, because the index finds its rows by that id.
    QStringList changed{QStringLiteral("old.rowid IS NOT new.rowid")};
    for (const QString& f : fields) {
        const QString column = QuoteIdentifier(f);
        columns << column;
        fresh << QStringLiteral("new.") + column;
        old << QStringLiteral("old.") + column;
        // IS NOT also compares Nulls, where <> would give Null and the trigger would not fire for
        // a text set from or to Null. The binary collation makes a change of case alone count,
        // whatever collation the column has.
        changed << QStringLiteral("old.%1 IS NOT new.%1 COLLATE BINARY").arg(column);
    }
    c.Exec(TextIndexDefinition(table, fields));
    const QString into = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, %3);")
                             .arg(name, columns.join(", "), fresh.join(", "));
    // The index holds no text of its own, so FTS5 has to be told the old values to find the pieces
    // it must remove. Values that differ from those indexed would leave wrong entries behind.
    const QString out = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.rowid, %3);")
                            .arg(name, columns.join(", "), old.join(", "));
    const QString target = QuoteIdentifier(table);
    c.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
               .arg(QuoteIdentifier(index + QLatin1String("_insert")), target, into));
    c.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END")
               .arg(QuoteIdentifier(index + QLatin1String("_delete")), target, out));
    // The old entry is taken out before the new one goes in, since both usually have the same row
    // id. The WHEN condition spares updates that touch no indexed column the cost of both steps.
    c.Exec(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2 WHEN %3 BEGIN %4 %5 END")
               .arg(QuoteIdentifier(index + QLatin1String("_update")), target, changed.join(QStringLiteral(" OR ")),
                    out, into));
    // Triggers see only rows written from now on; the rows already in the table come in through
    // this rebuild.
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
    // SQLite cannot add a table-level foreign key to an existing table, nor drop one, so the list
    // given here decides which keys the new table has. A relation left out of it loses its key.
    for (const RelationDef& r : asChild) {
        definitions << ForeignKeyClause(r);
    }
    // The _jet_ prefix keeps the working table out of TableNames, and AppendTableDef refuses such
    // names, so it cannot meet a user's table.
    const QString temp = QStringLiteral("_jet_rebuild");
    // Indexes and triggers (those of the text index among them) go with the old table; made again after.
    std::vector<QString> indexSql;
    {
        // This must be read before the drop, which removes these rows from the schema. Automatic
        // indexes have no SQL and come back with CREATE TABLE. The sort puts indexes (0) before
        // triggers (1).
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
        // SQLite makes sqlite_sequence when the first AUTOINCREMENT table is created. In a
        // database that has had none, preparing the query fails; there is then no counter to keep,
        // and sequence stays -1.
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
    // A field without a source is left out of both lists, so SQLite fills it by itself. Fields
    // Name and Id with sources Name and empty copy Name alone, and each row gets its Id as it is
    // inserted.
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!sources[i].isEmpty()) {
            into << QuoteIdentifier(fields[i].name);
            from << QuoteIdentifier(sources[i]);
        }
    }
    if (!into.isEmpty()) {
        // Copying in row id order keeps the rows in their old sequence and makes a new autonumber
        // count along it.
        c.Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 ORDER BY rowid")
                   .arg(temp, into.join(", "), from.join(", "), QuoteIdentifier(table)));
    } else {
        c.Exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(temp)); // placeholder, removed below
        c.Exec(QStringLiteral("DELETE FROM %1").arg(temp));
    }
    c.Exec(QStringLiteral("DROP TABLE %1").arg(QuoteIdentifier(table)));
    // Foreign keys of other tables name their parent by its name, so they refer to the new table
    // as soon as it carries the old one's.
    c.Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, QuoteIdentifier(table)));
    // The saved statements name the table by its final name and would fail before the rename.
    for (const QString& sql : indexSql) {
        c.Exec(sql);
    }
    if (!textIndex.isEmpty()) {
        // Row ids may have changed (a new autonumber numbers the rows): the index is read again.
        RebuildTextIndex(c, textIndex);
    }
    // The copy sets the counter to the highest number it inserted, which may be lower than it was.
    // If rows 8 to 12 were deleted and 7 is the last one left, the counter goes back up to 12 and
    // the next row gets 13, not a number used before. A table that no longer has an autonumber has
    // no row here, and the update does nothing.
    if (sequence >= 0) {
        Stmt s = c.Prepare(std::string("UPDATE sqlite_sequence SET seq = max(seq, ?2) WHERE name = ?1"));
        s.BindAll({table, sequence});
        s.Step();
    }
    // Cleared first, because writing the current fields would not remove the row of a field that
    // the rebuild dropped.
    Stmt clear = c.Prepare(std::string("DELETE FROM _jet_fields WHERE tbl = ?1"));
    clear.Bind(1, table);
    clear.Step();
    for (const FieldDef& f : fields) {
        WriteCatalogueField(c, table, f);
    }
    c.SchemaChanged();
}

// Each field is its own source, so rows and columns stay as they are and just the foreign keys
// change to those in asChild.
void RebuildWithRelations(Connection& c, const TableInfo& info, const QList<RelationDef>& asChild)
{
    std::vector<FieldDef> fields(info.fields.begin(), info.fields.end());
    std::vector<QString> sources;
    for (const FieldDef& f : fields) {
        sources.push_back(f.name);
    }
    RebuildTable(c, info.name, fields, sources, asChild);
}

// Finds the relations whose keys stand in this table's own definition. A rebuild needs the full
// list, or a key would vanish from the table while the catalogue still showed its relation.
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
// Copies share one connection, so Close on one of them closes the database for the others as well.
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

// The gate through which the methods below reach SQLite: a handle that was default-constructed or
// has been closed throws ObjectClosed here, before anything is dereferenced.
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
    // An underscore in LIKE matches any character, so it is escaped to mean itself; otherwise a
    // user's table such as sqlitexdata would be hidden too. Temporary tables do not appear, as
    // they are listed in a schema table of their own.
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

// Fields come from the connection's table information, indexes are read from SQLite at each call.
// A text index is not part of the result; TextIndexFields tells about that.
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

// Names, field types, the number of autonumbers and the fields of each index are checked before
// the first statement. The table, its catalogue rows and its indexes are then made in one Atomic
// call, so a failure such as a refused index does not leave a table half described.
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
        // The normalized copies are what gets created and catalogued, so a Text field of size 0 is
        // recorded with 50.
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
        // Has to come first, since WriteCatalogueField inserts into a table that a database may
        // not have yet.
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
                // Takes the spelling of the field's definition rather than that of the index. The
                // check before the transaction has made sure FindField finds one here, so the
                // pointer is not null.
                cols << QuoteIdentifier(tableDef.FindField(f)->name);
            }
            c.Exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                       .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                            QuoteIdentifier(IndexSqlName(name, ix.name)), QuoteIdentifier(name), cols.join(", ")));
        }
        c.SchemaChanged();
    });
}

// The copy has the stored table's columns and indexes but none of its rows, foreign keys or text
// index.
void Database::CreateTemporaryTable(const QString& table)
{
    Connection& c = connection();
    auto info = c.Table(table);
    // Read before the temporary table is made: afterwards the unqualified name would lead to the
    // new table, which has no indexes yet.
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
        // In SQLite's syntax the schema goes before the index name, and the table after ON must
        // stand without one.
        c.Exec(QStringLiteral("CREATE %1INDEX temp.%2 ON %3 (%4)")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                        QuoteIdentifier(IndexSqlName(info->name, ix.name)), QuoteIdentifier(info->name),
                        cols.join(", ")));
    }
    c.SchemaChanged();
    c.Touch();
}

// The names come in the order of the table's fields, which can differ from the order in which they
// were passed to CreateTextIndex.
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

// Replaces the text index a table may already have; the two are not merged, so fields must name
// everything that should be searchable. The checks come first, and a wrong field leaves the
// existing index in place.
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
        // Compared by the stored name, so a field listed twice gives one column instead of a
        // definition with the same column repeated.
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

// A table that is the parent of a relation cannot go, since other rows may refer to it. One that
// is just the child can, and its relations go with it: with Orders referring to Customers,
// deleting Customers throws, while deleting Orders also removes the relation.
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
        // Dropping the table would take the triggers along but leave the index's virtual table,
        // whose content would then be missing.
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

// An ordinary field is added in place by ALTER TABLE, and an autonumber through a rebuild. Both
// ways end with the new field in the catalogue.
void Database::AppendField(const QString& table, const FieldDef& field)
{
    Connection& c = connection();
    auto info = c.Table(table);
    const FieldDef f = Normalized(field);
    if (info->Find(f.name) >= 0) {
        throw JetError(err::FieldExists,
                       QStringLiteral("Field \"%1\" is already in table \"%2\"").arg(f.name, info->name));
    }
    // An autonumber is the table's primary key in SQLite, and ADD COLUMN cannot add one.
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
        // The empty source tells RebuildTable to copy nothing into the new field, so existing rows
        // are numbered in row id order: three rows get 1, 2 and 3.
        sources.push_back(QString());
        const QList<RelationDef> relations = RelationsAsChild(c, info->name);
        // The last argument asks Atomic for the mode with foreign keys off that RebuildTable
        // depends on; with them on, dropping the old table could delete or block on child rows.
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

// A field still used by an index, the text index or a relation is refused, so those must be
// deleted first. The checks name the obstacle, which is more use to the caller than SQLite's own
// refusal of the statement.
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
            // The field may be on either side of the relation: the first of a pair belongs to the
            // parent table, the second to the child.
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
    // DROP COLUMN refuses a primary key, which is what an autonumber is, so the table is rebuilt
    // from its remaining fields. They keep their values, and relations in which this table is the
    // child are written again.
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

// The column itself stays untouched; the new size goes into the catalogue row. Normalized applies
// the usual rules, so 0 means 50 and anything else outside 1 to 255 throws.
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
        // Shrinking must not leave texts over the limit: with a new size of 20, one text of 21
        // characters is enough to throw, and the catalogue keeps the old size. Null has no length
        // and is not counted. The count is made inside the same Atomic call as the write it
        // guards.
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

// Changes the catalogue row and does not look at the rows of the table: empty texts already stored
// remain when allow becomes false.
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

// Index names need to differ within their table alone, without regard to case. The columns keep
// the order given, which decides what searches the index can serve.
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
    // No catalogue row is written, because ReadIndexes gets indexes from SQLite. A unique index
    // over rows that already hold duplicates is refused by SQLite, and the error ends the call.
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
            // Points into indexes, so that list has to outlive the last use of found further down.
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
        // SQLite needs a unique index over the parent's fields to check a foreign key; without it,
        // writes to the related tables fail with a key mismatch. An index that is not unique
        // cannot serve a relation and may go.
        if (found->unique && r.table.compare(info->name, Qt::CaseInsensitive) == 0 &&
            SameFieldSet(parentFields, found->fields)) {
            throw JetError(err::InRelationship,
                           QStringLiteral("Index \"%1\" is needed by relation \"%2\"").arg(index, r.name));
        }
    }
    // Built from the stored name, as the caller may have written the index in another case.
    const QString sqlName = IndexSqlName(info->name, found->name);
    c.Atomic([&] { c.Exec(QStringLiteral("DROP INDEX %1").arg(QuoteIdentifier(sqlName))); });
}

QList<RelationDef> Database::Relations() const
{
    return ReadRelations(connection());
}

// Checks both tables and the uniqueness of the parent's fields, then records the relation and
// rebuilds the child table with the new key. Rows of the child that have no parent make the key
// check fail, and the change is not kept.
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
    // Takes the names as the tables store them, not as the caller spelled them, so the catalogue
    // and the foreign key agree with the schema.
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
    // An autonumber is unique as the primary key, but ReadIndexes does not list it, so it is
    // accepted here. This holds for a relation on that field alone; a pair such as (Id, Region)
    // still needs a unique index of its own.
    if (parent->autoIncrement >= 0 && parentFields.size() == 1 &&
        parentFields[0].compare(parent->fields[size_t(parent->autoIncrement)].name, Qt::CaseInsensitive) == 0) {
        unique = true;
    }
    if (!unique) {
        throw JetError(err::NoUniqueIndex, QStringLiteral("Relation \"%1\": no unique index on the fields of \"%2\"")
                                               .arg(relation.name, parent->name));
    }
    // The list joins the keys the child already has with the new one. Passing the new one alone
    // would drop the others in the rebuild.
    QList<RelationDef> asChild = RelationsAsChild(c, child->name);
    asChild.append(r);
    c.Atomic(
        [&] {
            c.EnsureCatalogue();
            QStringList pairs;
            for (const auto& p : r.fields) {
                // The same packing that ReadRelations takes apart: parent, equals sign, child,
                // with semicolons between pairs.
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

// Takes the key out by rebuilding the child without it; its rows, its other relations and the
// parent's unique index stay.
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
            // SQL compares the name exactly here, so the stored spelling found above is bound, not
            // the caller's.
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
    // Registered after Open has succeeded, so a failed open leaves no trace in the workspace. A
    // database opened during a transaction starts at depth 0 and does not join the levels already
    // open.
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
// Takes along the connections whose depth equals the current level. With A at depth 1 and B opened
// since, a second BeginTrans brings A to 2 and leaves B at 0; B joins again once the workspace is
// back at level 0.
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
        // Either the whole set begins or none of it: those already begun are rolled back, and the
        // level has not been raised yet, so depths and level still agree.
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
    // CommitTrans looks for connections that have foreign keys off, and SQLite ignores a change of
    // that setting inside a transaction. A nested start would come too late for it.
    if (impl_->level != 0) {
        throw JetError(err::InvalidArgument, QStringLiteral("A schema transaction must be the outermost transaction"));
    }
    BeginAll(*impl_, true);
}

// An inner commit merges its work into the level below; the outermost one makes it permanent,
// database by database.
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
                    // With foreign keys off, no statement has checked them on the way, so the
                    // whole check is made now. Connections that enforce them as they go skip it.
                    Stmt s = c->Prepare(std::string("PRAGMA foreign_keys"));
                    if (s.Step() && sqlite3_column_int(s.get(), 0) == 0) {
                        s.Release();
                        c->CheckKeysBeforeCommit();
                    }
                }
            }
        } catch (...) {
            // A broken key in one database rolls back the others too. The transaction is over when
            // the exception arrives: the level is 0, waiting calls have been told false, and a
            // further Rollback by the caller would throw NoTransaction.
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
    // Lowered before Settle, which compares the level of each waiting call with the new one.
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
                // Keeps the first error and goes on with the remaining databases; it is thrown
                // once the level has been lowered and the waiting calls have been told.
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

// Outside a transaction there is nothing to wait for, so done runs at once with true. Otherwise it
// is kept under the current level until the outcome of that level is certain.
void Workspace::WhenSettled(std::function<void(bool committed)> done)
{
    if (impl_->level == 0) {
        done(true);
        return;
    }
    impl_->settled.emplace_back(impl_->level, std::move(done));
}

// Expects the level already lowered. A call registered at level 2 moves to level 1 when level 2
// commits, and then runs with true if level 1 commits or false if it rolls back. If level 2 itself
// rolls back, it runs with false straight away, though level 1 is still open.
void WorkspaceImpl::Settle(bool committed)
{
    // Calls are moved out first and run after the loop, because one may use WhenSettled or start a
    // transaction and so change the list being walked.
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

// Made at the first call and shared from then on, so databases opened through Database::Open and
// Database::Create take part in the same transactions.
Workspace& DefaultWorkspace()
{
    static Workspace workspace;
    return workspace;
}
} // namespace platform::jet
