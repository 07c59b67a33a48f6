/*
 * Checks the hubs that lead through the steps of a metal, pearl, watch or other item. With process
 * mode 0 a hub walks through its steps in turn and appears at the end or after a Cancel; with mode
 * 1 it appears at once and its buttons open the steps. Stubs stand in for the details form and the
 * steps: a test closes the step on top with OK or Cancel, and the continuation registered for the
 * hub decides what opens next. The results are read from the enabled buttons, the pointer, and the
 * shared flags numDialogOK and numDataChanged.
 */
#include "items/StepHubForm.h"
#include "tests/workflow/WorkflowFixture.h"

#include "appshell/modIniErr.h"
#include "workflow/navigation/StepControls.h"

#include <QDir>
#include <QLabel>
#include <QToolButton>

namespace items {
namespace {

using namespace workflow;

// Its helpers reduce a hub to two strings, the buttons that are open and the one the pointer
// stands at, so that a test can state the whole condition of the hub after each step.
class StepHubTest : public workflowtest::StackTest {
protected:
    void SetUp() override
    {
        StackTest::SetUp();
        // Only the names of these steps matter here, since the tests close them without working
        // their controls.
        for (const char* name : {"frmDetails", "frmMetal", "frmMetalWeight", "frmMetalPrc", "frmPearlSize", "frmPearl",
                                 "frmPearlPrc", "frmMiscItem", "frmMiscPrc", "frmWatched", "frmWatchPrc"})
            stub(QString::fromLatin1(name));
        table.add(frmMets::kFormName, [] { return new frmMets; });
        table.add(frmPers::kFormName, [] { return new frmPers; });
        table.add(frmWatch::kFormName, [] { return new frmWatch; });
        table.add(frmMiscs::kFormName, [] { return new frmMiscs; });
        // Ties each hub's name to the function that runs when one of its steps closes. Without it
        // a closed step would not move the hub on.
        appshell::SetParentContinuation(QStringLiteral("frmMets"), ContinueMetalSteps);
        appshell::SetParentContinuation(QStringLiteral("frmPers"), ContinuePearlSteps);
        appshell::SetParentContinuation(QStringLiteral("frmWatch"), ContinueWatchSteps);
        appshell::SetParentContinuation(QStringLiteral("frmMiscs"), ContinueMiscSteps);
        appshell::PushAndShowForm(QStringLiteral("frmDetails"));
    }

    // The details form opens the hub by name.
    StepHubForm* open(const QString& name, int16_t mode)
    {
        // Set before the hub opens, because the hub chooses between walking and waiting as it
        // comes up. In mode 0 the first step already lies on top when this returns.
        appraisaldb::numProcessMode = mode;
        appshell::GoToForm(name, 0);
        return hub(name);
    }
    StepHubForm* hub(const QString& name) const
    {
        // Looked up by name in the stack and not taken from the top, as a step may lie over the
        // hub.
        const int16_t index = appshell::FindStackedForm(name);
        EXPECT_GE(index, 0);
        return qobject_cast<StepHubForm*>(appshell::StackedForm(index));
    }

    // The step on top closes.
    void close(bool ok, bool changed)
    {
        // The flag must be up before the step closes, since the hub's continuation reads it then.
        // -1 stands for true. A step cancelled or left unchanged does not touch it.
        if (ok && changed)
            appraisaldb::numDataChanged = -1;
        ok ? appshell::CloseFormOK() : appshell::CloseFormCancel();
    }

    static QString enabled(const StepHubForm* form)
    {
        QStringList on;
        // Steps are numbered from 1. The names come in step order with Finish last, which fixes
        // the order in the expected strings.
        for (int step = 1; step <= form->hub().stepCount(); ++step) {
            if (form->stepButton(step)->isEnabled())
                on << form->stepButton(step)->objectName();
        }
        if (form->cmdNext->isEnabled())
            on << QStringLiteral("cmdNext");
        return on.join(QLatin1Char(' '));
    }
    static QString pointer(const StepHubForm* form)
    {
        // The question mark means that the pointer stands at none of the buttons, and so fails the
        // comparison in a readable way.
        for (int step = 1; step <= form->hub().stepCount(); ++step)
            if (PointerAt(form, kHubPointer, form->stepButton(step)->objectName()))
                return form->stepButton(step)->objectName();
        return PointerAt(form, kHubPointer, kHubFinishButton) ? QStringLiteral("cmdNext") : QStringLiteral("?");
    }
};

// In a walk the parent code is the number of steps plus the step: a metal has three, so they run
// from 4 to 6. The hub stays hidden meanwhile and opens all its buttons at the end.
TEST_F(StepHubTest, NewMetalWalkedThroughEndsOnFinishAndIsKept)
{
    StepHubForm* form = open(QStringLiteral("frmMets"), 0);
    EXPECT_EQ(topName(), QStringLiteral("frmMetal"));
    EXPECT_EQ(parentCode(), 4);
    EXPECT_FALSE(form->Visible());
    close(true, true);
    EXPECT_EQ(topName(), QStringLiteral("frmMetalWeight"));
    close(true, true);
    EXPECT_EQ(topName(), QStringLiteral("frmMetalPrc"));
    EXPECT_EQ(parentCode(), 6);
    close(true, true);
    EXPECT_EQ(topName(), QStringLiteral("frmMets"));
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(enabled(form), QStringLiteral("cmdMetal cmdWeight cmdPrice cmdNext"));
    EXPECT_EQ(pointer(form), QStringLiteral("cmdNext"));
    EXPECT_TRUE(form->numModified);
    EXPECT_EQ(form->focusWidget(), form->cmdNext);
    form->cmdNext_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmDetails"));
    EXPECT_TRUE(flag(appshell::numDialogOK));
    EXPECT_TRUE(flag(appraisaldb::numDataChanged));
}

// With two steps the first one of a walk has code 3. Cancelling ends the walk: the hub appears
// with that step alone open, and the process mode goes to 1, so the steps are opened by button
// from then on.
TEST_F(StepHubTest, FirstStepOfTheWalkCancelledLeavesOnlyItOpen)
{
    StepHubForm* form = open(QStringLiteral("frmMiscs"), 0);
    EXPECT_EQ(topName(), QStringLiteral("frmMiscItem"));
    EXPECT_EQ(parentCode(), 3);
    close(false, false);
    EXPECT_EQ(topName(), QStringLiteral("frmMiscs"));
    EXPECT_EQ(enabled(form), QStringLiteral("cmdAttributes"));
    EXPECT_EQ(pointer(form), QStringLiteral("cmdAttributes"));
    EXPECT_FALSE(flag(appraisaldb::numDataChanged));
    EXPECT_EQ(appraisaldb::numProcessMode, 1);
}

// The cancelled step stays open and gets the pointer, beside the one already done; price and
// Finish stay closed.
TEST_F(StepHubTest, PearlAttributesOfTheWalkCancelled)
{
    StepHubForm* form = open(QStringLiteral("frmPers"), 0);
    EXPECT_EQ(topName(), QStringLiteral("frmPearlSize"));
    close(true, true);
    EXPECT_EQ(topName(), QStringLiteral("frmPearl"));
    close(false, false);
    EXPECT_EQ(topName(), QStringLiteral("frmPers"));
    EXPECT_EQ(enabled(form), QStringLiteral("cmdSize cmdAttributes"));
    EXPECT_EQ(pointer(form), QStringLiteral("cmdAttributes"));
}

TEST_F(StepHubTest, ExistingComponentOpensEveryStepAndUnchangedFinishKeepsTheList)
{
    StepHubForm* form = open(QStringLiteral("frmWatch"), 1);
    EXPECT_EQ(topName(), QStringLiteral("frmWatch"));
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(enabled(form), QStringLiteral("cmdAttributes cmdPrice cmdNext"));
    // A step opened by its button has its plain number as parent code, here 2. OK without a change
    // moves the pointer on but leaves numModified down, so Finish reports no change to the details
    // form.
    form->stepButton(2)->click();
    EXPECT_EQ(topName(), QStringLiteral("frmWatchPrc"));
    EXPECT_EQ(parentCode(), 2);
    close(true, false);
    EXPECT_EQ(pointer(form), QStringLiteral("cmdNext"));
    EXPECT_FALSE(form->numModified);
    form->cmdNext_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmDetails"));
    EXPECT_FALSE(flag(appraisaldb::numDataChanged));
}

// A later step depends on the ones before it. A changed weight closes Finish until the price step
// has been confirmed, and for that an OK without a change is enough.
TEST_F(StepHubTest, ChangedWeightOfAnExistingMetalNeedsThePriceAgain)
{
    auto* form = static_cast<frmMets*>(open(QStringLiteral("frmMets"), 1));
    form->cmdWeight->click();
    EXPECT_EQ(parentCode(), 2);
    close(true, true);
    EXPECT_EQ(enabled(form), QStringLiteral("cmdMetal cmdWeight cmdPrice"));
    EXPECT_EQ(pointer(form), QStringLiteral("cmdPrice"));
    EXPECT_EQ(form->focusWidget(), form->cmdPrice);
    EXPECT_TRUE(form->numModified);
    EXPECT_FALSE(form->lblNext->isEnabled());
    form->cmdPrice->click();
    close(true, false);
    EXPECT_EQ(enabled(form), QStringLiteral("cmdMetal cmdWeight cmdPrice cmdNext"));
    // A changed metal closes Price and Finish again.
    form->cmdMetal->click();
    EXPECT_EQ(parentCode(), 1);
    close(true, true);
    // A changed metal reaches further back than a changed weight: the weight has to be confirmed
    // before the price opens again.
    EXPECT_EQ(enabled(form), QStringLiteral("cmdMetal cmdWeight"));
    EXPECT_EQ(pointer(form), QStringLiteral("cmdWeight"));
}

TEST_F(StepHubTest, CancelAsksOnlyAfterAChange)
{
    StepHubForm* form = open(QStringLiteral("frmPers"), 1);
    form->cmdCancel_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmDetails"));
    EXPECT_FALSE(flag(appshell::numDialogOK));

    form = open(QStringLiteral("frmPers"), 1);
    form->stepButton(1)->click();
    close(true, true);
    ASSERT_TRUE(form->numModified);
    // No keeps the hub on the stack. Exactly one message so far also shows that the first Cancel,
    // without a change, asked nothing.
    ui->messages.answer(platform::ui::MsgResult::No);
    form->cmdCancel_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmPers"));
    ASSERT_EQ(ui->messages.shown().size(), 1u);
    EXPECT_TRUE(ui->messages.shown()[0].request.text.contains(appshell::GetLabelText(QStringLiteral("17"))));
    ui->messages.answer(platform::ui::MsgResult::Yes);
    form->cmdCancel_Click();
    EXPECT_EQ(topName(), QStringLiteral("frmDetails"));
}

TEST_F(StepHubTest, HubsInTheirDesignState)
{
    // These hubs never go on the form stack, so nothing else owns them and the loop deletes each
    // one itself.
    for (StepHubForm* hub : std::initializer_list<StepHubForm*>{new frmMets, new frmPers, new frmWatch, new frmMiscs}) {
        for (QLabel* label : hub->findChildren<QLabel*>())
            if (label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->objectName().toStdString();
        hub->grab().save(QDir::temp().filePath(QStringLiteral("velor-%1.png").arg(hub->formName())));
        delete hub;
    }
    frmMets metal;
    EXPECT_EQ(metal.Caption(), QStringLiteral("VELOR - Precious Metal"));
    // Built but not opened, a hub has only its first step open, with the pointer there.
    EXPECT_EQ(enabled(&metal), QStringLiteral("cmdMetal"));
    EXPECT_EQ(pointer(&metal), QStringLiteral("cmdMetal"));
    EXPECT_TRUE(metal.cmdMetal->text().isEmpty());
    EXPECT_EQ(metal.cmdWeight->text(), QStringLiteral("&Weight"));
    frmWatch watch;
    EXPECT_EQ(watch.Caption(), QStringLiteral("VELOR - Watches"));
    EXPECT_EQ(watch.lblAttributes->text(), QStringLiteral("Attributes: Describe the watch being appraised."));
}

} // namespace
} // namespace items
