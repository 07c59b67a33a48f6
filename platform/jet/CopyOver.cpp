#include "platform/jet/Database.h"
#include "platform/jet/Internal.h"
#include "platform/jet/Leftovers.h"
#include "platform/jet/Maintenance.h"

#include <QFile>
#include <QFileInfo>

namespace platform::jet {

using namespace detail;

void CopyDatabaseOver(const QString& source, const QString& target, const QString& workingSuffix)
{
    const auto names = [&](const QString& file) {
        const QString copy = file + workingSuffix;
        return WorkingNames{{copy, copy + QStringLiteral("-journal")}, {}, {}};
    };
    // Through a link, the file it names is replaced and the link stays (every program opens the file by the
    // link's name, whose lock is held too).
    const MaintainedFile maintained(target, [&](const QString& file) { return AllNames(names(file)); });
    const QString& file = maintained.path();
    FileLock lock;
    ExclusiveOrThrow(lock, file);
    const WorkingFiles working(lock, file, [&] { return names(file); });
    const QString copy = file + workingSuffix;
    CopyDatabase(source, copy);
    // A program that does not take the lock file (any other SQLite client) still takes the engine's lock:
    // while it holds it, nothing of the file is replaced, and once it is ours nobody writes a journal beside
    // it until the copy is in place.
    const EngineExclusiveLock engineLock(file);
    const QString journal = file + QStringLiteral("-journal");
    if (QFileInfo(journal).isFile() && !QFileInfo(journal).isSymLink() && !QFile::remove(journal)) {
        throw JetError(err::DiskIo, QStringLiteral("Could not remove \"%1\"").arg(journal));
    }
    SwapIn(copy, file);
}

} // namespace platform::jet
