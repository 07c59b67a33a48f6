/*
 * Follows the program's start from the settings file and the single-instance lock, through the
 * welcome window with its lights, to the main window with the login list. InitApplication fills
 * the global settings, SubMain runs the welcome sequence and then calls the start routine, and
 * StartMainWindow works out the data paths, offers the repair and opens the first forms. The tests
 * drive these steps separately, with a stepping clock, scripted answers and recording hooks in
 * place of waiting, questions and real repairs. Settings that the fixture does not reset are put
 * back by the tests that change them.
 */
#include "tests/appshell/ShellFixture.h"

#include "appshell/frmMDIMain.h"
#include "appshell/frmVelorWelcome.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/system/Desktop.h"
#include "platform/system/SingleInstance.h"
#include "platform/ui/ApplicationLook.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLockFile>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <vector>

using namespace appshell;
using platform::ui::FatalErrorException;
using platform::ui::MsgResult;

namespace {

class StartupTest : public appshelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The base fixture only sets the path of the settings file; here the shipped file is put
        // at that path. It comes after the base set-up, and tests that need other contents
        // overwrite it.
        ASSERT_TRUE(home.installShipped(QStringLiteral("appraise.ini")));
    }
};

TEST(VersionCheck, MajorNumberAboveEightIsRefused)
{
    struct Case {
        const char* version;
        bool refused;
    };
    // Only the number before the point decides: "8.9" passes, while "9.0" and "10." are refused.
    // An empty text or one without a number passes as well.
    for (const Case& c : {Case{"9.0", true}, Case{"8.9", false}, Case{"8.0", false}, Case{"10.", true},
                          Case{"", false}, Case{"abc", false}, Case{"7", false}}) {
        EXPECT_EQ(IniVersionTooNew(QString::fromLatin1(c.version)), c.refused) << c.version;
    }
}

TEST_F(StartupTest, InitApplicationChecksTheSettingsFileVersion)
{
    struct Case {
        QString ini;
        bool refused;
        QString iniVersion;
    };
    // The version kept is the first three characters: "8.0.1" becomes "8.0" and "10.5" becomes
    // "10.", which is still refused because its major number survives the cut.
    const Case cases[] = {
        {QStringLiteral("[FileId]\nVersion=9.0\n"), true, QStringLiteral("9.0")},
        {QStringLiteral("[FileId]\nVersion=10.5\n"), true, QStringLiteral("10.")},
        {QStringLiteral("[FileId]\nVersion=8.9\n"), false, QStringLiteral("8.9")},
        {QStringLiteral("[FileId]\nVersion=8.0.1\n"), false, QStringLiteral("8.0")},
        {QStringLiteral("[FileId]\nDB_Path=\n"), false, QString()},
        {QString(), false, QString()}, // no appraise.ini at all
    };
    for (const Case& c : cases) {
        messages.clear();
        // A null text stands for no file at all, which is a different case from a file without a
        // version.
        if (c.ini.isNull()) {
            QFile::remove(home.filePath(QStringLiteral("appraise.ini")));
        } else {
            writeIni(c.ini);
        }
        // The flag is compared after the try block, so a missing refusal and an unwanted one both
        // fail the test.
        bool threw = false;
        try {
            InitApplication();
        } catch (const FatalErrorException& e) {
            threw = true;
            EXPECT_EQ(e.info().key, QStringLiteral("Err2"));
        }
        EXPECT_EQ(threw, c.refused) << qPrintable(c.ini);
        // Holds for the refused cases too, so the version has to be stored before the check ends
        // the program.
        EXPECT_EQ(txtIniVersion, c.iniVersion);
        if (c.refused) {
            ASSERT_EQ(messages.count(), 1u);
            // The CR belongs to the comparison, so a longer key that merely begins with "Err2"
            // would not pass.
            EXPECT_TRUE(messages.last().request.text.startsWith(QStringLiteral("Err2\r")));
            EXPECT_EQ(messages.last().request.icon, platform::ui::MsgIcon::Critical);
        } else {
            EXPECT_EQ(messages.count(), 0u);
        }
    }
}

TEST_F(StartupTest, ASecondInstanceIsRefusedWithErr1)
{
    // The lock path is worked out from the program name, so a name of its own keeps this test
    // apart from the lock of "Velor".
    SetProgramName(QStringLiteral("VelorSecondCopy"));
    // Another copy holds the lock.
    QLockFile other(platform::system::SingleInstanceLockPath(QStringLiteral("VelorSecondCopy")));
    // A timeout of 0 tries once without waiting.
    ASSERT_TRUE(other.tryLock(0));
    EXPECT_THROW(InitApplication(), FatalErrorException);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_TRUE(messages.last().request.text.startsWith(QStringLiteral("Err1\r")));
    // Frees the lock and then restores the usual name, since the name is global and later tests go
    // by it.
    other.unlock();
    SetProgramName(QStringLiteral("Velor"));
}

TEST_F(StartupTest, EachProgramGetsItsOwnWindowIconAndAMissingOneChangesNothing)
{
    // The window icon belongs to the whole application, so it is kept here and put back at the
    // end.
    const QIcon before = QApplication::windowIcon();
    QList<QImage> icons;
    for (const char* program : {"Velor", "Marvane", "Reports"}) {
        SetProgramName(QString::fromLatin1(program));
        const QString file = QStringLiteral("BMPS/") + QString::fromLatin1(program) + QStringLiteral(".png");
        ASSERT_TRUE(home.installShipped(file)) << "the build draws " << qPrintable(file);
        EXPECT_EQ(ProgramIconFile(), home.filePath(file));
        platform::ui::InstallApplicationLook(ProgramIconFile());
        // The icons are compared as images of the same size and format, because images in
        // different formats do not count as equal.
        const QImage shown = QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, QIcon(home.filePath(file)).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));
        // The list holds the icons of the programs before this one, so two programs with the same
        // picture are found at the second.
        EXPECT_FALSE(icons.contains(shown)) << program << " looks like another program";
        icons << shown;
    }
    SetProgramName(QStringLiteral("NoSuchProgram"));
    platform::ui::InstallApplicationLook(ProgramIconFile());
    // No picture file exists for this name, so the icon of the last program in the loop must still
    // be in place.
    EXPECT_EQ(QApplication::windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32), icons.last());
    EXPECT_TRUE(ProgramPicture(QStringLiteral("NoSuchPicture.png")).isNull());
    // A picture whose name gives another format than it holds is still read.
    const QString misnamed = home.filePath(QStringLiteral("BMPS/Misnamed.bmp"));
    // Writes PNG data under a .bmp name; the reader has to go by the content and not by the
    // ending.
    ASSERT_TRUE(icons.last().save(misnamed, "PNG"));
    EXPECT_EQ(ProgramPicture(QStringLiteral("Misnamed.bmp")).pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              icons.last());
    SetProgramName(QStringLiteral("Velor"));
    QApplication::setWindowIcon(before);
}

TEST_F(StartupTest, OwnerIdentityAndSupportAddressComeFromTheSettingsFile)
{
    writeIni(QStringLiteral("[FileId]\nVersion=8.0\nSupport=https://help.example.org/\n[Registration]\n"
                            "Name=Ada Stone\nCompany=Stone & Sons\nAddress=1 Gem Street\n"));
    InitApplication();
    EXPECT_EQ(txtOwnerName, QStringLiteral("Ada Stone"));
    EXPECT_EQ(txtOwnerCompany, QStringLiteral("Stone & Sons"));
    EXPECT_EQ(txtOwnerAddress, QStringLiteral("1 Gem Street"));
    EXPECT_EQ(txtSupportAddress, QStringLiteral("https://help.example.org/"));
    EXPECT_EQ(txtMessagesFile, home.filePath(QStringLiteral("APPRAISE.CMG")));
    EXPECT_EQ(txtIniFile, home.filePath(QStringLiteral("appraise.ini")));
    EXPECT_EQ(txtHelpFile, home.filePath(QStringLiteral("APPRAISE.CHM")));

    // The second start reads a file without owner and support address. The values of the first
    // start must not linger: the owner becomes empty and the address falls back to the default.
    writeIni(QStringLiteral("[FileId]\nVersion=8.0\n"));
    InitApplication();
    EXPECT_EQ(txtOwnerName, QString());
    EXPECT_EQ(txtSupportAddress, kDefaultSupportAddress);
}

// The welcome sequence, from SubMain to the program's start routine.
struct WelcomeRun {
    int picture = 0;            // the picVelor shown
    QStringList lights;         // the light lit at each clock reading
    int starts = 0;             // start routine calls
    // Begins as true, so a start routine that is never called cannot pass for one that found the
    // window gone.
    bool welcomeVisibleAtStart = true;
    QString version;
    QString owner;
};

// Runs the whole welcome sequence and reports what was on the screen. The pauses in the sequence
// read the stepping clock, and its hook uses each reading to look at the open window, so the
// lights are seen in the order in which they come on without real waiting.
WelcomeRun RunWelcome(const QString& commandLine)
{
    WelcomeRun run;
    appshelltest::SteppingClock clock(1000.0, 0.25);
    clock.onRead = [&run] {
        // A reading while no welcome window exists records nothing.
        frmVelorWelcome* w = VelorWelcome();
        if (!w) {
            return;
        }
        // Green is asked before yellow and yellow before red, so if several were lit at once the
        // one named first here would be noted.
        const QString lit = w->picGreen->isVisible() ? QStringLiteral("green")
                            : w->picYellow->isVisible() ? QStringLiteral("yellow")
                            : w->picRed->isVisible()    ? QStringLiteral("red")
                                                        : QStringLiteral("none");
        // Readings with the same light are folded into one entry: yellow, yellow, green becomes
        // yellow, green.
        if (run.lights.isEmpty() || run.lights.last() != lit) {
            run.lights << lit;
        }
        int shown = 0;
        for (int i = 1; i <= 3; ++i) {
            if (w->picVelor[i]->isVisible()) {
                // A second visible picture turns the result into -1, which no test expects; 0
                // means that none was visible.
                shown = shown == 0 ? i : -1;
            }
        }
        run.picture = shown;
        run.version = w->lblVersion_Number->text();
        run.owner = w->picOwnerName->text();
        // A later activation (switching back to the window) must not start anything.
        w->Activate();
    };
    // Stands in for the program's real start and notes whether the welcome window still exists at
    // that moment.
    SetStartRoutine([&run] {
        ++run.starts;
        run.welcomeVisibleAtStart = VelorWelcome() != nullptr;
    });
    SubMain(commandLine);
    // The routine refers to the local result, so it is removed before the function returns.
    SetStartRoutine({});
    return run;
}

TEST_F(StartupTest, TheCommandLineChoosesTheWelcomePicture)
{
    struct Case {
        const char* commandLine;
        int picture;
    };
    // The comparison is exact: "P" gives picture 3 and "S" picture 2. Small letters, other words,
    // an empty line and "P S" all fall to picture 1.
    for (const Case& c : {Case{"P", 3}, Case{"S", 2}, Case{"p", 1}, Case{"Repair", 1}, Case{"", 1}, Case{"P S", 1}}) {
        const WelcomeRun run = RunWelcome(QString::fromLatin1(c.commandLine));
        EXPECT_EQ(run.picture, c.picture) << c.commandLine;
        EXPECT_EQ(txtCommandLine, QString::fromLatin1(c.commandLine));
        EXPECT_EQ(run.starts, 1);
        // Carries out the deletes posted during this round before the next one opens a welcome
        // window.
        appshelltest::ProcessDeferredDeletes();
    }
}

TEST_F(StartupTest, TheWelcomeSequenceRunsTheLightsThenStartsOnce)
{
    writeIni(QStringLiteral("[FileId]\nVersion=8.0\n[Registration]\nName=Ada Stone\n"));
    const WelcomeRun run = RunWelcome(QString());
    EXPECT_EQ(run.lights, QStringList({"yellow", "green"})); // red before the first pause
    EXPECT_EQ(run.starts, 1);
    EXPECT_FALSE(run.welcomeVisibleAtStart); // unloaded before the start routine
    EXPECT_EQ(run.version, QStringLiteral("8.0"));
    EXPECT_EQ(run.owner, QStringLiteral("Ada Stone"));
    // After the sequence the global access to the window must give null, not a pointer to a closed
    // window.
    EXPECT_EQ(VelorWelcome(), nullptr);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(StartupTest, TheWelcomeWindowLooksAndLinksAsItShould)
{
    txtSupportAddress = QStringLiteral("https://support.example.org/");
    std::vector<QUrl> opened;
    platform::system::SetDocumentOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    frmVelorWelcome* welcome = CreateVelorWelcome();
    welcome->LoadForm();
    EXPECT_EQ(welcome->Caption(), QStringLiteral("V E L O R"));
    // The form is loaded but not yet shown, so isVisible would be false for every child.
    // isVisibleTo tells what would be seen once the form itself is shown.
    EXPECT_TRUE(welcome->picRed->isVisibleTo(welcome));
    EXPECT_FALSE(welcome->picYellow->isVisibleTo(welcome));
    EXPECT_FALSE(welcome->picGreen->isVisibleTo(welcome));
    // Nothing hidden is drawn before it is shown; every picture and light is drawn when it is.
    std::vector<QLabel*> pictures{welcome->picYellow, welcome->picGreen};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(welcome->picVelor[i]->isVisibleTo(welcome));
        pictures.push_back(welcome->picVelor[i]);
    }
    // The hidden labels hold no pixmap after loading; the loop after Show finds one as soon as
    // each label is shown.
    for (QLabel* picture : pictures) {
        EXPECT_TRUE(picture->pixmap().isNull()) << picture->objectName().toStdString();
    }
    EXPECT_EQ(welcome->Width(), frmVelorWelcome::kWidth);
    welcome->Show();
    EXPECT_FALSE(welcome->picRed->pixmap().isNull());
    for (QLabel* picture : pictures) {
        picture->show();
        EXPECT_FALSE(picture->pixmap().isNull()) << picture->objectName().toStdString();
        // Hidden again, so that the pictures do not lie over the labels tested below.
        picture->hide();
    }

    // The product name's mark is part of the name's link.
    QLabel* mark = welcome->findChild<QLabel*>(QStringLiteral("lblMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), QStringLiteral("TM"));
    // The centre of the mark in the coordinates of the form. The child found there must be the
    // name's label and not the mark, so a click on the mark reaches the link.
    const QPoint onMark = mark->mapTo(welcome, mark->rect().center());
    ASSERT_NE(welcome->childAt(onMark), nullptr);
    EXPECT_EQ(welcome->childAt(onMark)->objectName(), QStringLiteral("Label0_1"));

    QLabel* link = welcome->findChild<QLabel*>(QStringLiteral("Label0_4"));
    ASSERT_NE(link, nullptr);
    // A release of the left button sent straight to the label is enough to follow the link.
    // sendEvent returns after the event is handled, so the opener can be taken out right after it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &release);
    platform::system::SetDocumentOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://support.example.org/")));
    txtSupportAddress = kDefaultSupportAddress;
}

class StartMainWindowTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // The start opens these two forms by name through the form table. Without the login form
        // it ends in a fatal error, as the last test shows.
        addForms({"frmLogins", "frmGemPic"});
        // Notes the files instead of repairing them, so the tests can check which ones were passed
        // and in what order.
        SetRepairDatabaseFile([this](const QString& file) { repaired << file; });
    }
    QStringList repaired;
};

TEST_F(StartMainWindowTest, PathsComeFromDbPathOrTheProgramFolder)
{
    StartMainWindow();
    // The shipped settings lead to the program folder here, and both databases and the photo
    // folder are expected below it.
    EXPECT_EQ(txtDataFolder, home.path());
    EXPECT_EQ(txtAppraiseDbFile, home.filePath(QStringLiteral("APPRAISE.MDB")));
    EXPECT_EQ(txtAppraiseDbFileShown, txtAppraiseDbFile);
    EXPECT_EQ(txtSettingsDbFile, home.filePath(QStringLiteral("marvane.MDB")));
    EXPECT_EQ(txtPhotosPath, home.filePath(QStringLiteral("PHOTOS/")));
    // The folder is not made by the test, so the start itself has to create it.
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("PHOTOS"))).exists());

    // The main window with the login list at the bottom of the stack, and the hidden picture form.
    ASSERT_NE(MDIMain(), nullptr);
    EXPECT_TRUE(MDIMain()->isVisible());
    // Index 0 is the bottom of the stack, so the login list is its only entry.
    EXPECT_EQ(frmStack.top, 0);
    EXPECT_EQ(frmStack.entries[0].txtFormName, QStringLiteral("frmLogins"));
    EXPECT_TRUE(form("frmLogins")->Visible());
    EXPECT_EQ(form("frmGemPic")->loads, 1);
    EXPECT_FALSE(form("frmGemPic")->Visible());
    // The picture form is loaded once but stays hidden and off the stack; -1 means not found.
    EXPECT_EQ(FindStackedForm(QStringLiteral("frmGemPic")), -1);
    EXPECT_EQ(messages.count(), 0u);
    // The first window and its forms are removed and the stack is cleared below, so the second
    // start builds its own and finds no entries of the first.
    delete MDIMain();
    table.clear();

    const QString data = home.filePath(QStringLiteral("Data"));
    QDir().mkpath(data);
    // One setting moves both databases and the photo folder together.
    writeIni(QStringLiteral("[FileId]\nVersion=8.0\nDB_Path=") + data + QStringLiteral("\n"));
    InitFormStack();
    StartMainWindow();
    EXPECT_EQ(txtAppraiseDbFile, data + QStringLiteral("/APPRAISE.MDB"));
    EXPECT_EQ(txtSettingsDbFile, data + QStringLiteral("/marvane.MDB"));
    EXPECT_EQ(txtPhotosPath, data + QStringLiteral("/PHOTOS/"));
    EXPECT_TRUE(QDir(data + QStringLiteral("/PHOTOS")).exists());
}

TEST_F(StartMainWindowTest, RepairIsOfferedForTheExactCommandLineRepair)
{
    txtCommandLine = QStringLiteral("Repair");
    messages.answer(MsgResult::Yes);
    StartMainWindow();
    ASSERT_EQ(messages.count(), 1u);
    // The question consists of label 1, label 4 and the path of the appraisal database, with CR
    // pairs after the first and CR LF pairs after the second.
    EXPECT_EQ(messages.last().request.text, GetLabelText(QStringLiteral("1")) + QStringLiteral("\r\r") +
                                                GetLabelText(QStringLiteral("4")) + QStringLiteral("\r\n\r\n") +
                                                home.filePath(QStringLiteral("APPRAISE.MDB")));
    // One Yes covers both databases, the appraisal database first and the settings database after
    // it.
    EXPECT_EQ(repaired, QStringList({txtAppraiseDbFile, txtSettingsDbFile}));
    EXPECT_TRUE(form("frmLogins")->Visible());
    delete MDIMain();
    table.clear();

    repaired.clear();
    messages.clear();
    // After a No nothing is repaired, but the start still goes on to the login list.
    messages.answer(MsgResult::No);
    InitFormStack();
    StartMainWindow();
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_TRUE(repaired.isEmpty());
    EXPECT_TRUE(form("frmLogins")->Visible());
    delete MDIMain();
    table.clear();

    messages.clear();
    // Small letters do not count as the repair command, so there is no question at all.
    txtCommandLine = QStringLiteral("repair");
    InitFormStack();
    StartMainWindow();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(repaired.isEmpty());
}

// Built on StartupTest, which adds no forms to the table, so the start cannot find the login form.
TEST_F(StartupTest, WithoutALoginFormTheStartEndsInTheUnknownFormMessage)
{
    EXPECT_THROW(StartMainWindow(), FatalErrorException);
    EXPECT_EQ(messages.last().request.text, QStringLiteral("Error Form Loop"));
}

} // namespace
