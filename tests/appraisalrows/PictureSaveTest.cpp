// Pictures of a save: copied before the transaction, put in place after the commit, never lost by a
// rollback or by a process that ends at any moment of the save.

#include "RowsFixture.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "platform/ui/FatalExit.h"

#include <csignal>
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

    // Saves a new version of the stored appraisal (with a new second photo) in a child process that is
    // killed at the given moment; then the database is opened again as the next program start does.
    void SaveNewVersionAndKillAt(PictureSaveStage stage)
    {
        arrJewelryPhotos[2].txtPicture = MakePicture(QStringLiteral("c.jpg"), "second version 2");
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
                SaveAppraisal(curJewelry.numJewelry_ID);
            } catch (...) {
                _exit(3);
            }
            _exit(4); // the save ran past the moment
        }
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        OpenAppraisalDatabase(dbPath);
    }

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
    EXPECT_TRUE(StagingFiles().isEmpty());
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

} // namespace
} // namespace rowstest
