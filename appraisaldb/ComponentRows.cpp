#include "appraisaldb/ComponentRows.h"

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/WatchRows.h"
#include "appraisaldb/records/CurrentRecords.h"

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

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

namespace {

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

const columns::ColumnMap<MetalRecord>& MetalColumns()
{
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

const QString kInstruments = QStringLiteral("3Instruments");
const QString kMetals = QStringLiteral("3Metals");
const QString kMiscs = QStringLiteral("3Miscs");
const QString kPearls = QStringLiteral("3Pearls");
const QString kPearlEnhancements = QStringLiteral("4Pearl_Enhancements");

QString AppraisalCondition()
{
    return KeyCondition({{"numClient_ID", curJewelry.numClient_Id}, {"numJewelry_ID", curJewelry.numJewelry_ID}});
}

void WriteAppraisalKeys(RowWriter& row)
{
    row.Set(QStringLiteral("numClient_Id"), Value(curClient.numClient_ID));
    row.Set(QStringLiteral("numJewelry_Id"), Value(curJewelry.numJewelry_ID));
}

// Opens the table set, makes the appraisal's list in the order of sort, and hands back its row count.
int16_t OpenAppraisalList(Recordset& table, Recordset& list, const QString& name, const QString& sort,
                          const QString& moreCondition = QString())
{
    table = OpenTable(name);
    table.SetFilter(AppraisalCondition() + moreCondition);
    table.SetSort(sort);
    list = table.OpenRecordset();
    return columns::CountOf(list.RecordCount());
}

// The load of one component array: entries 1..n made new when there are rows, each read by readRow.
template <class Record, class ReadRow>
void LoadArray(Recordset& table, Recordset& list, const QString& name, const char* idColumn, std::vector<Record>& array,
               int16_t& count, Record& working, ReadRow readRow)
{
    const int16_t n = OpenAppraisalList(table, list, name, QString::fromLatin1(idColumn));
    count = n;
    if (n > 0) {
        array.assign(static_cast<std::size_t>(n) + 1, Record{});
    }
    int16_t loaded = 0;
    for (int16_t i = 1; i <= n && !list.IsEOF(); ++i) {
        readRow();
        array[static_cast<std::size_t>(i)] = working;
        loaded = i;
        list.MoveNext();
    }
    count = loaded;
    CloseRecordset(list);
    CloseRecordset(table);
}

// The save of one component array: a new row per entry; newId reads the row's autonumber into the
// working record (null: not read back); children then saves the entry's child rows.
template <class Record, class Write, class Children>
void SaveArray(Recordset& table, const QString& name, const char* setName, const std::vector<Record>& array,
               int16_t count, Record& working, int32_t Record::*idField, const char* idColumn, Write write,
               Children children)
{
    for (int16_t i = 1; i <= count && i < static_cast<int16_t>(array.size()); ++i) {
        working = array[static_cast<std::size_t>(i)];
        table = OpenTable(name);
        RowWriter row(table, QString::fromLatin1(setName), {i, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0});
        row.AddNew();
        if (idField != nullptr) {
            row.Step([&] { working.*idField = ReadLong(table, QString::fromLatin1(idColumn)); });
        }
        write(row);
        row.Update();
        CloseRecordset(table);
        children();
    }
}

} // namespace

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
    OpenAppraisalList(rsInstruments, rsInstrumentList, kInstruments, QStringLiteral("numInstrument"));
    ClearInstrumentList();
    while (!rsInstrumentList.IsEOF()) {
        ReadInstrument();
        rsInstrumentList.MoveNext();
    }
    CloseRecordset(rsInstrumentList);
    CloseRecordset(rsInstruments);
}

void ReadInstrument()
{
    columns::TickEntry(curJewelry.arrInstruments, ReadInteger(rsInstrumentList, QStringLiteral("numInstrument")),
                       ReadText(rsInstrumentList, QStringLiteral("txtInstrument")));
}

void SaveInstruments()
{
    for (int16_t n = 0; n < kInstrumentCount; ++n) {
        if (curJewelry.arrInstruments[static_cast<std::size_t>(n)].num == 0) {
            continue;
        }
        OpenInstrumentsTable();
        RowWriter row(rsInstruments, QStringLiteral("Instruments_Set"),
                      {n, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0});
        row.AddNew();
        WriteInstrumentFields(row, n);
        row.Update();
        CloseRecordset(rsInstruments);
    }
}

void WriteInstrumentFields(RowWriter& row, int16_t n)
{
    WriteAppraisalKeys(row);
    row.Set(QStringLiteral("numInstrument"), Value(n));
    row.Set(QStringLiteral("txtInstrument"), Value(curJewelry.arrInstruments[static_cast<std::size_t>(n)].txt));
}

void LoadMetals()
{
    LoadArray(rsMetals, rsMetalList, kMetals, "numMetal_Id", arrMetals, numMetalCount, curMetal, [] {
        ReadMetalFields(rsMetalList);
        LoadPreciousMetals();
    });
}

void LoadMiscs()
{
    LoadArray(rsMiscs, rsMiscList, kMiscs, "numMisc_Id", arrMiscs, numMiscCount, curMisc, [] { ReadMiscFields(); });
}

void LoadPearls()
{
    LoadArray(rsPearls, rsPearlList, kPearls, "numPearl_Id", arrPearls, numPearlCount, curPearl, [] {
        ReadPearlFields();
        LoadPearlEnhancements();
    });
}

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

void SaveMetals()
{
    SaveArray(
        rsMetals, kMetals, "Metals_Set", arrMetals, numMetalCount, curMetal, &MetalRecord::numMetal_Id, "numMetal_Id",
        [](RowWriter& row) { WriteMetalFields(row); }, [] { SavePreciousMetals(); });
}

void SaveMiscs()
{
    SaveArray<MiscRecord>(
        rsMiscs, kMiscs, "Miscs_Set", arrMiscs, numMiscCount, curMisc, nullptr, nullptr,
        [](RowWriter& row) { WriteMiscFields(row); }, [] {});
}

void SavePearls()
{
    SaveArray(
        rsPearls, kPearls, "Pearls_Set", arrPearls, numPearlCount, curPearl, &PearlRecord::numPearl_Id, "numPearl_Id",
        [](RowWriter& row) { WritePearlFields(row); }, [] { SavePearlEnhancements(); });
}

void WriteMetalFields(RowWriter& row)
{
    WriteAppraisalKeys(row);
    columns::WriteColumns(row, curMetal, MetalColumns());
}

void WriteMiscFields(RowWriter& row)
{
    WriteAppraisalKeys(row);
    columns::WriteColumns(row, curMisc, MiscColumns());
}

void WritePearlFields(RowWriter& row)
{
    WriteAppraisalKeys(row);
    columns::WriteColumns(row, curPearl, PearlColumns());
}

void LoadPearlEnhancements()
{
    OpenAppraisalList(rsPearlEnhancements, rsPearlEnhancementList, kPearlEnhancements, QStringLiteral("numEnhancement"),
                      QStringLiteral(" AND numPearl_Id = %1").arg(curPearl.numPearl_Id));
    ClearPearlEnhancements();
    while (!rsPearlEnhancementList.IsEOF()) {
        ReadPearlEnhancement();
        rsPearlEnhancementList.MoveNext();
    }
    CloseRecordset(rsPearlEnhancementList);
    CloseRecordset(rsPearlEnhancements);
}

void ReadPearlEnhancement()
{
    columns::TickEntry(curPearl.arrPearlEnhancements,
                       ReadInteger(rsPearlEnhancementList, QStringLiteral("numEnhancement")),
                       ReadText(rsPearlEnhancementList, QStringLiteral("txtEnhancement")));
}

void SavePearlEnhancements()
{
    for (int16_t n = 0; n < kPearlEnhancementCount; ++n) {
        if (curPearl.arrPearlEnhancements[static_cast<std::size_t>(n)].num == 0) {
            continue;
        }
        OpenPearlEnhancementsTable();
        RowWriter row(rsPearlEnhancements, QStringLiteral("Pearl_Enhancements_Set"),
                      {n, curClient.numClient_ID, curJewelry.numJewelry_ID, curPearl.numPearl_Id, 0});
        row.AddNew();
        WritePearlEnhancementFields(row, n);
        row.Update();
        CloseRecordset(rsPearlEnhancements);
    }
}

void WritePearlEnhancementFields(RowWriter& row, int16_t n)
{
    WriteAppraisalKeys(row);
    row.Set(QStringLiteral("numPearl_Id"), Value(curPearl.numPearl_Id));
    row.Set(QStringLiteral("numEnhancement"), Value(n));
    row.Set(QStringLiteral("txtEnhancement"), Value(curPearl.arrPearlEnhancements[static_cast<std::size_t>(n)].txt));
}

} // namespace appraisaldb
