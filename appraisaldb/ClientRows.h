#pragma once

// Client rows (1Clients) and the client's picture file in the PHOTOS folder (the client id followed by
// the picture's extension, as 57.jpg). A client row is changed in place and keeps its id for life.

#include "appraisaldb/Conventions.h"
#include "platform/jet/Recordset.h"

#include <QString>

#include <functional>

namespace appraisaldb {

class PictureSave;

extern platform::jet::Recordset rsClients;    // the whole table, during one operation
extern platform::jet::Recordset rsClientList; // made by OpenClientList, read and closed by the caller

void OpenClientsTable();
// rsClientList = the clients meeting filter (empty: all), sorted by last name, first name, middle initial,
// entry date and id; its row count is known at once.
void OpenClientList(const QString& filter);
// The list columns of rsClientList's current row into curClient; comments and notes become empty, the
// picture fields stay as they are.
void ReadClientRecord();
// numPicture, txtPicture (folder + the stored name, or empty), txtComments and txtHiddenNotes of the row of
// curClient.numClient_ID; false (curClient unchanged) when there is no such row.
bool ReadClientPictureAndNotes(const QString& folder);

// Adds a row for curClient, which takes the new id (the picture is copied under it). Runs in its own
// transaction level (a savepoint inside the caller's). A refused row ends the program ("Clients_Set",
// "A" / "U"). A picture that exists but cannot be copied is reported ("Pic2"), the add is rolled back and
// curClient is as it was: false. A picture file that is missing is reported ("Pic3"); the row is stored.
// A damaged file ends the program ("DB61"), which the result says.
SaveResult AddClient();
// Rewrites the row of curClient.numClient_ID from curClient, in its own transaction level; a picture of
// another extension, or none, removes the file of the one it replaces. A refused edit or store ends the
// program ("Clients_Set", "E" / "U"), so a failed write is never taken for saved. No such row ("DB23") or
// a picture that cannot be copied ("Pic2", "Pic4" when refused): rolled back, curClient as it was, false.
// A damaged file ends the program ("DB61"), which the result says.
SaveResult UpdateClient();
// Writes curClient into the row being added or edited and places the picture file: the update date
// becomes today unless numBulkMode is set; with numPicture 0 txtPicture becomes empty.
void WriteClientFields(RowWriter& row);
// Deletes the row of curClient.numClient_ID in a transaction (its appraisals and their rows go with it
// through the database's cascading relations), then the client's picture and photo files by the names
// the rows gave (as DeleteAppraisal). False when there is no such row (nothing is deleted); an engine
// failure rolls back and is thrown.
bool DeleteClient();
// Deletes the current client's row with deleteRow, inside the caller's transaction, and notes for after the
// commit the picture files that went with it: the client's own, and its appraisals' where they went too (a
// file without the cascade from clients keeps its appraisals, and so their pictures).
void DeleteClientRowAndPictures(PictureSave& pictures, const std::function<void()>& deleteRow);

} // namespace appraisaldb
