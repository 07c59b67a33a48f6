/*
 * Moves an appraisal's instruments, metals, other items and pearls between their tables and the
 * shared current records and arrays. A load opens the appraisal's rows, reads them into curJewelry
 * or through curMetal, curMisc or curPearl into an array, and closes the sets again. Metals and
 * pearls then get their child rows in a second read that goes straight into the array entries. A
 * save hands the array and a pair of callbacks to the rows helpers, which call back into the Write
 * functions here. Those take their values from the current records, so a current record has to
 * hold the right entry before its Write function runs.
 */
#include "appraisaldb/ComponentRows.h"

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/ListRows.h"
#include "appraisaldb/RecordColumns.h"
#include "appraisaldb/WatchRows.h"
#include "appraisaldb/records/CurrentRecords.h"

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

// One pair for each table: the set over the table and the list made for one load. They are shared
// by the whole program, and the Read functions without a parameter take the current row of the
// list, so they work only while that list is open and stands on a row.
Recordset rsInstruments;
Recordset rsInstrumentList;
Recordset rsMetals;
Recordset rsMetalList;
Recordset rsMiscs;
Recordset rsMiscList;
Recordset rsPearls;
Recordset rsPearlList;
Recordset rsPearlEnhancements;
Recordset rsPearlEnhancementList;

// The field's own name becomes the column name: METAL(numLength) gives the text "numLength" and
// &MetalRecord::numLength. Renaming a record member therefore also changes the column that is read
// and written.
#define METAL(field)                                                                                                   \
    columns::Column<MetalRecord>                                                                                       \
    {                                                                                                                  \
        QStringLiteral(#field), &MetalRecord::field                                                                    \
    }
#define PEARL(field)                                                                                                   \
    columns::Column<PearlRecord>                                                                                       \
    {                                                                                                                  \
        QStringLiteral(#field), &PearlRecord::field                                                                    \
    }
#define MISC(field)                                                                                                    \
    columns::Column<MiscRecord>                                                                                        \
    {                                                                                                                  \
        QStringLiteral(#field), &MiscRecord::field                                                                     \
    }

// numMetal_Id is left out on purpose: WriteColumns sets what the map lists, and a new row must
// keep the id the engine gives it. ReadMetalFields fetches the id separately.
const columns::ColumnMap<MetalRecord>& MetalColumns()
{
    // Built on the first call and kept, because the columns remember their field numbers for the
    // last field layout read. A map built anew for each row would look up every name again.
    static const columns::ColumnMap<MetalRecord> map = {
        METAL(numQuantity),
        METAL(txtQuantity),
        METAL(numColor),
        METAL(txtColor),
        METAL(numPurity),
        METAL(txtPurity),
        METAL(numTested_Stamped),
        METAL(txtTested_Stamped),
        METAL(numPrimary_Metal),
        METAL(numGiven_Weight),
        METAL(txtGiven_Weight),
        METAL(numWeight_Units),
        METAL(txtWeight_Units),
        METAL(numWeight_Incl_Gems),
        METAL(txtWeight_Incl_Gems),
        METAL(numTotal_Weight),
        METAL(numLength_Units),
        METAL(txtLength_Units),
        METAL(numLength),
        METAL(txtLength),
        METAL(numWidth_Units),
        METAL(txtWidth_Units),
        METAL(numWidth),
        METAL(txtWidth),
        METAL(numDiameter),
        METAL(txtDiameter),
        METAL(numCondition),
        METAL(txtCondition),
        METAL(numFinish),
        METAL(txtFinish),
        METAL(numMethod),
        METAL(txtMethod),
        METAL(txtStyle),
        METAL(txtTrade_Marks),
        METAL(numFinger_Size),
        METAL(numType_Of_Price),
        METAL(numCost_Price),
        METAL(txtCost_Price),
        METAL(numDiscount),
        METAL(txtDiscount),
        METAL(numMarkup),
        METAL(txtMarkup),
        METAL(numRetail_Price),
        METAL(txtRetail_Price),
        METAL(txtDesc),
    };
    return map;
}

// The order here is the order in which a row's columns are set. Once one of them fails, RowWriter
// skips those after it. numPearl_Id is absent for the same reason as the metal's id.
const columns::ColumnMap<PearlRecord>& PearlColumns()
{
    static const columns::ColumnMap<PearlRecord> map = {
        PEARL(txtQuantity),      PEARL(numQuantity),   PEARL(numSize),       PEARL(txtSize),
        PEARL(numStrand),        PEARL(numMax_Size),   PEARL(txtMax_Size),   PEARL(numLength_Units),
        PEARL(txtLength_Units),  PEARL(numLength),     PEARL(txtLength),     PEARL(numLength1),
        PEARL(txtLength1),       PEARL(numLength2),    PEARL(txtLength2),    PEARL(numComposition),
        PEARL(txtComposition),   PEARL(numStyle),      PEARL(txtStyle),      PEARL(numNature),
        PEARL(txtNature),        PEARL(numSurface),    PEARL(txtSurface),    PEARL(numColor),
        PEARL(txtColor),         PEARL(numShape),      PEARL(txtShape),      PEARL(numCircled),
        PEARL(numNacre),         PEARL(txtNacre),      PEARL(numLuster),     PEARL(txtLuster),
        PEARL(numOrient),        PEARL(txtOrient),     PEARL(numMatching),   PEARL(txtMatching),
        PEARL(numType_Of_Price), PEARL(numCost_Price), PEARL(txtCost_Price), PEARL(numDiscount),
        PEARL(txtDiscount),      PEARL(numMarkup),     PEARL(txtMarkup),     PEARL(numRetail_Price),
        PEARL(txtRetail_Price),  PEARL(txtDesc),
    };
    return map;
}

// The table holding the other items has no child rows, so its id matters only on loading, where
// ReadMiscFields reads it apart from this map.
const columns::ColumnMap<MiscRecord>& MiscColumns()
{
    static const columns::ColumnMap<MiscRecord> map = {
        MISC(txtQuantity),   MISC(numQuantity),     MISC(numType_Of_Price), MISC(numCost_Price),
        MISC(txtCost_Price), MISC(numDiscount),     MISC(txtDiscount),      MISC(numMarkup),
        MISC(txtMarkup),     MISC(numRetail_Price), MISC(txtRetail_Price),  MISC(txtDesc),
    };
    return map;
}

#undef METAL
#undef PEARL
#undef MISC

namespace {

const QString kInstruments = QStringLiteral("3Instruments");
const QString kMetals = QStringLiteral("3Metals");
const QString kMiscs = QStringLiteral("3Miscs");
const QString kPearls = QStringLiteral("3Pearls");
const QString kPearlEnhancements = QStringLiteral("4Pearl_Enhancements");

} // namespace

// Unlike the loaders, this and the four functions after it leave the set open in its global, so
// closing it falls to the caller.
void OpenInstrumentsTable()
{
    rsInstruments = OpenTable(kInstruments);
}

void OpenMetalsTable()
{
    rsMetals = OpenTable(kMetals);
}

void OpenMiscsTable()
{
    rsMiscs = OpenTable(kMiscs);
}

void OpenPearlsTable()
{
    rsPearls = OpenTable(kPearls);
}

void OpenPearlEnhancementsTable()
{
    rsPearlEnhancements = OpenTable(kPearlEnhancements);
}

void LoadInstruments()
{
    rows::OpenAppraisalRows(rsInstruments, rsInstrumentList, kInstruments, QStringLiteral("numInstrument"));
    // Cleared even when the list has no rows, so that entries ticked for an earlier appraisal do
    // not survive into this one.
    ClearInstrumentList();
    for (; !rsInstrumentList.IsEOF(); rsInstrumentList.MoveNext()) {
        ReadInstrument();
    }
    rows::CloseRows(rsInstruments, rsInstrumentList);
}

// The stored number is the index of the entry, not the position of the row: rows numbered 2 and 7
// tick entries 2 and 7, whatever lies between them.
void ReadInstrument()
{
    rows::TickRow(rsInstrumentList, QStringLiteral("numInstrument"), QStringLiteral("txtInstrument"),
                  curJewelry.arrInstruments);
}

// The braces hold the five key values for a fatal report: client and appraisal fill the second and
// third, and the unused ones stay 0. The columns of the row itself come from
// WriteInstrumentFields.
void SaveInstruments()
{
    rows::SaveFlags(rsInstruments, kInstruments, QStringLiteral("Instruments_Set"), curJewelry.arrInstruments,
                    {0, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0},
                    [](RowWriter& row, int16_t n) { WriteInstrumentFields(row, n); });
}

// n serves as array index and as stored numInstrument, which is what lets ReadInstrument find the
// same entry again. It must lie within arrInstruments, as the index is not checked here.
void WriteInstrumentFields(RowWriter& row, int16_t n)
{
    rows::WriteAppraisalKeys(row);
    row.Set(QStringLiteral("numInstrument"), Value(n));
    row.Set(QStringLiteral("txtInstrument"), Value(curJewelry.arrInstruments[static_cast<std::size_t>(n)].txt));
}

void LoadMetals()
{
    rows::OpenAppraisalRows(rsMetals, rsMetalList, kMetals, QStringLiteral("numMetal_Id"));
    // curMetal is reused from row to row, so its kinds are emptied for each metal. Otherwise kinds
    // left from an earlier metal would be carried into the array with the next one.
    rows::LoadArray(rsMetalList, arrMetals, numMetalCount, curMetal, [] {
        ReadMetalFields(rsMetalList);
        columns::ClearList(curMetal.arrPreciousMetals);
    });
    rows::CloseRows(rsMetals, rsMetalList);
    // The metal kinds of every metal with one read.
    rows::LoadChildRows(rsPreciousMetals, rsPreciousMetalList, QStringLiteral("4Precious_Metals"),
                        QStringLiteral("numMetal"), rows::Entries(arrMetals, numMetalCount), &MetalRecord::numMetal_Id,
                        QStringLiteral("numMetal_Id"), [](MetalRecord& metal) {
                            // Ticks the kind in the array entry passed in, the one whose
                            // numMetal_Id matches the child row, and not in curMetal.
                            rows::TickRow(rsPreciousMetalList, QStringLiteral("numMetal"), QStringLiteral("txtMetal"),
                                          metal.arrPreciousMetals);
                        });
    // curMetal was filled before the kinds were read, so the last entry is copied back to include
    // them. Entries count from 1: with three metals this is arrMetals[3]. With none, curMetal
    // keeps what it held.
    if (numMetalCount > 0) {
        curMetal = arrMetals[static_cast<std::size_t>(numMetalCount)];
    }
}

// One pass is enough here: without child rows, curMisc needs no copying back afterwards.
void LoadMiscs()
{
    rows::OpenAppraisalRows(rsMiscs, rsMiscList, kMiscs, QStringLiteral("numMisc_Id"));
    rows::LoadArray(rsMiscList, arrMiscs, numMiscCount, curMisc, [] { ReadMiscFields(); });
    rows::CloseRows(rsMiscs, rsMiscList);
}

void LoadPearls()
{
    rows::OpenAppraisalRows(rsPearls, rsPearlList, kPearls, QStringLiteral("numPearl_Id"));
    // The enhancements are emptied while curPearl is still being filled, so that every array entry
    // starts without ticks before the child rows are read below.
    rows::LoadArray(rsPearlList, arrPearls, numPearlCount, curPearl, [] {
        ReadPearlFields();
        ClearPearlEnhancements();
    });
    rows::CloseRows(rsPearls, rsPearlList);
    // One query serves all the pearls, where calling LoadPearlEnhancements for each would open the
    // table once per pearl.
    rows::LoadChildRows(rsPearlEnhancements, rsPearlEnhancementList, kPearlEnhancements,
                        QStringLiteral("numEnhancement"), rows::Entries(arrPearls, numPearlCount),
                        &PearlRecord::numPearl_Id, QStringLiteral("numPearl_Id"), [](PearlRecord& pearl) {
                            rows::TickRow(rsPearlEnhancementList, QStringLiteral("numEnhancement"),
                                          QStringLiteral("txtEnhancement"), pearl.arrPearlEnhancements);
                        });
    // As with the metals, brings the enhancements into curPearl, which still holds the last pearl
    // as it was before the child read.
    if (numPearlCount > 0) {
        curPearl = arrPearls[static_cast<std::size_t>(numPearlCount)];
    }
}

// Takes the record set as a parameter, so a caller can fill curMetal from a set other than
// rsMetalList. The set must stand on a row.
void ReadMetalFields(const Recordset& recordset)
{
    curMetal.numMetal_Id = ReadLong(recordset, QStringLiteral("numMetal_Id"));
    columns::ReadColumns(recordset, curMetal, MetalColumns());
}

void ReadMiscFields()
{
    curMisc.numMisc_Id = ReadLong(rsMiscList, QStringLiteral("numMisc_Id"));
    columns::ReadColumns(rsMiscList, curMisc, MiscColumns());
}

void ReadPearlFields()
{
    curPearl.numPearl_Id = ReadLong(rsPearlList, QStringLiteral("numPearl_Id"));
    columns::ReadColumns(rsPearlList, curPearl, PearlColumns());
}

// The member pointer and column name tell the helper where the new row's id goes.
// SavePreciousMetals runs as the last callback because the kinds are stored under that id, which
// does not exist before the metal's row is added.
void SaveMetals()
{
    rows::SaveArray(
        rsMetals, kMetals, QStringLiteral("Metals_Set"), arrMetals, numMetalCount, curMetal, &MetalRecord::numMetal_Id,
        QStringLiteral("numMetal_Id"), [](RowWriter& row, int16_t) { WriteMetalFields(row); },
        [](int16_t) { SavePreciousMetals(); });
}

// No child row needs the new id, so a null member and an empty column name are passed and the last
// callback does nothing. A nullptr carries no record type to deduce from, hence the explicit
// MiscRecord.
void SaveMiscs()
{
    rows::SaveArray<MiscRecord>(
        rsMiscs, kMiscs, QStringLiteral("Miscs_Set"), arrMiscs, numMiscCount, curMisc, nullptr, QString(),
        [](RowWriter& row, int16_t) { WriteMiscFields(row); }, [](int16_t) {});
}

void SavePearls()
{
    rows::SaveArray(
        rsPearls, kPearls, QStringLiteral("Pearls_Set"), arrPearls, numPearlCount, curPearl, &PearlRecord::numPearl_Id,
        QStringLiteral("numPearl_Id"), [](RowWriter& row, int16_t) { WritePearlFields(row); },
        [](int16_t) { SavePearlEnhancements(); });
}

// Expects a row already begun with AddNew, and takes its values from curMetal rather than from the
// array. The kinds are not written here.
void WriteMetalFields(RowWriter& row)
{
    rows::WriteAppraisalKeys(row);
    columns::WriteColumns(row, curMetal, MetalColumns());
}

void WriteMiscFields(RowWriter& row)
{
    rows::WriteAppraisalKeys(row);
    columns::WriteColumns(row, curMisc, MiscColumns());
}

void WritePearlFields(RowWriter& row)
{
    rows::WriteAppraisalKeys(row);
    columns::WriteColumns(row, curPearl, PearlColumns());
}

void LoadPearlEnhancements()
{
    // The extra condition starts with a space and AND because it is joined to the appraisal's own
    // key condition. For pearl 12 it reads " AND numPearl_Id = 12".
    rows::OpenAppraisalRows(rsPearlEnhancements, rsPearlEnhancementList, kPearlEnhancements,
                            QStringLiteral("numEnhancement"),
                            QStringLiteral(" AND numPearl_Id = %1").arg(curPearl.numPearl_Id));
    ClearPearlEnhancements();
    for (; !rsPearlEnhancementList.IsEOF(); rsPearlEnhancementList.MoveNext()) {
        ReadPearlEnhancement();
    }
    rows::CloseRows(rsPearlEnhancements, rsPearlEnhancementList);
}

void ReadPearlEnhancement()
{
    rows::TickRow(rsPearlEnhancementList, QStringLiteral("numEnhancement"), QStringLiteral("txtEnhancement"),
                  curPearl.arrPearlEnhancements);
}

// curPearl.numPearl_Id must already be the id of the newly stored pearl, since it goes into both
// the child rows and the report keys. SavePearls calls this after the pearl's own row for that
// reason.
void SavePearlEnhancements()
{
    rows::SaveFlags(rsPearlEnhancements, kPearlEnhancements, QStringLiteral("Pearl_Enhancements_Set"),
                    curPearl.arrPearlEnhancements,
                    {0, curClient.numClient_ID, curJewelry.numJewelry_ID, curPearl.numPearl_Id, 0},
                    [](RowWriter& row, int16_t n) { WritePearlEnhancementFields(row, n); });
}

// Both the parent's id and the entry number are stored: the first ties the row to its pearl, the
// second is the index used to tick it on loading.
void WritePearlEnhancementFields(RowWriter& row, int16_t n)
{
    rows::WriteAppraisalKeys(row);
    row.Set(QStringLiteral("numPearl_Id"), Value(curPearl.numPearl_Id));
    row.Set(QStringLiteral("numEnhancement"), Value(n));
    row.Set(QStringLiteral("txtEnhancement"), Value(curPearl.arrPearlEnhancements[static_cast<std::size_t>(n)].txt));
}

} // namespace appraisaldb
