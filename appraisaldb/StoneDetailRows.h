#pragma once

// Detail rows of one stone: the ticked girdle thicknesses (4Girdles) and the marks of its inclusion and
// blemish plot (4Incl_Blems, numIncl_Rec True for an inclusion). They work through curGem, whose
// numDiamond_Rec and numGem_Id name the stone; the stone rows call them right after the stone's own row.

#include "appraisaldb/Conventions.h"
#include "platform/jet/Recordset.h"

#include <cstdint>

namespace appraisaldb {

extern platform::jet::Recordset rsGirdles;
extern platform::jet::Recordset rsGirdleList;
extern platform::jet::Recordset rsInclusions;
extern platform::jet::Recordset rsInclusionList;
extern platform::jet::Recordset rsBlemishes;
extern platform::jet::Recordset rsBlemishList;

void OpenGirdlesTable();
void OpenInclusionsTable();
void OpenBlemishesTable();

// Resets arrGirdles and ticks the entries the stone's rows name (a number outside 0..8 is skipped).
void LoadGirdles();
void ReadGirdle(); // of rsGirdleList
// One row per ticked entry, numbers ascending.
void SaveGirdles();
void WriteGirdleFields(RowWriter& row, int16_t n);

// Reset the list to empty entries, then fill it from entry 0 with the stone's marks in the order of
// numIncl_Blem; marks beyond the list's 40 entries are not read.
void LoadInclusions();
void LoadBlemishes();
void ReadInclBlemFields(const platform::jet::Recordset& recordset); // into curInclBlem
// One row per mark from entry 0 up to the first empty entry (numIncl_Blem -1), at most 40.
void SaveInclusions();
void SaveBlemishes();
void WriteInclBlemFields(RowWriter& row, int16_t inclusionFlag);

} // namespace appraisaldb
