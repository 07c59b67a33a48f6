/*
 * Checks the helpers that talk to the user and to files: message boxes, fatal errors, engine error
 * reports, confirmations, ini values, path and text routines, pauses and document opening. Most
 * tests call a helper and then look at the last request held by the fixture's scripted message
 * service, which also supplies the answers to questions. Expected box texts are built from the
 * same message file that the helpers read. The last test puts in a message service with a real
 * window, because it is about where the focus goes after a box.
 */
#include "tests/appshell/ShellFixture.h"

#include "appshell/EngineErrors.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/jet/JetError.h"
#include "platform/system/Desktop.h"
#include "platform/ui/Pointer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace appshell;
using platform::ui::MsgIcon;
using platform::ui::MsgResult;

namespace {

// Separates the lines in the expected box texts.
const QString CR = QStringLiteral("\r");

class MessagesTest : public appshelltest::ShellTest {
protected:
    // Replaces the shipped message file that the fixture installed, so a test can decide which
    // keys exist. A failed ASSERT in here leaves this helper only, not the test that called it.
    void writeMessages(const QString& text)
    {
        QFile file(home.filePath(QStringLiteral("APPRAISE.CMG")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
};

TEST_F(MessagesTest, MessageBoxShowsKeyTextAndExtraWithCaptionAndIcon)
{
    int beeps = 0;
    platform::system::SetBeepHandler([&beeps] { ++beeps; });
    // Set to the hourglass first, so that finding the default pointer after the box shows that the
    // box has reset it.
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    const QString err1 = GetMessageText(QStringLiteral("Err1"));
    ASSERT_FALSE(err1.isEmpty());

    ShowCritical(QStringLiteral("Err1"), QString());
    const auto& box = messages.last().request;
    // The layout is key, CR, text, CR, CR, extra. With an empty extra the text still ends in the
    // two CRs.
    EXPECT_EQ(box.text, QStringLiteral("Err1") + CR + err1 + CR + CR);
    EXPECT_EQ(box.caption, QStringLiteral("VELOR - Message"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, platform::ui::MsgButtons::OK);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(platform::ui::CurrentMousePointer(), platform::ui::MousePointer::Default);

    ShowInfo(QStringLiteral("DB2"), QStringLiteral("x"));
    EXPECT_EQ(messages.last().request.icon, MsgIcon::Information);
    EXPECT_TRUE(messages.last().request.text.endsWith(CR + CR + QStringLiteral("x")));
    ShowWarning(QStringLiteral("DB2"), QString());
    EXPECT_EQ(messages.last().request.icon, MsgIcon::Exclamation);
    ShowInfoKey(QStringLiteral("DB2"));
    EXPECT_EQ(messages.last().request.icon, MsgIcon::Information);
    EXPECT_TRUE(messages.last().request.text.endsWith(CR + CR));
    // One beep for each of the four boxes above, whatever the icon.
    EXPECT_EQ(beeps, 4);
}

TEST_F(MessagesTest, FatalErrorShowsNumberWithSignPositionAndEnds)
{
    struct Case {
        int16_t number;
        QString lastLine;
    };
    // A number that is not negative has a blank where the minus sign would stand: 3021 gives "
    // 3021 Stones" and -5 gives "-5 Stones". Zero counts as not negative.
    for (const Case& c : {Case{3021, QStringLiteral(" 3021 Stones")}, Case{0, QStringLiteral(" 0 Stones")},
                          Case{-5, QStringLiteral("-5 Stones")}}) {
        try {
            FatalError(QStringLiteral("PM1"), c.number, QStringLiteral("Stones"));
            // Reached only if the call comes back. The fixture makes a fatal error throw instead
            // of ending the process, so the catch below is the expected path.
            FAIL() << "FatalError returned";
        } catch (const platform::ui::FatalErrorException& e) {
            EXPECT_EQ(e.info().key, QStringLiteral("PM1"));
            EXPECT_EQ(e.info().errorNumber, c.number);
        }
        const auto& box = messages.last().request;
        EXPECT_EQ(box.text, QStringLiteral("PM1") + CR + GetMessageText(QStringLiteral("PM1")) + CR + CR + c.lastLine);
        EXPECT_EQ(box.icon, MsgIcon::Critical);
    }
}

// A file that cannot be written, or a disk or share that failed: a save says so plainly and the program
// goes on ("DB63": read only, or no journal can be made beside the file; "DB64": the disk or share). A
// read that meets a failed disk or share ends the program as a file that cannot be opened at the start
// does ("DB10" with the number).
TEST_F(MessagesTest, AFileThatCannotBeWrittenFailsTheSaveAndAFailedReadEndsAsAFileThatCannotBeOpened)
{
    namespace err = platform::jet::err;
    const struct {
        int number;
        const char* save;
        const char* read; // nullptr: the read ends the program with "DB10"
    } cases[] = {{err::ReadOnly, "DB63", "DB63"}, {err::CannotOpen, "DB63", "DB63"}, {err::DiskIo, "DB64", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const platform::jet::JetError error(c.number, QStringLiteral("APPRAISE.MDB: disk I/O error"));
        EXPECT_TRUE(IsReportableFileState(error));
        messages.clear();
        // A failed save must come back with true after exactly one box, also for the disk error
        // that is fatal on a read.
        EXPECT_TRUE(ReportFailedSave(error, true));
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().request.text, MessageBoxText(QLatin1String(c.save), error.text()));
        messages.clear();
        if (c.read) {
            EXPECT_TRUE(ReportEngineError(error));
            EXPECT_EQ(messages.last().request.text, MessageBoxText(QLatin1String(c.read), error.text()));
            // The states with a read key return from the report; the rest of the loop is for the
            // one that ends the program.
            continue;
        }
        try {
            ReportEngineError(error);
            FAIL() << "the report returned";
        } catch (const platform::ui::FatalErrorException& e) {
            EXPECT_EQ(e.info().key, QStringLiteral("DB10"));
            EXPECT_EQ(e.info().errorNumber, c.number);
            // The exception carries the engine's own text as the extra, along with the key and the
            // number.
            EXPECT_EQ(e.info().extra, error.text());
        }
    }
}

TEST_F(MessagesTest, TextsAreCutAt254AndMissingOnesAreEmpty)
{
    const QString longText(300, QLatin1Char('a'));
    // 300 letters exceed the limit of 254, and label 17 is left out on purpose, so cutting and a
    // missing label are both tested with one file.
    writeMessages(QStringLiteral("[Messages]\nLong=") + longText + QStringLiteral("\n[Labels]\n1=Sure?\n"));
    EXPECT_EQ(GetMessageText(QStringLiteral("Long")), longText.left(254));
    EXPECT_EQ(GetMessageText(QStringLiteral("Nope")), QString());
    EXPECT_EQ(GetLabelText(QStringLiteral("1")), QStringLiteral("Sure?"));
    EXPECT_EQ(GetLabelText(QStringLiteral("17")), QString());

    // A missing key still shows the box, with the key and the extra text only.
    ShowCritical(QStringLiteral("Nope"), QStringLiteral("more"));
    // The missing text leaves its place empty: "Nope", CR, nothing, CR, CR, "more", which makes
    // three CRs in a row.
    EXPECT_EQ(messages.last().request.text, QStringLiteral("Nope") + CR + CR + CR + QStringLiteral("more"));

    // Without the file the lookups behave as with a missing key: they give an empty text and no
    // error.
    QFile::remove(home.filePath(QStringLiteral("APPRAISE.CMG")));
    EXPECT_EQ(GetMessageText(QStringLiteral("Long")), QString());
    messages.answer(MsgResult::Yes);
    EXPECT_TRUE(ConfirmYesNo(QStringLiteral("Only this")));
    // Label 1, the heading of the question, is empty here, so the text begins with the two CRs.
    EXPECT_EQ(messages.last().request.text, CR + CR + QStringLiteral("Only this"));
}

TEST_F(MessagesTest, ConfirmYesNoDefaultsToNo)
{
    // Enter takes the default button, so the false result below depends on No being the default.
    messages.pressEnter();
    EXPECT_FALSE(ConfirmYesNo(QStringLiteral("Delete?")));
    const auto& box = messages.last().request;
    EXPECT_EQ(box.text, GetLabelText(QStringLiteral("1")) + CR + CR + QStringLiteral("Delete?"));
    EXPECT_EQ(box.caption, QStringLiteral("Velor - Confirm Operation"));
    EXPECT_EQ(box.icon, MsgIcon::Question);
    EXPECT_EQ(box.buttons, platform::ui::MsgButtons::YesNo);
    EXPECT_EQ(box.defaultResult(), MsgResult::No);

    messages.answer(MsgResult::No);
    EXPECT_FALSE(ConfirmYesNo(QStringLiteral("x")));
    messages.answer(MsgResult::Yes);
    EXPECT_TRUE(ConfirmYesNo(QStringLiteral("x")));

    // ConfirmCancelChanges asks the same kind of question, with label 17 in the place of the
    // caller's text.
    messages.answer(MsgResult::Yes);
    EXPECT_TRUE(ConfirmCancelChanges());
    EXPECT_EQ(messages.last().request.text,
              GetLabelText(QStringLiteral("1")) + CR + CR + GetLabelText(QStringLiteral("17")));
    // Each question above found its scripted answer; one too many would be counted here.
    EXPECT_EQ(messages.unexpectedCount(), 0u);
}

TEST_F(MessagesTest, IniValuesReadAndWrite)
{
    writeIni(QStringLiteral("[FileId]\nVersion=8.0\n"));
    EXPECT_EQ(ReadIniString(QStringLiteral("FileId"), QStringLiteral("Version")), QStringLiteral("8.0"));
    // A key that is not in its section reads as an empty text.
    EXPECT_EQ(ReadIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path")), QString());
    WriteIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"), QStringLiteral("/data/velor"));
    // Neither the section nor the key exists yet, so the write has to create both.
    WriteIniString(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v"));
    EXPECT_EQ(ReadIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path")), QStringLiteral("/data/velor"));
    // Section and key are found without regard to case: "new" and "KEY" reach what was written as
    // "New" and "Key".
    EXPECT_EQ(ReadIniString(QStringLiteral("new"), QStringLiteral("KEY")), QStringLiteral("v"));
    // Adding values must leave the ones already in the file as they were.
    EXPECT_EQ(ReadIniString(QStringLiteral("FileId"), QStringLiteral("Version")), QStringLiteral("8.0"));
}

TEST(PathRoutines, ExtensionsAndSplits)
{
    // The extension starts at the last point and includes it. Without a point the whole text comes
    // back, as "noextension" shows, so a caller cannot take an empty result as the sign for
    // "none".
    EXPECT_EQ(GetFileExtension(QStringLiteral("/PHOTOS/a.b.bmp")), QStringLiteral(".bmp"));
    EXPECT_EQ(GetFileExtension(QStringLiteral("C:\\PHOTOS\\a.b.bmp")), QStringLiteral(".bmp"));
    EXPECT_EQ(GetFileExtension(QStringLiteral("noextension")), QStringLiteral("noextension"));
    // The whole text counts: a point in a folder name is found too.
    EXPECT_EQ(GetFileExtension(QStringLiteral("/my.photos/client")), QStringLiteral(".photos/client"));

    struct Case {
        QString path;
        QString extension;
    };
    // This variant looks only behind the last "/" or "\" and gives an empty text when no usable
    // extension is there: no point in the name, nothing after the point, or a blank or semicolon
    // in what follows it. The case of the letters is kept.
    for (const Case& c : {Case{QStringLiteral("/PHOTOS/a.b.JPG"), QStringLiteral(".JPG")},
                          Case{QStringLiteral("/my.photos/client"), QString()},
                          Case{QStringLiteral("C:\\my.photos\\client"), QString()},
                          Case{QStringLiteral("/p/name."), QString()},
                          Case{QStringLiteral("/p/x.b m"), QString()},
                          Case{QStringLiteral("/p/x.png;rm"), QString()},
                          Case{QStringLiteral("logo.png"), QStringLiteral(".png")}}) {
        EXPECT_EQ(GetFileNameExtension(c.path), c.extension) << qPrintable(c.path);
    }

    // With true SplitPath gives the folder without its closing separator, with false the name.
    // Both kinds of separator count and the last one of either kind decides, so
    // "C:\Data/x\APPRAISE.MDB" still splits before the file name.
    EXPECT_EQ(SplitPath(true, QStringLiteral("/Data/APPRAISE.MDB")), QStringLiteral("/Data"));
    EXPECT_EQ(SplitPath(false, QStringLiteral("/Data/APPRAISE.MDB")), QStringLiteral("APPRAISE.MDB"));
    EXPECT_EQ(SplitPath(true, QStringLiteral("C:\\Data\\APPRAISE.MDB")), QStringLiteral("C:\\Data"));
    EXPECT_EQ(SplitPath(false, QStringLiteral("C:\\Data/x\\APPRAISE.MDB")), QStringLiteral("APPRAISE.MDB"));
    EXPECT_EQ(SplitPath(true, QStringLiteral("APPRAISE.MDB")), QString());
    EXPECT_EQ(SplitPath(false, QStringLiteral("APPRAISE.MDB")), QStringLiteral("APPRAISE.MDB"));

    // Positions count from 1. Position 2 inserts before the "B", and 4, one past the end of "ABC",
    // appends.
    EXPECT_EQ(InsertText(QStringLiteral("ABC"), 2, QStringLiteral("XY")), QStringLiteral("AXYBC"));
    EXPECT_EQ(InsertText(QStringLiteral("ABC"), 4, QStringLiteral("XY")), QStringLiteral("ABCXY"));
    EXPECT_EQ(InsertText(QStringLiteral("ABC"), 1, QStringLiteral("XY")), QStringLiteral("XYABC"));
    // Removes two characters from position 2 on, "B" and "C", which leaves "AD".
    EXPECT_EQ(DeleteText(QStringLiteral("ABCD"), 2, 2), QStringLiteral("AD"));
    EXPECT_EQ(DeleteText(QStringLiteral("ABCD"), 4, 1), QStringLiteral("ABC"));
}

// Creates one plain and one hidden file and asks for them in several ways. Folders, patterns,
// hidden names, a missing folder and an empty name must all give false; a difference in case in
// the file name must not.
TEST_F(MessagesTest, FileExistsIgnoresCaseOfTheNameOnly)
{
    QDir(home.path()).mkdir(QStringLiteral("DATA"));
    QFile file(home.filePath(QStringLiteral("DATA/APPRAISE.MDB")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFile hidden(home.filePath(QStringLiteral("DATA/.hidden")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();

    EXPECT_TRUE(FileExists(home.filePath(QStringLiteral("DATA/appraise.mdb"))));
    EXPECT_TRUE(FileExists(home.filePath(QStringLiteral("DATA/APPRAISE.MDB"))));
    EXPECT_FALSE(FileExists(home.filePath(QStringLiteral("DATA"))));             // a folder
    EXPECT_FALSE(FileExists(home.filePath(QStringLiteral("DATA/*.MDB"))));       // a pattern
    EXPECT_FALSE(FileExists(home.filePath(QStringLiteral("DATA/APPRAISE.MD?"))));
    EXPECT_FALSE(FileExists(home.filePath(QStringLiteral("DATA/.hidden"))));
    EXPECT_FALSE(FileExists(home.filePath(QStringLiteral("NOWHERE/APPRAISE.MDB"))));
    EXPECT_FALSE(FileExists(QString()));
}

TEST(PauseRoutine, ReturnsAtOnceForNothingAndSpansMidnight)
{
    int readings = 0;
    SetPauseClock([&readings] {
        ++readings;
        return 100.0;
    });
    // Zero and negative lengths return before the clock is read even once, so the count stays at
    // 0.
    Pause(0.0f);
    Pause(-1.0f);
    EXPECT_EQ(readings, 0);
    SetPauseClock({});

    // A second reading below the first means that midnight has passed: 86400 - 86399.75 + 0.25 =
    // 0.5. The next line is the ordinary case, a plain difference.
    EXPECT_DOUBLE_EQ(ElapsedSinceMidnightReading(86399.75, 0.25), 0.5);
    EXPECT_DOUBLE_EQ(ElapsedSinceMidnightReading(10.0, 10.5), 0.5);

    // Begun a quarter second before midnight: the readings wrap and the pause still lasts 1 s.
    appshelltest::SteppingClock clock(86400.0 - 0.25, 0.125);
    std::vector<double> seen;
    // The hook runs just before the reading is handed out, so clock.now is the very value that
    // Pause is about to get.
    clock.onRead = [&] { seen.push_back(clock.now); };
    Pause(1.0f);
    ASSERT_GE(seen.size(), 2u);
    // Start, then readings until a full second has passed: 8 steps of 0.125.
    EXPECT_EQ(seen.size(), 9u);
    // The readings run 86399.75, 86399.875, 0, 0.125 and so on up to 0.75. The last one lies after
    // midnight, and 0.25 + 0.75 makes the full second. Steps of 0.125 are exact in binary, so the
    // count of readings cannot drift.
    EXPECT_LT(seen.back(), 1.0);
}

TEST_F(MessagesTest, OpenDocumentEmptyOpensTheSupportAddress)
{
    std::vector<QUrl> opened;
    platform::system::SetDocumentOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    txtSupportAddress = QStringLiteral("https://support.example.org/velor");
    OpenDocument(QString());
    OpenDocument(QStringLiteral("https://www.example.net/"));
    // The opener writes into the local vector, so it is taken out before that vector goes away.
    platform::system::SetDocumentOpener({});
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://support.example.org/velor")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("https://www.example.net/")));
    // The address is a global that the fixture does not reset, so the test puts the default back
    // for those that follow.
    txtSupportAddress = kDefaultSupportAddress;
}

} // namespace

namespace {

// A box that takes the window system's focus while it is up, as a real one does, and closes by its button.
class FocusTakingBox : public platform::ui::MessageService {
public:
    // Shows a real window, gives its button the focus and lets the events run so that the
    // activation takes effect. The box is destroyed on return, which leaves the focus for the
    // caller to place again.
    MsgResult show(const platform::ui::MessageRequest& request) override
    {
        shown.append(request.text);
        QWidget box;
        auto* button = new QPushButton(QStringLiteral("OK"), &box);
        box.show();
        box.activateWindow();
        button->setFocus();
        QApplication::processEvents();
        return MsgResult::OK;
    }
    QStringList shown;
};

} // namespace

// After a warning about a field the field has the focus, its window active, and the tab page or stack
// page it stands on is shown, wherever the focus was as the box opened: in a window of its own and inside
// the main window, on the page shown and on a hidden one, a page of a tab control and of a stack.
TEST_F(MessagesTest, AfterAWarningAboutAFieldTheFocusIsInThatField)
{
    // The main window stands before the forms are made, since half of the cases place the form
    // inside it.
    frmMDIMain* main = showMainWindow();
    int cases = 0;
    for (const auto placement : {platform::ui::Form::Placement::TopLevel, platform::ui::Form::Placement::MdiChild}) {
        for (const bool hidden : {false, true}) {
            for (const bool stacked : {false, true}) {
                SCOPED_TRACE(QStringLiteral("child %1, hidden %2, stacked %3")
                                 .arg(placement == platform::ui::Form::Placement::MdiChild)
                                 .arg(hidden)
                                 .arg(stacked)
                                 .toStdString());
                platform::ui::Form form(QStringLiteral("frmEdit"), placement);
                auto* layout = new QVBoxLayout(&form);
                auto* pages = new QWidget;
                QTabWidget* tabs = nullptr;
                QStackedWidget* stack = nullptr;
                auto* first = new QWidget;
                // A field on the other page as well, so that the focus has a wrong field it could
                // land in.
                new QLineEdit(first);
                auto* second = new QWidget;
                auto* txtAddress = new QLineEdit(second);
                if (stacked) {
                    stack = new QStackedWidget;
                    stack->addWidget(first);
                    stack->addWidget(second);
                    pages = stack;
                } else {
                    tabs = new QTabWidget;
                    tabs->addTab(first, QStringLiteral("&Name"));
                    tabs->addTab(second, QStringLiteral("Addre&ss"));
                    pages = tabs;
                }
                layout->addWidget(pages);
                auto* cmdOk = new QPushButton(QStringLiteral("&Finish"), &form);
                layout->addWidget(cmdOk);
                form.Show();
                if (tabs) {
                    // The address field is on page 1, so showing page 0 hides it and the warning
                    // has to turn the page.
                    tabs->setCurrentIndex(hidden ? 0 : 1);
                } else {
                    stack->setCurrentIndex(hidden ? 0 : 1);
                }
                // The focus starts on the button, outside the field. If it is in the field at the
                // end, the warning has put it there.
                cmdOk->setFocus();
                QApplication::processEvents();

                FocusTakingBox box;
                platform::ui::MessageService* previous = platform::ui::SetMessageService(&box);
                ShowWarningAt(txtAddress, QStringLiteral("Add1"), QString());
                // The former service is put back before the first ASSERT, because a failing one
                // leaves the test while the box is a local object that would be gone.
                platform::ui::SetMessageService(previous);
                QApplication::processEvents();
                ASSERT_EQ(box.shown.size(), 1);
                EXPECT_TRUE(box.shown.first().startsWith(QStringLiteral("Add1")));
                EXPECT_TRUE(txtAddress->isVisible());
                // For a form inside the main window, window() gives the top-level window around
                // it; for one of its own it gives the form.
                EXPECT_EQ(QApplication::activeWindow(), form.window());
                EXPECT_EQ(QApplication::focusWidget(), txtAddress);
                ++cases;
            }
        }
    }
    // Two placements, two page states and two kinds of page control make 2 x 2 x 2 = 8 rounds.
    EXPECT_EQ(cases, 8);
    main->close();
}
