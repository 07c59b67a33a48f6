#include "appraisaldb/StoneRows.h"

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/StoneDetailRows.h"
#include "appraisaldb/records/CurrentRecords.h"

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

Recordset rsDiamonds;
Recordset rsGemstones;
Recordset rsDiamondList;
Recordset rsGemstoneList;
Recordset rsGemEnhancements;
Recordset rsGemEnhancementList;

namespace {

#define GEM(field)                                                                                                     \
    columns::Column<GemRecord>                                                                                         \
    {                                                                                                                  \
        QStringLiteral(#field), &GemRecord::field                                                                      \
    }

// The 109 columns after the four keys, in the writer's order.
const columns::ColumnMap<GemRecord>& GemColumns()
{
    static const columns::ColumnMap<GemRecord> map = {
        GEM(numStone),
        GEM(txtStone),
        GEM(numShape),
        GEM(txtShape),
        GEM(numCutMethod),
        GEM(txtCutMethod),
        GEM(numQuantity),
        GEM(txtQuantity),
        GEM(numMounted_Unmounted),
        GEM(txtMounted_Unmounted),
        GEM(numType_Of_Weight),
        GEM(txtType_Of_Weight),
        GEM(numActual_Estimated),
        GEM(txtActual_Estimated),
        GEM(numWeight_Units),
        GEM(txtWeight_Units),
        GEM(numStone_Weight),
        GEM(txtStone_Weight),
        GEM(numTotal_Weight),
        GEM(txtTotal_Weight),
        GEM(numLength),
        GEM(txtLength),
        GEM(numWidth),
        GEM(txtWidth),
        GEM(numWidth2),
        GEM(txtWidth2),
        GEM(numDepth),
        GEM(txtDepth),
        GEM(numTable),
        GEM(txtTable),
        GEM(numTable_Percent),
        GEM(txtTable_Percent),
        GEM(numPavilion_Depth),
        GEM(txtPavilion_Depth),
        GEM(numPavilion_Depth_Percent),
        GEM(txtPavilion_Depth_Percent),
        GEM(numPavilion_Angle),
        GEM(txtPavilion_Angle),
        GEM(numCrown_Height),
        GEM(txtCrown_Height),
        GEM(numCrown_Height_Percent),
        GEM(txtCrown_Height_Percent),
        GEM(numCrown_Angle),
        GEM(txtCrown_Angle),
        GEM(numStar_Percent),
        GEM(txtStar_Percent),
        GEM(numGirdle_Thickness_Percent),
        GEM(txtGirdle_Thickness_Percent),
        GEM(numLowerHalf_Percent),
        GEM(txtLowerHalf_Percent),
        GEM(numGirdleVisible),
        GEM(txtGirdleVisible),
        GEM(numGirdle),
        GEM(numGirdle2),
        GEM(txtGirdle2),
        GEM(numBowTie),
        GEM(txtBowTie),
        GEM(numPhenomena),
        GEM(txtPhenomena),
        GEM(numToneSat),
        GEM(txtToneSat),
        GEM(numBulgePresent),
        GEM(txtBulgePresent),
        GEM(numBulge),
        GEM(numCurvature),
        GEM(txtReference),
        GEM(numCulet),
        GEM(txtCulet),
        GEM(numPolish),
        GEM(txtPolish),
        GEM(numSymmetry),
        GEM(txtSymmetry),
        GEM(numFluorescence),
        GEM(txtFluorescence),
        GEM(numClarity),
        GEM(txtClarity),
        GEM(numColor),
        GEM(txtColor),
        GEM(numColor2),
        GEM(txtColor2),
        GEM(numCut),
        GEM(txtCut),
        GEM(numPrint_Cut_Chart),
        GEM(numColor_Enhancible),
        GEM(numIntensity),
        GEM(txtIntensity),
        GEM(numTransparency),
        GEM(txtTransparency),
        GEM(numTone),
        GEM(txtTone),
        GEM(numClarityType),
        GEM(txtClarityType),
        GEM(numNature),
        GEM(txtNature),
        GEM(numType_Of_Price),
        GEM(numCost_Price),
        GEM(txtCost_Price),
        GEM(numDiscount),
        GEM(txtDiscount),
        GEM(numMarkup),
        GEM(txtMarkup),
        GEM(numRetail_Price),
        GEM(txtRetail_Price),
        GEM(txtDesc),
        GEM(numColor_Enhance),
        GEM(txtColor_Enhance),
        GEM(numPrint),
        GEM(numChart_Height),
        GEM(numIncl_Blem_Height),
    };
    return map;
}

#undef GEM

const QString kGemStones = QStringLiteral("3GemStones");
const QString kEnhancements = QStringLiteral("4Enhancements");

// What differs between the diamond and the coloured-stone members of the stone family.
struct StoneKind {
    int16_t flag; // numDiamond_Rec
    Recordset& table;
    Recordset& list;
    std::vector<GemRecord>& array;
    int16_t& count;
    const char* setName;
};

StoneKind Diamonds()
{
    return {-1, rsDiamonds, rsDiamondList, arrDiamonds, numDiamondCount, "Diamonds_Set"};
}

StoneKind Gemstones()
{
    return {0, rsGemstones, rsGemstoneList, arrGemstones, numGemstoneCount, "Gemstones_Set"};
}

void LoadStones(const StoneKind& kind, const QString& folder)
{
    kind.table = OpenTable(kGemStones);
    kind.table.SetFilter(KeyCondition({{"numClient_Id", curJewelry.numClient_Id},
                                       {"numJewelry_Id", curJewelry.numJewelry_ID},
                                       {"numDiamond_Rec", kind.flag}}));
    kind.table.SetSort(QStringLiteral("numGem_Id"));
    kind.list = kind.table.OpenRecordset();
    const int16_t n = columns::CountOf(kind.list.RecordCount());
    kind.count = n;
    if (n > 0) {
        kind.array.assign(static_cast<std::size_t>(n) + 1, GemRecord{});
    }
    int16_t loaded = 0;
    for (int16_t i = 1; i <= n && !kind.list.IsEOF(); ++i) {
        ReadGemFields(kind.list);
        LoadGemEnhancements();
        LoadInclusions();
        LoadBlemishes();
        LoadGirdles();
        LoadGemPhotos(folder);
        kind.array[static_cast<std::size_t>(i)] = curGem;
        loaded = i;
        kind.list.MoveNext();
    }
    kind.count = loaded;
    CloseRecordset(kind.list);
    CloseRecordset(kind.table);
}

void SaveStones(const StoneKind& kind, const QString& folder)
{
    const int16_t count = kind.count;
    for (int16_t i = 1; i <= count && i < static_cast<int16_t>(kind.array.size()); ++i) {
        curGem = kind.array[static_cast<std::size_t>(i)];
        kind.table = OpenTable(kGemStones);
        RowWriter row(kind.table, QString::fromLatin1(kind.setName),
                      {i, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0});
        row.AddNew();
        curGem.numDiamond_Rec = kind.flag; // the kind follows the array
        row.Step([&] { curGem.numGem_Id = ReadLong(kind.table, QStringLiteral("numGem_ID")); });
        WriteGemFields(row);
        row.Update();
        CloseRecordset(kind.table);
        SaveGemEnhancements();
        SaveInclusions();
        SaveBlemishes();
        SaveGirdles();
        SaveGemPhotos(folder);
        kind.array[static_cast<std::size_t>(i)] = curGem;
    }
}

} // namespace

void OpenDiamondsTable()
{
    rsDiamonds = OpenTable(kGemStones);
}

void OpenGemstonesTable()
{
    rsGemstones = OpenTable(kGemStones);
}

void OpenEnhancementsTable()
{
    rsGemEnhancements = OpenTable(kEnhancements);
}

void LoadDiamonds(const QString& folder)
{
    LoadStones(Diamonds(), folder);
}

void LoadGemstones(const QString& folder)
{
    LoadStones(Gemstones(), folder);
}

void SaveDiamonds(const QString& folder)
{
    SaveStones(Diamonds(), folder);
}

void SaveGemstones(const QString& folder)
{
    SaveStones(Gemstones(), folder);
}

void ReadGemFields(const Recordset& recordset)
{
    curGem.numDiamond_Rec = ReadInteger(recordset, QStringLiteral("numDiamond_Rec"));
    curGem.numGem_Id = ReadLong(recordset, QStringLiteral("numGem_Id"));
    columns::ReadColumns(recordset, curGem, GemColumns());
    if (curGem.numChart_Height < 1) {
        curGem.numChart_Height = 3600;
    }
    if (curGem.numIncl_Blem_Height < 1) {
        curGem.numIncl_Blem_Height = 8;
    }
}

void WriteGemFields(RowWriter& row)
{
    row.Set(QStringLiteral("numClient_Id"), Value(curClient.numClient_ID));
    row.Set(QStringLiteral("numJewelry_Id"), Value(curJewelry.numJewelry_ID));
    row.Set(QStringLiteral("numDiamond_Rec"), Value::Boolean(curGem.numDiamond_Rec));
    columns::WriteColumns(row, curGem, GemColumns());
}

void LoadGemEnhancements()
{
    OpenEnhancementsTable();
    rsGemEnhancements.SetFilter(KeyCondition({{"numClient_Id", curJewelry.numClient_Id},
                                              {"numJewelry_Id", curJewelry.numJewelry_ID},
                                              {"numDiamond_Rec", curGem.numDiamond_Rec},
                                              {"numGem_Id", curGem.numGem_Id}}));
    rsGemEnhancements.SetSort(QStringLiteral("numEnhancement"));
    rsGemEnhancementList = rsGemEnhancements.OpenRecordset();
    columns::ClearList(curGem.arrGemEnhancements);
    while (!rsGemEnhancementList.IsEOF()) {
        ReadGemEnhancement();
        rsGemEnhancementList.MoveNext();
    }
    CloseRecordset(rsGemEnhancementList);
    CloseRecordset(rsGemEnhancements);
}

void ReadGemEnhancement()
{
    columns::TickEntry(curGem.arrGemEnhancements, ReadInteger(rsGemEnhancementList, QStringLiteral("numEnhancement")),
                       ReadText(rsGemEnhancementList, QStringLiteral("txtEnhancement")));
}

void SaveGemEnhancements()
{
    for (int16_t n = 0; n < kGemEnhancementCount; ++n) {
        if (curGem.arrGemEnhancements[static_cast<std::size_t>(n)].num == 0) {
            continue;
        }
        OpenEnhancementsTable();
        RowWriter row(rsGemEnhancements, QStringLiteral("Enhancements_Set"),
                      {n, curClient.numClient_ID, curJewelry.numJewelry_ID, curGem.numGem_Id, 0});
        row.AddNew();
        WriteGemEnhancementFields(row, n);
        row.Update();
        CloseRecordset(rsGemEnhancements);
    }
}

void WriteGemEnhancementFields(RowWriter& row, int16_t n)
{
    row.Set(QStringLiteral("numClient_Id"), Value(curClient.numClient_ID));
    row.Set(QStringLiteral("numJewelry_Id"), Value(curJewelry.numJewelry_ID));
    row.Set(QStringLiteral("numDiamond_Rec"), Value::Boolean(curGem.numDiamond_Rec));
    row.Set(QStringLiteral("numGem_Id"), Value(curGem.numGem_Id));
    row.Set(QStringLiteral("numEnhancement"), Value(n));
    row.Set(QStringLiteral("txtEnhancement"), Value(curGem.arrGemEnhancements[static_cast<std::size_t>(n)].txt));
}

} // namespace appraisaldb
