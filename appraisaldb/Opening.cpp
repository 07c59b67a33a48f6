#include "appraisaldb/Opening.h"

#include "appraisaldb/Parameters.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/RepairReport.h"
#include "appraisaldb/Schema.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/TotalsMarks.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/WorkWindow.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/system/Files.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Pointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <exception>
#include <map>
#include <optional>
#include <utility>

namespace appraisaldb {

using platform::jet::Database;
using platform::jet::JetError;

namespace {

std::array<UpgradeStep, kLastUpgradeStep>& Steps()
{
    static std::array<UpgradeStep, kLastUpgradeStep> steps;
    return steps;
}

UpgradeStepCommitted& CommittedHook()
{
    static UpgradeStepCommitted hook;
    return hook;
}

RepairedRowsRestorer& Restorer()
{
    static RepairedRowsRestorer restorer;
    return restorer;
}

RepairSchema& SettingsSchema()
{
    static RepairSchema schema;
    return schema;
}

// Another program holds the file: the slot is emptied and the error goes on to the caller's handler,
// whose form stays as it was ("DB60"); the file keeps what was committed so far.
[[noreturn]] void GiveUpBusy(const JetError& error)
{
    CloseAppraisalDatabase();
    throw error;
}

const QLatin1String kTwoBreaks("\r\n\r\n");

// The user declined: the program ends without a further message.
[[noreturn]] void EndProgram()
{
    platform::ui::EndAfterFatalError(platform::ui::FatalErrorInfo{QString(), 0, QStringLiteral("upgrade declined")});
}

// Clamps an engine number into the 16-bit error number of the messages.
int16_t ErrorNumber(int number)
{
    return static_cast<int16_t>(std::clamp(number, -32768, 32767));
}

// Restores the bulk flag and the pointer however the upgrade ends.
struct BulkModeScope {
    BulkModeScope()
    {
        numBulkMode = platform::basic::kFlagTrue;
        platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    }
    ~BulkModeScope()
    {
        numBulkMode = platform::basic::kFlagFalse;
        platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    }
    BulkModeScope(const BulkModeScope&) = delete;
    BulkModeScope& operator=(const BulkModeScope&) = delete;
};

// While an upgrade is unfinished, the file beside the database naming the copy it keeps.
QString UpgradeCopyNote(const QString& path)
{
    return path + QStringLiteral(".upgrading");
}

// The copy that an earlier, interrupted attempt at this upgrade kept: the file as it was before any
// step (a copy of a version not above the file's, beside it); empty when there is none.
QString EarlierUpgradeCopy(const QString& path, int16_t version)
{
    QFile note(UpgradeCopyNote(path));
    if (!note.open(QIODevice::ReadOnly)) {
        return QString();
    }
    const QString name = QString::fromUtf8(note.read(1024)).trimmed();
    static const QRegularExpression copyName(QStringLiteral("^(.+)\\.v([0-9]+)(-[0-9]+)?\\.bak$"));
    const QRegularExpressionMatch match = copyName.match(name);
    if (!match.hasMatch() || match.captured(1) != QFileInfo(path).fileName() || match.captured(2).toInt() > version) {
        return QString();
    }
    const QString copy = QFileInfo(path).absoluteDir().filePath(name);
    return QFileInfo(copy).isFile() ? copy : QString();
}

// Copies the file beside itself with the engine (never by copying an open file; a copy cut off part-way
// leaves no file under the copy's name). The slot's handle stays open: the copy is a committed state.
// An upgrade resumed after an interruption keeps the copy of its first attempt and makes none.
QString KeepCopy(const QString& path, int16_t version)
{
    if (const QString earlier = EarlierUpgradeCopy(path, version); !earlier.isEmpty()) {
        return earlier;
    }
    const QString copy = UpgradeBackupPath(path, version);
    // Noted before the copy: an attempt cut off during it makes the copy under the same name next time.
    const QByteArray copyName = QFileInfo(copy).fileName().toUtf8();
    platform::system::WriteFileOver(UpgradeCopyNote(path),
                                    [&](QFileDevice& note) { return note.write(copyName) == copyName.size(); });
    try {
        platform::jet::CopyDatabase(path, copy);
    } catch (const JetError& error) {
        if (appshell::IsDataInUse(error)) {
            GiveUpBusy(error);
        }
        appshell::FatalError(QStringLiteral("DB20"), ErrorNumber(error.number()), copy);
    }
    return copy;
}

[[noreturn]] void StepFailed(const QString& path, int16_t from, int number, const QString& what, const QString& copy)
{
    const QString details = path + QStringLiteral(" (") + platform::basic::Str(int64_t{from}) + QLatin1Char('/') +
                            platform::basic::Str(int64_t{from + 1}) + QStringLiteral("): ") + what +
                            QStringLiteral(" Copy before the upgrade: ") + copy;
    appshell::FatalError(QStringLiteral("DB30"), ErrorNumber(number), details);
}

// Runs step from -> from + 1 in a transaction that also records the version it reaches. The version is
// read again inside it: a step that another program has completed meanwhile is not run twice.
void RunStep(const QString& path, int16_t from, const QString& copy)
{
    platform::jet::Workspace& workspace = ActiveDatabase().GetWorkspace();
    workspace.BeginSchemaTrans();
    bool ran = false;
    try {
        if (ReadDatabaseVersion() <= from) {
            ran = true;
            const UpgradeStep& step = Steps()[from - 1];
            if (!step) {
                throw JetError(platform::jet::err::InvalidArgument,
                               QStringLiteral("No upgrade step from version %1 is installed.").arg(from));
            }
            step(path);
            WriteDatabaseVersionNumber(static_cast<int16_t>(from + 1));
        }
        workspace.CommitTrans();
    } catch (const platform::ui::FatalErrorException&) {
        workspace.Rollback();
        throw;
    } catch (const JetError& error) {
        workspace.Rollback();
        if (appshell::IsDataInUse(error)) {
            GiveUpBusy(error);
        }
        StepFailed(path, from, error.number(), error.text(), copy);
    } catch (const std::exception& error) {
        workspace.Rollback();
        StepFailed(path, from, 0, QString::fromLocal8Bit(error.what()), copy);
    }
    if (ran && CommittedHook()) {
        CommittedHook()(from);
    }
}

} // namespace

UpgradeStep SetUpgradeStep(int16_t fromVersion, UpgradeStep step)
{
    if (fromVersion < kFirstUpgradeStep || fromVersion > kLastUpgradeStep) {
        throw JetError(platform::jet::err::InvalidArgument,
                       QStringLiteral("There is no upgrade step from version %1.").arg(fromVersion));
    }
    UpgradeStep previous = std::move(Steps()[fromVersion - 1]);
    Steps()[fromVersion - 1] = std::move(step);
    return previous;
}

void ClearUpgradeSteps()
{
    for (UpgradeStep& step : Steps()) {
        step = nullptr;
    }
    CommittedHook() = nullptr;
}

UpgradeStepCommitted SetUpgradeStepCommitted(UpgradeStepCommitted hook)
{
    return std::exchange(CommittedHook(), std::move(hook));
}

QString UpgradeBackupPath(const QString& path, int16_t version)
{
    const QString stem = path + QStringLiteral(".v") + QString::number(std::max<int>(version, 0));
    QString candidate = stem + QStringLiteral(".bak");
    for (int n = 2; QFileInfo::exists(candidate); ++n) {
        candidate = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".bak");
    }
    return candidate;
}

namespace {

constexpr int kRecordsInBox = 5;

} // namespace

void NameKeptCopiesNeverShown(const QString& path)
{
    bool noted = false;
    const QStringList copies = platform::jet::KeptCopiesNeverShown(path, &noted);
    // Cut off before it replaced the file: what it made beside the file went with the open, and the file is
    // as it was.
    if (copies.isEmpty()) {
        if (noted) {
            appshell::ShowWarning(QStringLiteral("DB151"), appshell::DatabaseFileTitle(path));
        }
        return;
    }
    // Each copy with the list of the records its repair named to check, and the first of them (the list
    // holds its title, the file and copy, the tables, then the records, each part after an empty line).
    QStringList lines{appshell::DatabaseFileTitle(path)};
    for (const QString& copy : copies) {
        lines << copy;
        QFile list(RecordListPath(copy));
        if (!QFileInfo(list.fileName()).isSymLink() && list.open(QIODevice::ReadOnly)) {
            const QStringList parts = QString::fromUtf8(list.read(1 << 20)).split(QStringLiteral("\n\n"));
            lines << list.fileName();
            if (parts.size() >= 4) {
                lines << parts[2].split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                      << parts[3].split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(0, kRecordsInBox);
            }
        }
    }
    appshell::ShowInfo(QStringLiteral("DB90"), lines.join(QChar(13)));
}

void NameRepairCutOff(const QString& path)
{
    // The open removes what the repair left beside the file, under its lock, before the note is read. A
    // file that cannot be opened now is named when it is.
    try {
        Database::Open(path).Close();
    } catch (const JetError&) {
        return;
    }
    NameKeptCopiesNeverShown(path);
}

void OpenAppraisalDatabase(const QString& path, bool asPortal)
{
    int16_t version = 0;
    try {
        ActiveDatabase() = Database::Open(path);
        if (!asPortal) {
            // An upgrade killed while it wrote its copy note leaves the note's temporary file.
            platform::system::RemoveWriteLeftovers(QFileInfo(path).absolutePath(),
                                                   {QFileInfo(UpgradeCopyNote(path)).fileName()});
            NameKeptCopiesNeverShown(path);
        }
        version = ReadDatabaseVersion();
        // A file without a readable version row (a repair that could not keep it, a row removed by another
        // tool), or whose row reads a version from before the fields of 14 to 15 (a row put back from an older
        // copy), but with the current tables is no older file: the steps would fail on what it already has.
        // Its row is put back and it opens as any current one.
        constexpr int16_t kBeforeTheLastFields = 14;
        if (version <= kBeforeTheLastFields && HasCurrentTables(ActiveDatabase())) {
            WriteDatabaseVersion();
            version = kAppraisalDbVersion;
        }
    } catch (const JetError& error) {
        // A name beside the file taken by a link, a folder or a FIFO is said as a file in use is: the user
        // stays where they were.
        if (appshell::IsDataInUse(error) ||
            appshell::ClassifyEngineError(error.number()) == appshell::EngineErrorKind::NameTaken) {
            GiveUpBusy(error);
        }
        // Damage (a page that fails its check, another program's write among it) is the repair's, offered
        // by the caller's handler as wherever else it is met.
        if (appshell::IsRepairableDamage(error, path)) {
            CloseAppraisalDatabase();
            throw error;
        }
        // Also a database without the parameter table: it is no appraisal database.
        CloseAppraisalDatabase();
        appshell::FatalError(QStringLiteral("DB10"), ErrorNumber(error.number()), path);
    }
    if (version == kAppraisalDbVersion) {
        // Saves of this database that stopped part-way are finished or dropped before anything reads it.
        if (!asPortal) {
            RecoverPictureSaves(QFileInfo(path).absolutePath() + QStringLiteral("/PHOTOS/"));
        }
        return;
    }
    if (version > kAppraisalDbVersion) {
        appshell::FatalError(QStringLiteral("DB19"), 0,
                             path + QStringLiteral(" = ") + platform::basic::Str(int64_t{version}) + QLatin1Char('/') +
                                 platform::basic::Str(int64_t{kAppraisalDbVersion}));
    }
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("29")) + kTwoBreaks + path)) {
        EndProgram();
    }
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("25")))) {
        EndProgram();
    }
    BulkModeScope bulk;
    const QString copy = KeepCopy(path, version);
    for (int16_t from = kFirstUpgradeStep; from <= kLastUpgradeStep; ++from) {
        if (version > from) {
            continue;
        }
        RunStep(path, from, copy);
        appshell::Pause(3);
    }
    WriteDatabaseVersion();
    // The upgraded file gets its page checksums. One that cannot have them now (another program is
    // reading it) works on without and gets them at its next Compact; it is whole either way.
    try {
        ActiveDatabase().AddPageChecksums();
    } catch (const JetError&) {
    }
    QFile::remove(UpgradeCopyNote(path));
    appshell::ShowInfoKey(QStringLiteral("DB21"));
    appshell::ShowInfo(QStringLiteral("DB29"), copy);
}

void CloseAppraisalDatabase()
{
    Database& slot = ActiveDatabase();
    if (slot.IsOpen()) {
        slot.Close();
    }
    slot = Database();
}

bool RepairDatabases()
{
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("4")) + kTwoBreaks +
                                appshell::txtAppraiseDbFile)) {
        return false;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // A file another program holds stops the repair there; the user can try again.
    const bool repaired = RepairDatabaseFile(appshell::txtAppraiseDbFile);
    if (repaired) {
        RepairDatabaseFile(appshell::txtSettingsDbFile);
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    return repaired;
}

RepairedRowsRestorer SetRepairedRowsRestorer(RepairedRowsRestorer restorer)
{
    return std::exchange(Restorer(), std::move(restorer));
}

RepairSchema SetSettingsRepairSchema(RepairSchema schema)
{
    return std::exchange(SettingsSchema(), std::move(schema));
}

namespace {

// The program's own tables for the file, should its own definitions be unreadable.
platform::jet::ProgramSchema ProgramSchemaFor(const QString& path)
{
    if (path == appshell::txtAppraiseDbFile) {
        return [](const QString& emptyFile) { CreateAppraisalDatabase(emptyFile); };
    }
    if (path == appshell::txtSettingsDbFile) {
        return SettingsSchema();
    }
    return {};
}

// Writes the list of every record to check beside the kept copy, through a temporary the note names: false
// when it cannot be written.
bool WriteRecordList(platform::jet::RepairNote& note, const QString& path, const platform::jet::RepairResult& result,
                     const QStringList& records, const QStringList& tables)
{
    const QString list = RecordListPath(result.damagedCopy);
    const QString temporary = note.Temporary(list);
    const QByteArray text = (appshell::GetLabelText(QStringLiteral("Rep1")) + QStringLiteral("\n\n") +
                             appshell::DatabaseFileTitle(path) + QLatin1Char('\n') + result.damagedCopy +
                             QStringLiteral("\n\n") + tables.join('\n') + QStringLiteral("\n\n") +
                             records.join('\n') + QLatin1Char('\n'))
                                .toUtf8();
    return !temporary.isEmpty() && platform::system::WriteFileOver(list, temporary, [&](QFileDevice& file) {
        return file.write(text) == text.size();
    });
}

// The records read from pages that failed their check: the first in the box, every one in the list beside
// the kept copy (its name in the box; when it cannot be written, more of them in the box instead). A sound
// file has no kept copy and no list: the records are in the box.
void ReportRecordsToCheck(platform::jet::RepairNote& note, const QString& path,
                          const platform::jet::RepairResult& result, const QStringList& records,
                          const QStringList& tables)
{
    const QChar lineBreak(13);
    const QString list = RecordListPath(result.damagedCopy);
    const QString file = appshell::DatabaseFileTitle(path);
    const bool listed = !result.damagedCopy.isEmpty() && WriteRecordList(note, path, result, records, tables);
    const int shown = listed ? kRecordsInBox : 4 * kRecordsInBox;
    QString extra = file;
    if (!result.damagedCopy.isEmpty()) {
        extra += lineBreak + result.damagedCopy;
    }
    if (listed) {
        extra += lineBreak + list;
    }
    extra += lineBreak + tables.join(lineBreak) + lineBreak + records.mid(0, shown).join(lineBreak);
    if (records.size() > shown) {
        extra += lineBreak + appshell::GetLabelText(listed ? QStringLiteral("Rep2") : QStringLiteral("Rep3"))
                                 .arg(records.size() - shown);
    }
    appshell::ShowWarning(QStringLiteral("DB84"), extra);
}

// What a repair says of the file it repaired, worked out on the repaired file: the tables with something
// on a page that failed its check, the appraisals whose figures disagree with their lines (every
// appraisal held against its lines, in a sound file too), and the records to check.
struct RepairTold {
    bool worked = false;
    QStringList tables;
    std::vector<AppraisalAtOdds> atOdds;
    QStringList records;

    void Work(const QString& file, const platform::jet::RepairResult& result)
    {
        worked = true;
        atOdds = TotalsAtOddsInFile(file, AppraisalsPutBack(result));
        tables = TablesToCheck(result);
        if (!atOdds.empty()) {
            tables << TableTitle(QStringLiteral("2Jewelry")) +
                          QStringLiteral(": some whose figures are not what their own lines give");
        }
        records = tables.isEmpty() ? QStringList() : RecordsToCheck(file, result, atOdds);
    }
    // Those whose figures their lines disagree with are asked about again when printed.
    void Mark(const QString& path) const
    {
        std::vector<std::pair<int32_t, int32_t>> appraisals;
        for (const AppraisalAtOdds& odd : atOdds) {
            appraisals.emplace_back(odd.client, odd.jewelry);
        }
        MarkTotalsToCheck(path, appraisals);
    }
};

// The stages of a repair in its window: the engine's (platform::jet::RepairStage), then the appraisals'
// figures held against their lines.
constexpr int kFiguresStage = 6;
QStringList RepairStageTexts()
{
    QStringList texts;
    for (const QString& key :
         {QStringLiteral("DB153"), QStringLiteral("DB154"), QStringLiteral("DB155"), QStringLiteral("DB156"),
          QStringLiteral("DB157"), QStringLiteral("DB158"), QStringLiteral("DB159")}) {
        texts << appshell::GetLabelText(key);
    }
    return texts;
}

} // namespace

bool RepairDatabaseFile(const QString& path)
{
    // A file whose page size nothing tells cannot be read page by page: it is left as it is, and said.
    if (platform::jet::IsDatabaseFile(path) && !platform::jet::PageSizeKnown(path)) {
        appshell::ShowWarning(QStringLiteral("DB68"), appshell::DatabaseFileTitle(path));
        return true;
    }
    // Until its result has been said: a repair cut off after it kept its copy has the copy named at the
    // next open.
    std::optional<platform::jet::RepairNote> note;
    platform::jet::RepairResult result;
    RepairTold told;
    try {
        note.emplace(path);
        // A repair of a large file takes minutes: it runs beside its window, which shows its stages. What
        // it has to say is said once it is done.
        appshell::RunWithWorkWindow(
            appshell::kMessageCaption,
            appshell::GetLabelText(QStringLiteral("DB152")) + QLatin1Char('\n') + appshell::DatabaseFileTitle(path),
            RepairStageTexts(), [&](appshell::WorkTeller& teller) {
                const auto figures = [&](const QString& file, const platform::jet::RepairResult& repaired) {
                    if (path != appshell::txtSettingsDbFile) {
                        teller.Stage(kFiguresStage);
                    }
                    told.Work(file, repaired);
                };
                // The list of the records to check is beside the kept copy before the file is swapped in, so
                // that a repair cut off before its result is shown still names them at the next open.
                result = platform::jet::RepairDatabase(
                    path, ProgramSchemaFor(path),
                    [&](const QString& rebuilt, const platform::jet::RepairResult& repaired) {
                        figures(rebuilt, repaired);
                        if (!told.records.isEmpty()) {
                            WriteRecordList(*note, path, repaired, told.records, told.tables);
                        }
                    },
                    [&](platform::jet::RepairStage stage, int percent) {
                        if (percent < 0) {
                            teller.Stage(int(stage));
                        } else {
                            teller.Percent(percent);
                        }
                    });
                if (!result.markMended && !told.worked) {
                    figures(path, result);
                }
            });
    } catch (const JetError& error) {
        // A rebuild would lose rows its sound pages hold: the file was left as it is, and a backup is its way back.
        if (error.number() == platform::jet::err::NotRepairable) {
            appshell::ShowWarning(QStringLiteral("DB92"), appshell::DatabaseFileTitle(path) + QChar(13) + error.text());
            return true;
        }
        // What the file's folder or disk prevents is said as for any write that failed; only a failure of
        // the repair itself ends the program.
        const appshell::EngineErrorKind kind = appshell::ClassifyEngineError(error.number());
        if (kind != appshell::EngineErrorKind::Damaged && kind != appshell::EngineErrorKind::Other) {
            appshell::ReportFailedSave(error);
            return false;
        }
        appshell::FatalError(QStringLiteral("DB12"), ErrorNumber(error.number()), path);
    }
    // The repaired file is in place, but the disk did not take the folder's new names: never said done.
    if (!result.foldersNotWritten.isEmpty()) {
        appshell::ShowWarning(QStringLiteral("DB69"), path + QChar(13) + result.foldersNotWritten.join(QChar(13)));
        if (result.markMended || (!result.wasDamaged && told.records.isEmpty())) {
            return true;
        }
    }
    // Done, with nothing to name at the next open: the note goes before the box, so that a program ended
    // while it shows is not taken for a repair cut off before its end.
    if (result.markMended) {
        note.reset();
        appshell::ShowInfo(QStringLiteral("DB87"), appshell::DatabaseFileTitle(path));
        return true;
    }
    if (!result.wasDamaged) {
        // A sound file whose appraisals' figures all agree with their lines.
        if (told.records.isEmpty()) {
            note.reset();
            appshell::ShowInfo(QStringLiteral("DB8"), path);
            return true;
        }
        told.Mark(path);
        ReportRecordsToCheck(*note, path, result, told.records, told.tables);
        return true;
    }
    const QChar lineBreak(13);
    const QString kept = appshell::DatabaseFileTitle(path) + lineBreak + result.damagedCopy;
    bool said = false;
    if (result.schemaFromProgram) {
        appshell::ShowWarning(QStringLiteral("DB86"), kept);
        said = true;
    }
    // A repair that lost rows says so: how many of which tables.
    // What the program knows the file must hold is put back first: a table whose lost rows were all put back
    // is told once, by what was put back ("DB82"), the others by what was lost.
    QStringList restored;
    std::map<QString, int64_t> putBack; // by table, lower case
    if ((result.rowsLost > 0 || !result.rowsToCheck.isEmpty()) && Restorer()) {
        restored = Restorer()(path, result);
        // Each table by its title ("3Layout: 2" is "the Layout settings: 2").
        for (QString& line : restored) {
            const qsizetype colon = line.indexOf(QStringLiteral(": "));
            if (colon > 0) {
                putBack[line.left(colon).toLower()] = line.mid(colon + 2).toLongLong();
                line = TableTitle(line.left(colon)) + line.mid(colon);
            }
        }
    }
    QString lostLines;
    for (const platform::jet::TableLoss& loss : result.losses) {
        const auto put = putBack.find(loss.table.toLower());
        if (put == putBack.end() || put->second < loss.unreadable) {
            lostLines += lineBreak + ShownText(TableTitle(loss.table), 80) + QStringLiteral(": ") +
                         platform::basic::Str(int64_t{loss.unreadable}).trimmed();
        }
    }
    said = !restored.isEmpty();
    if (!lostLines.isEmpty()) {
        QString extra = kept + lostLines;
        // And by the appraisals they belonged to, where the rows can be told.
        const QStringList records = RecordsLost(path, result);
        extra += (records.isEmpty() ? QString() : lineBreak) + records.mid(0, 4 * kRecordsInBox).join(lineBreak);
        if (records.size() > 4 * kRecordsInBox) {
            extra += lineBreak + appshell::GetLabelText(QStringLiteral("Rep3")).arg(records.size() - 4 * kRecordsInBox);
        }
        appshell::ShowWarning(QStringLiteral("DB81"), extra);
        said = true;
    }
    // What was read from pages that failed their check is kept as read, and said.
    if (!told.tables.isEmpty()) {
        if (!told.records.isEmpty()) {
            told.Mark(path);
            ReportRecordsToCheck(*note, path, result, told.records, told.tables);
        } else {
            // The settings are checked in the customization program; the appraisal database has no such place.
            appshell::ShowWarning(path == appshell::txtAppraiseDbFile ? QStringLiteral("DB89") : QStringLiteral("DB85"),
                                  kept + lineBreak + told.tables.join(lineBreak));
        }
        said = true;
    }
    if (!said) {
        // Only pages in no use failed: the free pages are made anew with the file, and nothing is lost.
        const bool onlyFree =
            !result.failedPages.isEmpty() &&
            std::all_of(result.failedPages.begin(), result.failedPages.end(), [](const platform::jet::FailedPage& p) {
                return p.holds == platform::jet::FailedPage::Holds::Nothing;
            });
        if (result.foldersNotWritten.isEmpty()) {
            appshell::ShowInfo(onlyFree ? QStringLiteral("DB88") : QStringLiteral("DB83"), kept);
        }
    }
    if (!restored.isEmpty()) {
        appshell::ShowInfo(QStringLiteral("DB82"), appshell::DatabaseFileTitle(path) + lineBreak + restored.join(lineBreak));
    }
    // What the programs need of the appraisal database's named values.
    if (path == appshell::txtAppraiseDbFile) {
        const QStringList restored = RestoreAppraisalParameters(path, result);
        if (!restored.isEmpty()) {
            appshell::ShowInfo(QStringLiteral("DB91"),
                               appshell::DatabaseFileTitle(path) + lineBreak + restored.join(lineBreak));
        }
    }
    return true;
}

} // namespace appraisaldb
