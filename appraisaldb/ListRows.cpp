/*
 * Ties the component rows of an appraisal to the current records: rows are found by a key
 * condition, written with the same two keys, and opened as a filtered, sorted list that is closed
 * before its table.
 */
#include "appraisaldb/ListRows.h"

#include "appraisaldb/records/CurrentRecords.h"

namespace appraisaldb::rows {

using platform::jet::Recordset;
using platform::jet::Value;

int32_t curClientId()
{
    return curClient.numClient_ID;
}

int32_t curJewelryId()
{
    return curJewelry.numJewelry_ID;
}

QString AppraisalCondition()
{
    // Both keys come from curJewelry, while WriteAppraisalKeys takes the client from curClient, so
    // saved rows are found again only when the two records agree on the client.
    return KeyCondition({{"numClient_ID", curJewelry.numClient_Id}, {"numJewelry_ID", curJewelry.numJewelry_ID}});
}

void WriteAppraisalKeys(RowWriter& row)
{
    row.Set(QStringLiteral("numClient_Id"), Value(curClient.numClient_ID));
    row.Set(QStringLiteral("numJewelry_Id"), Value(curJewelry.numJewelry_ID));
}

void OpenAppraisalRows(Recordset& table, Recordset& list, const QString& name, const QString& sort, const QString& more)
{
    table = OpenTable(name);
    table.SetFilter(AppraisalCondition() + more);
    table.SetSort(sort);
    list = table.OpenWholeList();
}

void TickRow(const Recordset& list, const QString& numberColumn, const QString& textColumn, std::span<ChoiceFlag> flags)
{
    const int entry = ReadInteger(list, numberColumn);
    // With 5 flags, entry 4 is ticked and entry 5 or -1 is skipped.
    if (entry < 0 || entry >= static_cast<int>(flags.size())) {
        return;
    }
    flags[static_cast<std::size_t>(entry)].num = -1;
    flags[static_cast<std::size_t>(entry)].txt = ReadText(list, textColumn);
}

void CloseRows(Recordset& table, Recordset& list)
{
    CloseRecordset(list);
    CloseRecordset(table);
}

} // namespace appraisaldb::rows
