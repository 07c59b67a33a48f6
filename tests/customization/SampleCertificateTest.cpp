/*
 * Clicks through the forms as a user would, from the intro to the menu, the print options and the
 * preview, then checks that cancelling the preview leaves the menu on top. The fixture fills a
 * form table, hands its factory to the form stack and puts a first form on it, so each later form
 * is reached through the stack. The preview is examined from a timer callback that runs while the
 * click on OK is still being handled.
 */
#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "customization/SetupProgram.h"
#include "customization/frmIntro.h"
#include "customization/frmMain.h"
#include "printing/PreviewPages.h"
#include "printing/frmPrint.h"
#include "printing/frmPrtStatus.h"
#include "programs/Marvane/MarvaneProgram.h"
#include "tests/customization/CustomizationFixture.h"
#include "tests/support/TextFit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace customization;
using namespace customizationtest;

namespace {

// The setup menu's Print with the program's own print options and preview window, on the shipped sample.
class SampleCertificateTest : public CustomizationTest {
protected:
    void SetUp() override
    {
        CustomizationTest::SetUp();
        // The chart pictures the sample diamond prints with; a missing one would be asked about.
        const QDir pictures(testsupport::binDir() + QStringLiteral("/BMPS"));
        for (const QString& name : pictures.entryList(QDir::Files)) {
            // A failed copy ends SetUp here, so the test body is skipped, but TearDown still runs.
            ASSERT_TRUE(home.installShipped(QStringLiteral("BMPS/") + name)) << name.toStdString();
        }
        marvane::AddMarvaneForms(table);
        table.add(QStringLiteral("frmLogins"), [] { return new platform::ui::Form(QStringLiteral("frmLogins")); });
        appshell::SetFormFactory(table.factory());
        appshell::ClearParentContinuations();
        InstallSetupContinuations();
        appshell::InitFormStack();
        appshell::PushAndShowForm(QStringLiteral("frmLogins"));
    }
    void TearDown() override
    {
        appshell::InitFormStack();
        // The factory came from the table, so it is withdrawn before the table is emptied.
        appshell::SetFormFactory({});
        appshell::ClearParentContinuations();
        table.clear();
        CustomizationTest::TearDown();
    }

    appshell::FormTable table;
};

TEST_F(SampleCertificateTest, PrintPreviewsTheSampleCertificate)
{
    appshell::GoToForm(QStringLiteral("frmIntro"), 0);
    auto* intro = qobject_cast<frmIntro*>(appshell::TopForm());
    ASSERT_NE(intro, nullptr);
    // Queued before the click, because the question comes up while the click is handled.
    ui.messages.answer(MsgResult::No); // no backup first (label 41)
    intro->cmdMaxi->click();
    auto* menu = qobject_cast<frmMain*>(appshell::TopForm());
    ASSERT_NE(menu, nullptr);

    menu->cmdCommon[frmMain::kPrint]->click();
    auto* options = qobject_cast<printing::frmPrint*>(appshell::TopForm());
    ASSERT_NE(options, nullptr);

    printing::frmPrtStatus* preview = nullptr;
    int pages = 0;
    // A named std::function rather than auto, since the lambda has to post itself again.
    std::function<void()> look = [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* candidate = qobject_cast<printing::frmPrtStatus*>(window); candidate && candidate->isVisible()) {
                preview = candidate;
            }
        }
        // A failure here leaves only the lambda, so the test body checks the pointer again after
        // the click.
        ASSERT_NE(preview, nullptr);
        if (preview->Busy()) {
            // Going back to the event loop between looks lets the preview get on with its pages;
            // waiting in a loop here would block it.
            QTimer::singleShot(0, look);
            return;
        }
        pages = printing::numPreviewPageCount;
        EXPECT_EQ(testsupport::CutOffTexts(preview), QStringList{});
        if (qEnvironmentVariableIsSet("VELOR_SHOTS")) {
            preview->grab().save(QStringLiteral("/tmp/marvane-sample-preview.png"));
        }
        preview->cmdCancel->click();
    };
    // Posted before the click on OK, as the code after that click is reached only once the preview
    // has been dealt with.
    QTimer::singleShot(0, look);
    options->cmdOk->click();
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(pages, 1); // at least the certificate
    EXPECT_EQ(appshell::TopForm(), menu);
}

} // namespace
