#include "platform/system/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <filesystem>
#include <system_error>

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

} // namespace platform::system
