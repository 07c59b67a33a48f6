/*
 * Builds the treatments page of the stone steps, fills it from curGem and writes the answers back
 * there. The constructor makes every control and ties each option group to a number member; Load
 * then calls LoadData, which clears those numbers, shows the groups that suit the stone and
 * replays the stored choices as clicks. From then on Choices gathers the screen into one
 * EnhanceChoices value, and checking, comparing and saving all start from that value. Next and
 * Cancel hand those three actions to the shared step functions as a StepEditor.
 */
#include "stones/frmEnhance.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "stones/StepFormParts.h"
#include "stones/StoneCodeTests.h"
#include "stones/StoneStepRules.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stones {

namespace {

using appraisaldb::curGem;
using platform::ui::OptionGroup;

// One length is passed for all five "other..." boxes of the page.
constexpr int kTextLength = 50;

QLineEdit* OtherBox(QWidget* parent, const QString& name)
{
    return OtherTextBox(parent, kTextLength, name);
}

// A frame of captioned options in rows of `columns`, listed in screen order, with the "other..." box
// beside the "other..." option.
OptionGroup* OptionFrame(QWidget* form, QGroupBox* frame, const QString& name, const QStringList& captions,
                         const std::vector<int16_t>& order, int16_t other, QLineEdit* otherBox, int columns)
{
    // The group belongs to the form, while the radio buttons below belong to the frame.
    auto* group = new OptionGroup(name, OptionGroup::ClickOnChosen::Raise, form);
    auto* grid = new QGridLayout(frame);
    int position = 0;
    for (const int16_t index : order) {
        // The caption and the group number both come from the index, not from the place on screen,
        // so a changed order moves an option without changing the number stored for it.
        auto* option = new QRadioButton(captions[index], frame);
        group->add(option, index);
        const int row = position / columns;
        const int column = position % columns;
        // Each screen column takes two grid columns: the even one holds the option, the odd one is
        // kept for the text box. With two columns, position 7 falls in row 3, column 1, which is
        // grid column 2, and its box would go in grid column 3.
        grid->addWidget(option, row, column * 2);
        if (index == other) {
            platform::ui::SetTag(option, QStringLiteral("other"));
            grid->addWidget(otherBox, row, column * 2 + 1);
        }
        ++position;
    }
    return group;
}

std::vector<int16_t> InOrder(int count)
{
    // InOrder(4) gives 0, 1, 2, 3, for frames whose screen order equals their numbering.
    std::vector<int16_t> order;
    for (int16_t i = 0; i < count; ++i)
        order.push_back(i);
    return order;
}

// A stored choice is set through the click handling, as a user's click would set it.
void ChooseStored(OptionGroup* group, int16_t stored, QLineEdit* otherBox, int16_t other, const QString& text)
{
    // A negative number means that nothing was chosen. A number the group has no option for is
    // passed over too, so the group simply stays without a choice.
    if (stored < 0 || !group->contains(stored))
        return;
    // The text goes in before the click, so the box is already filled when the click handling
    // brings it up. For an ordinary option the stored text is not put on screen.
    if (stored == other)
        otherBox->setText(text);
    group->choose(stored);
}

} // namespace

// Only the controls and their wiring are made here; nothing is read from curGem until Load.
frmEnhance::frmEnhance() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Enhancements/Phenomena"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    root->addLayout(columns);

    fraEnhancement = new QGroupBox(QStringLiteral("Treatments:"), this);
    fraEnhancement->setObjectName(QStringLiteral("fraEnhancement"));
    auto* treatments = new QGridLayout(fraEnhancement);
    txtEnhancement = OtherBox(fraEnhancement, QStringLiteral("txtEnhancement"));
    int row = 0;
    // i is the treatment's fixed index and row only its place on screen. The control array, the
    // click handler and the stored ticks all go by i, so the screen order can change freely.
    for (const int16_t i : TreatmentScreenOrder()) {
        const OptionEntry& entry = Treatments()[static_cast<std::size_t>(i)];
        auto* box = chkEnhancement.add(i, new QCheckBox(QString::fromLatin1(entry.caption), fraEnhancement));
        platform::ui::SetTag(box, QString::fromLatin1(entry.tag));
        treatments->addWidget(box, row, 0);
        if (i == kOtherTreatment)
            treatments->addWidget(txtEnhancement, row, 1);
        ++row;
        // i is captured by value because the handler runs long after the loop has ended.
        platform::ui::OnCheckClick(box, [this, i] { chkEnhancement_Click(i); });
    }
    columns->addWidget(fraEnhancement, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    fraColor = new QGroupBox(QStringLiteral("Color:"), this);
    fraColor->setObjectName(QStringLiteral("fraColor"));
    auto* colors = new QGridLayout(fraColor);
    btnColor = new OptionGroup(QStringLiteral("btnColor"), OptionGroup::ClickOnChosen::Raise, this);
    txtColor = OtherBox(fraColor, QStringLiteral("txtColor"));
    // Colours run down the first column and then go on at the top of the next. Colour 9 gives row
    // 9 % 7 = 2 and grid column (9 / 7) * 2 = 2, with its label in column 3.
    constexpr int kColorRows = 7;
    for (int16_t i = 0; i < kEnhanceColorCount; ++i) {
        const ColorOption& color = EnhanceColors()[static_cast<std::size_t>(i)];
        // The radio button has no caption of its own; the label beside it carries the name, so
        // that the name can be shown on the colour itself.
        auto* option = new QRadioButton(fraColor);
        btnColor->add(option, i);
        auto* label = lblColor.add(i, new QLabel(QString::fromLatin1(color.caption), fraColor));
        label->setMinimumWidth(80);
        if (color.back.isValid()) {
            // A label does not paint its palette's window colour unless it fills its background,
            // so the colour would stay unseen without this.
            label->setAutoFillBackground(true);
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, color.back);
            palette.setColor(QPalette::WindowText, color.whiteText ? Qt::white : Qt::black);
            label->setPalette(palette);
        }
        // A colour's label answers clicks as its option does.
        platform::ui::OnClickAndDblClick(
            label, [this, i] { lblColor_Click(i); }, [this, i] { lblColor_DblClick(i); });
        const int r = i % kColorRows;
        const int c = (i / kColorRows) * 2;
        colors->addWidget(option, r, c);
        if (i == kOtherEnhanceColor) {
            platform::ui::SetTag(option, QStringLiteral("other"));
            // The typed colour lies over the option's label while "other..." is chosen.
            auto* place = new QHBoxLayout;
            // Label and box share one cell, so when either is hidden the other gets the room.
            place->addWidget(label);
            place->addWidget(txtColor);
            colors->addLayout(place, r, c + 1);
        } else {
            colors->addWidget(label, r, c + 1);
        }
    }
    btnColor->useToggleWithOther(&numColorOption, txtColor);
    // Qt runs slots in the order they were connected, so this must stay after useToggleWithOther
    // to see the state the toggle leaves. isHidden is asked rather than isVisible because LoadData
    // can choose an option before the window is on screen, when isVisible would be false for a box
    // that is due to show.
    connect(btnColor, &OptionGroup::Click, this,
            [this](int16_t) { lblColor[kOtherEnhanceColor]->setVisible(txtColor->isHidden()); });
    // A double click gets the same handler, so label and box stay in step after it as well.
    connect(btnColor, &OptionGroup::DblClick, this,
            [this](int16_t) { lblColor[kOtherEnhanceColor]->setVisible(txtColor->isHidden()); });
    right->addWidget(fraColor);

    fraBowTie = new QGroupBox(QStringLiteral("Bow-Tie Effect:"), this);
    fraBowTie->setObjectName(QStringLiteral("fraBowTie"));
    txtBowTie = OtherBox(fraBowTie, QStringLiteral("txtBowTie"));
    btnBowTie = OptionFrame(this, fraBowTie, QStringLiteral("btnBowTie"), BowTieCaptions(), InOrder(6), kOtherBowTie,
                            txtBowTie, 2);
    btnBowTie->useToggleWithOther(&numBowTieOption, txtBowTie);
    right->addWidget(fraBowTie);

    fraPhenomena = new QGroupBox(QStringLiteral("Phenomena:"), this);
    fraPhenomena->setObjectName(QStringLiteral("fraPhenomena"));
    txtPhenomena = OtherBox(fraPhenomena, QStringLiteral("txtPhenomena"));
    // Option 7 is listed before option 6, so the last row shows 7 on the left and 6 on the right
    // while both keep their numbers.
    btnPhenomena = OptionFrame(this, fraPhenomena, QStringLiteral("btnPhenomena"), PhenomenaCaptions(),
                               {0, 1, 2, 3, 4, 5, 7, 6}, kOtherPhenomenon, txtPhenomena, 2);
    btnPhenomena->useToggleWithOther(&numPhenomenaOption, txtPhenomena);
    right->addWidget(fraPhenomena);

    fraToneSat = new QGroupBox(QStringLiteral("Tone and Saturation:"), this);
    fraToneSat->setObjectName(QStringLiteral("fraToneSat"));
    txtToneSat = OtherBox(fraToneSat, QStringLiteral("txtToneSat"));
    btnToneSat = OptionFrame(this, fraToneSat, QStringLiteral("btnToneSat"), ToneSatCaptions(), InOrder(4),
                             kOtherToneSat, txtToneSat, 2);
    btnToneSat->useToggleWithOther(&numToneSatOption, txtToneSat);
    right->addWidget(fraToneSat);
    // The stretch takes up spare height, which keeps the frames together at the top when some are
    // hidden.
    right->addStretch(1);

    auto* disclaimer = lblDisclaimer.add(
        0, new QLabel(QStringLiteral("* This window is used for Diamonds and Gems; Some selections may not be "
                                     "applicable to the current item examined."),
                      this));
    disclaimer->setWordWrap(true);
    root->addWidget(disclaimer);

    // Both button members are null before this call, so the two connects have to come after it.
    AddCancelNextRow(this, root, cmdCancel, cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &frmEnhance::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEnhance::cmdCancel_Click);

    // This size allows for all the groups; LoadData sets it again once it knows which ones show.
    setFixedSize(sizeHint());
}

void frmEnhance::lblColor_Click(int16_t index)
{
    // A disabled option ignores clicks on its label too. Going through click() raises the same
    // signals as a click on the button.
    if (QAbstractButton* option = btnColor->option(index); option && option->isEnabled())
        option->click();
}

void frmEnhance::lblColor_DblClick(int16_t index)
{
    QAbstractButton* option = btnColor->option(index);
    if (!option || !option->isEnabled())
        return;
    // The option gets a made-up left double click just inside its corner. sendEvent handles it
    // before returning, so an event on the stack is enough.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(option, &twice);
}

void frmEnhance::Load()
{
    // The topic depends on the stone kind, so it is worked out anew at each load.
    HelpContextID = HelpTopicFor(kDesignHelpTopic, curGem.numStone);
    LoadData();
}

void frmEnhance::LoadData()
{
    // -1 stands for no choice. The reset must come before the stored choices are replayed, or a
    // group without one would keep the number of the stone shown before.
    numColorOption = numBowTieOption = numPhenomenaOption = numToneSatOption = -1;
    fraBowTie->hide();
    fraPhenomena->hide();
    fraToneSat->hide();

    const EnhanceChoices stored = LoadEnhanceChoices(curGem);
    txtEnhancement->setText(stored.txtEnhancement);
    for (int i = 0; i < kTreatmentCount; ++i)
        platform::ui::SetCheckValue(chkEnhancement[i], stored.ticked[static_cast<std::size_t>(i)] ? 1 : 0);

    const EnhanceGroups groups = GroupsFor(curGem);
    fraColor->setVisible(groups.color);
    fraBowTie->setVisible(groups.bowTie);
    fraPhenomena->setVisible(groups.phenomena);
    fraToneSat->setVisible(groups.toneSat);
    // All four groups are replayed, shown or not, so a choice stored for a hidden group still
    // reaches Choices.
    ChooseStored(btnColor, stored.color, txtColor, kOtherEnhanceColor, stored.txtColor);
    ChooseStored(btnBowTie, stored.bowTie, txtBowTie, kOtherBowTie, stored.txtBowTie);
    ChooseStored(btnPhenomena, stored.phenomena, txtPhenomena, kOtherPhenomenon, stored.txtPhenomena);
    ChooseStored(btnToneSat, stored.toneSat, txtToneSat, kOtherToneSat, stored.txtToneSat);
    // The window fits the groups this stone shows.
    setFixedSize(sizeHint());
}

void frmEnhance::chkEnhancement_Click(int index)
{
    // Only the "other..." box has a follow-up, and it is known by its tag rather than its index.
    if (platform::ui::Tag(chkEnhancement[index]) != QLatin1String("other"))
        return;
    const bool ticked = platform::ui::CheckValue(chkEnhancement[index]) == 1;
    txtEnhancement->setVisible(ticked);
    if (ticked)
        txtEnhancement->setFocus();
}

EnhanceChoices frmEnhance::Choices() const
{
    // The texts are copied whether or not their "other..." option is chosen or their box is
    // showing.
    EnhanceChoices c;
    for (int i = 0; i < kTreatmentCount; ++i)
        c.ticked[static_cast<std::size_t>(i)] = platform::ui::CheckValue(chkEnhancement[i]) == 1;
    c.txtEnhancement = txtEnhancement->text();
    c.color = numColorOption;
    c.txtColor = txtColor->text();
    c.bowTie = numBowTieOption;
    c.txtBowTie = txtBowTie->text();
    c.phenomena = numPhenomenaOption;
    c.txtPhenomena = txtPhenomena->text();
    c.toneSat = numToneSatOption;
    c.txtToneSat = txtToneSat->text();
    return c;
}

bool frmEnhance::IsDataChanged() const
{
    // The comparison is with curGem as it is now, not with a copy taken at load, so after SaveData
    // the same screen is measured against the saved values.
    return EnhanceChoicesChanged(Choices(), curGem);
}

bool frmEnhance::ValidateData()
{
    // A refusal that tests true carries the key of the warning and the object name of the control
    // to go to. Renaming a control therefore breaks the focus step, which then does nothing.
    const Refusal refusal = ValidateEnhanceChoices(Choices());
    if (!refusal)
        return true;
    appshell::ShowWarning(refusal.key, QString());
    if (auto* control = findChild<QWidget*>(refusal.focus))
        control->setFocus();
    return false;
}

void frmEnhance::SaveData()
{
    // Nothing is checked here, so ValidateData has to be run before this.
    StoreEnhanceChoices(Choices(), curGem);
}

StepEditor frmEnhance::Editor()
{
    // The order is check, compare, save. The first two both return bool, so swapping them would
    // still build. The callbacks hold this form's pointer and must not be used after the form is
    // gone.
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

void frmEnhance::cmdOk_Click()
{
    // On false the handler ends here, and neither of the form calls below is made.
    if (!AcceptStep(Editor(), appraisaldb::numDataChanged))
        return;
    // The stone code tests choose the way on: a pass leads to the inclusions page, anything else
    // closes this form with OK.
    if (PassesStoneCodeTests())
        appshell::GoToForm(QStringLiteral("frmInclusions"), -1);
    else
        appshell::CloseFormOK();
}

void frmEnhance::cmdCancel_Click()
{
    CancelStep(Editor());
}

} // namespace stones
