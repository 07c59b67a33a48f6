/*
 * Loads and saves an appraisal's stones with their detail rows. A load reads the stone rows once,
 * splits them by kind into the global arrays, then reads each detail table once for all the stones
 * and hands each row to the stone with its id and kind. A save goes stone by stone through curGem:
 * the stone's own row first, then the details, which need its new key. One column map serves both
 * reading and writing. The row readers fill the globals curGem, curInclBlem and curPhoto, so
 * loading changes these as well as the arrays.
 */
#include "appraisaldb/StoneRows.h"

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/ListRows.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/RecordColumns.h"
#include "appraisaldb/StoneDetailRows.h"
#include "appraisaldb/records/CurrentRecords.h"

#include <tuple>

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

Recordset rsDiamonds;
Recordset rsGemstones;
Recordset rsDiamondList;
Recordset rsGemstoneList;
Recordset rsGemEnhancements;
Recordset rsGemEnhancementList;

// The field name is used twice, as the column's name and as the member, so a GemRecord member must
// be spelled like its column. GEM(numShape) pairs the text "numShape" with &GemRecord::numShape.
#define GEM(field)                                                                                                     \
    columns::Column<GemRecord>                                                                                         \
    {                                                                                                                  \
        QStringLiteral(#field), &GemRecord::field                                                                      \
    }

// The 109 columns after the four keys, in the writer's order.
const columns::ColumnMap<GemRecord>& GemColumns()
{
    // Built at the first call and then shared. ReadGemFields and WriteGemFields both go through
    // it, so a column added here is read and written, and one removed is neither.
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

namespace {

// Holds both kinds of stone; numDiamond_Rec tells them apart.
const QString kGemStones = QStringLiteral("3GemStones");
const QString kEnhancements = QStringLiteral("4Enhancements");

// What differs between the diamond and the coloured-stone members of the stone family.
struct StoneKind {
    // Written as -1 for a diamond and 0 for a coloured stone. Readers here test only for zero or
    // nonzero.
    int16_t flag; // numDiamond_Rec
    Recordset& table;
    Recordset& list;
    // Stones are kept from entry 1 on; entry 0 is a blank placeholder.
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

// The first callback fills the stone's row; the second runs once that row has its key and stores
// everything that refers to it. The table, array and count come from the kind, so both kinds are
// saved by the same steps.
void SaveStones(const StoneKind& kind, const QString& folder)
{
    rows::SaveArray(
        kind.table, kGemStones, QString::fromLatin1(kind.setName), kind.array, kind.count, curGem,
        &GemRecord::numGem_Id, QStringLiteral("numGem_ID"),
        [&](RowWriter& row, int16_t) {
            // Must come before WriteGemFields, which stores the flag, and before the detail
            // writers, which repeat it in their rows. A stone placed in the other array would
            // otherwise be saved under its former kind.
            curGem.numDiamond_Rec = kind.flag; // the kind follows the array
            WriteGemFields(row);
        },
        [&](int16_t i) {
            // The detail writers from here on take their keys from curGem, so none of them may run
            // before curGem.numGem_Id holds the new key.
            SaveGemEnhancements();
            SaveInclusions();
            SaveBlemishes();
            SaveGirdles();
            SaveGemPhotos(folder);
            // Copies the whole record back, which is how the array entry gets the new numGem_Id.
            kind.array[static_cast<std::size_t>(i)] = curGem;
        });
}

// The stone a child row names, when it is of the row's kind.
bool SameKind(const Recordset& list, const GemRecord& stone)
{
    // Child rows are matched to stones by numGem_Id, and this check keeps a row from a stone of
    // the other kind. Both sides are reduced to zero or nonzero first, so -1 and 1 count as the
    // same kind.
    return (ReadInteger(list, QStringLiteral("numDiamond_Rec")) != 0) == (stone.numDiamond_Rec != 0);
}

// The diamonds and coloured stones of curJewelry with every detail list, one read per table: the stone
// rows in the order of their ids, then each detail table for all the stones at once.
void LoadStoneRows(const QString& folder, bool diamonds, bool gemstones)
{
    // Stays empty when both kinds are wanted, so one statement reads them all. For diamonds alone
    // it becomes " AND numDiamond_Rec = -1", for coloured stones alone " AND numDiamond_Rec = 0".
    QString kindCondition;
    if (diamonds != gemstones) {
        kindCondition = QStringLiteral(" AND numDiamond_Rec = %1").arg(diamonds ? -1 : 0);
    }
    // rsDiamonds and rsDiamondList serve here for either kind or both; which kind a row is follows
    // from its flag and not from the recordset.
    rows::OpenAppraisalRows(rsDiamonds, rsDiamondList, kGemStones, QStringLiteral("numGem_Id"), kindCondition);
    // Index 0 collects diamonds, index 1 coloured stones. Each starts with one blank record so
    // that the first stone lands in entry 1.
    std::vector<GemRecord> loaded[2] = {std::vector<GemRecord>(1), std::vector<GemRecord>(1)};
    for (; !rsDiamondList.IsEOF(); rsDiamondList.MoveNext()) {
        // Fills only the stone's own columns. The lists in curGem still hold what was there
        // before, so each is emptied before the record is copied into the array; the detail tables
        // are read later.
        ReadGemFields(rsDiamondList);
        columns::ClearList(curGem.arrGemEnhancements);
        columns::ClearList(curGem.arrGirdles);
        // Gives the empty mark, numIncl_Blem -1, with which both plots are filled; the inclusion
        // step below looks for that value to find a free entry.
        ClearCurrentInclBlem();
        curGem.arrInclusions.fill(curInclBlem);
        curGem.arrBlemishes.fill(curInclBlem);
        ClearStonePhotos();
        std::vector<GemRecord>& stones = loaded[curGem.numDiamond_Rec != 0 ? 0 : 1];
        // Keeps the count within int16_t. The size includes the blank entry, so the last stone is
        // added at size 32767 and makes the count 32767; further rows are passed over.
        if (stones.size() <= static_cast<std::size_t>(INT16_MAX)) {
            stones.push_back(curGem);
        }
    }
    rows::CloseRows(rsDiamonds, rsDiamondList);
    // Holds pointers into arrDiamonds and arrGemstones. The loaded vectors are therefore moved to
    // their final place before the pointers are taken, and neither array may be resized or
    // replaced until the last detail table has been read.
    std::vector<GemRecord*> all;
    for (const auto& [wanted, array, count, index] : {std::tuple{diamonds, &arrDiamonds, &numDiamondCount, 0},
                                                      std::tuple{gemstones, &arrGemstones, &numGemstoneCount, 1}}) {
        // A kind that was not asked for keeps its array and count, so LoadDiamonds leaves the
        // coloured stones as they were.
        if (!wanted) {
            continue;
        }
        *count = static_cast<int16_t>(loaded[index].size() - 1);
        // The size counts the blank entry: a vector of 4 records gives a count of 3. At 0 the
        // array keeps its old records, so callers must go by the count and not by the array's
        // size.
        if (*count > 0) {
            *array = std::move(loaded[index]);
            const std::vector<GemRecord*> entries = rows::Entries(*array, *count);
            all.insert(all.end(), entries.begin(), entries.end());
        }
    }
    const QString idColumn = QStringLiteral("numGem_Id");
    // Each row ticks one entry of the stone it names. The stone is updated in the array itself,
    // through its pointer, and not in curGem.
    rows::LoadChildRows(rsGemEnhancements, rsGemEnhancementList, kEnhancements, QStringLiteral("numEnhancement"), all,
                        &GemRecord::numGem_Id, idColumn, [](GemRecord& stone) {
                            if (SameKind(rsGemEnhancementList, stone)) {
                                rows::TickRow(rsGemEnhancementList, QStringLiteral("numEnhancement"),
                                              QStringLiteral("txtEnhancement"), stone.arrGemEnhancements);
                            }
                        });
    rows::LoadChildRows(rsInclusions, rsInclusionList, QStringLiteral("4Incl_Blems"), QStringLiteral("numIncl_Blem"),
                        all, &GemRecord::numGem_Id, idColumn, [](GemRecord& stone) {
                            if (!SameKind(rsInclusionList, stone)) {
                                return;
                            }
                            // The row's own flag chooses the plot, since this one read covers the
                            // inclusions and the blemishes of all the stones.
                            auto& marks = ReadInteger(rsInclusionList, QStringLiteral("numIncl_Rec")) != 0
                                              ? stone.arrInclusions
                                              : stone.arrBlemishes;
                            // Puts the row in the first empty entry, so the marks of a plot keep
                            // the order in which their rows arrive. When all 40 entries are taken,
                            // the loop ends without reading the row and the mark is left out.
                            for (InclBlemEntry& mark : marks) {
                                if (mark.numIncl_Blem == -1) {
                                    ReadInclBlemFields(rsInclusionList);
                                    mark = curInclBlem;
                                    break;
                                }
                            }
                        });
    rows::LoadChildRows(rsGirdles, rsGirdleList, QStringLiteral("4Girdles"), QStringLiteral("numGirdle"), all,
                        &GemRecord::numGem_Id, idColumn, [](GemRecord& stone) {
                            if (SameKind(rsGirdleList, stone)) {
                                rows::TickRow(rsGirdleList, QStringLiteral("numGirdle"), QStringLiteral("txtGirdle"),
                                              stone.arrGirdles);
                            }
                        });
    rows::LoadChildRows(rsPhotos, rsPhotoList, QStringLiteral("3GemPhotos"), QStringLiteral("numPhoto_Id"), all,
                        &GemRecord::numGem_Id, idColumn, [&](GemRecord& stone) {
                            if (!SameKind(rsPhotoList, stone)) {
                                return;
                            }
                            // Fills curPhoto from the current row, so it must come before the
                            // number is tested and the picture copied.
                            ReadPhotoRow(folder);
                            // The stored number is the index in arrGemPhotos, and one outside the
                            // array has no entry to go to. Pictures numbered 0 and 2 leave entry 1
                            // empty.
                            if (curPhoto.numPhoto_Id >= 0 && curPhoto.numPhoto_Id < kGemPhotoCount) {
                                stone.arrGemPhotos[static_cast<std::size_t>(curPhoto.numPhoto_Id)] = curPhoto;
                            }
                        });
    // Until now curGem is the last row as read, without its details; this replaces it with the
    // finished record. Coloured stones follow diamonds in the list, so with 2 diamonds and 3
    // coloured stones it becomes arrGemstones[3]. With no stones it is not touched.
    if (!all.empty()) {
        curGem = *all.back();
    }
}

} // namespace

// Sets no filter on the kind, so the recordset covers the coloured stones too.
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
    LoadStoneRows(folder, true, false);
}

void LoadGemstones(const QString& folder)
{
    LoadStoneRows(folder, false, true);
}

void LoadStones(const QString& folder)
{
    LoadStoneRows(folder, true, true);
}

void SaveDiamonds(const QString& folder)
{
    SaveStones(Diamonds(), folder);
}

void SaveGemstones(const QString& folder)
{
    SaveStones(Gemstones(), folder);
}

// Leaves the client and appraisal keys and the detail lists of curGem alone. A caller that keeps
// the record must empty or load those lists itself, as LoadStoneRows does.
void ReadGemFields(const Recordset& recordset)
{
    curGem.numDiamond_Rec = ReadInteger(recordset, QStringLiteral("numDiamond_Rec"));
    curGem.numGem_Id = ReadLong(recordset, QStringLiteral("numGem_Id"));
    columns::ReadColumns(recordset, curGem, GemColumns());
    // Must follow ReadColumns, which would overwrite the replacement. A stored 0 becomes 3600
    // while a stored 1 stays, and the next save writes the replaced value to the new row.
    if (curGem.numChart_Height < 1) {
        curGem.numChart_Height = 3600;
    }
    if (curGem.numIncl_Blem_Height < 1) {
        curGem.numIncl_Blem_Height = 8;
    }
}

// curGem.numDiamond_Rec must be set before the call; SaveStones sets it from the kind of the array
// being saved.
void WriteGemFields(RowWriter& row)
{
    row.Set(QStringLiteral("numClient_Id"), Value(curClient.numClient_ID));
    row.Set(QStringLiteral("numJewelry_Id"), Value(curJewelry.numJewelry_ID));
    row.Set(QStringLiteral("numDiamond_Rec"), Value::Boolean(curGem.numDiamond_Rec));
    columns::WriteColumns(row, curGem, GemColumns());
}

// Serves a single stone, which curJewelry and curGem must already name. LoadStoneRows does not use
// it but reads the table once for all stones.
void LoadGemEnhancements()
{
    OpenEnhancementsTable();
    rsGemEnhancements.SetFilter(KeyCondition({{"numClient_Id", curJewelry.numClient_Id},
                                              {"numJewelry_Id", curJewelry.numJewelry_ID},
                                              {"numDiamond_Rec", curGem.numDiamond_Rec},
                                              {"numGem_Id", curGem.numGem_Id}}));
    rsGemEnhancements.SetSort(QStringLiteral("numEnhancement"));
    rsGemEnhancementList = rsGemEnhancements.OpenRecordset();
    // Only ticked treatments have rows, so the ticks of an earlier stone would remain without
    // this.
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
    rows::TickRow(rsGemEnhancementList, QStringLiteral("numEnhancement"), QStringLiteral("txtEnhancement"),
                  curGem.arrGemEnhancements);
}

// Runs after the stone's row has been added, because the rows carry curGem.numGem_Id as their link
// to it.
void SaveGemEnhancements()
{
    rows::SaveFlags(rsGemEnhancements, kEnhancements, QStringLiteral("Enhancements_Set"), curGem.arrGemEnhancements,
                    {0, curClient.numClient_ID, curJewelry.numJewelry_ID, curGem.numGem_Id, 0},
                    [](RowWriter& row, int16_t n) { WriteGemEnhancementFields(row, n); });
}

// n is the index in arrGemEnhancements as well as the stored number, so reading the row back ticks
// the same entry.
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
