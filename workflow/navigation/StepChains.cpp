/*
 * Steers the five component hubs with one algorithm over a table per hub. A hub's wrapper hands
 * ContinueHubSteps its table and the code of the step that closed, and the range of the code tells
 * a single edit from a walk. The outcome is read from the shared flags numDialogOK and
 * numDataChanged. It goes out as enabled buttons, a moved pointer and either the hub shown again
 * or the next step opened. The position in a walk is carried by the code alone.
 */
#include "workflow/navigation/StepChains.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Form.h"
#include "workflow/navigation/StepControls.h"

namespace workflow {

namespace {

std::function<QString()> Fixed(const char* name)
{
    const QString form = QString::fromLatin1(name);
    // The lambda holds its own copy of the name, so it stays valid for as long as the hub table
    // does.
    return [form] { return form; };
}

std::function<QString()> ByStoneKind(const char* diamond, const char* coloured)
{
    const QString forDiamond = QString::fromLatin1(diamond);
    const QString forColoured = QString::fromLatin1(coloured);
    // numStone is read on each call, not when the table is built. The table is built once, so an
    // early choice would fix the form for whichever stone was current then.
    return
        [forDiamond, forColoured] { return appraisaldb::curGem.numStone == kDiamondStone ? forDiamond : forColoured; };
}

HubStep Step(const char* button, const char* label, std::function<QString()> form)
{
    return HubStep{QString::fromLatin1(button), QString::fromLatin1(label), std::move(form)};
}

// Step k's button and label, or Finish for k = n + 1.
QString ButtonOf(const StepHub& hub, int16_t step)
{
    // Expects step >= 1, since 0 would index before the first entry. The callers here pass k + 1
    // or higher, with k at least 1.
    return step > hub.stepCount() ? kHubFinishButton : hub.steps[static_cast<std::size_t>(step - 1)].button;
}
QString LabelOf(const StepHub& hub, int16_t step)
{
    return step > hub.stepCount() ? kHubFinishLabel : hub.steps[static_cast<std::size_t>(step - 1)].label;
}

void EnableAndPoint(const StepHub& hub, platform::ui::Form* form, int16_t step)
{
    SetStepEnabled(form, ButtonOf(hub, step), LabelOf(hub, step), true);
    MovePointerTo(form, kHubPointer, ButtonOf(hub, step));
}

} // namespace

QString StepHub::stepForm(int16_t step) const
{
    if (step < 1 || step > stepCount()) {
        return QString();
    }
    const HubStep& entry = steps[static_cast<std::size_t>(step - 1)];
    // Calling an empty std::function throws, so a step without a form yields an empty name
    // instead.
    return entry.form ? entry.form() : QString();
}

const StepHub& GemStoneHub()
{
    // Built on the first call and kept until the program ends, so references and pointers to the
    // hub stay valid. The order of the entries sets the step numbers and thus the codes.
    static const StepHub hub{QStringLiteral("frmGemStone"),
                             {Step("cmdStone", "lblStone", Fixed("frmStone")),
                              Step("cmdShape", "lblShape", ByStoneKind("frmShapeDiamond", "frmShapeGemstone")),
                              Step("cmdWeight", "lblWeight", Fixed("frmGemWeight")),
                              Step("cmdAttributes", "lblAttributes", ByStoneKind("frmDiamond", "frmColored")),
                              Step("cmdPrice", "lblPrice", Fixed("frmGemPrice"))}};
    return hub;
}

const StepHub& MetalHub()
{
    static const StepHub hub{QStringLiteral("frmMets"),
                             {Step("cmdMetal", "lblMetal", Fixed("frmMetal")),
                              Step("cmdWeight", "lblWeight", Fixed("frmMetalWeight")),
                              Step("cmdPrice", "lblPrice", Fixed("frmMetalPrc"))}};
    return hub;
}

const StepHub& PearlHub()
{
    static const StepHub hub{QStringLiteral("frmPers"),
                             {Step("cmdSize", "lblSize", Fixed("frmPearlSize")),
                              Step("cmdAttributes", "lblAttributes", Fixed("frmPearl")),
                              Step("cmdPrice", "lblPrice", Fixed("frmPearlPrc"))}};
    return hub;
}

const StepHub& MiscHub()
{
    static const StepHub hub{QStringLiteral("frmMiscs"),
                             {Step("cmdAttributes", "lblAttributes", Fixed("frmMiscItem")),
                              Step("cmdPrice", "lblPrice", Fixed("frmMiscPrc"))}};
    return hub;
}

const StepHub& WatchHub()
{
    // The attributes step shows its further pages itself, chained onto it.
    static const StepHub hub{QStringLiteral("frmWatch"),
                             {Step("cmdAttributes", "lblAttributes", Fixed("frmWatched")),
                              Step("cmdPrice", "lblPrice", Fixed("frmWatchPrc"))}};
    return hub;
}

const StepHub* FindStepHub(const QString& formName)
{
    for (const StepHub* hub : {&GemStoneHub(), &MetalHub(), &PearlHub(), &MiscHub(), &WatchHub()}) {
        if (hub->formName == formName) {
            return hub;
        }
    }
    return nullptr;
}

void ContinueHubSteps(const StepHub& hub, platform::ui::Form* form, int16_t code)
{
    const int16_t n = hub.stepCount();
    const bool ok = platform::basic::FlagIsSet(appshell::numDialogOK);
    // With the five stone steps, codes 1 to 5 are edits and 6 to 10 belong to the walk: code 7
    // gives k = 7 - 5 = 2, the shape step.
    if (code >= 1 && code <= n) {
        const int16_t k = code;
        // A cancelled edit leaves the buttons and the pointer as they were.
        if (!ok) {
            appshell::ShowTopForm();
            return;
        }
        if (platform::basic::FlagIsSet(appraisaldb::numDataChanged)) {
            // A change sends the appraiser through the later steps again before Finish.
            for (int16_t later = static_cast<int16_t>(k + 2); later <= n + 1; ++later) {
                // Starts at k + 2 because step k + 1 is enabled right after the loop. With n = 5
                // and k = 2, steps 4 and 5 and Finish (6) are disabled and step 3 stays open. For
                // k = n the loop does not run.
                SetStepEnabled(form, ButtonOf(hub, later), LabelOf(hub, later), false);
            }
        }
        EnableAndPoint(hub, form, static_cast<int16_t>(k + 1));
        appshell::ShowTopForm();
        return;
    }
    if (code > n && code <= 2 * n) {
        const int16_t k = static_cast<int16_t>(code - n);
        if (k < n) {
            if (ok) {
                EnableAndPoint(hub, form, static_cast<int16_t>(k + 1));
                // The next step is opened with its own walk code, so its return lands in this
                // branch again with k one higher: after code 7, step 3 opens with 5 + 3 = 8.
                appshell::CallForm(hub.stepForm(static_cast<int16_t>(k + 1)),
                                   hub.walkCode(static_cast<int16_t>(k + 1)));
                return;
            }
            // Nothing was entered when the first step itself was cancelled; the hub must know that
            // before it shows, or its Cancel would ask about a change that never happened.
            EndStepChain(k != 1);
            return;
        }
        // Cancelling the last step still ends the chain, but does not enable Finish or move the
        // pointer.
        if (ok) {
            EnableAndPoint(hub, form, static_cast<int16_t>(n + 1));
        }
        EndStepChain();
    }
}

void ContinueGemStoneSteps(platform::ui::Form* form, int16_t code)
{
    ContinueHubSteps(GemStoneHub(), form, code);
}

void ContinueMetalSteps(platform::ui::Form* form, int16_t code)
{
    ContinueHubSteps(MetalHub(), form, code);
}

void ContinuePearlSteps(platform::ui::Form* form, int16_t code)
{
    ContinueHubSteps(PearlHub(), form, code);
}

void ContinueMiscSteps(platform::ui::Form* form, int16_t code)
{
    ContinueHubSteps(MiscHub(), form, code);
}

void ContinueWatchSteps(platform::ui::Form* form, int16_t code)
{
    ContinueHubSteps(WatchHub(), form, code);
}

void EndStepChain(bool changed)
{
    // Passing false clears the flag even if it was set before. Both flags are written before the
    // hub is shown, so it finds the final values.
    appraisaldb::numDataChanged = changed ? platform::basic::kFlagTrue : platform::basic::kFlagFalse;
    appraisaldb::numProcessMode = 1;
    appshell::ShowTopForm();
}

} // namespace workflow
