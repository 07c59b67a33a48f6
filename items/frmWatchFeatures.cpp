/*
 * Builds and runs the page for a watch's mechanism, features, stones and free description, which
 * edits the shared record curWatch. LoadData fills the controls from the record, and Editor passes
 * the check, compare and save methods to the step helpers behind Next and Cancel. The jewel count
 * belongs to one mechanism only: the click handlers show or hide its frame, and SaveData stores a
 * count just when that frame is not hidden. Accepting this page closes the form instead of leading
 * to another page.
 */
#include "items/frmWatchFeatures.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "items/WatchFormParts.h"
#include "items/WatchRules.h"
#include "platform/ui/Blanks.h"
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
#include <QScrollBar>
#include <QVBoxLayout>

namespace items {

namespace {

using appraisaldb::curWatch;
using appraisaldb::kWatchDiamondCount;
using appraisaldb::kWatchFeatureCount;
using appraisaldb::kWatchGemstoneCount;
using platform::ui::IsBlank;
using platform::ui::OptionGroup;

// Any check value other than 1 counts as not ticked.
bool IsTicked(const QCheckBox* box)
{
    return platform::ui::CheckValue(box) == 1;
}

} // namespace

frmWatchFeatures::frmWatchFeatures() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Features"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    root->addLayout(left);
    root->addLayout(middle);
    root->addLayout(right);

    fraMechanism = new QGroupBox(QStringLiteral("Mechanism:"), this);
    fraMechanism->setObjectName(QStringLiteral("fraMechanism"));
    auto* mechanismGrid = new QGridLayout(fraMechanism);
    // Created ahead of the option rows, because AddOptionRows takes the box as the text field of
    // the "other" mechanism.
    txtMechanism = stones::OtherTextBox(fraMechanism, kWatchTextLength, QStringLiteral("txtMechanism"));
    txtMechanism->setMinimumWidth(100);
    btnMechanism = AddOptionRows(this, fraMechanism, mechanismGrid, QStringLiteral("btnMechanism"), MechanismCaptions(),
                                 MechanismScreenOrder(), kOtherMechanism, txtMechanism, &numCurMechanism);
    // The tag marks the mechanism that has a jewel count; btnMechanism_Click and IsDataChanged
    // look for it and not for the index.
    platform::ui::SetTag(btnMechanism->option(kMechanical), QStringLiteral("jewels"));
    connect(btnMechanism, &OptionGroup::Click, this, &frmWatchFeatures::btnMechanism_Click);
    connect(btnMechanism, &OptionGroup::DblClick, this, &frmWatchFeatures::btnMechanism_DblClick);
    fraJewels = new QWidget(fraMechanism);
    fraJewels->setObjectName(QStringLiteral("fraJewels"));
    auto* jewelsLayout = new QGridLayout(fraJewels);
    jewelsLayout->setContentsMargins(0, 4, 0, 0);
    jewelsLayout->addWidget(Label0.add(0, new QLabel(QStringLiteral("Number of Jewels:"), fraJewels)), 0, 0, 1, 2);
    HScrollJewels = new QScrollBar(Qt::Horizontal, fraJewels);
    HScrollJewels->setObjectName(QStringLiteral("HScrollJewels"));
    // The bar starts at 0, so it cannot show the -1 that SaveData stores for a watch without a
    // jewel count.
    HScrollJewels->setRange(0, kJewelsMax);
    HScrollJewels->setSingleStep(1);
    HScrollJewels->setPageStep(2);
    HScrollJewels->setMinimumWidth(120);
    jewelsLayout->addWidget(HScrollJewels, 1, 0);
    lblJewels = new QLabel(QStringLiteral("00"), fraJewels);
    lblJewels->setObjectName(QStringLiteral("lblJewels"));
    // The text "00" is there to be measured: it reserves the width of two digits, so the label
    // does not grow when the value goes from 9 to 10.
    lblJewels->setMinimumWidth(lblJewels->sizeHint().width());
    jewelsLayout->addWidget(lblJewels, 1, 1);
    // Connected after lblJewels is created, since the handler writes to that label.
    connect(HScrollJewels, &QScrollBar::valueChanged, this, &frmWatchFeatures::HScrollJewels_Change);
    stones::KeepPlaceWhenHidden(fraJewels);
    fraJewels->hide();
    // Rows count from 0, so the number of options is the first row after them: four options fill
    // rows 0 to 3, and the jewels go in row 4.
    mechanismGrid->addWidget(fraJewels, static_cast<int>(MechanismScreenOrder().size()), 0, 1, 2);
    left->addWidget(fraMechanism);
    left->addStretch(1);
    cmdInstrument = new QPushButton(QStringLiteral("&Instruments used..."), this);
    cmdInstrument->setObjectName(QStringLiteral("cmdInstrument"));
    connect(cmdInstrument, &QPushButton::clicked, this, &frmWatchFeatures::cmdInstrument_Click);
    left->addWidget(cmdInstrument);
    stones::AddCancelNextRow(this, left, cmdCancel, cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &frmWatchFeatures::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWatchFeatures::cmdCancel_Click);

    fraFeatures = new QGroupBox(QStringLiteral("Features:"), this);
    fraFeatures->setObjectName(QStringLiteral("fraFeatures"));
    auto* featureGrid = new QGridLayout(fraFeatures);
    txtFeature = stones::OtherTextBox(fraFeatures, kWatchTextLength, QStringLiteral("txtFeature"));
    txtFeature->setMinimumWidth(100);
    const QStringList features = CaptionList(appraisaldb::kWatchFeatureCaptions);
    // Both calls add to the same chkFeature array and differ in the indexes they place and in the
    // grid column. Ticks can therefore read the features as one list, whichever column a box is
    // in.
    AddCheckRows(fraFeatures, featureGrid, chkFeature, features, FeatureLeftColumn(), kOtherFeature, txtFeature, 0);
    AddCheckRows(fraFeatures, featureGrid, chkFeature, features, FeatureRightColumn(), kOtherFeature, txtFeature, 1);
    middle->addWidget(fraFeatures);
    fraDesc = new QGroupBox(QStringLiteral("Additional Description:"), this);
    fraDesc->setObjectName(QStringLiteral("fraDesc"));
    auto* descLayout = new QVBoxLayout(fraDesc);
    txtDesc = new QPlainTextEdit(fraDesc);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDesc->setMinimumHeight(100);
    // QPlainTextEdit has no length limit of its own, unlike QLineEdit, so a helper has to enforce
    // it.
    platform::ui::SetMaxLength(txtDesc, kWatchDescriptionLength);
    descLayout->addWidget(txtDesc);
    middle->addWidget(fraDesc, 1);

    // Diamonds and coloured stones share one list of places, which is why both use
    // kOtherStonePlace; SaveData has to pass the same captions for both.
    const QStringList places = CaptionList(appraisaldb::kWatchStonePlaceCaptions);
    fraDiamonds = new QGroupBox(QStringLiteral("Diamonds:"), this);
    fraDiamonds->setObjectName(QStringLiteral("fraDiamonds"));
    auto* diamondGrid = new QGridLayout(fraDiamonds);
    txtDiamond = stones::OtherTextBox(fraDiamonds, kWatchTextLength, QStringLiteral("txtDiamond"));
    txtDiamond->setMinimumWidth(100);
    AddCheckRows(fraDiamonds, diamondGrid, chkDiamond, places, InIndexOrder(kWatchDiamondCount), kOtherStonePlace,
                 txtDiamond);
    right->addWidget(fraDiamonds);
    fraGemstomes = new QGroupBox(QStringLiteral("Colored Stones:"), this);
    fraGemstomes->setObjectName(QStringLiteral("fraGemstomes"));
    auto* gemGrid = new QGridLayout(fraGemstomes);
    txtGemstone = stones::OtherTextBox(fraGemstomes, kWatchTextLength, QStringLiteral("txtGemstone"));
    txtGemstone->setMinimumWidth(100);
    AddCheckRows(fraGemstomes, gemGrid, chkGemstone, places, InIndexOrder(kWatchGemstoneCount), kOtherStonePlace,
                 txtGemstone);
    right->addWidget(fraGemstomes);
    auto* note = Label0.add(
        1,
        new QLabel(QStringLiteral("Use VELOR's Diamonds and Gemstones sections to provide further description"), this));
    note->setWordWrap(true);
    // Reserves the height the wrapped text needs at 180 pixels, so the note is not cut off at a
    // width between that and its maximum of 220.
    note->setMinimumHeight(note->heightForWidth(180));
    note->setMaximumWidth(220);
    right->addWidget(note);
    right->addStretch(1);

    platform::ui::SuspendDefaultWhileFocused(this, txtDesc);
    setFixedSize(sizeHint());
}

void frmWatchFeatures::Load()
{
    LoadData();
}

// Choosing the tagged mechanism shows the jewel count, and choosing another hides it. The bar
// keeps its value while hidden, so coming back to the tagged option shows the earlier number.
void frmWatchFeatures::btnMechanism_Click(int16_t index)
{
    fraJewels->setVisible(platform::ui::Tag(btnMechanism->option(index)) == QLatin1String("jewels"));
}

// A double click clears the choice, so no mechanism is left for the jewel count to belong to.
void frmWatchFeatures::btnMechanism_DblClick(int16_t)
{
    fraJewels->hide();
}

void frmWatchFeatures::HScrollJewels_Change(int value)
{
    lblJewels->setText(QString::number(value));
}

void frmWatchFeatures::LoadData()
{
    // Starts from no choice, so that an index from an earlier load is not taken for the current
    // one while the stored mechanism is restored.
    numCurMechanism = -1;
    ChooseStored(btnMechanism, curWatch.numMechanism, txtMechanism, curWatch.txtMechanism);
    HScrollJewels->setValue(JewelsShown(curWatch.numJewels));
    // A scroll bar signals only a real change of value. When the bar already stands at 0 and 0 is
    // loaded, nothing is sent and the label would keep its "00", so the handler is called
    // directly.
    HScrollJewels_Change(HScrollJewels->value());
    TickStoredList(chkFeature, txtFeature, kOtherFeature, curWatch.arrWatchFeatures);
    TickStoredList(chkDiamond, txtDiamond, kOtherStonePlace, curWatch.arrWatchDiamonds);
    TickStoredList(chkGemstone, txtGemstone, kOtherStonePlace, curWatch.arrWatchGemstones);
    txtDesc->setPlainText(curWatch.txtDesc);
}

bool frmWatchFeatures::IsDataChanged() const
{
    if (ChoiceDiffers(numCurMechanism, IsOtherOption(btnMechanism, numCurMechanism), txtMechanism->text(),
                      curWatch.numMechanism, curWatch.txtMechanism))
        return true;
    // The count matters only while the tagged mechanism is chosen; a bar left at 17 under another
    // one is ignored. The test for 0 or more comes first, because -1 has no option whose tag could
    // be read. If the record holds -1, every position of the bar counts as a change, 0 included.
    if (numCurMechanism >= 0 && platform::ui::Tag(btnMechanism->option(numCurMechanism)) == QLatin1String("jewels") &&
        HScrollJewels->value() != curWatch.numJewels)
        return true;
    return TickedListDiffers(Ticks<kWatchFeatureCount>(chkFeature), kOtherFeature, txtFeature->text(),
                             curWatch.arrWatchFeatures) ||
           TickedListDiffers(Ticks<kWatchDiamondCount>(chkDiamond), kOtherStonePlace, txtDiamond->text(),
                             curWatch.arrWatchDiamonds) ||
           TickedListDiffers(Ticks<kWatchGemstoneCount>(chkGemstone), kOtherStonePlace, txtGemstone->text(),
                             curWatch.arrWatchGemstones) ||
           txtDesc->toPlainText() != curWatch.txtDesc;
}

// Stops at the first problem. A mechanism is required, whereas features and stones may be left
// empty; only a ticked "other" box without text is refused.
bool frmWatchFeatures::ValidateData()
{
    if (numCurMechanism < 0)
        return Refuse(QStringLiteral("Mcz1"), nullptr);
    if (IsOtherOption(btnMechanism, numCurMechanism) && IsBlank(txtMechanism->text()))
        return Refuse(QStringLiteral("Mcz2"), txtMechanism);
    if (IsTicked(chkFeature[kOtherFeature]) && IsBlank(txtFeature->text()))
        return Refuse(QStringLiteral("Fea1"), txtFeature);
    if (IsTicked(chkDiamond[kOtherStonePlace]) && IsBlank(txtDiamond->text()))
        return Refuse(QStringLiteral("Wda1"), txtDiamond);
    if (IsTicked(chkGemstone[kOtherStonePlace]) && IsBlank(txtGemstone->text()))
        return Refuse(QStringLiteral("Wgm1"), txtGemstone);
    // The spelling is checked last and only if the description differs from the record, so
    // unchanged text is not checked again. When the check returns false, the step is refused and
    // the focus goes back to the text.
    if (txtDesc->toPlainText() != curWatch.txtDesc && !appshell::SpellCheckTextBox(txtDesc)) {
        txtDesc->setFocus();
        return false;
    }
    return true;
}

void frmWatchFeatures::SaveData()
{
    curWatch.numMechanism = numCurMechanism;
    curWatch.txtMechanism = ChoiceText(numCurMechanism, IsOtherOption(btnMechanism, numCurMechanism),
                                       OptionCaption(btnMechanism, numCurMechanism), txtMechanism->text());
    // isHidden reports whether the frame itself was hidden, whatever the state of the form around
    // it, so it follows the last choice of mechanism. A hidden frame stores -1, which keeps "no
    // count" apart from a count of 0.
    curWatch.numJewels = fraJewels->isHidden() ? int16_t{-1} : static_cast<int16_t>(HScrollJewels->value());
    curWatch.arrWatchFeatures = TickedList(Ticks<kWatchFeatureCount>(chkFeature), appraisaldb::kWatchFeatureCaptions,
                                           kOtherFeature, txtFeature->text());
    curWatch.arrWatchDiamonds = TickedList(Ticks<kWatchDiamondCount>(chkDiamond), appraisaldb::kWatchStonePlaceCaptions,
                                           kOtherStonePlace, txtDiamond->text());
    curWatch.arrWatchGemstones =
        TickedList(Ticks<kWatchGemstoneCount>(chkGemstone), appraisaldb::kWatchStonePlaceCaptions, kOtherStonePlace,
                   txtGemstone->text());
    curWatch.txtDesc = txtDesc->toPlainText();
}

stones::StepEditor frmWatchFeatures::Editor()
{
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

// Leaves the page without using Editor, so this handler neither checks nor stores what has been
// entered.
void frmWatchFeatures::cmdInstrument_Click()
{
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
}

// The form closes only if the step was accepted; after a refusal it stays open with its entries.
void frmWatchFeatures::cmdOk_Click()
{
    if (stones::AcceptStep(Editor(), appraisaldb::numDataChanged))
        appshell::CloseFormOK();
}

void frmWatchFeatures::cmdCancel_Click()
{
    stones::CancelStep(Editor());
}

} // namespace items
