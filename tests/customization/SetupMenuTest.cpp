#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Slots.h"
#include "appshell/EngineErrors.h"
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "customization/frmIntro.h"
#include "customization/frmMain.h"
#include "platform/ui/Controls.h"
#include "platform/printer/PreviewPicture.h"
#include "platform/printer/RecordingTarget.h"
#include "printing/PreviewPages.h"
#include "printing/frmPrint.h"
#include "printing/frmPrtStatus.h"
#include "programs/Marvane/MarvaneProgram.h"
#include "tests/customization/CustomizationFixture.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/HeldLock.h"
#include "tests/support/MachinePrinters.h"
#include "tests/support/TextFit.h"
#include "tests/support/WindowReady.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace customization;
using namespace customizationtest;

namespace {

// Stands for a form the flow opens but these tests do not drive (the login list, an editor, the print
// options). An editor closes with OK, after storing changed data or not.
class StandInForm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit StandInForm(const QString& name) : Form(name) {}
    void Activate() override { ++activations; }
    int activations = 0;
};

class SetupMenuTest : public CustomizationTest {
protected:
    void SetUp() override
    {
        CustomizationTest::SetUp();
        // The program as its main sets it up, with stand-ins for the forms these tests do not drive.
        marvane::InstallMarvaneTables();
        marvane::AddMarvaneForms(table);
        for (const char* name : {"frmLogins", "frmPaper", "frmFonts", "frmPrint"})
            table.add(QString::fromLatin1(name), [name] { return new StandInForm(QString::fromLatin1(name)); });
        // Forms are made by name through this factory, so it has to be in place before the first
        // one is pushed.
        appshell::SetFormFactory(table.factory());
        appshell::InitFormStack();
        // The login list lies at the bottom of the stack, so that Exit on the start menu has a
        // form to return to.
        appshell::PushAndShowForm(QStringLiteral("frmLogins"));
    }
    void TearDown() override
    {
        // Takes things down in the reverse order: the forms, the factory that came from the table,
        // and then the table itself. Stack, factory and continuations are global and would
        // otherwise reach into the next test.
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        table.clear();
        CustomizationTest::TearDown();
    }

    frmIntro* OpenIntro()
    {
        appshell::GoToForm(QStringLiteral("frmIntro"), 0);
        // Null when another kind of form is on top, which callers check before they use the
        // result.
        return qobject_cast<frmIntro*>(appshell::TopForm());
    }
    // Customize (or Mini) with the backup declined: the setup menu.
    frmMain* OpenMenu(bool mini = false)
    {
        frmIntro* intro = OpenIntro();
        if (!intro)
            return nullptr;
        ui.messages.answer(MsgResult::No); // label 41
        (mini ? intro->cmdMini : intro->cmdMaxi)->click();
        // The click has answered the backup question and loaded the data by the time it returns,
        // so the top form should be the setup menu. If the program stopped earlier, the cast gives
        // null.
        return qobject_cast<frmMain*>(appshell::TopForm());
    }
    // An editor of the menu opened and closed with OK.
    void EditAndClose(frmMain* menu, int index, bool changed)
    {
        menu->cmdCommon[index]->click();
        // An ASSERT that fails in here leaves just this helper; the calling test goes on.
        ASSERT_EQ(TopName(), frmMain::EditorFormName(index));
        // The flag has to be clear when an editor opens, or a change stored in an earlier editor
        // would be counted for this one too.
        EXPECT_FALSE(appraisaldb::numDataChanged);
        // Does what an editor does on storing its data: -1 stands for changed, 0 for unchanged.
        // The menu takes the flag over when the editor closes with OK.
        appraisaldb::numDataChanged = changed ? -1 : 0;
        appshell::CloseFormOK();
        ASSERT_EQ(appshell::TopForm(), menu);
    }
    QString TopName() const
    {
        return appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }

    appshell::FormTable table;
};

TEST_F(SetupMenuTest, IntroShowsTheDataFolderTheCommandAndTheVersion)
{
    Write(SettingsFile(), "0Parameters", KeyCondition("GuidePath"), "Version", QStringLiteral("pricer --list"));
    frmIntro* intro = OpenIntro();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->Caption(), QStringLiteral("V E L O R - Customization"));
    // The panel may shorten a long path to fit, so the full text behind it is compared, not the
    // visible one.
    EXPECT_EQ(platform::ui::ElidedFullText(intro->pnlDB), home.path()); // DB_Path empty: the program folder
    EXPECT_EQ(platform::ui::ElidedFullText(intro->pnlEXE), QStringLiteral("pricer --list"));
    EXPECT_EQ(intro->lblVersion_Number->text(), QStringLiteral("8.0"));
    EXPECT_EQ(appshell::txtPhotosPath, home.filePath(QStringLiteral("PHOTOS/")));
    EXPECT_EQ(txtSampleDbFile, home.filePath(QStringLiteral("SAMPLE.MDB")));

    intro->cmdExit->click();
    EXPECT_EQ(TopName(), QStringLiteral("frmLogins"));
}

TEST_F(SetupMenuTest, CustomizeLoadsTheSettingsTheCounterAndTheSampleClient)
{
    appraisaldb::numActiveDb = 0;
    appraisaldb::OpenAppraisalDatabase(AppraiseFile());
    // With 77 in the file, the number found after Customize must have been read from the database
    // and cannot be left over in the global.
    appraisaldb::SaveCertificateCounter(77);
    appraisaldb::CloseAppraisalDatabase();

    frmMain* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(TopName(), QStringLiteral("frmMain"));
    EXPECT_EQ(menu->Caption(), QStringLiteral("VELOR - Setup"));
    EXPECT_EQ(numSetupKind, 3);
    EXPECT_EQ(numNextCertNo, 77);
    EXPECT_FALSE(settings::arrStoneNames.isEmpty());
    // Once the menu is up both databases are closed and the session lives in memory. Other
    // programs can use the files meanwhile, and Finish has to open them again.
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
    EXPECT_FALSE(settings::dbSettings.IsOpen());
    // The sample client under the sample name, with its appraisal and every component.
    const auto& client = appraisaldb::curClient;
    EXPECT_EQ(client.txtSalut, QStringLiteral("Mr."));
    EXPECT_EQ(client.txtFirst, QStringLiteral("Sample"));
    EXPECT_EQ(client.txtLast, QStringLiteral("Client"));
    EXPECT_EQ(client.txtStreet, QStringLiteral("Demonstration"));
    EXPECT_EQ(client.txtCity, QStringLiteral("City"));
    EXPECT_EQ(client.txtState, QStringLiteral("IL"));
    EXPECT_EQ(appraisaldb::curJewelry.txtCertNo, QStringLiteral("SAMPLE-1"));
    EXPECT_EQ(appraisaldb::numDiamondCount, 1);
    EXPECT_EQ(appraisaldb::numGemstoneCount, 1);
    EXPECT_EQ(appraisaldb::numMetalCount, 1);
    EXPECT_EQ(appraisaldb::numMiscCount, 1);
    EXPECT_FALSE(menu->lblMini_Maxi->isVisible());
    for (int i = 0; i <= 10; ++i)
        EXPECT_TRUE(menu->cmdCommon[i]->isEnabled()) << i;

    // Print opens the print options for the sample certificate; back, nothing changed.
    menu->cmdCommon[frmMain::kPrint]->click();
    EXPECT_EQ(TopName(), QStringLiteral("frmPrint"));
    // OK is also how an editor hands over its changes. Coming back from the print options this way
    // must not mark the settings as changed.
    appshell::CloseFormOK();
    EXPECT_FALSE(menu->SettingsChanged());
}

TEST_F(SetupMenuTest, BackupIsOfferedBeforeCustomizingAndMayBeCancelled)
{
    frmIntro* intro = OpenIntro();
    ASSERT_NE(intro, nullptr);
    // Yes leads to the choice of a folder, which is then cancelled. That gives up the backup
    // alone: customizing still goes on to the setup menu.
    ui.messages.answer(MsgResult::Yes); // label 41
    ui.dialogs.cancel();                // the backup folder
    intro->cmdMaxi->click();
    EXPECT_TRUE(ui.messages.shown().at(0).request.text.contains(appshell::GetLabelText(QStringLiteral("41"))));
    EXPECT_EQ(ui.dialogs.count(), 1u);
    EXPECT_EQ(TopName(), QStringLiteral("frmMain"));
}

TEST_F(SetupMenuTest, MiniDisablesTheCertificateOnlyEditors)
{
    frmMain* menu = OpenMenu(true);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(numSetupKind, 4);
    EXPECT_TRUE(menu->lblMini_Maxi->isVisible());
    for (int i = 0; i <= 10; ++i) {
        // For the mini kind buttons 2, 3, 4, 8 and 9 are off, while 0, 1, 5, 6, 7 and 10 stay
        // usable. The full kind has all eleven enabled.
        const bool certificateOnly = i == 2 || i == 3 || i == 4 || i == 8 || i == 9;
        EXPECT_EQ(menu->cmdCommon[i]->isEnabled(), !certificateOnly) << i;
    }
}

TEST_F(SetupMenuTest, OnlyAnEditorThatStoredChangesMakesFinishSave)
{
    frmMain* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EditAndClose(menu, 0, false);
    EXPECT_FALSE(menu->SettingsChanged());
    menu->cmdCommon[1]->click();
    // The flag alone is not enough: the form is closed with Cancel, and the menu heeds the flag
    // only after OK.
    appraisaldb::numDataChanged = -1;
    appshell::CloseFormCancel(); // changed, but cancelled
    EXPECT_FALSE(menu->SettingsChanged());

    // Finish without changes: nothing written, no "Sav1", back to the intro.
    Write(SettingsFile(), "2Factors", KeyCondition("Factors"), "Grading_Index", int16_t{4});
    // The 4 was written to the file after the settings had been loaded. A save would put the value
    // from memory over it, so finding 4 afterwards shows that nothing was written.
    menu->cmdCommon[frmMain::kFinish]->click();
    EXPECT_EQ(ui.messages.count(), 1u); // only label 41
    EXPECT_EQ(TopName(), QStringLiteral("frmIntro"));
    EXPECT_EQ(Setting("2Factors", "Factors", "Grading_Index"), QStringLiteral("4"));

    // With an editor that stored changes, Finish writes the settings in memory.
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Has to come after OpenMenu, because Customize loads the settings again and would overwrite
    // it.
    settings::numGradingIndex = 1;
    EditAndClose(menu, 0, true);
    EXPECT_TRUE(menu->SettingsChanged());
    EditAndClose(menu, 1, false); // never goes back
    EXPECT_TRUE(menu->SettingsChanged());
    ui.messages.answer(MsgResult::OK); // Sav1
    menu->cmdCommon[frmMain::kFinish]->click();
    EXPECT_EQ(ShownKeys().last(), QStringLiteral("Sav1"));
    EXPECT_EQ(Setting("2Factors", "Factors", "Grading_Index"), QStringLiteral("1"));
    EXPECT_EQ(TopName(), QStringLiteral("frmIntro"));
}

// Another program holding a database: Customize does not start, and Finish keeps the menu with every
// change of the session, so that the next Finish saves them (the counter, then the settings).
TEST_F(SetupMenuTest, AFileHeldByAnotherProgramLosesNoChangeOfTheSession)
{
    // Keeps the tries on a held file short; it is raised to 2000 before the Finish that has to
    // succeed.
    platform::jet::SetLockWaitMilliseconds(50);
    // Runs one click while another connection holds the file. The engine's error must end in a
    // "DB60" box, with both databases closed again, or the next try would start from a half-open
    // state. The lock lasts until the lambda returns.
    auto heldWhile = [this](const QString& file, const std::function<void()>& click) {
        testsupport::HeldLock other(file);
        ASSERT_TRUE(other.held());
        ui.messages.answer(MsgResult::OK); // "DB60"
        appshell::RunReportingEngineErrors(click);
        EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB60"));
        EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
        EXPECT_FALSE(settings::dbSettings.IsOpen());
    };
    frmIntro* intro = OpenIntro();
    ASSERT_NE(intro, nullptr);
    // Customize needs the settings and the appraisal database, so either one being held has to
    // stop it at the start menu.
    for (const QString& file : {SettingsFile(), AppraiseFile()}) {
        SCOPED_TRACE(file.toStdString());
        ui.messages.answer(MsgResult::No); // label 41
        heldWhile(file, [&] { intro->cmdMaxi->click(); });
        EXPECT_EQ(TopName(), QStringLiteral("frmIntro"));
    }

    frmMain* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    settings::numGradingIndex = 1;
    EditAndClose(menu, 0, true);
    // Now each database has a change waiting: the grading index for the settings file, the number
    // 500 for the appraisal file.
    numNextCertNo = 500;
    // Asks the file, not numNextCertNo, which is 500 all along. It opens the database itself, so
    // it is used only after heldWhile has let go of the lock.
    auto storedCounter = [this] {
        appraisaldb::numActiveDb = 0;
        appraisaldb::OpenAppraisalDatabase(AppraiseFile());
        const int32_t next = appraisaldb::GetNextCertificateNumber(0);
        appraisaldb::CloseAppraisalDatabase();
        return next;
    };
    // The counter's database is held: nothing is saved.
    heldWhile(AppraiseFile(), [&] { menu->cmdCommon[frmMain::kFinish]->click(); });
    // The counter comes first in a save. With its database held, the settings are not reached, and
    // the menu stays open with the changes still in memory.
    EXPECT_EQ(TopName(), QStringLiteral("frmMain"));
    EXPECT_TRUE(menu->SettingsChanged());
    EXPECT_NE(Setting("2Factors", "Factors", "Grading_Index"), QStringLiteral("1"));
    EXPECT_NE(storedCounter(), 500);

    // The counter is saved; the settings file is held: the settings stay to be saved.
    heldWhile(SettingsFile(), [&] { menu->cmdCommon[frmMain::kFinish]->click(); });
    EXPECT_EQ(TopName(), QStringLiteral("frmMain"));
    EXPECT_NE(Setting("2Factors", "Factors", "Grading_Index"), QStringLiteral("1"));
    // This time the counter got through before the settings file was met: 500 is stored while the
    // grading index is still the old one. The menu stays changed, so the next Finish writes what
    // is left.
    EXPECT_EQ(storedCounter(), 500);

    platform::jet::SetLockWaitMilliseconds(2000);
    // One answer is enough. The 500 is already stored, so the counter raises no question.
    ui.messages.answer(MsgResult::OK); // Sav1
    menu->cmdCommon[frmMain::kFinish]->click();
    EXPECT_EQ(ShownKeys().last(), QStringLiteral("Sav1"));
    EXPECT_EQ(TopName(), QStringLiteral("frmIntro"));
    EXPECT_EQ(Setting("2Factors", "Factors", "Grading_Index"), QStringLiteral("1"));
    EXPECT_EQ(storedCounter(), 500);
}

// Either database file written by another SQLite tool (its checks left stale): the start menu (the
// settings) or Customize (the appraisals) asks the damage question, never "DB10", and Yes repairs both
// files as the program ends, saying what the pages held.
TEST_F(SetupMenuTest, AFileAnotherToolWroteIsOfferedTheRepair)
{
    int ends = 0;
    // Counts the program's end instead of leaving the test process. The hook is global and is
    // emptied again at the end of the test.
    appshell::SetProgramEnd([&ends] { ++ends; });
    struct Case {
        QString file;
        const char* sql;
        bool askedBefore; // label 41 comes first: the file is met at Customize
        QStringList repairKeys;
    };
    // The two files are met at different moments: the settings when the start menu opens, the
    // appraisals only at Customize, after the backup question. The repair reports also come in a
    // different order for each.
    const Case cases[] = {
        {AppraiseFile(), "UPDATE \"0Parameter_Rec\" SET Last_Client = '7'", true,
         {QStringLiteral("DB89"), QStringLiteral("DB8")}},
        {SettingsFile(), "UPDATE \"3Layout\" SET Value = 'Other Ltd' WHERE Parameter_Id = '3Company'", false,
         {QStringLiteral("DB8"), QStringLiteral("DB85")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Plain SQLite changes the row but does not renew the program's own checks on the pages.
        // The data can still be read, yet the file fails its check.
        testsupport::WriteWithPlainSqlite(c.file, c.sql);
        // Starts the list of shown boxes afresh, so that the counts and indexes below refer to
        // this case alone.
        ui.messages.clear();
        if (c.askedBefore)
            ui.messages.answer(MsgResult::No); // label 41
        ui.messages.answerAll({MsgResult::Yes, MsgResult::OK, MsgResult::OK}); // DB61 and the reports
        const int before = ends;
        appshell::InitFormStack();
        // False means that the run was broken off by an error that was reported. Start menu and
        // Customize are both inside, because the case decides which of them meets the damaged
        // file.
        EXPECT_FALSE(appshell::RunReportingEngineErrors([&] {
            appshell::PushAndShowForm(QStringLiteral("frmLogins"));
            frmIntro* intro = OpenIntro();
            ASSERT_NE(intro, nullptr);
            intro->cmdMaxi->click();
        }));
        // Expected are the backup question where it comes first, the damage question and two
        // repair reports: 1 + 3 = 4 boxes for the appraisal file, 0 + 3 = 3 for the settings.
        const std::size_t asked = c.askedBefore ? 1 : 0;
        ASSERT_EQ(ui.messages.count(), asked + 3);
        const QString question = ui.messages.shown()[asked].request.text;
        EXPECT_TRUE(question.contains(appshell::GetLabelText(QStringLiteral("DB61")))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("failed its check"))) << question.toStdString();
        // Skips everything up to and including the damage question, which leaves the two repair
        // reports in their order.
        EXPECT_EQ(ShownKeys().mid(int(asked) + 1), c.repairKeys);
        EXPECT_EQ(ends, before + 1);
        // Opens the file once more; a check that still failed would throw here.
        EXPECT_NO_THROW(jet::Database::Open(c.file).Close());
    }
    appshell::SetProgramEnd({});
}

TEST_F(SetupMenuTest, CancelAsksOnlyWhenSomethingChanged)
{
    frmMain* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    settings::numGradingIndex = 1;
    EditAndClose(menu, 0, true);
    // No means stay: the menu remains on top with its changes, and the second Cancel can ask
    // again.
    ui.messages.answer(MsgResult::No);
    menu->cmdCancel->click();
    EXPECT_TRUE(ui.messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("17"))));
    EXPECT_EQ(appshell::TopForm(), menu);
    ui.messages.answer(MsgResult::Yes);
    menu->cmdCancel->click();
    EXPECT_EQ(TopName(), QStringLiteral("frmIntro"));
    // The 1 was only in memory. Leaving with Yes drops it, and the file keeps its 0.
    EXPECT_EQ(Setting("2Factors", "Factors", "Grading_Index"), QStringLiteral("0"));

    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // Counted after OpenMenu, whose backup question is one of the boxes.
    const std::size_t asked = ui.messages.count();
    menu->cmdCancel->click(); // unchanged: no question
    EXPECT_EQ(ui.messages.count(), asked);
    EXPECT_EQ(TopName(), QStringLiteral("frmIntro"));
}

TEST_F(SetupMenuTest, PriceCatalogTakesTheTypedTextOrTheChosenProgram)
{
    frmIntro* intro = OpenIntro();
    ASSERT_NE(intro, nullptr);
    // Typed text is stored as it stands, without a test for a valid address, and then no file
    // dialog opens.
    intro->txtHTTP->setText(QStringLiteral("not really an address"));
    intro->cmdEXE->click();
    EXPECT_EQ(ui.dialogs.count(), 0u);
    EXPECT_EQ(Setting("0Parameters", "GuidePath", "Version"), QStringLiteral("not really an address"));
    EXPECT_EQ(platform::ui::ElidedFullText(intro->pnlEXE), QStringLiteral("not really an address"));

    // With the text box empty the same button asks for a program file. Cancelling that dialog
    // leaves the stored command as it was.
    intro->txtHTTP->clear();
    ui.dialogs.cancel();
    intro->cmdEXE->click();
    EXPECT_EQ(Setting("0Parameters", "GuidePath", "Version"), QStringLiteral("not really an address"));
    EXPECT_EQ(ui.dialogs.last().request.filter, kCatalogProgramFilter);

    ui.dialogs.answerPath(QStringLiteral("/opt/pricer/bin/pricer"));
    intro->cmdEXE->click();
    EXPECT_EQ(Setting("0Parameters", "GuidePath", "Version"), QStringLiteral("/opt/pricer/bin/pricer"));
    EXPECT_EQ(platform::ui::ElidedFullText(intro->pnlEXE), QStringLiteral("/opt/pricer/bin/pricer"));
}

TEST_F(SetupMenuTest, SampleDatabaseWithoutClientsEndsWithDB3)
{
    Delete(txtSampleDbFile, "1Clients", QStringLiteral("numClient_ID = 1"));
    ui.messages.answer(MsgResult::OK);
    // Loads the client directly, without the menus, to catch the fatal error here. Its extra text
    // is the path of the sample database, the file that lacks the client.
    const FatalErrorInfo fatal = CatchFatal([] { LoadSampleClient(); });
    EXPECT_EQ(fatal.key, QStringLiteral("DB3"));
    EXPECT_EQ(fatal.extra, txtSampleDbFile);
    // The database must be closed on this way out too, not only after a successful load.
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
}

TEST_F(SetupMenuTest, TheWindowsShowEveryTextWhole)
{
    QStringList cut;
    // If VELOR_GRABS names a folder, a picture of each window is saved there as well; without it
    // only the texts are checked.
    const QString grabs = qEnvironmentVariable("VELOR_GRABS");
    auto look = [&](platform::ui::Form* form) {
        // Lets waiting layout and paint events run first, since the sizes that decide whether a
        // text is cut off settle only then.
        QApplication::processEvents();
        if (!grabs.isEmpty()) {
            QDir().mkpath(grabs);
            form->outerWindow()->grab().save(grabs + QLatin1Char('/') + form->formName() + QStringLiteral(".png"));
        }
        for (const QString& line : testsupport::CutOffTexts(form))
            cut << form->formName() + QLatin1Char(' ') + line;
    };
    // Opened as Mini because lblMini_Maxi is shown only for that kind, so its text is measured
    // too.
    frmMain* menu = OpenMenu(true);
    ASSERT_NE(menu, nullptr);
    look(menu);
    menu->cmdCancel->click();
    look(appshell::TopForm());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

// The setup menu's Print with the program's own print options and preview window, on the shipped sample.
class SampleCertificateTest : public SetupMenuTest {
protected:
    void SetUp() override
    {
        SetupMenuTest::SetUp();
        // The chart pictures the sample diamond prints with; a missing one would be asked about.
        const QDir pictures(testsupport::binDir() + QStringLiteral("/BMPS"));
        for (const QString& name : pictures.entryList(QDir::Files)) {
            ASSERT_TRUE(home.installShipped(QStringLiteral("BMPS/") + name)) << name.toStdString();
        }
        table.add(QStringLiteral("frmPrint"), [] { return new printing::frmPrint; });
    }
    // The print options of the sample certificate, from the setup menu.
    printing::frmPrint* OpenOptions(frmMain* menu)
    {
        menu->cmdCommon[frmMain::kPrint]->click();
        return qobject_cast<printing::frmPrint*>(appshell::TopForm());
    }
    // Preview>>, look at the preview window once it has rendered the job, then Finish.
    void Preview(printing::frmPrint* options, std::function<void(printing::frmPrtStatus*)> look)
    {
        // Arranged before the click, because the preview runs inside it. When the window is there
        // and no longer busy, the callback looks at it and presses cmdCancel, which closes the
        // preview and lets the click return.
        testsupport::WhenWindowReady<printing::frmPrtStatus>(
            [](printing::frmPrtStatus* preview) { return !preview->Busy(); },
            [look = std::move(look)](printing::frmPrtStatus* preview) {
                look(preview);
                preview->cmdCancel->click();
            });
        options->cmdOk->click();
    }
};

TEST_F(SampleCertificateTest, PrintPreviewsTheSampleCertificate)
{
    frmMain* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);

    auto* options = OpenOptions(menu);
    ASSERT_NE(options, nullptr);

    // Serves only as proof that the callback ran. It is compared with null and not used further,
    // as the window may be gone by then.
    printing::frmPrtStatus* preview = nullptr;
    int pages = 0;
    Preview(options, [&](printing::frmPrtStatus* shown) {
        preview = shown;
        // Taken while the preview is still open, for the check after it has closed.
        pages = printing::numPreviewPageCount;
        EXPECT_EQ(testsupport::CutOffTexts(preview), QStringList{});
        if (qEnvironmentVariableIsSet("VELOR_SHOTS")) {
            preview->grab().save(QStringLiteral("/tmp/marvane-sample-preview.png"));
        }
    });
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(pages, 1); // at least the certificate
    // Closing the preview also ends the print options, so the setup menu is on top again and not
    // frmPrint.
    EXPECT_EQ(appshell::TopForm(), menu);
}

TEST_F(SampleCertificateTest, EveryPageOfTheSampleCertificateHasItsHeadAndNumber)
{
    frmMain* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    auto* options = OpenOptions(menu);
    ASSERT_NE(options, nullptr);
    for (int i = 0; i < 5; ++i)
        options->chkPrintedComponent[i]->setChecked(i == 3); // the certificate alone
    platform::ui::FindControl<QAbstractButton>(options, QStringLiteral("btnPrtPageNumber"), 1)->click();

    platform::printer::RecordingTarget shown;
    // Hands over a pointer to a local object. It is set back to null right after the preview,
    // before the recording goes out of scope.
    printing::PreviewPicture().UseRecording(&shown);
    Preview(options, [](printing::frmPrtStatus*) {});
    printing::PreviewPicture().UseRecording(nullptr);

    // With a single page the loop could not show that head and number are repeated on the pages
    // that follow.
    ASSERT_GE(shown.PageCount(), 2);
    for (int page = 1; page <= shown.PageCount(); ++page) {
        const QStringList texts = shown.Texts(page);
        EXPECT_TRUE(texts.contains(settings::LayoutSets[settings::kCertificateKind][0].Value)) << page;
        const QString number = appraisaldb::curJewelry.txtCertNo;
        // Exactly one text per page may begin with the certificate number, so a number printed
        // twice fails as well as a missing one. Comparing the beginning allows for more text
        // behind it.
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(number); }), 1)
            << page;
        // Pages count from 1, so on page 2 the text is label 31 with "2" directly behind it.
        EXPECT_TRUE(texts.contains(settings::arrPrtLabels[31] + QString::number(page))) << page;
    }
    EXPECT_EQ(appshell::TopForm(), menu);
}

// The sample certificate on the program's own printer, as the program just started on the machine finds it:
// on the default printer's paper, or with no printer on the paper of the user's locale, quality and draft,
// with no printer set-up opened.
TEST_F(SampleCertificateTest, ThePrintGoesOutOnThePaperOfThePrinterOrOfTheLocale)
{
    // The checks on the printed files need this outside tool. Without it the test is reported as
    // skipped, not failed.
    if (!testsupport::HavePdfToText()) {
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }
    frmMain* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QTemporaryDir folder;
    testsupport::OnEveryMachine([&](const testsupport::PaperCase& machine, int run) {
        auto* options = OpenOptions(menu);
        ASSERT_NE(options, nullptr);
        for (int i = 0; i < 5; ++i)
            options->chkPrintedComponent[i]->setChecked(i == 3); // the certificate alone
        // The run number in the name keeps a file printed for an earlier machine from being taken
        // for this one's.
        const QString quality = folder.filePath(QStringLiteral("quality-%1.pdf").arg(run));
        const QString draft = folder.filePath(QStringLiteral("draft-%1.pdf").arg(run));
        QSizeF previewed;
        Preview(options, [&](printing::frmPrtStatus* preview) {
            // Read while the preview is open, and compared with the machine's paper once it has
            // closed.
            previewed = testsupport::PaperPoints(printing::PreviewPicture().Paper());
            // Each print button asks for a file name and then shows a box, so a path and an Enter
            // are queued before each of the two clicks.
            ui.dialogs.answerPath(quality);
            ui.messages.pressEnter(); // "Prn2"
            preview->cmdPrintHQ->click();
            ui.dialogs.answerPath(draft);
            ui.messages.pressEnter();
            preview->cmdPrintAll->click();
        });
        EXPECT_TRUE(testsupport::SamePaper(previewed, machine.paper));
        EXPECT_EQ(testsupport::PagesNotOn(quality, machine.paper), QStringList{});
        EXPECT_EQ(testsupport::PagesNotOn(draft, machine.paper), QStringList{});
        // The menu stays open across the machines, and the next run opens its print options from
        // it, so it has to be on top again.
        ASSERT_EQ(appshell::TopForm(), menu);
    });
    // Looks at the dialogs of all the runs together. Any kind other than saving a file, such as a
    // printer set-up, would fail here.
    for (const auto& asked : ui.dialogs.asked())
        EXPECT_EQ(asked.kind, platform::ui::DialogKind::SaveFile);
}

} // namespace

#include "SetupMenuTest.moc"
