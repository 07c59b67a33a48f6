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

#include <csignal>
#include <functional>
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

    // Runs work in a child process on the database opened again there, kills the child when it reaches
    // the given moment, then opens the database as the next program start does.
    void RunKilledAt(PictureSaveStage stage, const std::function<void()>& work)
    {
        dbAppraise.Close();
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            try {
                dbAppraise = platform::jet::Database::Open(dbPath);
                SetPictureSaveHook([&](PictureSaveStage reached) {
                    if (reached == stage) {
                        if (write(ready[1], "r", 1) != 1) {
                            _exit(2);
                        }
                        pause();
                    }
                });
                work();
            } catch (...) {
                _exit(3);
            }
            _exit(4); // the work ran past the moment
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "the child never reached the moment";
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        OpenAppraisalDatabase(dbPath);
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

    // The appraisal stored now, loaded, with every picture it names.
    void ExpectStoredAppraisalWithPictures(int32_t jewelryId, const QByteArray& secondPhoto)
    {
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 1);
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = %1").arg(jewelryId)), 1);
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        curJewelry.numJewelry_ID = jewelryId;
        ASSERT_TRUE(LoadAppraisal(photos));
        ASSERT_EQ(numPhotoCount, 2);
        EXPECT_EQ(Bytes(arrJewelryPhotos[1].txtPicture), QByteArray("first version 1"));
        EXPECT_EQ(Bytes(arrJewelryPhotos[2].txtPicture), secondPhoto);
        ASSERT_EQ(numDiamondCount, 1);
        EXPECT_EQ(Bytes(arrDiamonds[1].arrGemPhotos[0].txtPicture), QByteArray("first stone"));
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
    SetPictureSaveHook({});
    EXPECT_EQ(copiesBeforeCommit, 3) << "every picture was copied before the commit";
    EXPECT_EQ(placedBeforeCommit, 3) << "only the stored version's pictures were in place before the commit";
    EXPECT_EQ(PhotoFiles().size(), 3);
    EXPECT_FALSE(StagingFolderExists()) << "no empty staging folder is left behind";
}

TEST_F(PictureSaveTest, OpeningRemovesTheLeftoversOfEndedSavesButNotTheCopiesOfARunningOne)
{
    QDir().mkpath(photos + QStringLiteral("~saving"));
    Touch(photos + QStringLiteral("~saving/5e1f-1.tmp")); // a save that ended before its plan was written
    {
        PictureSave running(photos);
        ASSERT_FALSE(running.Stage(MakePicture(QStringLiteral("a.jpg"))).isEmpty());
        const QStringList copies = StagingFiles();
        ASSERT_EQ(copies.size(), 3) << copies.join(' ').toStdString(); // the leftover, the lock, the copy
        RecoverPictureSaves(photos);
        EXPECT_EQ(StagingFiles().size(), 2) << "the running save keeps its lock and its copy";
        EXPECT_FALSE(StagingFiles().contains(QStringLiteral("5e1f-1.tmp")));
    }
    EXPECT_TRUE(StagingFiles().isEmpty()) << "a save that never finished removes its copies";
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

// Plans written by hand into the staging folder: only one that names its own temporary files and plain
// names of PHOTOS is carried out; the others are dropped with their files and reported once.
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
    auto plan = [&](const QJsonArray& moves, const QJsonArray& deletions) {
        const QJsonObject object{{QStringLiteral("table"), QStringLiteral("1Clients")},
                                 {QStringLiteral("condition"), QStringLiteral("numClient_ID = %1").arg(client)},
                                 {QStringLiteral("moves"), moves},
                                 {QStringLiteral("delete"), deletions}};
        return QJsonDocument(object).toJson();
    };
    auto move = [](const char* temporary, const char* target) { return QJsonValue(QJsonArray{temporary, target}); };
    struct Case {
        QString id;
        QByteArray plan;
        bool ownCopy; // its own temporary file <id>-1.tmp is there
    };
    const std::vector<Case> cases = {
        {"a1", plan({move("../../secret.txt", "1.jpg")}, {}), false},
        {"a2", plan({move("b9-1.tmp", "2.jpg")}, {}), false},
        {"a3", plan({move("a3-1.tmp", "../3.jpg")}, {}), true},
        {"a4", plan({}, {"sub/keep.jpg"}), false},
        {"a5", QByteArray("{\"table\": \"1Clients\", \"moves\": ["), true},
        {"a6", plan({move("a6-1.tmp", "6.jpg")}, {}), false},
        {"ok", plan({move("ok-1.tmp", "7.jpg")}, {}), true},
    };
    Touch(staging + QStringLiteral("b9-1.tmp")); // a copy of another save
    ASSERT_EQ(
        symlink(secret.toLocal8Bit().constData(), (staging + QStringLiteral("a6-1.tmp")).toLocal8Bit().constData()), 0);
    for (const Case& c : cases) {
        QFile file(staging + c.id + QStringLiteral(".plan"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.plan);
        if (c.ownCopy) {
            Touch(staging + c.id + QStringLiteral("-1.tmp"));
        }
    }

    ui->messages.pressEnter();
    RecoverPictureSaves(photos);

    EXPECT_EQ(Bytes(secret), QByteArray("secret")) << "nothing outside PHOTOS is moved";
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("3.jpg"))));
    EXPECT_EQ(PhotoFiles(), Sorted({QStringLiteral("7.jpg"), QStringLiteral("keep.jpg")}));
    EXPECT_FALSE(StagingFolderExists()) << "the dropped plans' files are gone";
    ASSERT_EQ(ui->messages.count(), 1u);
    const QString text = ui->messages.last().request.text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Pic5"))) << text.toStdString();
    for (const char* refused : {"a1", "a2", "a3", "a4", "a5", "a6"}) {
        EXPECT_TRUE(text.contains(staging + QString::fromLatin1(refused) + QStringLiteral(".plan"))) << refused;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("ok.plan")));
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

// Files of a picture's form that no row names stay through an ordinary open and save; the sweep of the
// maintenance window removes them and nothing else.
TEST_F(PictureSaveTest, TheSweepRemovesOnlyPictureFilesNoRowNames)
{
    StoreClient(QStringLiteral("Sweep"));
    curClient.numPicture = -1;
    curClient.txtPicture = MakePicture(QStringLiteral("own.JPG"));
    ASSERT_TRUE(UpdateClient());
    StoreAppraisal();
    const QStringList named = PhotoFiles();
    ASSERT_EQ(named.size(), 4);
    const QStringList unnamed{"998.jpg", "998_1_1.jpg", "998_1_2_0.png", "998_1_2_1"};
    const QStringList others{"L1.jpg", "notes.txt", "998_1.jpg", "998.jpg.tmp"};
    for (const QString& name : unnamed + others) {
        Touch(photos + name);
    }
    // A row's name in another case is the same picture to the loader.
    const QString otherCase = curClient.txtPicture;
    ASSERT_TRUE(QFile::rename(photos + otherCase, photos + otherCase.toLower()));

    dbAppraise.Close();
    OpenAppraisalDatabase(dbPath);
    ASSERT_TRUE(SaveAppraisal(curJewelry.numJewelry_ID));
    const QStringList afterSave = PhotoFiles();
    for (const QString& name : unnamed) {
        EXPECT_TRUE(afterSave.contains(name)) << "an ordinary open or save lists no folder: " << name.toStdString();
    }

    QStringList expected = PhotoFiles();
    for (const QString& name : unnamed) {
        expected.removeAll(name);
    }
    EXPECT_EQ(SweepUnnamedPictures(photos), unnamed.size());
    EXPECT_EQ(PhotoFiles(), expected);
    for (const QString& name : others) {
        EXPECT_TRUE(expected.contains(name)) << name.toStdString();
    }
}

} // namespace
} // namespace rowstest
