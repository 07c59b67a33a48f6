/*
 * Moves one stone's girdle ticks and plot marks between curGem and their tables. A load filters by
 * the stone's keys, sorts by number and fills the arrays in curGem; a save adds rows keyed from
 * curClient, curJewelry and curGem. Inclusions and blemishes share one table and one pair of
 * routines, told apart by a MarkKind. Marks pass one at a time through the global curInclBlem, so
 * a load or save of marks overwrites what it held.
 */
#include "appraisaldb/StoneDetailRows.h"

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/ListRows.h"
#include "appraisaldb/records/CurrentRecords.h"

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

Recordset rsGirdles;
Recordset rsGirdleList;
Recordset rsInclusions;
Recordset rsInclusionList;
Recordset rsBlemishes;
Recordset rsBlemishList;

namespace {

const QString kGirdles = QStringLiteral("4Girdles");
const QString kInclBlems = QStringLiteral("4Incl_Blems");

// Takes the client from curJewelry, while WriteStoneKeys takes it from curClient, so the two name
// the same rows only while both records hold the same client.
QString StoneCondition()
{
    return KeyCondition({{"numClient_Id", curJewelry.numClient_Id},
                         {"numJewelry_Id", curJewelry.numJewelry_ID},
                         {"numDiamond_Rec", curGem.numDiamond_Rec},
                         {"numGem_Id", curGem.numGem_Id}});
}

// curGem.numGem_Id must already be the key of the stored stone row, or the detail rows would
// belong to another stone.
void WriteStoneKeys(RowWriter& row)
{
    row.Set(QStringLiteral("numClient_Id"), Value(curClient.numClient_ID));
    row.Set(QStringLiteral("numJewelry_Id"), Value(curJewelry.numJewelry_ID));
    row.Set(QStringLiteral("numDiamond_Rec"), Value::Boolean(curGem.numDiamond_Rec));
    row.Set(QStringLiteral("numGem_Id"), Value(curGem.numGem_Id));
}

// What differs between the inclusion and the blemish lists.
struct MarkKind {
    // Both filters the rows at loading and is written to them at saving, so it must be the same
    // value in both directions.
    int16_t flag; // numIncl_Rec
    Recordset& table;
    Recordset& list;
    std::array<InclBlemEntry, kInclBlemCount>& (*entries)();
    const char* setName;
    bool reportsRowId; // the blemish report names the added row's Incl_Blem_Id
};

std::array<InclBlemEntry, kInclBlemCount>& InclusionEntries()
{
    return curGem.arrInclusions;
}

std::array<InclBlemEntry, kInclBlemCount>& BlemishEntries()
{
    return curGem.arrBlemishes;
}

MarkKind Inclusions()
{
    return {-1, rsInclusions, rsInclusionList, &InclusionEntries, "Inclusions_Set", false};
}

MarkKind Blemishes()
{
    return {0, rsBlemishes, rsBlemishList, &BlemishEntries, "Blemishs_Set", true};
}

// Entries that get no row stay empty, and SaveMarks stops at the first of these. With three rows,
// entries 0 to 2 are filled and entry 3 ends the list.
void LoadMarks(const MarkKind& kind)
{
    kind.table = OpenTable(kInclBlems);
    // Without this condition the stone's inclusions and blemishes would be read into one list.
    kind.table.SetFilter(StoneCondition() + QStringLiteral(" AND numIncl_Rec = %1").arg(kind.flag));
    kind.table.SetSort(QStringLiteral("numIncl_Blem"));
    kind.list = kind.table.OpenRecordset();
    // The cleared curInclBlem is the pattern for an empty entry, so it must be cleared before the
    // fill.
    ClearCurrentInclBlem();
    auto& entries = kind.entries();
    entries.fill(curInclBlem);
    for (std::size_t i = 0; i < entries.size() && !kind.list.IsEOF(); ++i) {
        ReadInclBlemFields(kind.list);
        entries[i] = curInclBlem;
        kind.list.MoveNext();
    }
    CloseRecordset(kind.list);
    CloseRecordset(kind.table);
}

// Copies each entry to curInclBlem first, because WriteInclBlemFields takes the mark from there.
void SaveMarks(const MarkKind& kind)
{
    auto& entries = kind.entries();
    for (int16_t i = 0; i < kInclBlemCount; ++i) {
        curInclBlem = entries[static_cast<std::size_t>(i)];
        // A gap ends the list: with entry 2 empty, a mark in entry 3 is not stored.
        if (curInclBlem.numIncl_Blem == -1) {
            break;
        }
        kind.table = OpenTable(kInclBlems);
        RowWriter row(kind.table, QString::fromLatin1(kind.setName),
                      {i, curClient.numClient_ID, curJewelry.numJewelry_ID, curGem.numGem_Id, 0});
        row.AddNew();
        if (kind.reportsRowId) {
            // The id is read after AddNew has started the row and before Update ends it;
            // inclusions keep 0 as their fifth key.
            row.Step(
                [&] { row.keys().key5 = columns::ShortKey(ReadLong(kind.table, QStringLiteral("Incl_Blem_Id"))); });
        }
        WriteInclBlemFields(row, kind.flag);
        row.Update();
        CloseRecordset(kind.table);
    }
}

} // namespace

void OpenGirdlesTable()
{
    rsGirdles = OpenTable(kGirdles);
}

void OpenInclusionsTable()
{
    rsInclusions = OpenTable(kInclBlems);
}

void OpenBlemishesTable()
{
    rsBlemishes = OpenTable(kInclBlems);
}

// The rows name only ticked girdles, so without ClearList the entries would keep the ticks of the
// stone loaded before.
void LoadGirdles()
{
    OpenGirdlesTable();
    rsGirdles.SetFilter(StoneCondition());
    rsGirdles.SetSort(QStringLiteral("numGirdle"));
    rsGirdleList = rsGirdles.OpenRecordset();
    columns::ClearList(curGem.arrGirdles);
    while (!rsGirdleList.IsEOF()) {
        ReadGirdle();
        rsGirdleList.MoveNext();
    }
    CloseRecordset(rsGirdleList);
    CloseRecordset(rsGirdles);
}

void ReadGirdle()
{
    rows::TickRow(rsGirdleList, QStringLiteral("numGirdle"), QStringLiteral("txtGirdle"), curGem.arrGirdles);
}

void SaveGirdles()
{
    rows::SaveFlags(rsGirdles, kGirdles, QStringLiteral("Girdles_Set"), curGem.arrGirdles,
                    {0, curClient.numClient_ID, curJewelry.numJewelry_ID, curGem.numGem_Id, 0},
                    [](RowWriter& row, int16_t n) { WriteGirdleFields(row, n); });
}

// n is both the index in arrGirdles and the stored number, which lets a load tick the same entry
// again.
void WriteGirdleFields(RowWriter& row, int16_t n)
{
    WriteStoneKeys(row);
    row.Set(QStringLiteral("numGirdle"), Value(n));
    row.Set(QStringLiteral("txtGirdle"), Value(curGem.arrGirdles[static_cast<std::size_t>(n)].txt));
}

void LoadInclusions()
{
    LoadMarks(Inclusions());
}

void LoadBlemishes()
{
    LoadMarks(Blemishes());
}

void ReadInclBlemFields(const Recordset& recordset)
{
    curInclBlem.numIncl_Blem = ReadInteger(recordset, QStringLiteral("numIncl_Blem"));
    curInclBlem.txtIncl_Blem_Code = ReadText(recordset, QStringLiteral("txtIncl_Blem_Code"));
    curInclBlem.txtIncl_Blem = ReadText(recordset, QStringLiteral("txtIncl_Blem"));
    curInclBlem.numChart_Type = ReadInteger(recordset, QStringLiteral("numChart_Type"));
    curInclBlem.numIncl_Blem_Top = ReadInteger(recordset, QStringLiteral("numIncl_Blem_Top"));
    curInclBlem.numIncl_Blem_Left = ReadInteger(recordset, QStringLiteral("numIncl_Blem_Left"));
}

void SaveInclusions()
{
    SaveMarks(Inclusions());
}

void SaveBlemishes()
{
    SaveMarks(Blemishes());
}

// Stores the mark's own numIncl_Blem and not its place in the list. Marks numbered 7 and 2 in
// entries 0 and 1 therefore come back as 2 and 7, since loading sorts by that number.
void WriteInclBlemFields(RowWriter& row, int16_t inclusionFlag)
{
    WriteStoneKeys(row);
    row.Set(QStringLiteral("numIncl_Rec"), Value(inclusionFlag));
    row.Set(QStringLiteral("numIncl_Blem"), Value(curInclBlem.numIncl_Blem));
    row.Set(QStringLiteral("txtIncl_Blem_Code"), Value(curInclBlem.txtIncl_Blem_Code));
    row.Set(QStringLiteral("txtIncl_Blem"), Value(curInclBlem.txtIncl_Blem));
    row.Set(QStringLiteral("numChart_Type"), Value(curInclBlem.numChart_Type));
    row.Set(QStringLiteral("numIncl_Blem_Top"), Value(curInclBlem.numIncl_Blem_Top));
    row.Set(QStringLiteral("numIncl_Blem_Left"), Value(curInclBlem.numIncl_Blem_Left));
}

} // namespace appraisaldb
