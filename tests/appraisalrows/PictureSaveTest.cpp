// Pictures of a save: copied before the transaction, put in place after the commit, never lost by a
// rollback or by a process that ends at any moment of the save.

#include "PictureFixture.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/PictureFiles.h"
#include "appshell/modIniErr.h"
#include "platform/system/Files.h"
#include "platform/ui/FatalExit.h"
#include "tests/support/Fifo.h"
#include "tests/support/WriteFailure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace rowstest {
namespace {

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

// Picture names are foreseeable: a link planted under the next save's names, pointing outside PHOTOS, is
// replaced by the picture, never written through, also where one picture is chosen twice (a photo that is
// also the stone's, whose file is copied for the first of its names).
TEST_F(PictureSaveTest, ALinkPlantedUnderTheNextPictureNameIsReplacedNeverWrittenThrough)
{
    const int32_t client = StoreClient(QStringLiteral("Planted"));
    StoreAppraisal();
    const int32_t next = curJewelry.numJewelry_ID + 1;
    for (int n : {1, 2}) {
        PlantLinkOutside(JewelryPhotoFileName(client, next, n, QStringLiteral("x.jpg")));
    }
    const QString twice = MakePicture(QStringLiteral("twice.jpg"), "chosen twice");
    arrJewelryPhotos[1].txtPicture = twice;
    arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("once.jpg"), "chosen once");
    arrDiamonds[1].arrGemPhotos[0].txtPicture = twice;
    ASSERT_TRUE(SaveAppraisal(-1));
    ASSERT_EQ(curJewelry.numJewelry_ID, next);
    ExpectPlainPicture(JewelryPhotoFileName(client, next, 1, QStringLiteral("x.jpg")), "chosen twice", "photo 1");
    ExpectPlainPicture(JewelryPhotoFileName(client, next, 2, QStringLiteral("x.jpg")), "chosen once", "photo 2");
    ExpectPlainPicture(QFileInfo(arrDiamonds[1].arrGemPhotos[0].txtPicture).fileName(), "chosen twice", "stone");
    EXPECT_FALSE(StagingFolderExists());

    // The client's picture, saved and copied without a save running, chosen twice in a row.
    const QString own = QString::number(client) + QStringLiteral(".jpg");
    PlantLinkOutside(own);
    curClient.numPicture = -1;
    curClient.txtPicture = twice;
    ASSERT_TRUE(UpdateClient());
    ExpectPlainPicture(own, "chosen twice", "client save");
    ASSERT_TRUE(QFile::remove(photos + own));
    PlantLinkOutside(own);
    EXPECT_EQ(PlacePictureFile(twice, photos + own), PlaceResult::Copied);
    ExpectPlainPicture(own, "chosen twice", "copy without a save");
    EXPECT_EQ(PlacePictureFile(twice, photos + own), PlaceResult::Copied);
    ExpectPlainPicture(own, "chosen twice", "second copy without a save");
    EXPECT_FALSE(StagingFolderExists());
    EXPECT_EQ(ui->messages.count(), 0u);
}

namespace diskorder {
// The steps as they come; the flushes before a commit run on several threads at once.
std::mutex lock;
std::vector<QString> seen;
void See(const QString& step)
{
    const std::lock_guard<std::mutex> hold(lock);
    seen.push_back(step);
}
const platform::system::DiskSteps kRecording{
    [](int descriptor) {
        // The name the descriptor is open on, as the system says.
        See(QStringLiteral("flush file ") + QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(descriptor)).symLinkTarget());
        return platform::system::SystemDiskSteps().flushFile(descriptor);
    },
    [](const QString& from, const QString& to) {
        See(QStringLiteral("rename to ") + QFileInfo(to).fileName());
        return platform::system::SystemDiskSteps().rename(from, to);
    },
    [](const QString& folder) {
        See(QStringLiteral("flush folder ") + QDir(folder).dirName());
        return platform::system::SystemDiskSteps().flushFolder(folder);
    },
};
} // namespace diskorder

// The copies a save staged and its plan are on the disk, data and names, before the commit whose rows name
// the pictures: each of them flushed and the staging folder, and nothing else (a flush of the whole file
// system waits for every other program's writes); after it the pictures' new names are on the disk before
// the plan goes.
TEST_F(PictureSaveTest, ASavesPicturesAndPlanReachTheDiskBeforeItsCommit)
{
    const int32_t client = StoreClient(QStringLiteral("Durable"));
    ClearCurrentJewelry();
    curJewelry.numClient_Id = client;
    numPhotoCount = 2;
    arrJewelryPhotos.assign(3, PhotoRecord{});
    arrJewelryPhotos[1].txtPicture = MakePicture(QStringLiteral("a.jpg"), "photo 1");
    arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("b.jpg"), "photo 2");
    diskorder::seen.clear();
    platform::system::SetDiskSteps(&diskorder::kRecording);
    SetPictureSaveHook([](PictureSaveStage stage) {
        if (stage == PictureSaveStage::BeforeCommit) {
            diskorder::See(QStringLiteral("commit"));
        }
    });
    const bool saved = static_cast<bool>(SaveAppraisal());
    SetPictureSaveHook({});
    platform::system::SetDiskSteps(nullptr);
    ASSERT_TRUE(saved);
    const auto at = [](const QString& step) {
        const auto found = std::find(diskorder::seen.begin(), diskorder::seen.end(), step);
        return found == diskorder::seen.end() ? -1 : int(found - diskorder::seen.begin());
    };
    const QString photo1 = JewelryPhotoFileName(client, curJewelry.numJewelry_ID, 1, QStringLiteral("a.jpg"));
    const QString photo2 = JewelryPhotoFileName(client, curJewelry.numJewelry_ID, 2, QStringLiteral("b.jpg"));
    QString planRename;
    for (const QString& step : diskorder::seen) {
        if (step.startsWith(QStringLiteral("rename to ")) && step.endsWith(QStringLiteral(".plan"))) {
            planRename = step;
        }
    }
    const QString trace = QStringList(diskorder::seen.begin(), diskorder::seen.end()).join(QStringLiteral(", "));
    ASSERT_FALSE(planRename.isEmpty()) << trace.toStdString();
    // Between the plan's rename and the commit: a flush of each staged copy, of the plan and of the folder,
    // in any order, and nothing else.
    const int commit = at(QStringLiteral("commit"));
    ASSERT_GT(commit, at(planRename));
    const QString staging = QDir(photos).canonicalPath() + QStringLiteral("/~saving/");
    const QString plan = staging + planRename.mid(QStringLiteral("rename to ").size());
    QStringList copies;
    QStringList others;
    for (int i = at(planRename) + 1; i < commit; ++i) {
        const QString& step = diskorder::seen[size_t(i)];
        const QString file = step.mid(QStringLiteral("flush file ").size());
        if (step.startsWith(QStringLiteral("flush file ")) && file.startsWith(staging) && file != plan &&
            QFileInfo(file).suffix() == QStringLiteral("tmp")) {
            copies << file;
        } else {
            others << step;
        }
    }
    copies.sort();
    others.sort();
    EXPECT_EQ(copies.size(), 2) << trace.toStdString();
    EXPECT_EQ(copies.size(), QSet<QString>(copies.begin(), copies.end()).size()) << trace.toStdString();
    EXPECT_EQ(others, (QStringList{QStringLiteral("flush file ") + plan, QStringLiteral("flush folder ~saving")}))
        << trace.toStdString();
    EXPECT_LT(at(QStringLiteral("commit")), at(QStringLiteral("rename to ") + photo1)) << trace.toStdString();
    EXPECT_LT(at(QStringLiteral("commit")), at(QStringLiteral("rename to ") + photo2)) << trace.toStdString();
    EXPECT_LT(at(QStringLiteral("rename to ") + photo1), at(QStringLiteral("flush folder PHOTOS")))
        << trace.toStdString();
    EXPECT_LT(at(QStringLiteral("rename to ") + photo2), at(QStringLiteral("flush folder PHOTOS")))
        << trace.toStdString();
    EXPECT_EQ(Bytes(photos + photo2), QByteArray("photo 2"));
}

// A folder or a FIFO under the next picture name would take the rename after the commit: the save is
// refused before it, plainly and naming it, with nothing of it stored, its copies gone and the name
// left as it was; never a row naming no picture. Once the name is free the same save works.
TEST_F(PictureSaveTest, AFolderOrAFifoUnderTheNextPictureNameRefusesTheSaveBeforeItsCommit)
{
    const int32_t client = StoreClient(QStringLiteral("Taken"));
    StoreAppraisal();
    const int32_t stored = curJewelry.numJewelry_ID;
    const int32_t next = stored + 1;
    const QString taken = photos + JewelryPhotoFileName(client, next, 2, QStringLiteral("x.jpg"));
    for (const char* kind : {"folder", "fifo"}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<testsupport::FifoGuard> fifo;
        if (QByteArray(kind) == "folder") {
            ASSERT_TRUE(QDir().mkdir(taken));
        } else {
            fifo = std::make_unique<testsupport::FifoGuard>(taken, std::chrono::seconds(10));
            ASSERT_TRUE(fifo->made());
        }
        const QStringList filesBefore = PhotoFiles();
        curJewelry.numJewelry_ID = -1;
        arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("b2.jpg"), "new photo 2");
        ui->messages.clear();
        ui->messages.pressEnter();
        EXPECT_FALSE(SaveAppraisal(-1));
        ASSERT_EQ(ui->messages.count(), 1u);
        EXPECT_EQ(ui->messages.last().request.text, appshell::MessageBoxText(QStringLiteral("Pic8"), taken));
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry")), 1);
        EXPECT_EQ(CountRows(QStringLiteral("3Photos"), QStringLiteral("numJewelry_Id = %1").arg(next)), 0);
        EXPECT_EQ(PhotoFiles(), filesBefore);
        EXPECT_FALSE(StagingFolderExists());
        if (fifo) {
            EXPECT_TRUE(fifo->there());
            EXPECT_FALSE(fifo->hung());
            fifo.reset();
            ASSERT_TRUE(QFile::remove(taken));
        } else {
            EXPECT_TRUE(QFileInfo(taken).isDir());
            ASSERT_TRUE(QDir().rmdir(taken));
        }
    }
    ui->messages.clear();
    ASSERT_TRUE(SaveAppraisal(-1));
    EXPECT_EQ(Bytes(taken), QByteArray("new photo 2"));
    EXPECT_EQ(ui->messages.count(), 0u);
}

// A save that failed on the disk inside an outer transaction (the client step's) leaves no transaction
// level behind: once the disk works again the next save puts its pictures in place at once, not at the
// next start.
TEST_F(PictureSaveTest, AfterASaveFailedOnTheDiskTheNextOnePlacesItsPicturesAtOnce)
{
    StoreClient(QStringLiteral("Failing"));
    dbAppraise.Close();
    platform::jet::Workspace& workspace = platform::jet::DefaultWorkspace();
    {
        testsupport::ScopedWriteFailure failure(testsupport::WriteFailureKind::DiskIo);
        dbAppraise = platform::jet::Database::Open(dbPath);
        ui->messages.pressEnter();
        workspace.BeginTrans();
        curClient.txtZip = QStringLiteral("12345");
        EXPECT_FALSE(UpdateClient());
        try {
            workspace.Rollback();
        } catch (const platform::jet::JetError&) {
            // As the client step's undo: the transaction may be gone already.
        }
    }
    EXPECT_EQ(workspace.TransactionLevel(), 0);
    ui->messages.clear();
    StoreAppraisal();
    EXPECT_EQ(PhotoFiles().size(), 3) << PhotoFiles().join(' ').toStdString();
    EXPECT_FALSE(StagingFolderExists());
    EXPECT_EQ(ui->messages.count(), 0u);
}

// Every file whose name begins with the item's prefix goes, of any extension and number, whether a row
// names it or not; no file of another item does (client 57 beside 5, appraisal 12 beside 1).
// The same through the read that the deletes of one command share.
TEST_F(PictureDeleteTest, EveryDeleteRemovesExactlyTheFilesOfItsItemsPrefix)
{
    for (const bool shared : {false, true}) {
        for (const PrefixCase& c : PrefixCases()) {
            const std::string where = std::string(c.what) + (shared ? " in a command of many" : "");
            Lay(c);
            if (HasFatalFailure()) {
                return;
            }
            std::optional<SharedFolderRead> command;
            if (shared) {
                command.emplace();
            }
            QStringList saved = Delete(c.kind);
            command.reset();
            WaitForPictureCleanup(); // the save reads the folder after it has returned
            ExpectOnlyTheCasesFilesGone(c, saved, where);
            // Clear the folder for the next case.
            QDir(photos).removeRecursively();
            QDir().mkpath(photos);
        }
    }
}

// Deletes of one command read the folder once, at the first: each takes its items' files from that read
// (a file made since under a deleted item's prefix is not seen), and none takes another item's.
TEST_F(PictureDeleteTest, TheDeletesOfOneCommandReadTheFolderOnce)
{
    const int32_t client = StoreClient(QStringLiteral("Many"));
    std::vector<int32_t> appraisals;
    for (int i = 0; i < 3; ++i) {
        StoreAppraisal();
        appraisals.push_back(curJewelry.numJewelry_ID);
    }
    const auto prefixed = [&](int32_t jewelry) {
        return PhotoFiles().filter(QRegularExpression(QStringLiteral("^%1_%2_").arg(client).arg(jewelry)));
    };
    for (const int32_t jewelry : appraisals) {
        Touch(photos + QStringLiteral("%1_%2_9.jpg").arg(client).arg(jewelry)); // named by no row
        ASSERT_EQ(prefixed(jewelry).size(), 4) << jewelry;
    }
    const QStringList kept = prefixed(appraisals[2]);
    {
        const SharedFolderRead command;
        EXPECT_TRUE(DeleteAppraisal(appraisals[0]));
        const QString late = photos + QStringLiteral("%1_%2_late.jpg").arg(client).arg(appraisals[1]);
        Touch(late);
        EXPECT_TRUE(DeleteAppraisal(appraisals[1]));
        EXPECT_EQ(prefixed(appraisals[0]), QStringList());
        EXPECT_EQ(prefixed(appraisals[1]), QStringList{QFileInfo(late).fileName()});
        EXPECT_EQ(prefixed(appraisals[2]), kept);
    }
    // A delete after the command reads the folder anew.
    Touch(photos + QStringLiteral("%1_%2_late.jpg").arg(client).arg(appraisals[2]));
    EXPECT_TRUE(DeleteAppraisal(appraisals[2]));
    EXPECT_EQ(prefixed(appraisals[2]), QStringList());
    EXPECT_FALSE(StagingFolderExists());
}

// A save returns before the folder is read for the rest of the replaced version's files.
TEST_F(PictureDeleteTest, ASaveDoesNotWaitForTheReadOfTheFolder)
{
    const PrefixCase c = PrefixCases().at(1);
    Lay(c);
    const std::thread::id user = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    bool waitedOut = false;
    std::thread::id readBy = user;
    SetPictureSaveHook([&](PictureSaveStage stage) {
        if (stage == PictureSaveStage::BeforeFolderRead) {
            std::unique_lock<std::mutex> guard(mutex);
            readBy = std::this_thread::get_id();
            // Only a save that waits for the read keeps it here: let go at a bound, and fail.
            waitedOut = !changed.wait_for(guard, std::chrono::seconds(120), [&] { return readBy == user || returned; });
        }
    });
    const QStringList saved = Delete(c.kind);
    EXPECT_TRUE(StagingFolderExists()) << "the save's plan stays until the read is done";
    {
        const std::lock_guard<std::mutex> guard(mutex);
        returned = true;
    }
    changed.notify_all();
    WaitForPictureCleanup();
    SetPictureSaveHook({});
    EXPECT_NE(readBy, std::this_thread::get_id());
    EXPECT_FALSE(waitedOut) << "the save waited for the read of the folder";
    ExpectOnlyTheCasesFilesGone(c, saved, c.what);
}

// The read for the version a save replaced waits, once begun, while another save of the program runs
// (that save takes what it takes alone), and goes on when it ends.
TEST_F(PictureDeleteTest, TheReadAfterASaveWaitsWhileTheNextSaveRuns)
{
    const PrefixCase c = PrefixCases().at(1);
    Lay(c);
    const QString prefix = Named(QStringLiteral("{c}_{j}_"));
    constexpr int kMore = 3000; // many times what the read lists before it first looks at the saves
    for (int i = 0; i < kMore; ++i) {
        Touch(photos + prefix + QStringLiteral("more%1.jpg").arg(i));
    }
    // The read begins once the next save runs, and says when it stops for it: once, as it stays stopped
    // until the save ends.
    const std::thread::id user = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    bool nextRuns = false;
    int waits = 0;
    SetPictureSaveHook([&](PictureSaveStage stage) {
        std::unique_lock<std::mutex> guard(mutex);
        if (stage == PictureSaveStage::BeforeFolderRead && std::this_thread::get_id() != user) {
            changed.wait(guard, [&] { return nextRuns; });
        } else if (stage == PictureSaveStage::ReadWaits) {
            ++waits;
            changed.notify_all();
        }
    });
    const auto left = [&] { return QDir(photos).entryList({prefix + QStringLiteral("more*")}, QDir::Files).size(); };
    {
        EXPECT_TRUE(SaveAppraisal(jewelry_));
        const PictureSave next(photos);
        {
            std::unique_lock<std::mutex> guard(mutex);
            nextRuns = true;
            changed.notify_all();
            ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(60), [&] { return waits > 0; }))
                << "the read never stopped for the save";
            // A read that went on would stop again at its next pause, a stopped one never does: the window
            // only gives a read that goes on its chance to show it, a stopped read passes whatever its length.
            changed.wait_for(guard, std::chrono::seconds(2), [&] { return waits > 1; });
            EXPECT_EQ(waits, 1) << "the read went on while a save ran";
        }
        EXPECT_GT(left(), kMore / 2) << "the read went on while a save ran";
    }
    // It goes on by itself once the save is over.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (left() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(left(), 0);
    WaitForPictureCleanup();
    SetPictureSaveHook({});
    EXPECT_EQ(waits, 1) << "the read went on while a save ran";
    const QString saved = QStringLiteral("^%1_%2_").arg(client_).arg(curJewelry.numJewelry_ID);
    ExpectOnlyTheCasesFilesGone(c, PhotoFiles().filter(QRegularExpression(saved)), c.what);
}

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

} // namespace
} // namespace rowstest
