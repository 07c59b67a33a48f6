// Pictures of a save: copied before the transaction, put in place after the commit, never lost by a
// rollback or by a process that ends at any moment of the save.

#include "RowsFixture.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appshell/CommonDialogs.h"
#include "platform/ui/FatalExit.h"

#include "platform/jet/Database.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QRegularExpression>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <functional>
#include <atomic>
#include <chrono>
#include <thread>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rowstest {
namespace {

class PictureSaveTest : public RowsTest {
protected:
    QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }

    QStringList StagingFiles() const
    {
        return QDir(photos + QStringLiteral("~saving")).entryList(QDir::Files | QDir::Hidden);
    }

    // A stored appraisal of curClient with two photos and a diamond with a picture.
    void StoreAppraisal()
    {
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        curJewelry.txtCertNo = QStringLiteral("C-1");
        numPhotoCount = 2;
        arrJewelryPhotos.assign(3, PhotoRecord{});
        arrJewelryPhotos[1].txtPicture = MakePicture(QStringLiteral("a.jpg"), "first version 1");
        arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("b.jpg"), "first version 2");
        ClearCurrentStone();
        curGem.arrGemPhotos[0].txtPicture = MakePicture(QStringLiteral("s.jpg"), "first stone");
        numDiamondCount = 1;
        arrDiamonds = {GemRecord{}, curGem};
        ASSERT_TRUE(SaveAppraisal());
    }

    // Runs work in a child process on the database opened again there. The child tells through fd when
    // it may be stopped (arrange sets that up; it writes at once when it returns true); then stop(child)
    // ends it in the parent, and the database is opened as the next program start does. A child that
    // ends by itself exits with endCode.
    void RunChild(const std::function<bool(int fd)>& arrange, const std::function<void()>& work, int endCode,
                  const std::function<void(pid_t)>& stop)
    {
        WaitForPictureCleanup(); // no thread of this process is inside a read at the fork
        dbAppraise.Close();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            try {
                dbAppraise = platform::jet::Database::Open(dbPath);
                if (arrange(ready[1]) && write(ready[1], "r", 1) != 1) {
                    _exit(2);
                }
                work();
                WaitForPictureCleanup(); // a save's read of the folder after it returned
            } catch (...) {
                _exit(3);
            }
            _exit(endCode);
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child never reached the moment";
        close(ready[0]);
        stop(child);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        OpenAppraisalDatabase(dbPath);
    }

    // Kills the child when it reaches the given moment.
    void RunKilledAt(PictureSaveStage stage, const std::function<void()>& work)
    {
        auto atStage = [stage](int fd) {
            SetPictureSaveHook([stage, fd](PictureSaveStage reached) {
                if (reached == stage) {
                    if (write(fd, "r", 1) != 1) {
                        _exit(2);
                    }
                    pause();
                }
            });
            return false;
        };
        RunChild(atStage, work, 4 /* the work ran past the moment */, [](pid_t child) { kill(child, SIGKILL); });
    }

    // Kills the child the delay after its open (a child done by then just ends; a negative delay lets it
    // end); how long it ran.
    std::chrono::microseconds RunKilledAfter(std::chrono::microseconds delay, const std::function<void()>& work)
    {
        std::chrono::microseconds ran{0};
        RunChild([](int) { return true; }, work, 0, [&](pid_t child) {
            const auto started = std::chrono::steady_clock::now();
            if (delay.count() >= 0) {
                std::this_thread::sleep_for(delay);
                kill(child, SIGKILL);
            } else {
                siginfo_t info{};
                waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT); // left for RunChild to reap
            }
            ran = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        });
        return ran;
    }

    // Kills the child at a random moment within the time its first run took; attempt 0 is that run,
    // which is not killed.
    void RunKilledAtRandom(int attempt, std::mt19937& random, std::chrono::microseconds& whole,
                           const std::function<void()>& work)
    {
        const std::chrono::microseconds delay(
            attempt == 0 ? -1 : std::uniform_int_distribution<int64_t>(0, whole.count() * 13 / 10)(random));
        const std::chrono::microseconds ran = RunKilledAfter(delay, work);
        if (attempt == 0) {
            whole = ran;
        }
    }

    // Saves a new version of the stored appraisal (with a new second photo) in a child process that is
    // killed at the given moment.
    void SaveNewVersionAndKillAt(PictureSaveStage stage)
    {
        arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("c.jpg"), "second version 2");
        const int32_t stored = curJewelry.numJewelry_ID;
        RunKilledAt(stage, [&] { SaveAppraisal(stored); });
    }

    bool StagingFolderExists() const { return QDir(photos + QStringLiteral("~saving")).exists(); }

    // The appraisal of StoreAppraisal, loaded, with every picture it names.
    void ExpectLoadedWithPictures(int32_t jewelryId, const QByteArray& secondPhoto)
    {
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        curJewelry.numJewelry_ID = jewelryId;
        ASSERT_TRUE(LoadAppraisal(photos));
        ASSERT_EQ(numPhotoCount, 2);
        EXPECT_EQ(Bytes(arrJewelryPhotos[1].txtPicture), QByteArray("first version 1"));
        EXPECT_EQ(Bytes(arrJewelryPhotos[2].txtPicture), secondPhoto);
        ASSERT_EQ(numDiamondCount, 1);
        EXPECT_EQ(Bytes(arrDiamonds[1].arrGemPhotos[0].txtPicture), QByteArray("first stone"));
    }

    // The appraisal stored now, loaded, with every picture it names.
    void ExpectStoredAppraisalWithPictures(int32_t jewelryId, const QByteArray& secondPhoto)
    {
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 1);
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = %1").arg(jewelryId)), 1);
        ExpectLoadedWithPictures(jewelryId, secondPhoto);
        if (HasFatalFailure()) {
            return;
        }
        // Only the pictures of the stored version are in the folder, and no copy is left over.
        EXPECT_EQ(PhotoFiles().size(), 3) << PhotoFiles().join(' ').toStdString();
        EXPECT_TRUE(StagingFiles().isEmpty()) << StagingFiles().join(' ').toStdString();
        EXPECT_FALSE(StagingFolderExists());
    }
};

TEST_F(PictureSaveTest, AProcessKilledBeforeTheCommitLeavesTheLastCommittedAppraisalWithItsPictures)
{
    StoreClient(QStringLiteral("Killed"));
    StoreAppraisal();
    const int32_t stored = curJewelry.numJewelry_ID;
    SaveNewVersionAndKillAt(PictureSaveStage::BeforeCommit);
    ExpectStoredAppraisalWithPictures(stored, "first version 2");
}

TEST_F(PictureSaveTest, AProcessKilledAfterTheCommitLeavesTheNewAppraisalWithItsPictures)
{
    StoreClient(QStringLiteral("Killed"));
    StoreAppraisal();
    const int32_t stored = curJewelry.numJewelry_ID;
    SaveNewVersionAndKillAt(PictureSaveStage::AfterCommit);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = %1").arg(stored)), 0);
    const int32_t saved = stored + 1;
    ExpectStoredAppraisalWithPictures(saved, "second version 2");
    EXPECT_TRUE(arrJewelryPhotos[2].txtPicture.contains(QStringLiteral("_%1_2.jpg").arg(saved)));
}

TEST_F(PictureSaveTest, NoCopyIsMadeWhileTheWriteLockIsHeld)
{
    StoreClient(QStringLiteral("Lock"));
    StoreAppraisal();
    int copiesBeforeCommit = -1;
    int placedBeforeCommit = -1;
    SetPictureSaveHook([&](PictureSaveStage stage) {
        if (stage == PictureSaveStage::BeforeCommit) {
            copiesBeforeCommit = static_cast<int>(StagingFiles().filter(QStringLiteral(".tmp")).size());
            placedBeforeCommit = static_cast<int>(PhotoFiles().size());
        }
    });
    ASSERT_TRUE(SaveAppraisal(curJewelry.numJewelry_ID));
    WaitForPictureCleanup(); // the plan stays until the replaced version's prefix is read
    SetPictureSaveHook({});
    EXPECT_EQ(copiesBeforeCommit, 3) << "every picture was copied before the commit";
    EXPECT_EQ(placedBeforeCommit, 3) << "only the stored version's pictures were in place before the commit";
    EXPECT_EQ(PhotoFiles().size(), 3);
    EXPECT_FALSE(StagingFolderExists()) << "no empty staging folder is left behind";
}

TEST_F(PictureSaveTest, OpeningRemovesTheLeftoversOfEndedSavesButNotTheCopiesOfARunningOne)
{
    QDir().mkpath(photos + QStringLiteral("~saving"));
    Touch(photos + QStringLiteral("~saving/00005e1f00005e1f-1.tmp")); // a save that ended before its plan was written
    {
        PictureSave running(photos);
        ASSERT_FALSE(running.Stage(MakePicture(QStringLiteral("a.jpg"))).isEmpty());
        const QStringList copies = StagingFiles();
        ASSERT_EQ(copies.size(), 3) << copies.join(' ').toStdString(); // the leftover, the lock, the copy
        RecoverPictureSaves(photos);
        EXPECT_EQ(StagingFiles().size(), 2) << "the running save keeps its lock and its copy";
        EXPECT_FALSE(StagingFiles().contains(QStringLiteral("00005e1f00005e1f-1.tmp")));
    }
    EXPECT_TRUE(StagingFiles().isEmpty()) << "a save that never finished removes its copies";
}

// A lock left empty by a kill while it was written holds its save's files only until it is a minute old.
TEST_F(PictureSaveTest, AnEmptyLockOfAKilledSaveHoldsItsFilesForAMinuteOnly)
{
    const QString staging = photos + QStringLiteral("~saving/");
    QDir().mkpath(staging);
    for (const char* id : {"00000000000000e1", "00000000000000e2"}) {
        QFile(staging + id + QStringLiteral(".lock")).open(QIODevice::WriteOnly);
        Touch(staging + id + QStringLiteral("-1.tmp"));
    }
    QFile old(staging + QStringLiteral("00000000000000e1.lock"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    old.close();
    RecoverPictureSaves(photos);
    EXPECT_EQ(StagingFiles(), Sorted({QStringLiteral("00000000000000e2-1.tmp"), QStringLiteral("00000000000000e2.lock")}));
}

TEST_F(PictureSaveTest, ARolledBackClientWriteLeavesEveryPictureAsItWas)
{
    // A client whose picture is <id>.jpg.
    StoreClient(QStringLiteral("Own"));
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("own.jpg"), "own picture");
    ASSERT_TRUE(UpdateClient());
    const QString own = photos + QString::number(curClient.numClient_ID) + QStringLiteral(".jpg");
    ASSERT_EQ(Bytes(own), QByteArray("own picture"));

    // An update with a new picture of the same type that fails after the copy: the own picture stays.
    curClient.txtPicture = MakePicture(QStringLiteral("new.jpg"), "new picture");
    curClient.txtSalut = QString(30, QLatin1Char('x')); // wider than the column
    ui->messages.pressEnter();
    EXPECT_THROW(UpdateClient(), platform::ui::FatalErrorException);
    EXPECT_EQ(Bytes(own), QByteArray("own picture"));
    EXPECT_EQ(PhotoFiles(), QStringList{QFileInfo(own).fileName()});

    // An add that fails leaves no picture under the id that can come again.
    curClient.numClient_ID = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("other.png"), "other");
    ui->messages.pressEnter();
    EXPECT_THROW(AddClient(), platform::ui::FatalErrorException);
    EXPECT_EQ(PhotoFiles(), QStringList{QFileInfo(own).fileName()});
    EXPECT_TRUE(StagingFiles().isEmpty());

    // The same update that succeeds replaces the picture.
    curClient = ClientRecord{};
    curClient.numClient_ID = QFileInfo(own).baseName().toInt();
    ASSERT_TRUE(ReadClientPictureAndNotes(photos));
    curClient.txtLast = QStringLiteral("Own");
    curClient.txtPicture = MakePicture(QStringLiteral("new.jpg"), "new picture");
    ASSERT_TRUE(UpdateClient());
    EXPECT_EQ(Bytes(own), QByteArray("new picture"));
    EXPECT_TRUE(StagingFiles().isEmpty());
}

// The client row as stored: its zip (which each save below changes) and its picture name.
struct StoredClient {
    QString zip;
    QString picture;
};

// A client saved again and again, each time with a new zip and a new picture (mostly of the same type,
// sometimes of another type or none), in a child process killed just before or just after the commit,
// half of the saves inside the client step's own transaction. After every kill the next open leaves the
// row of the last committed save with exactly its picture.
TEST_F(PictureSaveTest, ClientSavesKilledBeforeAndAfterTheirCommitLoseNothing)
{
    const int32_t id = StoreClient(QStringLiteral("Killed"));
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("v0.jpg"), "version 0");
    curClient.txtZip = QStringLiteral("0");
    ASSERT_TRUE(UpdateClient());
    auto stored = [&] {
        platform::jet::Recordset row = dbAppraise.OpenRecordset(QStringLiteral("1Clients"),
                                                                QStringLiteral("numClient_ID = %1").arg(id), QString());
        return StoredClient{ReadText(row, QStringLiteral("txtZip")), ReadText(row, QStringLiteral("txtPicture"))};
    };
    int committed = 0;
    QString committedExtension = QStringLiteral(".jpg");
    constexpr int kKills = 32;
    for (int attempt = 1; attempt <= kKills; ++attempt) {
        const PictureSaveStage stage =
            attempt % 2 == 1 ? PictureSaveStage::BeforeCommit : PictureSaveStage::AfterCommit;
        const bool insideClientStep = (attempt / 2) % 2 == 0;
        const QString extension = attempt % 8 == 4 ? QStringLiteral(".png") : attempt % 8 == 0 ? QString() : ".jpg";
        curClient.txtZip = QString::number(attempt);
        curClient.numPicture = extension.isEmpty() ? 0 : -1;
        curClient.txtPicture = extension.isEmpty() ? QString()
                                                   : MakePicture(QStringLiteral("v%1").arg(attempt) + extension,
                                                                 QStringLiteral("version %1").arg(attempt).toUtf8());
        RunKilledAt(stage, [&] {
            platform::jet::Workspace& workspace = dbAppraise.GetWorkspace();
            if (insideClientStep) {
                workspace.BeginTrans();
            }
            UpdateClient();
            if (insideClientStep) {
                workspace.CommitTrans();
            }
        });
        if (HasFatalFailure()) {
            return;
        }
        if (stage == PictureSaveStage::AfterCommit) {
            committed = attempt;
            committedExtension = extension;
        }
        const StoredClient row = stored();
        const std::string where = "attempt " + std::to_string(attempt);
        EXPECT_EQ(row.zip, QString::number(committed)) << where;
        if (committedExtension.isEmpty()) {
            EXPECT_TRUE(row.picture.isEmpty()) << where;
            EXPECT_EQ(PhotoFiles(), QStringList()) << where;
        } else {
            const QString name = QString::number(id) + committedExtension;
            EXPECT_EQ(row.picture, name) << where;
            EXPECT_EQ(PhotoFiles(), QStringList{name}) << where;
            EXPECT_EQ(Bytes(photos + name), QStringLiteral("version %1").arg(committed).toUtf8()) << where;
        }
        EXPECT_FALSE(StagingFolderExists()) << where;
    }
}

// Inside the client step's transaction the new picture waits for that transaction: rolled back, the
// stored picture stays.
TEST_F(PictureSaveTest, AClientPictureWaitsForTheOutermostCommit)
{
    StoreClient(QStringLiteral("Outer"));
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("old.jpg"), "old");
    ASSERT_TRUE(UpdateClient());
    const QString own = photos + curClient.txtPicture;
    platform::jet::Workspace& workspace = dbAppraise.GetWorkspace();
    for (const bool commit : {false, true}) {
        curClient.txtPicture = MakePicture(QStringLiteral("new.jpg"), "new");
        workspace.BeginTrans();
        ASSERT_TRUE(UpdateClient());
        EXPECT_EQ(Bytes(own), QByteArray("old")) << "nothing is in place before the outer commit";
        if (commit) {
            workspace.CommitTrans();
        } else {
            workspace.Rollback();
        }
        EXPECT_EQ(Bytes(own), commit ? QByteArray("new") : QByteArray("old")) << commit;
        EXPECT_FALSE(StagingFolderExists()) << commit;
    }
}

// A delete stopped after its commit has its files removed at the next open; stopped before, it keeps
// the appraisal and its files.
TEST_F(PictureSaveTest, AnAppraisalDeleteKilledAroundItsCommitLeavesRowsAndFilesAlike)
{
    StoreClient(QStringLiteral("Delete"));
    StoreAppraisal();
    const int32_t stored = curJewelry.numJewelry_ID;
    for (const PictureSaveStage stage : {PictureSaveStage::BeforeCommit, PictureSaveStage::AfterCommit}) {
        RunKilledAt(stage, [&] { DeleteAppraisal(stored); });
        if (HasFatalFailure()) {
            return;
        }
        const bool deleted = stage == PictureSaveStage::AfterCommit;
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), deleted ? 0 : 1);
        EXPECT_EQ(PhotoFiles().size(), deleted ? 0u : 3u) << PhotoFiles().join(' ').toStdString();
        EXPECT_FALSE(StagingFolderExists());
    }
}

// Plans written by hand into the staging folder: only one that names its own temporary files, plain
// names of PHOTOS and prefixes of an item is carried out; the others are dropped with their files and
// reported once. Names not of a save's own form, and folders of that form, stay.
TEST_F(PictureSaveTest, APlanNamingAnythingButItsOwnFilesIsNotCarriedOut)
{
    // Every plan below counts as committed: its condition finds this client.
    const int32_t client = StoreClient(QStringLiteral("Plans"));
    const QString staging = photos + QStringLiteral("~saving/");
    QDir().mkpath(staging);
    const QString secret = home.filePath(QStringLiteral("secret.txt"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    Touch(photos + QStringLiteral("keep.jpg"));
    Touch(photos + QStringLiteral("9_1_1.jpg"));
    auto plan = [&](const QJsonArray& moves, const QJsonArray& deletions, const QJsonArray& prefixes = {}) {
        const QJsonObject object{{QStringLiteral("table"), QStringLiteral("1Clients")},
                                 {QStringLiteral("condition"), QStringLiteral("numClient_ID = %1").arg(client)},
                                 {QStringLiteral("moves"), moves},
                                 {QStringLiteral("delete"), deletions},
                                 {QStringLiteral("prefixes"), prefixes}};
        return QJsonDocument(object).toJson();
    };
    auto id = [](const char* tail) { return QStringLiteral("%1").arg(QString::fromLatin1(tail), 16, QLatin1Char('0')); };
    auto tmp = [&](const char* tail) { return QJsonValue(id(tail) + QStringLiteral("-1.tmp")); };
    auto move = [](const QJsonValue& temporary, const char* target) {
        return QJsonValue(QJsonArray{temporary, QString::fromLatin1(target)});
    };
    struct Case {
        QString id;
        QByteArray plan;
        bool ownCopy; // its own temporary file <id>-1.tmp is there
    };
    const std::vector<Case> cases = {
        {id("a1"), plan({move("../../secret.txt", "1.jpg")}, {}), false},
        {id("a2"), plan({move(tmp("b9"), "2.jpg")}, {}), false},
        {id("a3"), plan({move(tmp("a3"), "../3.jpg")}, {}), true},
        {id("a4"), plan({}, {"sub/keep.jpg"}), false},
        {id("a5"), QByteArray("{\"table\": \"1Clients\", \"moves\": ["), true},
        {id("a6"), plan({move(tmp("a6"), "6.jpg")}, {}), false},
        {id("a8"), plan({}, {}, {""}), false},
        {id("a9"), plan({}, {}, {"keep"}), false},
        {id("ab"), plan({}, {}, {"9_"}), false}, // a client's prefix: carried out
        {id("c0"), plan({move(tmp("c0"), "7.jpg")}, {}), true},
    };
    Touch(staging + id("b9") + QStringLiteral("-1.tmp")); // a copy of another save
    ASSERT_EQ(symlink(secret.toLocal8Bit().constData(), (staging + id("a6") + QStringLiteral("-1.tmp")).toLocal8Bit().constData()),
              0);
    for (const Case& c : cases) {
        QFile file(staging + c.id + QStringLiteral(".plan"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.plan);
        if (c.ownCopy) {
            Touch(staging + c.id + QStringLiteral("-1.tmp"));
        }
    }
    // A plan that is a link to a plan elsewhere, which would delete keep.jpg.
    const QString outsidePlan = home.filePath(QStringLiteral("outside.plan"));
    {
        QFile file(outsidePlan);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(plan({}, {"keep.jpg"}));
    }
    const QString linkedPlan = staging + id("a7") + QStringLiteral(".plan");
    ASSERT_EQ(symlink(outsidePlan.toLocal8Bit().constData(), linkedPlan.toLocal8Bit().constData()), 0);
    // Not of a save's own form, and a folder of that form: left as they are.
    const QStringList foreign{"my-thesis.doc", "budget-2026.xlsx", "a7.plan", "00000000000000a7.plan.new"};
    for (const QString& name : foreign) {
        Touch(staging + name);
    }
    const QString folderLikeACopy = staging + id("f0") + QStringLiteral("-1.tmp");
    ASSERT_TRUE(QDir().mkpath(folderLikeACopy + QStringLiteral("/inside")));

    ui->messages.pressEnter();
    ui->messages.pressEnter();
    RecoverPictureSaves(photos);

    EXPECT_EQ(Bytes(secret), QByteArray("secret")) << "nothing outside PHOTOS is moved";
    EXPECT_EQ(Bytes(outsidePlan), plan({}, {"keep.jpg"}));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("3.jpg"))));
    EXPECT_EQ(PhotoFiles(), Sorted({QStringLiteral("7.jpg"), QStringLiteral("keep.jpg")}));
    EXPECT_EQ(StagingFiles(), Sorted(foreign)) << "only the dropped plans' own files are gone";
    EXPECT_TRUE(QFileInfo(folderLikeACopy + QStringLiteral("/inside")).isDir());
    ASSERT_EQ(ui->messages.count(), 2u);
    const QString text = ui->messages.shown().at(0).request.text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Pic5"))) << text.toStdString();
    for (const char* refused : {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"}) {
        EXPECT_TRUE(text.contains(staging + id(refused) + QStringLiteral(".plan"))) << refused;
    }
    EXPECT_FALSE(text.contains(id("c0")));
    EXPECT_FALSE(text.contains(id("ab")));
    const QString said = ui->messages.shown().at(1).request.text;
    EXPECT_TRUE(said.startsWith(QStringLiteral("Pic7"))) << said.toStdString();
    EXPECT_TRUE(said.contains(folderLikeACopy)) << said.toStdString();
}

// A picture source that is no regular file, or larger than any picture file, is refused before a copy;
// a copy is never readable by more people than its source.
TEST_F(PictureSaveTest, OnlyAPictureFileIsCopiedAndNoMoreReadableThanItsSource)
{
    StoreClient(QStringLiteral("Sources"));
    const QString fifo = home.filePath(QStringLiteral("pictures/pipe.jpg"));
    QDir().mkpath(QFileInfo(fifo).absolutePath());
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    const QString linkToFifo = home.filePath(QStringLiteral("pictures/link.jpg"));
    ASSERT_EQ(symlink(fifo.toLocal8Bit().constData(), linkToFifo.toLocal8Bit().constData()), 0);
    const QString huge = MakePicture(QStringLiteral("huge.jpg"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.resize(appshell::kLargestPictureFileBytes + 1)); // sparse: no disk is used
    }
    for (const QString& source : {fifo, linkToFifo, huge}) {
        curClient.numPicture = -1;
        curClient.txtPicture = source;
        ui->messages.pressEnter();
        EXPECT_FALSE(UpdateClient()) << source.toStdString();
        EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("Pic4"))) << source.toStdString();
        EXPECT_EQ(PhotoFiles(), QStringList()) << source.toStdString();
        EXPECT_FALSE(StagingFolderExists());
    }
    const QString own = MakePicture(QStringLiteral("private.jpg"), "private");
    ASSERT_TRUE(QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    curClient.numPicture = -1;
    curClient.txtPicture = own;
    ASSERT_TRUE(UpdateClient());
    const QFileDevice::Permissions copied = QFileInfo(photos + curClient.txtPicture).permissions();
    EXPECT_FALSE(copied & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) << int(copied);
    EXPECT_TRUE(copied & QFileDevice::ReadOwner);
}

// The three deletes of an item's files: an appraisal's, the re-save's of the version it replaces, and
// a client's.
enum class DeleteKind { Appraisal, Resave, Client };

// The files of PHOTOS around a stored appraisal j of client c ("{c}" and "{j}" in the names): those a
// delete of that kind takes, and those it leaves.
struct PrefixCase {
    DeleteKind kind;
    const char* what;
    QStringList go;
    QStringList stay;
};

const QStringList kOwnAppraisalFiles{"{c}_{j}_1.png", "{c}_{j}_2.JPG", "{c}_{j}_5_0.gif", "{c}_{j}_7",
                                     "{c}_{j}_12_1.jpeg", "{c}_{j}_3.jpg.bak"};
const QStringList kNeighbourFiles{"{c}7.jpg", "{c}7_{j}_1.jpg", "{c}0_1_1.jpg", "x{c}_{j}_1.jpg",
                                  "L{c}.jpg", "{c}x.jpg", "notes.txt"};
// The client's own, beside its appraisal's: appraisal {j}2 ("5_12" beside "5_1"), a name without the
// appraisal's final "_", the client's picture of any extension or none.
const QStringList kOtherFilesOfTheClient{"{c}_{j}2_1.jpg", "{c}_{j}.jpg", "{c}.png", "{c}", "{c}_99_1.png"};

std::vector<PrefixCase> PrefixCases()
{
    return {
        {DeleteKind::Appraisal, "appraisal delete", kOwnAppraisalFiles, kNeighbourFiles + kOtherFilesOfTheClient},
        {DeleteKind::Resave, "save of a new version", kOwnAppraisalFiles, kNeighbourFiles + kOtherFilesOfTheClient},
        {DeleteKind::Client, "client delete", kOwnAppraisalFiles + kOtherFilesOfTheClient, kNeighbourFiles},
    };
}

class PictureDeleteTest : public PictureSaveTest {
protected:
    QString Named(QString pattern) const
    {
        return pattern.replace(QStringLiteral("{c}"), QString::number(client_))
            .replace(QStringLiteral("{j}"), QString::number(jewelry_));
    }
    QStringList Named(const QStringList& patterns) const
    {
        QStringList names;
        for (const QString& pattern : patterns) {
            names.append(Named(pattern));
        }
        return names;
    }

    // A client with a picture and a stored appraisal (its rows name three files), and the case's files
    // beside them; a link and a folder of the appraisal's prefix, which no delete takes.
    void Lay(const PrefixCase& c)
    {
        const QStringList before = PhotoFiles();
        client_ = StoreClient(QStringLiteral("Prefix"));
        curClient.numPicture = -1;
        curClient.txtPicture = MakePicture(QStringLiteral("own.jpg"));
        ASSERT_TRUE(UpdateClient());
        StoreAppraisal();
        jewelry_ = curJewelry.numJewelry_ID;
        named_.clear();
        for (const QString& name : PhotoFiles()) {
            if (!before.contains(name)) {
                named_.append(name);
            }
        }
        ASSERT_EQ(named_.size(), 4u);
        for (const QString& name : Named(c.go + c.stay)) {
            Touch(photos + name);
        }
        outside_ = MakePicture(QStringLiteral("outside.jpg"), "outside");
        ASSERT_EQ(symlink(outside_.toLocal8Bit().constData(), Named(photos + "{c}_{j}_8.jpg").toLocal8Bit().constData()),
                  0);
        ASSERT_TRUE(QDir().mkpath(Named(photos + "{c}_{j}_9.jpg/inside")));
    }

    // Runs the delete of the case's kind; for a save, the new version's files are returned.
    QStringList Delete(DeleteKind kind)
    {
        switch (kind) {
        case DeleteKind::Appraisal:
            EXPECT_TRUE(DeleteAppraisal(jewelry_));
            return {};
        case DeleteKind::Resave: {
            const QStringList before = PhotoFiles();
            EXPECT_TRUE(SaveAppraisal(jewelry_));
            const QString prefix = QStringLiteral("%1_%2_").arg(client_).arg(curJewelry.numJewelry_ID);
            return PhotoFiles().filter(QRegularExpression(QStringLiteral("^") + prefix));
        }
        case DeleteKind::Client:
            EXPECT_TRUE(DeleteClient());
            return {};
        }
        return {};
    }

    // Every file of the case's prefix is gone, every other is there; the link, its target and the folder
    // stay.
    void ExpectOnlyTheCasesFilesGone(const PrefixCase& c, const QStringList& saved, const std::string& where)
    {
        QStringList expected = Named(c.stay) + saved;
        expected.append(Named("{c}_{j}_8.jpg")); // the link (QDir lists it as a file)
        if (c.kind == DeleteKind::Resave || c.kind == DeleteKind::Appraisal) {
            expected.append(named_.filter(QRegularExpression(QStringLiteral("^%1\\.").arg(client_))));
        }
        EXPECT_EQ(PhotoFiles(), Sorted(expected)) << where;
        EXPECT_EQ(Bytes(outside_), QByteArray("outside")) << where;
        EXPECT_TRUE(QFileInfo(Named(photos + "{c}_{j}_9.jpg/inside")).isDir()) << where;
        EXPECT_FALSE(StagingFolderExists()) << where;
    }

    int32_t client_ = 0;
    int32_t jewelry_ = 0;
    QStringList named_;
    QString outside_;
};

// Every file whose name begins with the item's prefix goes, of any extension and number, whether a row
// names it or not; no file of another item does (client 57 beside 5, appraisal 12 beside 1).
TEST_F(PictureDeleteTest, EveryDeleteRemovesExactlyTheFilesOfItsItemsPrefix)
{
    for (const PrefixCase& c : PrefixCases()) {
        Lay(c);
        if (HasFatalFailure()) {
            return;
        }
        QStringList saved = Delete(c.kind);
        WaitForPictureCleanup(); // the save reads the folder after it has returned
        ExpectOnlyTheCasesFilesGone(c, saved, c.what);
        // Clear the folder for the next case.
        QDir(photos).removeRecursively();
        QDir().mkpath(photos);
    }
}

// A save returns before the folder is read for the rest of the replaced version's files.
TEST_F(PictureDeleteTest, ASaveDoesNotWaitForTheReadOfTheFolder)
{
    const PrefixCase c = PrefixCases().at(1);
    Lay(c);
    const std::thread::id user = std::this_thread::get_id();
    std::atomic<bool> returned{false};
    std::thread::id readBy = user;
    SetPictureSaveHook([&](PictureSaveStage stage) {
        if (stage == PictureSaveStage::BeforeFolderRead) {
            readBy = std::this_thread::get_id();
            while (readBy != user && !returned) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    });
    const QStringList saved = Delete(c.kind);
    EXPECT_TRUE(StagingFolderExists()) << "the save's plan stays until the read is done";
    returned = true;
    WaitForPictureCleanup();
    SetPictureSaveHook({});
    EXPECT_NE(readBy, std::this_thread::get_id());
    ExpectOnlyTheCasesFilesGone(c, saved, c.what);
}

// A delete killed after its commit, before or after its named files went, is finished at the next open;
// killed before its commit, it leaves every file.
TEST_F(PictureDeleteTest, ADeleteKilledAfterItsCommitIsFinishedAtTheNextOpen)
{
    for (const PrefixCase& c : PrefixCases()) {
        for (const PictureSaveStage stage :
             {PictureSaveStage::BeforeCommit, PictureSaveStage::AfterCommit, PictureSaveStage::BeforeFolderRead}) {
            Lay(c);
            if (HasFatalFailure()) {
                return;
            }
            const QStringList before = PhotoFiles();
            arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("c.jpg"), "second version 2");
            RunKilledAt(stage, [&] { Delete(c.kind); });
            if (HasFatalFailure()) {
                return;
            }
            const std::string where = std::string(c.what) + " killed at stage " + std::to_string(int(stage));
            if (stage == PictureSaveStage::BeforeCommit) {
                EXPECT_EQ(PhotoFiles(), before) << where;
                EXPECT_FALSE(StagingFolderExists()) << where;
            } else {
                QStringList saved;
                if (c.kind == DeleteKind::Resave) {
                    saved = PhotoFiles().filter(QRegularExpression(QStringLiteral("^%1_%2_").arg(client_).arg(jewelry_ + 1)));
                    EXPECT_EQ(saved.size(), 3) << where;
                }
                ExpectOnlyTheCasesFilesGone(c, saved, where);
            }
            QDir(photos).removeRecursively();
            QDir().mkpath(photos);
        }
    }
}

// A folder outside PHOTOS holding files named like a save's, and others, with PHOTOS/~saving a link
// to it.
class LinkedStagingTest : public PictureSaveTest {
protected:
    void SetUp() override
    {
        PictureSaveTest::SetUp();
        elsewhere = home.filePath(QStringLiteral("elsewhere/"));
        QDir().mkpath(elsewhere);
        for (const QString& name : names) {
            QFile file(elsewhere + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
    }
    void PlantLink()
    {
        ASSERT_EQ(
            symlink(elsewhere.toLocal8Bit().constData(), (photos + QStringLiteral("~saving")).toLocal8Bit().constData()),
            0);
    }
    void ExpectElsewhereUnchanged(const std::string& where)
    {
        QStringList there = QDir(elsewhere).entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(Sorted(there), Sorted(names)) << where;
        for (const QString& name : names) {
            EXPECT_EQ(Bytes(elsewhere + name), name.toUtf8()) << where << " " << name.toStdString();
        }
        EXPECT_TRUE(QFileInfo(photos + QStringLiteral("~saving")).isSymLink()) << where;
    }

    QString elsewhere;
    const QStringList names{"0123456789abcdef.lock", "0123456789abcdef.plan", "0123456789abcdef-1.tmp",
                            "fedcba9876543210-2.tmp", "my-thesis.doc", "budget-2026.xlsx", "Tax return-2025.pdf",
                            "5e1f-1.tmp"};
};

// Nothing there changes across an open, client saves, appraisal saves and deletes; the user is told
// once; a save that would copy a picture stops with "Pic2" and keeps what was stored; the rest works.
TEST_F(LinkedStagingTest, ALinkNamedLikeTheStagingFolderIsNeverUsed)
{
    StoreClient(QStringLiteral("Linked"));
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("own.jpg"), "own");
    ASSERT_TRUE(UpdateClient());
    const QString own = photos + curClient.txtPicture;
    StoreAppraisal();
    const int32_t stored = curJewelry.numJewelry_ID;
    PlantLink();

    dbAppraise.Close();
    ui->messages.pressEnter();
    OpenAppraisalDatabase(dbPath);
    ASSERT_EQ(ui->messages.count(), 1u);
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("Pic6")));
    ExpectElsewhereUnchanged("open");

    curClient.txtPicture = MakePicture(QStringLiteral("new.jpg"), "new");
    ui->messages.pressEnter();
    EXPECT_FALSE(UpdateClient());
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("Pic2")));
    ExpectElsewhereUnchanged("client save with a picture");
    EXPECT_EQ(Bytes(own), QByteArray("own"));
    curClient.txtPicture = own;
    curClient.txtZip = QStringLiteral("12345");
    EXPECT_TRUE(UpdateClient()) << "a save that copies nothing goes on";
    ExpectElsewhereUnchanged("client save");

    arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("c.jpg"), "second version 2");
    ui->messages.pressEnter();
    EXPECT_FALSE(SaveAppraisal(stored));
    WaitForPictureCleanup();
    EXPECT_TRUE(ui->messages.last().request.text.startsWith(QStringLiteral("Pic2")));
    ExpectElsewhereUnchanged("appraisal save");
    ExpectLoadedWithPictures(stored, "first version 2");

    ASSERT_TRUE(DeleteAppraisal(stored));
    EXPECT_EQ(PhotoFiles(), QStringList{QFileInfo(own).fileName()});
    ASSERT_TRUE(DeleteClient());
    ExpectElsewhereUnchanged("deletes");
    EXPECT_EQ(PhotoFiles(), QStringList());
    EXPECT_EQ(ui->messages.count(), 3u) << "the user is told once";
}

// Names and contents of the files of a folder.
std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(QDir(folder).filePath(name));
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return files;
}

// Deletes of an appraisal and then of its client, each killed at a random moment (32 times): after
// the next open every item is either there with all its files or gone with all of them, and no other
// file in PHOTOS or outside it changes.
TEST_F(PictureDeleteTest, DeletesKilledAtRandomMomentsLoseNothing)
{
    for (int i = 0; i < 300; ++i) {
        Touch(photos + QStringLiteral("%1_%2_1.jpg").arg(90000 + i).arg(i)); // other clients' photos
    }
    const auto others = Snapshot(photos);
    const QString elsewhere = home.filePath(QStringLiteral("pictures/"));
    std::mt19937 random(54);
    std::chrono::microseconds whole{0};
    constexpr int kKills = 32;
    int killedBetween = 0;
    for (int attempt = 0; attempt <= kKills; ++attempt) {
        Lay(PrefixCases().at(2));
        if (HasFatalFailure()) {
            return;
        }
        const int32_t client = client_;
        const int32_t first = jewelry_;
        arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("c.jpg"), "second");
        ASSERT_TRUE(SaveAppraisal()); // a second appraisal of the client
        const int32_t second = curJewelry.numJewelry_ID;
        const auto outside = Snapshot(elsewhere);
        auto filesOf = [&](const QString& prefix) {
            QStringList files = PhotoFiles();
            files = files.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(prefix)));
            files.removeAll(Named("{c}_{j}_8.jpg")); // the link stays with any delete
            return files;
        };
        const QStringList firstFiles = filesOf(QStringLiteral("%1_%2_").arg(client).arg(first));
        const QStringList secondFiles = filesOf(QStringLiteral("%1_%2_").arg(client).arg(second));
        const QStringList clientFiles = Named(kOtherFilesOfTheClient + QStringList{"{c}.jpg"});
        RunKilledAtRandom(attempt, random, whole, [&] {
            DeleteAppraisal(first);
            DeleteClient();
        });
        if (HasFatalFailure()) {
            return;
        }
        const std::string where = "attempt " + std::to_string(attempt);
        const bool firstKept = CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = %1").arg(first)) == 1;
        const bool clientKept = CountRows(QStringLiteral("1Clients"), QStringLiteral("numClient_ID = %1").arg(client)) == 1;
        const bool secondKept = CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = %1").arg(second)) == 1;
        EXPECT_EQ(secondKept, clientKept) << where;
        killedBetween += !firstKept && clientKept ? 1 : 0;
        const QStringList there = PhotoFiles();
        for (const QString& name : firstFiles) {
            EXPECT_EQ(there.contains(name), firstKept && clientKept) << where << " " << name.toStdString();
        }
        for (const QString& name : secondFiles + clientFiles) {
            EXPECT_EQ(there.contains(name), clientKept) << where << " " << name.toStdString();
        }
        for (const auto& [name, bytes] : others) {
            EXPECT_TRUE(there.contains(name)) << where << " " << name.toStdString();
        }
        for (const QString& name : Named(kNeighbourFiles)) {
            EXPECT_TRUE(there.contains(name)) << where << " " << name.toStdString();
        }
        EXPECT_EQ(Snapshot(elsewhere), outside) << where;
        // A kill while a lock was written leaves it empty, and it stays until it is a minute old.
        for (const QString& left : StagingFiles()) {
            EXPECT_TRUE(left.endsWith(QStringLiteral(".lock")) && QFileInfo(photos + "~saving/" + left).size() == 0)
                << where << " " << left.toStdString();
        }
        // The next attempt lays its own client; this one's leftovers go.
        for (const QString& name : there) {
            if (!others.count(name)) {
                QFile::remove(photos + name);
            }
        }
        QDir(Named(photos + "{c}_{j}_9.jpg")).removeRecursively();
    }
    std::printf("[          ] a delete took %lld us; %d of %d kills fell between the two deletes\n",
                static_cast<long long>(whole.count()), killedBetween, kKills);
}

// Client saves killed at random moments (32 times), with "~saving" a link to a folder of files named
// like a save's, half of them with a new picture (which stops them) and half without: the folder it
// points to never changes, the stored row is that of the last committed save, and its picture is the
// one stored before the link was planted.
TEST_F(LinkedStagingTest, ClientSavesWithALinkedStagingFolderKilledAtRandomMomentsLoseNothing)
{
    const int32_t id = StoreClient(QStringLiteral("Linked"));
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("v0.jpg"), "version 0");
    curClient.txtZip = QStringLiteral("0");
    ASSERT_TRUE(UpdateClient());
    const QString name = QString::number(id) + QStringLiteral(".jpg");
    const QString stored = photos + name;
    PlantLink();
    ui->messages.pressEnter(); // "Pic6" at the first open, once
    std::mt19937 random(56);
    std::chrono::microseconds whole{0};
    int committed = 0;
    int committedSaves = 0;
    constexpr int kKills = 32;
    for (int attempt = 0; attempt <= kKills; ++attempt) {
        const bool withPicture = attempt % 2 == 1;
        curClient.txtZip = QString::number(attempt + 1);
        curClient.txtPicture =
            withPicture ? MakePicture(QStringLiteral("v%1.jpg").arg(attempt + 1), "another version") : stored;
        RunKilledAtRandom(attempt, random, whole, [&] {
            if (withPicture) {
                ui->messages.pressEnter(); // "Pic2"
            }
            UpdateClient();
        });
        if (HasFatalFailure()) {
            return;
        }
        const std::string where = "attempt " + std::to_string(attempt);
        platform::jet::Recordset row =
            dbAppraise.OpenRecordset(QStringLiteral("1Clients"), QStringLiteral("numClient_ID = %1").arg(id), QString());
        const int zip = ReadText(row, QStringLiteral("txtZip")).toInt();
        EXPECT_TRUE(zip == committed || (zip == attempt + 1 && !withPicture)) << where << " zip " << zip;
        EXPECT_EQ(ReadText(row, QStringLiteral("txtPicture")), name) << where;
        CloseRecordset(row);
        committedSaves += zip != committed ? 1 : 0;
        committed = zip;
        EXPECT_EQ(Bytes(stored), QByteArray("version 0")) << where;
        EXPECT_EQ(PhotoFiles(), QStringList{name}) << where;
        ExpectElsewhereUnchanged(where);
    }
    std::printf("[          ] a client save took %lld us; %d of %d runs committed\n",
                static_cast<long long>(whole.count()), committedSaves, kKills + 1);
}

} // namespace
} // namespace rowstest
