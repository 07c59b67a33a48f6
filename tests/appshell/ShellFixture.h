#pragma once

#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "platform/ui/FatalExit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Messages.h"
#include "tests/support/TempProgramFolder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace appshelltest {

// A form of the tests: counts its life-cycle calls and writes them into a shared journal.
class TestForm : public platform::ui::Form {
public:
    TestForm(const QString& name, QStringList* journal, Placement placement = Placement::MdiChild);

    void Load() override;
    void Activate() override;
    void QueryUnload(bool& cancel) override;
    void Unload() override;

    int loads = 0;
    int activations = 0;
    int unloads = 0;
    std::function<void()> onLoad;
    std::function<void()> onActivate;

private:
    QStringList* journal_;
};

// A fresh program folder with the shipped message file, the message and fatal-error services of
// tests, a table of test forms, and the start-up values reset.
class ShellTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    TestForm* form(const QString& name); // the live instance (nullptr when none)
    void addForms(const QStringList& names);
    void writeIni(const QString& text);
    appshell::frmMDIMain* showMainWindow(); // shown, loaded (stack initialised)

    platform::ui::ScriptedMessages messages;
    platform::ui::ScopedFatalErrorThrows fatalThrows;
    appshell::FormTable table;
    QStringList journal;
};

// A pause clock that moves on by step seconds at each reading.
class SteppingClock {
public:
    explicit SteppingClock(double start = 1000.0, double step = 0.25);
    ~SteppingClock();
    double now = 0;
    double step = 0;
    std::function<void()> onRead;
};

void ProcessDeferredDeletes();

} // namespace appshelltest
