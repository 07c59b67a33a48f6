/*
 * Leads the user through the ordered steps of one component and reports at the end whether
 * anything was changed. The constructor lays out a button and a label for each step plus Finish,
 * Load resets the state, and Activate, run again whenever a step closes, decides what comes next.
 * The steps and the hub talk through the global numDataChanged: the hub clears it before opening a
 * step from a button, reads it on return and gathers the result in numModified. The four hubs at
 * the end supply only their texts, icons and named pointers.
 */
#include "items/StepHubForm.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Twips.h"
#include "workflow/navigation/StepChains.h"
#include "workflow/navigation/StepControls.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace items {

namespace {

using platform::basic::FlagIsSet;
using platform::ui::PlaceAt;
using platform::ui::TwipsToPixels;

// Positions and sizes are in twips, 1440 to the inch, and are turned into pixels on placing. Row i
// starts at 120 + i * 960, so row 2 is at 2040; a button height of 855 leaves a gap of 105 between
// rows.
constexpr int kRowTop = 120;
constexpr int kRowStep = 960;
constexpr int kLabelLeft = 240;
constexpr int kLabelWidth = 4455;
constexpr int kButtonLeft = 4920;
constexpr int kButtonWidth = 1455;
constexpr int kButtonHeight = 855;
constexpr int kPointerLeft = 6480;
constexpr int kPointerSize = 375;

} // namespace

// rows needs exactly one entry more than the hub has steps, because the loop indexes it without a
// check. The hub is kept by reference, so it must outlive the form.
StepHubForm::StepHubForm(const workflow::StepHub& hub, const QString& caption, const std::vector<HubRow>& rows)
    : Form(hub.formName), hub_(hub)
{
    setCaption(caption);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    const int n = hub.stepCount();
    int top = kRowTop;
    // The bound is inclusive: the extra last pass builds Finish. With three steps, i = 0 to 2 make
    // the steps and i = 3 makes Finish.
    for (int i = 0; i <= n; ++i) {
        const bool finish = i == n;
        const HubRow& row = rows[static_cast<std::size_t>(i)];
        auto* button = new QToolButton(this);
        // The object names matter beyond this constructor: Activate and FocusCurrentStep hand them
        // to the workflow functions that find the controls by name.
        button->setObjectName(finish ? workflow::kHubFinishButton : hub.steps[static_cast<std::size_t>(i)].button);
        button->setText(row.buttonCaption);
        button->setIcon(style()->standardIcon(workflow::StepPicture(row.step)));
        button->setIconSize(QSize(TwipsToPixels(480), TwipsToPixels(480)));
        button->setToolButtonStyle(row.buttonCaption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        PlaceAt(button, kButtonLeft, top, kButtonWidth, kButtonHeight);
        auto* label = new QLabel(row.labelText, this);
        label->setObjectName(finish ? workflow::kHubFinishLabel : hub.steps[static_cast<std::size_t>(i)].label);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        PlaceAt(label, kLabelLeft, top, kLabelWidth, kButtonHeight);
        // A wrapped text that needs more than the button's height makes the label taller. The next
        // row does not move down for it, so the descriptions must stay short enough for the row
        // step.
        label->resize(label->width(), std::max(label->height(), label->heightForWidth(label->width())));
        if (finish) {
            cmdNext = button;
            lblNext = label;
            connect(button, &QToolButton::clicked, this, &StepHubForm::cmdNext_Click);
        } else {
            stepButtons_.push_back(button);
            stepLabels_.push_back(label);
            // i is captured by value, as it changes with each pass and is gone when the click
            // arrives. The handler counts steps from 1, hence i + 1.
            connect(button, &QToolButton::clicked, this, [this, i] { cmdStep_Click(i + 1); });
        }
        // Only the first step is open at first.
        button->setEnabled(i == 0);
        label->setEnabled(i == 0);
        top += kRowStep;
    }

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // After the loop top is one row below Finish: with four rows, 120 + 4 * 960 = 3960.
    PlaceAt(cmdCancel, kButtonLeft, top, kButtonWidth, 375);
    platform::ui::SetCancelButton(this, cmdCancel);
    connect(cmdCancel, &QPushButton::clicked, this, &StepHubForm::cmdCancel_Click);

    imgPointer = new QLabel(this);
    imgPointer->setObjectName(workflow::kHubPointer);
    imgPointer->setScaledContents(true);
    imgPointer->setPixmap(platform::ui::PointerArrow(TwipsToPixels(kPointerSize), Qt::LeftArrow));
    PlaceAt(imgPointer, kPointerLeft, kRowTop, kPointerSize, kPointerSize);
    // The arrow is only a marker, so mouse clicks on it go through to what lies beneath.
    imgPointer->setAttribute(Qt::WA_TransparentForMouseEvents);

    // With four rows the window is 6480 + 375 + 240 = 7095 twips wide and 3960 + 375 + 180 = 4515
    // high.
    setFixedSize(TwipsToPixels(kPointerLeft + kPointerSize + 240), TwipsToPixels(top + 375 + 180));
}

// Clears what an earlier component left behind. The change flag is global, so without this a
// change made elsewhere could count as one made here.
void StepHubForm::Load()
{
    numFirstActivation = true;
    numModified = false;
    appraisaldb::numDataChanged = platform::basic::kFlagFalse;
}

void StepHubForm::Activate()
{
    const bool updating = appraisaldb::numProcessMode == 1;
    // Cleared before a step is opened, because Activate runs again when that step closes and would
    // otherwise start the first step anew.
    if (numFirstActivation) {
        numFirstActivation = false;
        if (updating) {
            // Starts at 2 because the constructor has already enabled step 1. An existing
            // component has all its data, so its steps may be opened in any order.
            for (int step = 2; step <= hub_.stepCount(); ++step) {
                workflow::SetStepEnabled(this, stepButton(step)->objectName(), stepLabel(step)->objectName(), true);
            }
            workflow::SetStepEnabled(this, workflow::kHubFinishButton, workflow::kHubFinishLabel, true);
        } else {
            // A new component goes straight to its first step, with the walking code rather than
            // the editing code that cmdStep_Click uses.
            appshell::GoToForm(hub_.stepForm(1), hub_.walkCode(1));
        }
        return;
    }
    if (updating) {
        // numModified only ever goes from false to true here, so a later step closed without
        // changes does not hide an earlier change. Load is what resets it.
        if (FlagIsSet(appraisaldb::numDataChanged)) {
            numModified = true;
        }
        FocusCurrentStep();
    }
}

// Puts the focus on the button the pointer stands at, trying Finish first and then the steps from
// last to second. With three steps the order is Finish, 3, 2; if none matches, step 1 gets the
// focus.
void StepHubForm::FocusCurrentStep()
{
    std::vector<QString> order{workflow::kHubFinishButton};
    for (int step = hub_.stepCount(); step >= 2; --step) {
        order.push_back(stepButton(step)->objectName());
    }
    for (const QString& button : order) {
        if (workflow::PointerAt(this, workflow::kHubPointer, button)) {
            findChild<QWidget*>(button)->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    stepButton(1)->setFocus(Qt::OtherFocusReason);
}

void StepHubForm::cmdStep_Click(int step)
{
    // Cleared first, so that the flag found on return speaks for this step alone; earlier changes
    // are kept in numModified.
    appraisaldb::numDataChanged = platform::basic::kFlagFalse;
    appshell::GoToForm(hub_.stepForm(static_cast<int16_t>(step)), hub_.editCode(static_cast<int16_t>(step)));
}

void StepHubForm::cmdNext_Click()
{
    // Reports the changes of all steps, not just the last one opened. If step 2 was changed and
    // step 3 then closed untouched, the flag is clear but numModified still holds true. It must be
    // set before the form closes, for the caller to read.
    appraisaldb::numDataChanged = platform::basic::ToFlag(numModified);
    appshell::CloseFormOK();
}

void StepHubForm::cmdCancel_Click()
{
    // The question is asked only when there are changes to lose; answering no leaves the hub open.
    if (!numModified || appshell::ConfirmCancelChanges()) {
        appshell::CloseFormCancel();
    }
}

// ---- The four hubs ----

frmMets::frmMets()
    : StepHubForm(
          workflow::MetalHub(), QStringLiteral("VELOR - Precious Metal"),
          {{QString(), QStringLiteral("Metal: Identify the metal being appraised."), workflow::StepKind::Metal},
           {QStringLiteral("&Weight"),
            QStringLiteral("Weight: Provide the weight and other characteristics of the metal being appraised:"),
            workflow::StepKind::Weight},
           {QStringLiteral("&Price"), QStringLiteral("Price: Provide the price/value of the metal being appraised."),
            workflow::StepKind::Price},
           {QStringLiteral("&Finish"), QStringLiteral("Finish: Save current metal details and continue."),
            workflow::StepKind::Finish}})
{
    // These pointers are second names for the buttons and labels made by the base constructor, so
    // they can be set only in the body. Step numbers count from 1.
    cmdMetal = stepButton(1);
    lblMetal = stepLabel(1);
    cmdWeight = stepButton(2);
    lblWeight = stepLabel(2);
    cmdPrice = stepButton(3);
    lblPrice = stepLabel(3);
}

// The rows stand in the order of the hub's steps, three here, with Finish last. A step added to
// the hub needs its row at the same position in this list.
frmPers::frmPers()
    : StepHubForm(
          workflow::PearlHub(), QStringLiteral("VELOR - Pearl"),
          {{QStringLiteral("&Size"),
            QStringLiteral("Size: Provide the size and other characteristics of the pearls being appraised:"),
            workflow::StepKind::Size},
           {QStringLiteral("&Attributes"),
            QStringLiteral("Attributes: Specify pearl attributes such as Color, Luster, etc."),
            workflow::StepKind::Attributes},
           {QStringLiteral("&Price"), QStringLiteral("Price: Provide the price/value of the Pearls being appraised."),
            workflow::StepKind::Price},
           {QStringLiteral("&Finish"), QStringLiteral("Finish: Save current pearls details and continue."),
            workflow::StepKind::Finish}})
{
    cmdSize = stepButton(1);
    lblSize = stepLabel(1);
    cmdAttributes = stepButton(2);
    lblAttributes = stepLabel(2);
    cmdPrice = stepButton(3);
    lblPrice = stepLabel(3);
}

frmWatch::frmWatch()
    : StepHubForm(
          workflow::WatchHub(), QStringLiteral("VELOR - Watches"),
          {{QStringLiteral("&Attributes"), QStringLiteral("Attributes: Describe the watch being appraised."),
            workflow::StepKind::Attributes},
           {QStringLiteral("&Price"), QStringLiteral("Price: Provide the price/value of the watch being appraised."),
            workflow::StepKind::Price},
           {QStringLiteral("&Finish"), QStringLiteral("Finish: Save current item details and continue."),
            workflow::StepKind::Finish}})
{
    // Only steps 1 and 2 exist here. Finish is not among the step buttons but in cmdNext, so
    // stepButton(3) would read past the end.
    cmdAttributes = stepButton(1);
    lblAttributes = stepLabel(1);
    cmdPrice = stepButton(2);
    lblPrice = stepLabel(2);
}

frmMiscs::frmMiscs()
    : StepHubForm(
          workflow::MiscHub(), QStringLiteral("VELOR - Other items"),
          {{QStringLiteral("&Attributes"), QStringLiteral("Attributes: Describe the item."),
            workflow::StepKind::Attributes},
           {QStringLiteral("&Price"), QStringLiteral("Price: Provide the price/value of the item being appraised."),
            workflow::StepKind::Price},
           {QStringLiteral("&Finish"), QStringLiteral("Finish: Save current item details and continue."),
            workflow::StepKind::Finish}})
{
    // The same two steps as for a watch; the hub, the caption and the texts differ.
    cmdAttributes = stepButton(1);
    lblAttributes = stepLabel(1);
    cmdPrice = stepButton(2);
    lblPrice = stepLabel(2);
}

} // namespace items
