#pragma once

// The current records of the running program (one instance each, user-interface thread only) and the
// routines that reset them. Forms exchange their data through these, never through parameters.

#include "appraisaldb/records/Records.h"

#include <cstdint>
#include <vector>

namespace appraisaldb {

extern ClientRecord curClient;   // the current client
extern JewelryRecord curJewelry; // the current appraisal
extern PhotoRecord curPhoto;     // the photo being read, written or chosen in the image dialog
extern GemRecord curGem;         // the stone being edited, loaded or saved
extern InclBlemEntry curInclBlem;
extern MetalRecord curMetal;
extern PearlRecord curPearl;
extern MiscRecord curMisc;
extern WatchRecord curWatch;
extern LoginRecord curLogin; // the appraiser logged in

// Component arrays of the current appraisal. Element i is entry i: entries 1 to the count are used and
// element 0 is a spare, so an empty list is a vector of one empty element. Entries are whole copies.
extern std::vector<PhotoRecord> arrJewelryPhotos; // 1..numPhotoCount
extern std::vector<GemRecord> arrDiamonds;        // 1..numDiamondCount
extern std::vector<GemRecord> arrGemstones;       // 1..numGemstoneCount
extern std::vector<MetalRecord> arrMetals;        // 1..numMetalCount
extern std::vector<PearlRecord> arrPearls;        // 1..numPearlCount
extern std::vector<MiscRecord> arrMiscs;          // 1..numMiscCount
extern std::vector<WatchRecord> arrWatches;       // 1..numWatchCount
// The current client's items as listed, 1..numClientJewelrys (element 0 spare).
extern std::vector<JewelryRecord> arrClientJewelrys;
// The items of one multi-item certificate, elements 0..numJewelryCount-1.
extern std::vector<JewelryRecord> arrMultiJewelrys;

extern int16_t numJewelryCount;
extern int16_t numPhotoCount;
extern int16_t numDiamondCount;
extern int16_t numGemstoneCount;
extern int16_t numPearlCount;
extern int16_t numMetalCount;
extern int16_t numMiscCount;
extern int16_t numWatchCount;
extern int32_t numClientJewelrys;

// Program-wide flags and modes shared by the database layer and the forms.
extern int16_t numActiveDb;        // 1: the import slot; any other value: the appraisal database
extern int16_t numBulkMode;        // flag: upgrade, import or append running; writes keep dates from memory
extern int16_t numResetUpdateDate; // flag: an appraisal write takes the appraisal date as update date
extern int16_t numDataChanged;     // flag: the form that closed last stored changed data
extern int16_t numProcessMode;     // 0 a new record is entered step by step, 1 an existing one is updated

// Client, appraisal, photo and login.
void ClearCurrentClient();     // skipped while numClient_ID is -1
void ClearCurrentJewelry();    // also empties the component arrays and counts
void ClearPrintedComponents(); // the five flags of curJewelry
void ClearInstrumentList();    // the 22 entries of curJewelry
void ClearPictureSelection();  // curPhoto's choice fields; numPhoto_Id and the print fields stay
void ClearCurrentLogin();      // skipped while numLogin_Id is -1

// Stones.
void ClearCurrentStone(); // a new diamond; leaves curInclBlem and curPhoto's choice empty
void ClearEnhancementList();
void ClearGirdleList();
void ClearCurrentInclBlem();
void ClearInclusionList();
void ClearBlemishList();
void ClearStonePhotos();

// Metals, pearls, other items and watches: the key field is never changed.
void ClearCurrentMetal();
void ClearPearlEnhancements();
void ClearCurrentPearl();
void ClearCurrentMisc();
void ClearWatchLists();
void ClearCurrentWatch();

} // namespace appraisaldb
