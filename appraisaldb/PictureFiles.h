#pragma once

// Picture files in the PHOTOS folder: copies under key-built names, and their deletion. The database rows
// keep only the file names.
//
// A save never holds the write lock while it copies pictures: a PictureSave copies every source into the
// folder's "~saving" subfolder before the transaction begins, the rows are written with the final names,
// a plan (which temporary file becomes which name, which files of a replaced version go, and a condition
// that holds only once the rows are committed) is written just before the commit, and after the commit
// the temporary files are renamed into place. A save that stops at any moment leaves either its plan
// undone (nothing committed: the temporary files are removed) or its rows committed (the plan is carried
// out): RecoverPictureSaves does that at the next open of the database, and a program already running
// that meets such a picture does it at once (FinishPendingPictures). Inside a caller's transaction
// the pictures wait for its outermost commit. A delete removes at once the files its rows name, and the
// rest of its items' files (every name with the item's prefix) with one read of the folder's names after
// the commit (the deletes of one command share one, SharedFolderRead); the prefixes are in the plan, so a
// delete cut off there is finished at the next open. While a backup takes the pictures its copy of the
// rows names (PictureHold), saves and deletes leave the files of the items they replace or delete in their
// plans, for the end of the hold.
//
// The staging folder is used only while it is a folder of its own inside PHOTOS: where "~saving" is a
// link or a file, nothing there is touched, a save that has pictures to copy stops as a failed copy
// does ("Pic2"; for a link the user is also told once why, "Pic6"), and a delete removes its files
// after the commit with no plan.

#include <QFileDevice>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

class QLockFile;

namespace platform::jet {
class Database;
class Workspace;
} // namespace platform::jet

namespace appraisaldb {

// A source picture that exists but could not be copied into the PHOTOS folder, or that is refused as a
// picture (not a regular file, or larger than any picture file): the save that asked for the copy stops
// and commits nothing.
class PictureCopyError : public std::runtime_error {
public:
    PictureCopyError(QString source, QString target, bool refused = false);
    // The name a picture is to take in the folder is held by something that is no file (a folder, a FIFO):
    // the save is refused before its commit, so no row names a picture that is not there.
    static PictureCopyError NameTaken(const QString& target);
    const QString& source() const { return source_; }
    const QString& target() const { return target_; }
    // "Pic4" for a refused source, "Pic8" for a taken name, "Pic2" for a copy that failed.
    QString messageKey() const;
    // The file the message names: the target for a taken name, else the source.
    const QString& named() const { return nameTaken_ ? target_ : source_; }

private:
    QString source_;
    QString target_;
    bool refused_ = false;
    bool nameTaken_ = false;
};

enum class PlaceResult {
    Copied,         // the target now holds a copy of the source (or will, once the running save commits)
    AlreadyInPlace, // source and target are one file: nothing deleted or copied
    SourceMissing,  // no source file: nothing deleted or copied
};

// The file a picture path names (exact path first, its name without regard to case only when that
// fails); empty when there is none. Where none is there and the path is in the PHOTOS folder of the
// appraisal database in use, a save of another program that has committed rows naming it and not yet
// put it in place is finished first (FinishPendingPictures); while that program still runs, its copy is
// the file named. A picture of the appraisal this program loaded that a save of another program since
// put under its own version's name is found under that name (CarriedPicturePath), the same way.
QString ExistingPicture(const QString& path);

// A save of another program whose rows are committed puts their pictures in place after its commit; a
// program that meets such a picture missing meanwhile finishes what that save left, so a photo committed
// with its rows is never shown missing nor dropped. For the names of the PHOTOS folder of the appraisal
// database in use that wanted takes: a save whose program has ended is carried out or dropped as at the
// next open (RecoverPictureSaves); one that still runs (its lock is held) is waited for, up to
// kPendingPictureWaitSeconds, unless a transaction is open (the write lock is never held while waiting).
// Returns, by target name, the copies of running saves whose pictures are still not in place. The saves
// of this process are left alone.
QHash<QString, QString> FinishPendingPictures(const QString& photosFolder,
                                              const std::function<bool(const QString& name)>& wanted);
inline constexpr int kPendingPictureWaitSeconds = 10;

// Puts a copy of source at target. With a PictureSave running, the copy it staged for source is put
// there after the commit (a source it did not stage is copied now into its staging area); without one
// the copy is written at once as CopyPictureFile does. A source that is
// the target itself (compared without regard to case, or one file by another path) is left alone.
// Throws PictureCopyError when the source exists but is refused or cannot be copied. A copy is never
// more readable to others than its source.
PlaceResult PlacePictureFile(const QString& source, const QString& target);

// Writes target, a file directly in a PHOTOS folder (or a backup's), without opening anything at its
// name: the bytes go into a copy of a save's own form in the folder's staging area, under a lock of its
// own (so a program killed meanwhile leaves only names the next open removes), which is renamed over
// target; a link at target is replaced, never followed. False when it could not be written (a "~saving"
// that is no folder of its own too, which the user is told once, "Pic6"): target is as it was then.
bool WritePictureFile(const QString& target, const std::function<bool(QFileDevice&)>& write);
// The same with the bytes of source, a copy no more readable to others than its source.
bool CopyPictureFile(const QString& source, const QString& target);

// The extension a target name takes from its source: that of the file-name part (".JPG", case kept).
QString PictureExtension(const QString& source);
// A stored name with its extension as written, in lower and in upper case: the names its file may have
// where a save found it in place under a name of another case.
QStringList WithExtensionCases(const QString& name);

// The moments of a save at which a test may stop the process.
enum class PictureSaveStage {
    BeforeCommit,     // the pictures are copied, the rows written and the plan stands; nothing is committed
    AfterCommit,      // the rows are committed; no picture is in place yet
    BeforeFolderRead, // the named files are placed and deleted; the read for the items' prefixes is next
    ReadWaits,        // the read after a save stops in its middle while another save runs
    WaitsForAnother,  // a picture another program's running save has committed is waited for
    SavesListed,      // an open has listed the saves in the staging folder; it takes the lock of each next
};
// Called at each of those moments (tests only; empty by default).
void SetPictureSaveHook(std::function<void(PictureSaveStage)> hook);

// The pictures of one save. While one lives it is the running save of PlacePictureFile (saves nest; the
// inner one wins). A save that is destroyed without Finish removes everything it copied and touches no
// other file, so a rollback never takes away a picture that was there before.
class PictureSave {
public:
    explicit PictureSave(const QString& photosFolder);
    ~PictureSave();
    PictureSave(const PictureSave&) = delete;
    PictureSave& operator=(const PictureSave&) = delete;

    // Copies the source into the staging area now (before the transaction). Returns the file the path
    // named, or an empty text when there is none: the caller then saves the record without it and the
    // path is noted for ReportMissing. A source that is already staged is not copied again. Throws
    // PictureCopyError.
    QString Stage(const QString& source);
    // Notes a file of the folder (a bare name) to delete once the rows are committed.
    void DeleteAfterCommit(const QString& name);
    // Notes, for the same moment, the picture files of curClient: with an appraisal id of 0 or more every
    // file whose name begins with the client id, "_", the appraisal id and "_" ("5_12_": the appraisal's
    // photos and its stones'); with a negative id every file of the client, its own picture (the client id
    // with any extension or none) and every file whose name begins with the client id and "_".
    void DeletePictureFiles(int32_t jewelryId);
    // Notes, for the same moment, the client's own picture alone: stem with any extension or none ("5").
    void DeleteStemAfterCommit(const QString& stem);
    // Writes the plan, just before the commit. The committed rows are recognised by a row of table that
    // meets condition (a condition text of the engine), which no earlier state of the rows may meet. The
    // copies and the plan are on the disk when it returns. Throws PictureCopyError, and the save must not
    // commit, where a picture's name in the folder is held by a folder or anything else that is no file or
    // link (Pic8), or where the plan of pictures to put in place could not be written (Pic2).
    void Prepare(const QString& table, const QString& condition);
    // The same for rows that an earlier state also has (a client changed in place, a delete): the save
    // writes a stamp row of its own into 0Parameter_Rec of the active slot, inside the transaction, and
    // the plan waits for that. Stamps of saves that are over are removed in the same transaction.
    void PrepareStamped();
    // When the read of the folder for the noted prefixes is made: before Finish returns (a delete), or
    // on a thread of its own after it, once no save has come for half a second (a save, which never
    // waits on it nor competes with the next one).
    enum class FolderRead { BeforeReturn, AfterReturn };
    // After the commit of the save's transaction level: once the workspace's outermost transaction has
    // committed (at once outside one), puts the pictures in place, deletes the noted files and removes
    // the plan; a rollback of an outer level removes the copies instead.
    void Finish(platform::jet::Workspace& workspace, FolderRead read = FolderRead::BeforeReturn);
    // After a rollback: removes the copies; nothing else is touched. Destroying the save does the same.
    void Abandon();

    const QStringList& missing() const { return missing_; }
    // Tells the user which pictures had no file and were left out of the saved record ("Pic3"), once; while
    // a MissingPictures lives they are noted there instead.
    void ReportMissing() const;

private:
    friend PlaceResult PlacePictureFile(const QString& source, const QString& target);
    friend bool WritePictureFile(const QString& target, const std::function<bool(QFileDevice&)>& write);
    struct Staging;
    Staging& staging();
    QString folder_;
    std::shared_ptr<Staging> staging_;
    QStringList missing_;
    PictureSave* outer_ = nullptr;
};

// While one lives (a command that saves many records, as an append or import does), the pictures that
// saves leave out for want of their file are gathered here, each once, instead of a "Pic3" box for each
// record; the command tells them in one box at its end.
class MissingPictures {
public:
    MissingPictures();
    ~MissingPictures();
    MissingPictures(const MissingPictures&) = delete;
    MissingPictures& operator=(const MissingPictures&) = delete;
    const QStringList& files() const { return files_; }

private:
    friend class PictureSave;
    QStringList files_;
    MissingPictures* outer_ = nullptr;
};

// While one lives (a command that deletes many appraisals or clients, each in a transaction of its own),
// the deletes made meanwhile share one read of their PHOTOS folder: the first that needs it reads the
// folder's names, and each removes the rest of its items' files by the names that read found. A file
// made under a deleted item's prefix after that read (by another program) is left. One made while
// another lives is none of its own.
class SharedFolderRead {
public:
    SharedFolderRead();
    ~SharedFolderRead();
    SharedFolderRead(const SharedFolderRead&) = delete;
    SharedFolderRead& operator=(const SharedFolderRead&) = delete;

    struct Names;

private:
    std::unique_ptr<Names> own_;
};

// While one lives (a backup takes the pictures that its copy of the rows names), the saves and deletes of
// every program sharing the folder put their new pictures in place as ever but leave the files of the
// items they replaced or deleted: each plan stays with only its deletions, which the end of the last hold
// (or the next open) carries out. So a file the copied rows name stays until it is taken. A hold is a lock
// of its own in the staging folder ("<16 hex>.hold"); one whose program has ended holds nothing. Where
// the staging folder is no folder of its own, nothing is held.
class PictureHold {
public:
    explicit PictureHold(const QString& photosFolder);
    ~PictureHold();
    PictureHold(const PictureHold&) = delete;
    PictureHold& operator=(const PictureHold&) = delete;
    bool held() const { return lock_ != nullptr; }
    // Ends the hold and, when no other is left, carries out the deletions left meanwhile.
    void Release();

private:
    QString folder_;
    std::unique_ptr<QLockFile> lock_;
};

// The copy a save has staged in the staging folder of photosFolder for the picture name, whose rows the
// database rows holds (its plan's condition meets a row there): the file to read while the save has not
// put it in place yet; empty when there is none. Nothing is written.
QString StagedPictureFor(const QString& photosFolder, const QString& name, const platform::jet::Database& rows);

// Makes the prefix reads that saves left waiting at once, and returns when they are done (tests, and
// the end of a program).
void WaitForPictureCleanup();

// Carries out or drops the plans of saves that stopped part-way (their process has ended) in the
// PHOTOS folder, judging by the active slot's database whether their rows were committed, and removes
// their temporary files; while a backup holds the folder (PictureHold) the deletions of replaced items
// wait in their plans. A plan whose rows are not there, and none of the rows it replaced either (its
// new version was committed and deleted since), still removes the replaced rows' files: they belong to
// no row. Failures are ignored; the saves of running programs are left alone. Only names of a save's
// own form count ("<16 hex>.lock", ".plan", "-<n>.tmp"; a backup's ".hold"); a folder of such a name is
// left alone and said ("Pic7"). A plan that cannot be read, that is a link, or that names anything but
// plain file names (its own temporary files in the staging folder, files directly in PHOTOS, the
// prefixes of deleted items), is not carried out: its files go and the user is told once ("Pic5" with
// the plans). A "~saving" that is no folder of its own is not looked into ("Pic6").
void RecoverPictureSaves(const QString& photosFolder);

// Deletes the named files of the folder (exact names, the names the program gives); failures and files
// that are not there are ignored. Returns the number deleted.
int DeleteNamedFiles(const QString& folder, const QStringList& names);

} // namespace appraisaldb
