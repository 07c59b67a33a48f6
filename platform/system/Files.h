#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform::system {

// Bytes free to this user on the file system that holds the path (the nearest existing folder of
// it when the path does not exist yet); nullopt when that cannot be told.
std::optional<qint64> FreeDiskSpace(const QString& path);

// Length in bytes of a file; nullopt when there is no such file (or it is a folder).
std::optional<qint64> FileLength(const QString& path);

// The file a path names, its name matched without regard to case as on the desktops the data come from:
// the path itself when it names a file (one look at the file system), else the one entry of its folder
// whose name matches (the folder is listed only then). Folders, names with the wildcards * and ?, and
// hidden files do not count. Either separator may be used. Empty when there is no such file.
QString FindFileIgnoringCase(const QString& path);

// Renames from over to, replacing a file already at to in one step (both in one file system); false
// when it could not be done, and nothing has changed then.
bool ReplaceFile(const QString& from, const QString& to);

// Writes the data of files already written through to the disk, before a record of them is committed:
// one flush of each file system that holds them where the system has one (Linux), else one flush a
// file. False when one of them could not be flushed.
bool FlushFilesToDisk(const QStringList& paths);

} // namespace platform::system
