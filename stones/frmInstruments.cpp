/*
 * Shows a form of instrument check boxes with a free-text box and moves their state to and from
 * curJewelry. Load fills the controls from the record; after that the controls hold the working
 * state, and Choices() reads them back into an InstrumentChoices for the change test, the
 * validation and the save. The OK and Cancel handlers hand the same Editor() bundle to the shared
 * step helpers, and curJewelry keeps its stored list until SaveData runs.
 */
#include "stones/frmInstruments.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "stones/StepFormParts.h"
#include "workflow/navigation/WorkflowFlags.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stones {

namespace {

using appraisaldb::curJewelry;

constexpr int kTextLength = 64;

} // namespace

frmInstruments::frmInstruments() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Instruments"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    auto* root = new QVBoxLayout(this);
    fraInstrument = new QGroupBox(QStringLiteral("Instruments Used in Examination:"), this);
    fraInstrument->setObjectName(QStringLiteral("fraInstrument"));
    auto* grid = new QGridLayout(fraInstrument);
    txtInstrument = OtherTextBox(fraInstrument, kTextLength, QStringLiteral("txtInstrument"));
    txtInstrument->setMinimumWidth(160);
    // The catalogue index i is also the control array index, so a box can move to another column
    // or row without changing what is loaded or stored. The click handler captures i by value
    // because the loop variable is gone when it runs.
    auto addColumn = [this, grid](const std::array<int16_t, 11>& column, int gridColumn) {
        int row = 0;
        for (const int16_t i : column) {
            const OptionEntry& entry = Instruments()[static_cast<std::size_t>(i)];
            auto* box = chkInstrument.add(i, new QCheckBox(QString::fromLatin1(entry.caption), fraInstrument));
            platform::ui::SetTag(box, QString::fromLatin1(entry.tag));
            grid->addWidget(box, row++, gridColumn);
            platform::ui::OnCheckClick(box, [this, i] { chkInstrument_Click(i); });
        }
    };
    addColumn(InstrumentsLeftColumn(), 0);
    addColumn(InstrumentsRightColumn(), 1);
    // Each column has 11 entries in rows 0 to 10, so the right column's size, 11, is the first
    // free row under its last box.
    grid->addWidget(txtInstrument, static_cast<int>(InstrumentsRightColumn().size()), 1);
    root->addWidget(fraInstrument);

    auto* select = new QHBoxLayout;
    cmdSelect.add(0, new QPushButton(QStringLiteral("&Deselect all"), this));
    cmdSelect.add(1, new QPushButton(QStringLiteral("&Select all"), this));
    // The index carries the meaning: cmdSelect_Click ticks the boxes for 1 and clears them for 0,
    // so the two buttons must keep this order.
    for (int i = 0; i < 2; ++i) {
        select->addWidget(cmdSelect[i]);
        connect(cmdSelect[i], &QPushButton::clicked, this, [this, i] { cmdSelect_Click(i); });
    }
    select->addStretch(1);
    root->addLayout(select);

    auto* note = lblDisclaimer.add(
        0, new QLabel(QStringLiteral("Note: This window is Cumulative for all items being examined within the "
                                     "current appraisal."),
                      this));
    note->setWordWrap(true);
    root->addWidget(note);

    AddCancelNextRow(this, root, cmdCancel, cmdOk);
    connect(cmdOk, &QPushButton::clicked, this, &frmInstruments::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInstruments::cmdCancel_Click);

    setFixedSize(sizeHint());
}

void frmInstruments::Load()
{
    LoadData();
}

void frmInstruments::LoadData()
{
    const InstrumentChoices stored = LoadInstrumentChoices(curJewelry);
    txtInstrument->setText(stored.txtInstrument);
    for (int i = 0; i < kInstrumentCount; ++i)
        platform::ui::SetCheckValue(chkInstrument[i], stored.ticked[static_cast<std::size_t>(i)] ? 1 : 0);
}

void frmInstruments::chkInstrument_Click(int index)
{
    // Unticking hides the text box but does not clear it, so ticking again brings the old text
    // back, and Choices() reports the text in both states.
    if (index != kOtherInstrument)
        return;
    const bool ticked = platform::ui::CheckValue(chkInstrument[index]) == 1;
    txtInstrument->setVisible(ticked);
    if (ticked)
        txtInstrument->setFocus();
}

void frmInstruments::cmdSelect_Click(int index)
{
    // Starting from Choices() rather than an empty value passes the typed text along with the
    // ticks. Only the ticks are written back, so the text box keeps its contents.
    InstrumentChoices choices = Choices();
    SelectAllInstruments(choices, index == 1);
    for (int i = 0; i < kInstrumentCount; ++i)
        platform::ui::SetCheckValue(chkInstrument[i], choices.ticked[static_cast<std::size_t>(i)] ? 1 : 0);
}

InstrumentChoices frmInstruments::Choices() const
{
    InstrumentChoices c;
    // A check value of 1 counts as ticked; any other value is read as not ticked.
    for (int i = 0; i < kInstrumentCount; ++i)
        c.ticked[static_cast<std::size_t>(i)] = platform::ui::CheckValue(chkInstrument[i]) == 1;
    c.txtInstrument = txtInstrument->text();
    return c;
}

bool frmInstruments::IsDataChanged() const
{
    return InstrumentChoicesChanged(Choices(), curJewelry);
}

bool frmInstruments::ValidateData()
{
    const Refusal refusal = ValidateInstrumentChoices(Choices());
    if (!refusal)
        return true;
    // The refusal's key picks the warning, and the focus goes to the text box whichever key it is.
    // Returning false tells the caller that the choices were refused.
    appshell::ShowWarning(refusal.key, QString());
    txtInstrument->setFocus();
    return false;
}

void frmInstruments::SaveData()
{
    StoreInstrumentChoices(Choices(), curJewelry);
}

StepEditor frmInstruments::Editor()
{
    // The three callbacks capture this, so the returned editor must not be used after the form is
    // destroyed.
    return {[this] { return ValidateData(); }, [this] { return IsDataChanged(); }, [this] { SaveData(); }};
}

void frmInstruments::cmdOk_Click()
{
    // The list belongs to the appraisal: the item must be saved, the component is untouched.
    if (!AcceptStep(Editor(), workflow::numJewelryChanged))
        return;
    // Reached only when AcceptStep returned true; otherwise the handler leaves without closing and
    // the entries stay in the controls.
    appshell::CloseFormOK();
}

void frmInstruments::cmdCancel_Click()
{
    CancelStep(Editor());
}

} // namespace stones
