#include "settings/ShippedSettings.h"

#include "appraisaldb/Opening.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "settings/SettingsData.h"
#include "settings/SettingsDb.h"
#include "settings/SettingsSchema.h"

#include <QTemporaryDir>

namespace settings {

namespace jet = platform::jet;

namespace {

const QString kShippedData = QStringLiteral(":/shipped-settings");
const QString kKey = QStringLiteral("Parameter_Id");
const QString kListValue = QStringLiteral("Txt_Value");
constexpr int16_t kListCountKey = 9999;

QString KeyCondition(const jet::Value& key, bool listTable)
{
    return kKey + QStringLiteral(" = ") +
           (listTable ? QString::number(key.ToInt32()) : jet::QuoteText(key.IsNull() ? QString() : key.ToText()));
}

bool HasRow(jet::Recordset& rows, const jet::Value& key, bool listTable)
{
    rows.FindFirst(KeyCondition(key, listTable));
    return !rows.NoMatch();
}

// The shipped row's values into the row being written. A file of an older version lacks the newer
// columns: they come with its upgrade.
void SetShippedFields(const jet::TableDef& targetDef, const jet::TableDef& shippedDef, jet::Recordset& from,
                      jet::Recordset& to)
{
    for (const jet::FieldDef& field : targetDef.Fields()) {
        if (shippedDef.FindField(field.name))
            to.SetField(field.name, from.Field(field.name));
    }
}

// Puts back the shipped rows the table lacks; the number put back.
int RestoreShippedRows(jet::Database& shipped, jet::Database& target, const QString& table, bool listTable)
{
    const jet::TableDef targetDef = target.GetTableDef(table);
    const jet::TableDef shippedDef = shipped.GetTableDef(table);
    jet::Recordset from = shipped.OpenRecordset(table);
    jet::Recordset to = target.OpenRecordset(table);
    int restored = 0;
    for (; !from.IsEOF(); from.MoveNext()) {
        if (HasRow(to, from.Field(kKey), listTable))
            continue;
        to.AddNew();
        SetShippedFields(targetDef, shippedDef, from, to);
        to.Update();
        ++restored;
    }
    return restored;
}

// A row read from a damaged page whose key is no shipped row's while a shipped row is missing: the key
// was spoilt, and the programs would not find the row. It takes the missing shipped row in its place; the
// number put back.
int RestoreSpoiltKeys(jet::Database& shipped, jet::Database& target, const QString& table, bool listTable,
                      const QList<jet::RowToCheck>& toCheck)
{
    QList<jet::Value> spoilt;
    jet::Recordset from = shipped.OpenRecordset(table);
    for (const jet::RowToCheck& row : toCheck) {
        if (row.table.compare(table, Qt::CaseInsensitive) == 0 && !row.putBack &&
            !HasRow(from, row.Field(kKey), listTable))
            spoilt << row.Field(kKey);
    }
    if (spoilt.isEmpty())
        return 0;
    const jet::TableDef targetDef = target.GetTableDef(table);
    const jet::TableDef shippedDef = shipped.GetTableDef(table);
    jet::Recordset to = target.OpenRecordset(table);
    int restored = 0;
    for (from.MoveFirst(); !from.IsEOF() && restored < spoilt.size(); from.MoveNext()) {
        if (HasRow(to, from.Field(kKey), listTable))
            continue;
        if (!HasRow(to, spoilt[restored], listTable))
            break;
        to.Edit();
        SetShippedFields(targetDef, shippedDef, from, to);
        to.Update();
        ++restored;
    }
    return restored;
}

// The entries of a list below its count that are still missing, put back empty; the number put back.
int FillListGaps(jet::Database& target, const QString& table)
{
    jet::Recordset rows = target.OpenRecordset(table);
    if (!HasRow(rows, jet::Value(kListCountKey), true))
        return 0;
    const int16_t count = NumberInText(TextOrEmpty(rows.Field(kListValue)));
    int restored = 0;
    for (int16_t key = 0; key < count && key < kListCountKey; ++key) {
        if (HasRow(rows, jet::Value(key), true))
            continue;
        rows.AddNew();
        rows.SetField(kKey, key);
        rows.SetField(kListValue, QString());
        rows.Update();
        ++restored;
    }
    return restored;
}

} // namespace

void BuildShippedSettingsDatabase(const QString& path)
{
    BuildSettingsDatabase(path, kShippedData);
}

QStringList RestoreShippedSettingsRows(const QString& path, const QStringList& tables,
                                       const QList<jet::RowToCheck>& toCheck)
{
    jet::Database target = jet::Database::Open(path);
    // The appraisal database is repaired the same way; only a settings file has these tables.
    if (!target.TableExists(QStringLiteral("0Parameters")) || !target.TableExists(QStringLiteral("3Layout")))
        return {};
    QTemporaryDir folder;
    const QString shippedPath = folder.filePath(QStringLiteral("shipped.MDB"));
    BuildShippedSettingsDatabase(shippedPath);
    jet::Database shipped = jet::Database::Open(shippedPath);

    QStringList lines;
    jet::Workspace& workspace = target.GetWorkspace();
    workspace.BeginTrans();
    try {
        for (const QString& name : SettingsTableNames()) {
            if (!tables.contains(name, Qt::CaseInsensitive) || !target.TableExists(name))
                continue;
            const bool listTable = IsSettingsListTable(name);
            int restored = RestoreSpoiltKeys(shipped, target, name, listTable, toCheck);
            restored += RestoreShippedRows(shipped, target, name, listTable);
            if (listTable)
                restored += FillListGaps(target, name);
            if (restored > 0)
                lines << name + QStringLiteral(": ") + QString::number(restored);
        }
        workspace.CommitTrans();
    } catch (...) {
        workspace.Rollback();
        throw;
    }
    return lines;
}

void InstallSettingsRepair()
{
    appshell::SetRepairDatabaseFile(appraisaldb::RepairDatabaseFile);
    appshell::SetNameRepairCutOff(appraisaldb::NameRepairCutOff);
    appraisaldb::SetSettingsRepairSchema([](const QString& emptyFile) {
        jet::Database made = jet::Database::Create(emptyFile);
        CreateSettingsTables(made);
        made.Close();
    });
    appraisaldb::SetRepairedRowsRestorer([](const QString& path, const jet::RepairResult& result) {
        QStringList tables;
        for (const jet::TableLoss& loss : result.losses)
            tables << loss.table;
        for (const jet::RowToCheck& row : result.rowsToCheck)
            tables << row.table;
        // Rows lost that could not be told to a table may be any table's.
        if (tables.contains(QString()))
            tables = SettingsTableNames();
        try {
            return RestoreShippedSettingsRows(path, tables, result.rowsToCheck);
        } catch (const jet::JetError&) {
            // The repaired file stays as the repair left it; its report has been shown.
            return QStringList();
        }
    });
}

} // namespace settings
