/*
 * Moves pictures held in table columns out to files in the PHOTOS folder and adds the photo rows
 * that name them. The two export functions hand ExportPass a callback for their table; ExportPass
 * opens the rows into the shared recordset, puts each in edit mode and lets the callback write its
 * pictures through ExportOne, which empties a column only after its file is complete.
 * AddPhotoRecord rebuilds the file names the appraisal export gave, so it belongs after that
 * export, with curClient and curJewelry set to the appraisal concerned.
 */
#include "maintenance/PictureExport.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/LongBinary.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modIniErr.h"
#include "maintenance/StepSupport.h"
#include "platform/jet/Recordset.h"
#include "platform/jet/Value.h"
#include "platform/system/Files.h"

#include <QDir>
#include <QFileInfo>

namespace maintenance {

namespace jet = platform::jet;

namespace {

// Plain digits for file names; Count would put a sign position in front of the number.
QString Id(int64_t id)
{
    return QString::number(id);
}

// Writes the picture column to folder + name and empties it once the file holds every byte of it.
// Returns whether it was written; a picture whose file could not be written stays in the row.
bool ExportOne(jet::Recordset& rs, const char* flag, const char* picture, const char* nameField, const QString& folder,
               const QString& name, PictureExportCounts& counts)
{
    const QString pictureField = QString::fromLatin1(picture);
    if (rs.Field(QString::fromLatin1(flag)).ToInt32() == 0) {
        return false;
    }
    // A flagged picture without data is neither exported nor failed: the row keeps its flag and
    // stored name.
    const int64_t size = rs.FieldSize(pictureField);
    if (size <= 0) {
        return false;
    }
    const QString path = folder + name;
    // The file's length on disk must equal the column's size as well as the write succeeding,
    // because the column emptied below is the row's own copy of the picture.
    if (!appraisaldb::WritePictureFile(path, [&](QFileDevice& file) {
            return appraisaldb::WriteFieldTo(rs, pictureField, file);
        }) ||
        QFileInfo(path).size() != size) {
        ++counts.failed;
        return false;
    }
    ++counts.exported;
    rs.SetField(QString::fromLatin1(nameField), name);
    rs.SetField(pictureField, jet::Value::Null());
    ++counts.cleared;
    return true;
}

QString ExtensionOf(const jet::Recordset& rs, const char* nameField)
{
    // The extension of the stored name's file part only, so the new name stays a plain file name.
    return appshell::GetFileNameExtension(appraisaldb::ReadText(rs, QString::fromLatin1(nameField)));
}

// With 12 rows and 5 pictures written the text starts " 12: 5: 5", followed by the table words and
// label 18. The last two numbers agree because ExportOne raises both counters together.
void Summarise(const PictureExportCounts& counts, const char* words)
{
    QueueReport(QStringLiteral("DB31"), Count(counts.rows) + QLatin1Char(':') + Count(counts.exported) +
                                            QLatin1Char(':') + Count(counts.cleared) + QString::fromLatin1(words) +
                                            Label18());
}

} // namespace

namespace {

// Walks the rows of table meeting filter in rs, each in edit mode: the row is stored when writeRow has
// written a picture of it. Queues "DB31" with words.
template <typename WriteRow>
PictureExportCounts ExportPass(jet::Recordset& rs, const char* table, const char* filter, const char* words,
                               const QString& databasePath, WriteRow&& writeRow)
{
    appshell::ShowProgressBar();
    PictureExportCounts counts;
    const QString folder = PhotosFolderBeside(databasePath);
    QDir().mkpath(folder);
    // Counts the whole table, flagged or not, so the first number of the report can be larger than
    // the number of rows the loop visits.
    counts.rows = RowCount(table);
    // Only rows with a picture flag can have a picture to write.
    rs = Db().OpenRecordset(QString::fromLatin1(table), QString::fromLatin1(filter), {});
    while (!rs.IsEOF()) {
        // Edit mode has to come before writeRow, since ExportOne sets fields of the current row.
        // When writeRow returns false no field was set, and CancelUpdate just ends the edit.
        rs.Edit();
        if (writeRow(folder, counts))
            rs.Update();
        else
            rs.CancelUpdate();
        rs.MoveNext();
    }
    appraisaldb::CloseRecordset(rs);
    appshell::HideProgressBar();
    Summarise(counts, words);
    return counts;
}

} // namespace

// Client 12 with appraisal 3 gets files named 12_3_1 and 12_3_2, each with the extension of its
// own stored name. That extension is read before ExportOne replaces the stored name.
PictureExportCounts ExportJewelryPictures(const QString& databasePath)
{
    jet::Recordset& rs = appraisaldb::rsJewelry;
    return ExportPass(rs, "2Jewelry", "numPicture <> 0 OR numPicture2 <> 0", " Jewelry records. ", databasePath,
                      [&](const QString& folder, PictureExportCounts& counts) {
                          const QString stem =
                              Id(rs.Field(QStringLiteral("numClient_Id")).ToInt32()) + QLatin1Char('_') +
                              Id(rs.Field(QStringLiteral("numJewelry_Id")).ToInt32()) + QLatin1Char('_');
                          // Both results are kept in variables so that the second picture is tried
                          // even when the first was written; calling ExportOne on both sides of ||
                          // would skip it. One success is enough to store the row, and a picture
                          // that failed stays in its column.
                          const bool first = ExportOne(rs, "numPicture", "picPicture", "txtPicture", folder,
                                                       stem + QLatin1Char('1') + ExtensionOf(rs, "txtPicture"), counts);
                          const bool second =
                              ExportOne(rs, "numPicture2", "picPicture2", "txtPicture2", folder,
                                        stem + QLatin1Char('2') + ExtensionOf(rs, "txtPicture2"), counts);
                          return first || second;
                      });
}

// One picture for each client, so the name is the client id alone with the extension: client 12
// gets 12 and no suffix.
PictureExportCounts ExportClientPictures(const QString& databasePath)
{
    jet::Recordset& rs = appraisaldb::rsClients;
    return ExportPass(rs, "1Clients", "numPicture <> 0", " Client records. ", databasePath,
                      [&](const QString& folder, PictureExportCounts& counts) {
                          const QString name =
                              Id(rs.Field(QStringLiteral("numClient_Id")).ToInt32()) + ExtensionOf(rs, "txtPicture");
                          return ExportOne(rs, "numPicture", "picPicture", "txtPicture", folder, name, counts);
                      });
}

// An appraisal with only a second picture shows why the names can differ: for client 12, appraisal
// 3, suffix "2" and photo number 1, the file 12_3_2 becomes 12_3_1. The rename replaces a file
// already under the new name, so that file must not be one still needed.
bool AddPhotoRecord(const QString& databasePath, const QString& oldSuffix, int16_t photoNumber,
                    const QString& storedName)
{
    // Used for both names, so storedName must carry the extension the file was exported with.
    const QString extension = appshell::GetFileNameExtension(storedName);
    const QString stem = Id(appraisaldb::curClient.numClient_ID) + QLatin1Char('_') +
                         Id(appraisaldb::curJewelry.numJewelry_ID) + QLatin1Char('_');
    const QString oldName = stem + oldSuffix + extension;
    const QString newName = stem + QString::number(photoNumber) + extension;

    jet::Recordset& rs = appraisaldb::rsPhotos;
    rs.AddNew();
    rs.SetField(QStringLiteral("numClient_Id"), appraisaldb::curClient.numClient_ID);
    rs.SetField(QStringLiteral("numJewelry_Id"), appraisaldb::curJewelry.numJewelry_ID);
    rs.SetField(QStringLiteral("numPhoto_Id"), int32_t{photoNumber});
    rs.SetField(QStringLiteral("numPicture"), photoNumber);
    rs.SetField(QStringLiteral("txtPicture"), newName);
    rs.SetField(QStringLiteral("txtDesc"), QString(QLatin1String("")));
    rs.SetField(QStringLiteral("txtHiddenNotes"), QString(QLatin1String("")));
    rs.Update();

    // The row is already stored here, so a false result from the rename below leaves a photo row
    // naming a file that was not put in place.
    if (newName == oldName)
        return true;
    const QString folder = PhotosFolderBeside(databasePath);
    // One rename, replacing whatever has the new name (a link too) rather than writing through it.
    return platform::system::ReplaceFile(folder + oldName, folder + newName);
}

} // namespace maintenance
