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
        if (source.type != field.type && !(sourceIsText && targetIsText)) {
            throw JetError(
                err::TypeMismatch,
                QStringLiteral("Field \"%1\" cannot take the values of \"%2\"").arg(field.name, source.name));
        }
        if (field.type == dbText && (source.type == dbMemo || source.size > field.size)) {
            lengthChecks << QStringLiteral("length(%1) > %2").arg(QuoteIdentifier(source.name)).arg(field.size);
        }
        sets << QuoteIdentifier(field.name) + QStringLiteral(" = ") + QuoteIdentifier(source.name);
    }
    SqlPart where;
    if (!condition.trimmed().isEmpty()) {
        where = ParseCondition(*info, condition);
    }
    const QString whereSql = where.empty() ? QString() : QStringLiteral(" WHERE (") + where.sql + QLatin1Char(')');
    int64_t changed = 0;
    c.Atomic([&] {
        if (!lengthChecks.isEmpty()) {
            const QString tooLong = lengthChecks.join(QStringLiteral(" OR "));
            Stmt check =
                c.Prepare(QStringLiteral("SELECT count(*) FROM %1%2%3 (%4)")
                              .arg(QuoteIdentifier(info->name), whereSql,
                                   whereSql.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND"), tooLong));
            check.BindAll(where.params);
            check.Step();
            if (sqlite3_column_int64(check.get(), 0) > 0) {
                throw JetError(err::TextTooLong,
                               QStringLiteral("A text of table \"%1\" is too long for its new field").arg(info->name));
            }
        }
        std::vector<Stored> all = params;
        all.insert(all.end(), where.params.begin(), where.params.end());
        Stmt s =
            c.Prepare(QStringLiteral("UPDATE %1 SET %2%3").arg(QuoteIdentifier(info->name), sets.join(", "), whereSql));
        s.BindAll(all);
        s.Step();
        changed = sqlite3_changes64(c.db());
    });
    return changed;
}

int64_t Database::DeleteRowsWithoutParent(const RelationDef& relation)
{
    Connection& c = connection();
    auto parent = c.Table(relation.table);
    auto child = c.Table(relation.foreignTable);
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
        match << QStringLiteral("p.%1 = %2.%3")
                     .arg(QuoteIdentifier(parent->fields[size_t(p)].name), QuoteIdentifier(child->name),
                          QuoteIdentifier(child->fields[size_t(k)].name));
    }
    int64_t deleted = 0;
    c.Atomic([&] {
        c.Exec(QStringLiteral("DELETE FROM %1 WHERE NOT EXISTS (SELECT 1 FROM %2 AS p WHERE %3)")
                   .arg(QuoteIdentifier(child->name), QuoteIdentifier(parent->name), match.join(" AND ")));
        deleted = sqlite3_changes64(c.db());
    });
    return deleted;
}

} // namespace platform::jet
