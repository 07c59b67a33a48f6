#include "platform/system/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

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

} // namespace platform::system
