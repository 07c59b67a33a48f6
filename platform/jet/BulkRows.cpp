/*
 * Changes or counts many rows with set-wide SQL instead of walking through them. Field names are
 * looked up in the table info before they go into the SQL, and constant values and condition
 * parameters are bound. UpdateRows and AppendJoinedRows also refuse autonumber targets and unlike
 * types before they write. The writing methods work inside Atomic and take their row count from
 * SQLite right after the statement. CountRowsWithoutParent and DeleteRowsWithoutParent share the
 * condition that WithoutParent builds.
 */
#include "platform/jet/Internal.h"

namespace platform::jet {

using namespace detail;

int64_t Database::UpdateRows(const QString& table, const QString& condition, const QList<FieldSetting>& settings)
{
    Connection& c = connection();
    auto info = c.Table(table);
    if (settings.isEmpty()) {
        throw JetError(err::InvalidArgument, QStringLiteral("UpdateRows needs at least one field to set"));
    }
    QStringList sets;
    // Holds one value for each "?" in sets, in the same order; a setting that copies from another
    // field adds none.
    std::vector<Stored> params;
    QStringList lengthChecks;
    for (const FieldSetting& setting : settings) {
        const int index = info->Find(setting.field);
        if (index < 0) {
            throw JetError(err::ItemNotFound,
                           QStringLiteral("No field \"%1\" in table \"%2\"").arg(setting.field, info->name));
        }
        const FieldDef& field = info->fields[size_t(index)];
        if (field.IsAutoIncrement()) {
            throw JetError(err::ReadOnly, QStringLiteral("Field \"%1\" is an autonumber").arg(field.name));
        }
        // Without a source field the setting is a constant, bound as a parameter; otherwise the
        // column is filled from another column of the same row.
        if (setting.sourceField.isEmpty()) {
            sets << QuoteIdentifier(field.name) + QStringLiteral(" = ?");
            params.push_back(ToStored(field, setting.value));
            continue;
        }
        const int sourceIndex = info->Find(setting.sourceField);
        if (sourceIndex < 0) {
            throw JetError(err::ItemNotFound,
                           QStringLiteral("No field \"%1\" in table \"%2\"").arg(setting.sourceField, info->name));
        }
        const FieldDef& source = info->fields[size_t(sourceIndex)];
        const bool sourceIsText = source.type == dbText || source.type == dbMemo;
        const bool targetIsText = field.type == dbText || field.type == dbMemo;
        // Types must be equal, except that text and memo may be copied into each other.
        if (source.type != field.type && !(sourceIsText && targetIsText)) {
            throw JetError(
                err::TypeMismatch,
                QStringLiteral("Field \"%1\" cannot take the values of \"%2\"").arg(field.name, source.name));
        }
        // A check is needed just where the source can hold more than the target: from a text of
        // size 50 into one of size 20 it is length(source) > 20. A null has a null length and does
        // not count as too long.
        if (field.type == dbText && (source.type == dbMemo || source.size > field.size)) {
            lengthChecks << QStringLiteral("length(%1) > %2").arg(QuoteIdentifier(source.name)).arg(field.size);
        }
        // SQL reads the right-hand sides from the row as it was before the update, so two fields
        // can exchange their values in one call.
        sets << QuoteIdentifier(field.name) + QStringLiteral(" = ") + QuoteIdentifier(source.name);
    }
    SqlPart where;
    if (!condition.trimmed().isEmpty()) {
        where = ParseCondition(*info, condition);
    }
    // The parentheses keep an OR within the condition together when the length check adds its own
    // AND behind it.
    const QString whereSql = where.empty() ? QString() : QStringLiteral(" WHERE (") + where.sql + QLatin1Char(')');
    int64_t changed = 0;
    c.Atomic([&] {
        // The check reads the source columns, so it has to run before the update can change them.
        // It covers the rows the update will touch, and one text that is too long stops the whole
        // update.
        if (!lengthChecks.isEmpty()) {
            const QString tooLong = lengthChecks.join(QStringLiteral(" OR "));
            Stmt check =
                c.Prepare(QStringLiteral("SELECT count(*) FROM %1%2%3 (%4)")
                              .arg(QuoteIdentifier(info->name), whereSql,
                                   whereSql.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND"), tooLong));
            // The condition's parameters alone: this statement has no SET part, and the sizes are
            // written into its text.
            check.BindAll(where.params);
            check.Step();
            if (sqlite3_column_int64(check.get(), 0) > 0) {
                throw JetError(err::TextTooLong,
                               QStringLiteral("A text of table \"%1\" is too long for its new field").arg(info->name));
            }
        }
        // Placeholders are bound by position, and SET stands before WHERE, so the values to set
        // come first and the condition's parameters follow.
        std::vector<Stored> all = params;
        all.insert(all.end(), where.params.begin(), where.params.end());
        Stmt s =
            c.Prepare(QStringLiteral("UPDATE %1 SET %2%3").arg(QuoteIdentifier(info->name), sets.join(", "), whereSql));
        s.BindAll(all);
        s.Step();
        // Read before another statement can replace the count. It includes rows that met the
        // condition but already held the new value.
        changed = sqlite3_changes64(c.db());
    });
    return changed;
}

int64_t Database::AppendJoinedRows(const QString& table, const JoinedSource& source, const QList<CopiedField>& fields)
{
    Connection& c = connection();
    auto target = c.Table(table);
    auto from = c.Table(source.table);
    auto joined = c.Table(source.joined);
    if (fields.isEmpty() || source.keys.isEmpty()) {
        throw JetError(err::InvalidArgument, QStringLiteral("AppendJoinedRows needs fields to copy and join keys"));
    }
    // Finds a field by name or throws. The reference points into the table info given, so that
    // info has to outlive its use.
    auto field = [](const TableInfo& info, const QString& name) -> const FieldDef& {
        const int index = info.Find(name);
        if (index < 0) {
            throw JetError(err::ItemNotFound, QStringLiteral("No field \"%1\" in table \"%2\"").arg(name, info.name));
        }
        return info.fields[size_t(index)];
    };
    QStringList match;
    // All key pairs must agree for two rows to join. A null key matches nothing, since "=" is not
    // true for null.
    for (const auto& [sourceKey, joinedKey] : source.keys) {
        match << QStringLiteral("s.%1 = j.%2")
                     .arg(QuoteIdentifier(field(*from, sourceKey).name),
                          QuoteIdentifier(field(*joined, joinedKey).name));
    }
    QStringList into;
    QStringList values;
    QStringList lengthChecks;
    for (const CopiedField& copy : fields) {
        const FieldDef& to = field(*target, copy.field);
        const FieldDef& read = field(copy.fromJoined ? *joined : *from, copy.sourceField);
        if (to.IsAutoIncrement()) {
            throw JetError(err::ReadOnly, QStringLiteral("Field \"%1\" is an autonumber").arg(to.name));
        }
        const bool readIsText = read.type == dbText || read.type == dbMemo;
        const bool toIsText = to.type == dbText || to.type == dbMemo;
        if (read.type != to.type && !(readIsText && toIsText)) {
            throw JetError(err::TypeMismatch,
                           QStringLiteral("Field \"%1\" cannot take the values of \"%2\"").arg(to.name, read.name));
        }
        // The prefix tells columns of the same name in the two tables apart.
        QString value = (copy.fromJoined ? QStringLiteral("j.") : QStringLiteral("s.")) + QuoteIdentifier(read.name);
        if (toIsText && to.type == dbText && (read.type == dbMemo || read.size > to.size)) {
            // Either the text is cut, for size 20 with substr(value, 1, 20), or it goes in whole
            // and is checked after the insert. That check reads the target table, so it names the
            // target's column and not the source's.
            if (copy.cutToFit) {
                value = QStringLiteral("substr(%1, 1, %2)").arg(value).arg(to.size);
            } else {
                lengthChecks << QStringLiteral("length(%1) > %2").arg(QuoteIdentifier(to.name)).arg(to.size);
            }
        }
        // Null becomes empty text in a field that allows it, which also covers the joined columns
        // of an unmatched row. It wraps the cut, because substr of null is null again.
        if (toIsText && to.allowZeroLength) {
            value = QStringLiteral("coalesce(%1, '')").arg(value);
        }
        into << QuoteIdentifier(to.name);
        values << value;
    }
    SqlPart where;
    if (!source.condition.trimmed().isEmpty()) {
        where = ParseCondition(*from, source.condition);
    }
    // The condition is the source table's own, so it reads that table alone; the join comes after it.
    const QString filtered =
        where.empty() ? QuoteIdentifier(from->name)
                      : QStringLiteral("(SELECT * FROM %1 WHERE %2)").arg(QuoteIdentifier(from->name), where.sql);
    // A source row is added once for each joined row it matches. Without a match it is left out,
    // or with keepUnmatched added once with nulls for the joined columns. Filtering before the
    // join matters here: as part of ON, the condition would let a LEFT JOIN keep the rows it
    // rejects.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 AS s %5JOIN %6 AS j ON %7")
                            .arg(QuoteIdentifier(target->name), into.join(", "), values.join(", "), filtered,
                                 source.keepUnmatched ? QStringLiteral("LEFT ") : QString(),
                                 QuoteIdentifier(joined->name), match.join(QStringLiteral(" AND ")));
    int64_t added = 0;
    c.Atomic([&] {
        // The highest row id has to be read before the insert, as it marks where the new rows
        // begin: with 120 here, the check reads from 121 on. An empty table gives 0.
        int64_t lastBefore = 0;
        if (!lengthChecks.isEmpty()) {
            Stmt last =
                c.Prepare(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM %1").arg(QuoteIdentifier(target->name)));
            last.Step();
            lastBefore = sqlite3_column_int64(last.get(), 0);
        }
        Stmt s = c.Prepare(sql);
        s.BindAll(where.params);
        s.Step();
        added = sqlite3_changes64(c.db());
        if (!lengthChecks.isEmpty() && added > 0) {
            // Only the new rows are read: they follow every row id there was before.
            Stmt check = c.Prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid > ?1 AND (%2) LIMIT 1")
                                       .arg(QuoteIdentifier(target->name), lengthChecks.join(QStringLiteral(" OR "))));
            check.Bind(1, lastBefore);
            // One row found is enough. The new rows are already in the table at this point, and
            // nothing here removes them, so undoing the insert on this error rests on Atomic.
            if (check.Step()) {
                throw JetError(err::TextTooLong,
                               QStringLiteral("A text is too long for its field of table \"%1\"").arg(target->name));
            }
        }
    });
    return added;
}

namespace {

// "NOT EXISTS (…)": the condition on the relation's child table of a row without its parent row.
QString WithoutParent(Connection& c, const RelationDef& relation)
{
    auto parent = c.Table(relation.table);
    auto child = c.Table(relation.foreignTable);
    // With no field pairs the subquery's WHERE would be empty and the SQL invalid.
    if (relation.fields.isEmpty()) {
        throw JetError(err::InvalidArgument, QStringLiteral("Relation \"%1\" has no fields").arg(relation.name));
    }
    QStringList match;
    for (const auto& [parentField, childField] : relation.fields) {
        const int p = parent->Find(parentField);
        const int k = child->Find(childField);
        if (p < 0 || k < 0) {
            throw JetError(err::ItemNotFound, QStringLiteral("Relation \"%1\": no field \"%2\"")
                                                  .arg(relation.name, p < 0 ? parentField : childField));
        }
        // The parent has the alias p, while the child goes by its table name and belongs to the
        // statement around the subquery. This keeps the two apart even when a table is related to
        // itself.
        match << QStringLiteral("p.%1 = %2.%3")
                     .arg(QuoteIdentifier(parent->fields[size_t(p)].name), QuoteIdentifier(child->name),
                          QuoteIdentifier(child->fields[size_t(k)].name));
    }
    // A child row with a null in a key field also meets this condition, since no parent row equals
    // null; it is counted and deleted like the others.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 AS p WHERE %2)")
        .arg(QuoteIdentifier(parent->name), match.join(" AND "));
}

} // namespace

int64_t Database::CountRowsWithoutParent(const RelationDef& relation)
{
    Connection& c = connection();
    const QString condition = WithoutParent(c, relation);
    Stmt count = c.Prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                               .arg(QuoteIdentifier(c.Table(relation.foreignTable)->name), condition));
    // count(*) gives one row even for an empty table, so the result of Step needs no test.
    count.Step();
    return sqlite3_column_int64(count.get(), 0);
}

int64_t Database::DeleteRowsWithoutParent(const RelationDef& relation)
{
    Connection& c = connection();
    const QString condition = WithoutParent(c, relation);
    int64_t deleted = 0;
    c.Atomic([&] {
        // The child table must stand here without an alias, because the condition refers to its
        // columns through the table's name.
        c.Exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                   .arg(QuoteIdentifier(c.Table(relation.foreignTable)->name), condition));
        // Counts the rows this statement deleted itself, not those removed by triggers or
        // cascading foreign keys.
        deleted = sqlite3_changes64(c.db());
    });
    return deleted;
}

} // namespace platform::jet
