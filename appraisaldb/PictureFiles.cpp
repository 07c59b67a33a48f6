#include "appraisaldb/PictureFiles.h"

#include "appshell/modIniErr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace appraisaldb {

namespace {

PictureSession* runningSession = nullptr;

// The file a path names, its name matched without regard to case as on the desktops the data come
// from; the path itself when no such file exists.
QString ResolveFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile() || path.isEmpty()) {
        return path;
    }
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0) {
            return folder.filePath(name);
        }
    }
    return path;
}

bool CopyThroughTemporary(const QString& source, const QString& target)
{
    const QFileInfo targetInfo(target);
    if (!QDir().mkpath(targetInfo.absolutePath())) {
        return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    QSaveFile out(target); // a temporary file beside the target, renamed over it on commit
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    constexpr qint64 kPiece = 256 * 1024;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(kPiece);
        if (piece.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return false;
        }
        if (out.write(piece) != piece.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

} // namespace

PictureCopyError::PictureCopyError(QString source, QString target)
    : std::runtime_error("picture file could not be copied: " + source.toStdString()), source_(std::move(source)),
      target_(std::move(target))
{
}

QString PictureExtension(const QString& source)
{
    // Only the file-name part counts: a dot in a folder name is no extension.
    return appshell::GetFileNameExtension(source);
}

PlaceResult PlacePictureFile(const QString& sourcePath, const QString& targetPath)
{
    const QString source = ResolveFile(sourcePath);
    const QString target = ResolveFile(targetPath);
    const QFileInfo sourceInfo(source);
    if (source.isEmpty() || !sourceInfo.isFile()) {
        if (runningSession != nullptr) {
            runningSession->missing_.append(sourcePath);
        }
        return PlaceResult::SourceMissing;
    }
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && sourceInfo.canonicalFilePath() == targetInfo.canonicalFilePath()) {
        return PlaceResult::AlreadyInPlace;
    }
    if (!CopyThroughTemporary(source, target)) {
        throw PictureCopyError(source, target);
    }
    if (runningSession != nullptr) {
        runningSession->copied_.append(target);
    }
    return PlaceResult::Copied;
}

PictureSession::PictureSession() : outer_(runningSession)
{
    runningSession = this;
}

PictureSession::~PictureSession()
{
    runningSession = outer_;
}

void PictureSession::RemoveCopies()
{
    for (const QString& file : copied_) {
        QFile::remove(file);
    }
    copied_.clear();
}

void PictureSession::ReportMissing() const
{
    if (missing_.isEmpty()) {
        return;
    }
    QStringList named;
    for (const QString& file : missing_) {
        named.append(file.isEmpty() ? QStringLiteral("(no file name)") : file);
    }
    appshell::ShowWarning(QStringLiteral("Pic3"), named.join(QLatin1Char('\r')));
}

int DeleteFilesWithPrefix(const QString& folder, const QStringList& prefixes)
{
    const QDir dir(folder);
    int deleted = 0;
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = file.fileName();
        for (const QString& prefix : prefixes) {
            if (name.startsWith(prefix, Qt::CaseInsensitive)) {
                if (QFile::remove(file.absoluteFilePath())) {
                    ++deleted;
                }
                break;
            }
        }
    }
    return deleted;
}

} // namespace appraisaldb
