/*
 * Asks for, checks and carries out a change of the data folder or of the settings database's
 * content. A Choose function gives a path, empty when cancelled, and the caller hands it to
 * MoveDataFolder, SaveSettingsCopy or SwitchSettingsCopy, which return false for an empty path.
 * They share the path values in appshell, which MoveDataFolder rewrites as its last step, so a
 * refused move leaves them alone. Copies of the settings database go through CopyThroughEngine,
 * which turns an engine error into a message and a false result.
 */
#include "customization/DatabaseLocation.h"

#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "maintenance/Backup.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/system/Clock.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "settings/SettingsDb.h"
#include "settings/SettingsSchema.h"

#include <QDir>
#include <QFileInfo>

namespace customization {

namespace jet = platform::jet;
using platform::ui::DialogFlag::FileMustExist;
using platform::ui::DialogFlag::HideReadOnly;
using platform::ui::DialogFlag::OverwritePrompt;
using platform::ui::DialogFlag::ShowHelp;

namespace {

const QString kAppraiseName = QStringLiteral("/APPRAISE.MDB");
const QString kSettingsName = QStringLiteral("/marvane.MDB");

// Saving and opening share this request and differ only in flags, so the open dialog also starts
// in the data folder with today's proposed name filled in.
platform::ui::FileDialogRequest SetupCopyRequest(int flags)
{
    platform::ui::FileDialogRequest request;
    request.filter = kSettingsCopyFilter;
    request.filterIndex = 1;
    request.startFolder = CurrentDataFolder();
    request.fileName = ProposedSetupCopyName();
    request.flags = flags;
    return request;
}

// The same file, also when one of the two names differs only in case or goes through a link.
bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // The canonical path resolves links but is empty for a missing file, so without the exists
    // tests two missing files would pass as the same one.
    if (first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath())
        return true;
    // Decides for a target that is not there yet. Names differing only in case count as one file
    // even where the file system keeps them apart, which errs towards refusing the copy.
    return first.absoluteFilePath().compare(second.absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// The engine's copy of source put in the place of target (the file a link there names), through a name of
// the work's own beside it; a failure said: a name beside the file that something else holds ("DB65",
// naming it), any other as the copy that failed ("DB34" with shown).
bool CopyThroughEngine(const QString& source, const QString& target, const QString& workingSuffix, const QString& shown)
{
    try {
        jet::CopyDatabaseOver(source, target, workingSuffix);
        return true;
    } catch (const jet::JetError& error) {
        if (appshell::ClassifyEngineError(error.number()) == appshell::EngineErrorKind::NameTaken)
            appshell::ShowWarning(QStringLiteral("DB65"), error.text());
        else
            appshell::ShowCritical(QStringLiteral("DB34"), shown + QStringLiteral("\r") + error.text());
        return false;
    }
}

// The file names bring their own leading slash, so /data becomes /data/APPRAISE.MDB. All the paths
// are set together so that none still points into the former folder.
void SetDatabasePaths(const QString& folder)
{
    appshell::txtDataFolder = folder;
    appshell::txtAppraiseDbFile = folder + kAppraiseName;
    appshell::txtAppraiseDbFileShown = appshell::txtAppraiseDbFile;
    appshell::txtSettingsDbFile = folder + kSettingsName;
}

} // namespace

QString CurrentDataFolder()
{
    return appshell::SplitPath(true, appshell::txtAppraiseDbFile);
}

QString ChooseAppraisalDatabase()
{
    platform::ui::FileDialogRequest request;
    request.filter = kAppraisalDatabaseFilter;
    request.filterIndex = 1;
    request.startFolder = appshell::ProposalFolder();
    request.fileName = appshell::ProposalFolder() + kAppraiseName;
    // FileMustExist is left out, unlike in ChooseSetupDatabase, because MoveDataFolder also takes
    // a path whose file is not there yet and fills that folder.
    request.flags = HideReadOnly | ShowHelp;
    return platform::ui::Dialogs().openFile(request);
}

QString ProposedSetupCopyName()
{
    // On 5 March 2024 this ends in 20240305.SDB. A second copy on the same day gets the same
    // proposal and so meets the overwrite question.
    return CurrentDataFolder() + QLatin1Char('/') + platform::system::Now().toString(QStringLiteral("yyyyMMdd")) +
           kSettingsCopyExtension;
}

QString ChooseSetupCopyName()
{
    return platform::ui::Dialogs().saveFile(SetupCopyRequest(OverwritePrompt | ShowHelp));
}

QString ChooseSetupDatabase()
{
    return platform::ui::Dialogs().openFile(SetupCopyRequest(FileMustExist | HideReadOnly | ShowHelp));
}

bool MoveDataFolder(const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return false;
    const QString folder = appshell::SplitPath(true, chosenPath);
    // A folder appraise.ini gives back otherwise would stop every program at start.
    if (!appshell::IniHoldsValue(folder) || !maintenance::IsMakeableFolderName(folder)) {
        appshell::ShowWarning(QStringLiteral("Mrv5"), maintenance::ShownFolderName(folder));
        return false;
    }
    if (!appshell::FileExists(folder + kAppraiseName) &&
        !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("5")) + QLatin1Char(' ') + folder))
        return false;
    const QString programFolder = platform::system::ProgramFolder();
    // The program folder copied onto itself would copy nothing.
    if (!appshell::FileExists(chosenPath) && !maintenance::IsSameFolder(folder, programFolder)) {
        // The order matters: the copy's direction is tested before mkpath, so a folder refused for
        // it is not created, and isWritable comes after mkpath because a missing folder is never
        // writable.
        if (maintenance::CopyLeadsIntoData(programFolder, folder, false) || !QDir().mkpath(folder) ||
            !QFileInfo(folder).isWritable()) {
            appshell::ShowWarning(QStringLiteral("Mrv5"), maintenance::ShownFolderName(folder));
            return false;
        }
        // No result is taken from the copy; the test for both databases below decides whether the
        // folder can be used, and it also covers a folder that needed no copy.
        maintenance::CopyDataFolder(programFolder, folder);
    }
    // Pointing the programs at a folder without both databases would stop every one of them at start.
    if (!appshell::FileExists(folder + kAppraiseName) || !appshell::FileExists(folder + kSettingsName)) {
        appshell::ShowCritical(QStringLiteral("Mrv4"), folder);
        return false;
    }
    // A settings file made read-only keeps the location it holds; the programs go on with it.
    if (!appshell::WriteIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"), folder)) {
        appshell::ShowWarning(QStringLiteral("Mrv6"), appshell::IniFilePath());
        return false;
    }
    // The paths in memory follow only after appraise.ini has taken the folder, so this run and the
    // next start agree on where the databases are.
    SetDatabasePaths(folder);
    return true;
}

bool SaveSettingsCopy(const QString& target)
{
    if (target.isEmpty())
        return false;
    // Tested before the overwrite question, since a yes there would have the working database
    // replaced by a copy of itself.
    if (SameFile(target, appshell::txtSettingsDbFile)) {
        appshell::ShowWarning(QStringLiteral("Mrv3"), target);
        return false;
    }
    if (QFileInfo::exists(target) && !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("DB33"))))
        return false;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    if (!CopyThroughEngine(appshell::txtSettingsDbFile, target, QStringLiteral(".new"), target))
        return false;
    appshell::ShowInfo(QStringLiteral("DB35"), target);
    return true;
}

bool IsSettingsDatabase(const QString& path)
{
    try {
        jet::Database database = jet::Database::Open(path);
        // The tables are looked for first because the version can only be read once 0Parameters is
        // known to be there.
        bool usable = database.TableExists(QStringLiteral("0Parameters")) &&
                      database.TableExists(QStringLiteral("3Layout")) &&
                      database.TableExists(QStringLiteral("1Margin"));
        if (usable) {
            jet::Recordset parameters = database.OpenRecordset(QStringLiteral("0Parameters"));
            parameters.FindFirst(QStringLiteral("Parameter_Id = 'FileId'"));
            // A database without a FileId row counts as version 0 and is accepted, as are older
            // versions; one above kSettingsSchemaVersion is refused.
            const int16_t version =
                parameters.NoMatch() ? 0 : settings::NumberInText(settings::TextOrEmpty(parameters.Field("Version")));
            usable = version <= settings::kSettingsSchemaVersion;
            parameters.Close();
        }
        database.Close();
        return usable;
    } catch (const jet::JetError&) {
        // A file the engine cannot open or read is simply not a settings database; the message is
        // left to the caller, as SwitchSettingsCopy does with "Mrv2".
        return false;
    }
}

bool SwitchSettingsCopy(const QString& source)
{
    if (source.isEmpty())
        return false;
    if (!IsSettingsDatabase(source)) {
        appshell::ShowWarning(QStringLiteral("Mrv2"), source);
        return false;
    }
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("DB38"))))
        return false;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // The reverse of SaveSettingsCopy: the working file is the target here. Its path stays the
    // same and only its content changes, so neither appraise.ini nor the paths in memory need an
    // update. The suffix differs from the one used for saving, which keeps the two kinds of
    // working file apart.
    if (!CopyThroughEngine(source, appshell::txtSettingsDbFile, QStringLiteral(".switch"), appshell::txtSettingsDbFile))
        return false;
    appshell::ShowInfo(QStringLiteral("DB37"), appshell::txtSettingsDbFile);
    return true;
}

void BackupDataFolder()
{
    const QString configured = appshell::ReadIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"));
    maintenance::BackupData(configured.isEmpty() ? platform::system::ProgramFolder() : configured,
                            QStringLiteral("velorAppraise"));
}

} // namespace customization
