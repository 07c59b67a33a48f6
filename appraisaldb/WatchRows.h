#pragma once

// Watches of an appraisal (3Watches) with the ticked entries of each watch's six lists
// (4Watch_Components, numComponent_Type 1 to 6), the metal kinds of a metal (4Precious_Metals) and the
// components an appraisal prints (3Printed_Components).

#include "appraisaldb/Conventions.h"
#include "platform/jet/Recordset.h"

#include <QString>

#include <cstdint>

namespace appraisaldb {

extern platform::jet::Recordset rsWatches;
extern platform::jet::Recordset rsWatchList;
extern platform::jet::Recordset rsWatchComponents;
extern platform::jet::Recordset rsWatchComponentList;
extern platform::jet::Recordset rsPreciousMetals;
extern platform::jet::Recordset rsPreciousMetalList;
extern platform::jet::Recordset rsPrintedComponents;
extern platform::jet::Recordset rsPrintedComponentList;

void OpenWatchesTable();
void OpenWatchComponentsTable();
void OpenPreciousMetalsTable();
void OpenPrintedComponentsTable();

// arrWatches 1..numWatchCount (by numWatch_Id) with their lists; with no rows only the count becomes 0.
void LoadWatches();
// The six lists of curWatch, cleared first; rows of another type or beyond a list are skipped.
void LoadWatchComponents();
// The 13 metal kinds of curMetal, cleared first.
void LoadPreciousMetals();
// The five flags of curJewelry, cleared first.
void LoadPrintedComponents();

void ReadWatchFields(const platform::jet::Recordset& recordset); // into curWatch
void ReadWatchComponent();                                       // of rsWatchComponentList
void ReadPreciousMetal();                                        // of rsPreciousMetalList
void ReadPrintedComponent();                                     // of rsPrintedComponentList

// One new 3Watches row per entry 1..numWatchCount ("Watches_Set"), each followed by its component rows;
// curWatch holds the new key, the entries keep theirs.
void SaveWatches();
void SaveWatchComponents();   // "Watch_Components_Set"
void SavePreciousMetals();    // "Precious_Metals_Set", under curMetal.numMetal_Id
void SavePrintedComponents(); // "Printed_Components_Set"

void WriteWatchFields(RowWriter& row);
void WriteWatchComponentFields(RowWriter& row, int16_t index, const QString& text, int16_t componentType);
void WritePreciousMetalFields(RowWriter& row, int16_t index);
void WritePrintedComponentFields(RowWriter& row, int16_t index);

} // namespace appraisaldb
