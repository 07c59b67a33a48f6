// The repair as the user runs it, the program started as its main does: from the start-up's question
// ("Repair" on the command line) and from the maintenance window it runs beside a window that shows its
// stages and repaints while it runs; a repair the program was ended in is named at the next start.
#include "appraisaldb/Opening.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/FormTable.h"
#include "appshell/WorkWindow.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "maintenance/frmDB.h"
#include "programs/Velor/VelorProgram.h"
#include "programs/Velor/frmIntro.h"
#include "settings/SettingsDb.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/StoreRows.h"
#include "tests/support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using platform::ui::MsgResult;

class RepairWindowTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[FileId]\r\nVersion=8.0\r\nWWW=No\r\n");
        ini.close();
        appshell::SetPauseClock([this] { return clock += 0.5; });
        // The boxes a repair says its result with get their default answer; the questions are answered.
        ui.messages.onUnexpected = [](const platform::ui::MessageRequest&, const QString&) {};
    }

    void TearDown() override
    {
        appshell::SetWorkWindowWatch({});
        appshell::SetPauseClock({});
        appraisaldb::numActiveDb = 0;
        appraisaldb::CloseAppraisalDatabase();
        settings::CloseSettingsDb();
        appshell::InitFormStack();
        delete appshell::MDIMain();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        appshell::SetStartRoutine({});
        appshell::SetRepairDatabaseFile({});
        appshell::SetNameRepairCutOff({});
    }

    // The shipped files, the appraisal database with an appraisal and a byte of a leaf of appraisals
    // spoilt (every stage of a repair is then run).
    void FreshFiles()
    {
        for (const char* name : {"marvane.MDB", "APPRAISE.MDB"}) {
            const QString target = home.filePath(QString::fromLatin1(name));
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(testsupport::GeneratedFile(QString::fromLatin1(name)), target)) << name;
        }
        const QString appraisals = home.filePath(QStringLiteral("APPRAISE.MDB"));
        {
            platform::jet::Database db = platform::jet::Database::Open(appraisals);
            platform::jet::Recordset clients = db.OpenRecordset(QStringLiteral("1Clients"));
            platform::jet::Recordset jewelry = db.OpenRecordset(QStringLiteral("2Jewelry"));
            for (int i = 0; i < 40; ++i) {
                const int32_t client = testsupport::AddClient(clients, QString(), QStringLiteral("Lee%1").arg(i));
                testsupport::AddAppraisal(jewelry, client, QStringLiteral("P-0%1").arg(1000 + i),
                                          QStringLiteral("Ring number %1").arg(i));
            }
            db.Close();
        }
        testsupport::SpoilFreeByteOfLeaf(appraisals, "2Jewelry");
    }

    struct Seen {
        QString file; // the last line of the window's heading: the file's title
        int stage;
        int percent;
    };
    // Watches the window at every change it shows: it stands, modal, with the stage reached in bold and the
    // bar as the work tells it.
    void Watch()
    {
        appshell::SetWorkWindowWatch([this](QWidget* window, int stage, int percent) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
            auto* heading = window->findChild<QLabel*>(QStringLiteral("lblHeading"));
            auto* label = window->findChild<QLabel*>(QStringLiteral("lblStage%1").arg(stage));
            auto* bar = window->findChild<QProgressBar*>(QStringLiteral("pnlProgress"));
            if (!heading || !label || !bar) {
                ADD_FAILURE() << "the window lacks its parts";
                return;
            }
            EXPECT_TRUE(label->isVisible()) << stage;
            EXPECT_TRUE(label->font().bold()) << stage;
            EXPECT_EQ(label->text(), appshell::GetLabelText(QStringLiteral("DB%1").arg(153 + stage)));
            EXPECT_TRUE(heading->text().startsWith(appshell::GetLabelText(QStringLiteral("DB152"))));
            if (percent < 0) {
                EXPECT_EQ(bar->maximum(), 0) << "moving to and fro";
            } else {
                EXPECT_EQ(bar->maximum(), 100);
                EXPECT_EQ(bar->value(), percent);
            }
            EXPECT_FALSE(window->grab().isNull());
            seen.push_back({heading->text().section(QLatin1Char('\n'), -1), stage, percent});
        });
    }
    // The stages seen for the file (its title), each once, in the order reached; and how many shares of
    // one were told.
    std::vector<int> StagesOf(const QString& file, int* shares = nullptr) const
    {
        std::vector<int> stages;
        for (const Seen& s : seen) {
            if (s.file != appshell::DatabaseFileTitle(file)) {
                continue;
            }
            if (stages.empty() || stages.back() != s.stage) {
                stages.push_back(s.stage);
            }
            if (shares && s.percent >= 0) {
                ++*shares;
            }
        }
        return stages;
    }

    QString appraisals() const { return home.filePath(QStringLiteral("APPRAISE.MDB")); }
    QString settingsFile() const { return home.filePath(QStringLiteral("marvane.MDB")); }

    double clock = 1000.0;
    testsupport::ScriptedUi ui;
    std::vector<Seen> seen;
};

// "Repair" on the command line, Yes, then Repair in the maintenance window: each repair of each file runs
// beside the window, which shows every stage it reaches (a damaged file all of them, a sound one its
// checks and its copy) while the work waits, so the window was painted and its event
// loop ran while the repair ran; the checks tell the share done on the bar.
TEST_F(RepairWindowTest, ARepairShowsItsStagesInAWindowThatRepaintsWhileItRuns)
{
    ASSERT_NO_FATAL_FAILURE(FreshFiles());
    Watch();
    ui.messages.answer(MsgResult::Yes);
    velor::InstallVelorTables();
    appshell::SubMain(QStringLiteral("Repair"));
    ASSERT_GE(ui.messages.count(), 2u);
    EXPECT_TRUE(ui.messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("4"))));
    int shares = 0;
    EXPECT_EQ(StagesOf(appraisals(), &shares), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_GE(shares, 2);
    const std::vector<int> sound = StagesOf(settingsFile());
    EXPECT_EQ(sound, (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(appshell::TopForm()->objectName(), QStringLiteral("frmLogins")) << "the start went on";

    seen.clear();
    ui.messages.clear();
    ui.messages.answer(MsgResult::Yes);
    appshell::GoToForm(QStringLiteral("frmIntro"), 0);
    auto* intro = qobject_cast<velor::frmIntro*>(appshell::TopForm());
    ASSERT_NE(intro, nullptr);
    intro->cmdDB->click();
    auto* maintenance = dynamic_cast<maintenance::frmDB*>(appshell::TopForm());
    ASSERT_NE(maintenance, nullptr);
    maintenance->cmdRepair->click();
    const std::vector<int> again = StagesOf(appraisals());
    ASSERT_GE(again.size(), 4u);
    EXPECT_EQ(std::vector<int>(again.begin(), again.begin() + 3), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(again.back(), 6);
    EXPECT_EQ(StagesOf(settingsFile()).front(), 0);
    EXPECT_EQ(ui.messages.shown().back().request.text.section(QChar(13), 0, 0), QStringLiteral("DB8"));
}

// A repair the program is ended in (killed) at each stage it reaches, before it replaced the file: the file
// is as it was, and the next start says that the repair was cut off and what to do ("DB151"), once, and
// leaves nothing of the repair's beside the file. The settings file's likewise.
TEST_F(RepairWindowTest, ARepairCutOffAtAnyStageIsNamedAtTheNextStart)
{
    struct Case {
        bool settings;
        int stage;
    };
    std::vector<Case> cases;
    for (int stage = 0; stage <= 6; ++stage) {
        cases.push_back({false, stage});
    }
    cases.push_back({true, 0});
    cases.push_back({true, 1});
    velor::InstallVelorTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + (c.settings ? " of the settings" : " of the appraisals"));
        ASSERT_NO_FATAL_FAILURE(FreshFiles());
        appshell::SetDataFolder(home.path());
        const QString file = c.settings ? settingsFile() : appraisals();
        QFile original(file);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        const QStringList names = QDir(home.path()).entryList(QDir::Files);
        // The repair in a program of its own, ended at the stage.
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VELOR_CUT_OFF_FILE"), file);
        environment.insert(QStringLiteral("VELOR_CUT_OFF_STAGE"), QString::number(c.stage));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=RepairWindowTest.DISABLED_RepairEndedAtAStage"),
                     QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForFinished(600000));
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(child.exitCode(), 0) << "cut off at the stage: " << child.readAllStandardError().toStdString();
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_TRUE(original.readAll() == before) << "the file as it was";
        original.close();

        ui.messages.clear();
        appshell::InitFormStack();
        appshell::SubMain(QString());
        ASSERT_GE(ui.messages.count(), 1u);
        EXPECT_EQ(ui.messages.shown()[0].request.text,
                  appshell::MessageBoxText(QStringLiteral("DB151"), appshell::DatabaseFileTitle(file)));
        int named = 0;
        for (const auto& shown : ui.messages.shown()) {
            named += shown.request.text.startsWith(QStringLiteral("DB151\r")) ? 1 : 0;
            EXPECT_FALSE(shown.request.text.startsWith(QStringLiteral("DB90\r")));
        }
        EXPECT_EQ(named, 1);
        // Beside the files (but for their locks) what was there before the repair.
        const auto beside = [](QStringList list) {
            list = list.filter(QStringLiteral(".MDB."));
            list.removeIf([](const QString& name) { return name.endsWith(QLatin1String(".lock")); });
            return list;
        };
        EXPECT_EQ(beside(QDir(home.path()).entryList(QDir::Files)), beside(names));
        appraisaldb::CloseAppraisalDatabase();
        settings::CloseSettingsDb();
        appshell::InitFormStack();
        delete appshell::MDIMain();
    }
}

// The child of the test above: the repair of the file it is given, the program ended (as by a kill) once
// the window shows the stage it is given.
TEST_F(RepairWindowTest, DISABLED_RepairEndedAtAStage)
{
    const QString file = qEnvironmentVariable("VELOR_CUT_OFF_FILE");
    const int stage = qEnvironmentVariableIntValue("VELOR_CUT_OFF_STAGE");
    ASSERT_FALSE(file.isEmpty());
    appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
    appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
    appshell::SetDataFolder(QFileInfo(file).absolutePath());
    velor::InstallVelorTables();
    appshell::SetWorkWindowWatch([stage](QWidget*, int shown, int) {
        if (shown == stage) {
            std::fflush(nullptr);
            _exit(0);
        }
    });
    appraisaldb::RepairDatabaseFile(file);
    _exit(3);
}

} // namespace
