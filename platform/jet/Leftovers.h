#pragma once

// What the engine layer's own work leaves beside a database file, told from what others keep there. The
// programs remove only files of their own making, known by a mark of their own, never by a name alone:
// - the lock ("<file>.lock") holds the lock's mark, written by the program that made it;
// - the work that holds the lock exclusively (Compact, Repair, a copy made to the file's name) notes in it,
//   before it makes any of them, the names of its working files, and clears the note when it ends. A work
//   cut off leaves the note: the next holder of the lock removes what it names (a working file always, the
//   kept copy of a repair and its list only while that copy still holds the file's own bytes, its repair
//   never having replaced the file);
// - the note of a repair whose result is not yet shown ("<file>.repair-note") holds a mark of its own.
// Anything else at one of those names (a user's file, a link, a FIFO, a folder) is left as it is, and work
// that needs the name is refused, naming it (err::NotAPlainFile).

#include "platform/jet/Internal.h"
#include "platform/jet/JetError.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform::jet::detail {

// The file a path leads to: through a link, the file it names (the work beside a file goes beside that
// file); the path itself otherwise.
QString FileBehindLink(const QString& path);

// The lock's mark, written into a lock file by the program that makes it.
void MarkNewLock(int descriptor);
// Whether the open lock file holds the mark.
bool HoldsLockMark(int descriptor);

// The error of a name beside a database that the work needs and something not of the programs' making holds.
JetError NameTakenError(const QString& name);

// The names a work notes in the lock: its working files, and the copy a repair keeps with its list.
struct WorkingNames {
    QStringList working;
    QString kept;
    QString keptList;
};

// While it lives, the names are noted in the lock of the file (held exclusively), the note on the disk
// before the constructor returns. First what a work cut off noted there goes, as at an open; then names()
// gives the names, each of which must be free: anything at one throws err::NotAPlainFile naming it, and
// nothing is noted. The end of the work removes what is left of the working files (never the kept copy or
// its list) and clears the note.
class WorkingFiles {
public:
    WorkingFiles(const FileLock& lock, const QString& file, const std::function<WorkingNames()>& names);
    ~WorkingFiles();
    WorkingFiles(const WorkingFiles&) = delete;
    WorkingFiles& operator=(const WorkingFiles&) = delete;

private:
    const FileLock& lock_;
    QString folder_;
    QStringList working_;
};

// The names a repair of the file makes beside it: its rebuilt copy, the program's schema, the kept copy
// being made, and their journals; the kept copy and its list.
WorkingNames RepairWorkingNames(const QString& file);
// Every one of the names.
QStringList AllNames(const WorkingNames& names);

// The repair's kept copy of the file: the first of "<file>.damaged.bak", "<file>.damaged-2.bak", ... at
// which there is nothing; a name held by anything but a plain file (an earlier kept copy) stops the search
// there, and is the one given, for the work to refuse.
QString KeptCopyName(const QString& file);
} // namespace platform::jet::detail
