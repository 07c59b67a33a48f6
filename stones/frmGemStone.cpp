/*
 * Runs the hub from which the steps of one stone are opened. Load clears the change flags and sets
 * up the start for a diamond; the first Activate then either opens all later steps for editing or
 * goes straight to the first step of the walk. Each later Activate redraws the Stone and Shape
 * buttons from curGem and, when editing, adds the last step's change flag to numChanged. Finish
 * passes that sum on in numDataChanged, and Cancel uses it to decide whether to ask first.
 */
#include "stones/frmGemStone.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Twips.h"
#include "stones/CataloguePictures.h"
#include "stones/StoneCodeTests.h"
#include "stones/StoneStepRules.h"
#include "workflow/navigation/StepChains.h"
#include "workflow/navigation/StepControls.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace stones {

namespace {

using appraisaldb::curGem;
using platform::ui::PlaceAt;

// Positions and sizes are in twips. Rows are 975 apart and buttons 855 high, which leaves a gap of
// 120; the sixth row starts at 240 + 5 * 975 = 5115.
constexpr int kPointerLeft = 240;
constexpr int kPointerSize = 375;
constexpr int kButtonLeft = 720;
constexpr int kButtonWidth = 1695;
constexpr int kButtonHeight = 855;
constexpr int kLabelLeft = 2580;
constexpr int kLabelWidth = 4215;
constexpr int kFirstTop = 240;
constexpr int kRowHeight = 975;
constexpr int kDesignWidth = 7035;
constexpr int kDesignHeight = 6840;

// These numbers pick the form and the codes from GemStoneHub, so they must agree with its
// numbering of the steps.
constexpr int16_t kStoneStep = 1;
constexpr int16_t kShapeStep = 2;
constexpr int16_t kWeightStep = 3;
constexpr int16_t kAttributesStep = 4;
constexpr int16_t kPriceStep = 5;

} // namespace

frmGemStone::frmGemStone() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Gemstone"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    // The first two fields are references to the form's members, so creating a button through a
    // row also sets cmdStone, cmdShape and the rest.
    struct Row {
        QToolButton*& button;
        QLabel*& label;
        const char* buttonName;
        const char* labelName;
        const char* caption;
        const char* text;
        workflow::StepKind step;
    };
    // Stone and Shape start without a caption because Activate gives them the picture and name of
    // the current stone. The object names matter: the step code finds buttons and labels by them.
    const Row rows[] = {
        {cmdStone, lblStone, "cmdStone", "lblStone", "", "Stone: Identify (or change) the gemstone being appraised.",
         workflow::StepKind::Stone},
        {cmdShape, lblShape, "cmdShape", "lblShape", "", "Shape: Identify the shape of the gemstone being appraised.",
         workflow::StepKind::Shape},
        {cmdWeight, lblWeight, "cmdWeight", "lblWeight", "&Weight",
         "Weight: Provide the weight of the gemstone being appraised or enter its measurements and let VELOR compute "
         "the weight.",
         workflow::StepKind::Weight},
        {cmdAttributes, lblAttributes, "cmdAttributes", "lblAttributes", "&Attributes",
         "Attributes: Specify stone attributes such as Clarity, Color, Polish etc.", workflow::StepKind::Attributes},
        {cmdPrice, lblPrice, "cmdPrice", "lblPrice", "&Price",
         "Price: Provide the price/value of the gemstone being appraised.", workflow::StepKind::Price},
        {cmdNext, lblNext, "cmdNext", "lblNext", "&Finish", "Finish: Save current gemstone details and continue.",
         workflow::StepKind::Finish},
    };
    int top = kFirstTop;
    for (const Row& row : rows) {
        row.button = new QToolButton(this);
        row.button->setObjectName(QString::fromLatin1(row.buttonName));
        row.button->setText(QString::fromLatin1(row.caption));
        row.button->setIcon(style()->standardIcon(workflow::StepPicture(row.step)));
        row.button->setIconSize(QSize(32, 32));
        row.button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        PlaceAt(row.button, kButtonLeft, top, kButtonWidth, kButtonHeight);
        row.label = new QLabel(QString::fromLatin1(row.text), this);
        row.label->setObjectName(QString::fromLatin1(row.labelName));
        row.label->setWordWrap(true);
        row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        PlaceAt(row.label, kLabelLeft, top, kLabelWidth, kButtonHeight);
        // Only the first step is open at design time.
        const bool first = row.button == cmdStone;
        row.button->setEnabled(first);
        row.label->setEnabled(first);
        top += kRowHeight;
    }

    // The arrow is centred on the first row: 240 + (855 - 375) / 2 = 480, against a top of 240 for
    // the button.
    imgPointer = new QLabel(this);
    imgPointer->setObjectName(workflow::kHubPointer);
    imgPointer->setScaledContents(true);
    imgPointer->setPixmap(platform::ui::PointerArrow(platform::ui::TwipsToPixels(kPointerSize), Qt::RightArrow));
    // Mouse clicks pass through the arrow to whatever lies under it.
    imgPointer->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Beside the Stone button but not on its row: a pointer on no button's row marks the Stone step.
    PlaceAt(imgPointer, kPointerLeft, kFirstTop + (kButtonHeight - kPointerSize) / 2, kPointerSize, kPointerSize);

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // The right edge lines up with the labels' at 2580 + 4215 = 6795. top is 6090 after six rows,
    // so the button sits at 6150 and ends at 6525, inside the height of 6840.
    PlaceAt(cmdCancel, kLabelLeft + kLabelWidth - 1335, top + 60, 1335, 375);
    platform::ui::SetCancelButton(this, cmdCancel);
    platform::ui::SetDefaultButton(this, nullptr);

    connect(cmdStone, &QToolButton::clicked, this, &frmGemStone::cmdStone_Click);
    connect(cmdShape, &QToolButton::clicked, this, &frmGemStone::cmdShape_Click);
    connect(cmdWeight, &QToolButton::clicked, this, &frmGemStone::cmdWeight_Click);
    connect(cmdAttributes, &QToolButton::clicked, this, &frmGemStone::cmdAttributes_Click);
    connect(cmdPrice, &QToolButton::clicked, this, &frmGemStone::cmdPrice_Click);
    connect(cmdNext, &QToolButton::clicked, this, &frmGemStone::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGemStone::cmdCancel_Click);

    setFixedSize(platform::ui::TwipsToPixels(kDesignWidth), platform::ui::TwipsToPixels(kDesignHeight));
}

void frmGemStone::Load()
{
    // Activate tells its first run from the later ones by this flag, so it has to be set again for
    // each load.
    numFirstActivation = true;
    numChanged = false;
    appraisaldb::numDataChanged = 0;
    HelpContextID = HelpTopicFor(kDesignHelpTopic, curGem.numStone);
    if (IsDiamond(curGem.numStone)) {
        // A diamond's kind is set by the details form and never chosen here.
        workflow::SetStepEnabled(this, QStringLiteral("cmdStone"), QStringLiteral("lblStone"), false);
        // With Stone closed, Shape is the first open step, so it is enabled here and the pointer
        // is moved to it.
        workflow::SetStepEnabled(this, QStringLiteral("cmdShape"), QStringLiteral("lblShape"), true);
        workflow::MovePointerTo(this, workflow::kHubPointer, QStringLiteral("cmdShape"));
    }
}

void frmGemStone::Activate()
{
    // Both buttons are redrawn on every activation, since the step just left may have changed the
    // stone or its shape.
    ShowStoneButton();
    ShowShapeButton();
    if (numFirstActivation) {
        // The flag is cleared before GoToForm, so coming back from the step does not start the
        // walk again.
        numFirstActivation = false;
        // In mode 1 all the steps after Stone are opened at once. Stone is left out of the list
        // and keeps its state: open as built, or closed by Load for a diamond.
        if (appraisaldb::numProcessMode == 1) {
            for (const auto& [button, label] : {std::pair{cmdShape, lblShape}, std::pair{cmdWeight, lblWeight},
                                                std::pair{cmdAttributes, lblAttributes}, std::pair{cmdPrice, lblPrice},
                                                std::pair{cmdNext, lblNext}}) {
                button->setEnabled(true);
                label->setEnabled(true);
            }
        } else {
            // In the other modes the user does not stay on the hub but is taken to the first step,
            // with its walk code instead of the edit code that OpenStep uses.
            const int16_t step = FirstWalkStep(curGem.numStone);
            appshell::GoToForm(workflow::GemStoneHub().stepForm(step), workflow::GemStoneHub().walkCode(step));
        }
        return;
    }
    if (appraisaldb::numProcessMode == 1) {
        // numChanged is only ever raised here, not lowered. If Weight was changed and Price was
        // then opened and left alone, the hub still counts as changed.
        if (appraisaldb::numDataChanged != 0)
            numChanged = true;
        FocusCurrentStep();
    }
}

void frmGemStone::ShowStoneButton()
{
    // A negative number means no stone has been picked yet, so the button is left as it is.
    if (curGem.numStone < 0)
        return;
    // A kind outside the catalogue has no picture; the button then shows none.
    cmdStone->setIcon(QIcon(StonePicture(curGem.numStone)));
    cmdStone->setText(curGem.txtStone);
}

void frmGemStone::ShowShapeButton()
{
    // The same holds for a shape not yet picked.
    if (curGem.numShape < 0)
        return;
    cmdShape->setIcon(QIcon(ShapePicture(curGem.numShape)));
    cmdShape->setText(curGem.txtShape);
}

void frmGemStone::FocusCurrentStep()
{
    // The first button whose row the pointer is on gets the focus. Stone is not tested, as it is
    // what remains when none of the others matches.
    for (QToolButton* button : {cmdNext, cmdPrice, cmdAttributes, cmdWeight, cmdShape}) {
        if (workflow::PointerAt(this, workflow::kHubPointer, button->objectName())) {
            button->setFocus();
            return;
        }
    }
    cmdStone->setFocus();
}

void frmGemStone::OpenStep(int16_t step)
{
    // The flag is cleared before each step, so that what Activate finds in it afterwards comes
    // from this step alone.
    appraisaldb::numDataChanged = 0;
    // GoToForm gets the step's edit code, which belongs to opening a single step from the hub.
    appshell::GoToForm(workflow::GemStoneHub().stepForm(step), workflow::GemStoneHub().editCode(step));
}

void frmGemStone::cmdStone_Click()
{
    OpenStep(kStoneStep);
}

void frmGemStone::cmdShape_Click()
{
    OpenStep(kShapeStep);
}

void frmGemStone::cmdWeight_Click()
{
    OpenStep(kWeightStep);
}

void frmGemStone::cmdAttributes_Click()
{
    OpenStep(kAttributesStep);
}

void frmGemStone::cmdPrice_Click()
{
    OpenStep(kPriceStep);
}

void frmGemStone::cmdNext_Click()
{
    // The flag was cleared for the last step opened, so the sum over all steps is put back for the
    // caller: -1 for changed, 0 for unchanged.
    appraisaldb::numDataChanged = numChanged ? -1 : 0;
    appshell::CloseFormOK();
}

void frmGemStone::cmdCancel_Click()
{
    // Without changes the question is skipped. If the user does not confirm, the hub stays open
    // and numChanged is kept.
    if (numChanged && !appshell::ConfirmCancelChanges())
        return;
    appshell::CloseFormCancel();
}

} // namespace stones
