/*
 * Builds and runs a one-page form for a quantity and a free text description, both kept in the
 * shared record curMisc. Load copies the record into the controls; after that, edits live only in
 * the controls until SaveData writes them back. Next and Cancel do not call the check, change and
 * save methods themselves but pass them as a StepEditor to AcceptStep or CancelStep, and Next
 * closes the form only when AcceptStep returns true.
 */
#include "items/frmMiscItem.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "items/ItemStepQuantity.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/FormKeys.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace items {

namespace {

using appraisaldb::curMisc;

} // namespace

frmMiscItem::frmMiscItem() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Item Attributes"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    // add returns the label it stores, so the bold font can start from the label's own font and
    // keep its family and size.
    QFont heading = Label0.add(0, new QLabel(QStringLiteral("Enter attributes for the item(s)"), this))->font();
    heading.setBold(true);
    Label0[0]->setFont(heading);
    root->addWidget(Label0[0]);

    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(Label0.add(1, new QLabel(QStringLiteral("Number of items:"), this)));
    txtQuantity = new QLineEdit(this);
    txtQuantity->setObjectName(QStringLiteral("txtQuantity"));
    txtQuantity->setFixedWidth(48);
    platform::ui::SetMaxLength(txtQuantity, kMiscQuantityMaxLength);
    platform::ui::SetSelectAllOnFocus(txtQuantity);
    // Returns the key code if IsNumericKey accepts it next to the text already typed, and 0 if it
    // does not.
    platform::ui::OnKeyPress(txtQuantity, [this](int keyAscii) {
        return appshell::IsNumericKey(txtQuantity->text(), static_cast<int16_t>(keyAscii), false) ? keyAscii : 0;
    });
    quantityRow->addWidget(txtQuantity);
    quantityRow->addStretch(1);
    cmdInstrument = new QPushButton(QStringLiteral("&Instruments used..."), this);
    cmdInstrument->setObjectName(QStringLiteral("cmdInstrument"));
    quantityRow->addWidget(cmdInstrument);
    root->addLayout(quantityRow);

    fraDesc = new QGroupBox(QStringLiteral("Description:"), this);
    fraDesc->setObjectName(QStringLiteral("fraDesc"));
    auto* descLayout = new QVBoxLayout(fraDesc);
    txtDesc = new QPlainTextEdit(fraDesc);
    txtDesc->setObjectName(QStringLiteral("txtDesc"));
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDesc->setMinimumSize(420, 160);
    platform::ui::SetMaxLength(txtDesc, kMiscDescriptionMaxLength);
    descLayout->addWidget(txtDesc);
    root->addWidget(fraDesc);

    stones::AddCancelNextRow(this, root, cmdCancel, cmdOK);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter has to start a new line in the description, so the default button is suspended while
    // that box has the focus.
    platform::ui::SuspendDefaultWhileFocused(this, txtDesc);
    connect(cmdOK, &QPushButton::clicked, this, &frmMiscItem::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMiscItem::cmdCancel_Click);
    connect(cmdInstrument, &QPushButton::clicked, this, &frmMiscItem::cmdInstrument_Click);

    setFixedSize(sizeHint());
}

void frmMiscItem::Load()
{
    LoadData();
}

void frmMiscItem::LoadData()
{
    txtQuantity->setText(curMisc.txtQuantity);
    txtDesc->setPlainText(curMisc.txtDesc);
}

bool frmMiscItem::IsDataChanged() const
{
    return txtQuantity->text() != curMisc.txtQuantity || txtDesc->toPlainText() != curMisc.txtDesc;
}

bool frmMiscItem::ValidateData()
{
    if (!CheckQuantity(txtQuantity->text(), txtQuantity))
        return false;
    const QString description = txtDesc->toPlainText();
    if (platform::ui::IsBlank(description)) {
        appshell::ShowWarning(QStringLiteral("Des2"), QString());
        txtDesc->setFocus();
        return false;
    }
    // The comparison comes first so that a description equal to the stored one skips the spell
    // check; a failed check puts the focus back on the text.
    if (description != curMisc.txtDesc && !appshell::SpellCheckTextBox(txtDesc)) {
        txtDesc->setFocus();
        return false;
    }
    return true;
}

void frmMiscItem::SaveData()
{
    // The quantity is kept both as a number and as typed. IsDataChanged compares only the typed
    // form, so the two have to be written together.
    curMisc.numQuantity = QuantityNumber(txtQuantity->text());
    curMisc.txtQuantity = txtQuantity->text();
    curMisc.txtDesc = txtDesc->toPlainText();
}

stones::StepEditor frmMiscItem::Editor()
{
    // The lambdas capture this, so the editor must not outlive the form.
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

void frmMiscItem::cmdOK_Click()
{
    if (stones::AcceptStep(Editor(), appraisaldb::numDataChanged))
        appshell::CloseFormOK();
}

void frmMiscItem::cmdCancel_Click()
{
    stones::CancelStep(Editor());
}

void frmMiscItem::cmdInstrument_Click()
{
    // This handler opens the other form without saving first, so curMisc does not yet hold unsaved
    // edits.
    appshell::GoToForm(QStringLiteral("frmInstruments"), 0);
}

} // namespace items
