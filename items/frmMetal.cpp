/*
 * Builds the form for a metal's attributes and carries its data between the controls and curMetal.
 * Load fills the controls from the record through LoadData; from then on clicks keep the numCur
 * indexes up to date. Entries gathers the indexes, ticks and texts into one plain MetalEntries,
 * and the checks, the change test and the storing all work on that value. Next and Cancel hand
 * these three steps to the shared step code through Editor, so curMetal is written here only by
 * SaveData.
 */
#include "items/frmMetal.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "items/OptionFrames.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace items {

namespace {

using appraisaldb::curMetal;
using platform::ui::OptionGroup;

constexpr int kTextLength = 50;
constexpr int kMethodLength = 64;
constexpr int kDescLength = 2000;

QGroupBox* Frame(QWidget* parent, const QString& name, const QString& title)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    return frame;
}

} // namespace

// Builds all controls and their connections but reads nothing from curMetal; the form shows no
// record until Load runs.
frmMetal::frmMetal() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Metal"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    lblHeading = new QLabel(QStringLiteral("Identify Precious Metal(s) and attributes"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont heading = platform::ui::ApplicationFont();
    heading.setBold(true);
    lblHeading->setFont(heading);
    root->addWidget(lblHeading);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns);

    // Metals: tested or stamped on top, then the boxes with the primary column beside them.
    fraMetal = Frame(this, QStringLiteral("fraMetal"), QStringLiteral("Metal:"));
    auto* metals = new QGridLayout(fraMetal);
    metals->setVerticalSpacing(2);
    btnTestedStamped = new OptionGroup(QStringLiteral("btnTestedStamped"), OptionGroup::ClickOnChosen::Ignore, this);
    auto* testedStamped = new QHBoxLayout;
    // Option 1 is placed left of option 0. Only the screen order is turned round: each button
    // keeps its own index in the group, and that index is what numCurTestedStamped receives.
    for (const int16_t i : {int16_t{1}, int16_t{0}}) {
        auto* option = new QRadioButton(TestedStampedCaptions().value(i), fraMetal);
        btnTestedStamped->add(option, i);
        testedStamped->addWidget(option);
    }
    testedStamped->addStretch(1);
    metals->addLayout(testedStamped, 0, 0, 1, 3);
    lblPrimary = new QLabel(QStringLiteral("Primary"), fraMetal);
    lblPrimary->setObjectName(QStringLiteral("lblPrimary"));
    metals->addWidget(lblPrimary, 1, 2, Qt::AlignCenter);
    // Made before the loop because the loop puts it beside the box of kOtherMetal, wherever
    // MetalScreenOrder places that one.
    txtMetal = stones::OtherTextBox(fraMetal, kTextLength, QStringLiteral("txtMetal"));
    btnPrimaryMetal = new OptionGroup(QStringLiteral("btnPrimaryMetal"), OptionGroup::ClickOnChosen::Ignore, this);
    int row = 2;
    // Here i is the metal's fixed index and row its place on screen. The check box, its tag and
    // its primary button all go by i, so reordering the rows leaves the meaning of ticks and of
    // the primary index alone.
    for (const int16_t i : MetalScreenOrder()) {
        const MetalBox& metal = MetalBoxes()[static_cast<std::size_t>(i)];
        auto* box = chkMetal.add(i, new QCheckBox(QString::fromLatin1(metal.caption), fraMetal));
        // chkMetal_Click decides by this tag, not by the index, what a click has to show or hide.
        platform::ui::SetTag(box, QString::fromLatin1(metal.tag));
        metals->addWidget(box, row, 0);
        if (i == kOtherMetal)
            metals->addWidget(txtMetal, row, 1);
        // Has no caption of its own; the "Primary" label above the column names it. It shares
        // index i with the check box, so numCurPrimaryMetal can be used directly as a metal index.
        auto* primary = new QRadioButton(fraMetal);
        btnPrimaryMetal->add(primary, i);
        metals->addWidget(primary, row, 2, Qt::AlignCenter);
        // The index is captured by value, since the loop variable is gone by the time a click
        // arrives.
        platform::ui::OnCheckClick(box, [this, i] { chkMetal_Click(i); });
        ++row;
    }
    // The group works on numCurPrimaryMetal itself through its address. The null stands where a
    // text box would go: a primary metal has no typed text, even on the "other" row.
    btnPrimaryMetal->useToggleWithOther(&numCurPrimaryMetal, nullptr);
    // This handler is what brings the choice into the form; Entries reads the member and never
    // asks the group.
    connect(btnTestedStamped, &OptionGroup::Click, this, [this](int16_t i) { numCurTestedStamped = i; });
    columns->addWidget(fraMetal, 0, Qt::AlignTop);

    auto* middle = new QVBoxLayout;
    columns->addLayout(middle);
    fraGold = Frame(this, QStringLiteral("fraGold"), QStringLiteral("Gold Specifications:"));
    auto* gold = new QVBoxLayout(fraGold);
    fraColor = Frame(fraGold, QStringLiteral("fraColor"), QStringLiteral("Color:"));
    txtColor = stones::OtherTextBox(fraColor, kTextLength, QStringLiteral("txtColor"));
    btnColor = OptionFrame(this, fraColor, QStringLiteral("btnColor"), MetalColorCaptions(), InIndexOrder(6),
                           kOtherMetalColor, txtColor, &numCurColor, 3);
    gold->addWidget(fraColor);
    fraPurity = Frame(fraGold, QStringLiteral("fraPurity"), QStringLiteral("Purity:"));
    auto* purity = new QVBoxLayout(fraPurity);
    lblPurity = new QLabel(fraPurity);
    lblPurity->setObjectName(QStringLiteral("lblPurity"));
    lblPurity->setAlignment(Qt::AlignCenter);
    purity->addWidget(lblPurity);
    HScrollPurity = new QScrollBar(Qt::Horizontal, fraPurity);
    HScrollPurity->setObjectName(QStringLiteral("HScrollPurity"));
    HScrollPurity->setRange(kMinPurity, kMaxPurity);
    HScrollPurity->setSingleStep(1);
    HScrollPurity->setPageStep(2);
    purity->addWidget(HScrollPurity);
    connect(HScrollPurity, &QScrollBar::valueChanged, this, &frmMetal::HScrollPurity_Change);
    gold->addWidget(fraPurity);
    // Without this the condition frame below would move each time the gold frame is shown or
    // hidden.
    stones::KeepPlaceWhenHidden(fraGold);
    fraGold->hide();
    middle->addWidget(fraGold);

    fraCondition = Frame(this, QStringLiteral("fraCondition"), QStringLiteral("Condition:"));
    txtCondition = stones::OtherTextBox(fraCondition, kTextLength, QStringLiteral("txtCondition"));
    btnCondition = OptionFrame(this, fraCondition, QStringLiteral("btnCondition"), MetalConditionCaptions(),
                               ConditionScreenOrder(), kOtherCondition, txtCondition, &numCurCondition, 4);
    middle->addWidget(fraCondition);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);
    fraFinish = Frame(this, QStringLiteral("fraFinish"), QStringLiteral("Finish:"));
    txtFinish = stones::OtherTextBox(fraFinish, kTextLength, QStringLiteral("txtFinish"));
    btnFinish = OptionFrame(this, fraFinish, QStringLiteral("btnFinish"), MetalFinishCaptions(), InIndexOrder(9),
                            kOtherFinish, txtFinish, &numCurFinish);
    right->addWidget(fraFinish);
    fraMethod = Frame(this, QStringLiteral("fraMethod"), QStringLiteral("Manufacturing:"));
    txtMethod = stones::OtherTextBox(fraMethod, kMethodLength, QStringLiteral("txtMethod"));
    btnMethod = OptionFrame(this, fraMethod, QStringLiteral("btnMethod"), MetalMethodCaptions(), MethodScreenOrder(),
                            kOtherMethod, txtMethod, &numCurMethod);
    right->addWidget(fraMethod);
    right->addStretch(1);

    auto* bottom = new QHBoxLayout;
    root->addLayout(bottom);
    fraDesc = Frame(this, QStringLiteral("fraDesc"), QStringLiteral("Additional Description:"));
    auto* desc = new QVBoxLayout(fraDesc);
    txtDesc = new QPlainTextEdit(fraDesc);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDesc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtDesc->setFixedHeight(70);
    // QPlainTextEdit has no length limit of its own, unlike the single-line boxes.
    platform::ui::SetMaxLength(txtDesc, kDescLength);
    desc->addWidget(txtDesc);
    bottom->addWidget(fraDesc, 1);

    auto* buttons = new QVBoxLayout;
    bottom->addLayout(buttons);
    buttons->addStretch(1);
    cmdInstrument = new QPushButton(QStringLiteral("&Instruments used..."), this);
    cmdInstrument->setObjectName(QStringLiteral("cmdInstrument"));
    buttons->addWidget(cmdInstrument);
    auto* row2 = new QHBoxLayout;
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    row2->addWidget(cmdCancel);
    row2->addWidget(cmdOK);
    buttons->addLayout(row2);
    connect(cmdInstrument, &QPushButton::clicked, this, &frmMetal::cmdInstrument_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmMetal::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMetal::cmdCancel_Click);
    platform::ui::SetDefaultButton(this, cmdOK);
    platform::ui::SetCancelButton(this, cmdCancel);
    // Enter has to make a new line in the description, so cmdOK must not act as the default button
    // while the cursor is there.
    platform::ui::SuspendDefaultWhileFocused(this, txtDesc);

    // The gold frame keeps its place, so the window has one size whatever is ticked.
    fraGold->show();
    // Taken last, when all widgets are in their layouts; a control added after this would not
    // enlarge the window.
    setFixedSize(sizeHint());
    fraGold->hide();
}

void frmMetal::Load()
{
    LoadData();
}

// Copies curMetal into the controls. The indexes are cleared first and then filled by the choices
// made below, so the order of the steps matters.
void frmMetal::LoadData()
{
    // -1 means no choice. Clearing after the choose calls would throw away the indexes they have
    // just set, and nothing else here sets them.
    numCurColor = numCurCondition = numCurFinish = numCurMethod = numCurTestedStamped = numCurPrimaryMetal = -1;
    const MetalEntries stored = LoadMetalEntries(curMetal);
    txtMetal->setText(stored.txtMetal);
    for (int i = 0; i < kMetalCount; ++i)
        platform::ui::SetCheckValue(chkMetal[i], stored.ticked[static_cast<std::size_t>(i)] ? 1 : 0);
    // A negative index means nothing was stored, and then no button is chosen and the member stays
    // at -1. The primary metal below is treated alike.
    if (stored.testedStamped >= 0)
        btnTestedStamped->choose(stored.testedStamped);
    if (stored.primary >= 0)
        btnPrimaryMetal->choose(stored.primary);
    ChooseStored(btnColor, stored.color.index, txtColor, kOtherMetalColor, stored.color.other);
    HScrollPurity->setValue(stored.purity);
    // QScrollBar sends valueChanged only when the value really changes. If the stored purity
    // equals the current position, setValue is silent and the label would keep its old or empty
    // text without this call.
    HScrollPurity_Change();
    ChooseStored(btnCondition, stored.condition.index, txtCondition, kOtherCondition, stored.condition.other);
    ChooseStored(btnFinish, stored.finish.index, txtFinish, kOtherFinish, stored.finish.other);
    ChooseStored(btnMethod, stored.method.index, txtMethod, kOtherMethod, stored.method.other);
    txtDesc->setPlainText(stored.description);
}

// Shows or hides what depends on a metal box. Boxes with a tag other than "gold" or "other" need
// nothing here, as their tick is read later by Entries.
void frmMetal::chkMetal_Click(int index)
{
    const QString tag = platform::ui::Tag(chkMetal[index]);
    const bool ticked = platform::ui::CheckValue(chkMetal[index]) == 1;
    if (tag == QLatin1String("gold")) {
        // Judged from all entries and not from the clicked box alone, so the rule for showing the
        // gold frame stays in GoldShown.
        fraGold->setVisible(GoldShown(Entries()));
    } else if (tag == QLatin1String("other")) {
        // Hiding the box does not empty it: the text is back when "other" is ticked again, and
        // Entries reads it even while hidden.
        txtMetal->setVisible(ticked);
        // Focus moves only when the form is on screen, so a tick set beforehand does not claim it.
        if (ticked && isVisible())
            txtMetal->setFocus();
    }
}

void frmMetal::HScrollPurity_Change()
{
    lblPurity->setText(PurityText(HScrollPurity->value()));
}

// Takes a snapshot of the controls without judging it. Texts of "other" boxes and the purity are
// included even when hidden or not chosen, so whoever uses the result must look at the index or
// tick first.
MetalEntries frmMetal::Entries() const
{
    MetalEntries e;
    for (int i = 0; i < kMetalCount; ++i)
        e.ticked[static_cast<std::size_t>(i)] = platform::ui::CheckValue(chkMetal[i]) == 1;
    e.txtMetal = txtMetal->text();
    e.testedStamped = numCurTestedStamped;
    e.primary = numCurPrimaryMetal;
    e.color = {numCurColor, txtColor->text()};
    // The scroll bar's range of kMinPurity to kMaxPurity bounds the value before it is narrowed.
    e.purity = static_cast<int16_t>(HScrollPurity->value());
    e.condition = {numCurCondition, txtCondition->text()};
    e.finish = {numCurFinish, txtFinish->text()};
    e.method = {numCurMethod, txtMethod->text()};
    e.description = txtDesc->toPlainText();
    return e;
}

// Compares with curMetal as it stands at the call; LoadData keeps no copy of its own, so a change
// made to the record elsewhere counts as well.
bool frmMetal::IsDataChanged() const
{
    return MetalEntriesChanged(Entries(), curMetal);
}

// The field checks come first, and a failure ends the validation before any spell check.
bool frmMetal::ValidateData()
{
    if (!RunChecks(this, MetalChecks(Entries())))
        return false;
    // The spell check runs only for a description that differs from the record. It therefore has
    // to come before SaveData: once curMetal holds the new text, the two are equal and the check
    // is skipped.
    return txtDesc->toPlainText() == curMetal.txtDesc || appshell::SpellCheckTextBox(txtDesc);
}

// Reads the controls afresh, so text altered during ValidateData is what gets stored. It checks
// nothing itself.
void frmMetal::SaveData()
{
    StoreMetalEntries(Entries(), curMetal);
}

// The members are filled by position: validate, changed, save. The first two have the same
// signature, so swapping them would still compile. The lambdas hold this, so the editor must not
// outlive the form.
stones::StepEditor frmMetal::Editor()
{
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

// Goes to the instruments form without validating or saving; the entries stay in the controls.
void frmMetal::cmdInstrument_Click()
{
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
}

// The form closes only when AcceptStep reports success; otherwise it stays open with the entries
// untouched by this method.
void frmMetal::cmdOK_Click()
{
    if (stones::AcceptStep(Editor(), appraisaldb::numDataChanged))
        appshell::CloseFormOK();
}

void frmMetal::cmdCancel_Click()
{
    stones::CancelStep(Editor());
}

} // namespace items
