// The files of the program folder at a program's start, the program started as its main does: what writes
// cut off before their rename left is removed, and a name of the settings or message file that is no
// plain file is said and ends the start, never waited on.
#include "appraisaldb/Opening.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/ui/FatalExit.h"
#include "programs/Velor/VelorProgram.h"
#include "settings/SettingsDb.h"
#include "tests/support/Fifo.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

class StartFilesTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        Put(home.filePath(QStringLiteral("appraise.ini")), "[FileId]\r\nVersion=8.0\r\nWWW=No\r\n");
        for (const char* name : {"marvane.MDB", "APPRAISE.MDB"}) {
            const QString source = testsupport::GeneratedFile(QString::fromLatin1(name));
            ASSERT_TRUE(QFile::copy(source, home.filePath(QString::fromLatin1(name)))) << name;
        }
        // The welcome sequence's pauses pass at once.
        appshell::SetPauseClock([this] { return clock += 0.5; });
    }

    void TearDown() override
    {
        appshell::SetPauseClock({});
        appraisaldb::numActiveDb = 0;
        appraisaldb::CloseAppraisalDatabase();
        settings::CloseSettingsDb();
        appshell::InitFormStack();
        delete appshell::MDIMain();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        appshell::SetStartRoutine({});
    }

    static void Put(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Velor as its main starts it.
    void StartVelor()
    {
        velor::InstallVelorTables();
        appshell::SubMain(QString());
    }

    QStringList ProgramFolderFiles() const
    {
        QStringList names = QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }

    double clock = 1000.0;
    testsupport::ScriptedUi ui;
};

TEST_F(StartFilesTest, AStartRemovesWhatWritesOfTheSettingsFileLeftWhenCutOffBeforeTheirRename)
{
    const QString leftover = home.filePath(QStringLiteral("appraise.ini.~0123456789abcdef.tmp"));
    const QString notOurs = home.filePath(QStringLiteral("appraise.ini.~notours.tmp"));
    for (const QString& file : {leftover, notOurs}) {
        Put(file, "[FileId]\r\nVersion=8");
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
    }
    StartVelor();
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    EXPECT_NE(appshell::MDIMain(), nullptr) << "the start went on";
    EXPECT_EQ(ui.messages.count(), 0u);
}

TEST_F(StartFilesTest, AFifoOrAFolderAtTheSettingsOrMessageFileIsSaidAndEndsTheStartWithoutWaiting)
{
    for (const char* name : {"appraise.ini", "APPRAISE.CMG"}) {
        const QString path = home.filePath(QString::fromLatin1(name));
        for (const char* kind : {"fifo", "folder"}) {
            SCOPED_TRACE(std::string(name) + " " + kind);
            const QString kept = path + QStringLiteral(".kept");
            ASSERT_TRUE(QFile::rename(path, kept));
            std::unique_ptr<testsupport::FifoGuard> fifo;
            if (QByteArray(kind) == "fifo") {
                fifo = std::make_unique<testsupport::FifoGuard>(path, std::chrono::seconds(10));
                ASSERT_TRUE(fifo->made());
            } else {
                ASSERT_TRUE(QDir().mkdir(path));
            }
            ui.messages.clear();
            ui.messages.pressEnter();
            try {
                StartVelor();
                ADD_FAILURE() << "the start went on";
            } catch (const platform::ui::FatalErrorException& end) {
                EXPECT_EQ(end.info().key, QStringLiteral("Err3"));
            }
            ASSERT_EQ(ui.messages.count(), 1u);
            const QString text = ui.messages.last().request.text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("Err3\r"))) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("\r\r") + path)) << text.toStdString();
            EXPECT_EQ(appshell::MDIMain(), nullptr);
            if (fifo) {
                EXPECT_FALSE(fifo->hung());
                EXPECT_TRUE(fifo->there());
                fifo.reset();
                ASSERT_TRUE(QFile::remove(path));
            } else {
                EXPECT_TRUE(QFileInfo(path).isDir());
                ASSERT_TRUE(QDir().rmdir(path));
            }
            ASSERT_TRUE(QFile::rename(kept, path));
            // Why the program ends is said, the message file's own text or, where that file is what is
            // refused, the same text built in.
            EXPECT_EQ(text, appshell::MessageBoxText(QStringLiteral("Err3"), path));
            appshell::InitFormStack();
        }
    }
}

// A name beside a database that is no plain file (a FIFO at the settings database's journal) at the start:
// said naming it ("DB65"), then the program ends, as when it cannot open its data at all; it never stands
// as an empty main window with no login and no way on.
TEST_F(StartFilesTest, ANameBesideADatabaseTakenByAFifoIsSaidAndEndsTheStart)
{
    int ends = 0;
    appshell::SetProgramEnd([&] { ++ends; });
    const QString journal = home.filePath(QStringLiteral("marvane.MDB-journal"));
    testsupport::FifoGuard fifo(journal, std::chrono::seconds(10));
    ASSERT_TRUE(fifo.made());
    ui.messages.pressEnter();
    StartVelor();
    appshell::SetProgramEnd({});
    ASSERT_EQ(ui.messages.count(), 1u);
    const QString text = ui.messages.last().request.text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("DB65\r"))) << text.toStdString();
    EXPECT_TRUE(text.contains(journal)) << text.toStdString();
    EXPECT_EQ(ends, 1) << "the program went on";
    EXPECT_TRUE(appshell::MDIMain() == nullptr || !appshell::MDIMain()->isLoaded());
    EXPECT_FALSE(fifo.hung());
    EXPECT_TRUE(fifo.there());
}

// A settings file that holds no settings (emptied to 0 bytes, or a file that is no database, or a database
// of other tables): the start says the file cannot be used and must be restored from a backup, naming it,
// in the programs' words only, and ends.
TEST_F(StartFilesTest, ASettingsFileThatHoldsNoSettingsIsSaidToNeedItsBackupAndEndsTheStart)
{
    const QString file = home.filePath(QStringLiteral("marvane.MDB"));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"no database", QByteArray("settings? no, a letter to a client, saved under the wrong name\n")},
    };
    QStringList said;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put(file, c.bytes);
        int ends = 0;
        appshell::SetProgramEnd([&] { ++ends; });
        ui.messages.clear();
        ui.messages.pressEnter();
        try {
            StartVelor();
        } catch (const platform::ui::FatalErrorException&) {
            ++ends;
        }
        appshell::SetProgramEnd({});
        ASSERT_EQ(ui.messages.count(), 1u);
        const QString text = ui.messages.last().request.text;
        said << text.section(QChar(13), 0, 0);
        EXPECT_TRUE(text.contains(file)) << text.toStdString();
        for (const char* engine : {"0Parameters", "table", "SQL", "sqlite", "3078"})
            EXPECT_FALSE(text.contains(QLatin1String(engine), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("backup"), Qt::CaseInsensitive)) << text.toStdString();
        EXPECT_EQ(ends, 1) << "the program went on";
        settings::CloseSettingsDb();
        appshell::InitFormStack();
        delete appshell::MDIMain();
    }
    // Each said as the other is.
    EXPECT_EQ(said.size(), 2);
    EXPECT_EQ(said.value(0), said.value(1));
}

} // namespace
