#include "maintenance/frmDB.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "maintenance/DatabaseOperations.h"
#include "platform/jet/Database.h"
#include "platform/ui/Dialogs.h"
#include "tests/appraisaldb/Fixture.h"
#include "tests/support/HeldLock.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/TextFit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

using platform::ui::MsgResult;

class frmDBTest : public appraisaldbtest::AppraisalDbTest {
protected:
    void SetUp() override
    {
        AppraisalDbTest::SetUp();
        appshell::txtIniFile.clear(); // appraise.ini of this test's program folder
        appshell::txtAppraiseDbFile = dbPath;
        appshell::txtAppraiseDbFileShown = dbPath;
        appshell::txtSettingsDbFile = dataPath(QStringLiteral("marvane.MDB"));
        platform::jet::Database::Create(appshell::txtSettingsDbFile).Close();
        appshell::txtPhotosPath = dataPath(QStringLiteral("PHOTOS/"));
        QDir().mkpath(appshell::txtPhotosPath);
        form.LoadForm();
        form.show();
    }
    int keys(const QString& key) const
    {
        int n = 0;
        for (const auto& box : messages.shown())
            n += box.request.text.startsWith(key + QChar(13)) ? 1 : 0;
        return n;
    }
    maintenance::frmDB form;
    QTemporaryDir elsewhere; // backups go outside the data folder
};

TEST_F(frmDBTest, ShowsEveryTextWholeAndTheDataFolder)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("VELOR - Database Maintenance"));
    EXPECT_EQ(platform::ui::ElidedFullText(form.pnlDB), data.path());
    EXPECT_EQ(form.cmdAppend[1]->text(), QStringLiteral("&Import"));
    EXPECT_EQ(form.Label0.count(), 10);
    EXPECT_EQ(testsupport::CutOffTexts(&form), QStringList());
    form.grab().save(QStringLiteral("/tmp/frmDB.png"));
}

TEST_F(frmDBTest, ButtonsAskFirstAndRunTheirOperations)
{
    // Compact: No at the second question changes nothing; Yes compacts both files.
    messages.answerAll({MsgResult::Yes, MsgResult::No});
    form.cmdCompact->click();
    EXPECT_EQ(keys(QStringLiteral("DB7")), 0);
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    form.cmdCompact->click();
    EXPECT_EQ(keys(QStringLiteral("DB7")), 2);

    // Repair both.
    messages.answer(MsgResult::Yes);
    form.cmdRepair->click();
    EXPECT_EQ(keys(QStringLiteral("DB8")), 2);

    // Backup of the configured data folder.
    appshell::WriteIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"), data.path());
    platform::ui::ScriptedDialogs dialogs;
    const QString target = elsewhere.filePath(QStringLiteral("copy"));
    dialogs.answerPath(target + QStringLiteral(".~~~"));
    form.cmdBackup->click();
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/APPRAISE.MDB")));
    EXPECT_EQ(keys(QStringLiteral("DB27")), 1);

    // Import: a cancelled file dialog stops without a message; then from the backup's database.
    messages.clear();
    messages.answer(MsgResult::Yes);
    dialogs.cancel();
    form.cmdAppend[1]->click();
    EXPECT_EQ(messages.count(), 1u);
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    dialogs.answerPath(target + QStringLiteral("/APPRAISE.MDB"));
    form.cmdAppend[1]->click();
    EXPECT_EQ(maintenance::txtImportDbFile, target + QStringLiteral("/APPRAISE.MDB"));
    EXPECT_EQ(keys(QStringLiteral("DB14")), 1);
    EXPECT_EQ(appraisaldb::numBulkMode, 0);

    // Delete all and delete duplicates: No at the last question deletes nothing.
    messages.clear();
    messages.answerAll({MsgResult::Yes, MsgResult::No, MsgResult::Yes, MsgResult::No});
    form.cmdDeleteAll->click();
    form.cmdDeleteDups->click();
    EXPECT_EQ(messages.count(), 4u);
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    form.cmdDeleteDups->click();
    EXPECT_EQ(keys(QStringLiteral("DB16")), 1);
}

// Another program holding the appraisal database: every operation of the window says so ("DB60") and
// leaves the window, the files and the program's state as they were; nothing is fatal.
TEST_F(frmDBTest, AFileHeldByAnotherProgramLeavesTheWindowAsItWas)
{
    const QString portal = dataPath(QStringLiteral("portal.MDB"));
    platform::jet::CopyDatabase(dbPath, portal);
    platform::ui::ScriptedDialogs dialogs;
    platform::jet::SetLockWaitMilliseconds(50);
    struct Case {
        const char* name;
        int questions; // answered Yes before the file is met
        std::function<void()> click;
    };
    const Case cases[] = {
        {"compact", 2, [&] { form.cmdCompact->click(); }},
        {"repair", 1, [&] { form.cmdRepair->click(); }},
        {"delete all", 2, [&] { form.cmdDeleteAll->click(); }},
        {"delete duplicates", 2, [&] { form.cmdDeleteDups->click(); }},
        {"append", 2,
         [&] {
             dialogs.answerPath(portal);
             form.cmdAppend[0]->click();
         }},
        {"import", 2,
         [&] {
             dialogs.answerPath(portal);
             form.cmdAppend[1]->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        {
            testsupport::HeldLock other(dbPath);
            ASSERT_TRUE(other.held());
            for (int i = 0; i < c.questions; ++i)
                messages.answer(MsgResult::Yes);
            messages.answer(MsgResult::OK); // "DB60"
            appshell::RunReportingEngineErrors(c.click);
        }
        EXPECT_EQ(messages.pendingAnswers(), 0u);
        ASSERT_GE(messages.count(), 1u);
        EXPECT_TRUE(messages.last().request.text.startsWith(QStringLiteral("DB60") + QChar(13)));
        EXPECT_EQ(keys(QStringLiteral("DB7")) + keys(QStringLiteral("DB8")) + keys(QStringLiteral("DB16")) +
                      keys(QStringLiteral("DB14")),
                  0);
        EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
        EXPECT_FALSE(appraisaldb::dbImport.IsOpen());
        EXPECT_EQ(appraisaldb::numBulkMode, 0);
        EXPECT_EQ(appraisaldb::numActiveDb, 0);
        EXPECT_FALSE(QFileInfo::exists(maintenance::CompactTemporaryFile(dbPath)));
    }
    platform::jet::SetLockWaitMilliseconds(2000);
}

// A backup while another program holds either database says so and leaves no partial copy behind that
// the next backup into the same folder would keep as if it were whole.
TEST_F(frmDBTest, ABackupMeetingAFileHeldByAnotherProgramLeavesNoPartialCopy)
{
    appshell::WriteIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"), data.path());
    platform::ui::ScriptedDialogs dialogs;
    platform::jet::SetLockWaitMilliseconds(50);
    for (const QString& held : {appshell::txtAppraiseDbFile, appshell::txtSettingsDbFile}) {
        SCOPED_TRACE(held.toStdString());
        const QString target = elsewhere.filePath(QStringLiteral("copy-") + QFileInfo(held).baseName());
        messages.clear();
        {
            testsupport::HeldLock other(held);
            ASSERT_TRUE(other.held());
            dialogs.answerPath(target);
            messages.answer(MsgResult::OK); // "DB60"
            EXPECT_FALSE(appshell::RunReportingEngineErrors([&] { form.cmdBackup->click(); }));
        }
        EXPECT_EQ(keys(QStringLiteral("DB60")), 1);
        EXPECT_EQ(keys(QStringLiteral("DB27")) + keys(QStringLiteral("DB182")), 0);
        EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

        // Once the file is free, the same folder takes a whole backup without a question.
        messages.clear();
        messages.answerAll({MsgResult::OK, MsgResult::OK, MsgResult::OK, MsgResult::OK}); // 3 x "DB182", "DB27"
        dialogs.answerPath(target);
        form.cmdBackup->click();
        EXPECT_EQ(messages.pendingAnswers(), 0u);
        EXPECT_EQ(keys(QStringLiteral("DB27")), 1);
        EXPECT_EQ(keys(QStringLiteral("DB183")), 0);
        EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/APPRAISE.MDB")));
        EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/marvane.MDB")));
    }
    platform::jet::SetLockWaitMilliseconds(2000);
}

// The rows of this file name none of these pictures, as after a repair that lost photo rows or with an
// older APPRAISE.MDB put back: compaction and repair leave every file of PHOTOS as it is.
TEST_F(frmDBTest, CompactAndRepairLeaveEveryFileOfThePhotosFolder)
{
    const QStringList names{"4.png", "4_5_1.jpg", "1_1_1.jpg", "1_2_1.jpg", "1_2_3_0.gif", "notes.txt"};
    for (const QString& name : names) {
        QFile file(appshell::txtPhotosPath + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.toUtf8());
    }
    auto expectAllThere = [&](const char* where) {
        QStringList there = QDir(appshell::txtPhotosPath).entryList(QDir::Files);
        there.sort();
        QStringList expected = names;
        expected.sort();
        EXPECT_EQ(there, expected) << where;
    };
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    form.cmdCompact->click();
    EXPECT_EQ(keys(QStringLiteral("DB7")), 2);
    expectAllThere("after Compact");
    messages.answer(MsgResult::Yes);
    form.cmdRepair->click();
    EXPECT_EQ(keys(QStringLiteral("DB8")), 2);
    expectAllThere("after Repair");
}

// Qt's own open dialog takes only a portal database that is there: a missing one typed keeps it open
// (and Cancel then does nothing), an existing one is appended from.
TEST_F(frmDBTest, AppendTakesAnExistingPortalTypedIntoTheRealDialog)
{
    const QString portal = dataPath(QStringLiteral("portal/APPRAISE.MDB"));
    QDir().mkpath(dataPath(QStringLiteral("portal")));
    ASSERT_TRUE(QFile::copy(dbPath, portal));
    platform::ui::ScriptedDialogs dialogs;
    {
        const testsupport::RealFileDialog user(dialogs, dataPath(QStringLiteral("portal/MISSING.MDB")));
        messages.answer(MsgResult::Yes);
        form.cmdAppend[0]->click();
        EXPECT_TRUE(user.seen().refused);
        EXPECT_EQ(user.seen().fileMode, QFileDialog::ExistingFile);
        EXPECT_EQ(messages.count(), 1u);
    }
    const testsupport::RealFileDialog user(dialogs, portal);
    messages.answerAll({MsgResult::Yes, MsgResult::Yes});
    form.cmdAppend[0]->click();
    EXPECT_FALSE(user.seen().refused);
    EXPECT_EQ(maintenance::txtImportDbFile, portal);
    EXPECT_EQ(keys(QStringLiteral("DB14")), 1);
}

} // namespace
