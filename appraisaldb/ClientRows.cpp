#include "appraisaldb/ClientRows.h"

#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

Recordset rsClients;
Recordset rsClientList;

namespace {

const QString kClients = QStringLiteral("1Clients");

#define CLIENT(field)                                                                                                  \
    columns::Column<ClientRecord>                                                                                      \
    {                                                                                                                  \
        QStringLiteral(#field), &ClientRecord::field                                                                   \
    }

// The columns the list carries, in the reader's order.
const columns::ColumnMap<ClientRecord>& ListColumns()
{
    static const columns::ColumnMap<ClientRecord> map = {
        CLIENT(numClient_ID), CLIENT(numYear),      CLIENT(numMonth),  CLIENT(numDay),    CLIENT(txtDate),
        CLIENT(numU_Year),    CLIENT(numU_Month),   CLIENT(numU_Day),  CLIENT(txtU_Date), CLIENT(txtCustomer_Id),
        CLIENT(txtEmail),     CLIENT(txtMobile),    CLIENT(txtComm),   CLIENT(txtSalut),  CLIENT(txtFirst),
        CLIENT(txtMI),        CLIENT(txtLast),      CLIENT(txtStreet), CLIENT(txtCity),   CLIENT(txtState),
        CLIENT(txtZip),       CLIENT(txtTelephone),
    };
    return map;
}

// The columns written after the update date is set, up to numPicture.
const columns::ColumnMap<ClientRecord>& WrittenColumns()
{
    static const columns::ColumnMap<ClientRecord> map = {
        CLIENT(numU_Year), CLIENT(numU_Month),   CLIENT(numU_Day),   CLIENT(txtU_Date), CLIENT(txtCustomer_Id),
        CLIENT(txtEmail),  CLIENT(txtMobile),    CLIENT(txtComm),    CLIENT(txtSalut),  CLIENT(txtFirst),
        CLIENT(txtMI),     CLIENT(txtLast),      CLIENT(txtStreet),  CLIENT(txtCity),   CLIENT(txtState),
        CLIENT(txtZip),    CLIENT(txtTelephone), CLIENT(numPicture),
    };
    return map;
}

#undef CLIENT

// The picture path names the client's own file in the photos folder (as ReadClientPictureAndNotes gives
// it): nothing is copied.
bool IsStoredPicture(const QString& picture)
{
    const QString name = QString::number(curClient.numClient_ID) + PictureExtension(picture);
    return curClient.numClient_ID >= 0 && (appshell::txtPhotosPath + name).compare(picture, Qt::CaseInsensitive) == 0;
}

QString ClientCondition()
{
    return KeyCondition({{"numClient_ID", curClient.numClient_ID}});
}

// Runs one client write in a transaction level of its own. The picture is copied before it begins and
// put in place (and a picture it replaces removed) once the outermost transaction has committed, so a
// rollback at any level leaves every picture file as it was. The row keeps its id and picture name
// from one save to the next, so the plan waits for a stamp of this save. Refused rows end the program
// inside write; a picture that cannot be copied, or another failure outside the rows, rolls back and
// restores curClient.
template <class Write> SaveResult RunClientWrite(Write write)
{
    const ClientRecord before = curClient;
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    PictureSave pictures(appshell::txtPhotosPath);
    bool begun = false;
    auto undo = [&] {
        CloseRecordset(rsClients);
        if (begun) {
            try {
                workspace.Rollback();
            } catch (const platform::jet::JetError&) {
                // Nothing more can be undone.
            }
        }
        pictures.Abandon();
        curClient = before;
    };
    try {
        if (curClient.numPicture != 0 && !IsStoredPicture(curClient.txtPicture)) {
            pictures.Stage(curClient.txtPicture);
        }
        workspace.BeginTrans();
        begun = true;
        if (!write(pictures)) {
            undo();
            appshell::ShowInfo(QStringLiteral("DB23"), QString());
            return SaveResult::Failed;
        }
        pictures.PrepareStamped();
        workspace.CommitTrans();
    } catch (const PictureCopyError& error) {
        undo();
        appshell::ShowWarning(error.messageKey(), error.named());
        return SaveResult::Failed;
    } catch (const platform::jet::JetError& error) {
        undo();
        return appshell::ReportFailedSave(error, true) ? SaveResult::Failed : SaveResult::ProgramEnded;
    } catch (...) {
        undo();
        throw;
    }
    pictures.Finish(workspace);
    pictures.ReportMissing();
    return SaveResult::Saved;
}

} // namespace

void OpenClientsTable()
{
    rsClients = OpenTable(kClients);
}

void OpenClientList(const QString& filter)
{
    OpenClientsTable();
    rsClients.SetFilter(filter);
    rsClients.SetSort(QStringLiteral("txtLast, txtFirst, txtMI, txtDate, numClient_Id"));
    rsClientList = rsClients.OpenRecordset();
    CloseRecordset(rsClients);
}

void ReadClientRecord()
{
    columns::ReadColumns(rsClientList, curClient, ListColumns());
    curClient.txtComments.clear();
    curClient.txtHiddenNotes.clear();
}

bool ReadClientPictureAndNotes(const QString& folder)
{
    OpenClientsTable();
    if (!FindRow(rsClients, ClientCondition())) {
        CloseRecordset(rsClients);
        return false;
    }
    curClient.numPicture = ReadInteger(rsClients, QStringLiteral("numPicture"));
    const QString name = ReadText(rsClients, QStringLiteral("txtPicture"));
    curClient.txtPicture = name.isEmpty() ? QString() : folder + name;
    curClient.txtComments = ReadText(rsClients, QStringLiteral("txtComments"));
    curClient.txtHiddenNotes = ReadText(rsClients, QStringLiteral("txtHiddenNotes"));
    CloseRecordset(rsClients);
    return true;
}

void WriteClientFields(RowWriter& row)
{
    row.Set(QStringLiteral("numYear"), Value(curClient.numYear));
    row.Set(QStringLiteral("numMonth"), Value(curClient.numMonth));
    row.Set(QStringLiteral("numDay"), Value(curClient.numDay));
    row.Set(QStringLiteral("txtDate"), Value(curClient.txtDate));
    if (numBulkMode == 0) {
        const QDate today = platform::system::Today();
        curClient.txtU_Date = platform::profile::FormatShortDate(today);
        curClient.numU_Year = static_cast<int16_t>(today.year());
        curClient.numU_Month = static_cast<int16_t>(today.month());
        curClient.numU_Day = static_cast<int16_t>(today.day());
    }
    columns::WriteColumns(row, curClient, WrittenColumns());
    if (curClient.numPicture != 0) {
        const QString name = QString::number(curClient.numClient_ID) + PictureExtension(curClient.txtPicture);
        if (PlacePictureFile(curClient.txtPicture, appshell::txtPhotosPath + name) == PlaceResult::SourceMissing) {
            // The file is gone: the client is saved without a picture (and told so after the save).
            curClient.numPicture = 0;
            curClient.txtPicture.clear();
            row.Set(QStringLiteral("numPicture"), Value(curClient.numPicture));
        } else {
            curClient.txtPicture = name;
        }
    } else {
        curClient.txtPicture.clear();
    }
    row.Set(QStringLiteral("txtPicture"), Value(curClient.txtPicture));
    row.Set(QStringLiteral("txtComments"), Value(curClient.txtComments));
    row.Set(QStringLiteral("txtHiddenNotes"), Value(curClient.txtHiddenNotes));
}

SaveResult AddClient()
{
    return RunClientWrite([](PictureSave&) {
        OpenClientsTable();
        RowWriter row(rsClients, QStringLiteral("Clients_Set"), {0, curClient.numClient_ID, 0, 0, 0});
        row.AddNew();
        row.Step([&] { curClient.numClient_ID = ReadLong(rsClients, QStringLiteral("numClient_ID")); });
        row.keys().key2 = curClient.numClient_ID;
        WriteClientFields(row);
        row.Update();
        CloseRecordset(rsClients);
        return true;
    });
}

SaveResult UpdateClient()
{
    return RunClientWrite([](PictureSave& pictures) {
        OpenClientsTable();
        if (!FindRow(rsClients, ClientCondition())) {
            CloseRecordset(rsClients);
            return false;
        }
        const QString stored = ReadText(rsClients, QStringLiteral("txtPicture"));
        RowWriter row(rsClients, QStringLiteral("Clients_Set"), {0, curClient.numClient_ID, 0, 0, 0});
        row.Edit();
        WriteClientFields(row);
        row.Update();
        CloseRecordset(rsClients);
        // A picture of another extension, or none, leaves the old file without a row. Names that differ
        // only in case are one file where the file system ignores case.
        if (!stored.isEmpty() && stored.compare(curClient.txtPicture, Qt::CaseInsensitive) != 0) {
            for (const QString& name : WithExtensionCases(stored)) {
                pictures.DeleteAfterCommit(name);
            }
        }
        return true;
    });
}

void DeleteClientRowAndPictures(PictureSave& pictures, const std::function<void()>& deleteRow)
{
    const int32_t clientId = curClient.numClient_ID;
    // The names before the rows go.
    QStringList names = ClientPictureNames(clientId);
    const QStringList appraisals = ClientAppraisalPictureNames(clientId);
    deleteRow();
    const bool appraisalsKept =
        !OpenList(QStringLiteral("2Jewelry"), KeyCondition({{"numClient_ID", clientId}}), QString()).IsEOF();
    if (!appraisalsKept) {
        names += appraisals;
    }
    for (const QString& name : names) {
        pictures.DeleteAfterCommit(name);
    }
    if (appraisalsKept) {
        pictures.DeleteStemAfterCommit(QString::number(clientId));
    } else {
        pictures.DeletePictureFiles(-1);
    }
}

bool DeleteClient()
{
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    PictureSave pictures(appshell::txtPhotosPath);
    workspace.BeginTrans();
    try {
        OpenClientsTable();
        if (!FindRow(rsClients, ClientCondition())) {
            CloseRecordset(rsClients);
            workspace.Rollback();
            return false;
        }
        DeleteClientRowAndPictures(pictures, [] { rsClients.Delete(); });
        CloseRecordset(rsClients);
        pictures.PrepareStamped();
        workspace.CommitTrans();
    } catch (...) {
        CloseRecordset(rsClients);
        try {
            workspace.Rollback();
        } catch (const platform::jet::JetError&) {
            // The transaction is already gone.
        }
        throw;
    }
    pictures.Finish(workspace);
    return true;
}

} // namespace appraisaldb
