#pragma once

// Pictures that appraisal databases of versions 1 to 7 keep inside their rows become files in the PHOTOS
// folder beside the database, and the appraisal pictures become photo rows (3Photos).

#include <QString>

#include <cstdint>

namespace maintenance {

struct PictureExportCounts {
    int64_t rows = 0;     // rows walked
    int64_t exported = 0; // pictures written
    int64_t cleared = 0;  // picture columns emptied
    int64_t failed = 0;   // flagged pictures with data that could not be written (they stay in the row)
};

// Every 2Jewelry row of the active slot whose picture flag is set and whose picture column holds data:
// the picture is written to client_appraisal_1 (or _2) with the extension of the stored name, in the
// PHOTOS folder beside the database at databasePath (made when missing); the stored name becomes the
// file's and the column is emptied once the file holds all of its bytes. Queues "DB31".
PictureExportCounts ExportJewelryPictures(const QString& databasePath);
// The same for 1Clients (files named by the client id); " Client records. ".
PictureExportCounts ExportClientPictures(const QString& databasePath);

// With rsPhotos open on 3Photos: adds the photo row photoNumber for curClient's and curJewelry's ids,
// named client_appraisal_photoNumber with the extension of storedName, and renames the file exported
// with oldSuffix ("1" or "2") to that name when they differ. False only when that rename failed.
bool AddPhotoRecord(const QString& databasePath, const QString& oldSuffix, int16_t photoNumber,
                    const QString& storedName);

} // namespace maintenance
