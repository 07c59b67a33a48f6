#pragma once

// Picture files in the PHOTOS folder: copies under key-built names, and their deletion by prefix. The
// database rows keep only the file names.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

namespace appraisaldb {

// A source picture that exists but could not be copied into the PHOTOS folder: the save that asked for
// the copy stops and commits nothing.
class PictureCopyError : public std::runtime_error {
public:
    PictureCopyError(QString source, QString target);
    const QString& source() const { return source_; }
    const QString& target() const { return target_; }

private:
    QString source_;
    QString target_;
};

enum class PlaceResult {
    Copied,         // the target now holds a copy of the source
    AlreadyInPlace, // source and target are one file: nothing deleted or copied
    SourceMissing,  // no source file: nothing deleted or copied
};

// Puts a copy of source at target: the copy is written under a temporary name in the target's folder
// (made when missing) and renamed over the target, so a failed copy never leaves a half file or takes
// an existing target away. Throws PictureCopyError when the source exists but cannot be copied. Every
// copy and every missing source is noted in the running picture session, if any. File names are matched
// without regard to case: a target present under another letter case is the file replaced, and a source
// that is that very file is left alone.
PlaceResult PlacePictureFile(const QString& source, const QString& target);

// The extension a target name takes from its source: that of the file-name part (".JPG", case kept).
QString PictureExtension(const QString& source);

// Notes what one save did with picture files, so a save that is rolled back can remove the copies it
// made under the ids of rows that no longer exist, and the user can be told of photos with no file.
// While one lives it is the running session of PlacePictureFile (sessions nest; the inner one wins).
class PictureSession {
public:
    PictureSession();
    ~PictureSession();
    PictureSession(const PictureSession&) = delete;
    PictureSession& operator=(const PictureSession&) = delete;

    const QStringList& copied() const { return copied_; }
    const QStringList& missing() const { return missing_; }
    // Deletes every copy made in this session (after a rollback).
    void RemoveCopies();
    // Tells the user which pictures had no file ("Pic3"), once, when there were any.
    void ReportMissing() const;

private:
    friend PlaceResult PlacePictureFile(const QString& source, const QString& target);
    QStringList copied_;
    QStringList missing_;
    PictureSession* outer_ = nullptr;
};

// Deletes every file directly in folder whose name begins with one of the prefixes (letter case ignored);
// failures are ignored. Returns the number of files deleted.
int DeleteFilesWithPrefix(const QString& folder, const QStringList& prefixes);

} // namespace appraisaldb
