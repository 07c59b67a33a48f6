#include "appraisaldb/PictureFiles.h"

#include "appraisaldb/Conventions.h"
#include "appshell/modIniErr.h"
#include "platform/system/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <utility>
#include <vector>

namespace appraisaldb {

namespace {

PictureSave* runningSave = nullptr;
std::function<void(PictureSaveStage)> saveHook;

const QString kStagingFolder = QStringLiteral("~saving/");
const QString kPlanSuffix = QStringLiteral(".plan");
const QString kLockSuffix = QStringLiteral(".lock");
constexpr int kForeignLockMinutes = 60; // a save of another computer is taken as ended after this long

void CallHook(PictureSaveStage stage)
{
    if (saveHook) {
        saveHook(stage);
    }
}

QString WithSlash(const QString& folder)
{
    if (folder.isEmpty()) {
        return folder; // names relative to the working folder, as the targets are
    }
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('/');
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

// A copy under a name of the staging folder: nobody reads it before it is renamed into place, and an
// unfinished one is removed with its save, so it needs no temporary name of its own.
bool CopyPlain(const QString& source, const QString& target)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    constexpr qint64 kPiece = 256 * 1024;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(kPiece);
        if ((piece.isEmpty() && in.error() != QFileDevice::NoError) || out.write(piece) != piece.size()) {
            return false;
        }
    }
    return out.flush();
}

bool SameFile(const QString& source, const QString& target)
{
    if (source.compare(target, Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QFileInfo targetInfo(target);
    return targetInfo.exists() && QFileInfo(source).canonicalFilePath() == targetInfo.canonicalFilePath();
}

struct Move {
    QString temporary; // a name in the staging folder
    QString target;    // a name in the PHOTOS folder
};

// Puts every staged file in place; a file staged once for two targets is copied for all but the last.
void CarryOut(const QString& folder, const QString& stagingFolder, const std::vector<Move>& moves,
              const QStringList& deletions)
{
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const QString from = stagingFolder + moves[i].temporary;
        const QString to = folder + moves[i].target;
        bool usedAgain = false;
        for (std::size_t k = i + 1; k < moves.size(); ++k) {
            usedAgain = usedAgain || moves[k].temporary == moves[i].temporary;
        }
        if (usedAgain) {
            CopyThroughTemporary(from, to);
        } else {
            platform::system::ReplaceFile(from, to); // a failure is ignored: the row names the file all the same
        }
    }
    DeleteNamedFiles(folder, deletions);
}

// The files of one save in the staging folder: its lock, its plan and its copies.
QStringList SessionFiles(const QDir& staging, const QString& id)
{
    return staging.entryList({id + QStringLiteral("-*"), id + kPlanSuffix + QStringLiteral("*")},
                             QDir::Files | QDir::Hidden);
}

} // namespace

struct PictureSave::Staging {
    QString id;
    QString folder; // the staging folder, with its final "/"
    QLockFile lock;
    QHash<QString, QString> staged; // source path as given -> temporary name
    std::vector<Move> moves;
    QStringList deletions;
    int copies = 0;
    bool prepared = false;

    Staging(QString sessionId, QString stagingFolder)
        : id(std::move(sessionId)), folder(std::move(stagingFolder)), lock(folder + id + kLockSuffix)
    {
    }

    QString PlanPath() const { return folder + id + kPlanSuffix; }

    QString CopyIn(const QString& source)
    {
        const QString name = id + QLatin1Char('-') + QString::number(++copies) + QStringLiteral(".tmp");
        if (!CopyPlain(source, folder + name)) {
            QFile::remove(folder + name);
            throw PictureCopyError(source, folder + name);
        }
        return name;
    }

    void RemoveAll()
    {
        const QDir dir(folder);
        for (const QString& name : SessionFiles(dir, id)) {
            QFile::remove(folder + name);
        }
        staged.clear();
        moves.clear();
        deletions.clear();
        if (lock.isLocked()) {
            lock.unlock();
        }
    }
};

PictureCopyError::PictureCopyError(QString source, QString target)
    : std::runtime_error("picture file could not be copied: " + source.toStdString()), source_(std::move(source)),
      target_(std::move(target))
{
}

QString ExistingPicture(const QString& path)
{
    return platform::system::FindFileIgnoringCase(path);
}

QString PictureExtension(const QString& source)
{
    // Only the file-name part counts: a dot in a folder name is no extension.
    return appshell::GetFileNameExtension(source);
}

void SetPictureSaveHook(std::function<void(PictureSaveStage)> hook)
{
    saveHook = std::move(hook);
}

PlaceResult PlacePictureFile(const QString& sourcePath, const QString& target)
{
    PictureSave* save = runningSave;
    const QFileInfo targetInfo(target);
    const bool stageable =
        save != nullptr && targetInfo.absolutePath() == QFileInfo(save->folder_ + QStringLiteral("x")).absolutePath();
    if (stageable && save->staging_ && save->staging_->staged.contains(sourcePath)) {
        save->staging_->moves.push_back({save->staging_->staged.value(sourcePath), targetInfo.fileName()});
        return PlaceResult::Copied;
    }
    const QString source = ExistingPicture(sourcePath);
    if (source.isEmpty()) {
        if (save != nullptr) {
            save->missing_.append(sourcePath);
        }
        return PlaceResult::SourceMissing;
    }
    if (SameFile(source, target)) {
        return PlaceResult::AlreadyInPlace;
    }
    if (stageable) {
        PictureSave::Staging& staging = save->staging();
        const QString name = staging.CopyIn(source);
        staging.staged.insert(sourcePath, name);
        staging.moves.push_back({name, targetInfo.fileName()});
        return PlaceResult::Copied;
    }
    if (!CopyThroughTemporary(source, target)) {
        throw PictureCopyError(source, target);
    }
    return PlaceResult::Copied;
}

PictureSave::PictureSave(const QString& photosFolder) : folder_(WithSlash(photosFolder)), outer_(runningSave)
{
    runningSave = this;
}

PictureSave::~PictureSave()
{
    Abandon();
    runningSave = outer_;
}

PictureSave::Staging& PictureSave::staging()
{
    if (!staging_) {
        const QString id = QString::number(QRandomGenerator::system()->generate64(), 16);
        const QString folder = folder_ + kStagingFolder;
        QDir().mkpath(folder);
        staging_ = std::make_unique<Staging>(id, folder);
        staging_->lock.setStaleLockTime(kForeignLockMinutes * 60 * 1000);
        staging_->lock.tryLock(0); // taken before any copy, so that no other program takes them for leftovers
    }
    return *staging_;
}

QString PictureSave::Stage(const QString& sourcePath)
{
    if (staging_ && staging_->staged.contains(sourcePath)) {
        return sourcePath;
    }
    const QString source = ExistingPicture(sourcePath);
    if (source.isEmpty()) {
        missing_.append(sourcePath);
        return QString();
    }
    Staging& area = staging();
    area.staged.insert(sourcePath, area.CopyIn(source));
    return source;
}

void PictureSave::DeleteAfterCommit(const QString& name)
{
    if (!name.isEmpty()) {
        staging().deletions.append(name);
    }
}

void PictureSave::Prepare(const QString& table, const QString& condition)
{
    if (staging_ && (!staging_->moves.empty() || !staging_->deletions.isEmpty())) {
        QJsonArray moves;
        for (const Move& move : staging_->moves) {
            moves.append(QJsonArray{move.temporary, move.target});
        }
        const QJsonObject plan{{QStringLiteral("table"), table},
                               {QStringLiteral("condition"), condition},
                               {QStringLiteral("moves"), moves},
                               {QStringLiteral("delete"), QJsonArray::fromStringList(staging_->deletions)}};
        // Written under another name and renamed, so that a plan is either whole or not there.
        const QString path = staging_->PlanPath();
        QFile file(path + QStringLiteral(".new"));
        const QByteArray text = QJsonDocument(plan).toJson(QJsonDocument::Compact);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size() && file.flush()) {
            file.close();
            staging_->prepared = QFile::rename(path + QStringLiteral(".new"), path);
        }
    }
    CallHook(PictureSaveStage::BeforeCommit);
}

void PictureSave::Finish()
{
    CallHook(PictureSaveStage::AfterCommit);
    if (!staging_) {
        return;
    }
    CarryOut(folder_, staging_->folder, staging_->moves, staging_->deletions);
    staging_->RemoveAll();
    staging_.reset();
}

void PictureSave::Abandon()
{
    if (staging_) {
        staging_->RemoveAll();
        staging_.reset();
    }
}

void PictureSave::ReportMissing() const
{
    if (missing_.isEmpty()) {
        return;
    }
    QStringList named;
    QStringList files = missing_;
    files.removeDuplicates();
    for (const QString& file : files) {
        named.append(file.isEmpty() ? QStringLiteral("(no file name)") : file);
    }
    appshell::ShowWarning(QStringLiteral("Pic3"), named.join(QLatin1Char('\r')));
}

void RecoverPictureSaves(const QString& photosFolder)
{
    const QString folder = WithSlash(photosFolder);
    const QString stagingFolder = folder + kStagingFolder;
    const QDir staging(stagingFolder);
    if (!staging.exists()) {
        return;
    }
    QStringList ids;
    for (const QString& name : staging.entryList(QDir::Files | QDir::Hidden)) {
        qsizetype end = 0;
        while (end < name.size() && name.at(end) != QLatin1Char('-') && name.at(end) != QLatin1Char('.')) {
            ++end;
        }
        const QString id = name.left(end);
        if (!ids.contains(id)) {
            ids.append(id);
        }
    }
    for (const QString& id : ids) {
        QLockFile lock(stagingFolder + id + kLockSuffix);
        lock.setStaleLockTime(kForeignLockMinutes * 60 * 1000);
        if (!lock.tryLock(0)) {
            continue; // its program is still saving
        }
        QFile planFile(stagingFolder + id + kPlanSuffix);
        if (planFile.open(QIODevice::ReadOnly)) {
            const QJsonObject plan = QJsonDocument::fromJson(planFile.readAll()).object();
            planFile.close();
            bool committed = false;
            try {
                platform::jet::Recordset table = OpenTable(plan.value(QStringLiteral("table")).toString());
                committed = FindRow(table, plan.value(QStringLiteral("condition")).toString());
                CloseRecordset(table);
            } catch (const platform::jet::JetError&) {
                continue; // cannot tell now; the next open tries again
            }
            if (committed) {
                std::vector<Move> moves;
                for (const QJsonValue& move : plan.value(QStringLiteral("moves")).toArray()) {
                    const QJsonArray pair = move.toArray();
                    const QString temporary = pair.at(0).toString();
                    if (QFileInfo::exists(stagingFolder + temporary)) {
                        moves.push_back({temporary, QFileInfo(pair.at(1).toString()).fileName()});
                    }
                }
                QStringList deletions;
                for (const QJsonValue& name : plan.value(QStringLiteral("delete")).toArray()) {
                    deletions.append(QFileInfo(name.toString()).fileName());
                }
                CarryOut(folder, stagingFolder, moves, deletions);
            }
        }
        for (const QString& name : SessionFiles(staging, id)) {
            QFile::remove(stagingFolder + name);
        }
        lock.unlock();
    }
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

int DeleteNamedFiles(const QString& folder, const QStringList& names)
{
    const QString base = WithSlash(folder);
    int deleted = 0;
    for (const QString& name : names) {
        if (!name.isEmpty() && QFile::remove(base + name)) {
            ++deleted;
        }
    }
    return deleted;
}

} // namespace appraisaldb
