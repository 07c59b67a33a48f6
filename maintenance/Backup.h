#pragma once

// The backup copy of a data folder: both databases and the picture files of PHOTOS, copied into a new
// folder that has the layout of a data folder. Folders are given without a trailing separator.

#include <QSet>
#include <QString>
#include <QStringList>

namespace maintenance {

// What one backup left out: databases and pictures that were already in the target (kept as they were,
// so they may be older than the source), pictures its copy of the rows names that it could not take (in
// neither the data's PHOTOS nor a save's staged copy), and pictures whose copy failed (names in PHOTOS).
struct BackupResult {
    QStringList keptDatabases;
    QStringList keptPictures;
    QStringList missingPictures;
    QStringList failedPictures;
    bool diskFull = false; // a copy failed for want of room on the backup's disk
    int picturesCopied = 0;
    QSet<QString> picturesWritten; // by this backup, in lower case
    QString listFile;              // the list of everything left out, where it could be written
    bool complete() const
    {
        return keptDatabases.isEmpty() && keptPictures.isEmpty() && missingPictures.isEmpty() &&
               failedPictures.isEmpty();
    }
};

// The note a backup keeps in its folder while it runs ("BACKUP NOT FINISHED.txt"), removed once it has
// said how it ended: a folder holding it was cut off. Only a plain file that begins as the program's
// notes do counts.
QString UnfinishedBackupNote(const QString& targetFolder);
bool IsUnfinishedBackup(const QString& targetFolder);

// Asks for the target (the backup folder dialog proposes defaultName with the moment) and copies the
// source folder into it; a cancelled dialog does nothing. A target that already holds files is filled up
// only after the user agrees (label "183"; "DB111" where an earlier backup into it was cut off); a name
// that is no folder, a folder that cannot be made or
// written, and a folder that leads back into the data (CopyLeadsIntoData, the source itself included) are
// refused with "DB184" and the folder as typed, before anything is copied.
void BackupData(const QString& sourceFolder, const QString& defaultName);
// The target folder of a chosen path: the path without the dialog's filter extension ".~~~" when it ends
// so; nothing else is cut.
QString BackupTargetFolder(const QString& chosenPath);

// The path with every link followed, also where its end does not exist yet: the nearest existing folder
// of it resolved, then the rest as written.
QString RealPath(const QString& path);
// Whether a folder name can be made as typed: no control character, no part longer than a file system
// takes (255 bytes) and no part that ends in a blank (or is only blanks).
bool IsMakeableFolderName(const QString& folder);
// A folder's name as a message shows it: in quotes, and where a part of it ends in a blank (which nothing
// on the screen shows) with a line that says so, quoting that part (label "Fld1").
QString ShownFolderName(const QString& folder);
// Whether both name the same folder: links followed, and by device and inode where the names differ
// (a bind mount, a share mounted twice).
bool IsSameFolder(const QString& a, const QString& b);
// Whether copying the data folder source into target would write into the data itself: target (links
// followed) lies in source's PHOTOS, or target's PHOTOS leads to source or into source's PHOTOS. With
// wholeFolder, a target (or its PHOTOS) that is source or lies in it counts as well: a backup is another
// folder. A folder is the data folder or its PHOTOS under any of its names (IsSameFolder), for target and
// each of its parents.
bool CopyLeadsIntoData(const QString& source, const QString& target, bool wholeFolder);

// Copies both databases and every picture, then reports "DB27" when everything was copied fresh, else
// "DB183" with what was left out. The pictures that the copied rows name are taken first, while the
// source's saves leave the files of what they replace (PictureHold), so the backup's database and its
// photos agree; then the pictures of three steps ("DB182" after each) that the target lacks. A database
// another program holds, one that fails the engine's check, or a working name beside the copy taken by
// something that is no file ("DB65"), stops the backup before any picture: the database copies it made
// are removed again, and the engine's error goes on to the caller's handler ("DB60", the user stays where
// they were; "DB61" and the repair for a damaged file). The "DB183" box names a few files of each kind
// left out, with their counts (and that the disk is full, where it is), and where the list of all of them
// is: the backup folder's "BACKUP INCOMPLETE.txt", or the program folder's where that cannot be written.
BackupResult CopyDataFolder(const QString& sourceFolder, const QString& targetFolder);
// Copies the database (fileName with its leading "/") with the engine's backup, so an open file gives
// one committed state, and has the copy checked whole by the engine, with the progress bar. False, with
// nothing copied, when the target already holds a file of that name. A copy that fails ends the program
// ("DB20" with the target path); a source another program holds, a damaged one (no copy left), or a
// working name of the copy taken by a link, a folder or a FIFO, is no failure of the copy: the engine's
// error is thrown on.
bool CopyDatabaseFile(const QString& fileName, const QString& sourceFolder, const QString& targetFolder);
// The pictures of step 1 (JPG), 2 (GIF) or 3 (BMP and every other file) of the source's PHOTOS folder,
// sorted by name.
QStringList PhotoFilesOfStep(const QString& photosFolder, int step);
// Copies the pictures of the step that the target's PHOTOS folder lacks, then "DB182" with the step. A
// name the target already held is kept as it is (result.keptPictures); one this backup wrote is skipped.
void CopyPhotoFiles(const QString& sourceFolder, const QString& targetFolder, int step, BackupResult& result);

} // namespace maintenance
