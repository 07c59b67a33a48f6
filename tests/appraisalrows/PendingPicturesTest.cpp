// A photo whose rows another desk has committed, met before that desk has put its file in place: the desk
// that meets it (showing it, printing it, saving over it, deleting it) finishes the other's moves or waits
// for them, so the photo is never shown missing, never dropped, and never left behind its deleted row.

#include "PictureFixture.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/PictureFiles.h"
#include "appshell/CommonDialogs.h"

#include <QBuffer>
#include <QImage>

#include <memory>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace rowstest {
namespace {

// What the running desk does with the appraisal the other desk has just saved.
enum class Meets { Shows, Prints, SavesOver, Deletes };
// The other desk, between its commit and its moves: killed there, or still running.
enum class Other { Killed, Running };

class PendingPictureTest : public PictureSaveTest {
protected:
    void SetUp() override
    {
        PictureSaveTest::SetUp();
        // The finder is the opening's to set: a program that never opened its database has none.
        appshell::SetPendingPictureFinder({});
        dbAppraise.Close();
        OpenAppraisalDatabase(dbPath);
        // A question about a missing picture asked again and again ("No looks again") gets Yes the second
        // time, so a desk that never finds the picture ends its question.
        ui->messages.onUnexpected = [this](const platform::ui::MessageRequest& request, const QString&) {
            ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
            ui->messages.answer(platform::ui::MsgResult::Yes);
        };
    }
    void TearDown() override
    {
        SetPictureSaveHook({});
        PictureSaveTest::TearDown();
    }

    // A picture file of one colour, outside PHOTOS; its bytes.
    QByteArray ColourPicture(const QString& name, QRgb colour)
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        paths[colour] = MakePicture(name, bytes);
        return bytes;
    }

    // A stored appraisal of a new client with two photos and a diamond's photo (red, green, blue).
    void StoreColouredAppraisal()
    {
        StoreClient(QStringLiteral("Pending"));
        ColourPicture(QStringLiteral("red.png"), kRed);
        ColourPicture(QStringLiteral("green.png"), kGreen);
        ColourPicture(QStringLiteral("blue.png"), kBlue);
        ColourPicture(QStringLiteral("yellow.png"), kYellow);
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        curJewelry.txtCertNo = QStringLiteral("C-1");
        numPhotoCount = 2;
        arrJewelryPhotos.assign(3, PhotoRecord{});
        arrJewelryPhotos[1].txtPicture = paths[kRed];
        arrJewelryPhotos[2].txtPicture = paths[kGreen];
        ClearCurrentStone();
        curGem.arrGemPhotos[0].txtPicture = paths[kBlue];
        numDiamondCount = 1;
        arrDiamonds = {GemRecord{}, curGem};
        ASSERT_TRUE(SaveAppraisal());
        ASSERT_EQ(FilesOf(curJewelry.numJewelry_ID).size(), 3);
    }

    // A desk of its own process, stopped at a moment of its save.
    struct HeldDesk {
        pid_t child = -1;
        int release = -1; // the test's end of the pipe that lets it go on
        int status = 0;
        int32_t client = 0;
        int32_t first = 0; // the version it replaces
        int32_t saved = 0; // the version it saves
    };

    // The other desk saves a new version of the stored appraisal (its second photo yellow) in a process of
    // its own, and is stopped right after its commit: killed there, or held until released (the running
    // desk releases it when it waits, else the test once its own work is done). The running desk's
    // database is open again meanwhile, as it was all along: nothing of the next open runs.
    void OtherDeskSavesAndStopsAfterItsCommit(Other other)
    {
        DeskSavesAndStopsAt(other_, other, PictureSaveStage::AfterCommit);
        saved_ = other_.saved;
    }

    // desk saves so, stopped at stop.
    void DeskSavesAndStopsAt(HeldDesk& desk, Other other, PictureSaveStage stop)
    {
        desk.client = curClient.numClient_ID;
        desk.first = curJewelry.numJewelry_ID;
        const int32_t stored = curJewelry.numJewelry_ID;
        WaitForPictureCleanup();
        dbAppraise.Close();
        int stopped[2];
        int release[2];
        ASSERT_EQ(pipe(stopped), 0);
        ASSERT_EQ(pipe(release), 0);
        desk.child = fork();
        ASSERT_GE(desk.child, 0);
        if (desk.child == 0) {
            close(stopped[0]);
            close(release[1]);
            for (HeldDesk* held : {&other_, &third_}) {
                if (held->release >= 0) {
                    close(held->release); // each held desk reads its end from the test alone
                }
            }
            dbAppraise = platform::jet::Database::Open(dbPath);
            SetPictureSaveHook([&](PictureSaveStage stage) {
                if (stage != stop) {
                    return;
                }
                char c = 'c';
                if (write(stopped[1], &c, 1) != 1) {
                    _exit(2);
                }
                if (read(release[0], &c, 1) != 1) {
                    pause(); // killed here
                }
            });
            arrJewelryPhotos[2].txtPicture = paths[kYellow];
            const bool saved = static_cast<bool>(SaveAppraisal(stored));
            WaitForPictureCleanup();
            _exit(saved ? 0 : 3);
        }
        close(stopped[1]);
        close(release[0]);
        desk.release = release[1];
        char c = 0;
        ASSERT_EQ(read(stopped[0], &c, 1), 1) << "the other desk never reached its moment";
        close(stopped[0]);
        if (other == Other::Killed) {
            kill(desk.child, SIGKILL);
            EndDesk(desk);
        }
        dbAppraise = platform::jet::Database::Open(dbPath);
        desk.saved = stored + 1;
    }

    // Lets the held desk go on (once).
    void ReleaseOtherDesk() { ReleaseDesk(other_); }
    void ReleaseDesk(HeldDesk& desk)
    {
        if (desk.release >= 0) {
            const char c = 'r';
            EXPECT_EQ(write(desk.release, &c, 1), 1);
            close(desk.release);
            desk.release = -1;
        }
    }

    void EndOtherDesk()
    {
        EndDesk(other_);
        otherStatus_ = other_.status;
    }
    void EndDesk(HeldDesk& desk)
    {
        if (desk.child < 0) {
            return;
        }
        if (desk.release >= 0) {
            close(desk.release); // a killed desk needs no release; a held one reads the end and is killed
            desk.release = -1;
        }
        int status = 0;
        ASSERT_EQ(waitpid(desk.child, &status, 0), desk.child);
        desk.child = -1;
        desk.status = status;
    }

    // The saved version loaded whole (its two photos and its diamond).
    bool LoadSaved(const std::string& where)
    {
        ClearCurrentJewelry();
        curJewelry.numClient_Id = curClient.numClient_ID;
        curJewelry.numJewelry_ID = saved_;
        const bool found = LoadAppraisal(photos);
        EXPECT_TRUE(found) << where;
        EXPECT_EQ(numPhotoCount, 2) << where;
        EXPECT_EQ(numDiamondCount, 1) << where;
        return found && numPhotoCount == 2 && numDiamondCount == 1;
    }

    QStringList LoadedPictures() const
    {
        return {arrJewelryPhotos[1].txtPicture, arrJewelryPhotos[2].txtPicture,
                arrDiamonds[1].arrGemPhotos[0].txtPicture};
    }

    QStringList FilesOf(int32_t jewelryId) const
    {
        return PhotoFiles().filter(
            QRegularExpression(QStringLiteral("^%1_%2_").arg(curClient.numClient_ID).arg(jewelryId)));
    }

    static constexpr QRgb kRed = 0xffff0000;
    static constexpr QRgb kGreen = 0xff00ff00;
    static constexpr QRgb kBlue = 0xff0000ff;
    static constexpr QRgb kYellow = 0xffffff00;
    const std::vector<QRgb> kSavedColours{kRed, kYellow, kBlue};
    std::map<QRgb, QString> paths;
    HeldDesk other_;
    HeldDesk third_; // a desk whose running save keeps the staging folder
    int otherStatus_ = 0;
    int32_t saved_ = 0;
};

TEST_F(PendingPictureTest, APhotoAnotherDeskCommittedIsNeverMissingNorDroppedNorLeftBehindItsRow)
{
    const struct {
        Meets meets;
        const char* what;
    } cases[] = {{Meets::Shows, "shows"},
                 {Meets::Prints, "prints"},
                 {Meets::SavesOver, "saves over"},
                 {Meets::Deletes, "deletes"}};
    int waited = 0;
    int runs = 0;
    for (const Other other : {Other::Killed, Other::Running}) {
        for (const auto& c : cases) {
            const std::string where =
                std::string(other == Other::Killed ? "killed desk, " : "running desk, ") + "the desk " + c.what;
            StoreColouredAppraisal();
            if (HasFatalFailure()) {
                return;
            }
            const int32_t first = curJewelry.numJewelry_ID;
            OtherDeskSavesAndStopsAfterItsCommit(other);
            if (HasFatalFailure()) {
                return;
            }
            int waits = 0;
            SetPictureSaveHook([&](PictureSaveStage stage) {
                if (stage == PictureSaveStage::WaitsForAnother) {
                    ++waits;
                    ReleaseOtherDesk();
                }
            });
            ASSERT_TRUE(LoadSaved(where)); // as the other desk saved it
            const QStringList pictures = LoadedPictures();
            switch (c.meets) {
            case Meets::Shows:
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(appshell::ReadPicture(pictures[i], QSize(60, 40)).pixel(0, 0), kSavedColours[i])
                        << where << " " << i;
                }
                break;
            case Meets::Prints:
                for (int i = 0; i < 3; ++i) {
                    QImage printed;
                    EXPECT_TRUE(appshell::LoadPictureFile(pictures[i], printed)) << where << " " << i;
                    EXPECT_EQ(printed.isNull() ? 0 : printed.pixel(0, 0), kSavedColours[i]) << where << " " << i;
                }
                break;
            case Meets::SavesOver:
                EXPECT_TRUE(SaveAppraisal(saved_)) << where;
                saved_ = curJewelry.numJewelry_ID;
                break;
            case Meets::Deletes:
                EXPECT_TRUE(DeleteAppraisal(saved_)) << where;
                break;
            }
            WaitForPictureCleanup();
            SetPictureSaveHook({});
            ReleaseOtherDesk();
            EndOtherDesk();
            EXPECT_TRUE(other == Other::Killed || (WIFEXITED(otherStatus_) && WEXITSTATUS(otherStatus_) == 0))
                << where << " " << otherStatus_;
            // The desk waits for each picture it meets before the held desk has put it in place.
            if (other == Other::Running) {
                EXPECT_GE(waits, 1) << where;
            } else {
                EXPECT_EQ(waits, 0) << where;
            }
            waited += waits > 0 ? 1 : 0;
            ++runs;
            // No box was shown ("Pic3", a question about a missing file): the fixture fails on any.
            EXPECT_EQ(ui->messages.count(), 0u) << where;
            ui->messages.clear();
            const QString client = QStringLiteral("numClient_ID = %1").arg(curClient.numClient_ID);
            auto expectState = [&](const std::string& when) {
                EXPECT_TRUE(FilesOf(first).isEmpty()) << where << when;
                if (c.meets == Meets::Deletes) {
                    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), client), 0) << where << when;
                    EXPECT_EQ(PhotoFiles(), QStringList()) << where << when;
                } else {
                    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), client), 1) << where << when;
                    EXPECT_EQ(FilesOf(saved_).size(), 3) << where << when;
                    EXPECT_EQ(PhotoFiles().size(), 3) << where << when;
                    for (int i = 0; i < 3 && (i > 0 || LoadSaved(where + when)); ++i) {
                        EXPECT_EQ(appshell::ReadPicture(LoadedPictures()[i]).pixel(0, 0), kSavedColours[i])
                            << where << when << " " << i;
                    }
                }
                EXPECT_FALSE(StagingFolderExists()) << where << when;
            };
            expectState(", before the next open");
            // The next open finds nothing left to do.
            dbAppraise.Close();
            OpenAppraisalDatabase(dbPath);
            expectState(", after the next open");
            EXPECT_EQ(ui->messages.count(), 0u) << where;
            for (const QString& name : PhotoFiles()) {
                QFile::remove(photos + name);
            }
        }
    }
    EXPECT_EQ(runs, 8);
    EXPECT_EQ(waited, 4) << "every meeting with the running desk waited for it";
}

// An open lists the staging folder while another desk's save stands there (right after its commit, or
// when only its read of the replaced version's other files is left), and that save ends before the open
// takes its lock (a third desk's running save keeps the folder): the open finds nothing of it to settle,
// says nothing, and the pictures stay. While the save runs on through the open, its plan and copies stay
// as they were.
TEST_F(PendingPictureTest, AnOpenTakesNoSaveThatEndedAfterItsListingForOneCutOff)
{
    const struct {
        PictureSaveStage stop;
        bool endsDuringTheOpen;
        const char* what;
    } cases[] = {{PictureSaveStage::AfterCommit, true, "after its commit, ends during the open"},
                 {PictureSaveStage::BeforeFolderRead, true, "before its read, ends during the open"},
                 {PictureSaveStage::AfterCommit, false, "after its commit, runs on through the open"},
                 {PictureSaveStage::BeforeFolderRead, false, "before its read, runs on through the open"}};
    int listedWithPlans = 0;
    for (const auto& c : cases) {
        const std::string where = std::string("the other desk stopped ") + c.what;
        StoreColouredAppraisal();
        if (HasFatalFailure()) {
            return;
        }
        DeskSavesAndStopsAt(other_, Other::Running, c.stop);
        StoreColouredAppraisal();
        if (HasFatalFailure()) {
            return;
        }
        DeskSavesAndStopsAt(third_, Other::Running, PictureSaveStage::AfterCommit);
        if (HasFatalFailure()) {
            return;
        }
        const QStringList standing = StagingFiles();
        listedWithPlans += standing.filter(QRegularExpression(QStringLiteral("\\.plan$"))).size() == 2 ? 1 : 0;
        dbAppraise.Close();
        int listed = 0;
        SetPictureSaveHook([&](PictureSaveStage stage) {
            if (stage == PictureSaveStage::SavesListed && ++listed == 1 && c.endsDuringTheOpen) {
                ReleaseDesk(other_);
                EndDesk(other_);
            }
        });
        OpenAppraisalDatabase(dbPath);
        SetPictureSaveHook({});
        EXPECT_EQ(listed, 1) << where;
        if (!c.endsDuringTheOpen) {
            EXPECT_EQ(StagingFiles(), standing) << where << ": the running saves' files";
        }
        for (HeldDesk* desk : {&other_, &third_}) {
            ReleaseDesk(*desk);
            EndDesk(*desk);
            EXPECT_TRUE(WIFEXITED(desk->status) && WEXITSTATUS(desk->status) == 0) << where << " " << desk->status;
        }
        // No box (the fixture fails on any): above all no plan said to be damaged and removed.
        EXPECT_EQ(ui->messages.count(), 0u) << where;
        ui->messages.clear();
        for (const HeldDesk* desk : {&other_, &third_}) {
            curClient.numClient_ID = desk->client;
            saved_ = desk->saved;
            EXPECT_TRUE(FilesOf(desk->first).isEmpty()) << where;
            EXPECT_EQ(FilesOf(desk->saved).size(), 3) << where;
            if (LoadSaved(where)) {
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(appshell::ReadPicture(LoadedPictures()[i]).pixel(0, 0), kSavedColours[i])
                        << where << " " << i;
                }
            }
        }
        EXPECT_FALSE(StagingFolderExists()) << where;
        for (const QString& name : PhotoFiles()) {
            QFile::remove(photos + name);
        }
    }
    EXPECT_EQ(listedWithPlans, 4) << "every open listed both desks' plans";
}

// While a backup holds the folder, a new version's save and an appraisal's delete leave the files of what
// they replace or delete (each plan keeps them), and a client's new picture of another type still removes
// its old one at once (its name comes again); the end of the hold removes what was left. A hold whose
// program was killed holds nothing, and the next open removes what was left under it.
TEST_F(PendingPictureTest, SavesLeaveTheFilesTheyReplaceWhileABackupHoldsTheFolder)
{
    for (const bool killedHolder : {false, true}) {
        const std::string where = killedHolder ? "the holder killed" : "the hold ended";
        StoreColouredAppraisal();
        if (HasFatalFailure()) {
            return;
        }
        curClient.numPicture = -1;
        curClient.txtPicture = paths[kRed];
        ASSERT_TRUE(UpdateClient());
        const int32_t first = curJewelry.numJewelry_ID;
        const QStringList firstFiles = FilesOf(first);
        const QString clientPng = QString::number(curClient.numClient_ID) + QStringLiteral(".png");
        ASSERT_EQ(firstFiles.size(), 3);
        ASSERT_TRUE(PhotoFiles().contains(clientPng));
        std::unique_ptr<PictureHold> hold;
        pid_t holder = -1;
        if (killedHolder) {
            // Another program's hold: a child takes it and waits to be killed.
            WaitForPictureCleanup();
            int taken[2];
            ASSERT_EQ(pipe(taken), 0);
            holder = fork();
            ASSERT_GE(holder, 0);
            if (holder == 0) {
                PictureHold own(photos);
                const char c = own.held() ? 'h' : 'n';
                if (write(taken[1], &c, 1) != 1) {
                    _exit(2);
                }
                pause();
            }
            close(taken[1]);
            char c = 0;
            ASSERT_EQ(read(taken[0], &c, 1), 1);
            close(taken[0]);
            ASSERT_EQ(c, 'h');
        } else {
            hold = std::make_unique<PictureHold>(photos);
            ASSERT_TRUE(hold->held());
        }
        arrJewelryPhotos[2].txtPicture = paths[kYellow];
        ASSERT_TRUE(SaveAppraisal(first));
        const int32_t second = curJewelry.numJewelry_ID;
        WaitForPictureCleanup();
        EXPECT_EQ(FilesOf(first), firstFiles) << where << ": the replaced version's files stay";
        EXPECT_EQ(FilesOf(second).size(), 3) << where;
        curClient.txtPicture = paths[kGreen]; // a picture of the same type: the name stays
        ASSERT_TRUE(UpdateClient());
        ColourPicture(QStringLiteral("jpeg.jpg"), 0xff101010);
        curClient.txtPicture = paths[0xff101010]; // another type: the old name goes at once
        ASSERT_TRUE(UpdateClient());
        EXPECT_FALSE(PhotoFiles().contains(clientPng)) << where;
        EXPECT_TRUE(DeleteAppraisal(second));
        EXPECT_EQ(FilesOf(second).size(), 3) << where << ": the deleted appraisal's files stay";
        if (killedHolder) {
            kill(holder, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(holder, &status, 0), holder);
            dbAppraise.Close();
            OpenAppraisalDatabase(dbPath);
        } else {
            hold.reset();
        }
        EXPECT_TRUE(FilesOf(first).isEmpty()) << where;
        EXPECT_TRUE(FilesOf(second).isEmpty()) << where;
        EXPECT_EQ(PhotoFiles(), QStringList{QString::number(curClient.numClient_ID) + QStringLiteral(".jpg")}) << where;
        EXPECT_FALSE(StagingFolderExists()) << where;
        // After the hold, a save removes what it replaces at once.
        StoreColouredAppraisal();
        const int32_t again = curJewelry.numJewelry_ID;
        ASSERT_TRUE(SaveAppraisal(again));
        WaitForPictureCleanup();
        EXPECT_TRUE(FilesOf(again).isEmpty()) << where;
        EXPECT_EQ(ui->messages.count(), 0u) << where;
        for (const QString& name : PhotoFiles()) {
            QFile::remove(photos + name);
        }
    }
}

} // namespace
} // namespace rowstest
