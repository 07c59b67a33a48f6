#pragma once

// Stone rows: the diamonds and coloured stones of an appraisal (3GemStones, numDiamond_Rec True for a
// diamond) and the treatments of each stone (4Enhancements). Loaders select by curJewelry's keys,
// writers write curClient's and curJewelry's, so an appraisal read from one database can be saved under
// another client.

#include "appraisaldb/Conventions.h"
#include "platform/jet/Recordset.h"

#include <QString>

#include <cstdint>

namespace appraisaldb {

extern platform::jet::Recordset rsDiamonds;  // 3GemStones, opened by OpenDiamondsTable
extern platform::jet::Recordset rsGemstones; // 3GemStones, opened by OpenGemstonesTable
extern platform::jet::Recordset rsDiamondList;
extern platform::jet::Recordset rsGemstoneList;
extern platform::jet::Recordset rsGemEnhancements; // 4Enhancements
extern platform::jet::Recordset rsGemEnhancementList;

void OpenDiamondsTable();
void OpenGemstonesTable();
void OpenEnhancementsTable();

// arrDiamonds / arrGemstones 1..count with the stones of curJewelry in the order of numGem_Id, each with
// its enhancements, inclusions, blemishes, girdles and pictures (photo folder in front of the names).
// With no rows only the count becomes 0. curGem is left holding the last stone read.
void LoadDiamonds(const QString& folder);
void LoadGemstones(const QString& folder);
// Both at once, as the appraisal loader reads them: one statement per table for all the stones.
void LoadStones(const QString& folder);
// One new row per entry 1..count, as a diamond / a coloured stone whatever the entry held, then the
// stone's detail rows and pictures under its new numGem_Id; each entry then carries its new key.
void SaveDiamonds(const QString& folder);
void SaveGemstones(const QString& folder);

// The current row into curGem (numChart_Height below 1 reads as 3600, numIncl_Blem_Height below 1 as 8;
// numTable, a Single column, rounded halves to even).
void ReadGemFields(const platform::jet::Recordset& recordset);
// The keys and every column of curGem into the row being added (numGem_Id is the engine's).
void WriteGemFields(RowWriter& row);

void LoadGemEnhancements();
void ReadGemEnhancement(); // of rsGemEnhancementList; a number outside 0..17 is skipped
void SaveGemEnhancements();
void WriteGemEnhancementFields(RowWriter& row, int16_t n);

} // namespace appraisaldb
