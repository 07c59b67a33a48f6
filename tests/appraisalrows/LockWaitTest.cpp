// Two programs on one data folder, each a child process of the test, their order set through pipes (never
// by timing): one holds the file as a Backup's copy, its check or a delete holds it, the other saves an
// appraisal meanwhile. The save waits with the hourglass, the window repainted, and goes through once the
// hold ends; it is refused with "DB60" only when the hold lasts past the wait's bound; a Backup's check
// of its copy holds nothing of the file.

#include "RowsFixture.h"

#include "appraisaldb/PictureFiles.h"
#include "appshell/LockWaiting.h"
#include "platform/jet/Database.h"
#include "platform/ui/Pointer.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace rowstest {
namespace {

enum class Hold { BackupCopy, BackupCheck, Delete };

// The paint events a window gets.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// What the saving child tells when its save has returned.
struct SaveOutcome {
    bool saved = false;
    bool waited = false;
    bool hourglass = false;  // the pointer while it waited
    bool repainted = false;  // its window painted while it waited
    bool pointerBack = false; // the pointer as before once the save returned
    bool busyBox = false;    // "DB60" shown
};

class LockWaitTest : public RowsTest {
protected:
    void SetUp() override
    {
        RowsTest::SetUp();
        client = StoreClient(QStringLiteral("Holder"));
        kept = StoreAppraisal(QStringLiteral("C-1"));
        WaitForPictureCleanup();
        dbAppraise.Close();
    }

    int32_t StoreAppraisal(const QString& certificate)
    {
        ClearCurrentJewelry();
        curClient.numClient_ID = client;
        curJewelry.numClient_Id = client;
        curJewelry.txtCertNo = certificate;
        curJewelry.txtDesc = QStringLiteral("gold ring ") + certificate;
        return SaveAppraisal() ? curJewelry.numJewelry_ID : -1;
    }

    static void Say(int fd, char c)
    {
        if (write(fd, &c, 1) != 1) {
            _exit(5);
        }
    }
    static char Hear(int fd)
    {
        char c = 0;
        return read(fd, &c, 1) == 1 ? c : '\0';
    }

    // The holding child: a Backup of the database (held at its copy or at its check) or a delete of the
    // stored appraisal (held before its commit). It says 'h' when it holds the file and goes on at 'r'.
    pid_t StartHolder(Hold hold)
    {
        int up[2];
        int down[2];
        EXPECT_EQ(pipe(up), 0);
        EXPECT_EQ(pipe(down), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(up[0]);
            close(down[1]);
            bool held = false;
            const auto holdHere = [&] {
                held = true;
                Say(up[1], 'h');
                if (Hear(down[0]) != 'r') {
                    _exit(6);
                }
            };
            try {
                if (hold == Hold::Delete) {
                    dbAppraise = platform::jet::Database::Open(dbPath);
                    SetPictureSaveHook([&](PictureSaveStage stage) {
                        if (stage == PictureSaveStage::BeforeCommit && !held) {
                            holdHere();
                        }
                    });
                    curClient.numClient_ID = client;
                    const bool deleted = DeleteAppraisal(kept);
                    WaitForPictureCleanup();
                    _exit(deleted && held ? 0 : 4);
                }
                const int copied = platform::jet::kCheckedCopyShare;
                platform::jet::CopyCheckedDatabase(dbPath, home.filePath(QStringLiteral("backup.MDB")), [&](int percent) {
                    const bool there = hold == Hold::BackupCopy ? percent > 0 && percent < copied : percent >= copied;
                    if (there && !held) {
                        holdHere();
                    }
                });
            } catch (...) {
                _exit(3);
            }
            _exit(held ? 0 : 4);
        }
        close(up[1]);
        close(down[0]);
        holderSays = up[0];
        holderHears = down[1];
        return child;
    }

    // The saving child: a new appraisal saved, the layer's wait as the programs install it, a window of
    // its own. It says 'w' once its save waits, then what came of it. bound: the wait's, 0 for the default.
    pid_t StartSaver(int bound)
    {
        int up[2];
        EXPECT_EQ(pipe(up), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(up[0]);
            SaveOutcome outcome;
            try {
                if (bound > 0) {
                    platform::jet::SetLockWaitMilliseconds(bound);
                    ui->messages.pressEnter(); // the "DB60" box
                }
                dbAppraise = platform::jet::Database::Open(dbPath);
                QWidget window;
                PaintCounter counter;
                window.resize(200, 100);
                window.show();
                QApplication::processEvents();
                window.installEventFilter(&counter);
                platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
                platform::jet::SetLockWaitHook([&](bool waiting) {
                    if (waiting && !outcome.waited) {
                        outcome.waited = true;
                        window.update();
                    }
                    appshell::WhileWaitingForLock(waiting);
                    if (waiting && !outcome.hourglass) {
                        outcome.hourglass =
                            platform::ui::CurrentMousePointer() == platform::ui::MousePointer::Hourglass;
                        Say(up[1], 'w');
                    }
                });
                outcome.saved = StoreAppraisal(QStringLiteral("C-2")) > 0;
                WaitForPictureCleanup();
                outcome.repainted = counter.paints > 0;
                outcome.pointerBack = platform::ui::CurrentMousePointer() == platform::ui::MousePointer::Default;
                outcome.busyBox = ui->messages.count() == 1 &&
                                  ui->messages.last().request.text.startsWith(QStringLiteral("DB60"));
            } catch (...) {
                _exit(3);
            }
            const char told[] = {'R',
                                 char('0' + outcome.saved),
                                 char('0' + outcome.waited),
                                 char('0' + outcome.hourglass),
                                 char('0' + outcome.repainted),
                                 char('0' + outcome.pointerBack),
                                 char('0' + outcome.busyBox)};
            if (write(up[1], told, sizeof told) != sizeof told) {
                _exit(5);
            }
            _exit(0);
        }
        close(up[1]);
        saverSays = up[0];
        return child;
    }

    // Reads the saver to its end; the holder goes on at the first 'w' when release says so, else after.
    SaveOutcome Outcome(bool releaseOnWait)
    {
        bool released = false;
        const auto release = [&] {
            if (!released) {
                released = true;
                Say(holderHears, 'r');
            }
        };
        for (char c = Hear(saverSays); c != 'R'; c = Hear(saverSays)) {
            if (c == '\0') {
                ADD_FAILURE() << "the saver ended without a word";
                release();
                return {};
            }
            if (c == 'w' && releaseOnWait) {
                release();
            }
        }
        char told[6] = {};
        EXPECT_EQ(read(saverSays, told, sizeof told), ssize_t(sizeof told));
        release();
        SaveOutcome outcome;
        outcome.saved = told[0] == '1';
        outcome.waited = told[1] == '1';
        outcome.hourglass = told[2] == '1';
        outcome.repainted = told[3] == '1';
        outcome.pointerBack = told[4] == '1';
        outcome.busyBox = told[5] == '1';
        return outcome;
    }

    // Runs a holder and a saver; the children's exit codes come back in the outcome's test.
    SaveOutcome Run(Hold hold, int bound, bool releaseOnWait)
    {
        const pid_t holder = StartHolder(hold);
        EXPECT_EQ(Hear(holderSays), 'h') << "the holder never held the file";
        const pid_t saver = StartSaver(bound);
        const SaveOutcome outcome = Outcome(releaseOnWait);
        for (const pid_t child : {saver, holder}) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child << ": " << status;
        }
        for (const int fd : {holderSays, holderHears, saverSays}) {
            close(fd);
        }
        dbAppraise = platform::jet::Database::Open(dbPath);
        return outcome;
    }

    int32_t client = 0;
    int32_t kept = 0;
    int holderSays = -1;
    int holderHears = -1;
    int saverSays = -1;
};

// A save beside a Backup's copy or a delete waits for it, with the hourglass and the window repainted,
// and goes through once the other program is done; the pointer is as before.
TEST_F(LockWaitTest, ASaveWaitsForABackupsCopyAndForADeleteAndGoesThrough)
{
    for (const Hold hold : {Hold::BackupCopy, Hold::Delete}) {
        SCOPED_TRACE(hold == Hold::Delete ? "delete" : "backup copy");
        dbAppraise.Close();
        const SaveOutcome outcome = Run(hold, 0, true);
        EXPECT_TRUE(outcome.waited);
        EXPECT_TRUE(outcome.hourglass);
        EXPECT_TRUE(outcome.repainted);
        EXPECT_TRUE(outcome.saved);
        EXPECT_FALSE(outcome.busyBox);
        EXPECT_TRUE(outcome.pointerBack);
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = 'C-2'")), 1);
        EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = 'C-1'")),
                  hold == Hold::Delete ? 0 : 1);
        if (hold == Hold::BackupCopy) {
            // The Backup holds the state before the save.
            const QString backup = home.filePath(QStringLiteral("backup.MDB"));
            platform::jet::Database copy = platform::jet::Database::Open(backup);
            EXPECT_EQ(copy.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = 'C-2'"), QString())
                          .RecordCount(),
                      0);
            copy.Close();
            QFile::remove(backup);
        }
        platform::jet::Recordset added =
            dbAppraise.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = 'C-2'"), QString());
        ASSERT_FALSE(added.IsEOF());
        const int32_t id = added.Field(QStringLiteral("numJewelry_ID")).ToInt32();
        added.Close();
        curClient.numClient_ID = client;
        ASSERT_TRUE(DeleteAppraisal(id));
        WaitForPictureCleanup();
    }
}

// While a Backup checks its copy it holds nothing of the file: a save goes through without waiting.
TEST_F(LockWaitTest, ASaveDoesNotWaitForABackupsCheck)
{
    const SaveOutcome outcome = Run(Hold::BackupCheck, 0, true);
    EXPECT_FALSE(outcome.waited);
    EXPECT_TRUE(outcome.saved);
    EXPECT_FALSE(outcome.busyBox);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = 'C-2'")), 1);
}

// A hold past the wait's bound (here a short one; the hold lasts until the save has returned): the save is
// refused with "DB60", nothing of it stored, and the other program's delete goes through after it.
TEST_F(LockWaitTest, ASaveIsRefusedWithDb60WhenTheHoldOutlastsTheWait)
{
    const SaveOutcome outcome = Run(Hold::Delete, 300, false);
    EXPECT_TRUE(outcome.waited);
    EXPECT_FALSE(outcome.saved);
    EXPECT_TRUE(outcome.busyBox);
    EXPECT_TRUE(outcome.pointerBack);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = 'C-2'")), 0);
    EXPECT_EQ(CountRows(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = 'C-1'")), 0);
}

} // namespace
} // namespace rowstest
