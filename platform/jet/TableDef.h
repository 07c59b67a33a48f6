#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace platform::jet {

// A field of a table: what the engine was told when it was created, read back unchanged.
struct FieldDef {
    QString name;
    int16_t type = 0;        // dbBoolean ... dbMemo (Value.h)
    int32_t size = 0;        // characters for Text (1..255); for other types the engine's size of the type
    int32_t attributes = 0;  // dbAutoIncrField for an autonumber (Long)
    bool allowZeroLength = false; // Text and Memo: whether "" is accepted (else err::ZeroLengthNotAllowed)
    bool required = false;        // Null refused when set

    FieldDef() = default;
    FieldDef(const QString& fieldName, int16_t fieldType, int32_t fieldSize = 0)
        : name(fieldName), type(fieldType), size(fieldSize) {}
    bool IsAutoIncrement() const { return (attributes & 16) != 0; }
};

// An index of a table. Names are per table ("PrimaryKey" may exist in many tables).
struct IndexDef {
    QString name;
    QStringList fields; // in order; text columns compare without case
    bool unique = false;

    IndexDef() = default;
    // fieldList as the engine writes it: "numClient_Id;numJewelry_Id;numMisc_Id" (a leading "+" is ignored).
    IndexDef(const QString& indexName, const QString& fieldList, bool isUnique);
};

// A relation: rows of foreignTable refer to a row of table through pairs (field of table, field of
// foreignTable). attributes: dbRelationDeleteCascade (4096), dbRelationUpdateCascade (256).
struct RelationDef {
    QString name;
    QString table;        // parent
    QString foreignTable; // child
    int32_t attributes = 0;
    QList<QPair<QString, QString>> fields;

    RelationDef() = default;
    RelationDef(const QString& relationName, const QString& parentTable, const QString& childTable,
                int32_t relationAttributes)
        : name(relationName), table(parentTable), foreignTable(childTable), attributes(relationAttributes) {}
    // The same field name on both sides.
    void AppendField(const QString& fieldName) { fields.append({fieldName, fieldName}); }
    void AppendField(const QString& field, const QString& foreignField) { fields.append({field, foreignField}); }
};

// A table definition: built up and then added to a database (Database::AppendTableDef), or read back
// from one (Database::GetTableDef) with its fields in their order and its indexes.
class TableDef {
public:
    TableDef() = default;
    explicit TableDef(const QString& tableName) : name_(tableName) {}

    const QString& Name() const { return name_; }
    const QList<FieldDef>& Fields() const { return fields_; }
    const QList<IndexDef>& Indexes() const { return indexes_; }

    // Fields are added in order; a name already present (without regard to case) throws err::FieldExists.
    void AppendField(const FieldDef& field);
    void AppendIndex(const IndexDef& index);

    // Lookups without regard to case; nullptr when absent.
    const FieldDef* FindField(const QString& fieldName) const;
    const IndexDef* FindIndex(const QString& indexName) const;

private:
    QString name_;
    QList<FieldDef> fields_;
    QList<IndexDef> indexes_;
};

} // namespace platform::jet
