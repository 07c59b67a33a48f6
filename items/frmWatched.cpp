/*
 * Builds the first watch page in code and moves its values between the widgets and the shared
 * record curWatch. LoadData fills the page from the record; clicks then change only the numCur
 * numbers and the widgets, and the record stays as it was until SaveData writes it. Next and
 * Cancel both work through Editor(), which bundles the check, the comparison and the save. Whether
 * the cover panel is hidden is part of the page's state: the check and the save both read it.
 */
#include "items/frmWatched.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "items/ItemStepQuantity.h"
#include "items/WatchFormParts.h"
#include "items/WatchRules.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/OptionGroup.h"
#include "settings/values/SettingsValues.h"

#include <QCheckBox>
#include <QComboBox>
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

using appraisaldb::curWatch;
using platform::ui::IsBlank;
using platform::ui::OptionGroup;

// The form is the parent and so owns the frame; the caller still has to put it into a layout.
QGroupBox* Frame(QWidget* form, const QString& name, const QString& title)
{
    auto* frame = new QGroupBox(title, form);
    frame->setObjectName(name);
    return frame;
}

// The length limit holds for typing and pasting, so the text SaveData takes from these boxes is
// already bounded.
QLineEdit* TextBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    platform::ui::SetSelectAllOnFocus(box);
    return box;
}

// A choice pair of the page as stored.
void StorePair(const OptionGroup* group, int16_t index, const QLineEdit* otherBox, int16_t& num, QString& txt)
{
    // The index goes in as it is, -1 included when nothing is chosen; the text is worked out from
    // the caption or, for the "other" option, from what was typed.
    num = index;
    txt = ChoiceText(index, IsOtherOption(group, index), OptionCaption(group, index), otherBox->text());
}

// The counterpart of StorePair for the comparison: it hands on the typed text but no caption, and
// writes nothing.
bool PairDiffers(const OptionGroup* group, int16_t index, const QLineEdit* otherBox, int16_t num, const QString& txt)
{
    return ChoiceDiffers(index, IsOtherOption(group, index), otherBox->text(), num, txt);
}

} // namespace

// Each "other" text box is made before the rows of its group, because AddOptionRows and
// AddCheckRows take it as an argument. The numCur members are passed by address: apart from the
// reset in LoadData nothing else here sets them, the cover number excepted.
frmWatched::frmWatched() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Watch Attributes"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(Label0.add(0, new QLabel(QStringLiteral("Number of items of this type:"), this)));
    txtQuantity = TextBox(this, QStringLiteral("txtQuantity"), kWatchQuantityLength);
    txtQuantity->setFixedWidth(48);
    NumericKeysOnly(txtQuantity, false);
    quantityRow->addWidget(txtQuantity);
    quantityRow->addStretch(1);
    root->addLayout(quantityRow);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* middle = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);

    fraType = Frame(this, QStringLiteral("fraType"), QStringLiteral("Type:"));
    auto* typeGrid = new QGridLayout(fraType);
    txtType = stones::OtherTextBox(fraType, kWatchTextLength, QStringLiteral("txtType"));
    btnType = AddOptionRows(this, fraType, typeGrid, QStringLiteral("btnType"), WatchTypeCaptions(), InIndexOrder(5),
                            kOtherWatchType, txtType, &numCurType);
    // The tag, not the index, tells the click handlers which type has a cover; another type given
    // the same tag would show the panel with no change to them.
    platform::ui::SetTag(btnType->option(kPocketWatch), QStringLiteral("cover"));
    fraWithCover = new QWidget(fraType);
    fraWithCover->setObjectName(QStringLiteral("fraWithCover"));
    auto* coverLayout = new QVBoxLayout(fraWithCover);
    coverLayout->setContentsMargins(20, 0, 0, 0);
    btnCover = new OptionGroup(QStringLiteral("btnCover"), OptionGroup::ClickOnChosen::Ignore, this);
    const QStringList covers = WatchCoverCaptions();
    // The position in the caption list becomes the option's index and is what numWithCover stores,
    // so reordering the captions would change the meaning of saved records.
    for (int16_t i = 0; i < covers.size(); ++i) {
        auto* option = new QRadioButton(covers[i], fraWithCover);
        btnCover->add(option, i);
        coverLayout->addWidget(option);
    }
    // The panel comes and goes with the type while the form's size is set once at the end; holding
    // its place keeps the rows around it still.
    stones::KeepPlaceWhenHidden(fraWithCover);
    // Row 5 comes after the type indexes 0 to 4 listed above. A sixth type would need this row
    // moved down as well.
    typeGrid->addWidget(fraWithCover, 5, 0, 1, 2);
    // The cover options are added by hand and not through AddOptionRows, so their number has to be
    // kept by this connection.
    connect(btnCover, &OptionGroup::Click, this, [this](int16_t index) { numCurCover = index; });
    connect(btnType, &OptionGroup::Click, this, &frmWatched::btnType_Click);
    connect(btnType, &OptionGroup::DblClick, this, &frmWatched::btnType_DblClick);
    left->addWidget(fraType);

    fraBrand = Frame(this, QStringLiteral("fraBrand"), QStringLiteral("Brand:"));
    auto* brandLayout = new QGridLayout(fraBrand);
    lstBrand = new QComboBox(fraBrand);
    lstBrand->setObjectName(QStringLiteral("lstBrand"));
    lstBrand->setEditable(true);
    // A brand typed by hand is not added to the list when Enter is pressed; it still reaches the
    // record, since the save reads the current text and not a list index.
    lstBrand->setInsertPolicy(QComboBox::NoInsert);
    brandLayout->addWidget(lstBrand, 0, 0, 1, 2);
    brandLayout->addWidget(Label0.add(1, new QLabel(QStringLiteral("Model Number:"), fraBrand)), 1, 0);
    txtModel = TextBox(fraBrand, QStringLiteral("txtModel"), kWatchTextLength);
    brandLayout->addWidget(txtModel, 1, 1);
    brandLayout->addWidget(Label0.add(2, new QLabel(QStringLiteral("Serial Number:"), fraBrand)), 2, 0);
    txtSerial = TextBox(fraBrand, QStringLiteral("txtSerial"), kWatchTextLength);
    brandLayout->addWidget(txtSerial, 2, 1);
    left->addWidget(fraBrand);
    left->addStretch(1);

    fraSizeGender = Frame(this, QStringLiteral("fraSizeGender"), QStringLiteral("Size/Gender:"));
    auto* sizeGrid = new QGridLayout(fraSizeGender);
    txtSizeGender = stones::OtherTextBox(fraSizeGender, kWatchTextLength, QStringLiteral("txtSizeGender"));
    btnSizeGender =
        AddOptionRows(this, fraSizeGender, sizeGrid, QStringLiteral("btnSizeGender"), WatchSizeGenderCaptions(),
                      InIndexOrder(7), kOtherSizeGender, txtSizeGender, &numCurSizeGender);
    auto* diameterRow = new QHBoxLayout;
    diameterRow->addWidget(Label0.add(3, new QLabel(QStringLiteral("Diameter:"), fraSizeGender)));
    txtDiameter = TextBox(fraSizeGender, QStringLiteral("txtDiameter"), kWatchDiameterLength);
    txtDiameter->setFixedWidth(56);
    NumericKeysOnly(txtDiameter, true);
    diameterRow->addWidget(txtDiameter);
    diameterRow->addWidget(Label0.add(4, new QLabel(QStringLiteral("mm."), fraSizeGender)));
    diameterRow->addStretch(1);
    // Placed after the size indexes 0 to 6, so this row depends on the count of seven given above.
    sizeGrid->addLayout(diameterRow, 7, 0, 1, 2);
    middle->addWidget(fraSizeGender);

    fraDisplay = Frame(this, QStringLiteral("fraDisplay"), QStringLiteral("Display:"));
    auto* displayGrid = new QGridLayout(fraDisplay);
    txtDisplay = stones::OtherTextBox(fraDisplay, kWatchTextLength, QStringLiteral("txtDisplay"));
    AddCheckRows(fraDisplay, displayGrid, chkDisplay, CaptionList(appraisaldb::kWatchDisplayCaptions),
                 InIndexOrder(appraisaldb::kWatchDisplayCount), kOtherDisplay, txtDisplay);
    middle->addWidget(fraDisplay);
    middle->addStretch(1);

    fraShape = Frame(this, QStringLiteral("fraShape"), QStringLiteral("Shape:"));
    auto* shapeGrid = new QGridLayout(fraShape);
    txtShape = stones::OtherTextBox(fraShape, kWatchTextLength, QStringLiteral("txtShape"));
    btnShape = AddOptionRows(this, fraShape, shapeGrid, QStringLiteral("btnShape"), WatchShapeCaptions(),
                             InIndexOrder(6), kOtherWatchShape, txtShape, &numCurShape);
    right->addWidget(fraShape);
    fraCrystal = Frame(this, QStringLiteral("fraCrystal"), QStringLiteral("Crystal:"));
    auto* crystalGrid = new QGridLayout(fraCrystal);
    txtCrystal = stones::OtherTextBox(fraCrystal, kWatchTextLength, QStringLiteral("txtCrystal"));
    btnCrystal = AddOptionRows(this, fraCrystal, crystalGrid, QStringLiteral("btnCrystal"), WatchCrystalCaptions(),
                               InIndexOrder(5), kOtherCrystal, txtCrystal, &numCurCrystal);
    right->addWidget(fraCrystal);
    right->addStretch(1);

    for (QLineEdit* other : {txtType, txtSizeGender, txtShape, txtCrystal, txtDisplay})
        other->setMinimumWidth(110);

    stones::AddCancelNextRow(this, root, cmdCancel, cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &frmWatched::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWatched::cmdCancel_Click);
    // Comes last, because the size hint covers only what the layouts hold by then.
    setFixedSize(sizeHint());
}

void frmWatched::Load()
{
    LoadData();
}

// Only the visibility changes here. The cover picked earlier stays in numCurCover, so going to
// another type and back does not lose it.
void frmWatched::btnType_Click(int16_t index)
{
    fraWithCover->setVisible(platform::ui::Tag(btnType->option(index)) == QLatin1String("cover"));
}

// A double click on a type with a cover hides the panel again. The type stays chosen, but the
// check then asks for no cover and the save records none.
void frmWatched::btnType_DblClick(int16_t index)
{
    if (platform::ui::Tag(btnType->option(index)) == QLatin1String("cover"))
        fraWithCover->hide();
}

void frmWatched::LoadData()
{
    // Cleared first, so a stored value that chooses nothing leaves its number at -1 and not at
    // that of the watch shown before.
    numCurType = numCurCover = numCurSizeGender = numCurShape = numCurCrystal = -1;
    lstBrand->clear();
    const int brands = settings::ListEntryCount(settings::arrWatchBrands);
    for (int i = 0; i < brands; ++i) {
        const QString brand = platform::ui::TrimBlanks(settings::arrWatchBrands[i]);
        // Entries that are empty after trimming are skipped, so unused places in the brand
        // settings give no blank rows.
        if (!brand.isEmpty())
            lstBrand->addItem(brand);
    }
    lstBrand->model()->sort(0);
    txtQuantity->setText(curWatch.txtQuantity);
    ChooseStored(btnType, curWatch.numType, txtType, curWatch.txtType);
    // A stored number that the group does not have is passed over, leaving numCurCover at -1.
    if (curWatch.numWithCover >= 0 && btnCover->contains(curWatch.numWithCover))
        btnCover->choose(curWatch.numWithCover);
    // Has to follow the filling of the list: Qt makes the first item added to an empty combo box
    // the current one, and this puts the record's brand in its place. The box is editable, so a
    // brand missing from the list shows too.
    lstBrand->setCurrentText(curWatch.txtBrand);
    txtModel->setText(curWatch.txtModel);
    txtSerial->setText(curWatch.txtSerial);
    ChooseStored(btnSizeGender, curWatch.numSizeGender, txtSizeGender, curWatch.txtSizeGender);
    txtDiameter->setText(curWatch.txtDiameter);
    TickStoredList(chkDisplay, txtDisplay, kOtherDisplay, curWatch.arrWatchDisplays);
    ChooseStored(btnShape, curWatch.numShape, txtShape, curWatch.txtShape);
    ChooseStored(btnCrystal, curWatch.numCrystal, txtCrystal, curWatch.txtCrystal);
}

bool frmWatched::IsDataChanged() const
{
    // Texts are compared exactly as typed, with no trimming or parsing: a quantity changed from
    // "1" to "01" counts as a change though the number is the same.
    return txtQuantity->text() != curWatch.txtQuantity ||
           PairDiffers(btnType, numCurType, txtType, curWatch.numType, curWatch.txtType) ||
           numCurCover != curWatch.numWithCover || lstBrand->currentText() != curWatch.txtBrand ||
           txtModel->text() != curWatch.txtModel || txtSerial->text() != curWatch.txtSerial ||
           PairDiffers(btnSizeGender, numCurSizeGender, txtSizeGender, curWatch.numSizeGender,
                       curWatch.txtSizeGender) ||
           txtDiameter->text() != curWatch.txtDiameter ||
           TickedListDiffers(Ticks<appraisaldb::kWatchDisplayCount>(chkDisplay), kOtherDisplay, txtDisplay->text(),
                             curWatch.arrWatchDisplays) ||
           PairDiffers(btnShape, numCurShape, txtShape, curWatch.numShape, curWatch.txtShape) ||
           PairDiffers(btnCrystal, numCurCrystal, txtCrystal, curWatch.numCrystal, curWatch.txtCrystal);
}

// Stops at the first check that fails, so the user gets one message at a time, with the control
// concerned where there is a single one. Nothing is written to curWatch.
bool frmWatched::ValidateData()
{
    if (!CheckQuantity(txtQuantity->text(), txtQuantity))
        return false;
    // Tested before the "other" check, which uses the number as an option index.
    if (numCurType < 0)
        return Refuse(QStringLiteral("Wtp1"), nullptr);
    if (IsOtherOption(btnType, numCurType) && IsBlank(txtType->text()))
        return Refuse(QStringLiteral("Wtp2"), txtType);
    // isHidden tells whether the panel itself was hidden; isVisible would also be false while the
    // form is not on screen, and the cover check would be skipped.
    if (!fraWithCover->isHidden() && numCurCover < 0)
        return Refuse(QStringLiteral("Cvr1"), nullptr);
    if (IsBlank(lstBrand->currentText()))
        return Refuse(QStringLiteral("Brn1"), lstBrand);
    if (numCurSizeGender < 0)
        return Refuse(QStringLiteral("Wsg1"), nullptr);
    // The diameter may be left empty; only a filled box is parsed and held to the range.
    if (!txtDiameter->text().isEmpty() && !DiameterInRange(appshell::ParseLocaleNumber(txtDiameter->text())))
        return Refuse(QStringLiteral("Dia1"), txtDiameter, QStringLiteral("0.1 to 99.99"));
    if (IsOtherOption(btnSizeGender, numCurSizeGender) && IsBlank(txtSizeGender->text()))
        return Refuse(QStringLiteral("Wsg2"), txtSizeGender);
    if (!AnyTicked(chkDisplay))
        return Refuse(QStringLiteral("Dsp1"), chkDisplay[0]);
    if (platform::ui::CheckValue(chkDisplay[kOtherDisplay]) == 1 && IsBlank(txtDisplay->text()))
        return Refuse(QStringLiteral("Dsp2"), txtDisplay);
    if (numCurShape < 0)
        return Refuse(QStringLiteral("Shp1"), nullptr);
    if (IsOtherOption(btnShape, numCurShape) && IsBlank(txtShape->text()))
        return Refuse(QStringLiteral("Shp2"), txtShape);
    if (numCurCrystal < 0)
        return Refuse(QStringLiteral("Cry1"), nullptr);
    if (IsOtherOption(btnCrystal, numCurCrystal) && IsBlank(txtCrystal->text()))
        return Refuse(QStringLiteral("Cry2"), txtCrystal);
    // A missing model number is the one gap the user may accept. It is asked last, so the question
    // appears only when everything else has passed; answering no returns to the box.
    if (IsBlank(txtModel->text()) && !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Mdl1")))) {
        txtModel->setFocus();
        return false;
    }
    return true;
}

// Overwrites this page's fields without checking them, so ValidateData should have passed first.
void frmWatched::SaveData()
{
    curWatch.numQuantity = QuantityNumber(txtQuantity->text());
    curWatch.txtQuantity = txtQuantity->text();
    StorePair(btnType, numCurType, txtType, curWatch.numType, curWatch.txtType);
    if (!fraWithCover->isHidden()) {
        curWatch.numWithCover = numCurCover;
        curWatch.txtWithCover = numCurCover < 0 ? QString() : OptionCaption(btnCover, numCurCover);
    } else {
        // With the panel hidden the record's cover is wiped, so a watch changed from a pocket
        // watch to another type keeps no old cover.
        curWatch.numWithCover = -1;
        curWatch.txtWithCover.clear();
    }
    curWatch.txtBrand = lstBrand->currentText();
    curWatch.txtModel = txtModel->text();
    curWatch.txtSerial = txtSerial->text();
    StorePair(btnSizeGender, numCurSizeGender, txtSizeGender, curWatch.numSizeGender, curWatch.txtSizeGender);
    if (!txtDiameter->text().isEmpty()) {
        curWatch.txtDiameter = txtDiameter->text();
        curWatch.numDiameter = appshell::ParseLocaleNumber(txtDiameter->text());
    } else {
        curWatch.txtDiameter.clear();
        // -1 marks a diameter not given, which no accepted entry can be mistaken for. Otherwise
        // text and number are stored together, so both branches must set both.
        curWatch.numDiameter = -1;
    }
    // The list is built anew from the ticks, not merged, so a display that was unticked disappears
    // from the record.
    curWatch.arrWatchDisplays = TickedList(Ticks<appraisaldb::kWatchDisplayCount>(chkDisplay),
                                           appraisaldb::kWatchDisplayCaptions, kOtherDisplay, txtDisplay->text());
    StorePair(btnShape, numCurShape, txtShape, curWatch.numShape, curWatch.txtShape);
    StorePair(btnCrystal, numCurCrystal, txtCrystal, curWatch.numCrystal, curWatch.txtCrystal);
}

// The three functions capture this form by pointer, so the returned editor must not be used after
// the form is gone.
stones::StepEditor frmWatched::Editor()
{
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

void frmWatched::cmdOk_Click()
{
    // The page changes only when the step was accepted; a refusal leaves the user here with the
    // entries intact.
    if (stones::AcceptStep(Editor(), appraisaldb::numDataChanged))
        appshell::GoToForm(QStringLiteral("frmWatchColors"), -1);
}

void frmWatched::cmdCancel_Click()
{
    stones::CancelStep(Editor());
}

} // namespace items
