#pragma once

// The step chains of the five component hubs. A hub is a column of step buttons with labels, a pointer
// image (imgPointer), Finish (cmdNext, lblNext) and Cancel. Step k of n is opened from its button with
// the edit code k (update mode) and by the walk of a new component with the walk code n + k. When the
// step form closes, the hub's continuation decides what comes next; all five are one algorithm over
// the table of hubs below.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::ui {
class Form;
}

namespace workflow {

inline const QString kHubFinishButton = QStringLiteral("cmdNext");
inline const QString kHubFinishLabel = QStringLiteral("lblNext");
inline const QString kHubPointer = QStringLiteral("imgPointer");

struct HubStep {
    QString button;
    QString label;
    // The form the step opens, chosen when it is opened (the stone hub looks at curGem.numStone).
    std::function<QString()> form;
};

struct StepHub {
    QString formName;
    std::vector<HubStep> steps; // in order; step k is steps[k - 1]

    int16_t stepCount() const { return static_cast<int16_t>(steps.size()); }
    int16_t editCode(int16_t step) const { return step; }
    int16_t walkCode(int16_t step) const { return static_cast<int16_t>(stepCount() + step); }
    QString stepForm(int16_t step) const; // "" outside 1..n
};

// The five hubs: "frmGemStone", "frmMets", "frmPers", "frmMiscs", "frmWatch".
const StepHub& GemStoneHub();
const StepHub& MetalHub();
const StepHub& PearlHub();
const StepHub& MiscHub();
const StepHub& WatchHub();
// The hub of that form name, or nullptr.
const StepHub* FindStepHub(const QString& formName);

inline constexpr int16_t kDiamondStone = 76; // curGem.numStone of a diamond

// The continuation of a hub: form is the hub (the form now on top), code the code it stored when it
// opened the step that has just closed. Edit code k: with OK enables step k + 1 (Finish after the last)
// and points to it, after a change first disabling every later step and Finish; then shows the hub.
// Walk code n + k: with OK enables and points to the next step and opens it at once; with Cancel ends
// the chain (and for the first step forgets that anything changed); the last step ends the chain in
// either case. Any other code does nothing.
void ContinueHubSteps(const StepHub& hub, platform::ui::Form* form, int16_t code);

void ContinueGemStoneSteps(platform::ui::Form* form, int16_t code);
void ContinueMetalSteps(platform::ui::Form* form, int16_t code);
void ContinuePearlSteps(platform::ui::Form* form, int16_t code);
void ContinueMiscSteps(platform::ui::Form* form, int16_t code);
void ContinueWatchSteps(platform::ui::Form* form, int16_t code);

// The end of a component's step walk: the component has data to keep (numDataChanged set, unless
// nothing was entered), it now exists in memory (numProcessMode 1), and the hub on top of the stack
// is shown again.
void EndStepChain(bool changed = true);

} // namespace workflow
