#pragma once

// The fixtures of the picture tests: a stored appraisal with its pictures, children killed at chosen
// moments or before random steps to the disk, the files around an item that its deletes take or leave,
// and a staging folder that is a link.

#include "RowsFixture.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appshell/CommonDialogs.h"
#include "platform/jet/Database.h"
#include "tests/support/KillPoints.h"

#include <QRegularExpression>

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <thread>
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

    // A stored client with zip 0 and the picture "version 0"; its id.
    int32_t StoreClientWithFirstPicture(const QString& last)
    {
        const int32_t id = StoreClient(last);
        curClient.numPicture = -1;
        curClient.txtPicture = MakePicture(QStringLiteral("v0.jpg"), "version 0");
        curClient.txtZip = QStringLiteral("0");
        EXPECT_TRUE(UpdateClient());
        return id;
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
    // ends by itself exits with endCode (asNextStart false: the database is opened as it was, with
    // nothing of a start).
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
        if (asNextStart) {
            OpenAppraisalDatabase(dbPath);
        } else {
            dbAppraise = platform::jet::Database::Open(dbPath); // a desk that had it open all along
        }
    }
    // Whether RunChild opens the database as the next program start does (else as it was before).
    bool asNextStart = true;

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

    // Kills the child just before its nth step to the disk from its open (kill points: the database's
    // and the picture files' steps, and the save's moments); n 0 lets it end. The steps it took.
    int64_t RunKilledAtStep(int64_t n, const std::function<void()>& work)
    {
        testsupport::KillPointsWithDiskSteps points;
        int64_t took = 0;
        auto countFromHere = [&](int) {
            SetPictureSaveHook([](PictureSaveStage) { testsupport::KillPoints::Step(); });
            if (n == 0) {
                points.Restart();
            } else {
                points.KillAt(n);
            }
            return true;
        };
        RunChild(countFromHere, work, 0, [&](pid_t child) {
            siginfo_t info{};
            waitid(P_PID, id_t(child), &info, WEXITED | WNOWAIT); // left for RunChild to reap
            took = points.Steps();
            if (info.si_code == CLD_KILLED && info.si_status == SIGKILL) {
                ++killedChildren;
            }
        });
        return took;
    }
    // The children of RunKilledAtStep that ended by the kill (not by themselves).
    int killedChildren = 0;

    // Kills the child before a random one of the steps its first run took, or lets it end (as a save
    // without its first run's steps may): the step is drawn from 1.3 times as many. Attempt 0 is that first
    // run, which is not killed.
    void RunKilledAtRandom(int attempt, std::mt19937& random, int64_t& steps, const std::function<void()>& work)
    {
        const int64_t at = attempt == 0 ? 0 : std::uniform_int_distribution<int64_t>(1, steps * 13 / 10)(random);
        const int64_t took = RunKilledAtStep(at, work);
        if (attempt == 0) {
            steps = took;
            ASSERT_GT(steps, 0);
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

    // A link in PHOTOS under name to a file outside PHOTOS ("precious" in it, its path in outside).
    void PlantLinkOutside(const QString& name)
    {
        if (outside.isEmpty()) {
            outside = home.filePath(QStringLiteral("elsewhere/precious.txt"));
            QDir().mkpath(QFileInfo(outside).absolutePath());
            QFile file(outside);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        ASSERT_EQ(symlink(outside.toLocal8Bit().constData(), (photos + name).toLocal8Bit().constData()), 0);
    }

    // The file outside is as it was, and PHOTOS holds a plain file under name with the picture's bytes.
    void ExpectPlainPicture(const QString& name, const QByteArray& bytes, const std::string& where)
    {
        EXPECT_EQ(Bytes(outside), QByteArray("precious")) << where;
        const QFileInfo placed(photos + name);
        EXPECT_FALSE(placed.isSymLink()) << where << " " << name.toStdString();
        EXPECT_TRUE(placed.isFile()) << where << " " << name.toStdString();
        EXPECT_EQ(Bytes(photos + name), bytes) << where << " " << name.toStdString();
    }

    QString outside;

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

// Names and contents of the files of a folder.
[[maybe_unused]] std::map<QString, QByteArray> Snapshot(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(QDir(folder).filePath(name));
        files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return files;
}


} // namespace
} // namespace rowstest
