/*
 * Moves photo rows between the photo tables and the records in memory, and works out which picture
 * file names belong to a client or an appraisal. Loading and saving both pass one photo at a time
 * through curPhoto, using the shared record sets rsPhotos and rsPhotoList. In memory a photo
 * carries its full path, while its row holds only the file name, so loading puts the folder in
 * front and saving takes a name built from the ids. The name-collecting functions use record sets
 * of their own and leave the shared ones alone.
 */
#include "appraisaldb/PhotoRows.h"

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/ListRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"

#include <algorithm>

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

Recordset rsPhotos;
Recordset rsPhotoList;

namespace {

const QString kPhotos = QStringLiteral("3Photos");
const QString kGemPhotos = QStringLiteral("3GemPhotos");
const QString kPhotoSort = QStringLiteral("numPhoto_Id");

// Filter and sort are set on rsPhotos first, because rsPhotoList is opened from it and is the set
// the rows are then read from. Pair each call with ClosePhotoList.
void OpenPhotoList(const QString& table, const QString& filter)
{
    OpenPhotosTable(table);
    rsPhotos.SetFilter(filter);
    rsPhotos.SetSort(kPhotoSort);
    rsPhotoList = rsPhotos.OpenRecordset();
}

void ClosePhotoList()
{
    CloseRecordset(rsPhotoList);
    CloseRecordset(rsPhotos);
}

} // namespace

void OpenPhotosTable(const QString& table)
{
    rsPhotos = OpenTable(table);
}

// Client 12, appraisal 3 and photo 2 give "12_3_2" followed by the extension of source; nothing
// else of source is used.
QString JewelryPhotoFileName(int32_t clientId, int32_t jewelryId, int32_t photoNumber, const QString& source)
{
    return QStringLiteral("%1_%2_%3").arg(clientId).arg(jewelryId).arg(photoNumber) + PictureExtension(source);
}

// The closing underscore matters: "12_3_" does not match the files of appraisal 34, which begin
// "12_34_".
QString AppraisalFilePrefix(int32_t clientId, int32_t jewelryId)
{
    return QStringLiteral("%1_%2_").arg(clientId).arg(jewelryId);
}

QString GemPhotoFileName(int32_t clientId, int32_t jewelryId, int32_t gemId, int32_t photoNumber, const QString& source)
{
    return QStringLiteral("%1_%2_%3_%4").arg(clientId).arg(jewelryId).arg(gemId).arg(photoNumber) +
           PictureExtension(source);
}

// Gathers the names in three passes: those the rows hold, those the appraisal's photo numbers
// could have produced, and those its stones could have produced. The result may therefore name
// files that do not exist.
QStringList StoredPictureNames(int32_t clientId, int32_t jewelryId)
{
    const QString condition = KeyCondition({{"numClient_ID", clientId}, {"numJewelry_ID", jewelryId}});
    QStringList names;
    QStringList extensions;
    const QString pictureColumn = QStringLiteral("txtPicture");
    auto holdName = [&](const Recordset& list) {
        const QString name = ReadText(list, pictureColumn);
        if (name.isEmpty()) {
            return;
        }
        for (const QString& variant : WithExtensionCases(name)) {
            names.append(variant);
            const QString extension = PictureExtension(variant);
            if (!extensions.contains(extension)) {
                extensions.append(extension);
            }
        }
    };
    // The highest photo number in the rows, counted even for a row without a picture name. It
    // stays 0 without rows, and then the numbered loop below adds nothing.
    int32_t lastPhoto = 0;
    for (Recordset list = OpenList(kPhotos, condition, QString()); !list.IsEOF(); list.MoveNext()) {
        holdName(list);
        lastPhoto = std::max(lastPhoto, ReadLong(list, QStringLiteral("numPhoto_Id")));
    }
    for (Recordset list = OpenList(kGemPhotos, condition, QString()); !list.IsEOF(); list.MoveNext()) {
        holdName(list);
    }
    // holdName adds names and extensions together, so names is empty here too: without a known
    // extension no further name can be built.
    if (extensions.isEmpty()) {
        return names;
    }
    // Covers the gaps in the numbering as well: with lastPhoto 3 and two extensions this adds six
    // names. The "x" only gives PictureExtension a file name to take the extension from.
    for (int32_t n = 1; n <= lastPhoto; ++n) {
        for (const QString& extension : extensions) {
            names.append(JewelryPhotoFileName(clientId, jewelryId, n, QStringLiteral("x") + extension));
        }
    }
    // Goes through the stones themselves rather than their photo rows, so a stone without a photo
    // row is covered too. Stone photos count from 0, unlike the loop above, which starts at 1.
    for (Recordset list = OpenList(QStringLiteral("3GemStones"), condition, QString()); !list.IsEOF();
         list.MoveNext()) {
        const int32_t gemId = ReadLong(list, QStringLiteral("numGem_Id"));
        for (int32_t n = 0; n < kGemPhotoCount; ++n) {
            for (const QString& extension : extensions) {
                names.append(GemPhotoFileName(clientId, jewelryId, gemId, n, QStringLiteral("x") + extension));
            }
        }
    }
    // The built names usually repeat those already taken from the rows.
    names.removeDuplicates();
    return names;
}

QStringList ClientPictureNames(int32_t clientId)
{
    QStringList names;
    for (Recordset client =
             OpenList(QStringLiteral("1Clients"), KeyCondition({{"numClient_ID", clientId}}), QString());
         !client.IsEOF(); client.MoveNext()) {
        const QString name = ReadText(client, QStringLiteral("txtPicture"));
        if (!name.isEmpty()) {
            names += WithExtensionCases(name);
        }
    }
    return names;
}

// Leaves out the client's own picture, which ClientPictureNames returns.
QStringList ClientAppraisalPictureNames(int32_t clientId)
{
    QStringList names;
    for (Recordset appraisals =
             OpenList(QStringLiteral("2Jewelry"), KeyCondition({{"numClient_ID", clientId}}), QString());
         !appraisals.IsEOF(); appraisals.MoveNext()) {
        names += StoredPictureNames(clientId, ReadLong(appraisals, QStringLiteral("numJewelry_ID")));
    }
    return names;
}

void LoadJewelryPhotos(const QString& folder)
{
    rows::OpenAppraisalRows(rsPhotos, rsPhotoList, kPhotos, kPhotoSort);
    // The callback fills curPhoto from the row rsPhotoList stands on.
    rows::LoadArray(rsPhotoList, arrJewelryPhotos, numPhotoCount, curPhoto, [&] { ReadPhotoRow(folder); });
    rows::CloseRows(rsPhotos, rsPhotoList);
}

void LoadGemPhotos(const QString& folder)
{
    OpenPhotoList(kGemPhotos, KeyCondition({{"numClient_ID", curJewelry.numClient_Id},
                                            {"numJewelry_ID", curJewelry.numJewelry_ID},
                                            {"numDiamond_Rec", curGem.numDiamond_Rec},
                                            {"numGem_Id", curGem.numGem_Id}}));
    ClearStonePhotos();
    while (!rsPhotoList.IsEOF()) {
        ReadPhotoRow(folder);
        // The photo number is also the index into arrGemPhotos, so a row numbered outside 0 to
        // kGemPhotoCount - 1 is passed over instead of being written beyond the array.
        if (curPhoto.numPhoto_Id >= 0 && curPhoto.numPhoto_Id < kGemPhotoCount) {
            curGem.arrGemPhotos[static_cast<std::size_t>(curPhoto.numPhoto_Id)] = curPhoto;
        }
        rsPhotoList.MoveNext();
    }
    ClosePhotoList();
}

void ReadPhotoRow(const QString& folder)
{
    curPhoto.numPhoto_Id = ReadLong(rsPhotoList, QStringLiteral("numPhoto_Id"));
    curPhoto.numPicture = ReadInteger(rsPhotoList, QStringLiteral("numPicture"));
    const QString name = ReadText(rsPhotoList, QStringLiteral("txtPicture"));
    // The folder is joined directly to the name, so it must end with its separator. An empty name
    // stays empty, since the folder alone would look like a picture to the isEmpty test in
    // SaveGemPhotos.
    curPhoto.txtPicture = name.isEmpty() ? QString() : folder + name;
    curPhoto.txtDesc = ReadText(rsPhotoList, QStringLiteral("txtDesc"));
    curPhoto.txtHiddenNotes = ReadText(rsPhotoList, QStringLiteral("txtHiddenNotes"));
}

// Fills the row from curPhoto and the current client and appraisal, and puts the picture file in
// place. The caller must have begun the add or edit on row and must call Update afterwards.
void WritePhotoFields(const QString& table, const QString& folder, RowWriter& row, int16_t n)
{
    const bool stone = table.compare(kGemPhotos, Qt::CaseInsensitive) == 0;
    row.Set(QStringLiteral("numClient_Id"), Value(curClient.numClient_ID));
    row.Set(QStringLiteral("numJewelry_Id"), Value(curJewelry.numJewelry_ID));
    row.Set(QStringLiteral("numPhoto_Id"), Value(int32_t{n}));
    if (stone) {
        row.Set(QStringLiteral("numDiamond_Rec"), Value::Boolean(static_cast<int16_t>(curPhoto.numDiamond_Rec)));
        row.Set(QStringLiteral("numGem_Id"), Value(curPhoto.numGem_Id));
    }
    // The name takes its extension from the old curPhoto.txtPicture, which is also the source for
    // PlacePictureFile, so both steps must come before that field is set to target.
    const QString name =
        stone ? GemPhotoFileName(curClient.numClient_ID, curJewelry.numJewelry_ID, curPhoto.numGem_Id, n,
                                 curPhoto.txtPicture)
              : JewelryPhotoFileName(curClient.numClient_ID, curJewelry.numJewelry_ID, n, curPhoto.txtPicture);
    const QString target = folder + name;
    PlacePictureFile(curPhoto.txtPicture, target);
    curPhoto.txtPicture = target;
    row.Set(QStringLiteral("numPicture"), Value(n));
    row.Set(QStringLiteral("txtPicture"), Value(name));
    row.Set(QStringLiteral("txtDesc"), Value(curPhoto.txtDesc));
    row.Set(QStringLiteral("txtHiddenNotes"), Value(curPhoto.txtHiddenNotes));
}

void SaveJewelryPhotos(const QString& folder)
{
    rows::SaveArray<PhotoRecord>(
        rsPhotos, kPhotos, QStringLiteral("Photos_Set"), arrJewelryPhotos, numPhotoCount, curPhoto, nullptr, QString(),
        [&](RowWriter& row, int16_t i) { WritePhotoFields(kPhotos, folder, row, i); },
        [](int16_t i) { arrJewelryPhotos[static_cast<std::size_t>(i)] = curPhoto; });
}

// Adds one row for each filled slot and neither edits nor deletes rows already stored for the
// stone. Empty slots are skipped without renumbering: pictures in slots 0 and 2 are stored as
// photos 0 and 2, and LoadGemPhotos puts them back there.
void SaveGemPhotos(const QString& folder)
{
    for (int16_t i = 0; i < kGemPhotoCount; ++i) {
        curPhoto = curGem.arrGemPhotos[static_cast<std::size_t>(i)];
        if (curPhoto.txtPicture.isEmpty()) {
            continue;
        }
        // ReadPhotoRow does not fill these two fields, so they are taken from the stone being
        // saved before WritePhotoFields uses them for the row and the file name.
        curPhoto.numDiamond_Rec = curGem.numDiamond_Rec;
        curPhoto.numGem_Id = curGem.numGem_Id;
        OpenPhotosTable(kGemPhotos);
        RowWriter row(rsPhotos, QStringLiteral("Photos_Set"),
                      {i, curClient.numClient_ID, curJewelry.numJewelry_ID, 0, 0});
        row.AddNew(QStringLiteral("A2"));
        WritePhotoFields(kGemPhotos, folder, row, i);
        row.Update(QStringLiteral("U2"));
        // Keeps the path WritePhotoFields has just set, so a later save starts from the placed
        // file.
        curGem.arrGemPhotos[static_cast<std::size_t>(i)] = curPhoto;
        CloseRecordset(rsPhotos);
    }
}

} // namespace appraisaldb
