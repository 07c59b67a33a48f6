/*
 * Moves watches, the metal kinds of a metal and the printed components between their Jet tables
 * and the shared current records. A load opens a table with a selection of its rows, clears the
 * target lists and ticks one entry per row; a save appends a row per ticked entry. Watches pass
 * through curWatch on the way to and from arrWatches. The keys come from curClient, curJewelry,
 * curWatch and curMetal, so these must be current before a detail load or a save starts.
 */
#include "appraisaldb/WatchRows.h"

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/ListRows.h"
#include "appraisaldb/RecordColumns.h"
#include "appraisaldb/records/CurrentRecords.h"

#include <span>

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

// The recordsets work in pairs: the first is the open table, to which saves add rows, and the List
// one holds the rows selected for a load. CloseRows takes both together.
Recordset rsWatches;
Recordset rsWatchList;
Recordset rsWatchComponents;
Recordset rsWatchComponentList;
Recordset rsPreciousMetals;
Recordset rsPreciousMetalList;
Recordset rsPrintedComponents;
Recordset rsPrintedComponentList;

// The field name serves both as column name and as member, so the two cannot drift apart. Renaming
// a member of WatchRecord therefore also changes the column that is read and written.
#define WATCH(field)                                                                                                   \
    columns::Column<WatchRecord>                                                                                       \
    {                                                                                                                  \
        QStringLiteral(#field), &WatchRecord::field                                                                    \
    }

const columns::ColumnMap<WatchRecord>& WatchColumns()
{
    // Built on the first call, so it does not depend on the order in which globals are
    // initialised. ReadWatchFields and WriteWatchFields share it, so one added line covers both
    // directions. numWatch_Id and the six lists are left out because they are handled separately.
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

namespace {

const QString kWatches = QStringLiteral("3Watches");
const QString kWatchComponents = QStringLiteral("4Watch_Components");
const QString kPreciousMetals = QStringLiteral("4Precious_Metals");
const QString kPrintedComponents = QStringLiteral("3Printed_Components");

// The list of a watch that a component type (1 to 6) names; empty for any other type.
std::span<ChoiceFlag> WatchList(WatchRecord& watch, int type)
{
    // The span is a view into the watch passed in, so a tick through it changes that record
    // directly; it must not outlive the record. Type 3, for example, gives the four entries of
    // arrWatchBands, with indexes 0 to 3.
    switch (type) {
    case 1:
        return watch.arrWatchDisplays;
    case 2:
        return watch.arrWatchNumbering;
    case 3:
        return watch.arrWatchBands;
    case 4:
        return watch.arrWatchFeatures;
    case 5:
        return watch.arrWatchDiamonds;
    case 6:
        return watch.arrWatchGemstones;
    default:
        return {};
    }
}

std::span<ChoiceFlag> WatchList(int type)
{
    return WatchList(curWatch, type);
}

// Ticks the entry of the watch's list that the current row of rsWatchComponentList names.
void ReadWatchComponent(WatchRecord& watch)
{
    // The component type selects the list first, then numComponent selects the entry within it. A
    // row of type 9 gets an empty span and so has no entry to tick.
    rows::TickRow(rsWatchComponentList, QStringLiteral("numComponent"), QStringLiteral("txtComponent"),
                  WatchList(watch, ReadInteger(rsWatchComponentList, QStringLiteral("numComponent_Type"))));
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
    rows::OpenAppraisalRows(rsWatches, rsWatchList, kWatches, QStringLiteral("numWatch_Id"));
    // curWatch is reused for each row, so its lists are emptied after the fields are read;
    // otherwise ticks left from an earlier watch would stay in it. The real ticks follow in the
    // component read below.
    rows::LoadArray(rsWatchList, arrWatches, numWatchCount, curWatch, [] {
        ReadWatchFields(rsWatchList);
        ClearWatchLists();
    });
    rows::CloseRows(rsWatches, rsWatchList);
    // The components of every watch with one read; within a watch a row ticks the entry of its type.
    rows::LoadChildRows(rsWatchComponents, rsWatchComponentList, kWatchComponents,
                        QStringLiteral("numComponent_Type, numComponent"), rows::Entries(arrWatches, numWatchCount),
                        &WatchRecord::numWatch_Id, QStringLiteral("numWatch_Id"),
                        [](WatchRecord& watch) { ReadWatchComponent(watch); });
    // The components were ticked in the array entries, not in curWatch, whose lists are still
    // empty. Copying the last entry brings them in: with three watches that is arrWatches[3], as
    // element 0 is a spare. Without watches curWatch is not replaced here.
    if (numWatchCount > 0) {
        curWatch = arrWatches[static_cast<std::size_t>(numWatchCount)];
    }
}

void LoadWatchComponents()
{
    // The last argument narrows the appraisal's rows to those of curWatch, so numWatch_Id must be
    // set before the call. It starts with a blank and AND because it extends an existing
    // condition.
    rows::OpenAppraisalRows(rsWatchComponents, rsWatchComponentList, kWatchComponents,
                            QStringLiteral("numComponent_Type, numComponent"),
                            QStringLiteral(" AND numWatch_Id = %1").arg(curWatch.numWatch_Id));
    // The table holds rows for ticked entries only, so an unticked entry has nothing that would
    // reset it. Clearing has to come before the loop.
    ClearWatchLists();
    for (; !rsWatchComponentList.IsEOF(); rsWatchComponentList.MoveNext()) {
        ReadWatchComponent();
    }
    rows::CloseRows(rsWatchComponents, rsWatchComponentList);
}

void LoadPreciousMetals()
{
    // curMetal.numMetal_Id selects the rows, so the metal itself has to be loaded first.
    rows::OpenAppraisalRows(rsPreciousMetals, rsPreciousMetalList, kPreciousMetals, QStringLiteral("numMetal"),
                            QStringLiteral(" AND numMetal_Id = %1").arg(curMetal.numMetal_Id));
    columns::ClearList(curMetal.arrPreciousMetals);
    for (; !rsPreciousMetalList.IsEOF(); rsPreciousMetalList.MoveNext()) {
        ReadPreciousMetal();
    }
    rows::CloseRows(rsPreciousMetals, rsPreciousMetalList);
}

void LoadPrintedComponents()
{
    rows::OpenAppraisalRows(rsPrintedComponents, rsPrintedComponentList, kPrintedComponents,
                            QStringLiteral("numPrinted_Component"));
    ClearPrintedComponents();
    while (!rsPrintedComponentList.IsEOF()) {
        ReadPrintedComponent();
        rsPrintedComponentList.MoveNext();
    }
    rows::CloseRows(rsPrintedComponents, rsPrintedComponentList);
}

void ReadWatchFields(const Recordset& recordset)
{
    // The key is read apart because WatchColumns does not contain it. The lists of curWatch are
    // not touched here.
    curWatch.numWatch_Id = ReadLong(recordset, QStringLiteral("numWatch_Id"));
    columns::ReadColumns(recordset, curWatch, WatchColumns());
}

void ReadWatchComponent()
{
    ReadWatchComponent(curWatch);
}

void ReadPreciousMetal()
{
    rows::TickRow(rsPreciousMetalList, QStringLiteral("numMetal"), QStringLiteral("txtMetal"),
                  curMetal.arrPreciousMetals);
}

void ReadPrintedComponent()
{
    const int index = ReadInteger(rsPrintedComponentList, QStringLiteral("numPrinted_Component"));
    // The stored number is the array index, so 0 to 4 are accepted and a row with 5 is ignored
    // instead of writing past the array. The value -1 is the True of a flag.
    if (index >= 0 && index < kPrintedComponentCount) {
        curJewelry.arrPrintedComponents[static_cast<std::size_t>(index)] = -1;
    }
}

void SaveWatches()
{
    // The first function writes the watch row and the second its components. The order matters:
    // the component rows carry curWatch.numWatch_Id, which by then is the new key. Both ignore the
    // index because they work on curWatch.
    rows::SaveArray(
        rsWatches, kWatches, QStringLiteral("Watches_Set"), arrWatches, numWatchCount, curWatch,
        &WatchRecord::numWatch_Id, QStringLiteral("numWatch_Id"),
        [](RowWriter& row, int16_t) { WriteWatchFields(row); }, [](int16_t) { SaveWatchComponents(); });
}

void SaveWatchComponents()
{
    // The bounds match the cases of WatchList; a seventh list would need a change in both places.
    for (int16_t type = 1; type <= 6; ++type) {
        rows::SaveFlags(rsWatchComponents, kWatchComponents, QStringLiteral("Watch_Components_Set"), WatchList(type),
                        {0, curClient.numClient_ID, curJewelry.numJewelry_ID, curWatch.numWatch_Id, type},
                        [type](RowWriter& row, int16_t i) {
                            // The entry's index becomes numComponent, and its text is taken from
                            // the same position of the list.
                            WriteWatchComponentFields(row, i, WatchList(type)[static_cast<std::size_t>(i)].txt, type);
                        });
    }
}

void SavePreciousMetals()
{
    // The metal key is not among the values passed here; WritePreciousMetalFields puts it into
    // each row.
    rows::SaveFlags(rsPreciousMetals, kPreciousMetals, QStringLiteral("Precious_Metals_Set"),
                    curMetal.arrPreciousMetals, {0, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0},
                    [](RowWriter& row, int16_t n) { WritePreciousMetalFields(row, n); });
}

void SavePrintedComponents()
{
    for (int16_t i = 0; i < kPrintedComponentCount; ++i) {
        // Flags -1, 0, 0, -1, 0 give two rows, numbered 0 and 3. With no flag set the table is not
        // even opened.
        if (curJewelry.arrPrintedComponents[static_cast<std::size_t>(i)] == 0) {
            continue;
        }
        OpenPrintedComponentsTable();
        RowWriter row(rsPrintedComponents, QStringLiteral("Printed_Components_Set"),
                      {i, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0});
        // AddNew starts the new row and Update stores it, so the fields must be set between the
        // two.
        row.AddNew();
        WritePrintedComponentFields(row, i);
        row.Update();
        CloseRecordset(rsPrintedComponents);
    }
}

void WriteWatchFields(RowWriter& row)
{
    rows::WriteAppraisalKeys(row);
    columns::WriteColumns(row, curWatch, WatchColumns());
}

// A ticked fourth band entry gives type 3, component 3 and its text; reading that row back ticks
// the same entry.
void WriteWatchComponentFields(RowWriter& row, int16_t index, const QString& text, int16_t componentType)
{
    rows::WriteAppraisalKeys(row);
    row.Set(QStringLiteral("numWatch_Id"), Value(curWatch.numWatch_Id));
    row.Set(QStringLiteral("numComponent_Type"), Value(componentType));
    row.Set(QStringLiteral("numComponent"), Value(index));
    row.Set(QStringLiteral("txtComponent"), Value(text));
}

void WritePreciousMetalFields(RowWriter& row, int16_t index)
{
    rows::WriteAppraisalKeys(row);
    row.Set(QStringLiteral("numMetal_Id"), Value(curMetal.numMetal_Id));
    row.Set(QStringLiteral("numMetal"), Value(index));
    // The index must lie within 0 to 12, because it is used on the array without a check.
    row.Set(QStringLiteral("txtMetal"), Value(curMetal.arrPreciousMetals[static_cast<std::size_t>(index)].txt));
}

void WritePrintedComponentFields(RowWriter& row, int16_t index)
{
    rows::WriteAppraisalKeys(row);
    // The number alone identifies the component; ReadPrintedComponent needs no text to restore the
    // flag.
    row.Set(QStringLiteral("numPrinted_Component"), Value(index));
}

} // namespace appraisaldb
