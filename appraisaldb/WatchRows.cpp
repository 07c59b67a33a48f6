#include "appraisaldb/WatchRows.h"

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/records/CurrentRecords.h"

#include <span>

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

Recordset rsWatches;
Recordset rsWatchList;
Recordset rsWatchComponents;
Recordset rsWatchComponentList;
Recordset rsPreciousMetals;
Recordset rsPreciousMetalList;
Recordset rsPrintedComponents;
Recordset rsPrintedComponentList;

namespace {

#define WATCH(field)                                                                                                   \
    columns::Column<WatchRecord>                                                                                       \
    {                                                                                                                  \
        QStringLiteral(#field), &WatchRecord::field                                                                    \
    }

const columns::ColumnMap<WatchRecord>& WatchColumns()
{
    static const columns::ColumnMap<WatchRecord> map = {
        WATCH(numQuantity),     WATCH(txtQuantity),      WATCH(numType),       WATCH(txtType),
        WATCH(numWithCover),    WATCH(txtWithCover),     WATCH(txtBrand),      WATCH(txtModel),
        WATCH(txtSerial),       WATCH(numSizeGender),    WATCH(txtSizeGender), WATCH(numDiameter),
        WATCH(txtDiameter),     WATCH(numShape),         WATCH(txtShape),      WATCH(numCrystal),
        WATCH(txtCrystal),      WATCH(numDialColor),     WATCH(txtDialColor),  WATCH(numStrapColor),
        WATCH(txtStrapColor),   WATCH(numBuckle),        WATCH(numMechanism),  WATCH(txtMechanism),
        WATCH(numJewels),       WATCH(numType_Of_Price), WATCH(numCost_Price), WATCH(txtCost_Price),
        WATCH(numDiscount),     WATCH(txtDiscount),      WATCH(numMarkup),     WATCH(txtMarkup),
        WATCH(numRetail_Price), WATCH(txtRetail_Price),  WATCH(txtDesc),
    };
    return map;
}

#undef WATCH

const QString kWatches = QStringLiteral("3Watches");
const QString kWatchComponents = QStringLiteral("4Watch_Components");
const QString kPreciousMetals = QStringLiteral("4Precious_Metals");
const QString kPrintedComponents = QStringLiteral("3Printed_Components");

QString AppraisalCondition()
{
    return KeyCondition({{"numClient_ID", curJewelry.numClient_Id}, {"numJewelry_ID", curJewelry.numJewelry_ID}});
}

void WriteAppraisalKeys(RowWriter& row)
{
    row.Set(QStringLiteral("numClient_Id"), Value(curClient.numClient_ID));
    row.Set(QStringLiteral("numJewelry_Id"), Value(curJewelry.numJewelry_ID));
}

// The list of curWatch that a component type (1 to 6) names; empty for any other type.
std::span<ChoiceFlag> WatchList(int type)
{
    switch (type) {
    case 1:
        return curWatch.arrWatchDisplays;
    case 2:
        return curWatch.arrWatchNumbering;
    case 3:
        return curWatch.arrWatchBands;
    case 4:
        return curWatch.arrWatchFeatures;
    case 5:
        return curWatch.arrWatchDiamonds;
    case 6:
        return curWatch.arrWatchGemstones;
    default:
        return {};
    }
}

} // namespace

void OpenWatchesTable()
{
    rsWatches = OpenTable(kWatches);
}

void OpenWatchComponentsTable()
{
    rsWatchComponents = OpenTable(kWatchComponents);
}

void OpenPreciousMetalsTable()
{
    rsPreciousMetals = OpenTable(kPreciousMetals);
}

void OpenPrintedComponentsTable()
{
    rsPrintedComponents = OpenTable(kPrintedComponents);
}

void LoadWatches()
{
    OpenWatchesTable();
    rsWatches.SetFilter(AppraisalCondition());
    rsWatches.SetSort(QStringLiteral("numWatch_Id"));
    rsWatchList = rsWatches.OpenRecordset();
    const int16_t n = columns::CountOf(rsWatchList.RecordCount());
    numWatchCount = n;
    if (n > 0) {
        arrWatches.assign(static_cast<std::size_t>(n) + 1, WatchRecord{});
    }
    int16_t loaded = 0;
    for (int16_t i = 1; i <= n && !rsWatchList.IsEOF(); ++i) {
        ReadWatchFields(rsWatchList);
        LoadWatchComponents();
        arrWatches[static_cast<std::size_t>(i)] = curWatch;
        loaded = i;
        rsWatchList.MoveNext();
    }
    numWatchCount = loaded;
    CloseRecordset(rsWatchList);
    CloseRecordset(rsWatches);
}

void LoadWatchComponents()
{
    OpenWatchComponentsTable();
    rsWatchComponents.SetFilter(AppraisalCondition() +
                                QStringLiteral(" AND numWatch_Id = %1").arg(curWatch.numWatch_Id));
    rsWatchComponents.SetSort(QStringLiteral("numComponent_Type, numComponent"));
    rsWatchComponentList = rsWatchComponents.OpenRecordset();
    ClearWatchLists();
    while (!rsWatchComponentList.IsEOF()) {
        ReadWatchComponent();
        rsWatchComponentList.MoveNext();
    }
    CloseRecordset(rsWatchComponentList);
    CloseRecordset(rsWatchComponents);
}

void LoadPreciousMetals()
{
    OpenPreciousMetalsTable();
    rsPreciousMetals.SetFilter(AppraisalCondition() +
                               QStringLiteral(" AND numMetal_Id = %1").arg(curMetal.numMetal_Id));
    rsPreciousMetals.SetSort(QStringLiteral("numMetal"));
    rsPreciousMetalList = rsPreciousMetals.OpenRecordset();
    columns::ClearList(curMetal.arrPreciousMetals);
    while (!rsPreciousMetalList.IsEOF()) {
        ReadPreciousMetal();
        rsPreciousMetalList.MoveNext();
    }
    CloseRecordset(rsPreciousMetalList);
    CloseRecordset(rsPreciousMetals);
}

void LoadPrintedComponents()
{
    OpenPrintedComponentsTable();
    rsPrintedComponents.SetFilter(AppraisalCondition());
    rsPrintedComponents.SetSort(QStringLiteral("numPrinted_Component"));
    rsPrintedComponentList = rsPrintedComponents.OpenRecordset();
    ClearPrintedComponents();
    while (!rsPrintedComponentList.IsEOF()) {
        ReadPrintedComponent();
        rsPrintedComponentList.MoveNext();
    }
    CloseRecordset(rsPrintedComponentList);
    CloseRecordset(rsPrintedComponents);
}

void ReadWatchFields(const Recordset& recordset)
{
    curWatch.numWatch_Id = ReadLong(recordset, QStringLiteral("numWatch_Id"));
    columns::ReadColumns(recordset, curWatch, WatchColumns());
}

void ReadWatchComponent()
{
    const std::span<ChoiceFlag> list =
        WatchList(ReadInteger(rsWatchComponentList, QStringLiteral("numComponent_Type")));
    const int entry = ReadInteger(rsWatchComponentList, QStringLiteral("numComponent"));
    if (entry < 0 || entry >= static_cast<int>(list.size())) {
        return;
    }
    list[static_cast<std::size_t>(entry)].num = -1;
    list[static_cast<std::size_t>(entry)].txt = ReadText(rsWatchComponentList, QStringLiteral("txtComponent"));
}

void ReadPreciousMetal()
{
    columns::TickEntry(curMetal.arrPreciousMetals, ReadInteger(rsPreciousMetalList, QStringLiteral("numMetal")),
                       ReadText(rsPreciousMetalList, QStringLiteral("txtMetal")));
}

void ReadPrintedComponent()
{
    const int index = ReadInteger(rsPrintedComponentList, QStringLiteral("numPrinted_Component"));
    if (index >= 0 && index < kPrintedComponentCount) {
        curJewelry.arrPrintedComponents[static_cast<std::size_t>(index)] = -1;
    }
}

void SaveWatches()
{
    const int16_t count = numWatchCount;
    for (int16_t i = 1; i <= count && i < static_cast<int16_t>(arrWatches.size()); ++i) {
        curWatch = arrWatches[static_cast<std::size_t>(i)];
        OpenWatchesTable();
        RowWriter row(rsWatches, QStringLiteral("Watches_Set"),
                      {i, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0});
        row.AddNew();
        row.Step([&] { curWatch.numWatch_Id = ReadLong(rsWatches, QStringLiteral("numWatch_Id")); });
        WriteWatchFields(row);
        row.Update();
        CloseRecordset(rsWatches);
        SaveWatchComponents();
    }
}

void SaveWatchComponents()
{
    for (int16_t type = 1; type <= 6; ++type) {
        const std::span<ChoiceFlag> list = WatchList(type);
        for (int16_t i = 0; i < static_cast<int16_t>(list.size()); ++i) {
            const ChoiceFlag& entry = list[static_cast<std::size_t>(i)];
            if (entry.num == 0) {
                continue;
            }
            OpenWatchComponentsTable();
            RowWriter row(rsWatchComponents, QStringLiteral("Watch_Components_Set"),
                          {i, curClient.numClient_ID, curJewelry.numJewelry_ID, curWatch.numWatch_Id, type});
            row.AddNew();
            WriteWatchComponentFields(row, i, entry.txt, type);
            row.Update();
            CloseRecordset(rsWatchComponents);
        }
    }
}

void SavePreciousMetals()
{
    for (int16_t n = 0; n < kPreciousMetalCount; ++n) {
        if (curMetal.arrPreciousMetals[static_cast<std::size_t>(n)].num == 0) {
            continue;
        }
        OpenPreciousMetalsTable();
        RowWriter row(rsPreciousMetals, QStringLiteral("Precious_Metals_Set"),
                      {n, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0});
        row.AddNew();
        WritePreciousMetalFields(row, n);
        row.Update();
        CloseRecordset(rsPreciousMetals);
    }
}

void SavePrintedComponents()
{
    for (int16_t i = 0; i < kPrintedComponentCount; ++i) {
        if (curJewelry.arrPrintedComponents[static_cast<std::size_t>(i)] == 0) {
            continue;
        }
        OpenPrintedComponentsTable();
        RowWriter row(rsPrintedComponents, QStringLiteral("Printed_Components_Set"),
                      {i, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0});
        row.AddNew();
        WritePrintedComponentFields(row, i);
        row.Update();
        CloseRecordset(rsPrintedComponents);
    }
}

void WriteWatchFields(RowWriter& row)
{
    WriteAppraisalKeys(row);
    columns::WriteColumns(row, curWatch, WatchColumns());
}

void WriteWatchComponentFields(RowWriter& row, int16_t index, const QString& text, int16_t componentType)
{
    WriteAppraisalKeys(row);
    row.Set(QStringLiteral("numWatch_Id"), Value(curWatch.numWatch_Id));
    row.Set(QStringLiteral("numComponent_Type"), Value(componentType));
    row.Set(QStringLiteral("numComponent"), Value(index));
    row.Set(QStringLiteral("txtComponent"), Value(text));
}

void WritePreciousMetalFields(RowWriter& row, int16_t index)
{
    WriteAppraisalKeys(row);
    row.Set(QStringLiteral("numMetal_Id"), Value(curMetal.numMetal_Id));
    row.Set(QStringLiteral("numMetal"), Value(index));
    row.Set(QStringLiteral("txtMetal"), Value(curMetal.arrPreciousMetals[static_cast<std::size_t>(index)].txt));
}

void WritePrintedComponentFields(RowWriter& row, int16_t index)
{
    WriteAppraisalKeys(row);
    row.Set(QStringLiteral("numPrinted_Component"), Value(index));
}

} // namespace appraisaldb
