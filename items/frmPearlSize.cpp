/*
 * Collects the count, size and nature of pearls and, once Strand is ticked, also a maximum size, a
 * composition, a style and the strand lengths. LoadData fills the controls from the shared record
 * curPearl, and Entries gathers them into one PearlSizeEntries value for the change test, the
 * checks and the save. chkStrand_Click decides whether the strand frames show, and btnStyle_Click
 * how many length boxes show inside the style frame. Next and Cancel hand the check, change and
 * save methods to the step functions as a StepEditor.
 */
#include "items/frmPearlSize.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "items/OptionFrames.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "settings/values/SettingsValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace items {

namespace {

using appraisaldb::curPearl;
using platform::ui::OptionGroup;

constexpr int kTextLength = 50;
// Positions in settings::arrScrLabels of the two captions that lblSize can take, one with Strand
// ticked and one without.
constexpr int kScreenLabelStrandSize = 10;
constexpr int kScreenLabelSize = 12;

QLineEdit* NumberBox(QWidget* parent, const QString& name, int maxLength, bool decimals, bool rightAligned)
{
    auto* box = new QLineEdit(parent);
    // Callers that add the box to a control array pass an empty name, and the box is then left
    // unnamed here.
    if (!name.isEmpty())
        box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    platform::ui::SetSelectAllOnFocus(box);
    // decimals tells whether a fraction may be typed: false for the pearl count, true for sizes
    // and lengths.
    NumericOnly(box, decimals);
    if (rightAligned)
        box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(60);
    return box;
}

} // namespace

frmPearlSize::frmPearlSize() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Pearl Size"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    lblHeading = new QLabel(QStringLiteral("Enter detailed information for the Pearl(s)"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = platform::ui::ApplicationFont();
    bold.setBold(true);
    lblHeading->setFont(bold);
    root->addWidget(lblHeading);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns);
    auto* left = new QVBoxLayout;
    columns->addLayout(left);

    auto* fields = new QGridLayout;
    left->addLayout(fields);
    txtQuantity = NumberBox(this, QStringLiteral("txtQuantity"), 3, false, false);
    auto* quantityLabel = new QLabel(QStringLiteral("Number of Pearls:"), this);
    quantityLabel->setBuddy(txtQuantity);
    fields->addWidget(quantityLabel, 0, 0);
    fields->addWidget(txtQuantity, 0, 1);
    chkStrand = new QCheckBox(QStringLiteral("Strand"), this);
    chkStrand->setObjectName(QStringLiteral("chkStrand"));
    fields->addWidget(chkStrand, 0, 2, 1, 2);
    lblSize = new QLabel(QStringLiteral("Size:"), this);
    lblSize->setObjectName(QStringLiteral("lblSize"));
    txtSize = NumberBox(this, QStringLiteral("txtSize"), 5, true, true);
    lblSize->setBuddy(txtSize);
    fields->addWidget(lblSize, 1, 0);
    fields->addWidget(txtSize, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("mm."), this), 1, 2);
    fields->setColumnStretch(3, 1);

    fraSpace = new QWidget(this);
    fraSpace->setObjectName(QStringLiteral("fraSpace"));
    auto* space = new QHBoxLayout(fraSpace);
    space->setContentsMargins(0, 0, 0, 0);
    auto* maxLabel = new QLabel(QStringLiteral("Max. Size:"), fraSpace);
    txtMaxSize = NumberBox(fraSpace, QStringLiteral("txtMaxSize"), 5, true, true);
    maxLabel->setBuddy(txtMaxSize);
    space->addWidget(maxLabel);
    space->addWidget(txtMaxSize);
    space->addWidget(new QLabel(QStringLiteral("mm."), fraSpace));
    space->addStretch(1);
    // The hidden frame keeps its space, so the controls below stay where they are and the fixed
    // window size still fits.
    stones::KeepPlaceWhenHidden(fraSpace);
    left->addWidget(fraSpace);

    fraStyle = new QGroupBox(QStringLiteral("Style:"), this);
    fraStyle->setObjectName(QStringLiteral("fraStyle"));
    auto* style = new QVBoxLayout(fraStyle);
    auto* styleOptions = new QGroupBox(fraStyle);
    styleOptions->setFlat(true);
    styleOptions->setStyleSheet(QStringLiteral("QGroupBox { border: 0; }"));
    txtStyle = stones::OtherTextBox(styleOptions, kTextLength, QStringLiteral("txtStyle"));
    btnStyle = OptionFrame(this, styleOptions, QStringLiteral("btnStyle"), StrandStyleCaptions(), InIndexOrder(4),
                           kOtherStrandStyle, txtStyle, &numCurStyle);
    // The limit matches the four options from InIndexOrder(4); the tags can be set only after
    // OptionFrame has created the buttons.
    for (int16_t i = 0; i < 4; ++i)
        platform::ui::SetTag(btnStyle->option(i), StrandStyleTag(i));
    style->addWidget(styleOptions);
    style->addWidget(new QLabel(QStringLiteral("Length of strand(s)"), fraStyle));
    auto* units = new QHBoxLayout;
    btnLengthUnits = new OptionGroup(QStringLiteral("btnLengthUnits"), OptionGroup::ClickOnChosen::Ignore, this);
    for (int16_t i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(StrandLengthUnitCaptions()[i], fraStyle);
        btnLengthUnits->add(option, i);
        units->addWidget(option);
    }
    units->addStretch(1);
    style->addLayout(units);
    connect(btnLengthUnits, &OptionGroup::Click, this, [this](int16_t i) { numCurLengthUnits = i; });
    auto* lengths = new QGridLayout;
    for (int i = 0; i < kStrandCount; ++i) {
        auto* label = lblLength.add(i, new QLabel(QStringLiteral("Strand%1").arg(i + 1), fraStyle));
        QFont small = platform::ui::ApplicationFont();
        label->setFont(small);
        label->setAlignment(Qt::AlignCenter);
        stones::KeepPlaceWhenHidden(label);
        // Labels start hidden while box 0 stays in view, so a style with a single length shows one
        // box with no strand number.
        label->hide();
        auto* box = txtLength.add(i, NumberBox(fraStyle, QString(), 5, true, false));
        stones::KeepPlaceWhenHidden(box);
        if (i > 0)
            box->hide();
        lengths->addWidget(label, 0, i);
        lengths->addWidget(box, 1, i);
    }
    style->addLayout(lengths);
    // Connected after OptionFrame has set up the group, because btnStyle_Click reads numCurStyle
    // and needs the value this click has just given it.
    connect(btnStyle, &OptionGroup::Click, this, &frmPearlSize::btnStyle_Click);
    connect(btnStyle, &OptionGroup::DblClick, this, &frmPearlSize::btnStyle_DblClick);
    stones::KeepPlaceWhenHidden(fraStyle);
    left->addWidget(fraStyle);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    fraNature = new QGroupBox(QStringLiteral("Nature:"), this);
    fraNature->setObjectName(QStringLiteral("fraNature"));
    txtNature = stones::OtherTextBox(fraNature, kTextLength, QStringLiteral("txtNature"));
    btnNature = OptionFrame(this, fraNature, QStringLiteral("btnNature"), NatureCaptions(), NatureScreenOrder(),
                            kOtherNature, txtNature, &numCurNature);
    right->addWidget(fraNature);
    fraComposition = new QGroupBox(QStringLiteral("Composition:"), this);
    fraComposition->setObjectName(QStringLiteral("fraComposition"));
    txtComposition = stones::OtherTextBox(fraComposition, kTextLength, QStringLiteral("txtComposition"));
    btnComposition = OptionFrame(this, fraComposition, QStringLiteral("btnComposition"), CompositionCaptions(),
                                 {0, 1, kOtherComposition}, kOtherComposition, txtComposition, &numCurComposition);
    stones::KeepPlaceWhenHidden(fraComposition);
    right->addWidget(fraComposition);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOk);
    buttons->addStretch(1);
    connect(cmdOk, &QPushButton::clicked, this, &frmPearlSize::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPearlSize::cmdCancel_Click);
    platform::ui::SetDefaultButton(this, cmdOk);
    platform::ui::SetCancelButton(this, cmdCancel);
    platform::ui::OnCheckClick(chkStrand, [this] { chkStrand_Click(); });

    setFixedSize(sizeHint());
}

void frmPearlSize::Load()
{
    LoadData();
}

// The flag says hide rather than show, so true hides all three frames; they apply to strands only.
void frmPearlSize::ShowStrandFrames(bool hide)
{
    fraSpace->setVisible(!hide);
    fraStyle->setVisible(!hide);
    fraComposition->setVisible(!hide);
}

void frmPearlSize::LoadData()
{
    // Ticking Strand below can run chkStrand_Click, which would otherwise move the focus to the
    // size box.
    loading_ = true;
    numCurNature = numCurComposition = numCurStyle = -1;
    // Starts from the state without a strand, so the frames are right even if setting the checkbox
    // below changes nothing and causes no click.
    ShowStrandFrames(true);
    const PearlSizeEntries stored = LoadPearlSizeEntries(curPearl);
    ChooseStored(btnNature, stored.nature.index, txtNature, kOtherNature, stored.nature.other);
    txtQuantity->setText(stored.quantity);
    platform::ui::SetCheckValue(chkStrand, stored.strand ? 1 : 0);
    txtSize->setText(stored.size);
    txtMaxSize->setText(stored.maxSize);
    for (int i = 0; i < kStrandCount; ++i)
        txtLength[i]->setText(stored.lengths[static_cast<std::size_t>(i)]);
    // The field is set directly as well as through the group, so that it holds the stored unit
    // whether or not choose reports a click.
    numCurLengthUnits = stored.lengthUnits;
    btnLengthUnits->choose(stored.lengthUnits);
    ChooseStored(btnComposition, stored.composition.index, txtComposition, kOtherComposition, stored.composition.other);
    ChooseStored(btnStyle, stored.style.index, txtStyle, kOtherStrandStyle, stored.style.other);
    loading_ = false;
}

void frmPearlSize::chkStrand_Click()
{
    const bool ticked = appshell::IsChecked(chkStrand);
    ShowStrandFrames(!ticked);
    // value gives an empty string when there is no such entry, and trimmed turns a blank caption
    // into the same case. A ticked box looks up entry 10, an unticked one entry 12.
    const QString label = settings::arrScrLabels.value(ticked ? kScreenLabelStrandSize : kScreenLabelSize).trimmed();
    // Without the settings' screen label the design caption stays.
    lblSize->setText(label.isEmpty() ? QStringLiteral("Size:") : label);
    if (!loading_)
        txtSize->setFocus();
}

// Shows one numbered length box per strand for the clicked style. It first goes back to the bare
// first box, then adds boxes if numCurStyle equals index; after a click that cleared the choice
// the count is 1 and nothing more appears. If LengthBoxesShown gives 3, labels and boxes 0 to 2
// come up, captioned Strand1 to Strand3.
void frmPearlSize::btnStyle_Click(int16_t index)
{
    for (int i = 0; i < kStrandCount; ++i) {
        lblLength[i]->hide();
        if (i > 0)
            txtLength[i]->hide();
    }
    const int shown = numCurStyle == index ? LengthBoxesShown(index) : 1;
    // A single length needs no strand number, so the first box stays without its label.
    if (shown < 2)
        return;
    // shown must not exceed kStrandCount, the number of labels and boxes the constructor made.
    for (int i = 0; i < shown; ++i) {
        lblLength[i]->show();
        txtLength[i]->show();
    }
}

// Goes back to one unlabelled box whatever the index. Text in the hidden boxes remains and still
// goes into Entries.
void frmPearlSize::btnStyle_DblClick(int16_t)
{
    for (int i = 0; i < kStrandCount; ++i) {
        lblLength[i]->hide();
        if (i > 0)
            txtLength[i]->hide();
    }
}

PearlSizeEntries frmPearlSize::Entries() const
{
    // Values are read whether or not their frames are shown, so a maximum size typed before Strand
    // was unticked is still in the result.
    PearlSizeEntries e;
    e.nature = {numCurNature, txtNature->text()};
    e.quantity = txtQuantity->text();
    e.size = txtSize->text();
    e.strand = appshell::IsChecked(chkStrand);
    e.maxSize = txtMaxSize->text();
    e.lengthUnits = numCurLengthUnits;
    for (int i = 0; i < kStrandCount; ++i)
        e.lengths[static_cast<std::size_t>(i)] = txtLength[i]->text();
    e.composition = {numCurComposition, txtComposition->text()};
    e.style = {numCurStyle, txtStyle->text()};
    return e;
}

bool frmPearlSize::IsDataChanged() const
{
    return PearlSizeChanged(Entries(), curPearl);
}

bool frmPearlSize::ValidateData()
{
    // There is no description to spell check here, so the rule checks alone decide.
    return RunChecks(this, PearlSizeChecks(Entries()));
}

void frmPearlSize::SaveData()
{
    StorePearlSizeEntries(Entries(), curPearl);
}

stones::StepEditor frmPearlSize::Editor()
{
    // The editor calls back into this form through the captured this, so each button press makes a
    // new one and none is kept.
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

void frmPearlSize::cmdOk_Click()
{
    if (stones::AcceptStep(Editor(), appraisaldb::numDataChanged))
        appshell::CloseFormOK();
}

void frmPearlSize::cmdCancel_Click()
{
    stones::CancelStep(Editor());
}

} // namespace items
