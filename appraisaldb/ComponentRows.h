#pragma once

// The instruments used for an appraisal (3Instruments), its metals (3Metals, with their metal kinds in
// 4Precious_Metals), its other items (3Miscs) and its pearls (3Pearls, with 4Pearl_Enhancements).
// Loaders select by curJewelry's keys; savers add new rows under curClient and curJewelry.

#include "appraisaldb/Conventions.h"
#include "platform/jet/Recordset.h"

#include <cstdint>

namespace appraisaldb {

extern platform::jet::Recordset rsInstruments;
extern platform::jet::Recordset rsInstrumentList;
extern platform::jet::Recordset rsMetals;
extern platform::jet::Recordset rsMetalList;
extern platform::jet::Recordset rsMiscs;
extern platform::jet::Recordset rsMiscList;
extern platform::jet::Recordset rsPearls;
extern platform::jet::Recordset rsPearlList;
extern platform::jet::Recordset rsPearlEnhancements;
extern platform::jet::Recordset rsPearlEnhancementList;

void OpenInstrumentsTable();
void OpenMetalsTable();
void OpenMiscsTable();
void OpenPearlsTable();
void OpenPearlEnhancementsTable();

// curJewelry.arrInstruments, cleared first; a number outside 0..21 is skipped.
void LoadInstruments();
void ReadInstrument(); // of rsInstrumentList
// One row per ticked entry, numbers ascending ("Instruments_Set").
void SaveInstruments();
void WriteInstrumentFields(RowWriter& row, int16_t n);

// arrMetals / arrMiscs / arrPearls 1..count by id, with the metals' kinds and the pearls' enhancements;
// with no rows only the count becomes 0.
void LoadMetals();
void LoadMiscs();
void LoadPearls();
void ReadMetalFields(const platform::jet::Recordset& recordset); // into curMetal, all but the kinds
void ReadMiscFields();                                           // of rsMiscList into curMisc
void ReadPearlFields();                                          // of rsPearlList into curPearl
// One new row per entry 1..count ("Metals_Set", "Miscs_Set", "Pearls_Set"); metals and pearls then save
// their child rows under the new id held by curMetal / curPearl. The entries keep their old ids.
void SaveMetals();
void SaveMiscs();
void SavePearls();
void WriteMetalFields(RowWriter& row);
void WriteMiscFields(RowWriter& row);
void WritePearlFields(RowWriter& row);

// curPearl.arrPearlEnhancements from the rows of curPearl.numPearl_Id, cleared first.
void LoadPearlEnhancements();
void ReadPearlEnhancement(); // of rsPearlEnhancementList
// "Pearl_Enhancements_Set", the pearl's id in the fourth key.
void SavePearlEnhancements();
void WritePearlEnhancementFields(RowWriter& row, int16_t n);

} // namespace appraisaldb
