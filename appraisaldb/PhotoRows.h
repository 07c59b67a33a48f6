#pragma once

// Photo rows of appraisals (3Photos) and of stones (3GemPhotos). The rows keep the file names; the files
// lie in the PHOTOS folder under names built from the keys: client_appraisal_n.ext for photo n of an
// appraisal, client_appraisal_stone_n.ext for picture n (0 or 1) of a stone.

#include "appraisaldb/Conventions.h"
#include "platform/jet/Recordset.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace appraisaldb {

extern platform::jet::Recordset rsPhotos;    // the photo table named by the routine
extern platform::jet::Recordset rsPhotoList; // the rows a loader walks

// rsPhotos becomes a new dynaset on "3Photos" or "3GemPhotos" of the active slot's database.
void OpenPhotosTable(const QString& table);

// The file names (without folder) of appraisal photo n and of stone picture n; the extension is that of
// the source file's name.
QString JewelryPhotoFileName(int32_t clientId, int32_t jewelryId, int32_t photoNumber, const QString& source);
// The beginning every photo file of an appraisal and of its stones has: "5_12_".
QString AppraisalFilePrefix(int32_t clientId, int32_t jewelryId);
QString GemPhotoFileName(int32_t clientId, int32_t jewelryId, int32_t gemId, int32_t photoNumber,
                         const QString& source);

// The picture files of a stored appraisal version, without folder: the names its photo rows hold, and the
// numbered names the program gives its photos and its stones' pictures (with the extensions those rows
// use), so that deleting them reaches the files of rows that were lost, without listing the folder.
QStringList StoredPictureNames(int32_t clientId, int32_t jewelryId);
// The picture file of a stored client: the name its row holds.
QStringList ClientPictureNames(int32_t clientId);
// StoredPictureNames of each stored appraisal of a client.
QStringList ClientAppraisalPictureNames(int32_t clientId);

// arrJewelryPhotos 1..numPhotoCount from the rows of curJewelry, by numPhoto_Id; the folder (ending with
// "/") goes in front of every stored file name. With no rows only the count becomes 0.
void LoadJewelryPhotos(const QString& folder);
// The two picture slots of curGem from the rows of curJewelry's keys and curGem's keys; rows whose
// number names no slot are skipped.
void LoadGemPhotos(const QString& folder);
// The current row of rsPhotoList into curPhoto (numDiamond_Rec and numGem_Id are not read).
void ReadPhotoRow(const QString& folder);

// One new 3Photos row per entry 1..numPhotoCount under curClient and curJewelry, numbered 1..n in array
// order, with each picture copied into folder under its new name; the entries then name those files.
// A refused row ends the program ("Photos_Set", "A" / "U"); a picture that cannot be copied throws
// PictureCopyError (PictureFiles.h).
void SaveJewelryPhotos(const QString& folder);
// The same for the used slots of curGem's pictures ("A2" / "U2"), under curGem's keys.
void SaveGemPhotos(const QString& folder);
// Fills the row being added from curPhoto with photo number n and places the picture file; curPhoto's
// path becomes the file in folder.
void WritePhotoFields(const QString& table, const QString& folder, RowWriter& row, int16_t n);

} // namespace appraisaldb
