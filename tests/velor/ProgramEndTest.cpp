// A program's own end after a save: the read of the PHOTOS folder that the save left running is done
// before the program is gone, so no file of the replaced version and nothing of the save is left to the
// next start.
#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/system/Clock.h"
#include "programs/Velor/VelorProgram.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

using namespace appraisaldb;

struct Program {
    const char* name;
    std::function<void()> install; // the program's own install routine, as its main calls it
};

class ProgramEndTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[Intl]\r\nsShortDate=MM/dd/yyyy\r\nsCurrency=$\r\nsDecimal=.\r\nsThousand=,\r\n[FileId]\r\nWWW=No\r\n");
        ini.close();
        platform::system::SetFixedNow(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    }

    void TearDown() override
    {
        appshell::SetProgramEnd({});
        appshell::SetCloseDatabases({});
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        appshell::InitFormStack();
        numActiveDb = 0;
        CloseAppraisalDatabase();
        platform::system::ClearFixedNow();
    }

    // A fresh data folder with the shipped files, and PHOTOS in it.
    void FreshData(const QString& folder)
    {
        QDir().mkpath(folder + QStringLiteral("/PHOTOS"));
        for (const char* name : {"marvane.MDB", "APPRAISE.MDB"}) {
            const QString target = folder + QLatin1Char('/') + QString::fromLatin1(name);
            ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QString::fromLatin1(name)), target)) << name;
        }
        appshell::SetDataFolder(folder);
    }

    QString MakePicture(const QString& name, const QByteArray& bytes)
    {
        const QString path = home.filePath(QStringLiteral("pictures/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A client with an appraisal of one photo, saved and then saved again in place: the save of the new
    // version leaves the read of the folder for the old one's other files to its thread.
    void SaveTwice(int32_t& client, int32_t& replaced)
    {
        numActiveDb = 0;
        OpenAppraisalDatabase(appshell::txtAppraiseDbFile);
        numBulkMode = 0;
        curLogin = LoginRecord{};
        curLogin.txtName = QStringLiteral("Anna Appraiser");
        curClient.numClient_ID = 0;
        ClearCurrentClient();
        curClient.txtLast = QStringLiteral("Ending");
        ASSERT_TRUE(AddClient());
        client = curClient.numClient_ID;
        ClearCurrentJewelry();
        curJewelry.numClient_Id = client;
        numPhotoCount = 1;
        arrJewelryPhotos.assign(2, PhotoRecord{});
        arrJewelryPhotos[1].txtPicture = MakePicture(QStringLiteral("first.jpg"), "first");
        ASSERT_TRUE(SaveAppraisal());
        replaced = curJewelry.numJewelry_ID;
        // A file of the old version that no row names: only the read of the folder takes it.
        QFile other(appshell::txtPhotosPath + AppraisalFilePrefix(client, replaced) + QStringLiteral("7.jpg"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.close();
        arrJewelryPhotos[1].txtPicture = MakePicture(QStringLiteral("second.jpg"), "second");
        ASSERT_TRUE(SaveAppraisal(replaced));
    }

    testsupport::ScriptedUi ui;
};

TEST_F(ProgramEndTest, AProgramsOwnEndAfterASaveLeavesNoFileOfTheOldVersion)
{
    // The program whose saves leave the read of the folder to a thread of their own.
    const std::vector<Program> programs{{"Velor", velor::InstallVelorTables}};
    for (const Program& program : programs) {
        const QString folder = home.filePath(QString::fromLatin1(program.name));
        FreshData(folder);
        int ends = 0;
        appshell::SetProgramEnd([&ends] { ++ends; });
        program.install();
        int32_t client = 0;
        int32_t replaced = 0;
        SaveTwice(client, replaced);
        if (HasFatalFailure()) {
            return;
        }
        appshell::EndProgram();
        EXPECT_EQ(ends, 1) << program.name;
        const QString photos = appshell::txtPhotosPath;
        const QStringList old =
            QDir(photos).entryList({AppraisalFilePrefix(client, replaced) + QLatin1Char('*')}, QDir::AllEntries);
        EXPECT_TRUE(old.isEmpty()) << program.name << ": " << old.join(' ').toStdString();
        EXPECT_EQ(QDir(photos).entryList(QDir::Files).size(), 1) << program.name;
        EXPECT_FALSE(QFileInfo::exists(photos + QStringLiteral("~saving"))) << program.name << ": the save's plan";
        WaitForPictureCleanup();
    }
}

} // namespace
