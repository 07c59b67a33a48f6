#include "platform/system/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <filesystem>
#include <set>
#include <system_error>

#if defined(Q_OS_WIN)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform::system {

std::optional<qint64> FreeDiskSpace(const QString& path)
{
    if (path.isEmpty()) {
        return std::nullopt;
    }
    QString existing = QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath();
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).absolutePath();
        if (parent == existing) {
            return std::nullopt;
        }
        existing = parent;
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady()) {
        return std::nullopt;
    }
    const qint64 available = storage.bytesAvailable();
    if (available < 0) {
        return std::nullopt;
    }
    return available;
}

std::optional<qint64> FileLength(const QString& path)
{
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (!info.isFile()) {
        return std::nullopt;
    }
    return info.size();
}

QString FindFileIgnoringCase(const QString& path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(normal);
    const QString name = info.fileName();
    if (name.isEmpty() || name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        return QString();
    }
    if (info.isFile()) {
        return info.isHidden() ? QString() : normal;
    }
    const QDir folder = info.absoluteDir();
    if (!folder.exists()) {
        return QString();
    }
    // Without QDir::Hidden the listing leaves hidden files out.
    for (const QString& entry : folder.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return folder.filePath(entry);
        }
    }
    return QString();
}

bool ReplaceFile(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    return !error;
}

bool FlushFilesToDisk(const QStringList& paths)
{
    bool flushed = true;
#if defined(Q_OS_LINUX)
    // One syncfs a file system: a flush a file costs a journal commit each.
    std::set<dev_t> done;
    for (const QString& path : paths) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(path);
        if (::stat(name.constData(), &st) != 0) {
            flushed = false;
            continue;
        }
        if (!done.insert(st.st_dev).second) {
            continue;
        }
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        flushed = fd >= 0 && ::syncfs(fd) == 0 && flushed;
        if (fd >= 0) {
            ::close(fd);
        }
    }
#else
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite)) {
            flushed = false;
            continue;
        }
#if defined(Q_OS_WIN)
        flushed = ::_commit(file.handle()) == 0 && flushed;
#else
        flushed = ::fsync(file.handle()) == 0 && flushed;
#endif
    }
#endif
    return flushed;
}

} // namespace platform::system
