#include "appraisaldb/Opening.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/Database.h"
#include "platform/system/Desktop.h"
#include "programs/Velor/StartForms.h"
#include "programs/Common/frmAbout.h"
#include "programs/Velor/frmIntro.h"
#include "settings/SettingsDb.h"
#include "settings/values/SettingsValues.h"
#include "stones/StoneCatalogue.h"
#include "stones/WeightEstimate.h"
#include "stones/frmGemPic.h"
#include "tests/support/Fifo.h"
#include "tests/support/HeldLock.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextStream>
#include <QUrl>

#include <memory>
#include <optional>
#include <string>

namespace {

using platform::ui::MsgResult;

// Stands for a form these tests do not drive (the login list at the bottom, the workflow menu).
class StandInForm : public platform::ui::Form {
    Q_OBJECT
public:
    explicit StandInForm(const QString& name) : Form(name) {}
    void Activate() override { ++activations; }
    int activations = 0;
};

// The members at the end are partly inputs and partly records. The hooks installed by SetUp
// capture the fixture and read freeBytes and databaseLength when called, so a test may change them
// at any point before it presses Appraise. The addresses opened and the disk check's arguments are
// recorded for the test to compare.
class StartMenuTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override
    {
        appshell::txtMessagesFile.clear();
        appshell::txtIniFile.clear();
        ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
        // With WWW=No the support page stays closed, so tests that are not about it find nothing
        // in opened.
        writeIni(QStringLiteral("No"));
        for (const char* name : {"marvane.MDB", "APPRAISE.MDB"}) {
            const QString source = testsupport::GeneratedFile(QString::fromLatin1(name));
            ASSERT_TRUE(QFile::copy(source, home.filePath(QString::fromLatin1(name)))) << name;
        }
        appshell::SetDataFolder(home.path());
        appraisaldb::curLogin.txtName = QStringLiteral("Ann Lee, G.G.");
        stones::ResetStoneNames();
        // Zeroed so that a factor other than 0 after Appraise can only have been filled in during
        // the test.
        stones::ColouredWeightFactors.fill(0);

        platform::system::SetDocumentOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        // Replaces the real disk with two answers: whether the asked number of bytes fits into
        // freeBytes, and how long the database file is. With 1000000 asked, freeBytes of 1000000
        // still passes and 999999 does not.
        velor::SetAppraiseDiskChecks({[this](const QString& path, int32_t bytes) {
                                          checkedPath = path;
                                          checkedBytes = bytes;
                                          return static_cast<qint64>(bytes) <= freeBytes;
                                      },
                                      [this](const QString&) { return databaseLength; }});

        velor::AddStartForms(table);
        table.add(QStringLiteral("frmLogins"), [] { return new StandInForm(QStringLiteral("frmLogins")); });
        table.add(QStringLiteral("frmMain"), [] { return new StandInForm(QStringLiteral("frmMain")); });
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        velor::InstallStartContinuations();
        appshell::InitFormStack();
        // The login list is the bottom of the stack, so leaving the start menu with Exit has a
        // form to return to.
        appshell::PushAndShowForm(QStringLiteral("frmLogins"));
        // The picture form has to be loaded, though not shown, because the stone names are written
        // onto its labels and the tests read them back through GemPicForm().
        appshell::LoadHiddenForm(QStringLiteral("frmGemPic"));
    }

    // The form stack is emptied before the factory and the table that its forms came from are
    // cleared. The disk checks and the document opener capture this fixture, so they are taken out
    // before it is destroyed.
    void TearDown() override
    {
        appraisaldb::numActiveDb = 0;
        appraisaldb::CloseAppraisalDatabase();
        settings::CloseSettingsDb();
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        table.clear();
        velor::SetAppraiseDiskChecks({});
        platform::system::SetDocumentOpener({});
    }

    // Rewrites the whole settings file. A null value leaves the WWW line out altogether, which is
    // how a test gets a missing setting. The stream is destroyed before the file it writes to, so
    // its buffered text reaches the file before that closes.
    void writeIni(const QString& www)
    {
        QFile ini(home.filePath(QStringLiteral("appraise.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream out(&ini);
        out << "[FileId]\nVersion=8.0\n";
        if (!www.isNull())
            out << "WWW=" << www << "\n";
        out << "[Registration]\nName=Owner Name\nCompany=Gems Ltd\nAddress=1 Main St\n";
    }

    // Goes to the start menu and returns it, or null if another form came out on top. A function
    // returning a value cannot use ASSERT, so the failure is recorded here and callers stop on
    // null themselves.
    velor::frmIntro* openIntro()
    {
        appshell::GoToForm(QStringLiteral("frmIntro"), 0);
        auto* intro = qobject_cast<velor::frmIntro*>(appshell::TopForm());
        EXPECT_NE(intro, nullptr);
        return intro;
    }
    QString topName() const
    {
        return appshell::frmStack.entries[static_cast<std::size_t>(appshell::frmStack.top)].txtFormName;
    }
    // The keys of the messages shown, in order. A message's text begins with its key and a
    // carriage return, so "DB60\r..." gives "DB60"; with no message shown the list is empty.
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto& shown : ui.messages.shown())
            keys << shown.request.text.section(QChar(13), 0, 0);
        return keys;
    }

    testsupport::ScriptedUi ui;
    appshell::FormTable table;
    std::vector<QUrl> opened;
    // 2 to the power 40 bytes, far above the 1000000 asked for, so no space warning comes unless a
    // test lowers it.
    qint64 freeBytes = 1LL << 40;
    int32_t databaseLength = 100000;
    QString checkedPath;
    int32_t checkedBytes = 0;
};

TEST_F(StartMenuTest, LoadShowsAppraiserFolderAndVersion)
{
    velor::frmIntro* intro = openIntro();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->Caption(), QStringLiteral("V E L O R - Introduction"));
    EXPECT_EQ(intro->pnlAppraiser->text(), QStringLiteral("Ann Lee, G.G."));
    EXPECT_EQ(intro->pnlDB->text(), home.path());
    EXPECT_EQ(intro->lblVersion_Number->text(), QStringLiteral("8.0"));
    EXPECT_TRUE(opened.empty()); // WWW=No
}

TEST_F(StartMenuTest, SupportPageOpensUnlessTheSettingIsExactlyNo)
{
    // The values differ from "No" in case or content, or are missing altogether; each must open
    // the page, so the comparison is case-sensitive and a missing setting counts as yes.
    for (const QString& www : {QStringLiteral("no"), QStringLiteral("NO"), QStringLiteral(""), QString()}) {
        SCOPED_TRACE(www.toStdString());
        writeIni(www);
        opened.clear();
        velor::frmIntro* intro = openIntro();
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(opened.size(), 1u);
        // Back from the about window: the start menu is shown again, not loaded again.
        intro->cmdAbout->click();
        ASSERT_EQ(topName(), QStringLiteral("frmAbout"));
        appshell::TopForm()->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        EXPECT_EQ(topName(), QStringLiteral("frmIntro"));
        EXPECT_EQ(opened.size(), 1u);
        // Exit takes the menu off the stack, so the next round loads it anew and reads the
        // rewritten settings file.
        intro->cmdExit->click();
        EXPECT_EQ(topName(), QStringLiteral("frmLogins"));
    }
}

TEST_F(StartMenuTest, AboutShowsVersionsAndOwner)
{
    openIntro()->cmdAbout->click();
    auto* about = qobject_cast<programs::frmAbout*>(appshell::TopForm());
    ASSERT_NE(about, nullptr);
    // The blank at the end belongs to the expected caption.
    EXPECT_EQ(about->Caption(), QStringLiteral("VELOR - About "));
    EXPECT_EQ(about->lblVersion_Number->text(), QStringLiteral("8.0"));
    EXPECT_EQ(about->lblRevision_Number->text(), programs::BuildVersionText());
    EXPECT_TRUE(programs::BuildVersionText().startsWith(QStringLiteral("8.0.")));
    EXPECT_EQ(about->lblName->text(), appshell::txtOwnerName);
    EXPECT_FALSE(about->Visible() && !about->isLoaded());
}

TEST_F(StartMenuTest, AppraisePreparesEverythingOpensTheDatabaseAndTheWorkflowMenu)
{
    velor::frmIntro* intro = openIntro();
    ASSERT_NE(intro, nullptr);
    // Set to something other than 0 so that the check for 0 below shows that Appraise reset it.
    appraisaldb::numActiveDb = 1;
    intro->cmdAppraise->click();

    EXPECT_TRUE(ui.messages.shown().empty());
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(appshell::frmStack.entries[1].numReturnCode, 1);
    EXPECT_FALSE(intro->Visible());
    EXPECT_EQ(appraisaldb::numActiveDb, 0);
    EXPECT_TRUE(appraisaldb::dbAppraise.IsOpen());
    // The settings database is open only while its values are read; the names and factors checked
    // below remain in memory after it is closed.
    EXPECT_FALSE(settings::dbSettings.IsOpen());
    EXPECT_EQ(checkedPath, appshell::txtAppraiseDbFile);
    EXPECT_EQ(checkedBytes, 1000000);
    EXPECT_NE(stones::ColouredWeightFactors[1], 0.0f); // the weight factors were filled
    EXPECT_FALSE(settings::arrStoneNames.isEmpty());  // the settings were loaded

    // The settings' stone names are on the picture form's labels.
    stones::frmGemPic* pictures = stones::GemPicForm();
    ASSERT_NE(pictures, nullptr);
    // The list ends in an empty slot, so the last real name is found by the entry count and not by
    // the list's size.
    const int names = settings::ListEntryCount(settings::arrStoneNames);
    ASSERT_GT(names, 0);
    EXPECT_EQ(pictures->GemNam[0]->text(), settings::arrStoneNames[0]);
    EXPECT_EQ(pictures->GemNam[names - 1]->text(), settings::arrStoneNames[names - 1]);

    // Leaving the workflow menu closes the database and shows the start menu again.
    appshell::CloseFormAndResume();
    EXPECT_EQ(topName(), QStringLiteral("frmIntro"));
    EXPECT_TRUE(intro->Visible());
    EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());

    // Appraising again reopens it.
    intro->cmdAppraise->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_TRUE(appraisaldb::dbAppraise.IsOpen());
}

// Another program holding either database: Appraise says so ("DB60") and the start menu stays, with no
// database left open; Appraise works again once the file is free.
TEST_F(StartMenuTest, AppraiseWithAFileHeldByAnotherProgramKeepsTheStartMenu)
{
    // Each round has to sit out the wait for a held file, so it is cut to 50 milliseconds.
    platform::jet::SetLockWaitMilliseconds(50);
    velor::frmIntro* intro = openIntro();
    ASSERT_NE(intro, nullptr);
    for (const char* file : {"APPRAISE.MDB", "marvane.MDB"}) {
        SCOPED_TRACE(file);
        ui.messages.clear();
        {
            // The lock lasts to the end of this block, so the file is free again before the next
            // round holds the other one.
            testsupport::HeldLock other(home.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(other.held());
            ui.messages.answer(MsgResult::OK);
            appshell::RunReportingEngineErrors([&] { intro->cmdAppraise->click(); });
        }
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB60")});
        EXPECT_EQ(topName(), QStringLiteral("frmIntro"));
        EXPECT_TRUE(intro->Visible());
        // Both must be closed whichever file was held: a database opened before the other one
        // failed has to be closed again.
        EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
        EXPECT_FALSE(settings::dbSettings.IsOpen());
    }
    // TearDown does not touch the lock wait, so a longer one is set here for the last press and
    // for tests that run later in the same process.
    platform::jet::SetLockWaitMilliseconds(2000);
    intro->cmdAppraise->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
}

// A FIFO, a link or a folder at the journal's name beside either sound database: Appraise never waits on
// it nor takes the file for damaged (no repair is offered); it says so, naming it ("DB65"), and the start
// menu stays.
TEST_F(StartMenuTest, AppraiseWithNoPlainFileAtAJournalsNameSaysSoAndKeepsTheStartMenu)
{
    velor::frmIntro* intro = openIntro();
    ASSERT_NE(intro, nullptr);
    const QString target = home.filePath(QStringLiteral("a-file"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a journal");
    }
    // Two databases with three kinds of obstacle make six rounds, all on the same start menu, so a
    // refusal must also leave the menu usable for the next press.
    for (const char* file : {"APPRAISE.MDB", "marvane.MDB"}) {
        const QString journal = home.filePath(QString::fromLatin1(file)) + QStringLiteral("-journal");
        for (const char* kind : {"fifo", "link", "folder"}) {
            SCOPED_TRACE(std::string(file) + " " + kind);
            std::unique_ptr<testsupport::FifoGuard> fifo;
            if (std::string(kind) == "fifo") {
                fifo = std::make_unique<testsupport::FifoGuard>(journal);
                ASSERT_TRUE(fifo->made());
            } else if (std::string(kind) == "link") {
                ASSERT_TRUE(QFile::link(target, journal));
            } else {
                ASSERT_TRUE(QDir().mkdir(journal));
            }
            ui.messages.clear();
            ui.messages.answer(MsgResult::OK);
            appshell::RunReportingEngineErrors([&] { intro->cmdAppraise->click(); });
            EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("DB65")});
            // last() needs a message to return; if none came, the comparison of keys above has
            // already failed.
            if (!ui.messages.shown().empty()) {
                EXPECT_TRUE(ui.messages.last().request.text.contains(journal))
                    << ui.messages.last().request.text.toStdString();
            }
            EXPECT_EQ(topName(), QStringLiteral("frmIntro"));
            EXPECT_FALSE(appraisaldb::dbAppraise.IsOpen());
            EXPECT_FALSE(settings::dbSettings.IsOpen());
            if (fifo) {
                EXPECT_FALSE(fifo->hung());
                fifo.reset();
            }
            // remove() deletes the FIFO, or the link itself and not its target, but fails on a
            // folder, which rmdir() then takes. The name must be free before the next kind is made
            // there.
            ASSERT_TRUE(QFile::remove(journal) || QDir().rmdir(journal));
        }
    }
    // The link pointed at this file, so unchanged contents show that nothing was written or
    // deleted through the journal's name.
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a journal"));
    intro->cmdAppraise->click();
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
}

TEST_F(StartMenuTest, SpaceWarningsAtTheirLimitsDoNotStopAppraising)
{
    struct SpaceCase {
        qint64 free;
        int32_t length;
        QStringList keys;
    };
    // Each limit is tried on both sides: fewer than 1000000 bytes free gives Spc1, a database
    // longer than 900000000 bytes gives Spc2. The last case breaks both limits, with the largest
    // 32-bit length, and fixes the order of the two messages.
    const SpaceCase cases[] = {
        {999999, 900000000, {QStringLiteral("Spc1")}},
        {1000000, 900000000, {}},
        {1000000, 900000001, {QStringLiteral("Spc2")}},
        {0, 2147483647, {QStringLiteral("Spc1"), QStringLiteral("Spc2")}},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.free);
        freeBytes = c.free;
        databaseLength = c.length;
        ui.messages.clear();
        for (qsizetype i = 0; i < c.keys.size(); ++i)
            ui.messages.answer(MsgResult::OK);
        velor::frmIntro* intro = openIntro();
        ASSERT_NE(intro, nullptr);
        intro->cmdAppraise->click();
        EXPECT_EQ(shownKeys(), c.keys);
        for (const auto& shown : ui.messages.shown()) {
            EXPECT_EQ(shown.request.icon, platform::ui::MsgIcon::Critical);
            EXPECT_TRUE(shown.request.text.endsWith(appshell::txtAppraiseDbFile));
        }
        EXPECT_EQ(topName(), QStringLiteral("frmMain"));
        EXPECT_TRUE(appraisaldb::dbAppraise.IsOpen());
        appshell::CloseFormAndResume(); // the workflow menu
        // Back to the login list, so the next case opens the menu from the same starting point.
        intro->cmdExit->click();
        ASSERT_EQ(topName(), QStringLiteral("frmLogins"));
    }
}

TEST_F(StartMenuTest, FillStoneNamesFillsAtMostTheSeventyEightLabels)
{
    // Eighty names for labels 0 to 77: "Stone 77" lands on the last label, while "Stone 78" and
    // "Stone 79" have none and must not be written past the end.
    QStringList names;
    for (int i = 0; i < 80; ++i)
        names << QStringLiteral("Stone %1").arg(i);
    names << QString(); // the list's empty end slot
    settings::arrStoneNames = names;
    velor::frmIntro::FillStoneNames();
    stones::frmGemPic* pictures = stones::GemPicForm();
    ASSERT_NE(pictures, nullptr);
    EXPECT_EQ(pictures->GemNam[0]->text(), QStringLiteral("Stone 0"));
    EXPECT_EQ(pictures->GemNam[77]->text(), QStringLiteral("Stone 77"));
    EXPECT_EQ(stones::StoneName(76), QStringLiteral("Stone 76"));

    // One name only, after the built-in names are put back. Label 1 still reads "Stone 1" from the
    // first fill, so finding "Albite" there shows that labels beyond the list are rewritten with
    // the built-in name.
    settings::arrStoneNames = QStringList{QStringLiteral("Moonstone"), QString()};
    stones::ResetStoneNames();
    velor::frmIntro::FillStoneNames();
    EXPECT_EQ(pictures->GemNam[0]->text(), QStringLiteral("Moonstone"));
    EXPECT_EQ(pictures->GemNam[1]->text(), QStringLiteral("Albite"));
}

TEST_F(StartMenuTest, DatabaseButtonStopsWhileTheMaintenanceWindowIsUnknown)
{
    velor::frmIntro* intro = openIntro();
    ASSERT_NE(intro, nullptr);
    ui.messages.answer(MsgResult::OK);
    try {
        // Called directly and not by a click, so the exception that ends the program reaches the
        // catch below without passing through Qt's signal delivery.
        intro->cmdDB_Click();
        ADD_FAILURE() << "the program did not stop";
    } catch (const platform::ui::FatalErrorException& e) {
        // The error's extra text names the form that could not be opened.
        EXPECT_EQ(e.info().extra, QStringLiteral("frmDB"));
    }
}

} // namespace

#include "StartMenuTest.moc"
