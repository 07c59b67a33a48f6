#pragma once

// The column maps of the appraisal's own row and of each component table, for code that compares or
// combines versions field by field (the keys and the detail lists are not in them).

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/records/Records.h"

namespace appraisaldb {

// Every column of a 2Jewelry row that the list and the load read, the update date excepted.
const columns::ColumnMap<JewelryRecord>& StoredJewelryColumns();
const columns::ColumnMap<GemRecord>& GemColumns();
const columns::ColumnMap<MetalRecord>& MetalColumns();
const columns::ColumnMap<PearlRecord>& PearlColumns();
const columns::ColumnMap<MiscRecord>& MiscColumns();
const columns::ColumnMap<WatchRecord>& WatchColumns();

} // namespace appraisaldb
