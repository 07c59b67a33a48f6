#pragma once

#include <QString>

#include <optional>

namespace platform::system {

// Bytes free to this user on the file system that holds the path (the nearest existing folder of
// it when the path does not exist yet); nullopt when that cannot be told.
std::optional<qint64> FreeDiskSpace(const QString& path);

// Length in bytes of a file; nullopt when there is no such file (or it is a folder).
std::optional<qint64> FileLength(const QString& path);

} // namespace platform::system
