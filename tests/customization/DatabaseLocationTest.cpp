#include "customization/DatabaseLocation.h"

#include "appshell/EngineErrors.h"
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "customization/frmDBMain.h"
#include "customization/frmIntro.h"
#include "platform/jet/JetError.h"
#include "platform/system/Clock.h"
#include "programs/Marvane/MarvaneProgram.h"
#include "tests/customization/CustomizationFixture.h"
#include "tests/support/Fifo.h"
#include "tests/support/FolderContents.h"
#include "tests/support/HeldLock.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/TextFit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

using namespace customization;
using namespace customizationtest;

namespace {

class DatabaseLocationTest : public CustomizationTest {
protected:
    QString Folder(const QString& name) const { return elsewhere.filePath(name); }
    // A data folder with both databases (copies of the program folder's).
    QString DataFolderWithDatabases(const QString& name) const
    {
        const QString folder = Folder(name);
        QDir().mkpath(folder);
        EXPECT_TRUE(QFile::copy(AppraiseFile(), folder + QStringLiteral("/APPRAISE.MDB")));
        EXPECT_TRUE(QFile::copy(SettingsFile(), folder + QStringLiteral("/marvane.MDB")));
        return folder;
    }
    QString IniDataPath() const { return appshell::ReadIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path")); }
    // The title row of a settings file, as a marker of which file it is.
    QString Title(const QString& file) const
    {
        return settings::TextOrEmpty(Read(file, QStringLiteral("3Layout"), KeyCondition("3Title"), "Value"));
    }
    void SetTitle(const QString& file, const QString& title)
    {
        Write(file, QStringLiteral("3Layout"), KeyCondition("3Title"), "Value", title);
    }
    QString QuestionText(std::size_t i) const { return ui.messages.shown().at(i).request.text; }

    QTemporaryDir elsewhere;
};

TEST_F(DatabaseLocationTest, AnExistingDatabaseElsewhereBecomesTheDataFolderWithoutAQuestion)
{
    const QString folder = DataFolderWithDatabases(QStringLiteral("shop"));
    EXPECT_TRUE(MoveDataFolder(folder + QStringLiteral("/appraise.mdb")));
    EXPECT_EQ(ui.messages.count(), 0u);
    EXPECT_EQ(IniDataPath(), folder);
    EXPECT_EQ(appshell::txtAppraiseDbFile, folder + QStringLiteral("/APPRAISE.MDB"));
    EXPECT_EQ(appshell::txtSettingsDbFile, folder + QStringLiteral("/marvane.MDB"));
    EXPECT_EQ(CurrentDataFolder(), folder);
    // The sample and the login pictures stay in the program folder.
    EXPECT_EQ(appshell::txtPhotosPath, home.filePath(QStringLiteral("PHOTOS/")));
    EXPECT_FALSE(MoveDataFolder(QString())); // a cancelled dialog
    EXPECT_EQ(IniDataPath(), folder);
}

// An appraise.ini made read-only to keep the settings as they are is not written over (by root either):
// the move says so ("Mrv6", naming the file), and the programs stay with the data folder it names.
TEST_F(DatabaseLocationTest, AReadOnlySettingsFileKeepsTheDataFolderAndIsSaid)
{
    const QString before = CurrentDataFolder();
    const QString ini = appshell::IniFilePath();
    ASSERT_TRUE(appshell::WriteIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"), before));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray kept = file.readAll();
    file.close();
    ASSERT_TRUE(QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString folder = DataFolderWithDatabases(QStringLiteral("shop"));
    ui.messages.answer(MsgResult::OK);
    EXPECT_FALSE(MoveDataFolder(folder + QStringLiteral("/APPRAISE.MDB")));
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(ui.messages.count(), 1u);
    EXPECT_EQ(QuestionText(0), appshell::MessageBoxText(QStringLiteral("Mrv6"), ini));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kept);
    EXPECT_EQ(CurrentDataFolder(), before);
    EXPECT_EQ(IniDataPath(), before);
}

TEST_F(DatabaseLocationTest, AnEmptyFolderIsAskedForAndFilledFromTheProgramFolder)
{
    QDir().mkpath(home.filePath(QStringLiteral("PHOTOS")));
    QFile photo(home.filePath(QStringLiteral("PHOTOS/1_1_1.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("jpeg");
    photo.close();
    const QString folder = Folder(QStringLiteral("new"));
    QDir().mkpath(folder);

    ui.messages.answer(MsgResult::No);
    EXPECT_FALSE(MoveDataFolder(folder + QStringLiteral("/APPRAISE.MDB")));
    EXPECT_TRUE(QuestionText(0).contains(appshell::GetLabelText(QStringLiteral("5")) + QLatin1Char(' ') + folder));
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(IniDataPath(), QString());

    // Another program holding a database of the program folder: "DB60", the folder left empty and the
    // data folder unchanged, with the program going on.
    jet::SetLockWaitMilliseconds(50);
    for (const QString& held : {AppraiseFile(), SettingsFile()}) {
        SCOPED_TRACE(held.toStdString());
        testsupport::HeldLock other(held);
        ASSERT_TRUE(other.held());
        ui.messages.answerAll({MsgResult::Yes, MsgResult::OK});
        EXPECT_FALSE(
            appshell::RunReportingEngineErrors([&] { MoveDataFolder(folder + QStringLiteral("/APPRAISE.MDB")); }));
        EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB60"));
        EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_EQ(IniDataPath(), QString());
    }
    jet::SetLockWaitMilliseconds(2000);

    ui.messages.answerAll({MsgResult::Yes, MsgResult::OK, MsgResult::OK, MsgResult::OK, MsgResult::OK});
    EXPECT_TRUE(MoveDataFolder(folder + QStringLiteral("/APPRAISE.MDB")));
    EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB27"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/marvane.MDB")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/PHOTOS/1_1_1.jpg")));
    EXPECT_EQ(IniDataPath(), folder);
}

TEST_F(DatabaseLocationTest, AFolderWithoutBothDatabasesIsNotWrittenToTheSettings)
{
    // The chosen file exists, so nothing is copied; the settings database is missing there.
    const QString folder = Folder(QStringLiteral("half"));
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::copy(AppraiseFile(), folder + QStringLiteral("/APPRAISE.MDB")));
    const QString before = appshell::txtAppraiseDbFile;
    ui.messages.answer(MsgResult::OK);
    EXPECT_FALSE(MoveDataFolder(folder + QStringLiteral("/APPRAISE.MDB")));
    EXPECT_EQ(ShownKeys(), QStringList{QStringLiteral("Mrv4")});
    EXPECT_EQ(IniDataPath(), QString());
    EXPECT_EQ(appshell::txtAppraiseDbFile, before);
}

// A folder appraise.ini would not give back as typed would stop every program at start, one that cannot
// be made would end this one, and one leading into the program folder's photos would fill them with
// copies: each is refused before the settings change or anything is copied.
TEST_F(DatabaseLocationTest, FolderNamesTheSettingsCannotHoldOrThatLeadIntoTheProgramFolderAreRefused)
{
    const QString photos = home.filePath(QStringLiteral("PHOTOS"));
    QDir().mkpath(photos);
    QFile photo(photos + QStringLiteral("/1_1_1.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("jpeg");
    photo.close();
    ASSERT_TRUE(QFile::link(photos, Folder(QStringLiteral("photos-link"))));
    for (const char* name : {"shared", "lead"})
        ASSERT_TRUE(QDir().mkpath(Folder(QLatin1String(name))));
    ASSERT_TRUE(QFile::link(photos, Folder(QStringLiteral("shared/PHOTOS"))));
    ASSERT_TRUE(QFile::link(home.path(), Folder(QStringLiteral("lead/PHOTOS"))));
    const QStringList before = testsupport::EntriesBelow({home.path(), elsewhere.path()});

    const struct {
        QString folder;
        bool asked; // the folder's name passes, so label "5" is asked before the copy is looked at
    } cases[] = {
        {Folder(QStringLiteral("two\nlines")), false},
        {Folder(QStringLiteral("two\rlines")), false},
        {Folder(QStringLiteral("tab\there")), false},
        {Folder(QStringLiteral("blank at the end ")), false},
        {Folder(QString(256, QLatin1Char('a'))), false},
        {Folder(QString(120, QLatin1Char('b')) + QLatin1Char('/') + QString(140, QLatin1Char('c'))), false},
        {Folder(QStringLiteral("photos-link")), true},
        {Folder(QStringLiteral("photos-link/new")), true},
        {photos + QStringLiteral("/new"), true},
        {Folder(QStringLiteral("shared")), true},
        {Folder(QStringLiteral("lead")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        ui.messages.clear();
        if (c.asked)
            ui.messages.answer(MsgResult::Yes);
        ui.messages.answer(MsgResult::OK);
        EXPECT_FALSE(MoveDataFolder(c.folder + QStringLiteral("/APPRAISE.MDB")));
        EXPECT_EQ(ui.messages.count(), c.asked ? 2u : 1u);
        // Quoted, so that a blank at its end shows, and said where there is one.
        QString named = QLatin1Char('"') + c.folder + QLatin1Char('"');
        if (c.folder.endsWith(QLatin1Char(' ')))
            named += QChar(13) + appshell::GetLabelText(QStringLiteral("Fld1")) + QStringLiteral(" \"") +
                     QFileInfo(c.folder).fileName() + QLatin1Char('"');
        EXPECT_EQ(ui.messages.last().request.text, appshell::MessageBoxText(QStringLiteral("Mrv5"), named));
        EXPECT_EQ(IniDataPath(), QString());
        EXPECT_EQ(appshell::txtAppraiseDbFile, AppraiseFile());
        EXPECT_EQ(testsupport::EntriesBelow({home.path(), elsewhere.path()}), before);
    }
}

// The program folder needs no copy of itself: naming a new file there makes it the data folder again.
TEST_F(DatabaseLocationTest, ANewNameInTheProgramFolderCopiesNothingOntoItself)
{
    const QString folder = DataFolderWithDatabases(QStringLiteral("shop"));
    ASSERT_TRUE(MoveDataFolder(folder + QStringLiteral("/APPRAISE.MDB")));
    EXPECT_TRUE(MoveDataFolder(home.filePath(QStringLiteral("other.mdb"))));
    EXPECT_EQ(ui.messages.count(), 0u);
    EXPECT_EQ(IniDataPath(), home.path());
    EXPECT_EQ(appshell::txtAppraiseDbFile, AppraiseFile());
}

TEST_F(DatabaseLocationTest, SavingACopyAsksBeforeReplacingAndRefusesTheWorkingFile)
{
    SetTitle(SettingsFile(), QStringLiteral("Working"));
    const QString copy = Folder(QStringLiteral("20261215.SDB"));
    ui.messages.answer(MsgResult::OK);
    EXPECT_TRUE(SaveSettingsCopy(copy));
    EXPECT_EQ(ShownKeys(), QStringList{QStringLiteral("DB35")});
    EXPECT_TRUE(IsSettingsDatabase(copy));
    EXPECT_EQ(Title(copy), QStringLiteral("Working"));

    SetTitle(SettingsFile(), QStringLiteral("Changed"));
    ui.messages.answer(MsgResult::No);
    EXPECT_FALSE(SaveSettingsCopy(copy));
    EXPECT_TRUE(QuestionText(1).contains(appshell::GetLabelText(QStringLiteral("DB33"))));
    EXPECT_EQ(Title(copy), QStringLiteral("Working"));
    ui.messages.answerAll({MsgResult::Yes, MsgResult::OK});
    EXPECT_TRUE(SaveSettingsCopy(copy));
    EXPECT_EQ(Title(copy), QStringLiteral("Changed"));

    // The working file as its own copy, under any spelling of its name.
    ui.messages.answer(MsgResult::OK);
    EXPECT_FALSE(SaveSettingsCopy(home.filePath(QStringLiteral("MARVANE.mdb"))));
    EXPECT_EQ(ShownKeys().last(), QStringLiteral("Mrv3"));
    EXPECT_EQ(Title(SettingsFile()), QStringLiteral("Changed"));

    // A folder that is not there: reported, the working file untouched.
    ui.messages.answer(MsgResult::OK);
    EXPECT_FALSE(SaveSettingsCopy(Folder(QStringLiteral("missing/x.SDB"))));
    EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB34"));
    EXPECT_EQ(Title(SettingsFile()), QStringLiteral("Changed"));
}

TEST_F(DatabaseLocationTest, SwitchingTakesOnlySettingsDatabasesAndKeepsTheWorkingFileOnFailure)
{
    const QString copy = Folder(QStringLiteral("french.SDB"));
    ASSERT_TRUE(QFile::copy(SettingsFile(), copy));
    SetTitle(copy, QStringLiteral("Certificat"));
    SetTitle(SettingsFile(), QStringLiteral("Working"));

    // Not settings databases: a text file and an appraisal database.
    QFile text(Folder(QStringLiteral("notes.SDB")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database at all");
    text.close();
    for (const QString& wrong : {text.fileName(), AppraiseFile()}) {
        ui.messages.answer(MsgResult::OK);
        EXPECT_FALSE(SwitchSettingsCopy(wrong));
        EXPECT_EQ(ShownKeys().last(), QStringLiteral("Mrv2"));
    }
    EXPECT_EQ(Title(SettingsFile()), QStringLiteral("Working"));

    ui.messages.answer(MsgResult::No);
    EXPECT_FALSE(SwitchSettingsCopy(copy));
    EXPECT_EQ(Title(SettingsFile()), QStringLiteral("Working"));

    // Another program has the working file open: nothing is replaced under it.
    {
        jet::Database busy = jet::Database::Open(SettingsFile());
        ui.messages.answerAll({MsgResult::Yes, MsgResult::OK});
        EXPECT_FALSE(SwitchSettingsCopy(copy));
        EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB34"));
        busy.Close();
    }
    EXPECT_EQ(Title(SettingsFile()), QStringLiteral("Working"));
    EXPECT_FALSE(QFileInfo::exists(SettingsFile() + QStringLiteral(".switch")));

    // Nor under any other program holding the engine's lock, even one writing it (the journal beside the
    // file is its own and stays).
    jet::SetLockWaitMilliseconds(50);
    for (const char* begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(begin);
        testsupport::HeldLock other(SettingsFile(), begin);
        ASSERT_TRUE(other.held());
        ui.messages.answerAll({MsgResult::Yes, MsgResult::OK});
        EXPECT_FALSE(SwitchSettingsCopy(copy));
        EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB34"));
    }
    jet::SetLockWaitMilliseconds(2000);
    EXPECT_EQ(Title(SettingsFile()), QStringLiteral("Working"));
    EXPECT_FALSE(QFileInfo::exists(SettingsFile() + QStringLiteral(".switch")));

    ui.messages.answerAll({MsgResult::Yes, MsgResult::OK});
    EXPECT_TRUE(SwitchSettingsCopy(copy));
    EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB37"));
    EXPECT_EQ(Title(SettingsFile()), QStringLiteral("Certificat"));
    EXPECT_EQ(Title(copy), QStringLiteral("Certificat")); // the copy stays
}

// A working settings file that is a link to one several installations share: the switched-in copy goes
// into the shared file, and the link stays.
TEST_F(DatabaseLocationTest, SwitchingThroughALinkReplacesTheSharedFileAndKeepsTheLink)
{
    const QString shared = Folder(QStringLiteral("shared/marvane.MDB"));
    ASSERT_TRUE(QDir().mkpath(Folder(QStringLiteral("shared"))));
    ASSERT_TRUE(QFile::rename(SettingsFile(), shared));
    ASSERT_TRUE(QFile::link(shared, SettingsFile()));
    SetTitle(shared, QStringLiteral("Shared"));
    const QString copy = Folder(QStringLiteral("french.SDB"));
    ASSERT_TRUE(QFile::copy(shared, copy));
    SetTitle(copy, QStringLiteral("Certificat"));
    const std::vector<std::string> beside = testsupport::FolderContents(home.path());

    ui.messages.answerAll({MsgResult::Yes, MsgResult::OK});
    EXPECT_TRUE(SwitchSettingsCopy(copy));
    EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB37"));
    EXPECT_TRUE(QFileInfo(SettingsFile()).isSymLink());
    EXPECT_EQ(QFileInfo(SettingsFile()).symLinkTarget(), shared);
    EXPECT_EQ(Title(shared), QStringLiteral("Certificat"));
    EXPECT_EQ(testsupport::FolderContents(home.path()), beside);
    EXPECT_EQ(QDir(Folder(QStringLiteral("shared"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("marvane.MDB")});
}

// A name Switch or Save works under beside the file it writes (or its journal) that something else holds (a
// file of someone's, a link, a dangling link, a FIFO): said ("DB65", naming it), kept as it is, and nothing
// replaced.
TEST_F(DatabaseLocationTest, SwitchAndSaveBesideATakenWorkingNameSayItAndKeepWhatIsThere)
{
    SetTitle(SettingsFile(), QStringLiteral("Working"));
    const QString copy = Folder(QStringLiteral("french.SDB"));
    ASSERT_TRUE(QFile::copy(SettingsFile(), copy));
    SetTitle(copy, QStringLiteral("Certificat"));
    const QString saved = Folder(QStringLiteral("saved.SDB"));
    const QString outside = Folder(QStringLiteral("notes.txt"));
    {
        QFile notes(outside);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("kept elsewhere");
    }
    enum Kind { Someones, LinkOut, Dangling, Fifo };
    int cases = 0;
    for (const bool switching : {true, false}) {
        const QString written = switching ? SettingsFile() : saved;
        for (const QString& name :
             {written + (switching ? QStringLiteral(".switch") : QStringLiteral(".new")),
              written + (switching ? QStringLiteral(".switch-journal") : QStringLiteral(".new-journal"))}) {
            for (const Kind kind : {Someones, LinkOut, Dangling, Fifo}) {
                SCOPED_TRACE(name.toStdString() + " " + std::to_string(kind));
                std::unique_ptr<testsupport::FifoGuard> fifo;
                switch (kind) {
                case Someones: {
                    QFile someones(name);
                    ASSERT_TRUE(someones.open(QIODevice::WriteOnly));
                    someones.write("someone's notes");
                    break;
                }
                case LinkOut:
                    ASSERT_TRUE(QFile::link(outside, name));
                    break;
                case Dangling:
                    ASSERT_TRUE(QFile::link(Folder(QStringLiteral("gone")), name));
                    break;
                case Fifo:
                    fifo = std::make_unique<testsupport::FifoGuard>(name);
                    ASSERT_TRUE(fifo->made());
                    break;
                }
                const std::vector<std::string> homeBefore = testsupport::FolderContents(home.path());
                const std::vector<std::string> elsewhereBefore = testsupport::FolderContents(elsewhere.path());
                ui.messages.clear();
                // Switch asks first; a copy to a new name does not.
                if (switching)
                    ui.messages.answer(MsgResult::Yes);
                ui.messages.answer(MsgResult::OK);
                EXPECT_FALSE(switching ? SwitchSettingsCopy(copy) : SaveSettingsCopy(saved));
                ASSERT_FALSE(ShownKeys().isEmpty());
                EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB65"));
                EXPECT_TRUE(ui.messages.shown().back().request.text.contains(name));
                EXPECT_EQ(testsupport::FolderContents(home.path()), homeBefore);
                EXPECT_EQ(testsupport::FolderContents(elsewhere.path()), elsewhereBefore);
                EXPECT_EQ(Title(SettingsFile()), QStringLiteral("Working"));
                if (fifo) {
                    EXPECT_FALSE(fifo->hung());
                    fifo.reset();
                }
                ASSERT_TRUE(QFile::remove(name));
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 16);
    EXPECT_FALSE(QFileInfo::exists(saved));
}

// Choosing a source for Switch reads it and nothing more: files beside it at the names the programs use
// for their work (someone's notes, a byte copy) stay byte for byte, whatever the answer to the question.
TEST_F(DatabaseLocationTest, ChoosingASourceToSwitchToRemovesNothingBesideIt)
{
    const QString folder = Folder(QStringLiteral("copies"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = folder + QStringLiteral("/other.SDB");
    ASSERT_TRUE(QFile::copy(SettingsFile(), copy));
    QFile source(copy);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    source.close();
    for (const char* suffix : {".compact", ".compact-journal", ".repair", ".repair-journal", ".partial", ".damaged.bak",
                               ".damaged.bak.partial", ".repair-note", ".lock"}) {
        QFile someones(copy + QLatin1String(suffix));
        ASSERT_TRUE(someones.open(QIODevice::WriteOnly));
        someones.write(QByteArray(suffix) == ".damaged.bak" ? bytes : QByteArray("notes of my own ") + suffix);
    }
    const std::vector<std::string> before = testsupport::FolderContents(folder);
    ui.messages.answer(MsgResult::No);
    EXPECT_FALSE(SwitchSettingsCopy(copy));
    EXPECT_EQ(testsupport::FolderContents(folder), before);
    EXPECT_TRUE(IsSettingsDatabase(copy));
    EXPECT_EQ(testsupport::FolderContents(folder), before);
}

// Marvane's intro window with the database window opened from it, as its form table makes them.
struct DatabaseWindow {
    DatabaseWindow()
    {
        marvane::AddMarvaneForms(table);
        appshell::SetFormFactory(table.factory());
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmIntro"));
        intro = qobject_cast<frmIntro*>(appshell::TopForm());
        if (intro) {
            intro->cmdDB->click();
            window = qobject_cast<frmDBMain*>(appshell::TopForm());
        }
    }
    ~DatabaseWindow()
    {
        appshell::InitFormStack();
        appshell::SetFormFactory({});
        table.clear();
    }
    DatabaseWindow(const DatabaseWindow&) = delete;
    DatabaseWindow& operator=(const DatabaseWindow&) = delete;

    appshell::FormTable table;
    frmIntro* intro = nullptr;
    frmDBMain* window = nullptr;
};

TEST_F(DatabaseLocationTest, TheWindowRunsEachOperationAndFinishShowsTheNewFolderOnTheIntro)
{
    DatabaseWindow forms;
    frmIntro* intro = forms.intro;
    frmDBMain* window = forms.window;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(platform::ui::ElidedFullText(window->pnlDB), home.path());

    // The dialogs: what they propose.
    ui.dialogs.cancel();
    window->cmdCommon[1]->click();
    EXPECT_EQ(ui.dialogs.last().request.fileName,
              home.filePath(platform::system::Now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".SDB")));
    EXPECT_EQ(ui.dialogs.last().request.filter, kSettingsCopyFilter);
    ui.dialogs.cancel();
    window->cmdCommon[2]->click();
    EXPECT_TRUE(ui.dialogs.last().request.flags & platform::ui::DialogFlag::FileMustExist);
    ui.dialogs.cancel();
    window->cmdCommon[4]->click(); // the backup's folder dialog
    EXPECT_EQ(ui.dialogs.count(), 3u);

    const QString folder = DataFolderWithDatabases(QStringLiteral("moved"));
    ui.dialogs.answerPath(folder + QStringLiteral("/APPRAISE.MDB"));
    window->cmdCommon[0]->click();
    EXPECT_FALSE(ui.dialogs.last().request.flags & platform::ui::DialogFlag::FileMustExist);
    EXPECT_EQ(ui.dialogs.last().request.fileName, QDir::homePath() + QStringLiteral("/APPRAISE.MDB"));
    EXPECT_EQ(platform::ui::ElidedFullText(window->pnlDB), folder);

    QApplication::processEvents();
    const QString grabs = qEnvironmentVariable("VELOR_GRABS");
    if (!grabs.isEmpty())
        window->outerWindow()->grab().save(grabs + QStringLiteral("/frmDBMain.png"));
    EXPECT_TRUE(testsupport::CutOffTexts(window).isEmpty())
        << testsupport::CutOffTexts(window).join('\n').toStdString();

    window->cmdCommon[3]->click();
    EXPECT_EQ(appshell::TopForm(), intro);
    EXPECT_EQ(platform::ui::ElidedFullText(intro->pnlDB), folder);
}

// Qt's own dialog names a database that is not there yet: the empty folder is filled and becomes the data
// folder.
TEST_F(DatabaseLocationTest, LocationFillsAnEmptyFolderNamedInTheRealDialog)
{
    DatabaseWindow forms;
    ASSERT_NE(forms.window, nullptr);
    const QString folder = Folder(QStringLiteral("new"));
    QDir().mkpath(folder);
    const testsupport::RealFileDialog user(ui.dialogs, folder + QStringLiteral("/APPRAISE.MDB"));
    ui.messages.answerAll({MsgResult::Yes, MsgResult::OK, MsgResult::OK, MsgResult::OK, MsgResult::OK});
    forms.window->cmdCommon[0]->click();
    ASSERT_FALSE(user.seen().refused);
    EXPECT_EQ(user.seen().acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(user.seen().proposedName, QStringLiteral("APPRAISE.MDB"));
    EXPECT_EQ(ShownKeys().last(), QStringLiteral("DB27"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/APPRAISE.MDB")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/marvane.MDB")));
    EXPECT_EQ(IniDataPath(), folder);
    EXPECT_EQ(platform::ui::ElidedFullText(forms.window->pnlDB), folder);
}

// A settings copy named in Qt's own save dialog: a bare name gets the copies' extension in the data folder.
TEST_F(DatabaseLocationTest, SaveNamesANewCopyInTheRealDialog)
{
    DatabaseWindow forms;
    ASSERT_NE(forms.window, nullptr);
    SetTitle(SettingsFile(), QStringLiteral("Spanish"));
    const testsupport::RealFileDialog user(ui.dialogs, QStringLiteral("spanish"));
    ui.messages.answer(MsgResult::OK);
    forms.window->cmdCommon[1]->click();
    EXPECT_FALSE(user.seen().refused);
    EXPECT_EQ(user.seen().acceptMode, QFileDialog::AcceptSave);
    EXPECT_EQ(user.seen().directory, home.path());
    const QString copy = home.filePath(QStringLiteral("spanish.SDB"));
    EXPECT_EQ(ShownKeys(), QStringList{QStringLiteral("DB35")});
    EXPECT_TRUE(IsSettingsDatabase(copy));
    EXPECT_EQ(Title(copy), QStringLiteral("Spanish"));
}

} // namespace
