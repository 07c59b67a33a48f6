// The report program's own end, as its main window's unload or a fatal error ends it: the databases close
// and the lock files they made go with them; lock files a program that died left are taken over first.
#include "tests/reports/ReportsFixture.h"

#include "appraisaldb/Opening.h"
#include "settings/SettingsDb.h"

#include <sys/wait.h>
#include <unistd.h>

namespace reportstest {
namespace {

class ProgramEndTest : public ReportsTest {
protected:
    QStringList lockFiles() const
    {
        return QDir(home.path()).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden | QDir::System);
    }
};

TEST_F(ProgramEndTest, ACleanEndLeavesNoLockFileAndStaleOnesAreTakenOver)
{
    const QString settingsFile = home.filePath(QStringLiteral("marvane.MDB"));
    ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QStringLiteral("marvane.MDB")), settingsFile));
    InstallProgramTable();
    CloseRecordset(rsReportList);
    dbAppraise.Close();
    // Left by a program that ended without closing its databases.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::jet::Database appraisals = platform::jet::Database::Open(dbPath);
        platform::jet::Database settings = platform::jet::Database::Open(settingsFile);
        _exit(appraisals.IsOpen() && settings.IsOpen() ? 0 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(lockFiles(), (QStringList{"APPRAISE.MDB.lock", "marvane.MDB.lock"}));
    appraisaldb::OpenAppraisalDatabase(dbPath);
    settings::OpenSettingsDb(settingsFile);
    ASSERT_TRUE(dbAppraise.IsOpen());
    EXPECT_EQ(lockFiles(), (QStringList{"APPRAISE.MDB.lock", "marvane.MDB.lock"}));

    appshell::EndProgram();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(dbAppraise.IsOpen());
    EXPECT_EQ(lockFiles(), QStringList());
}

} // namespace
} // namespace reportstest
