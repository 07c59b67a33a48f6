// A program's own end after a save: the read of the PHOTOS folder that the save left running is done
// before the program is gone, so no file of the replaced version and nothing of the save is left to the
// next start. And its end after the damage question met at the open of a database file.
#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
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
#include "printing/frmPrint.h"
#include "workflow/MainSteps.h"
#include "workflow/frmClient.h"
#include "workflow/frmDetails.h"
#include "workflow/frmClients.h"
#include "workflow/frmJewelrySearch.h"
#include "workflow/frmJewelrys.h"
#include "workflow/frmListSearch.h"
#include "workflow/frmMain.h"
#include "workflow/navigation/WorkflowFlags.h"
#include "settings/SettingsDb.h"
#include "platform/ui/FlexGrid.h"
#include "tests/support/AppraisalItems.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <utility>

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

// The data folder's appraisal database opened as the workflow opens it, and a new client of that name
// stored in it by an appraiser.
void OpenAndAddClient(const QString& first, const QString& last)
{
    numActiveDb = 0;
    OpenAppraisalDatabase(appshell::txtAppraiseDbFile);
    numBulkMode = 0;
    curLogin = LoginRecord{};
    curLogin.txtName = QStringLiteral("Anna Appraiser");
    curClient.numClient_ID = 0;
    ClearCurrentClient();
    curClient.txtFirst = first;
    curClient.txtLast = last;
    ASSERT_TRUE(AddClient());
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

    // A repair of the appraisal database the user asks for, which names an appraisal ("DB84").
    void RepairNamingTheAppraisal()
    {
        ASSERT_FALSE(HasFatalFailure()) << "the file as the test makes it";
        ui.messages.answer(MsgResult::OK);
        RepairDatabaseFile(appshell::txtAppraiseDbFile);
        ASSERT_EQ(ShownKeys(ui), QStringList{QStringLiteral("DB84")});
    }

    // The start menu's Appraise, the client Lee found and chosen, and the first of its appraisals chosen in
    // the list: the workflow's menu, the appraisal current.
    workflow::frmMain* ChooseTheAppraisalOfLee()
    {
        appshell::InitFormStack();
        workflow::frmMain* menu = nullptr;
        EXPECT_TRUE(appshell::RunReportingEngineErrors([&] {
            appshell::PushAndShowForm(QStringLiteral("frmLogins"));
            appshell::GoToForm(QStringLiteral("frmIntro"), 0);
            qobject_cast<velor::frmIntro*>(appshell::TopForm())->cmdAppraise->click();
            menu = qobject_cast<workflow::frmMain*>(appshell::TopForm());
            ASSERT_NE(menu, nullptr);
            menu->cmdClient_Click();
            auto* finder = qobject_cast<workflow::frmClients*>(appshell::TopForm());
            ASSERT_NE(finder, nullptr);
            finder->txtLast->setText(QStringLiteral("Lee"));
            finder->cmdFind->click();
            finder->cmdUpdate->click();
            qobject_cast<workflow::frmClient*>(appshell::TopForm())->cmdOK->click();
            menu->cmdJewelry_Click();
            auto* items = qobject_cast<workflow::frmJewelrys*>(appshell::TopForm());
            ASSERT_NE(items, nullptr);
            items->grdJewelrys->setRow(1);
            items->cmdQuickPrint->click();
        }));
        EXPECT_EQ(appshell::TopForm(), menu);
        return menu;
    }

    // The certificate of the current appraisal printed from the menu, the question answered so (none: no
    // question expected); whether a preview was opened.
    bool PrintCertificate(workflow::frmMain* menu, std::optional<MsgResult> answer, const int& previews)
    {
        ui.messages.clear();
        if (answer) {
            ui.messages.answer(*answer);
        }
        const int before = previews;
        menu->cmdCertificate_Click();
        auto* options = qobject_cast<printing::frmPrint*>(appshell::TopForm());
        if (!options) {
            ADD_FAILURE() << "no print options";
            return false;
        }
        options->chkPrintedComponent[3]->setChecked(true); // the certificate
        options->cmdOk->click();
        const bool printed = previews > before;
        if (appshell::TopForm() == options) {
            options->cmdCancel->click();
        }
        return printed;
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
        ASSERT_NO_FATAL_FAILURE(OpenAndAddClient(QString(), QStringLiteral("Ending")));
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
        QString again;          // what a repair of the file says once repaired
    };
    const Case cases[] = {
        {"appraisal changed by another tool",
         "APPRAISE.MDB",
         [](const QString& file) {
             testsupport::WriteWithPlainSqlite(file,
                                               "UPDATE \"2Jewelry\" SET numGrand_Total_Value = 75606.5 WHERE txtCertNo = "
                                               "'P-01021'");
         },
         {QStringLiteral("DB84"), QStringLiteral("DB8")},
         QStringLiteral("Ann Lee - certificate P-01021 - Ring with one diamond (appraisal): grand total 75606.50 "
                        "stored, 37803.25 by its lines"),
         QStringLiteral("DB84")},
        {"first page of the appraisals spoilt",
         "APPRAISE.MDB",
         testsupport::SpoilFreeByteOfFirstPage,
         {QStringLiteral("DB89"), QStringLiteral("DB8")},
         QStringLiteral("the file's list of its tables and their fields"),
         QStringLiteral("DB8")},
        {"settings changed by another tool",
         "marvane.MDB",
         [](const QString& file) {
             testsupport::WriteWithPlainSqlite(file,
                                               "UPDATE \"3Layout\" SET Value = 'Other Ltd' WHERE Parameter_Id = "
                                               "'3Company'");
         },
         {QStringLiteral("DB8"), QStringLiteral("DB85")},
         QStringLiteral("the Layout settings: kept as read"),
         QStringLiteral("DB8")},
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

        // The next start finds both files sound; a repair of the file then names again an appraisal whose
        // figures still disagree with its lines.
        appshell::SetRepairDatabaseFile({});
        for (const QString& file : {appshell::txtAppraiseDbFile, appshell::txtSettingsDbFile}) {
            EXPECT_NO_THROW(platform::jet::Database::Open(file).Close()) << file.toStdString();
        }
        ui.messages.clear();
        ui.messages.answer(MsgResult::OK);
        appshell::SetRepairDatabaseFile(appraisaldb::RepairDatabaseFile);
        appraisaldb::RepairDatabaseFile(spoilt);
        EXPECT_EQ(ShownKeys(ui), QStringList{c.again});
        appshell::SetProgramEnd({});
    }
    appshell::SetRepairDatabaseFile({});
    appraisaldb::SetRepairedRowsRestorer({});
    appraisaldb::SetSettingsRepairSchema({});
    appraisaldb::SetLinesValuation({});
    settings::CloseSettingsDb();
}


// The table and its indexes, by their names in the closed file.
QList<QByteArray> TreesOf(const QString& path, const char* table)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE tbl_name = ? AND rootpage > 0", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
    QList<QByteArray> names;
    while (sqlite3_step(s) == SQLITE_ROW) {
        names << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    EXPECT_FALSE(names.isEmpty()) << table;
    return names;
}

// A client with one appraisal that has a row in every table an appraisal's load reads, saved as the
// workflow saves it; the appraisal database is closed again.
void AddWholeAppraisal(const QString& pictureFolder)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndAddClient(QStringLiteral("Ann"), QStringLiteral("Lee")));
    ClearCurrentJewelry();
    curJewelry.numClient_Id = curClient.numClient_ID;
    curJewelry.txtCertNo = QStringLiteral("P-01021");
    curJewelry.txtDesc = QStringLiteral("Ring with one ruby");
    curJewelry.arrPrintedComponents = {0, 0, 0, -1, 0};
    curJewelry.arrInstruments[0] = ChoiceFlag{-1, QStringLiteral("Loupe")};
    const auto picture = [&](const char* name) {
        const QString path = pictureFolder + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(pictureFolder);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
        return path;
    };
    numPhotoCount = 1;
    arrJewelryPhotos.assign(2, PhotoRecord{});
    arrJewelryPhotos[1].txtPicture = picture("ring.jpg");
    ClearCurrentStone();
    GemRecord ruby = curGem;
    ruby.numDiamond_Rec = 0;
    ruby.numStone = 1;
    ruby.txtStone = QStringLiteral("Ruby");
    ruby.numRetail_Price = 4210;
    ruby.arrGemEnhancements[0] = ChoiceFlag{-1, QStringLiteral("Heated")};
    ruby.arrGirdles[0] = ChoiceFlag{-1, QStringLiteral("Polished")};
    ruby.arrInclusions[0] = InclBlemEntry{2, QStringLiteral("Cr"), QStringLiteral("Crystal"), 0, 100, 100};
    ruby.arrGemPhotos[0].txtPicture = picture("ruby.jpg");
    numGemstoneCount = 1;
    arrGemstones.assign(2, GemRecord{});
    arrGemstones[1] = ruby;
    numMetalCount = 1;
    arrMetals.assign(2, MetalRecord{});
    arrMetals[1] = testsupport::GoldBand();
    numPearlCount = 1;
    arrPearls.assign(2, PearlRecord{});
    arrPearls[1] = testsupport::PearlStrand();
    arrPearls[1].arrPearlEnhancements[0] = ChoiceFlag{-1, QStringLiteral("Bleached")};
    numWatchCount = 1;
    arrWatches.assign(2, WatchRecord{});
    arrWatches[1] = testsupport::WristWatch();
    arrWatches[1].arrWatchFeatures[0] = ChoiceFlag{-1, QStringLiteral("Date")};
    ClearCurrentMisc();
    numMiscCount = 1;
    arrMiscs.assign(2, MiscRecord{});
    arrMiscs[1] = curMisc;
    arrMiscs[1].txtDesc = QStringLiteral("Presentation box");
    ASSERT_TRUE(SaveAppraisal());
    CloseAppraisalDatabase();
}

// A page of any table that failed its check, met by any of the workflow's reads of it (the client finder,
// the client's items and their Select and Quick Print, the search and its results' Select): the damage
// question is asked ("DB61"), never "DB40" that blames another user, and the program ends.
TEST_F(ProgramEndTest, EveryReadOfADamagedPageAsksTheDamageQuestion)
{
    enum class Road { Finder, Items, ItemSelect, QuickPrint, Search, SearchSelect };
    struct Case {
        const char* table;
        Road road;
    };
    const Case cases[] = {
        {"1Clients", Road::Finder},
        {"2Jewelry", Road::Items},
        {"2Jewelry", Road::Search},
        {"3GemStones", Road::ItemSelect},
        {"3GemStones", Road::QuickPrint},
        {"3GemStones", Road::SearchSelect},
        {"4Enhancements", Road::ItemSelect},
        {"4Girdles", Road::ItemSelect},
        {"4Incl_Blems", Road::ItemSelect},
        {"3GemPhotos", Road::ItemSelect},
        {"3GemPhotos", Road::SearchSelect},
        {"3Metals", Road::ItemSelect},
        {"3Metals", Road::QuickPrint},
        {"4Precious_Metals", Road::ItemSelect},
        {"3Pearls", Road::ItemSelect},
        {"3Pearls", Road::SearchSelect},
        {"4Pearl_Enhancements", Road::ItemSelect},
        {"3Watches", Road::ItemSelect},
        {"3Watches", Road::QuickPrint},
        {"4Watch_Components", Road::ItemSelect},
        {"3Miscs", Road::ItemSelect},
        {"3Miscs", Road::SearchSelect},
        {"3Photos", Road::ItemSelect},
        {"3Photos", Road::QuickPrint},
        {"3Instruments", Road::ItemSelect},
        {"3Printed_Components", Road::ItemSelect},
    };
    velor::InstallVelorTables();
    const QString damageQuestion = appshell::GetLabelText(QStringLiteral("DB61"));
    const QString blamesAnotherUser = appshell::GetMessageText(QStringLiteral("DB40"));
    ASSERT_FALSE(blamesAnotherUser.isEmpty());
    int asked = 0;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, road %2").arg(QString::fromLatin1(c.table)).arg(int(c.road)).toStdString());
        const QString folder = home.filePath(QStringLiteral("data%1").arg(++n));
        FreshData(folder);
        AddWholeAppraisal(home.filePath(QStringLiteral("pictures%1").arg(n)));
        if (HasFatalFailure()) {
            return;
        }
        // The table's own first page and its indexes' (a load may read the rows from an index alone).
        for (const QByteArray& tree : TreesOf(appshell::txtAppraiseDbFile, c.table)) {
            testsupport::SpoilByte(appshell::txtAppraiseDbFile, tree, false, 24);
        }
        int ends = 0;
        appshell::SetProgramEnd([&ends] { ++ends; });
        ui.messages.clear();
        appshell::InitFormStack();
        appshell::RunReportingEngineErrors([&] {
            appshell::PushAndShowForm(QStringLiteral("frmLogins"));
            appshell::GoToForm(QStringLiteral("frmIntro"), 0);
            auto* intro = qobject_cast<velor::frmIntro*>(appshell::TopForm());
            ASSERT_NE(intro, nullptr);
            intro->cmdAppraise->click();
            auto* menu = qobject_cast<workflow::frmMain*>(appshell::TopForm());
            ASSERT_NE(menu, nullptr);
            ui.messages.answer(MsgResult::No); // the damage question
            if (c.road == Road::Search || c.road == Road::SearchSelect) {
                menu->cmdJewelrySearch_Click();
                auto* search = qobject_cast<workflow::frmJewelrySearch*>(appshell::TopForm());
                ASSERT_NE(search, nullptr);
                search->txtDesc[0]->setText(QStringLiteral("ruby"));
                search->cmdFind[0]->click();
                if (c.road == Road::Search) {
                    return;
                }
                auto* list = qobject_cast<workflow::frmListSearch*>(appshell::TopForm());
                ASSERT_NE(list, nullptr);
                list->cmdUpdate->click();
                return;
            }
            menu->cmdClient_Click();
            auto* finder = qobject_cast<workflow::frmClients*>(appshell::TopForm());
            ASSERT_NE(finder, nullptr);
            finder->txtLast->setText(QStringLiteral("Lee"));
            finder->cmdFind->click();
            if (c.road == Road::Finder) {
                return;
            }
            finder->cmdUpdate->click();
            auto* editor = qobject_cast<workflow::frmClient*>(appshell::TopForm());
            ASSERT_NE(editor, nullptr);
            editor->cmdOK->click();
            menu->cmdJewelry_Click();
            if (c.road == Road::Items) {
                return;
            }
            auto* items = qobject_cast<workflow::frmJewelrys*>(appshell::TopForm());
            ASSERT_NE(items, nullptr);
            items->grdJewelrys->setRow(1);
            (c.road == Road::QuickPrint ? items->cmdQuickPrint : items->cmdUpdate)->click();
        });
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_GE(ui.messages.count(), 1u);
        const QString question = ui.messages.shown()[0].request.text;
        EXPECT_TRUE(question.contains(damageQuestion)) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("failed its check"))) << question.toStdString();
        EXPECT_EQ(ui.messages.count(), 1u) << ShownKeys(ui).join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(ShownKeys(ui).contains(QStringLiteral("DB40")));
        for (const auto& shown : ui.messages.shown()) {
            EXPECT_FALSE(shown.request.text.contains(blamesAnotherUser)) << shown.request.text.toStdString();
        }
        EXPECT_EQ(ends, 1);
        if (question.contains(damageQuestion) && ends == 1) {
            ++asked;
        }
        appshell::SetProgramEnd({});
        CloseAppraisalDatabase();
    }
    EXPECT_EQ(asked, int(std::size(cases)));
    EXPECT_GE(asked, 26);
}


// A file with the current tables whose version row is gone, unreadable or reads a version whose steps add
// what the file has (the parameter rows emptied, the row removed, a text that holds no number, a row put
// back from before the file was brought up to date): Appraise asks no upgrade and runs no step over it, puts the
// row back and opens the workflow menu, now and at the next start.
TEST_F(ProgramEndTest, AppraiseOpensAFileWithTheCurrentTablesThatLostItsVersionRow)
{
    struct Case {
        const char* what;
        std::function<void(platform::jet::Database&)> spoil;
    };
    const auto rows = [](platform::jet::Database& db, const QString& condition) {
        return db.OpenRecordset(QStringLiteral("0Parameter_Rec"), condition, QString());
    };
    const auto versionReads = [&](const char* text) {
        return [&rows, text](platform::jet::Database& db) {
            platform::jet::Recordset version = rows(db, QStringLiteral("Parmameter_Id = 'Version'"));
            version.Edit();
            version.SetField(QStringLiteral("Last_Client"), QString::fromLatin1(text));
            version.Update();
        };
    };
    const Case cases[] = {
        {"every parameter row gone",
         [&](platform::jet::Database& db) {
             for (platform::jet::Recordset all = rows(db, QString()); !all.IsEOF(); all.MoveNext()) {
                 all.Delete();
             }
         }},
        {"the version row gone",
         [&](platform::jet::Database& db) { rows(db, QStringLiteral("Parmameter_Id = 'Version'")).Delete(); }},
        {"the version row without a number", versionReads("x")},
        {"the version row put back from version 14", versionReads("14")},
        {"the version row put back from version 1", versionReads("1")},
    };
    velor::InstallVelorTables();
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshData(home.filePath(QString::fromLatin1(c.what)));
        AddAppraisal();
        {
            platform::jet::Database db = platform::jet::Database::Open(appshell::txtAppraiseDbFile);
            c.spoil(db);
            db.Close();
        }
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            ui.messages.clear();
            appshell::InitFormStack();
            EXPECT_TRUE(appshell::RunReportingEngineErrors([] {
                appshell::PushAndShowForm(QStringLiteral("frmLogins"));
                appshell::GoToForm(QStringLiteral("frmIntro"), 0);
                auto* intro = qobject_cast<velor::frmIntro*>(appshell::TopForm());
                ASSERT_NE(intro, nullptr);
                intro->cmdAppraise->click();
            }));
            EXPECT_EQ(ui.messages.count(), 0u) << ShownKeys(ui).join(QLatin1Char(' ')).toStdString();
            const bool menu = qobject_cast<workflow::frmMain*>(appshell::TopForm()) != nullptr;
            EXPECT_TRUE(menu);
            ASSERT_TRUE(dbAppraise.IsOpen());
            EXPECT_EQ(ReadDatabaseVersion(), 17);
            EXPECT_EQ(dbAppraise.OpenRecordset(QStringLiteral("2Jewelry")).RecordCount(), 1);
            opened += menu ? 1 : 0;
            appshell::InitFormStack();
            CloseAppraisalDatabase();
        }
        EXPECT_TRUE(QDir(appshell::txtDataFolder).entryList({QStringLiteral("*.bak")}, QDir::Files).isEmpty())
            << "no copy before an upgrade: none ran";
    }
    EXPECT_EQ(opened, 2 * int(std::size(cases)));
}


// An appraisal that a repair named with a stored grand total its lines do not give: printing it asks first
// ("Tot1" with both figures), and No prints nothing. Saved again without the totals computed (the item
// step) it still asks; saved through its details, which compute them from the lines, it prints without a
// word.
TEST_F(ProgramEndTest, PrintingAnAppraisalTheRepairNamedWithTotalsAtOddsAsksFirst)
{
    velor::InstallVelorTables();
    FreshData(home.filePath(QStringLiteral("named")));
    AddAppraisal();
    testsupport::WriteWithPlainSqlite(appshell::txtAppraiseDbFile,
                                      "UPDATE \"2Jewelry\" SET numGrand_Total_Value = 75606.5 WHERE txtCertNo = "
                                      "'P-01021'");
    ASSERT_NO_FATAL_FAILURE(RepairNamingTheAppraisal());
    int previews = 0;
    const printing::PreviewOpener opener = printing::SetPreviewOpener([&previews] { ++previews; });
    const QString figures = QStringLiteral("certificate P-01021: grand total 75606.50 stored, 37803.25 by its lines");

    ui.messages.clear();
    workflow::frmMain* menu = ChooseTheAppraisalOfLee();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(ui.messages.count(), 0u) << ShownKeys(ui).join(QLatin1Char(' ')).toStdString();
    // Print: asked, both figures named; No prints nothing, Yes prints.
    const auto print = [&](std::optional<MsgResult> answer) { return PrintCertificate(menu, answer, previews); };
    EXPECT_FALSE(print(MsgResult::No));
    ASSERT_EQ(ui.messages.count(), 1u);
    const QString question = ui.messages.shown()[0].request.text;
    EXPECT_TRUE(question.contains(appshell::GetLabelText(QStringLiteral("Tot1")))) << question.toStdString();
    EXPECT_TRUE(question.contains(figures)) << question.toStdString();
    EXPECT_TRUE(print(MsgResult::Yes));
    EXPECT_EQ(ui.messages.count(), 1u);

    // Saved again with the totals as they are: the new version is still named.
    const int32_t named = curJewelry.numJewelry_ID;
    ui.messages.clear();
    ui.messages.answer(MsgResult::OK); // "DB2"
    workflow::numJewelryChanged = -1;
    ASSERT_EQ(workflow::SaveCurrentItem(), workflow::ItemSave::Saved);
    ASSERT_NE(curJewelry.numJewelry_ID, named);
    EXPECT_FALSE(print(MsgResult::No));
    EXPECT_EQ(ui.messages.count(), 1u);
    EXPECT_TRUE(ui.messages.shown()[0].request.text.contains(figures));

    // Saved through its details: the totals are its lines', and it prints without a word.
    ui.messages.clear();
    ui.messages.answer(MsgResult::OK); // "DB2"
    ASSERT_TRUE(appshell::RunReportingEngineErrors([&] {
        menu->cmdDetails_Click();
        auto* details = qobject_cast<workflow::frmDetails*>(appshell::TopForm());
        ASSERT_NE(details, nullptr);
        details->cmdOK->click();
    }));
    EXPECT_EQ(ShownKeys(ui), QStringList{QStringLiteral("DB2")});
    EXPECT_FLOAT_EQ(curJewelry.numGrand_Total_Value, 37803.25f);
    EXPECT_TRUE(print(std::nullopt));
    EXPECT_EQ(ui.messages.count(), 0u) << ShownKeys(ui).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(previews, 2);

    printing::SetPreviewOpener(opener);
    appshell::InitFormStack();
    CloseAppraisalDatabase();
    WaitForPictureCleanup();
}

// Two coloured stones of one appraisal priced by their cost and markup, the ruby's stored price spoilt
// (by another tool: the file is sound): the repair names the line, and printing asks first with "DB150",
// which names the ruby by its kind and where it is mended and never advises the save that would store the
// spoilt price's totals; the sapphire and the true totals are not named.
TEST_F(ProgramEndTest, PrintingAnAppraisalWithASpoiltStonePriceNamesThatStoneAndWhereToMendIt)
{
    velor::InstallVelorTables();
    FreshData(home.filePath(QStringLiteral("spoilt stone")));
    AddAppraisal();
    {
        platform::jet::Database db = platform::jet::Database::Open(appshell::txtAppraiseDbFile);
        platform::jet::Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"));
        const platform::jet::Value client = jewelry.Field(QStringLiteral("numClient_Id"));
        const platform::jet::Value item = jewelry.Field(QStringLiteral("numJewelry_ID"));
        jewelry.Edit();
        jewelry.SetField(QStringLiteral("numGemStones_Total_Value"), 1500.0f);
        jewelry.SetField(QStringLiteral("numGrand_Total_Value"), 37803.25f + 1500.0f);
        jewelry.Update();
        platform::jet::Recordset stones = db.OpenRecordset(QStringLiteral("3GemStones"));
        for (const auto& [stone, cost] : {std::pair{"Ruby", 900.0f}, std::pair{"Sapphire", 400.0f}}) {
            stones.AddNew();
            stones.SetField(QStringLiteral("numClient_Id"), client);
            stones.SetField(QStringLiteral("numJewelry_Id"), item);
            stones.SetField(QStringLiteral("numDiamond_Rec"), false);
            stones.SetField(QStringLiteral("txtStone"), QString::fromLatin1(stone));
            stones.SetField(QStringLiteral("numType_Of_Price"), int16_t(1));
            stones.SetField(QStringLiteral("numCost_Price"), cost);
            stones.SetField(QStringLiteral("numDiscount"), 0.0f);
            stones.SetField(QStringLiteral("numMarkup"), 100.0f);
            stones.SetField(QStringLiteral("numRetail_Price"), cost + 100.0f);
            stones.Update();
        }
        db.Close();
    }
    testsupport::WriteWithPlainSqlite(appshell::txtAppraiseDbFile,
                                      "UPDATE \"3GemStones\" SET numRetail_Price = 2000 WHERE txtStone = 'Ruby'");
    ASSERT_NO_FATAL_FAILURE(RepairNamingTheAppraisal());
    int previews = 0;
    const printing::PreviewOpener opener = printing::SetPreviewOpener([&previews] { ++previews; });

    ui.messages.clear();
    workflow::frmMain* menu = ChooseTheAppraisalOfLee();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(PrintCertificate(menu, MsgResult::No, previews));
    ASSERT_EQ(ui.messages.count(), 1u);
    const QString question = ui.messages.shown()[0].request.text;
    EXPECT_TRUE(question.contains(appshell::GetLabelText(QStringLiteral("DB150")))) << question.toStdString();
    EXPECT_FALSE(question.contains(appshell::GetLabelText(QStringLiteral("Tot1")))) << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("certificate P-01021: Ruby (Details, Gems, line 1): price 2000.00 "
                                                 "stored, 1000.00 by its cost, discount and markup")))
        << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("Sapphire"))) << question.toStdString();
    EXPECT_FALSE(question.contains(QStringLiteral("by its lines"))) << question.toStdString();
    EXPECT_TRUE(PrintCertificate(menu, MsgResult::Yes, previews));

    printing::SetPreviewOpener(opener);
    appshell::InitFormStack();
    CloseAppraisalDatabase();
    WaitForPictureCleanup();
}

} // namespace
