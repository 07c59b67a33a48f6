// Every form of the customization program's table, opened through the form stack with the shipped
// settings loaded: it fits the main window of a 1366 x 768 screen with its buttons inside, takes the
// focus each way the stack shows it, closes by its close box only as its Cancel does (asking first
// when something changed), and keeps no choice after a double click on an option.
#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "platform/ui/Twips.h"
#include "programs/Marvane/MarvaneProgram.h"
#include "settings/PrintSetup.h"
#include "tests/customization/CustomizationFixture.h"
#include "tests/support/StackChecks.h"

namespace {

using namespace customizationtest;

class EveryFormTest : public CustomizationTest {
protected:
    void SetUp() override
    {
        CustomizationTest::SetUp();
        settings::LoadPrintSetup();
        platform::ui::SetScreenSizeTwips(QSize(platform::ui::PixelsToTwips(1366), platform::ui::PixelsToTwips(768)));
        marvane::AddMarvaneForms(table);
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        customization::InstallSetupContinuations();
    }
    void TearDown() override
    {
        appshell::InitFormStack();
        table.clear();
        delete appshell::MDIMain();
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        platform::ui::SetScreenSizeTwips({});
        CustomizationTest::TearDown();
    }

    appshell::FormTable table;
    testsupport::EveryFormWalk walk{table};
};

TEST_F(EveryFormTest, FitsTakesTheFocusAndLeavesOnlyThroughTheStack)
{
    QStringList faults;
    for (const QString& name : marvane::MarvaneFormNames()) {
        faults << walk.check(name);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace
