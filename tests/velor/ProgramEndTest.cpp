// A program's own end after a save: the read of the PHOTOS folder that the save left running is done
// before the program is gone, so no file of the replaced version and nothing of the save is left to the
// next start. And its end after the damage question met at the open of a database file.
#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/PhotoRows.h"
#include "appraisaldb/PictureFiles.h"
#include "appraisaldb/RepairReport.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/system/Clock.h"
#include "programs/Velor/VelorProgram.h"
#include "programs/Velor/frmIntro.h"
#include "settings/SettingsDb.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>

#include <functional>

namespace {

using namespace appraisaldb;
using platform::ui::MsgResult;

// One client with one appraisal in the data folder's appraisal database, its total the value of what is not
// priced individually.
void AddAppraisal()
{
    platform::jet::Database db = platform::jet::Database::Open(appshell::txtAppraiseDbFile);
    platform::jet::Recordset clients = db.OpenRecordset(QStringLiteral("1Clients"));
    clients.AddNew();
    const int32_t client = clients.Field(QStringLiteral("numClient_ID")).ToInt32();
    clients.SetField(QStringLiteral("txtFirst"), QStringLiteral("Ann"));
    clients.SetField(QStringLiteral("txtLast"), QStringLiteral("Lee"));
    clients.Update();
    platform::jet::Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"));
    jewelry.AddNew();
    jewelry.SetField(QStringLiteral("numClient_Id"), client);
    jewelry.SetField(QStringLiteral("txtCertNo"), QStringLiteral("P-01021"));
    jewelry.SetField(QStringLiteral("txtDesc"), QStringLiteral("Ring with one diamond"));
    jewelry.SetField(QStringLiteral("txtJewelry_Manual_Value"), QStringLiteral("37803.25"));
    jewelry.SetField(QStringLiteral("numJewelry_Manual_Value"), 37803.25);
    jewelry.SetField(QStringLiteral("numGrand_Total_Value"), 37803.25);
    jewelry.Update();
    db.Close();
}

QStringList ShownKeys(const testsupport::ScriptedUi& ui)
{
    QStringList keys;
    for (const auto& shown : ui.messages.shown()) {
        keys << shown.request.text.section(QChar(13), 0, 0);
    }
    return keys;
}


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

// Either database file written by plain SQLite, or spoilt in a byte of its first page: Appraise asks the
// damage question, saying that a page failed its check; Yes repairs both files as the program ends, the
// repair says what was read from the pages that failed (a grand total its lines do not give with both
// figures), and the next start opens both files.
TEST_F(ProgramEndTest, AppraiseOffersTheRepairOfAFileWhosePagesFailTheirCheck)
{
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const QString&)> spoil;
        QStringList repairKeys; // of APPRAISE.MDB, then marvane.MDB
        QString said;           // in the repair's report of the file spoilt
    };
    const Case cases[] = {
        {"appraisal changed by another tool", "APPRAISE.MDB",
         [](const QString& file) {
             testsupport::WriteWithPlainSqlite(file,
                                               "UPDATE \"2Jewelry\" SET numGrand_Total_Value = 75606.5 WHERE txtCertNo = "
                                               "'P-01021'");
         },
         {QStringLiteral("DB84"), QStringLiteral("DB8")},
         QStringLiteral("Ann Lee - certificate P-01021 - Ring with one diamond (appraisal): grand total 75606.50 "
                        "stored, 37803.25 by its lines")},
        {"first page of the appraisals spoilt", "APPRAISE.MDB", testsupport::SpoilFreeByteOfFirstPage,
         {QStringLiteral("DB89"), QStringLiteral("DB8")}, QStringLiteral("the file's list of its tables and their fields")},
        {"settings changed by another tool", "marvane.MDB",
         [](const QString& file) {
             testsupport::WriteWithPlainSqlite(file,
                                               "UPDATE \"3Layout\" SET Value = 'Other Ltd' WHERE Parameter_Id = "
                                               "'3Company'");
         },
         {QStringLiteral("DB8"), QStringLiteral("DB85")}, QStringLiteral("the Layout settings: kept as read")},
    };
    velor::InstallVelorTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        FreshData(home.filePath(QString::fromLatin1(c.what)));
        AddAppraisal();
        int ends = 0;
        appshell::SetProgramEnd([&ends] { ++ends; });
        appshell::SetRepairDatabaseFile(appraisaldb::RepairDatabaseFile);
        const QString spoilt = QFileInfo(appshell::txtDataFolder + QLatin1Char('/') + QString::fromLatin1(c.file))
                                   .absoluteFilePath();
        c.spoil(spoilt);
        if (HasFatalFailure()) {
            return;
        }

        ui.messages.answer(MsgResult::Yes); // DB61
        for (int i = 0; i < 4; ++i) {
            ui.messages.answer(MsgResult::OK);
        }
        appshell::InitFormStack();
        appshell::RunReportingEngineErrors([] {
            appshell::PushAndShowForm(QStringLiteral("frmLogins"));
            appshell::GoToForm(QStringLiteral("frmIntro"), 0);
            auto* intro = qobject_cast<velor::frmIntro*>(appshell::TopForm());
            ASSERT_NE(intro, nullptr);
            intro->cmdAppraise->click();
        });
        ASSERT_GE(ShownKeys(ui).size(), 1);
        const QString question = ui.messages.shown()[0].request.text;
        EXPECT_TRUE(question.contains(appshell::GetLabelText(QStringLiteral("DB61")))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("failed its check"))) << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("disk I/O"))) << question.toStdString();
        // The file by its name and what it holds; the engine's own words are no heading of the detail.
        const QString what = QString::fromLatin1(c.file) == "APPRAISE.MDB" ? QStringLiteral("the appraisals")
                                                                          : QStringLiteral("the settings");
        EXPECT_TRUE(question.contains(appshell::GetLabelText(QStringLiteral("DB66")) +
                                      QStringLiteral(" %1, %2 (%3)").arg(QString::fromLatin1(c.file), what, spoilt)))
            << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("Unrecognized database format"))) << question.toStdString();
        EXPECT_FALSE(question.contains(QStringLiteral("DB10")));
        EXPECT_EQ(ShownKeys(ui).mid(1), c.repairKeys);
        const QString report = ui.messages.shown()[QString::fromLatin1(c.file) == "APPRAISE.MDB" ? 1 : 2].request.text;
        EXPECT_TRUE(report.contains(c.said)) << report.toStdString();
        EXPECT_TRUE(report.contains(spoilt + QStringLiteral(".damaged.bak"))) << report.toStdString();
        EXPECT_EQ(ends, 1);

        // The next start finds both files sound.
        appshell::SetRepairDatabaseFile({});
        for (const QString& file : {appshell::txtAppraiseDbFile, appshell::txtSettingsDbFile}) {
            EXPECT_NO_THROW(platform::jet::Database::Open(file).Close()) << file.toStdString();
        }
        ui.messages.clear();
        ui.messages.answer(MsgResult::OK);
        appshell::SetRepairDatabaseFile(appraisaldb::RepairDatabaseFile);
        appraisaldb::RepairDatabaseFile(spoilt);
        EXPECT_EQ(ShownKeys(ui), QStringList{QStringLiteral("DB8")});
        appshell::SetProgramEnd({});
    }
    appshell::SetRepairDatabaseFile({});
    appraisaldb::SetRepairedRowsRestorer({});
    appraisaldb::SetSettingsRepairSchema({});
    appraisaldb::SetLinesValuation({});
    settings::CloseSettingsDb();
}

} // namespace
