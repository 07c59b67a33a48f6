#include "maintenance/DatabaseOperations.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Lists.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "maintenance/ProgramNotes.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Pointer.h"

#include <QList>

#include <limits>

namespace maintenance {

QString txtImportDbFile;

namespace {

using appraisaldb::curClient;
using appraisaldb::curJewelry;
using appraisaldb::numActiveDb;
using appraisaldb::rsClientList;
using appraisaldb::rsJewelryList;
using platform::jet::JetError;

// A count as messages write it: a leading blank, or the minus sign.
QString Str(int64_t value)
{
    return platform::basic::Str(value);
}

int16_t ErrorNumber(int number)
{
    if (number > std::numeric_limits<int16_t>::max() || number < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(number);
}

void Hourglass()
{
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
}

int Percent(int64_t done, int64_t all)
{
    return all > 0 ? static_cast<int>(100 * done / all) : 100;
}

void OpenCurrentDatabase()
{
    numActiveDb = 0;
    appraisaldb::OpenAppraisalDatabase(appshell::txtAppraiseDbFile);
}

void CloseCurrentDatabase()
{
    numActiveDb = 0;
    appraisaldb::CloseAppraisalDatabase();
}

void CloseCurrentAndPortal();

// Deletes the current row of the client list, noting its picture files (by the names its rows give) for
// after the commit; called inside the caller's transaction.
void DeleteListedClient(appraisaldb::PictureSave& pictures)
{
    try {
        appraisaldb::DeleteClientRowAndPictures(pictures, [] { rsClientList.Delete(); });
    } catch (const JetError& error) {
        // About the file (another program holds it, it is damaged, full or read-only): the operation's
        // guard undoes it and the window's handler reports it.
        if (appshell::IsReportableFileState(error))
            throw;
        // A client whose row cannot be deleted must not leave half the deletions committed.
        appraisaldb::dbAppraise.GetWorkspace().Rollback();
        appraisaldb::ReportFatalDbError(QStringLiteral("Clients_Set"), QStringLiteral("D"), Str(error.number()), 0,
                                        curClient.numClient_ID);
    }
}

// Commits the deletions; the deleted clients' files go once the rows are gone for good.
void CommitDeletions(appraisaldb::PictureSave& pictures)
{
    platform::jet::Workspace& workspace = appraisaldb::dbAppraise.GetWorkspace();
    try {
        pictures.PrepareStamped();
        workspace.CommitTrans();
    } catch (const JetError& error) {
        if (appshell::IsReportableFileState(error))
            throw;
        appraisaldb::ReportFatalDbError(QStringLiteral("Clients_Set"), QStringLiteral("C"), Str(error.number()));
    }
    pictures.Finish(workspace);
}

// An operation that ends on the way (another program holds a file it needs, and the engine's error goes
// on to the window's handler) leaves nothing behind: a transaction not committed is undone, and the
// lists and databases it opened are closed.
class OperationGuard {
public:
    OperationGuard() = default;
    ~OperationGuard()
    {
        if (finished_)
            return;
        try {
            platform::jet::Workspace& workspace = platform::jet::DefaultWorkspace();
            while (workspace.TransactionLevel() > 0)
                workspace.Rollback();
        } catch (const JetError&) {
            // Closing the databases below ends what is left.
        }
        appraisaldb::CloseRecordset(rsClientList);
        appraisaldb::CloseRecordset(rsJewelryList);
        CloseCurrentAndPortal();
    }
    OperationGuard(const OperationGuard&) = delete;
    OperationGuard& operator=(const OperationGuard&) = delete;
    void finished() { finished_ = true; }

private:
    bool finished_ = false;
};

bool SameClient(const appraisaldb::ClientRecord& a, const appraisaldb::ClientRecord& b)
{
    return a.txtFirst == b.txtFirst && a.txtLast == b.txtLast && a.txtMI == b.txtMI && a.txtDate == b.txtDate;
}

QString PortalPhotosFolder()
{
    return appshell::SplitPath(true, txtImportDbFile) + QStringLiteral("/PHOTOS/");
}

// Opens the portal in slot 1 (a file of another's, written only by its upgrade) and the current database in
// slot 0; false (nothing opened) for the current database itself.
bool OpenPortalAndCurrent()
{
    if (txtImportDbFile.compare(appshell::txtAppraiseDbFile, Qt::CaseInsensitive) == 0) {
        appshell::ShowCritical(QStringLiteral("DB13"), QString());
        return false;
    }
    Hourglass();
    numActiveDb = 1;
    appraisaldb::OpenAppraisalDatabase(txtImportDbFile, true);
    Hourglass();
    try {
        OpenCurrentDatabase();
    } catch (const JetError&) {
        // The current database held by another program: the portal is not left open behind it.
        numActiveDb = 1;
        appraisaldb::CloseAppraisalDatabase();
        numActiveDb = 0;
        throw;
    }
    Hourglass();
    // An upgrade in either opening clears it when it ends.
    appraisaldb::numBulkMode = 1;
    return true;
}

void CloseCurrentAndPortal()
{
    CloseCurrentDatabase();
    numActiveDb = 1;
    appraisaldb::CloseAppraisalDatabase();
    numActiveDb = 0;
    appshell::HideProgressBar();
}

// One box for the photos an append or import could not bring (no file beside the portal): how many, the
// first of them, and the list of all in the program folder ("Pic9").
void ReportPhotosNotBrought(const appraisaldb::MissingPictures& missing)
{
    if (missing.files().isEmpty())
        return;
    QStringList files;
    for (const QString& file : missing.files())
        files << (file.isEmpty() ? QStringLiteral("(no file name)") : file);
    const QString list =
        WriteProgramNoteInto({platform::system::ProgramFolder()}, QStringLiteral("PHOTOS NOT BROUGHT IN.txt"),
                             appshell::GetLabelText(QStringLiteral("Pic11")) + QLatin1Char('\n') + txtImportDbFile +
                                 QStringLiteral("\n\n") + files.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QStringList lines{QString::number(files.size())};
    lines += FirstNames(files, list.isEmpty() ? kNamesWithoutList : kNamesInBox);
    if (!list.isEmpty())
        lines << appshell::GetLabelText(QStringLiteral("Pic10")) << list;
    appshell::ShowWarning(QStringLiteral("Pic9"), lines.join(QChar(13)));
}

// The client of the current portal row (curClient read from it) added to the current database; its new id.
// The new client's id, or 0 when the client could not be added (AddClient has said why).
int32_t CopyPortalClient(const QString& portalPhotos)
{
    numActiveDb = 1;
    appraisaldb::ReadClientPictureAndNotes(portalPhotos);
    numActiveDb = 0;
    return appraisaldb::AddClient() ? curClient.numClient_ID : 0;
}

} // namespace

QString CompactTemporaryFile(const QString& path)
{
    // A name of each file's own: two programs compacting the two files of a shared folder at once never
    // meet in it, and the file's next open removes what a compaction cut off left.
    return path + QStringLiteral(".compact");
}

bool CompactDatabaseFile(const QString& path)
{
    // The engine checks the whole file before it is copied (seconds for a large one): the bar shows it.
    appshell::ShowProgressBar();
    platform::jet::FoldersNotWrittenToDisk();
    try {
        platform::jet::CompactDatabaseInPlace(path, CompactTemporaryFile(path), appshell::SetProgressBarValue);
        appshell::HideProgressBar();
        Hourglass();
    } catch (const JetError& error) {
        appshell::HideProgressBar();
        if (appshell::ReportIfDataInUse(error))
            return false;
        // A damaged file is the repair's: offered as wherever else the damage is met. A name beside the file
        // taken by something else is said, naming it; a folder that cannot be written, a full or failing
        // disk as for any write that failed.
        if (appshell::ClassifyEngineError(error.number()) != appshell::EngineErrorKind::Other) {
            appshell::ReportFailedSave(error);
            return false;
        }
        appshell::FatalError(QStringLiteral("DB9"), ErrorNumber(error.number()), path);
    }
    if (path == appshell::txtAppraiseDbFile) {
        OpenCurrentDatabase();
        OperationGuard guard;
        appraisaldb::AddMissingSearchIndexes(appraisaldb::dbAppraise);
        guard.finished();
        CloseCurrentDatabase();
    }
    // The compacted file is in place, but the disk did not take the folder's new names.
    const QStringList notWritten = platform::jet::FoldersNotWrittenToDisk();
    if (!notWritten.isEmpty()) {
        appshell::ShowWarning(QStringLiteral("DB69"), path + QChar(13) + notWritten.join(QChar(13)));
        return true;
    }
    appshell::ShowInfo(QStringLiteral("DB7"), path);
    return true;
}

void DeleteAllClients()
{
    OpenCurrentDatabase();
    OperationGuard guard;
    appraisaldb::OpenClientList(QString());
    const int32_t count = rsClientList.RecordCount();
    if (appshell::ConfirmYesNo(Str(count) + QLatin1Char(' ') + appshell::GetLabelText(QStringLiteral("9")))) {
        Hourglass();
        appraisaldb::PictureSave pictures(appshell::txtPhotosPath);
        appraisaldb::dbAppraise.GetWorkspace().BeginTrans();
        while (!rsClientList.IsEOF()) {
            appraisaldb::ReadClientRecord();
            DeleteListedClient(pictures);
            rsClientList.MoveNext();
        }
        CommitDeletions(pictures);
        guard.finished();
        appraisaldb::CloseRecordset(rsClientList);
        CloseCurrentDatabase();
        appshell::ShowInfo(QStringLiteral("DB16"), QString());
        return;
    }
    guard.finished();
    appraisaldb::CloseRecordset(rsClientList);
    CloseCurrentDatabase();
}

void DeleteDuplicateClients()
{
    OpenCurrentDatabase();
    OperationGuard guard;
    appraisaldb::OpenClientList(QString());
    const int32_t count = rsClientList.RecordCount();
    appshell::ShowProgressBar();
    appraisaldb::PictureSave pictures(appshell::txtPhotosPath);
    appraisaldb::dbAppraise.GetWorkspace().BeginTrans();
    QList<int32_t> deleted;
    appraisaldb::ClientRecord kept;
    int32_t walked = 0;
    while (!rsClientList.IsEOF()) {
        appraisaldb::ReadClientRecord();
        if (walked > 0 && SameClient(curClient, kept)) {
            DeleteListedClient(pictures);
            deleted << curClient.numClient_ID;
        } else {
            kept = curClient;
        }
        ++walked;
        appshell::SetProgressBarValue(Percent(walked, count));
        rsClientList.MoveNext();
    }
    CommitDeletions(pictures);
    guard.finished();
    appraisaldb::CloseRecordset(rsClientList);
    CloseCurrentDatabase();
    appshell::HideProgressBar();
    appshell::ShowInfo(QStringLiteral("DB16"),
                       Str(walked) + QLatin1Char(':') + Str(deleted.size()) + QStringLiteral(" Client records. "));
    if (!deleted.isEmpty())
        appshell::ShowInfoKey(QStringLiteral("DB21"));
}

void AppendImportDatabase()
{
    if (!OpenPortalAndCurrent())
        return;
    OperationGuard guard;
    const appraisaldb::MissingPictures missing;
    const QString portalPhotos = PortalPhotosFolder();
    numActiveDb = 1;
    appraisaldb::OpenClientListByZip(QString());
    const int32_t count = rsClientList.RecordCount();
    appshell::ShowProgressBar();
    int32_t done = 0;
    int32_t added = 0;
    while (!rsClientList.IsEOF()) {
        numActiveDb = 1;
        appraisaldb::ReadClientRecord();
        const int32_t portalId = curClient.numClient_ID;
        const int32_t newId = CopyPortalClient(portalPhotos);
        numActiveDb = 1;
        curClient.numClient_ID = portalId;
        if (newId == 0) {
            // A client that was not added takes its appraisals with it: saved under another
            // client they would belong to the wrong person.
            ++done;
            appshell::SetProgressBarValue(Percent(done, count));
            rsClientList.MoveNext();
            continue;
        }
        ++added;
        appraisaldb::OpenSortedAppraisalList(QStringLiteral("numClient_ID = ") + QString::number(portalId),
                                             QStringLiteral("txtDate"));
        while (!rsJewelryList.IsEOF()) {
            numActiveDb = 1;
            appraisaldb::ReadAppraisalListRow();
            appraisaldb::LoadAppraisal(portalPhotos);
            numActiveDb = 0;
            curClient.numClient_ID = newId;
            curJewelry.numClient_Id = newId;
            appraisaldb::SaveAppraisal();
            numActiveDb = 1;
            curClient.numClient_ID = portalId;
            rsJewelryList.MoveNext();
        }
        appraisaldb::CloseRecordset(rsJewelryList);
        ++done;
        appshell::SetProgressBarValue(Percent(done, count));
        rsClientList.MoveNext();
    }
    guard.finished();
    appraisaldb::CloseRecordset(rsClientList);
    CloseCurrentAndPortal();
    appshell::ShowInfo(QStringLiteral("DB14"), Str(added) + QStringLiteral(" Client(s)"));
    ReportPhotosNotBrought(missing);
}

QString ImportCountText(int clients, int appraisals)
{
    return Str(clients) + QStringLiteral(" Client(s) \\") + Str(appraisals) + QStringLiteral(" Appraisal(s)");
}

void ImportSelectedAppraisals()
{
    if (!OpenPortalAndCurrent())
        return;
    OperationGuard guard;
    const appraisaldb::MissingPictures missing;
    const QString portalPhotos = PortalPhotosFolder();
    numActiveDb = 1;
    appraisaldb::OpenSortedAppraisalList(QStringLiteral("numWorkflow = 1"),
                                         QStringLiteral("numClient_ID, numJewelry_ID"));
    const int32_t count = rsJewelryList.RecordCount();
    appshell::ShowProgressBar();
    int32_t previousPortalClient = 0;
    int32_t newClient = 0;
    int clientsAdded = 0;
    int done = 0;
    int walked = 0;
    while (!rsJewelryList.IsEOF()) {
        ++walked;
        numActiveDb = 1;
        appraisaldb::ReadAppraisalListRow();
        const int32_t portalClient = curJewelry.numClient_Id;
        curClient.numClient_ID = portalClient;
        appraisaldb::LoadAppraisal(portalPhotos);
        if (portalClient != previousPortalClient) {
            rsClientList = appraisaldb::OpenList(
                QStringLiteral("1Clients"), appraisaldb::KeyCondition({{"numClient_ID", portalClient}}), QString());
            const bool found = !rsClientList.IsEOF();
            if (found)
                appraisaldb::ReadClientRecord();
            appraisaldb::CloseRecordset(rsClientList);
            if (!found) {
                // What was copied stays; nothing is left open behind the message.
                guard.finished();
                appraisaldb::CloseRecordset(rsJewelryList);
                CloseCurrentAndPortal();
                appshell::ShowCritical(QStringLiteral("DB0"), QStringLiteral("Critical Database error input client ") +
                                                                  QString::number(portalClient));
                appshell::ShowInfo(QStringLiteral("DB14"), ImportCountText(clientsAdded, done));
                ReportPhotosNotBrought(missing);
                return;
            }
            newClient = CopyPortalClient(portalPhotos);
            if (newClient != 0)
                ++clientsAdded;
        }
        // A client that was not added (AddClient has said why) keeps its appraisals out, as in Append.
        if (newClient != 0) {
            numActiveDb = 0;
            curClient.numClient_ID = newClient;
            curJewelry.numClient_Id = newClient;
            curJewelry.numWorkflow = 2;
            curJewelry.txtWorkflow = QStringLiteral("Imported");
            if (appraisaldb::SaveAppraisal())
                ++done;
        }
        numActiveDb = 1;
        previousPortalClient = portalClient;
        appshell::SetProgressBarValue(Percent(walked, count));
        rsJewelryList.MoveNext();
    }
    guard.finished();
    appraisaldb::CloseRecordset(rsJewelryList);
    CloseCurrentAndPortal();
    appshell::ShowInfo(QStringLiteral("DB14"), ImportCountText(clientsAdded, done));
    ReportPhotosNotBrought(missing);
}

} // namespace maintenance
