/*
 * Builds table definitions in memory, refusing a second field or index whose name differs only in
 * case; nothing here touches a database.
 */
#include "platform/jet/TableDef.h"

#include "platform/jet/JetError.h"

namespace platform::jet {

IndexDef::IndexDef(const QString& indexName, const QString& fieldList, bool isUnique) : name(indexName), unique(isUnique)
{
    // "+numA; numB;;" gives numA and numB: empty parts are dropped and order is kept, while a
    // repeated name stays twice.
    for (QString part : fieldList.split(';', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.startsWith('+')) {
            part = part.mid(1).trimmed();
        }
        if (!part.isEmpty()) {
            fields.append(part);
        }
    }
}

void TableDef::AppendField(const FieldDef& field)
{
    if (FindField(field.name)) {
        throw JetError(err::FieldExists, QStringLiteral("Field \"%1\" is already in table \"%2\"").arg(field.name, name_));
    }
    fields_.append(field);
}

void TableDef::AppendIndex(const IndexDef& index)
{
    if (FindIndex(index.name)) {
        throw JetError(err::IndexExists, QStringLiteral("Index \"%1\" is already in table \"%2\"").arg(index.name, name_));
    }
    indexes_.append(index);
}

// The pointer leads into fields_, so a later AppendField may leave it dangling; use it before the
// table changes. AppendField itself relies on this search to find duplicates.
const FieldDef* TableDef::FindField(const QString& fieldName) const
{
    for (const FieldDef& f : fields_) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) {
            return &f;
        }
    }
    return nullptr;
}

const IndexDef* TableDef::FindIndex(const QString& indexName) const
{
    for (const IndexDef& i : indexes_) {
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0) {
            return &i;
        }
    }
    return nullptr;
}

} // namespace platform::jet
