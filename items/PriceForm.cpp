/*
 * Shows one component's price block, recomputes it while the user types and writes it back on OK.
 * The constructor builds the widgets from the kind's method table; LoadData later fills them from
 * StoredBlock. From then on each change of method, cost, discount or markup runs RecalcPrice,
 * which keeps the amounts in members that BlockToStore reads. numLoading is true from Load to
 * Activate, so that filling the entries sets off neither a recomputation nor a move of the focus.
 * OK validates, compares and saves in that order, and Cancel uses the same comparison to decide
 * whether to ask.
 */
#include "items/PriceForm.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/system/Desktop.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "settings/SettingsDb.h"
#include "settings/values/SettingsValues.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace items {

namespace {

// Makes an entry whose keys are checked against the text already in it; a key that is turned down
// is passed on as 0. The length limit also holds for text set by code, so LoadData can show no
// more than maxLength characters.
QLineEdit* NumericEntry(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setAlignment(Qt::AlignRight);
    platform::ui::SetSelectAllOnFocus(box);
    platform::ui::OnKeyPress(box, [box](int keyAscii) {
        return appshell::IsNumericKey(box->text(), static_cast<int16_t>(keyAscii), true) ? keyAscii : 0;
    });
    return box;
}

// Makes the sunken, right-aligned label for a computed amount. The user cannot edit it, and the
// minimum width keeps the column from shrinking around a short amount.
QLabel* Panel(QWidget* parent, const QString& name)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panel->setMinimumWidth(110);
    return panel;
}

} // namespace

// kind_ is set before build() runs, which needs it to choose the methods and buttons. No record is
// read yet; that waits for Load.
PriceForm::PriceForm(const QString& formName, PriceKind kind, const QString& caption) : Form(formName), kind_(kind)
{
    setCaption(caption);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);
    build();
}

void PriceForm::build()
{
    auto* root = new QVBoxLayout(this);
    // The window follows the layout's size hint and cannot be resized, so a widget that gave up
    // its space when hidden would make the window jump.
    root->setSizeConstraint(QLayout::SetFixedSize);

    headingRow = new QHBoxLayout;
    lblHeading = new QLabel(QStringLiteral("Enter price/value information for"), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    QFont bold = lblHeading->font();
    bold.setBold(true);
    lblHeading->setFont(bold);
    headingRow->addWidget(lblHeading);
    root->addLayout(headingRow);

    summaryRows = new QGridLayout;
    summaryRows->setHorizontalSpacing(12);
    auto* summaryLine = new QHBoxLayout;
    summaryLine->addLayout(summaryRows);
    summaryLine->addStretch(1);
    root->addLayout(summaryLine);

    auto* frames = new QHBoxLayout;
    root->addLayout(frames);

    fraMethod = new QGroupBox(QStringLiteral("Select Pricing Method:"), this);
    fraMethod->setObjectName(QStringLiteral("fraMethod"));
    auto* methods = new QVBoxLayout(fraMethod);
    // btnPrice_Click empties the cost entry, so a click on the option already chosen must not
    // reach it, or the typed cost would be lost.
    btnPrice = new platform::ui::OptionGroup(QStringLiteral("btnPrice"),
                                             platform::ui::OptionGroup::ClickOnChosen::Ignore, this);
    for (const PriceMethod& method : PriceMethods(kind_)) {
        auto* option = new QRadioButton(method.caption, fraMethod);
        platform::ui::SetTag(option, method.tag);
        // The group is keyed by the method's code, not by its place on the screen, so
        // btnPrice_Click gets a code it can look up directly.
        btnPrice->add(option, method.code);
        methods->addWidget(option);
        // These labels are never shown. They hold each method's structure text by code until
        // btnPrice_Click copies it into lblCostPrice.
        auto* structure = lblPriceStructure.add(method.code, new QLabel(method.structureLabel, this));
        structure->hide();
    }
    methods->addStretch(1);
    connect(btnPrice, &platform::ui::OptionGroup::Click, this, &PriceForm::btnPrice_Click);
    frames->addWidget(fraMethod, 0, Qt::AlignTop);

    fraStructure = new QGroupBox(QStringLiteral("Enter Pricing Structure:"), this);
    fraStructure->setObjectName(QStringLiteral("fraStructure"));
    auto* structure = new QGridLayout(fraStructure);
    // Column 0 holds captions, 1 the currency symbol, 2 the entries, 3 and 4 the totals. Counting
    // the rows closes the gap for kinds without the paste buttons: the "Total" heading is in row 1
    // with them and in row 0 without.
    int row = 0;
    if (HasPricePaste(kind_)) {
        cmdTheGuide = new QPushButton(QStringLiteral("Go to Pricing &System"), fraStructure);
        cmdTheGuide->setObjectName(QStringLiteral("cmdTheGuide"));
        cmdPrice = new QPushButton(QStringLiteral("&Paste Price"), fraStructure);
        cmdPrice->setObjectName(QStringLiteral("cmdPrice"));
        auto* top = new QHBoxLayout;
        top->addWidget(cmdTheGuide);
        top->addWidget(cmdPrice);
        top->addStretch(1);
        structure->addLayout(top, row++, 0, 1, 5);
        connect(cmdTheGuide, &QPushButton::clicked, this, &PriceForm::cmdTheGuide_Click);
        connect(cmdPrice, &QPushButton::clicked, this, &PriceForm::cmdPrice_Click);
    }
    auto* total = new QLabel(QStringLiteral("Total"), fraStructure);
    total->setObjectName(QStringLiteral("lblTotal"));
    total->setAlignment(Qt::AlignCenter);
    structure->addWidget(total, row++, 3, 1, 2);

    auto* costCaption = new QLabel(QStringLiteral("Cost/Wholesale price"), fraStructure);
    lblCostPrice = new QLabel(fraStructure);
    lblCostPrice->setObjectName(QStringLiteral("lblCostPrice"));
    auto* costLabels = new QVBoxLayout;
    costLabels->setSpacing(0);
    costLabels->addWidget(costCaption);
    costLabels->addWidget(lblCostPrice);
    // Reserves room for the longest structure text. The label is empty until a method is chosen,
    // and the columns beside it would otherwise shift with each choice.
    lblCostPrice->setMinimumWidth(
        lblCostPrice->fontMetrics().horizontalAdvance(QStringLiteral("(of entire quantity):")));
    structure->addLayout(costLabels, row, 0);
    structure->addWidget(lblCurrency.add(0, new QLabel(fraStructure)), row, 1, Qt::AlignRight);
    txtCostPrice = NumericEntry(fraStructure, QStringLiteral("txtCostPrice"), 10);
    structure->addWidget(txtCostPrice, row, 2);
    pnlCostPrice = Panel(fraStructure, QStringLiteral("pnlCostPrice"));
    structure->addWidget(pnlCostPrice, row++, 3, 1, 2);

    // A percent row: the entry with "%" after it, its amount under "Total".
    auto percentRow = [&](const QString& caption, const QString& entry, const QString& panel, QLineEdit*& box,
                          QLabel*& amount) {
        structure->addWidget(new QLabel(caption, fraStructure), row, 0);
        // box and amount are references to the form's members, so this helper sets txtDiscount and
        // pnlDiscount on one call and txtMarkup and pnlMarkup on the other.
        box = NumericEntry(fraStructure, entry, 5);
        auto* line = new QHBoxLayout;
        line->addWidget(box);
        line->addWidget(new QLabel(QStringLiteral("%"), fraStructure));
        structure->addLayout(line, row, 2);
        amount = Panel(fraStructure, panel);
        structure->addWidget(amount, row++, 3, 1, 2);
    };
    percentRow(QStringLiteral("Discount/Deduction:"), QStringLiteral("txtDiscount"), QStringLiteral("pnlDiscount"),
               txtDiscount, pnlDiscount);
    percentRow(QStringLiteral("Markup:"), QStringLiteral("txtMarkup"), QStringLiteral("pnlMarkup"), txtMarkup,
               pnlMarkup);

    structure->addWidget(new QLabel(QStringLiteral("Retail price (of entire item):"), fraStructure), row, 0, 1, 2);
    pnlRetailPrice = Panel(fraStructure, QStringLiteral("pnlRetailPrice"));
    // This row breaks the column pattern: the computed value stands in the entry column, and the
    // override with its currency symbol under "Total".
    structure->addWidget(pnlRetailPrice, row, 2);
    structure->addWidget(lblCurrency.add(1, new QLabel(fraStructure)), row, 3, Qt::AlignRight);
    txtRetailPrice = NumericEntry(fraStructure, QStringLiteral("txtRetailPrice"), 10);
    structure->addWidget(txtRetailPrice, row++, 4);
    auto* overrideLabel = new QLabel(QStringLiteral("(manual override)"), fraStructure);
    structure->addWidget(overrideLabel, row++, 4, Qt::AlignHCenter);
    // Stays hidden until btnPrice_Click gets a method that is priced.
    fraStructure->hide();
    frames->addWidget(fraStructure, 0, Qt::AlignTop);
    // The form keeps its size whether the structure shows or not.
    fraStructure->setMinimumSize(fraStructure->sizeHint());
    QSizePolicy keep = fraStructure->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    fraStructure->setSizePolicy(keep);

    // txtRetailPrice is left out because ComputePrice does not use the override; its text is read
    // when the block to store is put together.
    connect(txtCostPrice, &QLineEdit::textChanged, this, &PriceForm::txtCostPrice_Change);
    connect(txtDiscount, &QLineEdit::textChanged, this, &PriceForm::txtDiscount_Change);
    connect(txtMarkup, &QLineEdit::textChanged, this, &PriceForm::txtMarkup_Change);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOk = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    picCalculator = new QToolButton(this);
    picCalculator->setObjectName(QStringLiteral("picCalculator"));
    picCalculator->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    picCalculator->setIconSize(QSize(28, 28));
    picCalculator->setAutoRaise(true);
    picCalculator->setToolTip(QStringLiteral("Calculator"));
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOk);
    buttons->addSpacing(24);
    buttons->addWidget(picCalculator);
    root->addLayout(buttons);
    platform::ui::SetDefaultButton(this, cmdOk);
    platform::ui::SetCancelButton(this, cmdCancel);
    connect(cmdCancel, &QPushButton::clicked, this, &PriceForm::cmdCancel_Click);
    connect(cmdOk, &QPushButton::clicked, this, &PriceForm::cmdOk_Click);
    connect(picCalculator, &QToolButton::clicked, this, &PriceForm::picCalculator_Click);
}

// Each call adds its pair below the earlier rows. The returned label is empty and is for the
// caller to fill; the caption's object name is the given name with "Caption" after it.
QLabel* PriceForm::AddSummaryRow(const QString& name, const QString& caption)
{
    const int row = summaryRows->rowCount();
    auto* label = new QLabel(caption, this);
    label->setObjectName(name + QStringLiteral("Caption"));
    auto* value = new QLabel(this);
    value->setObjectName(name);
    summaryRows->addWidget(label, row, 0);
    summaryRows->addWidget(value, row, 1);
    return value;
}

void PriceForm::Load()
{
    // Must be set before LoadData, whose setText calls raise textChanged and would recompute from
    // half-filled entries.
    numLoading = true;
    LoadData();
}

void PriceForm::Activate()
{
    numLoading = false;
}

// The order matters: the weight option and the stored method are settled first, then the method is
// chosen, then the texts are filled in, and the amounts are computed once at the end.
void PriceForm::LoadData()
{
    numPriceType = kNoMethod;
    FillSummary();
    if (HasWeightMethod(kind_)) {
        const PriceBasis basis = Basis();
        // Code 0 is "By weight" for the kinds that get here; it cannot be chosen without a weight
        // to multiply by.
        btnPrice->option(0)->setEnabled(basis.totalWeight > 0);
        PriceBlock stored = StoredBlock();
        const int16_t method = MethodOnOpening(kind_, stored.numType_Of_Price, basis.totalWeight);
        if (method != stored.numType_Of_Price) {
            stored.numType_Of_Price = method;
            // The corrected method goes into the record at once. Otherwise IsDataChanged would see
            // the stored 0 against the form's -1 and Cancel would ask about a change the user
            // never made.
            StoreBlock(stored);
        }
    }
    const PriceBlock stored = StoredBlock();
    numPriceType = stored.numType_Of_Price;
    // With no stored method there is no option to choose, so none is marked and the pricing
    // structure stays hidden.
    if (FindPriceMethod(kind_, numPriceType)) {
        btnPrice->choose(numPriceType);
    }
    lblCurrency[0]->setText(appshell::txtCurrencySymbol);
    lblCurrency[1]->setText(appshell::txtCurrencySymbol);
    // The texts have to follow the choice of method, because btnPrice_Click clears the cost entry.
    txtCostPrice->setText(stored.txtCost_Price);
    txtDiscount->setText(stored.txtDiscount);
    txtMarkup->setText(stored.txtMarkup);
    txtRetailPrice->setText(stored.txtRetail_Price);
    // The change handlers did nothing while loading, so this call brings the amounts and panels in
    // line with the entries.
    RecalcPrice();
}

// Gathers the entries as typed, without parsing, so that computing, checking and storing work on
// the same values. The order must match the fields of PriceEntries.
PriceEntries PriceForm::Entries() const
{
    return {numPriceType, txtCostPrice->text(), txtDiscount->text(), txtMarkup->text(), txtRetailPrice->text()};
}

// Weight and quantity are asked for again on each run. The members keep the unformatted amounts
// for BlockToStore; FormatMoney affects only the panels. pnlRetailPrice shows the computed value
// even when an override is typed.
void PriceForm::RecalcPrice()
{
    const PriceAmounts amounts = ComputePrice(kind_, Entries(), Basis(), settings::numValueRoundingFactor);
    numCostTotal = amounts.costTotal;
    numDiscountAmount = amounts.discountAmount;
    numMarkupAmount = amounts.markupAmount;
    numRetailValue = amounts.retailValue;
    pnlCostPrice->setText(appshell::FormatMoney(numCostTotal));
    pnlDiscount->setText(appshell::FormatMoney(numDiscountAmount));
    pnlMarkup->setText(appshell::FormatMoney(numMarkupAmount));
    pnlRetailPrice->setText(appshell::FormatMoney(numRetailValue));
}

// Uses the amounts of the last RecalcPrice, so whatever changes the method, cost, discount or
// markup has to recompute before this is called.
PriceBlock PriceForm::BlockToStore() const
{
    return PriceBlockToStore(Entries(), {numCostTotal, numDiscountAmount, numMarkupAmount, numRetailValue});
}

// Can be true though nobody typed anything: if the weight or quantity has changed since the last
// save, LoadData has already computed new amounts. OK then saves them, and Cancel asks first.
bool PriceForm::IsDataChanged() const
{
    return PriceBlockChanged(StoredBlock(), BlockToStore());
}

bool PriceForm::ValidateData()
{
    const PriceCheck check = CheckPriceEntries(Entries());
    if (check == PriceCheck::Ok) {
        return true;
    }
    appshell::ShowWarning(PriceCheckKey(check), QString());
    if (check == PriceCheck::NoCost) {
        // The cost entry can take the focus here, since NoCost arises only under a priced method,
        // whose structure is visible.
        txtCostPrice->setFocus();
    }
    return false;
}

void PriceForm::SaveData()
{
    StoreBlock(BlockToStore());
}

void PriceForm::btnPrice_Click(int16_t index)
{
    const PriceMethod* method = FindPriceMethod(kind_, index);
    if (!method) {
        return;
    }
    // Set before the cost is cleared, because clearing it can run RecalcPrice, which reads this
    // member through Entries().
    numPriceType = index;
    lblCostPrice->setText(lblPriceStructure[index]->text());
    // The tag "other" marks the method that prices nothing, so its entries are hidden. Their
    // texts, apart from the cost, are not cleared and show again under another method.
    fraStructure->setVisible(method->tag != QLatin1String("other"));
    // A cost typed for one basis would mean something else under the next, such as a price per
    // carat taken as the price of all stones.
    txtCostPrice->clear();
    // An emptied entry raises no change when it was empty already; the amounts are all 0 then too.
    if (!numLoading) {
        RecalcPrice();
    }
    // The button exists only for kinds with HasPricePaste. It works for the one method tagged
    // "none": by weight for stones, for each pearl for pearls.
    if (cmdPrice) {
        cmdPrice->setEnabled(method->tag == QLatin1String("none"));
    }
    // Under kDoNotPrice the cost entry is hidden and could not take the focus.
    if (!numLoading && index != kDoNotPrice) {
        txtCostPrice->setFocus();
    }
}

// The discount and markup handlers come through here too, so this one test silences all three
// while loading.
void PriceForm::txtCostPrice_Change()
{
    if (!numLoading) {
        RecalcPrice();
    }
}

void PriceForm::txtDiscount_Change()
{
    txtCostPrice_Change();
}

void PriceForm::txtMarkup_Change()
{
    txtCostPrice_Change();
}

void PriceForm::cmdPrice_Click()
{
    // Nothing is recomputed here: a new text in the entry raises textChanged, which does it.
    appshell::PasteNumber(txtCostPrice, true);
}

// An empty command gives the warning "Prc6". An address that cannot be opened gives "Prc7" along
// with the command, so the user sees which setting failed.
void OpenPricingGuide(const QString& command)
{
    switch (PricingGuideAction(command)) {
    case GuideAction::NotConfigured:
        appshell::ShowWarning(QStringLiteral("Prc6"), QString());
        break;
    case GuideAction::OpenAddress:
        if (!platform::system::OpenDocument(command)) {
            appshell::ShowWarning(QStringLiteral("Prc7"), command);
        }
        break;
    case GuideAction::RunProgram:
        appshell::RunProgram(command);
        break;
    }
}

void PriceForm::cmdTheGuide_Click()
{
    OpenPricingGuide(settings::ReadGuidePathIfAny());
}

void PriceForm::picCalculator_Click()
{
    appshell::StartCalculator();
}

// A failed check leaves the form open with its entries untouched. An unchanged block closes the
// form without writing the record or setting numDataChanged.
void PriceForm::cmdOk_Click()
{
    if (!ValidateData()) {
        return;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    if (IsDataChanged()) {
        appraisaldb::numDataChanged = platform::basic::kFlagTrue;
        SaveData();
    }
    appshell::CloseFormOK();
}

// Nothing has to be undone on Cancel, because typed values stay in the entries until SaveData. If
// the user declines at the question, the form stays open.
void PriceForm::cmdCancel_Click()
{
    if (IsDataChanged() && !appshell::ConfirmCancelChanges()) {
        return;
    }
    appshell::CloseFormCancel();
}

} // namespace items
