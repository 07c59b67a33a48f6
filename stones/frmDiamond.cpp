/*
 * Edits the attributes of the current diamond: clarity and colour on graded scales, four option
 * groups with an "other..." text each, and a free description. LoadData reads curGem and
 * curJewelry into loaded_, builds the scales from it and marks the stored choices. From then on
 * clicks update the numCur members, and state() combines these with the texts and loaded_ into one
 * DiamondAttributes. Checking, comparing and storing all work on that snapshot, so they see the
 * same data. Next validates, stores if something changed and then picks the following page from
 * curGem.
 */
#include "stones/frmDiamond.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"
#include "stones/GradeScaleRow.h"
#include "stones/frmGemPic.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace stones {

namespace {

using appraisaldb::curGem;
using appraisaldb::curJewelry;
using platform::ui::PlaceAt;
using platform::ui::TwipsToPixels;

// Design layout, twips.
constexpr int kMargin = 120;
constexpr int kScaleFrameWidth = 12000;
constexpr int kScaleFrameHeight = 930;
// The frames stack downwards from here with gaps of 60: clarity at 660, colour at 660 + 930 + 60 =
// 1650, the option groups at 2640.
constexpr int kClarityTop = 660;
constexpr int kColorTop = kClarityTop + kScaleFrameHeight + 60;
constexpr int kGroupsTop = kColorTop + kScaleFrameHeight + 60;
constexpr int kOptionTop = 270;
constexpr int kOptionPitch = 270;
constexpr int kOptionHeight = 255;
constexpr int kCuletWidth = 2400;
constexpr int kGroupWidth = 2040;
constexpr int kGroupGap = 120;
// Allows for six options: 270 + 6 * 270 + 90 = 1980, which puts the description at 4680.
// buildGroup sizes each frame by its real option count, so a seventh option in one of the three
// groups above the description would reach 2640 + 2250 = 4890 and overlap it.
constexpr int kSmallGroupHeight = kOptionTop + 6 * kOptionPitch + 90;
constexpr int kCuletHeight = kOptionTop + 9 * kOptionPitch + 90;
constexpr int kFormWidth = kScaleFrameWidth + 2 * kMargin;
constexpr int kDescTop = kGroupsTop + kSmallGroupHeight + 60;
constexpr int kDescHeight = 1380;
constexpr int kBottom = kDescTop + kDescHeight;
constexpr int kFormHeight = kBottom + kMargin;

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Creates the controls without stone data. The two scales get their cells in buildScales, once the
// grading scales have been loaded.
frmDiamond::frmDiamond() : Form(QString::fromLatin1(kFormName))
{
    setCaption(QStringLiteral("VELOR - Diamond Attributes"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    Label0.add(0, NewLabel(this, QString(), QStringLiteral("Enter attributes for")));
    PlaceAt(Label0[0], kMargin, 240, 1800, 255);
    picStone = NewLabel(this, QStringLiteral("picStone"));
    PlaceAt(picStone, 2040, 120, 480, 480);
    lblStone = NewLabel(this, QStringLiteral("lblStone"));
    PlaceAt(lblStone, 2640, 240, 3240, 255);
    picShape = NewLabel(this, QStringLiteral("picShape"));
    picShape->setEnabled(false);
    PlaceAt(picShape, 6000, 120, 480, 480);
    lblShape = NewLabel(this, QStringLiteral("lblShape"));
    PlaceAt(lblShape, 6600, 240, 3240, 255);

    fraClarity = new QGroupBox(QStringLiteral("Clarity:"), this);
    fraClarity->setObjectName(QStringLiteral("fraClarity"));
    PlaceAt(fraClarity, kMargin, kClarityTop, kScaleFrameWidth, kScaleFrameHeight);
    lblClarity = new GradeScaleRow(QStringLiteral("lblClarity"), QStringLiteral("lnClarity"), fraClarity);
    connect(lblClarity, &GradeScaleRow::Click, this, &frmDiamond::lblClarity_Click);
    fraColor = new QGroupBox(QStringLiteral("Color:"), this);
    fraColor->setObjectName(QStringLiteral("fraColor"));
    PlaceAt(fraColor, kMargin, kColorTop, kScaleFrameWidth, kScaleFrameHeight);
    lblColor = new GradeScaleRow(QStringLiteral("lblColor"), QStringLiteral("lnColor"), fraColor);
    connect(lblColor, &GradeScaleRow::Click, this, &frmDiamond::lblColor_Click);

    // buildGroup fills the button group and text box members passed to it and ties the group to
    // its numCur member. groups() lists the same sets and must be kept in line with these calls.
    raCulet = buildGroup(DiamondGroup::Culet, kMargin, kGroupsTop, kCuletWidth, btnCulet, txtCulet, &numCurCulet);
    int left = kMargin + kCuletWidth + kGroupGap;
    fraFluorescence = buildGroup(DiamondGroup::Fluorescence, left, kGroupsTop, kGroupWidth, btnFluorescence,
                                 txtFluorescence, &numCurFluorescence);
    left += kGroupWidth + kGroupGap;
    fraPolish = buildGroup(DiamondGroup::Polish, left, kGroupsTop, kGroupWidth, btnPolish, txtPolish, &numCurPolish);
    left += kGroupWidth + kGroupGap;
    fraSymmetry =
        buildGroup(DiamondGroup::Symmetry, left, kGroupsTop, kGroupWidth, btnSymmetry, txtSymmetry, &numCurSymmetry);
    // With three groups of 2040 and gaps of 120 the lefts are 2640, 4800 and 6960, so this is
    // 9000. The description spans the same stretch and the buttons take the rest.
    const int groupsRight = left + kGroupWidth;

    const int descLeft = kMargin + kCuletWidth + kGroupGap;
    const int descTop = kDescTop;
    fraDesc = new QGroupBox(QStringLiteral("Additional Description:"), this);
    fraDesc->setObjectName(QStringLiteral("fraDesc"));
    PlaceAt(fraDesc, descLeft, descTop, groupsRight - descLeft, kDescHeight);
    txtDesc = new QPlainTextEdit(fraDesc);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    platform::ui::SetMaxLength(txtDesc, kDiamondDescriptionMaxLength);
    PlaceAt(txtDesc, 90, 240, groupsRight - descLeft - 180, kDescHeight - 330);

    // Instruments above Cancel and Next, at the bottom right.
    const int buttonsLeft = groupsRight + kGroupGap;
    const int buttonsWidth = kFormWidth - kMargin - buttonsLeft;
    // The buttons have 12240 - 120 - 9120 = 3000 to share, so each gets (3000 - 90) / 2 = 1455 and
    // Next ends at 12120, flush with the scale frames.
    const int buttonWidth = (buttonsWidth - 90) / 2;
    const int bottom = kBottom;
    cmdInstrument = NewButton(this, QStringLiteral("cmdInstrument"), QStringLiteral("&Instruments used..."));
    PlaceAt(cmdInstrument, buttonsLeft, bottom - 870, buttonsWidth, 375);
    cmdCancel = NewButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    PlaceAt(cmdCancel, buttonsLeft, bottom - 375, buttonWidth, 375);
    cmdOK = NewButton(this, QStringLiteral("cmdOK"), QStringLiteral("&Next >>"));
    PlaceAt(cmdOK, buttonsLeft + buttonWidth + 90, bottom - 375, buttonWidth, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmDiamond::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDiamond::cmdCancel_Click);
    connect(cmdInstrument, &QPushButton::clicked, this, &frmDiamond::cmdInstrument_Click);
    platform::ui::SetDefaultButton(this, cmdOK);
    platform::ui::SetCancelButton(this, cmdCancel);
    // While the description has the focus, Enter is left to the text box for a new line and does
    // not press Next.
    platform::ui::SuspendDefaultWhileFocused(this, txtDesc);

    resize(TwipsToPixels(kFormWidth), TwipsToPixels(kFormHeight));
    setFixedSize(size());
}

// Builds one framed group from its DiamondGroupInfo. The options are numbered in caption order,
// and that number is what ends up in *current. The address in current is handed on to the option
// group, so it must point to something that lives as long as the form, such as a member.
QGroupBox* frmDiamond::buildGroup(DiamondGroup group, int left, int top, int width, platform::ui::OptionGroup*& options,
                                  QLineEdit*& text, int16_t* current)
{
    const DiamondGroupInfo& info = DiamondGroupOf(group);
    auto* frame = new QGroupBox(info.frameTitle, this);
    frame->setObjectName(info.frameName);
    const int count = static_cast<int>(info.captions.size());
    PlaceAt(frame, left, top, width, kOptionTop + count * kOptionPitch + 90);
    options = new platform::ui::OptionGroup(info.optionName, platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    for (int i = 0; i < count; ++i) {
        auto* option = new QRadioButton(info.captions[i], frame);
        PlaceAt(option, 120, kOptionTop + i * kOptionPitch, width - 240, kOptionHeight);
        options->add(option, static_cast<int16_t>(i));
    }
    platform::ui::SetTag(options->option(info.otherIndex()), QStringLiteral("other"));
    // The "other..." text lies over its option's caption.
    text = new QLineEdit(frame);
    text->setObjectName(info.textBoxName);
    platform::ui::SetMaxLength(text, info.maxLength);
    platform::ui::SetSelectAllOnFocus(text);
    // Starts at 390, leaving the radio button itself uncovered, and ends where the options end:
    // for a width of 2040 at 390 + 1530 = 1920. It is 30 taller than an option and starts 15
    // higher, so it sits centred on the row.
    PlaceAt(text, 390, kOptionTop + info.otherIndex() * kOptionPitch - 15, width - 510, kOptionHeight + 30);
    text->setVisible(false);
    // Comes last because the group needs both the finished text box and the options, including the
    // one tagged "other".
    options->useToggleWithOther(current, text);
    return frame;
}

// Lets LoadData and state() treat the four groups in one loop. The pointers lead to the form's own
// members, so a Group must not outlive the form. The casts let the const state() use the list too;
// it only reads through them.
std::array<frmDiamond::Group, kDiamondGroupCount> frmDiamond::groups() const
{
    return {{
        {DiamondGroup::Culet, btnCulet, txtCulet, const_cast<int16_t*>(&numCurCulet)},
        {DiamondGroup::Fluorescence, btnFluorescence, txtFluorescence, const_cast<int16_t*>(&numCurFluorescence)},
        {DiamondGroup::Polish, btnPolish, txtPolish, const_cast<int16_t*>(&numCurPolish)},
        {DiamondGroup::Symmetry, btnSymmetry, txtSymmetry, const_cast<int16_t*>(&numCurSymmetry)},
    }};
}

void frmDiamond::Load()
{
    LoadData();
}

// Needs loaded_ to be filled already. The bands are computed from a layout with the same scale and
// width as the row itself gets, so a change to one has to be made to the other or the bands no
// longer match the cells.
void frmDiamond::buildScales()
{
    const int16_t system = settings::numGradingIndex;
    lblClarity->build(
        loaded_.clarityScale, kScaleFrameWidth,
        ClarityBands(system, LayoutScale(loaded_.clarityScale, kScaleFrameWidth, GradeScaleRow::kLeftMargin)));
    lblColor->build(loaded_.colorScale, kScaleFrameWidth,
                    ColorBands(system, LayoutScale(loaded_.colorScale, kScaleFrameWidth, GradeScaleRow::kLeftMargin)));
    numLastColorCell = loaded_.numLastColorCell;
}

// Puts the groups at -1 first; a group without a stored choice is skipped in the loop below and
// keeps that value. The scales are built before their stored cells are marked.
void frmDiamond::LoadData()
{
    numCurCulet = numCurFluorescence = numCurPolish = numCurSymmetry = -1;
    picStone->setPixmap(GemPicPicture(curGem.numStone));
    lblStone->setText(curGem.txtStone);
    picShape->setPixmap(GemShpPicture(curGem.numShape));
    lblShape->setText(curGem.txtShape);

    loaded_ = LoadDiamondAttributes(curGem, curJewelry);
    buildScales();
    numCurClarity = loaded_.numCurClarity;
    lblClarity->markStored(numCurClarity);
    numCurColor = loaded_.numCurColor;
    lblColor->markStored(numCurColor);

    for (const Group& g : groups()) {
        const DiamondChoice& stored = loaded_.choice(g.group);
        if (stored.current < 0)
            continue;
        // The text is filled in only for the "other..." option, as the remaining options have
        // their captions.
        g.options->choose(stored.current); // its Click shows the "other..." box
        if (stored.current == DiamondGroupOf(g.group).otherIndex())
            g.text->setText(stored.otherText);
    }
    txtDesc->setPlainText(curGem.txtDesc);
}

// Starts from loaded_ so that the scales come along, then replaces everything the user can edit.
// Each call reads the controls afresh. A group's text is passed on whichever option is current.
DiamondAttributes frmDiamond::state() const
{
    DiamondAttributes s = loaded_;
    s.numCurClarity = numCurClarity;
    s.numCurColor = numCurColor;
    s.numLastColorCell = numLastColorCell;
    for (const Group& g : groups())
        s.choice(g.group) = {*g.current, g.text->text()};
    s.description = txtDesc->toPlainText();
    return s;
}

bool frmDiamond::IsDataChanged()
{
    return IsDiamondDataChanged(state(), curGem);
}

// Returns true when Next may go on. Questions can be waived by the user, while a warning sends him
// back to the form.
bool frmDiamond::ValidateData()
{
    const DiamondAttributes s = state();
    bool clarityWaived = false;
    // Runs the check again after a waived question, so that later faults are still found. For
    // example: question, answer yes, second check with clarityWaived set, then a warning about
    // another field and false.
    for (;;) {
        const DiamondCheck check = CheckDiamondAttributes(s, curGem.numQuantity, clarityWaived);
        if (check.kind == DiamondCheck::Passed)
            break;
        if (check.kind == DiamondCheck::Question) {
            if (!appshell::ConfirmYesNo(appshell::GetLabelText(check.key)))
                return false;
            clarityWaived = true;
            continue;
        }
        appshell::ShowWarning(check.key, QString());
        if (!check.focus.isEmpty()) {
            // The check names the control by its object name, so the names set in the constructor
            // and buildGroup matter. If no control has that name, the warning is still shown and
            // just the focus stays where it was.
            if (auto* control = findChild<QWidget*>(check.focus))
                control->setFocus();
        }
        return false;
    }
    // The spelling is checked only for a changed description. A correction made in the box is not
    // in s, but it is stored all the same, because SaveData calls state() again.
    if (s.description != curGem.txtDesc && !appshell::SpellCheckTextBox(txtDesc))
        return false;
    return true;
}

void frmDiamond::SaveData()
{
    StoreDiamondAttributes(state(), curGem, curJewelry);
}

// The member takes over the row's cell only if the row accepted the click. Colour works the same
// way.
void frmDiamond::lblClarity_Click(int16_t index)
{
    if (lblClarity->choose(index))
        numCurClarity = lblClarity->current();
}

void frmDiamond::lblColor_Click(int16_t index)
{
    if (lblColor->choose(index))
        numCurColor = lblColor->current();
}

// The pointer changes after validation, which may open dialogs. The comparison has to come before
// SaveData, since afterwards curGem already holds the new values.
void frmDiamond::cmdOK_Click()
{
    if (!ValidateData())
        return;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    if (IsDataChanged()) {
        appraisaldb::numDataChanged = platform::basic::kFlagTrue;
        SaveData();
    }
    // Chosen after saving, so the decision rests on the values just stored in curGem.
    appshell::GoToForm(NextDiamondPage(curGem), -1);
}

// Closes at once if nothing was changed; otherwise the user has to confirm, and a refusal keeps
// the form open.
void frmDiamond::cmdCancel_Click()
{
    if (!IsDataChanged() || appshell::ConfirmCancelChanges())
        appshell::CloseFormCancel();
}

// Goes to the instruments without checking or storing, so entries made here are not yet in curGem.
void frmDiamond::cmdInstrument_Click()
{
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
}

} // namespace stones
