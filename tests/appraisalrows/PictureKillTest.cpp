// Saves and deletes of pictures in a child process killed again and again, at chosen moments and before
// random steps to the disk: after the next open nothing is lost, and nothing outside PHOTOS changes.

#include "PictureFixture.h"

#include "appraisaldb/PictureFiles.h"

#include <QRegularExpression>

#include <chrono>
#include <cstdio>
#include <random>

namespace rowstest {
namespace {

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
    const int32_t id = StoreClientWithFirstPicture(QStringLiteral("Killed"));
    if (HasFatalFailure()) {
        return;
    }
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


// Deletes of an appraisal and then of its client, each killed before a random step to the disk (32
// times): after the next open every item is either there with all its files or gone with all of them,
// and no other file in PHOTOS or outside it changes.
TEST_F(PictureDeleteTest, DeletesKilledAtRandomMomentsLoseNothing)
{
    for (int i = 0; i < 300; ++i) {
        Touch(photos + QStringLiteral("%1_%2_1.jpg").arg(90000 + i).arg(i)); // other clients' photos
    }
    const auto others = Snapshot(photos);
    const QString elsewhere = home.filePath(QStringLiteral("pictures/"));
    std::mt19937 random(54);
    int64_t steps = 0;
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
        RunKilledAtRandom(attempt, random, steps, [&] {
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
    std::printf("[          ] a delete took %lld steps; %d of %d kills fell between the two deletes; %d killed\n",
                static_cast<long long>(steps), killedBetween, kKills, killedChildren);
    // The kills drawn past the work's steps let it end: most must land.
    EXPECT_GE(killedChildren, kKills / 2) << "of " << kKills << " kills";
}

// A desk saves a new version of an appraisal and is killed after its commit, before its pictures are in
// place; before any program opens the file again, a desk that had it open all along deletes that version,
// killed once right after its commit and then before random steps to the disk (32 times). After the next
// open no file of either version is left without its row: the version is there with its pictures, or it
// is gone with the files of the version it replaced; no other file of PHOTOS changes.
TEST_F(PictureSaveTest, AVersionKilledBeforeItsPicturesMovedAndThenDeletedLeavesNoFileBehind)
{
    for (int i = 0; i < 50; ++i) {
        Touch(photos + QStringLiteral("%1_%2_1.jpg").arg(90000 + i).arg(i)); // other clients' photos
    }
    Touch(photos + QStringLiteral("notes.txt"));
    const auto others = Snapshot(photos);
    std::mt19937 random(58);
    int64_t steps = 0;
    constexpr int kKills = 32;
    int kept = 0;
    int deleted = 0;
    for (int attempt = -1; attempt <= kKills; ++attempt) {
        const std::string where = "attempt " + std::to_string(attempt);
        StoreClient(QStringLiteral("Twice"));
        StoreAppraisal();
        if (HasFatalFailure()) {
            return;
        }
        const int32_t first = curJewelry.numJewelry_ID;
        asNextStart = false;
        SaveNewVersionAndKillAt(PictureSaveStage::AfterCommit);
        asNextStart = true;
        if (HasFatalFailure()) {
            return;
        }
        const int32_t second = first + 1;
        ASSERT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = %1").arg(second)), 1) << where;
        ASSERT_FALSE(StagingFiles().isEmpty()) << where << ": the killed desk's pictures are pending";
        const auto remove = [&] { DeleteAppraisal(second); };
        if (attempt < 0) {
            RunKilledAt(PictureSaveStage::AfterCommit, remove); // the delete's own files are left to the next open
        } else {
            RunKilledAtRandom(attempt, random, steps, remove);
        }
        if (HasFatalFailure()) {
            return;
        }
        const bool secondKept =
            CountRows(QStringLiteral("2Jewelry"), QStringLiteral("numJewelry_ID = %1").arg(second)) == 1;
        (secondKept ? kept : deleted) += 1;
        const auto filesOf = [&](int32_t jewelryId) {
            return PhotoFiles().filter(
                QRegularExpression(QStringLiteral("^%1_%2_").arg(curClient.numClient_ID).arg(jewelryId)));
        };
        EXPECT_TRUE(filesOf(first).isEmpty()) << where << " " << filesOf(first).join(' ').toStdString();
        if (secondKept) {
            ExpectLoadedWithPictures(second, "second version 2");
            EXPECT_EQ(filesOf(second).size(), 3) << where;
        } else {
            EXPECT_TRUE(filesOf(second).isEmpty()) << where << " " << filesOf(second).join(' ').toStdString();
        }
        const QStringList there = PhotoFiles();
        for (const auto& [name, bytes] : others) {
            EXPECT_TRUE(there.contains(name)) << where << " " << name.toStdString();
        }
        EXPECT_EQ(there.size(), int(others.size()) + (secondKept ? 3 : 0)) << where;
        // A kill while a lock was written leaves it empty, and it stays until it is a minute old.
        for (const QString& left : StagingFiles()) {
            EXPECT_TRUE(left.endsWith(QStringLiteral(".lock")) && QFileInfo(photos + "~saving/" + left).size() == 0)
                << where << " " << left.toStdString();
        }
        for (const QString& name : filesOf(second)) {
            QFile::remove(photos + name);
        }
    }
    std::printf("[          ] a delete took %lld steps; %d versions kept, %d deleted; %d killed\n",
                static_cast<long long>(steps), kept, deleted, killedChildren);
    EXPECT_GE(deleted, 2) << "the deletes that went through, the one killed after its commit among them";
    EXPECT_GE(kept, 1) << "the deletes killed before their commit";
    EXPECT_GE(killedChildren, kKills / 2) << "of " << kKills << " kills";
}

// Client saves killed before random steps to the disk (32 times), with "~saving" a link to a folder of
// files named like a save's, half of them with a new picture (which stops them) and half without: the
// folder it points to never changes, the stored row is that of the last committed save, and its picture
// is the one stored before the link was planted.
TEST_F(LinkedStagingTest, ClientSavesWithALinkedStagingFolderKilledAtRandomMomentsLoseNothing)
{
    const int32_t id = StoreClientWithFirstPicture(QStringLiteral("Linked"));
    if (HasFatalFailure()) {
        return;
    }
    const QString name = QString::number(id) + QStringLiteral(".jpg");
    const QString stored = photos + name;
    PlantLink();
    ui->messages.pressEnter(); // "Pic6" at the first open, once
    std::mt19937 random(56);
    int64_t steps = 0;
    int committed = 0;
    int committedSaves = 0;
    constexpr int kKills = 32;
    for (int attempt = 0; attempt <= kKills; ++attempt) {
        const bool withPicture = attempt % 2 == 1;
        curClient.txtZip = QString::number(attempt + 1);
        curClient.txtPicture =
            withPicture ? MakePicture(QStringLiteral("v%1.jpg").arg(attempt + 1), "another version") : stored;
        RunKilledAtRandom(attempt, random, steps, [&] {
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
    std::printf("[          ] a client save took %lld steps; %d of %d runs committed; %d killed\n",
                static_cast<long long>(steps), committedSaves, kKills + 1, killedChildren);
    // A save with a picture stops early at the link (fewer steps than the first run), so fewer kills land.
    EXPECT_GE(killedChildren, kKills / 4) << "of " << kKills << " kills";
}


} // namespace
} // namespace rowstest
