#include "WorkflowFixture.h"

#include "workflow/navigation/StepControls.h"

namespace workflowtest {
namespace {

using namespace workflow;

class StepChainTest : public StackTest {
protected:
    void SetUp() override
    {
        // Runs first because the base clears the continuations and empties the stack; anything
        // registered earlier would be lost.
        StackTest::SetUp();
        for (const char* name :
             {"frmDetails",     "frmStone",    "frmShapeDiamond", "frmShapeGemstone", "frmGemWeight", "frmDiamond",
              "frmDiaCut",      "frmColored",  "frmEnhance",      "frmInclusions",    "frmGemPrice",  "frmMetal",
              "frmMetalWeight", "frmMetalPrc", "frmPearlSize",    "frmPearl",         "frmPearlPrc",  "frmMiscItem",
              "frmMiscPrc",     "frmWatched",  "frmWatchColors",  "frmWatchFeatures", "frmWatchPrc"})
            stub(QString::fromLatin1(name));
        // The lambdas below keep the pointer, not a copy of the hub, so the hub objects must
        // outlive this loop and stay valid for the whole test.
        for (const StepHub* hub : {&GemStoneHub(), &MetalHub(), &PearlHub(), &MiscHub(), &WatchHub()}) {
            table.add(hub->formName, [hub] { return new HubStub(*hub); });
            appshell::SetParentContinuation(
                hub->formName, [hub](platform::ui::Form* form, int16_t code) { ContinueHubSteps(*hub, form, code); });
        }
        // The base fixture does not reset the current stone, and the gem hub picks its step forms
        // by numStone, so a value from an earlier test would change the walk.
        appraisaldb::curGem = appraisaldb::GemRecord{};
        // The details form takes stack index 0, which puts a hub at index 1 and its open step at
        // index 2. The tests that look into frmStack count on these positions.
        appshell::PushAndShowForm(QStringLiteral("frmDetails"));
    }

    // The details form opens the hub; in walk mode the hub's first activation opens its first step.
    HubStub* openHub(const StepHub& hub, int16_t mode, int16_t firstStep = 1)
    {
        // Set before the hub opens, since the mode decides how the continuation treats the first
        // step that closes.
        appraisaldb::numProcessMode = mode;
        appshell::GoToForm(hub.formName, 0);
        auto* form = qobject_cast<HubStub*>(appshell::TopForm());
        if (form && firstStep == 2) {
            // A diamond: the stone step is skipped from the start.
            SetStepEnabled(form, hub.steps[0].button, hub.steps[0].label, false);
            SetStepEnabled(form, hub.steps[1].button, hub.steps[1].label, true);
            MovePointerTo(form, kHubPointer, hub.steps[1].button);
        }
        // HubStub only counts its activations, so the step that the hub's first activation would
        // open is opened here, with the walk code that tells the continuation a walk is running.
        if (form && mode == 0)
            appshell::GoToForm(hub.stepForm(firstStep), hub.walkCode(firstStep));
        if (form && mode == 1) {
            // The first step is already enabled by the stub's design state, so i = 1 means the
            // second step. For the gem hub, i = 1 to 4 enables Shape to Price and i = 5, equal to
            // the step count, enables Finish.
            for (std::size_t i = 1; i <= hub.steps.size(); ++i) {
                const bool finish = i == hub.steps.size();
                SetStepEnabled(form, finish ? kHubFinishButton : hub.steps[i].button,
                               finish ? kHubFinishLabel : hub.steps[i].label, true);
            }
        }
        return form;
    }

    // A step button in update mode.
    void openStep(const StepHub& hub, int16_t step)
    {
        // Cleared so that a step closed with plain OK counts as unchanged; otherwise a change
        // stored by the previous step would still be seen.
        appraisaldb::numDataChanged = 0;
        appshell::GoToForm(hub.stepForm(step), hub.editCode(step));
    }

    // The enabled buttons of the hub in order, and where the pointer stands.
    static QString enabled(const StepHub& hub, const QWidget* form)
    {
        QStringList on;
        for (const HubStep& step : hub.steps) {
            if (StepEnabled(form, step.button)) {
                // A button and its label must be switched together; the label is checked for each
                // enabled step button.
                EXPECT_TRUE(form->findChild<QWidget*>(step.label)->isEnabled()) << step.label.toStdString();
                on << step.button;
            }
        }
        if (StepEnabled(form, kHubFinishButton))
            on << kHubFinishButton;
        return on.join(QLatin1Char(' '));
    }
    static QString pointer(const StepHub& hub, const QWidget* form)
    {
        for (const HubStep& step : hub.steps)
            if (PointerAt(form, kHubPointer, step.button))
                return step.button;
        // The question mark matches no button name, so a pointer that stands beside none of them
        // fails the comparison.
        return PointerAt(form, kHubPointer, kHubFinishButton) ? kHubFinishButton : QStringLiteral("?");
    }

    // Closes the top step with OK after storing a change, as a step form's Next does.
    void nextWithChange()
    {
        appraisaldb::numDataChanged = -1;
        appshell::CloseFormOK();
    }
};

TEST_F(StepChainTest, NewColouredStoneWalksEveryStepWithItsPagesCollapsingOntoTheHub)
{
    appraisaldb::curGem.numStone = 5;
    HubStub* hub = openHub(GemStoneHub(), 0);
    ASSERT_NE(hub, nullptr);
    QStringList opened{topName()};
    // Steps 1 to 3 close here, which opens Shape, Weight and Attributes in turn; the list then
    // holds four of the five steps.
    for (int step = 0; step < 3; ++step) {
        nextWithChange();
        opened << topName();
        EXPECT_FALSE(hub->Visible()) << "the hub stays hidden during the walk";
    }
    // The attributes step shows its pages chained onto it; OK on the last closes them all.
    appshell::CallForm(QStringLiteral("frmEnhance"), -1);
    // Pages are called with code -1, which marks them as chained to the form below. The stack is
    // now details, hub, frmColored, frmEnhance, frmInclusions, and one OK has to take off the last
    // three.
    appshell::CallForm(QStringLiteral("frmInclusions"), -1);
    nextWithChange();
    opened << topName();
    EXPECT_EQ(opened, (QStringList{"frmStone", "frmShapeGemstone", "frmGemWeight", "frmColored", "frmGemPrice"}));
    EXPECT_EQ(appshell::frmStack.top, 2) << "the pages are gone";
    EXPECT_EQ(enabled(GemStoneHub(), hub), "cmdStone cmdShape cmdWeight cmdAttributes cmdPrice");

    // Closes the price step, the last of the walk: the hub is shown again, Finish is enabled and
    // the mode changes from walk to update.
    nextWithChange();
    EXPECT_EQ(appshell::TopForm(), hub);
    EXPECT_TRUE(hub->Visible());
    EXPECT_EQ(enabled(GemStoneHub(), hub), "cmdStone cmdShape cmdWeight cmdAttributes cmdPrice cmdNext");
    EXPECT_EQ(pointer(GemStoneHub(), hub), "cmdNext");
    EXPECT_EQ(appraisaldb::numProcessMode, 1);
    EXPECT_TRUE(flag(appraisaldb::numDataChanged));
}

TEST_F(StepChainTest, NewDiamondStartsAtShapeAndACancelledPageOnlyShowsThePageAgain)
{
    appraisaldb::curGem.numStone = kDiamondStone;
    HubStub* hub = openHub(GemStoneHub(), 0, 2);
    EXPECT_EQ(topName(), "frmShapeDiamond");
    // Entry 1 is the hub, which holds the code it opened the step with: 5 steps + step 2 = 7, the
    // walk code of the shape step.
    EXPECT_EQ(appshell::frmStack.entries[1].numReturnCode, 7);
    nextWithChange();
    nextWithChange();
    EXPECT_EQ(topName(), "frmDiamond");
    appshell::CallForm(QStringLiteral("frmDiaCut"), -1);
    appshell::CallForm(QStringLiteral("frmEnhance"), -1);
    appshell::CallForm(QStringLiteral("frmInclusions"), -1);
    // Cancel takes off frmInclusions alone. The hub's continuation has no part in it, so the
    // buttons stay as the walk left them.
    appshell::CloseFormCancel();
    EXPECT_EQ(topName(), "frmEnhance") << "Cancel under a chained page shows that page again";
    EXPECT_EQ(enabled(GemStoneHub(), hub), "cmdShape cmdWeight cmdAttributes");

    appshell::CallForm(QStringLiteral("frmInclusions"), -1);
    nextWithChange();
    EXPECT_EQ(topName(), "frmGemPrice") << "three pages and the grading closed, the walk went on";
    // The price step was reached but not completed, so its button is enabled and Finish is not.
    // The change flag stays set because earlier steps stored changes.
    appshell::CloseFormCancel();
    EXPECT_EQ(appshell::TopForm(), hub);
    EXPECT_EQ(enabled(GemStoneHub(), hub), "cmdShape cmdWeight cmdAttributes cmdPrice");
    EXPECT_EQ(pointer(GemStoneHub(), hub), "cmdPrice");
    EXPECT_EQ(appraisaldb::numProcessMode, 1);
    EXPECT_TRUE(flag(appraisaldb::numDataChanged));
}

// One walk that is cancelled and the hub state expected afterwards. The hub is given by form name
// and must be one that FindStepHub knows, as the result is dereferenced.
struct CancelledWalk {
    const char* hub;
    int16_t stone;
    // 2 starts at the second step with the first one disabled, as for a diamond.
    int16_t firstStep;
    int stepsDone; // steps closed with OK before the one cancelled
    const char* enabledAfter;
    const char* pointerAfter;
    bool changedAfter;
};

TEST_F(StepChainTest, ACancelledWalkEndsTheChainInUpdateMode)
{
    // The rows run in order on one stack, and the loop does not reset numDataChanged. Row 2 leaves
    // it set although no step was closed with OK, and row 3 expects it cleared, so cancelling the
    // first step must clear it. Rows 2 and 3 also share a hub form: the Shape button enabled in
    // row 2 must not show up in row 3.
    const CancelledWalk cases[] = {
        {"frmMets", 0, 1, 0, "cmdMetal", "cmdMetal", false},
        {"frmGemStone", kDiamondStone, 2, 0, "cmdShape", "cmdShape", true},
        {"frmGemStone", 5, 1, 0, "cmdStone", "cmdStone", false},
        {"frmPers", 0, 1, 1, "cmdSize cmdAttributes", "cmdAttributes", true},
        {"frmMiscs", 0, 1, 1, "cmdAttributes cmdPrice", "cmdPrice", true},
    };
    for (const CancelledWalk& c : cases) {
        SCOPED_TRACE(std::string(c.hub) + " after " + std::to_string(c.stepsDone));
        const StepHub& hub = *FindStepHub(QString::fromLatin1(c.hub));
        appraisaldb::curGem.numStone = c.stone;
        HubStub* form = openHub(hub, 0, c.firstStep);
        for (int i = 0; i < c.stepsDone; ++i)
            nextWithChange();
        appshell::CloseFormCancel();
        ASSERT_EQ(appshell::TopForm(), form);
        EXPECT_TRUE(form->Visible());
        EXPECT_EQ(enabled(hub, form), QString::fromLatin1(c.enabledAfter));
        EXPECT_EQ(pointer(hub, form), QString::fromLatin1(c.pointerAfter));
        EXPECT_EQ(flag(appraisaldb::numDataChanged), c.changedAfter);
        EXPECT_EQ(appraisaldb::numProcessMode, 1);
        // Leaves the details form on top, from which the next row opens its hub.
        appshell::CloseFormCancel(); // the hub back to the details form
    }
}

TEST_F(StepChainTest, WatchWithItsPriceCancelledReachesFinishThroughThePriceButton)
{
    HubStub* hub = openHub(WatchHub(), 0);
    EXPECT_EQ(topName(), "frmWatched");
    appshell::CallForm(QStringLiteral("frmWatchColors"), -1);
    appshell::CallForm(QStringLiteral("frmWatchFeatures"), -1);
    nextWithChange();
    EXPECT_EQ(topName(), "frmWatchPrc");
    appshell::CloseFormCancel();
    EXPECT_EQ(enabled(WatchHub(), hub), "cmdAttributes cmdPrice");

    // The mode is 1 since the cancelled walk, so the price step now opens with its edit code. An
    // OK without a change is enough to enable Finish.
    openStep(WatchHub(), 2);
    appshell::CloseFormOK();
    EXPECT_EQ(appshell::TopForm(), hub);
    EXPECT_EQ(enabled(WatchHub(), hub), "cmdAttributes cmdPrice cmdNext");
    EXPECT_EQ(pointer(WatchHub(), hub), "cmdNext");
}

TEST_F(StepChainTest, UpdateModeSendsAChangeThroughTheLaterStepsAgain)
{
    appraisaldb::curGem.numStone = 5;
    const StepHub& stones = GemStoneHub();
    HubStub* hub = openHub(stones, 1);
    const QString all = "cmdStone cmdShape cmdWeight cmdAttributes cmdPrice cmdNext";
    ASSERT_EQ(enabled(stones, hub), all);

    openStep(stones, 2);
    EXPECT_EQ(topName(), "frmShapeGemstone");
    appshell::CloseFormOK(); // no change: only the pointer moves on
    EXPECT_EQ(enabled(stones, hub), all);
    EXPECT_EQ(pointer(stones, hub), "cmdWeight");

    // A stored change in step 2 leaves the buttons up to step 3 enabled and disables those behind
    // it, Finish included, so the later steps must be gone through again.
    openStep(stones, 2);
    nextWithChange();
    EXPECT_EQ(enabled(stones, hub), "cmdStone cmdShape cmdWeight");
    EXPECT_EQ(pointer(stones, hub), "cmdWeight");

    // openStep goes straight to the form and does not look at the button, so step 4 can be opened
    // here although its button is disabled.
    openStep(stones, 4);
    appshell::CloseFormCancel();
    EXPECT_EQ(enabled(stones, hub), "cmdStone cmdShape cmdWeight") << "Cancel leaves the hub as it was";
    EXPECT_EQ(pointer(stones, hub), "cmdWeight");

    // Each changed step enables just the one after it: 3 enables Attributes, 4 enables Price and 5
    // enables Finish.
    openStep(stones, 3);
    nextWithChange();
    openStep(stones, 4);
    nextWithChange();
    EXPECT_EQ(enabled(stones, hub), "cmdStone cmdShape cmdWeight cmdAttributes cmdPrice");
    openStep(stones, 5);
    nextWithChange();
    EXPECT_EQ(enabled(stones, hub), all);
    EXPECT_EQ(pointer(stones, hub), "cmdNext");
    EXPECT_TRUE(hub->Visible());
    EXPECT_EQ(appraisaldb::numProcessMode, 1);
}

TEST_F(StepChainTest, AnUnknownCodeTakesNoStackAction)
{
    HubStub* hub = openHub(MetalHub(), 1);
    // 7 is a valid walk code for the gem hub, but not for this one. The step still leaves the
    // stack, yet the continuation does nothing, so the hub is on top without being shown.
    appshell::GoToForm(QStringLiteral("frmMetal"), 7);
    appshell::CloseFormOK();
    EXPECT_EQ(appshell::TopForm(), hub);
    EXPECT_FALSE(hub->Visible()) << "code 7 is neither an edit nor a walk code of the metal hub";
}

TEST_F(StepChainTest, StepFormsFollowTheStoneKindWhenOpened)
{
    // The same hub object answers differently after numStone changes, so the form name is worked
    // out at each call and not stored when the hub is built.
    const StepHub& stones = GemStoneHub();
    appraisaldb::curGem.numStone = kDiamondStone;
    EXPECT_EQ(stones.stepForm(2), "frmShapeDiamond");
    EXPECT_EQ(stones.stepForm(4), "frmDiamond");
    appraisaldb::curGem.numStone = 12;
    EXPECT_EQ(stones.stepForm(2), "frmShapeGemstone");
    EXPECT_EQ(stones.stepForm(4), "frmColored");
    // A walk code is the step count plus the step number: 5 + 1 = 6 here, and 2 + 1 = 3 for the
    // watch hub below.
    EXPECT_EQ(stones.walkCode(1), 6);
    EXPECT_EQ(MetalHub().walkCode(3), 6);
    EXPECT_EQ(WatchHub().walkCode(1), 3);
    // The gem hub has five steps; a number past the last one gives an empty name.
    EXPECT_EQ(stones.stepForm(6), QString());
}

} // namespace
} // namespace workflowtest
