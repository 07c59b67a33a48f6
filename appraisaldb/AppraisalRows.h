#pragma once

// Appraisal rows (2Jewelry): the lists, the load of a whole appraisal with every component and photo, the
// save of a whole appraisal as new rows with new ids in one transaction, the delete, the workflow mark
// and the deletion of photo files. An appraisal is never changed in place: each save writes a new
// version with a new numJewelry_ID.

#include "appraisaldb/Conventions.h"
#include "appraisaldb/records/Records.h"
#include "platform/jet/Recordset.h"
#include "platform/profile/Locale.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace appraisaldb {

extern platform::jet::Recordset rsJewelry;     // the whole table, during one operation
extern platform::jet::Recordset rsJewelryList; // made by the list openers, read and closed by the caller

void OpenJewelryTable();
// rsJewelryList = the appraisals meeting filter. An empty filter sorts by id; else an order flag above 0
// sorts by update date; else the setting numSortIndex chooses the order.
void OpenAppraisalList(const QString& filter, int16_t orderFlag);
// The sort text OpenAppraisalList uses.
QString AppraisalListSort(const QString& filter, int16_t orderFlag, int16_t sortIndex);
// The list columns of rsJewelryList's current row into curJewelry; nothing else is touched. A caller that
// reads many rows passes one date writer for all of them.
void ReadAppraisalListRow();
void ReadAppraisalListRow(const platform::profile::ShortDateWriter& dates);

// Completes curJewelry from its row (curJewelry.numClient_Id and numJewelry_ID) and loads every component
// list, the photo folder in front of the photo names. False, with nothing loaded, when there is no such
// row. Database failures reach the caller.
bool LoadAppraisal(const QString& folder);
// Every column of the appraisal's own row that the load reads (all but the dates) from row into jewelry.
void ReadStoredAppraisal(const platform::jet::Recordset& row, JewelryRecord& jewelry);

// Writes curJewelry and all its components as new rows under curClient, in one transaction. The photos
// are copied into the PHOTOS folder under temporary names before the transaction begins and put in
// place under names built from the new ids after the commit (PictureSave): the write lock is never held
// while pictures are copied, and a save that stops at any moment leaves the last committed version with
// its pictures. With replacedJewelryId 0 or more the stored version of that id (of curClient) is deleted
// in the same transaction, and its photo files (the names its rows hold, and the numbered names) after
// the commit; copies and imports pass -1 and delete nothing.
// The replaced version must still be the one this program loaded (or last saved): where another program
// changed it in place, or saved it again (or a new version of it: the table of successors), nothing is
// written; both versions are merged field by field (AppraisalMerge.h: the user is asked where both changed
// one field), and the merged one replaces the stored one, after which the user is told what the other
// program had changed ("DB100"). Where it was deleted, the user is asked whether to store it again under
// its own number ("DB104": a new row; No drops the change: Dropped), unless its client is gone too
// ("DB105", Dropped). A question is never asked while the file is held.
// True when committed: curJewelry.numJewelry_ID is the new id and the photo entries name the new files.
// A refused row ends the program ("DB0" with the routine's set name). Any other failure (a picture that
// exists but cannot be copied: "Pic2", or is refused: "Pic4"; a table, delete or commit that fails:
// "DB23") rolls everything back, removes the copies and restores the current records and arrays as they
// were: false. A photo whose file is gone is left out of the saved record and the arrays, and reported
// after the commit ("Pic3"). A damaged file ends the program ("DB61"), which the result says.
SaveResult SaveAppraisal(int32_t replacedJewelryId = -1);
// Writes curJewelry into the row being added, with update date, appraiser name and change-log entry
// (kept from memory while numBulkMode is set).
void WriteAppraisalFields(RowWriter& row);
// The change-log entry of a save: previous update date, " - ", the new one, ": ", the appraiser and CR LF.
QString ChangeLogEntry(const QString& previousUpdateDate, const QString& newUpdateDate, const QString& appraiser);

// A write that failed and was rolled back, for callers that report many rows at once.
struct WriteFailure {
    QString text; // the engine's number and text
    // The failure is about the file (another program holds it, it is damaged, the disk is full, it cannot
    // be written): the next rows would fail alike. The caller reports it (appshell::ReportEngineError).
    std::optional<platform::jet::JetError> fileCondition;
};

// Deletes the row of curClient.numClient_ID and the id in a transaction (its component rows go with it
// through the cascading relations), then its photo files by the names its rows give (never by listing
// the folder; a delete stopped after its commit has them removed at the next open). False ("DB23") when
// the delete failed and was rolled back (another program holding the file: "DB60"); false without a
// message when there is no such row. Given failure, a failed delete fills it instead of showing a message.
bool DeleteAppraisal(int32_t jewelryId, WriteFailure* failure = nullptr);
// The id the client's appraisal that was listed as jewelryId is stored under now: the same id, the version
// that replaced it since (AppraisalVersions.h, by the certificate number where the successors tell
// nothing), or -1 when it is gone. Database failures reach the caller.
int32_t StoredVersionId(int32_t clientId, int32_t jewelryId, const QString& certNo);
// Sets numWorkflow and txtWorkflow of that row of curClient in a transaction; nothing else changes.
// False when there is no such row or the write failed (rolled back, "DB23" or its text into failure).
bool SetAppraisalWorkflow(int32_t jewelryId, int16_t workflow, const QString& workflowText,
                          WriteFailure* failure = nullptr);

} // namespace appraisaldb
