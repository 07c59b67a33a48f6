#include "maintenance/Backup.h"

#include "appraisaldb/PictureFiles.h"
#include "appshell/CommonDialogs.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/system/Files.h"
#include "platform/ui/Pointer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <utility>

#include <sys/stat.h>

namespace maintenance {

namespace {

const QString kPhotos = QStringLiteral("/PHOTOS/");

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
    // Files already there are kept, so an earlier backup would pass for this one: ask first.
    if (HoldsEntries(target) &&
        !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("183")) + QStringLiteral("\r\n\r\n") + target))
        return;
    // A folder that cannot be made or written would end the program at the first database copy.
    if (!QDir().mkpath(target) || !QFileInfo(target).isWritable()) {
        appshell::ShowWarning(QStringLiteral("DB184"), ShownFolderName(target));
        return;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    CopyDataFolder(sourceFolder, target);
}

BackupResult CopyDataFolder(const QString& sourceFolder, const QString& targetFolder)
{
    platform::jet::FoldersNotWrittenToDisk();
    const bool photosExisted = QFileInfo::exists(targetFolder + kPhotos);
    QDir().mkpath(targetFolder + kPhotos);
    BackupResult result;
    QStringList copied;
    for (const QString& name : {QStringLiteral("/APPRAISE.MDB"), QStringLiteral("/marvane.MDB")}) {
        try {
            if (CopyDatabaseFile(name, sourceFolder, targetFolder))
                copied << targetFolder + name;
            else
                result.keptDatabases << targetFolder + name;
        } catch (const platform::jet::JetError&) {
            // Another program holds a database, or one is damaged: this backup leaves nothing behind that
            // would pass for a whole one, so trying again later copies everything afresh.
            for (const QString& copy : copied)
                QFile::remove(copy);
            if (!photosExisted)
                QDir().rmdir(targetFolder + kPhotos);
            platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
            throw;
        }
    }
    for (int step = 1; step <= 3; ++step)
        CopyPhotoFiles(sourceFolder, targetFolder, step, result);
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
        const QChar lineBreak(13);
        QStringList lines{targetFolder};
        lines += result.keptDatabases;
        lines += result.failedPictures;
        appshell::ShowWarning(QStringLiteral("DB183"), lines.join(lineBreak));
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
        if (appshell::IsDataInUse(error) ||
            appshell::ClassifyEngineError(error.number()) == appshell::EngineErrorKind::Damaged)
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
        if (platform::system::FindFileIgnoringCase(to + name).isEmpty()) {
            // Written under a name of a save's own and renamed, so a failed copy leaves no part behind and
            // a link found at the name is replaced, never written through.
            if (appraisaldb::CopyPictureFile(from + name, to + name))
                ++result.picturesCopied;
            else
                result.failedPictures << from + name;
        }
        appshell::SetProgressBarValue(static_cast<int>(100LL * (j + 1) / names.size()));
    }
    appshell::HideProgressBar();
    appshell::ShowInfo(QStringLiteral("DB182"), appshell::GetLabelText(QStringLiteral("182")) +
                                                    QStringLiteral(" Step ") + QString::number(step) +
                                                    QStringLiteral(" of 3"));
}

} // namespace maintenance
