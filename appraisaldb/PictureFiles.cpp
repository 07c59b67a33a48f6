#include "appraisaldb/PictureFiles.h"

#include "appraisaldb/AppraisalVersions.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/modIniErr.h"
#include "platform/jet/Database.h"
#include "platform/system/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace appraisaldb {

// The reads of the folders that the deletes of one command share, each made by the first that needs it.
struct SharedFolderRead::Names {
    std::map<QString, std::unique_ptr<platform::system::FolderNames>> byFolder;
};

namespace {

PictureSave* runningSave = nullptr;
std::function<void(PictureSaveStage)> saveHook;

const QString kStagingName = QStringLiteral("~saving");
const QString kStagingFolder = kStagingName + QLatin1Char('/');
const QString kPlanSuffix = QStringLiteral(".plan");
const QString kLockSuffix = QStringLiteral(".lock");
// The only names a save makes in the staging folder: its lock, its plan and its copies (the plan is
// written as copy 0 and renamed); and the hold of a backup.
const QRegularExpression kSessionFileName(QStringLiteral("^([0-9a-f]{16})(\\.lock|\\.plan|\\.hold|-[0-9]+\\.tmp)$"));
const QString kHoldSuffix = QStringLiteral(".hold");
constexpr int kForeignLockMinutes = 60; // a save of another computer is taken as ended after this long
constexpr int kTornLockSeconds = 60;
const QString kParameterTable = QStringLiteral("0Parameter_Rec");
const QString kStampPrefix = QStringLiteral("PictureSave ");

QStringList toldUnusableStaging;

// Once a run for each folder: the staging folder is a link (or anything but a folder or a plain file,
// which stops the copies as any failed copy is said), so nothing is staged or removed there.
void TellUnusableStaging(const QString& stagingFolder)
{
    const QString path = QDir::cleanPath(QFileInfo(stagingFolder).absoluteFilePath());
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink()) {
        return;
    }
    if (!toldUnusableStaging.contains(path)) {
        toldUnusableStaging.append(path);
        appshell::ShowWarning(QStringLiteral("Pic6"), path);
    }
}

QString CopyName(const QString& id, int number)
{
    return id + QLatin1Char('-') + QString::number(number) + QStringLiteral(".tmp");
}

QString NewSessionId()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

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

// A copy of source at path, a new name of the staging folder.
bool CopyToNewFile(const QString& source, const QString& path)
{
    return platform::system::WriteNewFile(path, [&](QFileDevice& out) {
        return platform::system::CopyFileData(source, out);
    });
}

// A name in the folder that a picture cannot take by a rename: a folder, or anything but a file or link.
bool NameTakenForPicture(const QString& path)
{
    const auto kind = platform::system::KindOfName(path);
    return kind == platform::system::EntryKind::Folder || kind == platform::system::EntryKind::Other;
}

bool SameFile(const QString& source, const QString& target)
{
    if (source.compare(target, Qt::CaseInsensitive) == 0) {
        return true;
    }
    // A link at the target is no picture in place, whatever it points to: it is replaced.
    const QFileInfo targetInfo(target);
    return targetInfo.exists() && !targetInfo.isSymLink() &&
           QFileInfo(source).canonicalFilePath() == targetInfo.canonicalFilePath();
}

struct Move {
    QString temporary; // a name in the folder of the copies
    QString target;    // a name in the PHOTOS folder
};

// Puts every staged file in place; a file staged once for two targets is copied for all but the last,
// each copy under a new name of the save's own (newCopy) that is renamed over its target in turn.
void CarryOut(const QString& folder, const QString& stagingFolder, const std::vector<Move>& moves,
              const QStringList& deletions, const std::function<QString()>& newCopy)
{
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const QString from = stagingFolder + moves[i].temporary;
        const QString to = folder + moves[i].target;
        bool usedAgain = false;
        for (std::size_t k = i + 1; k < moves.size(); ++k) {
            usedAgain = usedAgain || moves[k].temporary == moves[i].temporary;
        }
        // A failure is ignored: the row names the file all the same.
        if (usedAgain) {
            const QString copy = stagingFolder + newCopy();
            platform::system::WriteFileOver(to, copy, [&](QFileDevice& out) {
                return platform::system::CopyFileData(from, out);
            });
        } else {
            platform::system::ReplaceFile(from, to);
        }
    }
    // The new names are on the disk before the plan that would redo them goes.
    if (!moves.empty()) {
        platform::system::FlushFolderToDisk(folder);
    }
    DeleteNamedFiles(folder, deletions);
}

SharedFolderRead::Names* sharedNames = nullptr;

// The rest of the deleted items' files, with one read of the folder's names: its own, or on the thread
// of the commands (shared) the one the running command shares. pause: as RemoveFilesByName's.
void RemoveByPrefix(const QString& folder, const platform::system::NameMatch& match, bool shared = false,
                    const std::function<void()>& pause = {})
{
    if (match.isEmpty()) {
        return;
    }
    CallHook(PictureSaveStage::BeforeFolderRead);
    if (shared && sharedNames != nullptr) {
        std::unique_ptr<platform::system::FolderNames>& names = sharedNames->byFolder[folder];
        if (!names) {
            names = std::make_unique<platform::system::FolderNames>(folder);
        }
        names->Remove(match);
        return;
    }
    platform::system::RemoveFilesByName(folder, match, pause);
}

// Whether a name is one that RemoveFilesByName takes by the match.
bool Takes(const platform::system::NameMatch& match, const QString& name)
{
    for (const QString& prefix : match.prefixes) {
        if (name.startsWith(prefix, Qt::CaseInsensitive)) {
            return true;
        }
    }
    for (const QString& stem : match.stems) {
        if (name.startsWith(stem, Qt::CaseInsensitive) &&
            (name.size() == stem.size() || name.at(stem.size()) == QLatin1Char('.'))) {
            return true;
        }
    }
    return false;
}

// The staging folder goes when nothing is left in it (a running save's lock keeps it).
void RemoveEmptyStaging(const QString& stagingFolder)
{
    QDir().rmdir(stagingFolder);
}

QString StampKey(const QString& id)
{
    return kStampPrefix + id;
}

QString StampCondition(const QString& id)
{
    return QStringLiteral("Parmameter_Id = ") + platform::jet::QuoteText(StampKey(id));
}

// Inside the save's transaction: the stamp row of save id, after the stamps of saves that are over
// (their plan is gone: carried out or dropped) are removed.
void WriteStamp(const QString& id, const QString& stagingFolder)
{
    platform::jet::Recordset stamps =
        OpenList(kParameterTable, QStringLiteral("Parmameter_Id Like ") + platform::jet::QuoteText(kStampPrefix + "*"),
                 QString());
    while (!stamps.IsEOF()) {
        const QString other = ReadText(stamps, QStringLiteral("Parmameter_Id")).mid(kStampPrefix.size());
        if (other != id && !QFileInfo::exists(stagingFolder + other + kPlanSuffix)) {
            stamps.Delete();
        }
        stamps.MoveNext();
    }
    CloseRecordset(stamps);
    platform::jet::Recordset table = OpenTable(kParameterTable);
    table.AddNew();
    table.SetField(QStringLiteral("Parmameter_Id"), platform::jet::Value(StampKey(id)));
    table.SetField(QStringLiteral("Last_Client"), platform::jet::Value(id));
    table.Update();
    CloseRecordset(table);
}

// A name directly in a folder: no folder part, no drive, not "." or "..".
bool IsPlainName(const QString& name)
{
    static const QRegularExpression other(QStringLiteral("[/\\\\:]"));
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(other);
}

// Failures of a plan's own table or condition text, which no later attempt gets past.
bool IsPlanFault(int number)
{
    namespace err = platform::jet::err;
    for (int fault :
         {err::TableNotFound, err::SyntaxError, err::UnknownName, err::ItemNotFound, err::CriteriaTypeMismatch,
          err::InvalidPattern, err::QueryTooComplex, err::ConversionError, err::TypeMismatch}) {
        if (number == fault) {
            return true;
        }
    }
    return false;
}

// A row, by its table and a condition of the engine that only it meets.
struct RowName {
    QString table;
    QString condition;
};

// A plan as it was written, accepted only when everything it names is a plain name: the temporary
// files of its own save, the files of the PHOTOS folder.
struct Plan {
    QString table;
    QString condition;
    std::vector<Move> moves; // only those whose temporary file is still there
    QStringList deletions;
    platform::system::NameMatch byPrefix;
    // The rows whose deletion the deletions and prefixes stand for (the version a save replaced, the
    // client deleted): once none of them is there, their files are of no row whatever became of the save.
    std::vector<RowName> replaced;
    // The rows were committed and the pictures put in place; only the deletions are left (a hold made
    // them wait).
    bool deletionsLeft = false;
};

QByteArray PlanText(const Plan& plan)
{
    QJsonArray moves;
    for (const Move& move : plan.moves) {
        moves.append(QJsonArray{move.temporary, move.target});
    }
    QJsonArray replaced;
    for (const RowName& row : plan.replaced) {
        replaced.append(QJsonArray{row.table, row.condition});
    }
    QJsonObject object{{QStringLiteral("table"), plan.table},
                       {QStringLiteral("condition"), plan.condition},
                       {QStringLiteral("moves"), moves},
                       {QStringLiteral("delete"), QJsonArray::fromStringList(plan.deletions)},
                       {QStringLiteral("prefixes"), QJsonArray::fromStringList(plan.byPrefix.prefixes)},
                       {QStringLiteral("stems"), QJsonArray::fromStringList(plan.byPrefix.stems)},
                       {QStringLiteral("replaced"), replaced}};
    if (plan.deletionsLeft) {
        object.insert(QStringLiteral("deletionsLeft"), true);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Writes the plan of save id, as its copy 0 renamed, so that a plan is either whole or not there.
bool WritePlanFile(const QString& stagingFolder, const QString& id, const QByteArray& text)
{
    const QString copy = stagingFolder + CopyName(id, 0);
    platform::system::RemoveName(copy); // one a save killed while it wrote its plan left
    if (!platform::system::WriteNewFile(copy, [&](QFileDevice& file) { return file.write(text) == text.size(); })) {
        return false;
    }
    if (!platform::system::ReplaceFile(copy, stagingFolder + id + kPlanSuffix)) {
        platform::system::RemoveName(copy);
        return false;
    }
    return true;
}

// An empty lock or hold whose program was killed while it wrote it would count as held for an hour; one
// that is still empty a minute on holds nothing and goes.
void RemoveTornLock(const QString& path)
{
    const QFileInfo lockFile(path);
    if (lockFile.isFile() && !lockFile.isSymLink() && lockFile.size() == 0 &&
        lockFile.lastModified().secsTo(QDateTime::currentDateTime()) > kTornLockSeconds) {
        platform::system::RemoveName(path);
    }
}

// Whether a program holds the files of the folder as a backup takes them (PictureHold); holds of programs
// that have ended go.
bool HoldLive(const QString& folder)
{
    const QString stagingFolder = folder + kStagingFolder;
    if (!platform::system::IsRealFolder(folder + kStagingName)) {
        return false;
    }
    bool live = false;
    for (const platform::system::FolderEntry& entry : platform::system::ListFolder(stagingFolder)) {
        const QRegularExpressionMatch own = kSessionFileName.match(entry.name);
        if (!own.hasMatch() || own.captured(2) != kHoldSuffix || entry.kind != platform::system::EntryKind::File) {
            continue;
        }
        RemoveTornLock(stagingFolder + entry.name);
        QLockFile hold(stagingFolder + entry.name);
        hold.setStaleLockTime(kForeignLockMinutes * 60 * 1000);
        if (hold.tryLock(0)) {
            hold.unlock(); // its program has ended
        } else if (QFileInfo::exists(stagingFolder + entry.name)) {
            live = true;
        }
    }
    return live;
}

// Whether the deletions of a committed plan wait for a hold: only those of whole items it replaced or
// deleted, whose names no row takes again (a client's own picture keeps its name from one save to the
// next and goes at once).
bool DeletionsWait(const QString& folder, const Plan& plan)
{
    return !plan.replaced.empty() && (!plan.deletions.isEmpty() || !plan.byPrefix.isEmpty()) && HoldLive(folder);
}

// Leaves the deletions of a plan whose pictures are in place for after the holds: the plan is written
// again with only them. False when it could not be written (they are done at once then).
bool LeaveDeletions(const QString& folder, const QString& id, Plan plan)
{
    plan.moves.clear();
    plan.deletionsLeft = true;
    return WritePlanFile(folder + kStagingFolder, id, PlanText(plan));
}

// The prefixes a delete writes: a client's ("5_") or an appraisal's ("5_12_"); the stem of a client's
// own picture ("5").
bool ReadNames(const QJsonValue& value, const QRegularExpression& form, QStringList& names)
{
    if (value.isUndefined()) {
        return true;
    }
    if (!value.isArray()) {
        return false;
    }
    for (const QJsonValue& name : value.toArray()) {
        if (!name.isString() || !form.match(name.toString()).hasMatch()) {
            return false;
        }
        names.append(name.toString());
    }
    return true;
}

bool ReadPlan(const QByteArray& text, const QString& id, const QString& stagingFolder, Plan& plan)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return false;
    }
    const QJsonObject object = document.object();
    const QJsonValue table = object.value(QStringLiteral("table"));
    const QJsonValue condition = object.value(QStringLiteral("condition"));
    const QJsonValue moves = object.value(QStringLiteral("moves"));
    const QJsonValue deletions = object.value(QStringLiteral("delete"));
    if (!table.isString() || table.toString().isEmpty() || !condition.isString() || !moves.isArray() ||
        !deletions.isArray()) {
        return false;
    }
    plan.table = table.toString();
    plan.condition = condition.toString();
    const QRegularExpression ownTemporary(QStringLiteral("^%1-[0-9]+\\.tmp$").arg(QRegularExpression::escape(id)));
    for (const QJsonValue& move : moves.toArray()) {
        const QJsonArray pair = move.toArray();
        if (pair.size() != 2 || !pair.at(0).isString() || !pair.at(1).isString()) {
            return false;
        }
        const QString temporary = pair.at(0).toString();
        const QString target = pair.at(1).toString();
        if (!ownTemporary.match(temporary).hasMatch() || !IsPlainName(target)) {
            return false;
        }
        const QFileInfo file(stagingFolder + temporary);
        if (file.isSymLink() || (file.exists() && !file.isFile())) {
            return false; // only a copy the save made itself is moved
        }
        if (file.exists()) {
            plan.moves.push_back({temporary, target});
        }
    }
    for (const QJsonValue& name : deletions.toArray()) {
        if (!name.isString() || !IsPlainName(name.toString())) {
            return false;
        }
        plan.deletions.append(name.toString());
    }
    const QJsonValue left = object.value(QStringLiteral("deletionsLeft"));
    if (!left.isUndefined() && !left.isBool()) {
        return false;
    }
    plan.deletionsLeft = left.toBool();
    const QJsonValue replaced = object.value(QStringLiteral("replaced"));
    if (!replaced.isUndefined() && !replaced.isArray()) {
        return false;
    }
    for (const QJsonValue& row : replaced.toArray()) {
        const QJsonArray pair = row.toArray();
        if (pair.size() != 2 || !pair.at(0).isString() || pair.at(0).toString().isEmpty() || !pair.at(1).isString()) {
            return false;
        }
        plan.replaced.push_back({pair.at(0).toString(), pair.at(1).toString()});
    }
    static const QRegularExpression prefixForm(QStringLiteral("^[0-9]+_([0-9]+_)?$"));
    static const QRegularExpression stemForm(QStringLiteral("^[0-9]+$"));
    return ReadNames(object.value(QStringLiteral("prefixes")), prefixForm, plan.byPrefix.prefixes) &&
           ReadNames(object.value(QStringLiteral("stems")), stemForm, plan.byPrefix.stems);
}

// A path that names something other than a file (a FIFO, a device, a folder) is no missing picture: it
// is refused as the user's choice.
void RefuseOtherThanFiles(const QString& sourcePath)
{
    if (!sourcePath.isEmpty() && QFileInfo::exists(sourcePath)) {
        throw PictureCopyError(sourcePath, QString(), true);
    }
}

// The saves of this process (a background read may end one, also while the program ends, so the record
// is never destroyed): another program's are told from them.
bool OwnSessions(const QString& id, std::optional<bool> add = std::nullopt)
{
    static std::mutex* const mutex = new std::mutex;
    static QSet<QString>* const ids = new QSet<QString>;
    std::lock_guard<std::mutex> guard(*mutex);
    if (add == true) {
        ids->insert(id);
    } else if (add == false) {
        ids->remove(id);
    }
    return ids->contains(id);
}

} // namespace

struct PictureSave::Staging {
    QString id;
    QString folder; // the staging folder, with its final "/"
    QLockFile lock;
    // No staging folder of our own: no copy can be made and no plan is written (a delete's files go
    // after the commit all the same).
    bool withoutOwnFolder = false;
    QHash<QString, QString> staged; // source path as given -> temporary name
    std::vector<Move> moves;
    QStringList deletions;
    platform::system::NameMatch byPrefix;
    std::vector<RowName> replaced;
    QString planTable; // as Prepare wrote them
    QString planCondition;
    int copies = 0;

    Staging(QString sessionId, const QString& photosFolder)
        : id(std::move(sessionId)), folder(photosFolder + kStagingFolder), lock(folder + id + kLockSuffix)
    {
        OwnSessions(id, true);
    }
    ~Staging() { OwnSessions(id, false); }
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    QString PlanPath() const { return folder + id + kPlanSuffix; }
    QString CopyName(int number) const { return appraisaldb::CopyName(id, number); }

    bool HasWork() const { return !moves.empty() || !deletions.isEmpty() || !byPrefix.isEmpty(); }

    Plan AsPlan() const
    {
        Plan plan;
        plan.table = planTable;
        plan.condition = planCondition;
        plan.moves = moves;
        plan.deletions = deletions;
        plan.byPrefix = byPrefix;
        plan.replaced = replaced;
        return plan;
    }

    QString CopyIn(const QString& source)
    {
        if (withoutOwnFolder) {
            throw PictureCopyError(source, folder);
        }
        const QString name = CopyName(++copies);
        const QString path = folder + name;
        if (!CopyToNewFile(source, path)) {
            throw PictureCopyError(source, path);
        }
        return name;
    }

    // Writes target, a name of the PHOTOS folder, through a new copy of ours renamed over it.
    bool WriteOver(const QString& target, const std::function<bool(QFileDevice&)>& write)
    {
        return !withoutOwnFolder && platform::system::WriteFileOver(target, folder + CopyName(++copies), write);
    }

    // Takes the lock before any copy, so that no other program takes our files for leftovers; another
    // program may remove the empty folder between its creation and the lock, so it is made again then.
    void Open(const QString& photosFolder)
    {
        lock.setStaleLockTime(kForeignLockMinutes * 60 * 1000);
        for (int attempt = 0; attempt < 5; ++attempt) {
            QDir().mkpath(photosFolder);
            QDir().mkdir(photosFolder + kStagingName);
            if (!platform::system::IsRealFolder(photosFolder + kStagingName)) {
                // A link or a file of that name: nothing of the save goes there.
                withoutOwnFolder = true;
                break;
            }
            if (lock.tryLock(0)) {
                break;
            }
        }
    }

    // Removes its own files, and the staging folder when nothing is left in it; tells of an unusable one.
    void Close()
    {
        RemoveAll();
        if (withoutOwnFolder) {
            TellUnusableStaging(folder);
        } else {
            RemoveEmptyStaging(folder);
        }
    }

    // Its own files by name: the folder is not listed. With keepPlan its plan stays for others to finish.
    void RemoveAll(bool keepPlan = false)
    {
        if (!withoutOwnFolder) {
            for (int number = 0; number <= copies; ++number) {
                platform::system::RemoveName(folder + CopyName(number));
            }
            if (!keepPlan) {
                platform::system::RemoveName(PlanPath());
            }
        }
        staged.clear();
        moves.clear();
        deletions.clear();
        byPrefix = {};
        replaced.clear();
        if (lock.isLocked()) {
            lock.unlock();
        }
    }
};

namespace {

// The prefix reads of saves, after the save has returned: one thread takes every read waiting and reads
// each folder once for all of them, once no save has come for a moment (saves in a row then never
// compete with it), and waits in the middle of its read while a save runs (one that comes meanwhile
// takes what it takes alone). A save's plan and lock stay until its read is done, so a program that ends
// first leaves it to the next open.
class PrefixReads {
public:
    struct Job {
        QString folder;
        platform::system::NameMatch match;
        std::function<void()> done; // after the read: the save's own files go
    };

    ~PrefixReads() { Wait(); }

    void Post(Job job)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        jobs_.push_back(std::move(job));
        quietFrom_ = std::chrono::steady_clock::now() + kQuiet;
        if (running_) {
            wake_.notify_all();
            return;
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }

    // A save (or a delete) of this program begins or ends: the read waits while any runs.
    void SaveBegins()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        ++saving_;
    }
    void SaveEnds()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (--saving_ == 0) {
            wake_.notify_all();
        }
    }

    // Reads at once what is waiting and returns when it is done.
    void Wait()
    {
        std::unique_lock<std::mutex> guard(mutex_);
        hurry_ = true;
        wake_.notify_all();
        idle_.wait(guard, [this] { return !running_; });
        hurry_ = false;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    static constexpr std::chrono::milliseconds kQuiet{500};

    void Run()
    {
        for (;;) {
            std::vector<Job> jobs;
            {
                std::unique_lock<std::mutex> guard(mutex_);
                while (!hurry_ && !jobs_.empty() && std::chrono::steady_clock::now() < quietFrom_) {
                    wake_.wait_until(guard, quietFrom_);
                }
                if (jobs_.empty()) {
                    running_ = false;
                    idle_.notify_all();
                    return;
                }
                jobs.swap(jobs_);
            }
            std::map<QString, platform::system::NameMatch> byFolder;
            for (const Job& job : jobs) {
                platform::system::NameMatch& match = byFolder[job.folder];
                match.prefixes += job.match.prefixes;
                match.stems += job.match.stems;
            }
            for (const auto& [folder, match] : byFolder) {
                RemoveByPrefix(folder, match, false, [this] { WhileSaving(); });
            }
            for (const Job& job : jobs) {
                job.done();
            }
        }
    }

    void WhileSaving()
    {
        std::unique_lock<std::mutex> guard(mutex_);
        if (!hurry_ && saving_ != 0) {
            guard.unlock();
            CallHook(PictureSaveStage::ReadWaits);
            guard.lock();
        }
        wake_.wait(guard, [this] { return hurry_ || saving_ == 0; });
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Job> jobs_;
    std::chrono::steady_clock::time_point quietFrom_;
    bool running_ = false;
    bool hurry_ = false;
    int saving_ = 0;
    std::thread thread_;
};

PrefixReads& BackgroundReads()
{
    static PrefixReads reads;
    return reads;
}

} // namespace

PictureCopyError::PictureCopyError(QString source, QString target, bool refused)
    : std::runtime_error("picture file could not be copied: " + source.toStdString()), source_(std::move(source)),
      target_(std::move(target)), refused_(refused)
{
}

PictureCopyError PictureCopyError::NameTaken(const QString& target)
{
    PictureCopyError error(QString(), target);
    error.nameTaken_ = true;
    return error;
}

QString PictureCopyError::messageKey() const
{
    return nameTaken_ ? QStringLiteral("Pic8") : refused_ ? QStringLiteral("Pic4") : QStringLiteral("Pic2");
}

namespace {

// The file a picture path names, once a save of another program that committed rows naming it and has not
// put it in place is finished (or, while it runs, its copy); empty when there is none.
QString PlacedOrPendingPicture(const QString& path)
{
    const QString file = platform::system::FindFileIgnoringCase(path);
    if (!file.isEmpty() || path.isEmpty()) {
        return file;
    }
    const QFileInfo named(path);
    const QString name = named.fileName();
    const QHash<QString, QString> running = FinishPendingPictures(
        named.absolutePath(), [&](const QString& target) { return target.compare(name, Qt::CaseInsensitive) == 0; });
    const QString placed = platform::system::FindFileIgnoringCase(path);
    return placed.isEmpty() ? running.value(name.toLower()) : placed;
}

} // namespace

QString ExistingPicture(const QString& path)
{
    const QString file = PlacedOrPendingPicture(path);
    if (!file.isEmpty() || path.isEmpty()) {
        return file;
    }
    // A save of another program since this one loaded the appraisal put the picture under its version's
    // name, its move perhaps still pending.
    const QString carried = CarriedPicturePath(path);
    return carried.isEmpty() ? QString() : PlacedOrPendingPicture(carried);
}

QString PictureExtension(const QString& source)
{
    // Only the file-name part counts: a dot in a folder name is no extension.
    return appshell::GetFileNameExtension(source);
}

QStringList WithExtensionCases(const QString& name)
{
    const QString extension = PictureExtension(name);
    const QString stem = name.left(name.size() - extension.size());
    QStringList names{name, stem + extension.toLower(), stem + extension.toUpper()};
    names.removeDuplicates();
    return names;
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
        RefuseOtherThanFiles(sourcePath);
        if (save != nullptr) {
            save->missing_.append(sourcePath);
        }
        return PlaceResult::SourceMissing;
    }
    if (SameFile(source, target)) {
        return PlaceResult::AlreadyInPlace;
    }
    if (!appshell::IsPictureSource(source)) {
        throw PictureCopyError(source, target, true);
    }
    if (stageable) {
        PictureSave::Staging& staging = save->staging();
        const QString name = staging.CopyIn(source);
        staging.staged.insert(sourcePath, name);
        staging.moves.push_back({name, targetInfo.fileName()});
        return PlaceResult::Copied;
    }
    if (!CopyPictureFile(source, target)) {
        throw PictureCopyError(source, target);
    }
    return PlaceResult::Copied;
}

bool WritePictureFile(const QString& target, const std::function<bool(QFileDevice&)>& write)
{
    const QString folder = WithSlash(QFileInfo(target).absolutePath());
    PictureSave::Staging own(NewSessionId(), folder);
    own.Open(folder);
    const bool written = own.WriteOver(target, write);
    own.Close();
    return written;
}

bool CopyPictureFile(const QString& source, const QString& target)
{
    return WritePictureFile(target, [&](QFileDevice& out) { return platform::system::CopyFileData(source, out); });
}

PictureSave::PictureSave(const QString& photosFolder) : folder_(WithSlash(photosFolder)), outer_(runningSave)
{
    runningSave = this;
    BackgroundReads().SaveBegins();
}

PictureSave::~PictureSave()
{
    Abandon();
    runningSave = outer_;
    BackgroundReads().SaveEnds();
}

PictureSave::Staging& PictureSave::staging()
{
    if (!staging_) {
        staging_ = std::make_shared<Staging>(NewSessionId(), folder_);
        staging_->Open(folder_);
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
        RefuseOtherThanFiles(sourcePath);
        missing_.append(sourcePath);
        return QString();
    }
    if (!appshell::IsPictureSource(source)) {
        throw PictureCopyError(source, QString(), true);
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

void PictureSave::DeletePictureFiles(int32_t jewelryId)
{
    const int32_t clientId = curClient.numClient_ID;
    if (jewelryId >= 0) {
        staging().byPrefix.prefixes.append(AppraisalFilePrefix(clientId, jewelryId));
        staging().replaced.push_back(
            {QStringLiteral("2Jewelry"), KeyCondition({{"numClient_ID", clientId}, {"numJewelry_ID", jewelryId}})});
        return;
    }
    DeleteStemAfterCommit(QString::number(clientId));
    staging().byPrefix.prefixes.append(QString::number(clientId) + QLatin1Char('_'));
    staging().replaced.push_back({QStringLiteral("1Clients"), KeyCondition({{"numClient_ID", clientId}})});
}

void PictureSave::DeleteStemAfterCommit(const QString& stem)
{
    if (!stem.isEmpty()) {
        staging().byPrefix.stems.append(stem);
    }
}

void PictureSave::Prepare(const QString& table, const QString& condition)
{
    if (staging_) {
        // A rename onto a folder fails after the commit, when nothing can be undone any more.
        for (const Move& move : staging_->moves) {
            if (NameTakenForPicture(folder_ + move.target)) {
                throw PictureCopyError::NameTaken(folder_ + move.target);
            }
        }
    }
    if (staging_ && !staging_->withoutOwnFolder && staging_->HasWork()) {
        staging_->planTable = table;
        staging_->planCondition = condition;
        const QString path = staging_->PlanPath();
        const bool prepared = WritePlanFile(staging_->folder, staging_->id, PlanText(staging_->AsPlan()));
        if (!staging_->moves.empty()) {
            // The copies and the plan, data and names, on the disk before the commit whose rows name the
            // pictures: each of them, then the staging folder, and nothing else of the disk. Without them a
            // save cut off after the commit would lose its pictures; a delete's files are removed after the
            // commit all the same.
            QStringList written;
            for (const Move& move : staging_->moves) {
                written.append(staging_->folder + move.temporary);
            }
            written.append(path);
            written.removeDuplicates();
            if (!prepared || !platform::system::FlushFilesToDisk(written)) {
                throw PictureCopyError(path, path);
            }
        }
    }
    CallHook(PictureSaveStage::BeforeCommit);
}

void PictureSave::PrepareStamped()
{
    if (staging_ && !staging_->withoutOwnFolder && staging_->HasWork()) {
        WriteStamp(staging_->id, staging_->folder);
        Prepare(kParameterTable, StampCondition(staging_->id));
        return;
    }
    CallHook(PictureSaveStage::BeforeCommit);
}

void PictureSave::Finish(platform::jet::Workspace& workspace, FolderRead read)
{
    std::shared_ptr<Staging> staging = std::move(staging_);
    const QString folder = folder_;
    workspace.WhenSettled([staging, folder, read](bool committed) {
        auto close = [staging] {
            staging->RemoveAll();
            if (!staging->withoutOwnFolder) {
                RemoveEmptyStaging(staging->folder);
            }
        };
        if (!staging) {
            if (committed) {
                CallHook(PictureSaveStage::AfterCommit);
            }
            return;
        }
        if (staging->withoutOwnFolder) {
            TellUnusableStaging(staging->folder);
        }
        if (!committed) {
            close();
            return;
        }
        CallHook(PictureSaveStage::AfterCommit);
        // Pictures of the deleted items that another program's save has yet to put in place would come
        // after the read below and belong to no row: that save is finished (or waited for) first.
        if (!staging->byPrefix.isEmpty()) {
            FinishPendingPictures(folder,
                                  [match = staging->byPrefix](const QString& name) { return Takes(match, name); });
        }
        // While a backup takes the files its copy of the rows names, the files of the items this save
        // replaced or deleted stay: its plan keeps them for the end of the hold.
        const bool wait = !staging->withoutOwnFolder && DeletionsWait(folder, staging->AsPlan());
        const auto newCopy = [&staging] { return staging->CopyName(++staging->copies); };
        CarryOut(folder, staging->folder, staging->moves, wait ? QStringList() : staging->deletions, newCopy);
        if (wait) {
            if (LeaveDeletions(folder, staging->id, staging->AsPlan())) {
                staging->RemoveAll(true);
                return;
            }
            CarryOut(folder, staging->folder, {}, staging->deletions, newCopy);
        }
        if (read == FolderRead::AfterReturn && !staging->byPrefix.isEmpty()) {
            BackgroundReads().Post({folder, staging->byPrefix, close});
            return;
        }
        RemoveByPrefix(folder, staging->byPrefix, true);
        close();
    });
}

void PictureSave::Abandon()
{
    if (staging_) {
        staging_->Close();
        staging_.reset();
    }
}

void WaitForPictureCleanup()
{
    BackgroundReads().Wait();
}

SharedFolderRead::SharedFolderRead()
{
    if (sharedNames == nullptr) {
        own_ = std::make_unique<Names>();
        sharedNames = own_.get();
    }
}

SharedFolderRead::~SharedFolderRead()
{
    if (own_) {
        sharedNames = nullptr;
    }
}

namespace {

MissingPictures* gatheredMissing = nullptr;

} // namespace

MissingPictures::MissingPictures() : outer_(gatheredMissing)
{
    gatheredMissing = this;
}

MissingPictures::~MissingPictures()
{
    gatheredMissing = outer_;
}

void PictureSave::ReportMissing() const
{
    if (missing_.isEmpty()) {
        return;
    }
    if (gatheredMissing != nullptr) {
        for (const QString& file : missing_) {
            if (!gatheredMissing->files_.contains(file)) {
                gatheredMissing->files_.append(file);
            }
        }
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

namespace {

// The files of one save in the staging folder, from one listing.
struct Session {
    bool plan = false;
    platform::system::EntryKind planKind = platform::system::EntryKind::File;
    QStringList files; // its copies, and its plan when it has one; the lock goes with its unlock
    int lastCopy = 0;  // the highest number of its copies
};

// The saves of the staging folder by id. Only names of a save's own form count; a folder or anything but
// a file or link of such a name is noted in leftAlone.
std::map<QString, Session> ListSessions(const QString& stagingFolder, QStringList* leftAlone)
{
    std::map<QString, Session> sessions;
    for (const platform::system::FolderEntry& entry : platform::system::ListFolder(stagingFolder)) {
        const QRegularExpressionMatch own = kSessionFileName.match(entry.name);
        if (!own.hasMatch()) {
            continue;
        }
        if (entry.kind == platform::system::EntryKind::Folder || entry.kind == platform::system::EntryKind::Other) {
            if (leftAlone != nullptr) {
                leftAlone->append(stagingFolder + entry.name);
            }
            continue;
        }
        if (own.captured(2) == kHoldSuffix) {
            continue; // a backup's (HoldLive)
        }
        Session& session = sessions[own.captured(1)];
        if (own.captured(2) == kPlanSuffix) {
            session.plan = true;
            session.planKind = entry.kind;
        }
        if (own.captured(2) != kLockSuffix) {
            session.files.append(entry.name);
        }
        if (own.captured(2).startsWith(QLatin1Char('-'))) {
            session.lastCopy = std::max(session.lastCopy, own.captured(2).mid(1).chopped(4).toInt());
        }
    }
    return sessions;
}

// A plan of the staging folder as written, when it is a plain file that reads as one.
bool ReadPlanFile(const QString& stagingFolder, const QString& id, Plan& plan)
{
    const std::optional<QByteArray> text = platform::system::ReadPlainFile(stagingFolder + id + kPlanSuffix);
    return text && ReadPlan(*text, id, stagingFolder, plan);
}

bool RowThere(const platform::jet::Database& database, const QString& table, const QString& condition)
{
    platform::jet::Recordset rows = database.OpenRecordset(table, condition, QString());
    const bool there = !rows.IsEOF();
    rows.Close();
    return there;
}

enum class Settled { Done, Undecided };

// With the lock of a save whose program has ended: its plan carried out when its rows were committed;
// where they were not (or were, and were deleted since), the files of the rows it replaced still go once
// none of those rows is there, and its copies are dropped. Undecided (nothing touched) when the database
// cannot tell now (busy or unreadable); a plan that cannot be carried out is noted in refused. Its files
// are listed here, under the lock: a save that ended after the caller's listing has removed its own and
// leaves nothing to settle.
Settled SettleEndedSession(const platform::jet::Database& database, const QString& folder, const QString& id,
                           QStringList& refused)
{
    const QString stagingFolder = folder + kStagingFolder;
    const QString planPath = stagingFolder + id + kPlanSuffix;
    const std::map<QString, Session> now = ListSessions(stagingFolder, nullptr);
    const auto found = now.find(id);
    if (found == now.end()) {
        return Settled::Done;
    }
    const Session& session = found->second;
    if (session.plan && session.planKind != platform::system::EntryKind::File) {
        refused.append(planPath); // a link is no plan a save wrote
    } else if (session.plan) {
        Plan plan;
        if (!ReadPlanFile(stagingFolder, id, plan)) {
            refused.append(planPath);
        } else {
            bool committed = false;
            bool replacedGone = false;
            try {
                committed = plan.deletionsLeft || RowThere(database, plan.table, plan.condition);
                replacedGone = !committed && !plan.replaced.empty();
                for (const RowName& row : plan.replaced) {
                    replacedGone = replacedGone && !RowThere(database, row.table, row.condition);
                }
            } catch (const platform::jet::JetError& error) {
                if (!IsPlanFault(error.number())) {
                    return Settled::Undecided; // the next open tries again
                }
                refused.append(planPath); // a table or condition that no save writes
                committed = replacedGone = false;
            }
            if (committed || replacedGone) {
                int copies = session.lastCopy;
                const auto newCopy = [&] { return CopyName(id, ++copies); };
                const bool wait = DeletionsWait(folder, plan);
                CarryOut(folder, stagingFolder, committed ? plan.moves : std::vector<Move>{},
                         wait ? QStringList() : plan.deletions, newCopy);
                if (wait && LeaveDeletions(folder, id, plan)) {
                    for (const QString& name : session.files) {
                        if (name != id + kPlanSuffix) {
                            platform::system::RemoveName(stagingFolder + name);
                        }
                    }
                    return Settled::Done;
                }
                if (wait) {
                    CarryOut(folder, stagingFolder, {}, plan.deletions, newCopy);
                }
                RemoveByPrefix(folder, plan.byPrefix);
            }
        }
    }
    for (const QString& name : session.files) {
        platform::system::RemoveName(stagingFolder + name);
    }
    return Settled::Done;
}

// The lock of a save; a save of another computer counts as ended after an hour.
std::unique_ptr<QLockFile> SessionLock(const QString& stagingFolder, const QString& id)
{
    auto lock = std::make_unique<QLockFile>(stagingFolder + id + kLockSuffix);
    lock->setStaleLockTime(kForeignLockMinutes * 60 * 1000);
    return lock;
}

QString CleanFolder(const QString& folder)
{
    return WithSlash(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

} // namespace

void RecoverPictureSaves(const QString& photosFolder)
{
    // Every program opens its appraisal database through here: from now on a picture that a save of
    // another program left pending is finished wherever it is read.
    appshell::SetPendingPictureFinder(ExistingPicture);
    const QString folder = WithSlash(photosFolder);
    const QString stagingFolder = folder + kStagingFolder;
    const QString stagingPath = folder + kStagingName;
    if (!platform::system::IsRealFolder(stagingPath)) {
        if (QFileInfo(stagingPath).isSymLink() || QFileInfo::exists(stagingPath)) {
            TellUnusableStaging(stagingFolder);
        }
        return;
    }
    // One listing; only files and links of a save's own names are removed (a link goes itself, never what
    // it points to).
    QStringList leftAlone;
    const std::map<QString, Session> sessions = ListSessions(stagingFolder, &leftAlone);
    CallHook(PictureSaveStage::SavesListed);
    QStringList refused;
    for (const auto& [id, session] : sessions) {
        RemoveTornLock(stagingFolder + id + kLockSuffix);
        const std::unique_ptr<QLockFile> lock = SessionLock(stagingFolder, id);
        if (!lock->tryLock(0)) {
            continue; // its program is still saving
        }
        SettleEndedSession(ActiveDatabase(), folder, id, refused);
        lock->unlock();
    }
    RemoveEmptyStaging(stagingFolder);
    if (!refused.isEmpty()) {
        appshell::ShowWarning(QStringLiteral("Pic5"), refused.join(QLatin1Char('\r')));
    }
    if (!leftAlone.isEmpty()) {
        appshell::ShowWarning(QStringLiteral("Pic7"), leftAlone.join(QLatin1Char('\r')));
    }
}

QHash<QString, QString> FinishPendingPictures(const QString& photosFolder,
                                              const std::function<bool(const QString& name)>& wanted)
{
    QHash<QString, QString> running;
    // Only the folder of the database in use: whether a save's rows were committed is told by its rows.
    if (!dbAppraise.IsOpen() || photosFolder.isEmpty()) {
        return running;
    }
    const QString folder = CleanFolder(photosFolder);
    if (folder != CleanFolder(QFileInfo(dbAppraise.Path()).absolutePath() + QStringLiteral("/PHOTOS"))) {
        return running;
    }
    const QString stagingFolder = folder + kStagingFolder;
    if (!platform::system::IsRealFolder(folder + kStagingName)) {
        return running;
    }
    const bool mayWait = dbAppraise.GetWorkspace().TransactionLevel() == 0;
    QStringList refused;
    bool settled = false;
    for (const auto& [id, session] : ListSessions(stagingFolder, nullptr)) {
        Plan plan;
        if (!session.plan || OwnSessions(id) || !ReadPlanFile(stagingFolder, id, plan)) {
            continue; // a save of this process, one without a plan (nothing committed), or one for the next open
        }
        std::vector<Move> pending;
        for (const Move& move : plan.moves) {
            if (wanted(move.target) && platform::system::FindFileIgnoringCase(folder + move.target).isEmpty()) {
                pending.push_back(move);
            }
        }
        if (pending.empty()) {
            continue;
        }
        auto inPlace = [&] {
            return std::all_of(pending.begin(), pending.end(), [&](const Move& move) {
                return !platform::system::FindFileIgnoringCase(folder + move.target).isEmpty();
            });
        };
        const std::unique_ptr<QLockFile> lock = SessionLock(stagingFolder, id);
        bool ended = lock->tryLock(0);
        if (!ended && mayWait) {
            // Its program is between its commit and its moves: they come at once.
            CallHook(PictureSaveStage::WaitsForAnother);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(kPendingPictureWaitSeconds);
            while (!inPlace() && !(ended = lock->tryLock(0)) && std::chrono::steady_clock::now() < until) {
                QThread::msleep(20);
            }
        }
        if (ended) {
            // Its program has ended (or finished meanwhile: then nothing of it is left).
            settled = SettleEndedSession(dbAppraise, folder, id, refused) == Settled::Done || settled;
            lock->unlock();
        } else if (!inPlace()) {
            for (const Move& move : pending) {
                running.insert(move.target.toLower(), stagingFolder + move.temporary);
            }
        }
    }
    if (settled) {
        RemoveEmptyStaging(stagingFolder);
    }
    if (!refused.isEmpty()) {
        appshell::ShowWarning(QStringLiteral("Pic5"), refused.join(QLatin1Char('\r')));
    }
    return running;
}

PictureHold::PictureHold(const QString& photosFolder) : folder_(CleanFolder(photosFolder))
{
    // A folder without PHOTOS has no save to hold.
    QDir().mkdir(folder_ + kStagingName);
    if (!platform::system::IsRealFolder(folder_ + kStagingName)) {
        return; // a link or a file there: no hold, and nothing is written there
    }
    auto lock = std::make_unique<QLockFile>(folder_ + kStagingFolder + NewSessionId() + kHoldSuffix);
    lock->setStaleLockTime(kForeignLockMinutes * 60 * 1000);
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
    }
}

PictureHold::~PictureHold()
{
    Release();
}

void PictureHold::Release()
{
    if (!lock_) {
        return;
    }
    lock_->unlock();
    lock_.reset();
    if (HoldLive(folder_)) {
        return; // another backup's hold: its end finishes them
    }
    const QString stagingFolder = folder_ + kStagingFolder;
    QStringList refused;
    for (const auto& [id, session] : ListSessions(stagingFolder, nullptr)) {
        Plan plan;
        if (!session.plan || OwnSessions(id) || !ReadPlanFile(stagingFolder, id, plan) || !plan.deletionsLeft) {
            continue; // only plans of committed rows with their deletions left need no database
        }
        const std::unique_ptr<QLockFile> lock = SessionLock(stagingFolder, id);
        if (lock->tryLock(0)) {
            SettleEndedSession(dbAppraise, folder_, id, refused);
            lock->unlock();
        }
    }
    RemoveEmptyStaging(stagingFolder);
}

QString StagedPictureFor(const QString& photosFolder, const QString& name, const platform::jet::Database& rows)
{
    const QString folder = CleanFolder(photosFolder);
    const QString stagingFolder = folder + kStagingFolder;
    if (!platform::system::IsRealFolder(folder + kStagingName)) {
        return QString();
    }
    for (const auto& [id, session] : ListSessions(stagingFolder, nullptr)) {
        Plan plan;
        if (!session.plan || !ReadPlanFile(stagingFolder, id, plan)) {
            continue;
        }
        for (const Move& move : plan.moves) {
            if (move.target.compare(name, Qt::CaseInsensitive) != 0) {
                continue;
            }
            try {
                if (RowThere(rows, plan.table, plan.condition)) {
                    return stagingFolder + move.temporary;
                }
            } catch (const platform::jet::JetError&) {
                // Not a plan these rows can tell: not theirs.
            }
        }
    }
    return QString();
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
