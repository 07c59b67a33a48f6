/*
 * Holds one lock file per program name and program folder, in a process-wide map from lock path to
 * lock. Claim and release each work out the path anew, so a release finds its lock only while the
 * program folder still resolves as it did at the claim.
 */
#include "platform/system/SingleInstance.h"

#include "platform/system/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <map>
#include <memory>

namespace platform::system {
namespace {

std::map<QString, std::unique_ptr<QLockFile>>& HeldLocks()
{
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

} // namespace

QString SingleInstanceLockPath(const QString& programName)
{
    QString folder = ProgramFolder();
    // Resolves links, so one folder reached by two paths gives one lock; the result is empty for a
    // folder that does not exist, and the unresolved path then serves.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty()) {
        folder = canonical;
    }
    const QByteArray folderHash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    QString safeName = programName;
    for (QChar& c : safeName) {
        if (!c.isLetterOrNumber()) {
            c = QLatin1Char('_');
        }
    }
    return QDir::tempPath() + QStringLiteral("/velor-") + safeName + QLatin1Char('-') +
           QString::fromLatin1(folderHash) + QStringLiteral(".lock");
}

bool ClaimSingleInstance(const QString& programName)
{
    const QString path = SingleInstanceLockPath(programName);
    auto& locks = HeldLocks();
    // A second QLockFile on the same path would fail even within this process, so a repeated claim
    // is answered from the map.
    if (locks.count(path) != 0) {
        return true;
    }
    auto lock = std::make_unique<QLockFile>(path);
    // A running copy keeps its lock however long it runs; only a dead holder's lock is stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        return false;
    }
    locks.emplace(path, std::move(lock));
    return true;
}

void ReleaseSingleInstance(const QString& programName)
{
    // Erasing destroys the QLockFile, which unlocks it; a name never claimed is no error.
    HeldLocks().erase(SingleInstanceLockPath(programName));
}

} // namespace platform::system
