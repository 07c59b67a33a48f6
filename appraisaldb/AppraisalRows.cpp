#include "appraisaldb/AppraisalRows.h"

#include "appraisaldb/AppraisalMerge.h"
#include "appraisaldb/AppraisalVersions.h"
#include "appraisaldb/ColumnMaps.h"
#include "appraisaldb/ComponentRows.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/RecordColumns.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/StoneDetailRows.h"
#include "appraisaldb/StoneRows.h"
#include "appraisaldb/TotalsMarks.h"
#include "appraisaldb/WatchRows.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "settings/values/SettingsValues.h"

namespace appraisaldb {

using platform::jet::Recordset;
using platform::jet::Value;

Recordset rsJewelry;
Recordset rsJewelryList;

namespace {

const QString kJewelry = QStringLiteral("2Jewelry");
const QString kUpdateDate = QStringLiteral("txtU_Date");

#define JEWELRY(field)                                                                                                 \
    columns::Column<JewelryRecord>                                                                                     \
    {                                                                                                                  \
        QStringLiteral(#field), &JewelryRecord::field                                                                  \
    }

// The columns the list gives (txtU_Date, a Date column, is read on its own).
const columns::ColumnMap<JewelryRecord>& ListColumns()
{
    static const columns::ColumnMap<JewelryRecord> map = {
        JEWELRY(numClient_Id),
        JEWELRY(numJewelry_ID),
        JEWELRY(numU_Year),
        JEWELRY(numU_Month),
        JEWELRY(numU_Day),
        JEWELRY(txtU_Appraiser_Name),
        JEWELRY(numAppraisal_Type),
        JEWELRY(txtAppraisal_Type),
        JEWELRY(numWorkflow),
        JEWELRY(txtWorkflow),
        JEWELRY(txtJewelry_Code),
        JEWELRY(txtCertNo),
        JEWELRY(txtDesc),
        JEWELRY(txthiddennotes),
        JEWELRY(txtChangeLog),
        JEWELRY(txtJewelry),
        JEWELRY(numJewelry_Manual_Value),
        JEWELRY(txtJewelry_Manual_Value),
        JEWELRY(numType_Of_Tax),
        JEWELRY(numTax_Percent),
        JEWELRY(txtTax_Percent),
        JEWELRY(numTax),
        JEWELRY(numType_Of_Tax2),
        JEWELRY(numTax_Percent2),
        JEWELRY(txtTax_Percent2),
        JEWELRY(numTax2),
        JEWELRY(numType_Of_Sale),
        JEWELRY(numSale_Price),
        JEWELRY(txtSale_Price),
        JEWELRY(numBefore_Tax_Value),
        JEWELRY(numGrand_Total_Value),
    };
    return map;
}

// The columns the load adds to a listed record.
const columns::ColumnMap<JewelryRecord>& LoadColumns()
{
    static const columns::ColumnMap<JewelryRecord> map = {
        JEWELRY(numYear),
        JEWELRY(numMonth),
        JEWELRY(numDay),
        JEWELRY(txtDate),
        JEWELRY(txtExpiration),
        JEWELRY(txtAppraisal_Reference),
        JEWELRY(txtToday_Gold),
        JEWELRY(txtToday_Platinum),
        JEWELRY(txtToday_Silver),
        JEWELRY(txtExecutor),
        JEWELRY(txtDeceased),
        JEWELRY(txtDOD),
        JEWELRY(numJewelry),
        JEWELRY(numGrading_System),
        JEWELRY(txtGrading_System),
        JEWELRY(numDiamonds_Total_Value),
        JEWELRY(numGemStones_Total_Value),
        JEWELRY(numMetals_Total_Value),
        JEWELRY(numPearls_Total_Value),
        JEWELRY(numWatches_Total_Value),
        JEWELRY(numMiscs_Total_Value),
        JEWELRY(numAdditional_Costs),
        JEWELRY(txtAdditional_Costs),
        JEWELRY(numAdditional_Costs_Percent),
        JEWELRY(txtAdditional_Costs_Percent),
        JEWELRY(numDevaluation),
        JEWELRY(txtDevaluation),
        JEWELRY(numDevaluation_Percent),
        JEWELRY(txtDevaluation_Percent),
        JEWELRY(numBefore_Tax_Value),
    };
    return map;
}

// The columns the writer sets after the update date, in its order.
const columns::ColumnMap<JewelryRecord>& WrittenColumns()
{
    static const columns::ColumnMap<JewelryRecord> map = {
        JEWELRY(txtU_Appraiser_Name),
        JEWELRY(numAppraisal_Type),
        JEWELRY(txtAppraisal_Type),
        JEWELRY(numWorkflow),
        JEWELRY(txtWorkflow),
        JEWELRY(txtExpiration),
        JEWELRY(txtAppraisal_Reference),
        JEWELRY(txtToday_Gold),
        JEWELRY(txtToday_Platinum),
        JEWELRY(txtToday_Silver),
        JEWELRY(txtExecutor),
        JEWELRY(txtDeceased),
        JEWELRY(txtDOD),
        JEWELRY(txtJewelry_Code),
        JEWELRY(txtCertNo),
        JEWELRY(txtDesc),
        JEWELRY(txthiddennotes),
        JEWELRY(txtChangeLog),
        JEWELRY(numJewelry),
        JEWELRY(txtJewelry),
        JEWELRY(numGrading_System),
        JEWELRY(txtGrading_System),
        JEWELRY(numDiamonds_Total_Value),
        JEWELRY(numGemStones_Total_Value),
        JEWELRY(numMetals_Total_Value),
        JEWELRY(numPearls_Total_Value),
        JEWELRY(numWatches_Total_Value),
        JEWELRY(numMiscs_Total_Value),
        JEWELRY(numJewelry_Manual_Value),
        JEWELRY(txtJewelry_Manual_Value),
        JEWELRY(numAdditional_Costs),
        JEWELRY(txtAdditional_Costs),
        JEWELRY(numAdditional_Costs_Percent),
        JEWELRY(txtAdditional_Costs_Percent),
        JEWELRY(numDevaluation),
        JEWELRY(txtDevaluation),
        JEWELRY(numDevaluation_Percent),
        JEWELRY(txtDevaluation_Percent),
        JEWELRY(numType_Of_Tax),
        JEWELRY(numTax_Percent),
        JEWELRY(txtTax_Percent),
        JEWELRY(numTax),
        JEWELRY(numType_Of_Tax2),
        JEWELRY(numTax_Percent2),
        JEWELRY(txtTax_Percent2),
        JEWELRY(numTax2),
        JEWELRY(numType_Of_Sale),
        JEWELRY(numSale_Price),
        JEWELRY(txtSale_Price),
        JEWELRY(numBefore_Tax_Value),
        JEWELRY(numGrand_Total_Value),
    };
    return map;
}

#undef JEWELRY

// Whether the row holds, in every column the load reads, what the record holds.
bool RowHolds(const Recordset& row, const JewelryRecord& record)
{
    JewelryRecord stored = record;
    ReadStoredAppraisal(row, stored);
    for (const columns::Column<JewelryRecord>& column : StoredJewelryColumns()) {
        if (!std::visit([&](auto member) { return stored.*member == record.*member; }, column.member)) {
            return false;
        }
    }
    return true;
}

QString RowCondition(int32_t clientId, int32_t jewelryId)
{
    return KeyCondition({{"numClient_ID", clientId}, {"numJewelry_ID", jewelryId}});
}

// Everything in memory that a save changes: put back when the save is rolled back, so nothing names a
// row that no longer exists.
struct CurrentState {
    JewelryRecord jewelry = curJewelry;
    PhotoRecord photo = curPhoto;
    GemRecord gem = curGem;
    InclBlemEntry inclBlem = curInclBlem;
    MetalRecord metal = curMetal;
    PearlRecord pearl = curPearl;
    MiscRecord misc = curMisc;
    WatchRecord watch = curWatch;
    std::vector<PhotoRecord> photos = arrJewelryPhotos;
    std::vector<GemRecord> diamonds = arrDiamonds;
    std::vector<GemRecord> gemstones = arrGemstones;
    std::vector<MetalRecord> metals = arrMetals;
    std::vector<PearlRecord> pearls = arrPearls;
    std::vector<MiscRecord> miscs = arrMiscs;
    std::vector<WatchRecord> watches = arrWatches;
    // A save drops photos whose files are gone from the count and a read of another version sets them all.
    int16_t counts[7] = {numPhotoCount, numDiamondCount, numGemstoneCount, numMetalCount,
                         numPearlCount, numMiscCount,    numWatchCount};

    void Restore()
    {
        curJewelry = std::move(jewelry);
        curPhoto = std::move(photo);
        curGem = std::move(gem);
        curInclBlem = std::move(inclBlem);
        curMetal = std::move(metal);
        curPearl = std::move(pearl);
        curMisc = std::move(misc);
        curWatch = std::move(watch);
        arrJewelryPhotos = std::move(photos);
        arrDiamonds = std::move(diamonds);
        arrGemstones = std::move(gemstones);
        arrMetals = std::move(metals);
        arrPearls = std::move(pearls);
        arrMiscs = std::move(miscs);
        arrWatches = std::move(watches);
        int16_t* const now[7] = {&numPhotoCount, &numDiamondCount, &numGemstoneCount, &numMetalCount,
                                 &numPearlCount, &numMiscCount,    &numWatchCount};
        for (int i = 0; i < 7; ++i) {
            *now[i] = counts[i];
        }
    }
};

// The table sets a save may leave open when it stops part-way.
void CloseSaveRecordsets()
{
    for (Recordset* recordset :
         {&rsJewelry, &rsPhotos, &rsPhotoList, &rsDiamonds, &rsGemstones, &rsGemEnhancements, &rsGirdles, &rsInclusions,
          &rsBlemishes, &rsInstruments, &rsMetals, &rsMiscs, &rsPearls, &rsPearlEnhancements, &rsPreciousMetals,
          &rsWatches, &rsWatchComponents, &rsPrintedComponents}) {
        CloseRecordset(*recordset);
    }
}

void RollbackQuietly(platform::jet::Workspace& workspace)
{
    try {
        workspace.Rollback();
    } catch (const platform::jet::JetError&) {
        // The transaction is already gone.
    }
}

QString FailureText(const platform::jet::JetError& error)
{
    return QStringLiteral("%1 %2").arg(error.number()).arg(error.text());
}

// A write that was rolled back: reported (appshell::ReportFailedSave), or its text for a caller that
// reports it with others.
void ReportFailedWrite(const platform::jet::JetError& error, WriteFailure* failure)
{
    if (failure) {
        failure->text = FailureText(error);
        if (appshell::IsReportableFileState(error)) {
            failure->fileCondition = error;
        }
    } else {
        appshell::ReportFailedSave(error);
    }
}

// Deletes the row of curClient and the id through rsJewelry; false when there is none.
bool DeleteJewelryRow(int32_t jewelryId)
{
    OpenJewelryTable();
    const bool found = FindRow(rsJewelry, RowCondition(curClient.numClient_ID, jewelryId));
    if (found) {
        rsJewelry.Delete();
    }
    CloseRecordset(rsJewelry);
    return found;
}

void WriteJewelryRow()
{
    OpenJewelryTable();
    RowWriter row(rsJewelry, QStringLiteral("Jewelrys_Set"), {0, curClient.numClient_ID, 0, 0, 0});
    row.AddNew();
    row.Step([&] { curJewelry.numJewelry_ID = ReadLong(rsJewelry, QStringLiteral("numJewelry_ID")); });
    WriteAppraisalFields(row);
    row.Update();
    CloseRecordset(rsJewelry);
}

void LoadComponents(const QString& folder)
{
    LoadJewelryPhotos(folder);
    LoadPrintedComponents();
    LoadInstruments();
    LoadStones(folder); // the diamonds, then the coloured stones
    LoadPearls();
    LoadMetals();
    LoadWatches();
    LoadMiscs();
}

bool LoadAppraisalRows(const QString& folder)
{
    OpenJewelryTable();
    if (!FindRow(rsJewelry, RowCondition(curJewelry.numClient_Id, curJewelry.numJewelry_ID))) {
        CloseRecordset(rsJewelry);
        return false;
    }
    // The whole row, the list's columns too: a list read before another program changed the row in place
    // would otherwise put back what it had.
    ReadStoredAppraisal(rsJewelry, curJewelry);
    CloseRecordset(rsJewelry);
    LoadComponents(folder);
    return true;
}

// Copies every picture of the appraisal into the save's staging area before the transaction. A photo
// whose file is gone is left out of the saved record (and reported after the save): no row names a
// file that is not there.
void StagePictures(PictureSave& pictures)
{
    std::vector<PhotoRecord> kept{PhotoRecord{}};
    for (int16_t i = 1; i <= numPhotoCount && i < static_cast<int16_t>(arrJewelryPhotos.size()); ++i) {
        const PhotoRecord& photo = arrJewelryPhotos[static_cast<std::size_t>(i)];
        if (!pictures.Stage(photo.txtPicture).isEmpty()) {
            kept.push_back(photo);
        }
    }
    if (static_cast<int16_t>(kept.size() - 1) != numPhotoCount) {
        numPhotoCount = static_cast<int16_t>(kept.size() - 1);
        arrJewelryPhotos = std::move(kept);
    }
    for (auto [stones, count] :
         {std::pair{&arrDiamonds, numDiamondCount}, std::pair{&arrGemstones, numGemstoneCount}}) {
        for (int16_t i = 1; i <= count && i < static_cast<int16_t>(stones->size()); ++i) {
            for (PhotoRecord& photo : (*stones)[static_cast<std::size_t>(i)].arrGemPhotos) {
                if (!photo.txtPicture.isEmpty() && pictures.Stage(photo.txtPicture).isEmpty()) {
                    photo = PhotoRecord{};
                }
            }
        }
    }
}

// A text column equal to text; the empty text also matches Null.
QString TextEquals(const QString& column, const QString& text)
{
    const QString equal = column + QStringLiteral(" = ") + platform::jet::QuoteText(text);
    return text.isEmpty() ? QStringLiteral("(%1 OR %2 Is Null)").arg(equal, column) : equal;
}

// Holds once the new row of curJewelry is committed. The certificate number and change log tell it from
// a row that got the same id after this save was rolled back.
QString CommittedCondition()
{
    return RowCondition(curClient.numClient_ID, curJewelry.numJewelry_ID) + QStringLiteral(" AND ") +
           TextEquals(QStringLiteral("txtCertNo"), curJewelry.txtCertNo) + QStringLiteral(" AND ") +
           TextEquals(QStringLiteral("txtChangeLog"), curJewelry.txtChangeLog);
}

} // namespace

const columns::ColumnMap<JewelryRecord>& StoredJewelryColumns()
{
    static const columns::ColumnMap<JewelryRecord> map = [] {
        columns::ColumnMap<JewelryRecord> all = ListColumns();
        for (const columns::Column<JewelryRecord>& column : LoadColumns()) {
            if (std::none_of(all.begin(), all.end(), [&](const auto& c) { return c.name == column.name; })) {
                all.push_back({column.name, column.member});
            }
        }
        return all;
    }();
    return map;
}

void OpenJewelryTable()
{
    rsJewelry = OpenTable(kJewelry);
}

QString AppraisalListSort(const QString& filter, int16_t orderFlag, int16_t sortIndex)
{
    if (filter.isEmpty()) {
        return QStringLiteral("numJewelry_ID");
    }
    if (orderFlag > 0) {
        return QStringLiteral("txtU_Date");
    }
    switch (sortIndex) {
    case 1:
        return QStringLiteral("numClient_ID, numYear Desc, numMonth Desc, numDay Desc, numJewelry_ID Desc");
    case 2:
        return QStringLiteral("numClient_ID, numGrand_Total_Value Desc, numYear, numMonth, numDay, numJewelry_ID");
    case 3:
        return QStringLiteral("numClient_ID, txtDate");
    case 4:
        return QStringLiteral("numClient_ID, txtDate Desc");
    case 5:
        return QStringLiteral("numClient_ID, numGrand_Total_Value Desc, txtDate");
    case 6:
        return QStringLiteral("numClient_ID, txtCertNo");
    case 7:
        return QStringLiteral("numClient_ID, txtCertNo Desc");
    default:
        return QStringLiteral("numJewelry_ID");
    }
}

void OpenAppraisalList(const QString& filter, int16_t orderFlag)
{
    OpenJewelryTable();
    rsJewelry.SetFilter(filter);
    rsJewelry.SetSort(AppraisalListSort(filter, orderFlag, settings::numSortIndex));
    rsJewelryList = rsJewelry.OpenRecordset();
    CloseRecordset(rsJewelry);
}

void ReadAppraisalListRow()
{
    ReadAppraisalListRow(platform::profile::ShortDateWriter());
}

void ReadAppraisalListRow(const platform::profile::ShortDateWriter& dates)
{
    columns::ReadColumns(rsJewelryList, curJewelry, ListColumns());
    curJewelry.txtU_Date = columns::ReadDateText(rsJewelryList, kUpdateDate, dates);
}

void ReadStoredAppraisal(const platform::jet::Recordset& row, JewelryRecord& jewelry)
{
    columns::ReadColumns(row, jewelry, ListColumns());
    columns::ReadColumns(row, jewelry, LoadColumns());
}

bool LoadAppraisal(const QString& folder)
{
    // One read transaction: every component comes from the same state of the file, and another
    // program's save is neither blocked by it nor blocks it.
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    workspace.BeginReadTrans();
    try {
        const bool found = LoadAppraisalRows(folder);
        workspace.CommitTrans();
        if (found) {
            RememberLoadedVersion(curJewelry.numClient_Id, curJewelry.numJewelry_ID, AppraisalState::Current());
        }
        return found;
    } catch (...) {
        RollbackQuietly(workspace);
        throw;
    }
}

QString ChangeLogEntry(const QString& previousUpdateDate, const QString& newUpdateDate, const QString& appraiser)
{
    return previousUpdateDate + QStringLiteral(" - ") + newUpdateDate + QStringLiteral(": ") + appraiser +
           QStringLiteral("\r\n");
}

void WriteAppraisalFields(RowWriter& row)
{
    row.Set(QStringLiteral("numClient_Id"), Value(curClient.numClient_ID));
    row.Set(QStringLiteral("numYear"), Value(curJewelry.numYear));
    row.Set(QStringLiteral("numMonth"), Value(curJewelry.numMonth));
    row.Set(QStringLiteral("numDay"), Value(curJewelry.numDay));
    row.Set(QStringLiteral("txtDate"), Value(curJewelry.txtDate));
    if (numBulkMode == 0) {
        const QString previous = curJewelry.txtU_Date;
        if (numResetUpdateDate != 0) {
            curJewelry.txtU_Date = curJewelry.txtDate;
            curJewelry.numU_Year = curJewelry.numYear;
            curJewelry.numU_Month = curJewelry.numMonth;
            curJewelry.numU_Day = curJewelry.numDay;
        } else {
            const QDate today = platform::system::Today();
            curJewelry.txtU_Date = platform::profile::FormatShortDate(today);
            curJewelry.numU_Year = static_cast<int16_t>(today.year());
            curJewelry.numU_Month = static_cast<int16_t>(today.month());
            curJewelry.numU_Day = static_cast<int16_t>(today.day());
        }
        curJewelry.txtU_Appraiser_Name = curLogin.txtName;
        curJewelry.txtChangeLog =
            ChangeLogEntry(previous, curJewelry.txtU_Date, curLogin.txtName) + curJewelry.txtChangeLog;
    }
    row.Set(QStringLiteral("numU_Year"), Value(curJewelry.numU_Year));
    row.Set(QStringLiteral("numU_Month"), Value(curJewelry.numU_Month));
    row.Set(QStringLiteral("numU_Day"), Value(curJewelry.numU_Day));
    row.Set(kUpdateDate, columns::DateValueOfText(curJewelry.txtU_Date));
    columns::WriteColumns(row, curJewelry, WrittenColumns());
}

namespace {

// The paths every picture of the current appraisal is saved from (or, after the save, to).
QStringList PicturePaths()
{
    return PicturePathsOf(arrJewelryPhotos, numPhotoCount, arrDiamonds, numDiamondCount, arrGemstones,
                          numGemstoneCount);
}

// The files of the PHOTOS folder a save carried over into its own names: (old name, new name).
std::vector<std::pair<QString, QString>> CarriedPictures(const QStringList& sources, const QStringList& targets)
{
    std::vector<std::pair<QString, QString>> carried;
    const QString& folder = appshell::txtPhotosPath;
    for (qsizetype i = 0; i < sources.size() && i < targets.size(); ++i) {
        const QString& from = sources[i];
        const QString& to = targets[i];
        if (!from.isEmpty() && from.startsWith(folder) && to.startsWith(folder) && from != to) {
            carried.emplace_back(from.mid(folder.size()), to.mid(folder.size()));
        }
    }
    return carried;
}

// Inside the save's transaction: whether the replaced version is still the one this program loaded, and
// where it is now when it is not.
VersionNow CheckReplacedVersion(int32_t replacedJewelryId)
{
    const LoadedVersion* loaded = LoadedVersionOf(curClient.numClient_ID, replacedJewelryId);
    OpenJewelryTable();
    const bool found = FindRow(rsJewelry, RowCondition(curClient.numClient_ID, replacedJewelryId));
    // Without what was loaded (another load came since) the stored row is taken as it stands.
    const bool asLoaded = found && (loaded == nullptr || RowHolds(rsJewelry, loaded->state.jewelry));
    CloseRecordset(rsJewelry);
    if (found) {
        return {asLoaded ? VersionNow::AsLoaded : VersionNow::Changed, replacedJewelryId, {}};
    }
    const QString certNo = loaded != nullptr ? loaded->state.jewelry.txtCertNo : curJewelry.txtCertNo;
    if (std::optional<VersionNow> now = StoredSuccessor(curClient.numClient_ID, replacedJewelryId, certNo)) {
        return *now;
    }
    return {VersionNow::Deleted, -1, {}};
}

struct Attempt {
    enum Kind { Saved, Failed, Ended, Changed, Deleted };
    Kind kind = Failed;
    VersionNow now;
};

// One try of the save: with a replaced version that is no longer the one loaded, nothing is written.
Attempt SaveVersion(int32_t replacedJewelryId)
{
    CurrentState before;
    PictureSave pictures(appshell::txtPhotosPath);
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    bool begun = false;
    auto undo = [&] {
        CloseSaveRecordsets();
        if (begun) {
            RollbackQuietly(workspace);
        }
        pictures.Abandon();
        before.Restore();
    };
    try {
        if (replacedJewelryId >= 0) {
            EnsureSuccessorsTable();
        }
        // The copies are made before the transaction, so no other program waits for them.
        StagePictures(pictures);
        const QStringList sources = PicturePaths();
        workspace.BeginTrans();
        begun = true;
        if (replacedJewelryId >= 0) {
            if (const VersionNow now = CheckReplacedVersion(replacedJewelryId); now.kind != VersionNow::AsLoaded) {
                undo();
                return {now.kind == VersionNow::Changed ? Attempt::Changed : Attempt::Deleted, now};
            }
        }
        WriteJewelryRow();
        const QString& folder = appshell::txtPhotosPath;
        SaveJewelryPhotos(folder);
        SavePrintedComponents();
        SaveInstruments();
        SaveDiamonds(folder);
        SaveGemstones(folder);
        SavePearls();
        SaveMetals();
        SaveWatches();
        SaveMiscs();
        if (replacedJewelryId >= 0) {
            const QStringList replacedFiles = StoredPictureNames(curClient.numClient_ID, replacedJewelryId);
            if (DeleteJewelryRow(replacedJewelryId)) {
                for (const QString& name : replacedFiles) {
                    pictures.DeleteAfterCommit(name);
                }
                pictures.DeletePictureFiles(replacedJewelryId);
            }
            CarryTotalsMark(replacedJewelryId, curClient.numClient_ID, curJewelry.numJewelry_ID);
            RecordSuccessor(curClient.numClient_ID, replacedJewelryId, curJewelry.numJewelry_ID,
                            CarriedPictures(sources, PicturePaths()));
        }
        pictures.Prepare(kJewelry, CommittedCondition());
        workspace.CommitTrans();
    } catch (const PictureCopyError& error) {
        undo();
        appshell::ShowWarning(error.messageKey(), error.named());
        return {Attempt::Failed, {}};
    } catch (const platform::jet::JetError& error) {
        undo();
        return {appshell::ReportFailedSave(error) ? Attempt::Failed : Attempt::Ended, {}};
    } catch (...) {
        // The fatal report ends the program; where a test hook lets it return, leave no transaction open.
        undo();
        throw;
    }
    // The read of the folder for the replaced version's other files never holds up the user.
    pictures.Finish(workspace, PictureSave::FolderRead::AfterReturn);
    pictures.ReportMissing();
    // The row holds what was written (every stored column reads back as it was set).
    RememberLoadedVersion(curClient.numClient_ID, curJewelry.numJewelry_ID, AppraisalState::Current());
    return {Attempt::Saved, {}};
}

// The stored version of the client's appraisal id with all its components, read in one state of the file;
// the current records are left as they were. nullopt when there is no such row.
std::optional<AppraisalState> LoadStoredVersion(int32_t clientId, int32_t jewelryId)
{
    CurrentState kept;
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    std::optional<AppraisalState> version;
    workspace.BeginReadTrans();
    try {
        OpenJewelryTable();
        if (FindRow(rsJewelry, RowCondition(clientId, jewelryId))) {
            ReadStoredAppraisal(rsJewelry, curJewelry);
            curJewelry.txtU_Date = columns::ReadDateText(rsJewelry, kUpdateDate);
            CloseRecordset(rsJewelry);
            LoadComponents(appshell::txtPhotosPath);
            version = AppraisalState::Current();
        }
        CloseRecordset(rsJewelry);
        workspace.CommitTrans();
    } catch (...) {
        CloseSaveRecordsets();
        RollbackQuietly(workspace);
        kept.Restore();
        throw;
    }
    kept.Restore();
    return version;
}

// A question of a save: the key, its text, then the part and the entries on lines of their own.
bool Ask(const QString& key, const QString& text, const QStringList& lines)
{
    return appshell::ConfirmYesNo(key + QLatin1Char('\r') + text + QStringLiteral("\r\r") +
                                  lines.join(QLatin1Char('\r')));
}

bool AskAboutMerge(const MergeQuestion& question)
{
    switch (question.kind) {
    case MergeQuestion::BothChanged:
        return Ask(QStringLiteral("DB101"), appshell::GetMessageText(QStringLiteral("DB101")),
                   {question.what, question.mine, question.theirs});
    case MergeQuestion::TheirsRemovedMine:
        return Ask(QStringLiteral("DB102"), appshell::GetMessageText(QStringLiteral("DB102")),
                   {question.what, question.mine});
    case MergeQuestion::MineRemovedTheirs:
        return Ask(QStringLiteral("DB103"), appshell::GetMessageText(QStringLiteral("DB103")),
                   {question.what, question.theirs});
    }
    return true;
}

bool ClientStored(int32_t clientId)
{
    return !OpenList(QStringLiteral("1Clients"), KeyCondition({{"numClient_ID", clientId}}), QString()).IsEOF();
}

// Saves that find the appraisal changed again each time give up after this many.
constexpr int kMergeRounds = 20;

} // namespace

SaveResult SaveAppraisal(int32_t replacedJewelryId)
{
    QStringList theirChanges;
    for (int round = 1;; ++round) {
        const Attempt attempt = SaveVersion(replacedJewelryId);
        switch (attempt.kind) {
        case Attempt::Saved:
            if (!theirChanges.isEmpty()) {
                theirChanges.removeDuplicates();
                appshell::ShowInfo(QStringLiteral("DB100"), theirChanges.join(QLatin1Char('\r')));
            }
            return SaveResult::Saved;
        case Attempt::Failed:
            return SaveResult::Failed;
        case Attempt::Ended:
            return SaveResult::ProgramEnded;
        case Attempt::Changed: {
            if (round >= kMergeRounds) {
                appshell::ShowWarning(QStringLiteral("DB109"), curJewelry.txtCertNo);
                return SaveResult::Failed;
            }
            std::optional<AppraisalState> theirs;
            try {
                theirs = LoadStoredVersion(curClient.numClient_ID, attempt.now.jewelryId);
            } catch (const platform::jet::JetError& error) {
                return appshell::ReportFailedSave(error) ? SaveResult::Failed : SaveResult::ProgramEnded;
            }
            if (!theirs) {
                continue; // gone again since: the next try finds where it is now
            }
            const LoadedVersion* loaded = LoadedVersionOf(curClient.numClient_ID, replacedJewelryId);
            // Without what was loaded, what is in memory goes over what is stored, as it always did.
            const AppraisalState base = loaded != nullptr ? loaded->state : *theirs;
            MergeOutcome merged = MergeAppraisals(base, AppraisalState::Current(), *theirs, attempt.now.carriedPictures,
                                                  appshell::txtPhotosPath, AskAboutMerge);
            merged.merged.MakeCurrent();
            theirChanges += merged.theirChanges;
            RememberLoadedVersion(curClient.numClient_ID, attempt.now.jewelryId, std::move(*theirs));
            replacedJewelryId = attempt.now.jewelryId;
            break;
        }
        case Attempt::Deleted: {
            bool clientStored = false;
            try {
                clientStored = ClientStored(curClient.numClient_ID);
            } catch (const platform::jet::JetError& error) {
                return appshell::ReportFailedSave(error) ? SaveResult::Failed : SaveResult::ProgramEnded;
            }
            if (!clientStored) {
                appshell::ShowWarning(QStringLiteral("DB105"), curJewelry.txtCertNo);
                ForgetLoadedVersion();
                return SaveResult::Dropped;
            }
            if (!Ask(QStringLiteral("DB104"), appshell::GetMessageText(QStringLiteral("DB104")),
                     {curJewelry.txtCertNo})) {
                ForgetLoadedVersion();
                return SaveResult::Dropped;
            }
            ForgetLoadedVersion();
            replacedJewelryId = -1; // stored again as a new row, under its own number
            break;
        }
        }
    }
}

bool DeleteAppraisal(int32_t jewelryId, WriteFailure* failure)
{
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    // The files go once the delete is committed: those the rows name, then the rest of the appraisal's
    // prefix (a delete that stops after its commit has them removed at the next open).
    PictureSave pictures(appshell::txtPhotosPath);
    bool begun = false;
    bool found = false;
    try {
        workspace.BeginTrans();
        begun = true;
        const QStringList names = StoredPictureNames(curClient.numClient_ID, jewelryId);
        found = DeleteJewelryRow(jewelryId);
        if (found) {
            for (const QString& name : names) {
                pictures.DeleteAfterCommit(name);
            }
            pictures.DeletePictureFiles(jewelryId);
            ForgetSuccessors(jewelryId);
        }
        CarryTotalsMark(jewelryId, curClient.numClient_ID, -1);
        pictures.PrepareStamped();
        workspace.CommitTrans();
    } catch (const platform::jet::JetError& error) {
        CloseRecordset(rsJewelry);
        if (begun) {
            RollbackQuietly(workspace);
        }
        pictures.Abandon();
        ReportFailedWrite(error, failure);
        return false;
    }
    pictures.Finish(workspace);
    return found;
}

bool SetAppraisalWorkflow(int32_t jewelryId, int16_t workflow, const QString& workflowText, WriteFailure* failure)
{
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    bool begun = false;
    bool found = false;
    try {
        workspace.BeginTrans();
        begun = true;
        OpenJewelryTable();
        found = FindRow(rsJewelry, RowCondition(curClient.numClient_ID, jewelryId));
        if (found) {
            rsJewelry.Edit();
            rsJewelry.SetField(QStringLiteral("numWorkflow"), Value(workflow));
            rsJewelry.SetField(QStringLiteral("txtWorkflow"), Value(workflowText));
            rsJewelry.Update();
        }
        CloseRecordset(rsJewelry);
        workspace.CommitTrans();
    } catch (const platform::jet::JetError& error) {
        CloseRecordset(rsJewelry);
        if (begun) {
            RollbackQuietly(workspace);
        }
        ReportFailedWrite(error, failure);
        return false;
    }
    // This program's own change in place is no change of another's when it saves the appraisal.
    if (LoadedVersion* loaded = found ? LoadedVersionOf(curClient.numClient_ID, jewelryId) : nullptr) {
        loaded->state.jewelry.numWorkflow = workflow;
        loaded->state.jewelry.txtWorkflow = workflowText;
    }
    return found;
}

int32_t StoredVersionId(int32_t clientId, int32_t jewelryId, const QString& certNo)
{
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    workspace.BeginReadTrans();
    try {
        int32_t now = -1;
        OpenJewelryTable();
        if (FindRow(rsJewelry, RowCondition(clientId, jewelryId))) {
            now = jewelryId;
        } else if (const std::optional<VersionNow> successor = StoredSuccessor(clientId, jewelryId, certNo)) {
            now = successor->jewelryId;
        }
        CloseRecordset(rsJewelry);
        workspace.CommitTrans();
        return now;
    } catch (...) {
        CloseRecordset(rsJewelry);
        RollbackQuietly(workspace);
        throw;
    }
}

} // namespace appraisaldb
