/*
 * Builds the form for the quantity, weight, measures, marks and finger size of a metal and carries
 * them between the controls and curMetal. LoadData fills the controls from the record, and the
 * unit groups write each click straight into a numCur member. Entries collects texts, indexes and
 * the finger scroll position into a MetalWeightEntries, on which the checks, the change test and
 * the storing work. Next and Cancel run these through Editor, so the record changes only when
 * SaveData is called.
 */
#include "items/frmMetalWeight.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "items/OptionFrames.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace items {

namespace {

using appraisaldb::curMetal;
using platform::ui::OptionGroup;

// The length limit counts characters, decimal separator included: a box of 5 takes "12.34" but not
// "123.45".
QLineEdit* Box(QWidget* parent, const QString& name, int maxLength, bool rightAligned = false)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    platform::ui::SetSelectAllOnFocus(box);
    if (rightAligned)
        box->setAlignment(Qt::AlignRight);
    return box;
}

// With a buddy set, an "&" in the text would make a shortcut that moves the focus to the box.
QLabel* FieldLabel(QWidget* parent, const QString& text, QLineEdit* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

// A frame of options side by side; a click chooses, a click on the chosen option changes nothing.
OptionGroup* UnitFrame(QWidget* form, QGroupBox* frame, const QString& name, const QStringList& captions,
                       int16_t* current, const QString& lead = QString())
{
    auto* group = new OptionGroup(name, OptionGroup::ClickOnChosen::Ignore, form);
    auto* row = new QHBoxLayout(frame);
    if (!lead.isEmpty())
        row->addWidget(new QLabel(lead, frame));
    // The position of a caption is its option index, so the order of the caption list decides what
    // number reaches the form.
    for (int16_t i = 0; i < captions.size(); ++i) {
        auto* option = new QRadioButton(captions[i], frame);
        group->add(option, i);
        row->addWidget(option);
    }
    row->addStretch(1);
    // The handler writes through a raw pointer, so current must point into the form. With form as
    // the context object, Qt drops the connection when the form is destroyed.
    QObject::connect(group, &OptionGroup::Click, form, [current](int16_t i) { *current = i; });
    return group;
}

QGroupBox* Frame(QWidget* parent, const QString& name)
{
    auto* frame = new QGroupBox(parent);
    frame->setObjectName(name);
    return frame;
}

} // namespace

// Lays out the fields and connects them without reading curMetal. The metal's name, the entries
// and the finger size text are missing until LoadData runs.
frmMetalWeight::frmMetalWeight() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Metal Weight"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    root->addLayout(top);
    lblHeading = new QLabel(QStringLiteral("Enter detail information for"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = platform::ui::ApplicationFont();
    bold.setBold(true);
    lblHeading->setFont(bold);
    top->addWidget(lblHeading);
    lblMetalNam = new QLabel(this);
    lblMetalNam->setObjectName(QStringLiteral("lblMetalNam"));
    lblMetalNam->setFont(bold);
    top->addWidget(lblMetalNam, 1);

    auto* grid = new QGridLayout;
    root->addLayout(grid);
    // Counts the grid rows. The last widget of a row advances it with row++, which makes quantity
    // row 0, weight 1, length 2, width 3, diameter 4, style 5, trademarks 6 and finger size 7. A
    // widget added behind the increment would slip to the next row.
    int row = 0;
    txtQuantity = Box(this, QStringLiteral("txtQuantity"), 4);
    // The count takes whole numbers; the weight and the measures below pass true to allow
    // decimals.
    NumericOnly(txtQuantity, false);
    grid->addWidget(FieldLabel(this, QStringLiteral("Number of items of this type:"), txtQuantity), row, 0);
    grid->addWidget(txtQuantity, row++, 1);

    txtGivenWeight = Box(this, QStringLiteral("txtGivenWeight"), 5, true);
    NumericOnly(txtGivenWeight, true);
    grid->addWidget(FieldLabel(this, QStringLiteral("Known weight (of each item):"), txtGivenWeight), row, 0);
    grid->addWidget(txtGivenWeight, row, 1);
    fraWeightUnits = Frame(this, QStringLiteral("fraWeightUnits"));
    btnWeightUnits =
        UnitFrame(this, fraWeightUnits, QStringLiteral("btnWeightUnits"), WeightUnitCaptions(), &numCurWeightUnits);
    grid->addWidget(fraWeightUnits, row, 2);
    fraWeightInclGems = Frame(this, QStringLiteral("fraWeightInclGems"));
    // The lead text stands before the options inside the frame; the other unit frames have none.
    btnWeightInclGems = UnitFrame(this, fraWeightInclGems, QStringLiteral("btnWeightInclGems"), InclGemsCaptions(),
                                  &numCurWeightInclGems, QStringLiteral("Gemstones "));
    grid->addWidget(fraWeightInclGems, row++, 3);

    txtLength = Box(this, QStringLiteral("txtLength"), 5);
    NumericOnly(txtLength, true);
    grid->addWidget(FieldLabel(this, QStringLiteral("Length (of each item):"), txtLength), row, 0);
    grid->addWidget(txtLength, row, 1);
    fraLengthUnits = Frame(this, QStringLiteral("fraLengthUnits"));
    btnLengthUnits =
        UnitFrame(this, fraLengthUnits, QStringLiteral("btnLengthUnits"), LengthUnitCaptions(), &numCurLengthUnits);
    grid->addWidget(fraLengthUnits, row++, 2);

    txtWidth = Box(this, QStringLiteral("txtWidth"), 5);
    NumericOnly(txtWidth, true);
    grid->addWidget(FieldLabel(this, QStringLiteral("Width (of each item):"), txtWidth), row, 0);
    grid->addWidget(txtWidth, row, 1);
    fraWidthUnits = Frame(this, QStringLiteral("fraWidthUnits"));
    btnWidthUnits =
        UnitFrame(this, fraWidthUnits, QStringLiteral("btnWidthUnits"), WidthUnitCaptions(), &numCurWidthUnits);
    grid->addWidget(fraWidthUnits, row++, 2);

    txtDiameter = Box(this, QStringLiteral("txtDiameter"), 5);
    NumericOnly(txtDiameter, true);
    grid->addWidget(FieldLabel(this, QStringLiteral("Diameter (of each item):"), txtDiameter), row, 0);
    grid->addWidget(txtDiameter, row, 1);
    // The diameter has a fixed unit and no option group, so the entries carry no unit index for
    // it.
    grid->addWidget(new QLabel(QStringLiteral("mm."), this), row++, 2);

    txtStyle = Box(this, QStringLiteral("txtStyle"), 50);
    grid->addWidget(FieldLabel(this, QStringLiteral("Style:"), txtStyle), row, 0);
    grid->addWidget(txtStyle, row++, 1, 1, 3);
    txtTradeMarks = Box(this, QStringLiteral("txtTradeMarks"), 64);
    grid->addWidget(FieldLabel(this, QStringLiteral("Trademark, Engraving, Id marks:"), txtTradeMarks), row, 0);
    grid->addWidget(txtTradeMarks, row++, 1, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("Finger Size:"), this), row, 0);
    auto* finger = new QVBoxLayout;
    auto* fingerCaption = new QLabel(QStringLiteral("Finger Size"), this);
    fingerCaption->setAlignment(Qt::AlignCenter);
    finger->addWidget(fingerCaption);
    HScrollFinger_Size = new QScrollBar(Qt::Horizontal, this);
    HScrollFinger_Size->setObjectName(QStringLiteral("HScrollFinger_Size"));
    // The bar counts whole steps from 0, not sizes. FingerSizeText turns a step into the text
    // shown, and the step count itself is what Entries passes on.
    HScrollFinger_Size->setRange(0, kMaxFingerSteps);
    HScrollFinger_Size->setSingleStep(1);
    HScrollFinger_Size->setPageStep(4);
    finger->addWidget(HScrollFinger_Size);
    lblFinger_Size = new QLabel(this);
    lblFinger_Size->setObjectName(QStringLiteral("lblFinger_Size"));
    lblFinger_Size->setAlignment(Qt::AlignCenter);
    // The label is still empty when the window size is fixed below, so room for a size text has to
    // be reserved here.
    lblFinger_Size->setMinimumWidth(fontMetrics().horizontalAdvance(FingerSizeText(0)) + 8);
    finger->addWidget(lblFinger_Size);
    grid->addLayout(finger, row, 1, 1, 2);
    connect(HScrollFinger_Size, &QScrollBar::valueChanged, this, &frmMetalWeight::HScrollFinger_Size_Change);

    auto* buttons = new QHBoxLayout;
    root->addLayout(buttons);
    picCalculator = new QPushButton(this);
    picCalculator->setObjectName(QStringLiteral("picCalculator"));
    picCalculator->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    picCalculator->setToolTip(QStringLiteral("Calculator"));
    picCalculator->setFlat(true);
    // A click on the calculator leaves the focus in the field being filled in.
    picCalculator->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(picCalculator);
    buttons->addStretch(1);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    connect(picCalculator, &QPushButton::clicked, this, &frmMetalWeight::picCalculator_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmMetalWeight::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMetalWeight::cmdCancel_Click);
    platform::ui::SetDefaultButton(this, cmdOK);
    platform::ui::SetCancelButton(this, cmdCancel);

    // The size is final from here on, while the metal's name arrives later in LoadData and has to
    // fit the space left for it.
    setFixedSize(sizeHint());
}

void frmMetalWeight::Load()
{
    LoadData();
}

// Copies curMetal into the controls. The unit members are cleared before the choose calls, which
// bring in the stored indexes through the click handlers.
void frmMetalWeight::LoadData()
{
    numCurWeightUnits = numCurWeightInclGems = numCurLengthUnits = numCurWidthUnits = -1;
    // The name can be longer than the fixed window allows, so it is shortened to the label instead
    // of widening it.
    platform::ui::SetElidedText(lblMetalNam, MetalHeading(curMetal));
    const MetalWeightEntries stored = LoadMetalWeightEntries(curMetal);
    txtQuantity->setText(stored.quantity);
    txtGivenWeight->setText(stored.givenWeight);
    // Chosen without a test for -1, here and for the length and width units:
    // LoadMetalWeightEntries has to deliver a real option index for all three.
    btnWeightUnits->choose(stored.weightUnits);
    // The gemstones choice may be missing. The member takes the stored value directly, and a
    // button is chosen only from 0 up, so -1 leaves both options open.
    numCurWeightInclGems = stored.inclGems;
    if (stored.inclGems >= 0)
        btnWeightInclGems->choose(stored.inclGems);
    txtLength->setText(stored.length);
    btnLengthUnits->choose(stored.lengthUnits);
    txtWidth->setText(stored.width);
    btnWidthUnits->choose(stored.widthUnits);
    txtDiameter->setText(stored.diameter);
    txtStyle->setText(stored.style);
    txtTradeMarks->setText(stored.tradeMarks);
    HScrollFinger_Size->setValue(stored.fingerSteps);
    // Needed because setValue sends no signal when the value stays the same: a new form stands at
    // step 0, and a stored 0 would leave the label empty.
    HScrollFinger_Size_Change();
}

void frmMetalWeight::HScrollFinger_Size_Change()
{
    lblFinger_Size->setText(FingerSizeText(HScrollFinger_Size->value()));
}

void frmMetalWeight::picCalculator_Click()
{
    appshell::StartCalculator();
}

// Numbers are passed on as typed, unparsed; an empty box gives an empty string. Making sense of
// them is left to the rules that receive the entries.
MetalWeightEntries frmMetalWeight::Entries() const
{
    MetalWeightEntries e;
    e.quantity = txtQuantity->text();
    e.givenWeight = txtGivenWeight->text();
    // Units come from the members kept by the click handlers, not from the radio buttons.
    e.weightUnits = numCurWeightUnits;
    e.inclGems = numCurWeightInclGems;
    e.length = txtLength->text();
    e.lengthUnits = numCurLengthUnits;
    e.width = txtWidth->text();
    e.widthUnits = numCurWidthUnits;
    e.diameter = txtDiameter->text();
    e.style = txtStyle->text();
    e.tradeMarks = txtTradeMarks->text();
    e.fingerSteps = HScrollFinger_Size->value();
    return e;
}

// Measures the controls against the record as it is now, with no copy kept from loading.
bool frmMetalWeight::IsDataChanged() const
{
    return MetalWeightChanged(Entries(), curMetal);
}

// Runs the field checks first; the spell check is reached only when they pass.
bool frmMetalWeight::ValidateData()
{
    if (!RunChecks(this, MetalWeightChecks(Entries())))
        return false;
    // Only the style is spell checked, and only when it differs from the record, so an unchanged
    // style never brings up the check. Validate before saving, since afterwards the texts are
    // equal.
    return txtStyle->text() == curMetal.txtStyle || appshell::SpellCheckTextBox(txtStyle);
}

// Stores whatever the controls hold at this moment, without checks; ValidateData has to be run
// beforehand.
void frmMetalWeight::SaveData()
{
    StoreMetalWeightEntries(Entries(), curMetal);
}

// Order matters: validate, changed, save. The first two both return bool, so the compiler would
// not notice an exchange.
stones::StepEditor frmMetalWeight::Editor()
{
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

// Closes the form only if AcceptStep returns true; a refused check leaves it open for correction.
void frmMetalWeight::cmdOK_Click()
{
    if (stones::AcceptStep(Editor(), appraisaldb::numDataChanged))
        appshell::CloseFormOK();
}

// Does not close the form itself; what happens to unsaved entries is decided in CancelStep with
// the three callbacks.
void frmMetalWeight::cmdCancel_Click()
{
    stones::CancelStep(Editor());
}

} // namespace items
