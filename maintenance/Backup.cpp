#include "maintenance/Backup.h"

#include "maintenance/ProgramNotes.h"

#include "appraisaldb/PictureFiles.h"
#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/system/Files.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Pointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace maintenance {

namespace {

const QString kPhotos = QStringLiteral("/PHOTOS/");
const QString kUnfinishedNote = QStringLiteral("/BACKUP NOT FINISHED.txt");
const QString kLeftOutList = QStringLiteral("BACKUP INCOMPLETE.txt");
// The picture files a copied database's rows name (plain names of files in PHOTOS), in the order read:
// the pictures of clients, appraisals and stones, or of the logins.
QStringList NamedPictures(const platform::jet::Database& rows, const QStringList& tables)
{
    static const QRegularExpression notPlain(QStringLiteral("[/\\\\:]"));
    QStringList names;
    for (const QString& table : tables) {
        if (!rows.TableExists(table))
            continue;
        platform::jet::Recordset list = rows.OpenRecordset(table);
        for (; !list.IsEOF(); list.MoveNext()) {
            const QString name = list.Field(QStringLiteral("txtPicture")).ToText().trimmed();
            if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
                !name.contains(notPlain))
                names << name;
        }
        list.Close();
    }
    names.removeDuplicates();
    return names;
}

// After a copy into folder failed: whether the disk holding it lacks the room the file takes.
bool OutOfRoom(const QString& folder, const QString& source)
{
    const std::optional<qint64> free = platform::system::FreeDiskSpace(folder);
    const qint64 needed = platform::system::FileLength(source).value_or(0);
    return free && *free <= needed + 64 * 1024;
}

// Copies one picture of the source's PHOTOS under its name into the target's, noting it as written, or
// as failed (and whether the disk is full).
bool CopyPicture(const QString& source, const QString& to, const QString& name, BackupResult& result)
{
    if (appraisaldb::CopyPictureFile(source, to + name)) {
        ++result.picturesCopied;
        result.picturesWritten.insert(name.toLower());
        return true;
    }
    return false;
}

void NoteFailedCopy(const QString& source, const QString& to, const QString& name, BackupResult& result)
{
    result.failedPictures << name;
    result.diskFull = result.diskFull || OutOfRoom(to, source);
}

// The pictures the copied rows name, taken before anything else: from the data's PHOTOS, or from the
// copy a save of another program has staged for one and not yet put in place (its rows are the copy's).
void TakeNamedPictures(const QString& sourceFolder, const QString& targetFolder, const QString& appraisals,
                       const QString& settings, BackupResult& result)
{
    const QString from = sourceFolder + kPhotos;
    const QString to = targetFolder + kPhotos;
    QStringList named;
    std::optional<platform::jet::Database> rows;
    try {
        if (!appraisals.isEmpty()) {
            rows = platform::jet::Database::Open(appraisals);
            named += NamedPictures(
                *rows, {QStringLiteral("1Clients"), QStringLiteral("3Photos"), QStringLiteral("3GemPhotos")});
        }
        if (!settings.isEmpty()) {
            platform::jet::Database logins = platform::jet::Database::Open(settings);
            named += NamedPictures(logins, {QStringLiteral("11Logins")});
            logins.Close();
        }
    } catch (const platform::jet::JetError&) {
        // A copy that has just passed its check whole: what it names is taken as far as it was read.
    }
    named.removeDuplicates();
    appshell::ShowProgressBar();
    for (int j = 0; j < named.size(); ++j) {
        const QString& name = named.at(j);
        appshell::SetProgressBarValue(static_cast<int>(100LL * (j + 1) / named.size()));
        if (result.picturesWritten.contains(name.toLower()))
            continue;
        if (!platform::system::FindFileIgnoringCase(to + name).isEmpty()) {
            result.keptPictures << name; // the backup folder held it: kept as it was
            continue;
        }
        QString source = platform::system::FindFileIgnoringCase(from + name);
        // A save committed with the copied rows may not have put it in place yet.
        const QString staged = source.isEmpty() && rows ? appraisaldb::StagedPictureFor(from, name, *rows) : QString();
        if (source.isEmpty() && staged.isEmpty()) {
            result.missingPictures << name;
            continue;
        }
        const QString placedName = source.isEmpty() ? name : QFileInfo(source).fileName();
        if (CopyPicture(source.isEmpty() ? staged : source, to, placedName, result))
            continue;
        // The staged copy may have been put in place meanwhile.
        source = platform::system::FindFileIgnoringCase(from + name);
        if (!staged.isEmpty() && !source.isEmpty() && CopyPicture(source, to, QFileInfo(source).fileName(), result))
            continue;
        NoteFailedCopy(source.isEmpty() ? staged : source, to, name, result);
    }
    appshell::HideProgressBar();
    if (rows)
        rows->Close();
}

// The lines of a kind of file left out: its label with the count, then the first names of it.
QStringList LeftOutLines(const QString& label, const QStringList& names, int shown)
{
    if (names.isEmpty())
        return {};
    return QStringList{label + QLatin1Char(' ') + QString::number(names.size())} + FirstNames(names, shown);
}

struct LeftOutKind {
    QString label;
    const QStringList* names;
};

std::vector<LeftOutKind> LeftOutKinds(const BackupResult& result)
{
    QString failed = appshell::GetLabelText(QStringLiteral("DB114"));
    if (result.diskFull)
        failed = appshell::GetLabelText(QStringLiteral("DB115")) + QLatin1Char(' ') + failed;
    return {{appshell::GetLabelText(QStringLiteral("DB119")), &result.keptDatabases},
            {appshell::GetLabelText(QStringLiteral("DB112")), &result.keptPictures},
            {appshell::GetLabelText(QStringLiteral("DB113")), &result.missingPictures},
            {failed, &result.failedPictures}};
}

// Writes the list of everything left out: into the backup folder, or where that cannot be written (its
// disk full) into the program folder. The list's path, or empty when neither could be written.
QString WriteLeftOutList(const QString& targetFolder, const BackupResult& result)
{
    QStringList lines{appshell::GetLabelText(QStringLiteral("DB118")), targetFolder};
    for (const LeftOutKind& kind : LeftOutKinds(result)) {
        if (!kind.names->isEmpty())
            lines << QString() << kind.label + QLatin1Char(' ') + QString::number(kind.names->size()) << *kind.names;
    }
    return WriteProgramNoteInto({targetFolder, platform::system::ProgramFolder()}, kLeftOutList,
                                lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

int16_t ErrorNumber(int number)
{
    if (number > std::numeric_limits<int16_t>::max() || number < std::numeric_limits<int16_t>::min())
        return std::numeric_limits<int16_t>::max();
    return static_cast<int16_t>(number);
}

bool HoldsEntries(const QString& folder)
{
    const QDir dir(folder);
    return dir.exists() && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

bool IsStepKind(const QString& suffix, int step)
{
    const QString kind = suffix.toUpper();
    switch (step) {
    case 1:
        return kind == QLatin1String("JPG");
    case 2:
        return kind == QLatin1String("GIF");
    default:
        return kind != QLatin1String("JPG") && kind != QLatin1String("GIF");
    }
}

// The device and inode of an existing file or folder; false when there is none (or, on Windows, where
// the C library gives no inode).
bool FileIdentity(const QString& path, std::pair<dev_t, ino_t>* identity)
{
#ifdef _WIN32
    (void)path;
    (void)identity;
    return false;
#else
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *identity = {info.st_dev, info.st_ino};
    return true;
#endif
}

// The path is root or lies in it; both real paths. A folder with a second name that links do not
// explain (a bind mount, a share mounted twice) is known by its device and inode: the path, or one of
// its parents, is root itself.
bool Within(const QString& path, const QString& root)
{
    if (path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')))
        return true;
    std::pair<dev_t, ino_t> rootIdentity;
    if (!FileIdentity(root, &rootIdentity))
        return false;
    for (QString folder = path;;) {
        std::pair<dev_t, ino_t> identity;
        if (FileIdentity(folder, &identity) && identity == rootIdentity)
            return true;
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            return false;
        folder = parent;
    }
}

// Both real paths.
bool Same(const QString& a, const QString& b)
{
    std::pair<dev_t, ino_t> first;
    std::pair<dev_t, ino_t> second;
    return a == b || (FileIdentity(a, &first) && FileIdentity(b, &second) && first == second);
}

} // namespace

QString RealPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    // A link whose target is missing still decides where a copy would write: followed, as far as the
    // system itself follows links.
    for (int links = 0; links < 40; ++links) {
        while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink()) {
            const QFileInfo info(existing);
            if (info.fileName().isEmpty())
                break;
            rest.prepend(info.fileName());
            existing = info.path();
        }
        const QFileInfo info(existing);
        if (info.exists() || !info.isSymLink())
            break;
        existing = QDir::cleanPath(info.symLinkTarget());
    }
    QString real = QFileInfo(existing).canonicalFilePath();
    if (real.isEmpty())
        real = existing;
    for (const QString& part : rest)
        real = QDir::cleanPath(real + QLatin1Char('/') + part);
    return real;
}

bool IsMakeableFolderName(const QString& folder)
{
    for (const QChar c : folder) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    const QStringList parts = QDir::fromNativeSeparators(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // A blank at the end does not show in any list, and Windows drops it.
        if (QFile::encodeName(part).size() > 255 || part.back().isSpace())
            return false;
    }
    return true;
}

QString ShownFolderName(const QString& folder)
{
    QString shown = QLatin1Char('"') + folder + QLatin1Char('"');
    for (const QString& part : QDir::fromNativeSeparators(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.back().isSpace()) {
            shown += QChar(13) + appshell::GetLabelText(QStringLiteral("Fld1")) + QStringLiteral(" \"") + part +
                     QLatin1Char('"');
            break;
        }
    }
    return shown;
}

bool IsSameFolder(const QString& a, const QString& b)
{
    return Same(RealPath(a), RealPath(b));
}

bool CopyLeadsIntoData(const QString& source, const QString& target, bool wholeFolder)
{
    const QString data = RealPath(source);
    const QString photos = RealPath(source + kPhotos);
    const QString folder = RealPath(target);
    const QString targetPhotos = RealPath(target + kPhotos);
    if (Within(folder, photos) || Within(targetPhotos, photos) || Same(targetPhotos, data))
        return true;
    return wholeFolder && (Within(folder, data) || Within(targetPhotos, data));
}

QString BackupTargetFolder(const QString& chosenPath)
{
    // The folder dialog's filter extension, when the dialog added it; a point elsewhere is part of the name.
    const QString filterExtension = QStringLiteral(".~~~");
    return chosenPath.endsWith(filterExtension) ? chosenPath.chopped(filterExtension.size()) : chosenPath;
}

void BackupData(const QString& sourceFolder, const QString& defaultName)
{
    const QString chosen = appshell::SelectBackupFolder(defaultName);
    if (chosen.isEmpty())
        return;
    const QString target = BackupTargetFolder(chosen);
    const QFileInfo folder(target);
    const bool named = !folder.fileName().isEmpty();
    if (!named || (folder.exists() && !folder.isDir()) || !IsMakeableFolderName(target) ||
        CopyLeadsIntoData(sourceFolder, target, true)) {
        appshell::ShowWarning(QStringLiteral("DB184"), ShownFolderName(target));
        return;
    }
    // Files already there are kept, so an earlier backup would pass for this one: ask first, saying so
    // where an earlier backup into it was cut off.
    const QString question = IsUnfinishedBackup(target) ? QStringLiteral("DB111") : QStringLiteral("183");
    if (HoldsEntries(target) &&
        !appshell::ConfirmYesNo(appshell::GetLabelText(question) + QStringLiteral("\r\n\r\n") + target))
        return;
    // A folder that cannot be made or written would end the program at the first database copy.
    if (!QDir().mkpath(target) || !QFileInfo(target).isWritable()) {
        appshell::ShowWarning(QStringLiteral("DB184"), ShownFolderName(target));
        return;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    CopyDataFolder(sourceFolder, target);
}

QString UnfinishedBackupNote(const QString& targetFolder)
{
    return targetFolder + kUnfinishedNote;
}

bool IsUnfinishedBackup(const QString& targetFolder)
{
    return IsProgramNote(UnfinishedBackupNote(targetFolder));
}

BackupResult CopyDataFolder(const QString& sourceFolder, const QString& targetFolder)
{
    platform::jet::FoldersNotWrittenToDisk();
    const bool photosExisted = QFileInfo::exists(targetFolder + kPhotos);
    // Until it has said how it ended, the folder says it was cut off: the note comes before anything else.
    QDir().mkpath(targetFolder);
    const QString unfinished = UnfinishedBackupNote(targetFolder);
    WriteProgramNote(unfinished, appshell::GetLabelText(QStringLiteral("DB110")) + QLatin1Char('\n') + targetFolder +
                                     QLatin1Char('\n'));
    QDir().mkpath(targetFolder + kPhotos);
    // From before the database copy until the pictures it names are taken, no save of the source
    // removes a file that the copy's rows may name.
    appraisaldb::PictureHold hold(sourceFolder + kPhotos);
    BackupResult result;
    QStringList copied;
    for (const QString& name : {QStringLiteral("/APPRAISE.MDB"), QStringLiteral("/marvane.MDB")}) {
        try {
            if (CopyDatabaseFile(name, sourceFolder, targetFolder))
                copied << targetFolder + name;
            else
                result.keptDatabases << targetFolder + name;
        } catch (const platform::jet::JetError&) {
            // Another program holds a database, one is damaged, or a name the copy works under is taken:
            // this backup leaves nothing behind that would pass for a whole one, so trying again later
            // copies everything afresh.
            for (const QString& copy : copied)
                QFile::remove(copy);
            if (!photosExisted)
                QDir().rmdir(targetFolder + kPhotos);
            RemoveProgramNote(unfinished);
            platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
            throw;
        }
    }
    const auto copiedFile = [&](const QString& name) {
        return copied.contains(targetFolder + name) ? targetFolder + name : QString();
    };
    TakeNamedPictures(sourceFolder, targetFolder, copiedFile(QStringLiteral("/APPRAISE.MDB")),
                      copiedFile(QStringLiteral("/marvane.MDB")), result);
    hold.Release();
    for (int step = 1; step <= 3; ++step)
        CopyPhotoFiles(sourceFolder, targetFolder, step, result);
    if (!result.complete())
        result.listFile = WriteLeftOutList(targetFolder, result);
    else
        RemoveProgramNote(targetFolder + QLatin1Char('/') + kLeftOutList); // an earlier backup's list no longer holds
    RemoveProgramNote(unfinished);
    // The backup's folder and its PHOTOS may be new names themselves: on the disk before it is said done.
    QStringList notWritten = platform::jet::FoldersNotWrittenToDisk();
    for (const QString& folder : {targetFolder, QFileInfo(targetFolder).absolutePath()}) {
        if (!platform::system::FlushFolderToDisk(folder) && !notWritten.contains(folder))
            notWritten << folder;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    if (!notWritten.isEmpty()) {
        // Copied, but a removed disk or a power cut may take the copies' names with it: never said done.
        appshell::ShowWarning(QStringLiteral("DB69"), targetFolder + QChar(13) + notWritten.join(QChar(13)));
    } else if (result.complete()) {
        appshell::ShowInfo(QStringLiteral("DB27"), targetFolder);
    } else {
        // A few of each kind, with the counts and where the list of all is: a box that fits the screen.
        const int shown = result.listFile.isEmpty() ? kNamesWithoutList : kNamesInBox;
        QStringList lines{targetFolder};
        for (const LeftOutKind& kind : LeftOutKinds(result))
            lines += LeftOutLines(kind.label, *kind.names, shown);
        if (!result.listFile.isEmpty())
            lines << appshell::GetLabelText(QStringLiteral("DB116")) << result.listFile;
        appshell::ShowWarning(QStringLiteral("DB183"), lines.join(QChar(13)));
    }
    return result;
}

bool CopyDatabaseFile(const QString& fileName, const QString& sourceFolder, const QString& targetFolder)
{
    const QString target = targetFolder + fileName;
    if (!platform::system::FindFileIgnoringCase(target).isEmpty())
        return false;
    QString source = platform::system::FindFileIgnoringCase(sourceFolder + fileName);
    if (source.isEmpty())
        source = sourceFolder + fileName;
    // The engine checks the copy whole before it gets its name (seconds for a large file, shown by the
    // bar): a damaged file is never kept as a sound backup.
    appshell::ShowProgressBar();
    try {
        platform::jet::CopyCheckedDatabase(source, target, appshell::SetProgressBarValue);
    } catch (const platform::jet::JetError& error) {
        appshell::HideProgressBar();
        const appshell::EngineErrorKind kind = appshell::ClassifyEngineError(error.number());
        if (appshell::IsDataInUse(error) || kind == appshell::EngineErrorKind::Damaged ||
            kind == appshell::EngineErrorKind::NameTaken)
            throw;
        appshell::FatalError(QStringLiteral("DB20"), ErrorNumber(error.number()), target);
    }
    appshell::HideProgressBar();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    return true;
}

QStringList PhotoFilesOfStep(const QString& photosFolder, int step)
{
    QStringList names;
    const QFileInfoList entries = QDir(photosFolder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (IsStepKind(entry.suffix(), step) && appshell::IsRegularFile(entry.filePath()))
            names << entry.fileName();
    }
    return names;
}

void CopyPhotoFiles(const QString& sourceFolder, const QString& targetFolder, int step, BackupResult& result)
{
    appshell::ShowProgressBar();
    const QString from = sourceFolder + kPhotos;
    const QString to = targetFolder + kPhotos;
    // The whole list is taken before the first copy.
    const QStringList names = PhotoFilesOfStep(from, step);
    for (int j = 0; j < names.size(); ++j) {
        const QString& name = names.at(j);
        if (result.picturesWritten.contains(name.toLower())) {
            // Taken already with the pictures the rows name.
        } else if (!platform::system::FindFileIgnoringCase(to + name).isEmpty()) {
            if (!result.keptPictures.contains(name))
                result.keptPictures << name;
        } else if (!CopyPicture(from + name, to, name, result)) {
            // Written under a name of a save's own and renamed, so a failed copy leaves no part behind and
            // a link found at the name is replaced, never written through.
            NoteFailedCopy(from + name, to, name, result);
        }
        appshell::SetProgressBarValue(static_cast<int>(100LL * (j + 1) / names.size()));
    }
    appshell::HideProgressBar();
    appshell::ShowInfo(QStringLiteral("DB182"), appshell::GetLabelText(QStringLiteral("182")) +
                                                    QStringLiteral(" Step ") + QString::number(step) +
                                                    QStringLiteral(" of 3"));
}

} // namespace maintenance
