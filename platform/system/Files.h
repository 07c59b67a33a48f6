#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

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

// Creates a file at path and fills it with write, never opening anything that already has the name (a
// link or a file there fails the call, and nothing is followed); mode 0644. Once write has returned true
// the file is flushed (to the system: FlushFilesToDisk or WriteFileOver take data to the disk). False when
// a step fails, and the file made is removed then.
bool WriteNewFile(const QString& path, const std::function<bool(QFileDevice&)>& write);

// Copies the bytes of source into out; the copy loses the read access of group and others that source
// lacks, so it is never more readable than its source. False when a read or write fails.
bool CopyFileData(const QString& source, QFileDevice& out);

// Writes target without opening anything at its name: the bytes go into temporary, a new name of the
// caller's own beside target (in the same file system), which is renamed over target once it is whole, so
// a link at target is replaced, never followed. The new file takes the mode of the plain file it replaces
// (0644 otherwise); its data reach the disk before the rename, and the folder's names after it, so a power
// cut leaves the old file or the whole new one. False when a step fails: temporary is gone and target is
// as it was.
bool WriteFileOver(const QString& target, const QString& temporary,
                   const std::function<bool(QFileDevice&)>& write);
// The same, with a temporary name of its own beside target ("<target>.~<16 hex digits>.tmp"), and a plain
// file at target that the user may not write (by its mode, for root too: a file made read-only to keep it
// as it is) is refused: false, with nothing written.
bool WriteFileOver(const QString& target, const std::function<bool(QFileDevice&)>& write);

// Removes what writes over the named files of the folder left when they were cut off before their rename:
// plain files named as WriteFileOver names its own temporaries ("<name>.~<16 hex digits>.tmp", exactly),
// last changed over a minute ago (a younger one may be another program's write under way). A link or a
// folder of such a name stays. Returns the number removed.
int RemoveWriteLeftovers(const QString& folder, const QStringList& names);

// Writes the names of a folder (new, renamed, removed) through to the disk. False when it could not.
bool FlushFolderToDisk(const QString& folder);

// The steps by which written files reach the disk. Tests put their own in (to see the order of the steps,
// or to make one fail); nullptr puts the system's own back.
struct DiskSteps {
    bool (*flushFile)(int descriptor);                     // an open file's data
    bool (*rename)(const QString& from, const QString& to); // as ReplaceFile
    bool (*flushFolder)(const QString& folder);            // a folder's names
};
const DiskSteps& SystemDiskSteps();
void SetDiskSteps(const DiskSteps* steps);

// Writes the data of files already written, and their names, through to the disk, before a record of them
// is committed: a flush of each file and of each folder that holds them, never of the whole file system;
// more than a few of them at once, on threads kept for it, so that the file system takes them in one
// commit of its journal. False when one of them could not be flushed.
bool FlushFilesToDisk(const QStringList& paths);

// What a listing says of an entry, without a look at the entry itself where it can tell.
enum class EntryKind { File, Folder, Link, Other };

struct FolderEntry {
    QString name;
    EntryKind kind;
};

// What is at path itself (a link is not followed); nullopt when nothing is there.
std::optional<EntryKind> KindOfName(const QString& path);

// The whole of a file that path names (a link is followed), read without waiting on anything: a FIFO, a
// socket, a device or a folder there is refused as no file is. nullopt when there is no plain file there
// or it cannot be read.
std::optional<QByteArray> ReadPlainFile(const QString& path);

// The names directly in a folder with their kinds, in the order the system lists them: no sort, and an
// entry is looked at (never through a link) only where the listing does not tell its kind. Empty when
// the folder cannot be read.
std::vector<FolderEntry> ListFolder(const QString& folder);

// True when the path is a folder itself, not a link to one.
bool IsRealFolder(const QString& path);

// Removes the name at path without following a link: a file or a link goes, a folder never. True
// when it went.
bool RemoveName(const QString& path);

// Names taken by RemoveFilesByName: every name that begins with one of the prefixes, and every name
// that is one of the stems or begins with a stem and ".". ASCII letters match without regard to case.
struct NameMatch {
    QStringList prefixes;
    QStringList stems;
    bool isEmpty() const { return prefixes.isEmpty() && stems.isEmpty(); }
};

// Removes the regular files directly in the folder whose names the match takes, with one plain read of
// the folder's names (no sort; only an entry whose name matches and whose kind the listing does not
// tell is looked at). A link or a folder of such a name stays. Returns the number removed; -1 when the
// folder cannot be read. Given pause, calls it now and then between entries (the read waits while it
// does); the time a match takes does not grow with its number of prefixes and stems.
int RemoveFilesByName(const QString& folder, const NameMatch& match, const std::function<void()>& pause = {});

// The names of the regular files of a folder, from one plain read of it, for the matches of a command
// that removes the files of many items: each Remove takes the files of the names read that its match
// takes, without reading the folder again (looking at only those), as RemoveFilesByName would then. A
// file made after the read is not seen; one gone since is no error.
class FolderNames {
public:
    explicit FolderNames(const QString& folder);
    // False when the folder could not be read (no name is kept).
    bool isRead() const { return read_; }
    // The number removed.
    int Remove(const NameMatch& match);

private:
    void Keep(std::string name);
    QString folder_;
    QByteArray base_; // the folder's path with a final "/", as the system takes it
    bool read_ = false;
    // By the part of a name before its first "_" or "." (in lower case): the names a prefix or stem of
    // the program's takes all share its own.
    std::unordered_map<std::string, std::vector<std::string>> byKey_;
};

} // namespace platform::system
