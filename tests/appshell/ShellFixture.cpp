/*
 * Sets up and clears away the surroundings of the shell tests. SetUp points the program's global
 * paths, hooks and form factory at test objects, and TearDown removes windows, forms and hooks
 * again, so that one test does not see another's state. The forms made through addForms write
 * their life-cycle calls into the fixture's journal. SteppingClock replaces the pause clock for as
 * long as it lives, so pauses pass without waiting.
 */
#include "tests/appshell/ShellFixture.h"

#include "appshell/frmMDIMain.h"
#include "appshell/frmVelorWelcome.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/system/Desktop.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QFile>

namespace appshelltest {

TestForm::TestForm(const QString& name, QStringList* journal, Placement placement)
    : platform::ui::Form(name, placement), journal_(journal)
{
}

void TestForm::Load()
{
    ++loads;
    journal_->append(formName() + ".Load");
    // The hook runs after the journal entry, so whatever it opens is listed behind this form.
    if (onLoad) {
        onLoad();
    }
}

void TestForm::Activate()
{
    ++activations;
    journal_->append(formName() + ".Activate");
    if (onActivate) {
        onActivate();
    }
}

// Leaves cancel as it came, so a test form does not itself refuse to close.
void TestForm::QueryUnload(bool& cancel)
{
    (void)cancel;
}

void TestForm::Unload()
{
    ++unloads;
    journal_->append(formName() + ".Unload");
}

void ShellTest::SetUp()
{
    ASSERT_TRUE(home.installShipped(QStringLiteral("APPRAISE.CMG")));
    // Boxes with only an OK button need no scripted answer; an unanswered question is a fault.
    messages.onUnexpected = [](const platform::ui::MessageRequest& request, const QString& why) {
        if (request.buttons != platform::ui::MsgButtons::OK) {
            ADD_FAILURE() << "unexpected question (" << qPrintable(why) << "): " << qPrintable(request.text);
        }
    };
    platform::system::SetBeepHandler([] {});
    appshell::txtMessagesFile = home.filePath(QStringLiteral("APPRAISE.CMG"));
    appshell::txtIniFile = home.filePath(QStringLiteral("appraise.ini"));
    appshell::txtCommandLine.clear();
    appshell::numDialogOK = 0;
    appshell::InitFormStack();
    appshell::SetFormFactory(table.factory());
    appshell::ClearParentContinuations();
    appshell::SetDeleteTempPictures({});
    appshell::SetRepairDatabaseFile({});
    appshell::SetStartRoutine({});
    appshell::SetProgramEnd({});
    // At 15 twips a pixel this is a screen of 1920 by 1080, whatever the machine has.
    platform::ui::SetScreenSizeTwips(QSize(1920 * 15, 1080 * 15));
}

void ShellTest::TearDown()
{
    // Deleting a null pointer does nothing, so tests that opened neither window can end here too.
    delete appshell::MDIMain();
    delete appshell::VelorWelcome();
    table.clear();
    appshell::SetFormFactory({});
    appshell::InitFormStack();
    platform::ui::SetScreenSizeTwips(QSize());
    platform::system::SetBeepHandler({});
    ProcessDeferredDeletes();
}

TestForm* ShellTest::form(const QString& name)
{
    // The cast holds because addForms makes TestForm objects; a test that adds another type to the
    // table must not fetch it this way.
    return static_cast<TestForm*>(table.existing(name));
}

void ShellTest::addForms(const QStringList& names)
{
    for (const QString& name : names) {
        table.add(name, [this, name] { return new TestForm(name, &journal); });
    }
}

void ShellTest::writeIni(const QString& text)
{
    QFile file(home.filePath(QStringLiteral("appraise.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

appshell::frmMDIMain* ShellTest::showMainWindow()
{
    appshell::frmMDIMain* main = appshell::CreateMDIMain();
    main->Show();
    return main;
}

// The installed clock keeps a pointer to this object, so the object must stay where it is until
// its destructor takes the clock out.
SteppingClock::SteppingClock(double start, double stepSeconds) : now(start), step(stepSeconds)
{
    appshell::SetPauseClock([this] {
        if (onRead) {
            onRead();
        }
        const double reading = now;
        now += step;
        // Wraps as seconds since midnight do: 86399.875 + 0.125 gives 0.
        if (now >= 86400.0) {
            now -= 86400.0;
        }
        return reading;
    });
}

SteppingClock::~SteppingClock()
{
    appshell::SetPauseClock({});
}

void ProcessDeferredDeletes()
{
    // A null receiver means the posted deletes of all objects. They would otherwise wait for an
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace appshelltest
