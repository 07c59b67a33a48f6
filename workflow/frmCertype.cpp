/*
 * Builds one entry form and moves its values between the boxes, the shared record curJewelry and a
 * row of the settings database. The constructor only lays out and wires the controls; Load then
 * fills them from the record, the settings and the certificate counter. What is typed stays in the
 * boxes until cmdOK_Click, which validates, compares the boxes with curJewelry, stores them if
 * they differ and moves on to another form. Two things do not wait for that: a certificate number
 * is taken from the counter as soon as it is asked for, and the day prices are written to the
 * settings by their own button. The chosen type index, numTypeIndex, is shared by nearly every
 * step, with -1 meaning that no type is chosen.
 */
#include "workflow/frmCertype.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/Controls.h"
#include "workflow/StepButtons.h"

#include "appraisaldb/Parameters.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"
#include "settings/SettingsDb.h"
#include "settings/values/SettingsValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include <array>

namespace workflow {

namespace {

using platform::ui::IsBlank;

using platform::basic::FlagIsSet;
using platform::basic::kFlagFalse;
using platform::basic::kFlagTrue;

// LoadTodaysPrices and SaveTodaysPrices both go to this one table and row, so the prices saved are
// the ones read the next time the form loads.
const QString kMarginTable = QStringLiteral("1Margin");
const QString kMarginRow = QStringLiteral("Margin");

// The box belongs to its Qt parent, which deletes it. selectAll makes a box select its whole text
// on focus, so that typing replaces the old value; it is switched off for the disabled price boxes
// and for the months.
QLineEdit* MakeBox(QWidget* parent, const QString& name, int maxLength, bool selectAll = true)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    if (selectAll) {
        platform::ui::SetSelectAllOnFocus(box);
    }
    return box;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// The palette is copied, changed and set again, because a widget's own palette can only be read in
// place. Only the text colour changes.
void SetRed(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
}

// Digits and backspace; with decimals, one decimal separator of the locale as well.
void NumericOnly(QLineEdit* box, bool decimals)
{
    // Returning 0 swallows the key. The current text is passed along so that a second decimal
    // separator can be refused. Only key presses pass through here, so text set by the code is not
    // filtered.
    platform::ui::OnKeyPress(box, [box, decimals](int keyAscii) {
        return appshell::IsNumericKey(box->text(), static_cast<int16_t>(keyAscii), decimals) ? keyAscii : 0;
    });
}

} // namespace

// Every control gets a Qt parent, directly or through its layout, so the member pointers do not
// own anything. No appraisal data is read here: the captions and empty boxes are placeholders
// until Load runs.
frmCertype::frmCertype() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Appraisal Type"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);

    auto* root = new QVBoxLayout(this);
    lblHeading = MakeLabel(this, QStringLiteral("lblHeading"), QStringLiteral("Define Appraisal Type and Structure:"));
    QFont heading = lblHeading->font();
    heading.setBold(true);
    lblHeading->setFont(heading);
    lblClient = MakeLabel(this, QStringLiteral("lblClient"), QString());
    auto* top = new QHBoxLayout;
    top->addWidget(lblHeading);
    top->addWidget(lblClient, 1);
    lblClient->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    root->addLayout(top);

    auto* columns = new QHBoxLayout;
    root->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);

    // Appraisal types.
    fraType = new QGroupBox(QStringLiteral("Appraisal Type:"), this);
    fraType->setObjectName(QStringLiteral("fraType"));
    auto* typeLayout = new QVBoxLayout(fraType);
    // A click on the option already chosen must arrive as well, because the group works as a
    // toggle and such a click can clear the type.
    btnAppraisalType = new platform::ui::OptionGroup(QStringLiteral("btnAppraisalType"),
                                                     platform::ui::OptionGroup::ClickOnChosen::Raise, this);
    txtAppraisalType = MakeBox(fraType, QStringLiteral("txtAppraisalType"), 50);
    txtAppraisalType->hide();
    std::array<QRadioButton*, kTypeCount> types{};
    // The loop index is at once the position in the caption table, the option index in the group
    // and the value stored as numAppraisal_Type. Reordering the captions would therefore change
    // the meaning of stored appraisals.
    for (int i = 0; i < kTypeCount; ++i) {
        types[static_cast<std::size_t>(i)] =
            new QRadioButton(QString::fromLatin1(kAppraisalTypeCaptions[static_cast<std::size_t>(i)]), fraType);
        btnAppraisalType->add(types[static_cast<std::size_t>(i)], static_cast<int16_t>(i));
    }
    platform::ui::SetTag(types[kEstateType], QStringLiteral("estate"));
    // OtherTypeChosen recognises the type with free text by this tag, while the estate type is
    // recognised by its index kEstateType.
    platform::ui::SetTag(types[kOtherType], QStringLiteral("other"));
    // Only the order on screen: type 10 stands between 6 and 7, yet keeps index 10 in the group
    // and in the record. The free-text type is left out because it shares a row with its text box
    // below.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 10, 7, 8, 11}) {
        typeLayout->addWidget(types[static_cast<std::size_t>(i)]);
    }
    auto* otherRow = new QHBoxLayout;
    otherRow->addWidget(types[kOtherType]);
    otherRow->addWidget(txtAppraisalType, 1);
    typeLayout->addLayout(otherRow);
    // From here on the group itself keeps numTypeIndex up to date and shows or hides
    // txtAppraisalType, so the handlers in this form only deal with what else depends on the type.
    btnAppraisalType->useToggleWithOther(&numTypeIndex, txtAppraisalType);
    connect(btnAppraisalType, &platform::ui::OptionGroup::Click, this, &frmCertype::btnAppraisalType_Click);
    connect(btnAppraisalType, &platform::ui::OptionGroup::DblClick, this, &frmCertype::btnAppraisalType_DblClick);
    left->addWidget(fraType);

    // Printed components; the mini certificate keeps its flag but is never shown.
    fraComponents = new QGroupBox(QStringLiteral("Components to Print:"), this);
    fraComponents->setObjectName(QStringLiteral("fraComponents"));
    auto* componentLayout = new QVBoxLayout(fraComponents);
    static const std::array<const char*, 5> components = {"Cover Letter", "Limiting Conditions", "Appendix",
                                                          "Certificate", "Mini Certificate"};
    for (int i = 0; i < 5; ++i) {
        chkPrintedComponent.add(
            i, new QCheckBox(QString::fromLatin1(components[static_cast<std::size_t>(i)]), fraComponents));
    }
    // The certificate (3) is shown above the appendix (2). The indexes stay those of
    // arrPrintedComponents and lyoExtras, so only the layout order may be changed freely.
    for (int i : {0, 1, 3, 2}) {
        componentLayout->addWidget(chkPrintedComponent[i]);
    }
    chkPrintedComponent[4]->hide();
    left->addWidget(fraComponents);
    left->addStretch(1);

    // Certificate number.
    fraAssign = new QGroupBox(QStringLiteral("Certificate Number:"), this);
    fraAssign->setObjectName(QStringLiteral("fraAssign"));
    auto* assignLayout = new QHBoxLayout(fraAssign);
    txtCertNo = MakeBox(fraAssign, QStringLiteral("txtCertNo"), 50);
    cmdAssignNewCertificate = new QPushButton(QStringLiteral("<< Get New Number"), fraAssign);
    cmdAssignNewCertificate->setObjectName(QStringLiteral("cmdAssignNewCertificate"));
    assignLayout->addWidget(txtCertNo, 1);
    assignLayout->addWidget(cmdAssignNewCertificate);
    connect(cmdAssignNewCertificate, &QPushButton::clicked, this, &frmCertype::cmdAssignNewCertificate_Click);
    right->addWidget(fraAssign);

    // Day prices: the appraisal's on the left, the settings' on the right.
    fraPrices = new QGroupBox(QStringLiteral("Today's Price (per ounce):"), this);
    fraPrices->setObjectName(QStringLiteral("fraPrices"));
    auto* prices = new QGridLayout(fraPrices);
    txtTodayGold = MakeBox(fraPrices, QStringLiteral("txtTodayGold"), 8);
    txtTodayPlatinum = MakeBox(fraPrices, QStringLiteral("txtTodayPlatinum"), 8);
    txtTodaySilver = MakeBox(fraPrices, QStringLiteral("txtTodaySilver"), 8);
    txtPMTodayGold = MakeBox(fraPrices, QStringLiteral("txtPMTodayGold"), 8, false);
    txtPMTodayPlatinum = MakeBox(fraPrices, QStringLiteral("txtPMTodayPlatinum"), 8, false);
    txtPMTodaySilver = MakeBox(fraPrices, QStringLiteral("txtPMTodaySilver"), 8, false);
    // Each row pairs the appraisal's box with the settings' box for the same metal. They go into
    // grid columns 2 and 5, which leaves column 3 free for the two copy buttons.
    const std::array<std::pair<const char*, std::pair<QLineEdit*, QLineEdit*>>, 3> priceRows = {
        {{"Gold:", {txtTodayGold, txtPMTodayGold}},
         {"Platinum:", {txtTodayPlatinum, txtPMTodayPlatinum}},
         {"Silver:", {txtTodaySilver, txtPMTodaySilver}}}};
    int row = 0;
    for (const auto& [caption, boxes] : priceRows) {
        prices->addWidget(new QLabel(QString::fromLatin1(caption), fraPrices), row, 0);
        prices->addWidget(new QLabel(QStringLiteral("$"), fraPrices), row, 1);
        prices->addWidget(boxes.first, row, 2);
        prices->addWidget(new QLabel(QStringLiteral("$"), fraPrices), row, 4);
        prices->addWidget(boxes.second, row, 5);
        // The settings' prices cannot be typed over; they change only through loading or
        // cmdSaveTodays_Click. That is also why only the left box needs the key filter.
        boxes.second->setEnabled(false);
        NumericOnly(boxes.first, true);
        ++row;
    }
    cmdAssignTodays = new QPushButton(QStringLiteral("<< Get"), fraPrices);
    cmdAssignTodays->setObjectName(QStringLiteral("cmdAssignTodays"));
    cmdSaveTodays = new QPushButton(QStringLiteral("Save >>"), fraPrices);
    cmdSaveTodays->setObjectName(QStringLiteral("cmdSaveTodays"));
    prices->addWidget(cmdAssignTodays, 0, 3);
    prices->addWidget(cmdSaveTodays, 1, 3);
    lblPMTodayDate = MakeLabel(fraPrices, QStringLiteral("lblPMTodayDate"), QString());
    prices->addWidget(lblPMTodayDate, 3, 5);
    lblTodayGold = MakeLabel(fraPrices, QStringLiteral("lblTodayGold"), QStringLiteral("Update may be Needed"));
    // The label is red from the start and stays red when cmdAssignTodays_Click changes its text to
    // "Updated".
    SetRed(lblTodayGold);
    lblTodayGold->hide();
    prices->addWidget(lblTodayGold, 3, 0, 1, 3);
    connect(cmdAssignTodays, &QPushButton::clicked, this, &frmCertype::cmdAssignTodays_Click);
    connect(cmdSaveTodays, &QPushButton::clicked, this, &frmCertype::cmdSaveTodays_Click);
    right->addWidget(fraPrices);

    // Identification lines: with captions for an estate, as plain lines under the note otherwise.
    fraId = new QGroupBox(QStringLiteral("Identification/Additional Information:"), this);
    fraId->setObjectName(QStringLiteral("fraId"));
    auto* idLayout = new QGridLayout(fraId);
    lblExecutor = MakeLabel(fraId, QStringLiteral("lblExecutor"), QStringLiteral("Executor:"));
    lblDeceased = MakeLabel(fraId, QStringLiteral("lblDeceased"), QStringLiteral("Deceased:"));
    lblDOD = MakeLabel(fraId, QStringLiteral("lblDOD"), QStringLiteral("Date of death:"));
    txtExecutor = MakeBox(fraId, QStringLiteral("txtExecutor"), 80);
    txtDeceased = MakeBox(fraId, QStringLiteral("txtDeceased"), 80);
    txtDOD = MakeBox(fraId, QStringLiteral("txtDOD"), 80);
    lblDisclaimer.add(0, new QLabel(fraId));
    lblDisclaimer.add(1, new QLabel(QStringLiteral("These three lines print without labels and may hold any text "
                                                   "to appear below the client address."),
                                    fraId));
    lblDisclaimer[1]->setWordWrap(true);
    // Its two lines, which the grid would otherwise squeeze to one.
    lblDisclaimer[1]->setMinimumHeight(2 * lblDisclaimer[1]->fontMetrics().lineSpacing() + 2);
    idLayout->addWidget(lblDisclaimer[1], 0, 0, 1, 2);
    idLayout->addWidget(lblExecutor, 1, 0);
    idLayout->addWidget(txtExecutor, 1, 1);
    idLayout->addWidget(lblDeceased, 2, 0);
    idLayout->addWidget(txtDeceased, 2, 1);
    idLayout->addWidget(lblDOD, 3, 0);
    idLayout->addWidget(txtDOD, 3, 1);
    idLayout->addWidget(lblDisclaimer[0], 4, 0);
    // The label takes no room, since SetDisclaimersVisible hides the three captions themselves. It
    // remains so that both disclaimer labels can be switched together.
    lblDisclaimer[0]->setFixedSize(0, 0);
    right->addWidget(fraId);

    // Renewal.
    frmExpiration = new QGroupBox(QStringLiteral("Suggested Renewal Date:"), this);
    frmExpiration->setObjectName(QStringLiteral("frmExpiration"));
    auto* expiration = new QGridLayout(frmExpiration);
    // Two characters without a decimal separator allow 0 to 99 months from the keyboard;
    // ValidateCertype turns down 0.
    txtExpiration = MakeBox(frmExpiration, QStringLiteral("txtExpiration"), 2, false);
    NumericOnly(txtExpiration, false);
    expiration->addWidget(new QLabel(QStringLiteral("Due in"), frmExpiration), 0, 0);
    expiration->addWidget(txtExpiration, 0, 1);
    expiration->addWidget(new QLabel(QStringLiteral("months"), frmExpiration), 0, 2);
    lblExpiration = MakeLabel(frmExpiration, QStringLiteral("lblExpiration"),
                              QStringLiteral("Actual Expiration date will be calculated and printed based on the "
                                             "latest date the appraisal is updated."));
    lblExpiration->setWordWrap(true);
    expiration->addWidget(lblExpiration, 1, 0, 1, 4);
    expiration->setColumnStretch(3, 1);
    right->addWidget(frmExpiration);

    fraReference = new QGroupBox(QStringLiteral("Reference (e.g., sales receipt):"), this);
    fraReference->setObjectName(QStringLiteral("fraReference"));
    auto* referenceLayout = new QHBoxLayout(fraReference);
    txtAppraisalReference = MakeBox(fraReference, QStringLiteral("txtAppraisalReference"), 50);
    referenceLayout->addWidget(txtAppraisalReference);
    right->addWidget(fraReference);
    right->addStretch(1);

    // AddStepButtons fills in cmdCancel and cmdOK, which are null until then, so the connections
    // must come after it.
    AddStepButtons(this, root, cmdCancel, cmdOK);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCertype::cmdCancel_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmCertype::cmdOK_Click);
}

// The day prices are read in a separate step because LoadCertypeForm returns early when there are
// already items, and the right-hand price boxes need filling in that case too.
void frmCertype::Load()
{
    LoadCertypeForm();
    LoadTodaysPrices();
}

bool frmCertype::OtherTypeChosen() const
{
    // The index is tested first, since -1 has no option button whose tag could be read.
    return numTypeIndex >= 0 && platform::ui::Tag(btnAppraisalType->option(numTypeIndex)) == QLatin1String("other");
}

// The note and the captions are never shown together: true shows the note for free lines, false
// shows the captions of the estate lines.
void frmCertype::SetDisclaimersVisible(bool visible)
{
    lblDisclaimer[0]->setVisible(visible);
    lblDisclaimer[1]->setVisible(visible);
    for (QLabel* caption : {lblExecutor, lblDeceased, lblDOD}) {
        caption->setVisible(!visible);
    }
}

void frmCertype::LoadCertypeForm()
{
    using appraisaldb::curJewelry;
    for (int i = 0; i < kTypeCount; ++i) {
        const QString& title = settings::arrPurposeTitle[static_cast<std::size_t>(i)];
        // A type without a title in the settings keeps the caption given by the constructor. This
        // has to happen before StoreCertype, which saves the caption as the type's text.
        if (!title.isEmpty()) {
            btnAppraisalType->option(static_cast<int16_t>(i))->setText(title);
        }
    }
    // Starts from "no type chosen", so that the test further down can tell whether the stored type
    // was really taken over.
    numTypeIndex = -1;
    SetDisclaimersVisible(true);
    platform::ui::SetElidedText(lblClient, appshell::FormatClientName());

    // The default ticks come from the print layout in the settings. They serve both an appraisal
    // without a type and the case where items already exist.
    const auto tickFromLayout = [this] {
        for (int i = 0; i < 5; ++i) {
            platform::ui::SetCheckValue(chkPrintedComponent[i],
                                        FlagIsSet(settings::lyoExtras[static_cast<std::size_t>(i)].Printme) ? 1 : 0);
        }
    };

    // With items already present, the stored values are not loaded: type, months, prices and
    // identification lines stay empty, and the certificate group is disabled with a label text in
    // place of a number. The appraiser still has to choose a type before Next is accepted.
    if (appraisaldb::numJewelryCount > 0) {
        tickFromLayout();
        fraAssign->setEnabled(false);
        fraReference->hide();
        txtCertNo->setText(settings::arrPrtLabels.value(81));
        return;
    }

    // An index the group does not know is treated like no type at all, rather than choosing a
    // missing button.
    if (curJewelry.numAppraisal_Type >= 0 && btnAppraisalType->contains(curJewelry.numAppraisal_Type)) {
        btnAppraisalType->choose(curJewelry.numAppraisal_Type);
        // This works only after choose, which sets numTypeIndex. For the other types the stored
        // text is just a caption and does not belong in the box.
        if (OtherTypeChosen()) {
            txtAppraisalType->setText(curJewelry.txtAppraisal_Type);
        }
    }
    // No usable stored type marks the appraisal as new: it gets the default ticks and takes the
    // next certificate number at once. Otherwise its own ticks and number are shown and the
    // counter is left alone.
    if (numTypeIndex < 0) {
        tickFromLayout();
        // Another program holding the file leaves the number empty; "Assign" can take one later.
        txtCertNo->clear();
        AssignNextCertificateNumber();
    } else {
        for (int i = 0; i < 5; ++i) {
            platform::ui::SetCheckValue(chkPrintedComponent[i],
                                        FlagIsSet(curJewelry.arrPrintedComponents[static_cast<std::size_t>(i)]) ? 1
                                                                                                                : 0);
        }
        txtCertNo->setText(curJewelry.txtCertNo);
    }
    // Set after the type has been chosen, so the stored months stand in the box whatever choosing
    // the type may have suggested there.
    txtExpiration->setText(curJewelry.txtExpiration);
    txtAppraisalReference->setText(curJewelry.txtAppraisal_Reference);
    txtTodayGold->setText(curJewelry.txtToday_Gold);
    txtTodayPlatinum->setText(curJewelry.txtToday_Platinum);
    txtTodaySilver->setText(curJewelry.txtToday_Silver);
    txtExecutor->setText(curJewelry.txtExecutor);
    txtDeceased->setText(curJewelry.txtDeceased);
    txtDOD->setText(curJewelry.txtDOD);
    // One stored price is enough for the reminder, because it may date from an earlier day. An
    // appraisal without prices shows no reminder.
    if (!curJewelry.txtToday_Gold.isEmpty() || !curJewelry.txtToday_Platinum.isEmpty() ||
        !curJewelry.txtToday_Silver.isEmpty()) {
        lblTodayGold->show();
    }
}

void frmCertype::LoadTodaysPrices()
{
    // The order matters: database, table, then row, because the fields are read from the row that
    // FindSettingsRow has found. The table is closed before the database.
    settings::OpenSettingsDb(appshell::txtSettingsDbFile);
    settings::OpenSettingsTable(kMarginTable);
    if (!settings::FindSettingsRow(kMarginRow)) {
        appshell::FatalError(QStringLiteral("PM1"), 0, kMarginRow);
    }
    try {
        txtPMTodayGold->setText(settings::TextOrEmpty(settings::rsSettings.Field(QStringLiteral("Today_Gold"))));
        txtPMTodayPlatinum->setText(
            settings::TextOrEmpty(settings::rsSettings.Field(QStringLiteral("Today_Platinum"))));
        txtPMTodaySilver->setText(settings::TextOrEmpty(settings::rsSettings.Field(QStringLiteral("Today_Silver"))));
        lblPMTodayDate->setText(settings::TextOrEmpty(settings::rsSettings.Field(QStringLiteral("Today_Date"))));
    } catch (const platform::jet::JetError& error) {
        settings::ReportSettingsDbFailure(error);
    }
    settings::CloseSettingsTable();
    settings::CloseSettingsDb();
}

// Writes what the right-hand boxes and the date label show, not the appraisal's own prices, so the
// caller must copy the new values there first.
void frmCertype::SaveTodaysPrices()
{
    settings::OpenSettingsDb(appshell::txtSettingsDbFile);
    settings::OpenSettingsTable(kMarginTable);
    if (!settings::FindSettingsRow(kMarginRow)) {
        appshell::FatalError(QStringLiteral("PM2"), 0, kMarginRow);
    }
    try {
        // The record must be put into edit mode before a field is set, and nothing is stored until
        // Update. A failure in between therefore leaves the old prices and date together.
        settings::rsSettings.Edit();
        settings::rsSettings.SetField(QStringLiteral("Today_Gold"), txtPMTodayGold->text());
        settings::rsSettings.SetField(QStringLiteral("Today_Platinum"), txtPMTodayPlatinum->text());
        settings::rsSettings.SetField(QStringLiteral("Today_Silver"), txtPMTodaySilver->text());
        settings::rsSettings.SetField(QStringLiteral("Today_Date"), lblPMTodayDate->text());
        settings::rsSettings.Update();
    } catch (const platform::jet::JetError& error) {
        settings::ReportSettingsDbFailure(error);
    }
    settings::CloseSettingsTable();
    settings::CloseSettingsDb();
}

void frmCertype::btnAppraisalType_Click(int16_t index)
{
    // The option group has already chosen or cleared the type and shown or hidden the typed text.
    SetDisclaimersVisible(index != kEstateType);
    // An index outside the types gives an empty text, which clears the months instead of reading
    // past the table.
    const QString suggestion =
        index >= 0 && index < kTypeCount ? settings::arrPurposeExp[static_cast<std::size_t>(index)] : QString();
    txtExpiration->setText(suggestion);
    // The red note draws attention to months that differ from the stored ones. With "12" stored
    // and "24" suggested it turns red; with "12" suggested its colour is not touched.
    if (suggestion != appraisaldb::curJewelry.txtExpiration) {
        SetRed(lblExpiration);
    }
}

// A double click puts the form back to the state without a type: the free-line note returns and
// the suggested months go.
void frmCertype::btnAppraisalType_DblClick(int16_t)
{
    SetDisclaimersVisible(true);
    txtExpiration->clear();
}

void frmCertype::cmdAssignNewCertificate_Click()
{
    // Asked first because the counter is used straight away and Cancel does not give the number
    // back.
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("31")))) {
        return;
    }
    AssignNextCertificateNumber();
}

// Serves both the button and the loading of a new appraisal. The number is put between the prefix
// and suffix from the settings.
void frmCertype::AssignNextCertificateNumber()
{
    try {
        const int32_t number = appraisaldb::GetNextCertificateNumber(kFlagTrue);
        txtCertNo->setText(
            appshell::FormatCertificateNumber(settings::txtCertNoPrefix, number, settings::txtCertNoSuffix));
    } catch (const platform::jet::JetError& error) {
        // Only the "in use" failure is settled here, after it has been reported; every other
        // database error goes on to the caller.
        if (!appshell::ReportIfDataInUse(error)) {
            throw;
        }
    }
}

// Copies from the settings to the appraisal, and only between boxes: curJewelry receives the
// prices when Next stores the form.
void frmCertype::cmdAssignTodays_Click()
{
    txtTodayGold->setText(txtPMTodayGold->text());
    txtTodayPlatinum->setText(txtPMTodayPlatinum->text());
    txtTodaySilver->setText(txtPMTodaySilver->text());
    lblTodayGold->setText(QStringLiteral("Updated"));
    lblTodayGold->show();
}

void frmCertype::cmdSaveTodays_Click()
{
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("Upd1")))) {
        return;
    }
    // Kept before the boxes are overwritten, because SaveTodaysPrices takes its values from those
    // boxes and they must be put back if it fails.
    const QStringList shown{txtPMTodayGold->text(), txtPMTodayPlatinum->text(), txtPMTodaySilver->text(),
                            lblPMTodayDate->text()};
    txtPMTodayGold->setText(txtTodayGold->text());
    txtPMTodayPlatinum->setText(txtTodayPlatinum->text());
    txtPMTodaySilver->setText(txtTodaySilver->text());
    lblPMTodayDate->setText(platform::profile::FormatShortDate(platform::system::Now().date()));
    try {
        SaveTodaysPrices();
    } catch (const platform::jet::JetError&) {
        // Not stored (another program holds the settings): the settings' prices are shown as they are.
        txtPMTodayGold->setText(shown.at(0));
        txtPMTodayPlatinum->setText(shown.at(1));
        txtPMTodaySilver->setText(shown.at(2));
        lblPMTodayDate->setText(shown.at(3));
        // Passed on after the boxes are restored, so that the failure is still dealt with further
        // up.
        throw;
    }
}

// Compares texts, not numbers, so "100" and "100.0" count as a change. It must be asked before
// StoreCertype, after which the two sides are equal.
bool frmCertype::CertypeChanged() const
{
    using appraisaldb::curJewelry;
    if (numTypeIndex != curJewelry.numAppraisal_Type) {
        return true;
    }
    // The typed text counts only for the free-text type. For the others the record holds the
    // option's caption, which would never match this box.
    if (OtherTypeChosen() && txtAppraisalType->text() != curJewelry.txtAppraisal_Type) {
        return true;
    }
    for (int i = 0; i < 5; ++i) {
        const bool ticked = platform::ui::CheckValue(chkPrintedComponent[i]) == 1;
        if (ticked != FlagIsSet(curJewelry.arrPrintedComponents[static_cast<std::size_t>(i)])) {
            return true;
        }
    }
    return txtCertNo->text() != curJewelry.txtCertNo || txtExpiration->text() != curJewelry.txtExpiration ||
           txtAppraisalReference->text() != curJewelry.txtAppraisal_Reference ||
           txtTodayGold->text() != curJewelry.txtToday_Gold ||
           txtTodayPlatinum->text() != curJewelry.txtToday_Platinum ||
           txtTodaySilver->text() != curJewelry.txtToday_Silver || txtExecutor->text() != curJewelry.txtExecutor ||
           txtDeceased->text() != curJewelry.txtDeceased || txtDOD->text() != curJewelry.txtDOD;
}

// Stops at the first problem, so the appraiser sees one message at a time. Nothing is changed
// here, and true means that StoreCertype may run.
bool frmCertype::ValidateCertype()
{
    // Focus goes only to a box that can take it. The certificate box, for instance, is disabled
    // along with its group when items already exist.
    const auto focus = [](QWidget* box) {
        if (box->isVisible() && box->isEnabled()) {
            box->setFocus(Qt::OtherFocusReason);
        }
    };
    if (numTypeIndex < 0) {
        appshell::ShowWarning(QStringLiteral("Typ1"), QString());
        return false;
    }
    if (OtherTypeChosen() && IsBlank(txtAppraisalType->text())) {
        appshell::ShowWarning(QStringLiteral("Typ2"), QString());
        focus(txtAppraisalType);
        return false;
    }
    // Months may be left blank. Otherwise the number must be at least 1: "12" passes, "0" is
    // refused.
    if (!txtExpiration->text().trimmed().isEmpty() && appshell::ParseLocaleNumber(txtExpiration->text()) < 1) {
        appshell::ShowWarning(QStringLiteral("Exp1"), QString());
        focus(txtExpiration);
        return false;
    }
    // All five flags are looked at, including that of the hidden fifth box.
    bool anyComponent = false;
    for (int i = 0; i < 5; ++i) {
        anyComponent = anyComponent || platform::ui::CheckValue(chkPrintedComponent[i]) == 1;
    }
    if (!anyComponent) {
        appshell::ShowWarning(QStringLiteral("Prt1"), QString());
        return false;
    }
    if (IsBlank(txtCertNo->text())) {
        appshell::ShowWarning(QStringLiteral("Crt2"), QString());
        focus(txtCertNo);
        return false;
    }
    if (numTypeIndex != kEstateType) {
        return true;
    }
    // An estate should name all three lines, but a blank one is only questioned: Yes accepts it
    // and goes on to the next, No returns to the form.
    const std::array<std::pair<QLineEdit*, const char*>, 3> lines = {
        {{txtExecutor, "Exe1"}, {txtDeceased, "Des1"}, {txtDOD, "Dod1"}}};
    for (const auto& [box, label] : lines) {
        if (IsBlank(box->text()) && !appshell::ConfirmYesNo(appshell::GetLabelText(QString::fromLatin1(label)))) {
            return false;
        }
    }
    return true;
}

void frmCertype::StoreCertype()
{
    using appraisaldb::curJewelry;
    curJewelry.numAppraisal_Type = numTypeIndex;
    if (numTypeIndex < 0) {
        curJewelry.txtAppraisal_Type.clear();
    } else if (OtherTypeChosen()) {
        curJewelry.txtAppraisal_Type = txtAppraisalType->text();
    } else {
        // The caption as shown is saved, including a title from the settings. A later change of
        // that title does not alter the text already stored.
        curJewelry.txtAppraisal_Type = btnAppraisalType->option(numTypeIndex)->text();
    }
    for (int i = 0; i < 5; ++i) {
        curJewelry.arrPrintedComponents[static_cast<std::size_t>(i)] =
            platform::basic::ToFlag(platform::ui::CheckValue(chkPrintedComponent[i]) == 1);
    }
    curJewelry.txtCertNo = txtCertNo->text();
    curJewelry.txtExpiration = txtExpiration->text();
    curJewelry.txtAppraisal_Reference = txtAppraisalReference->text();
    curJewelry.txtToday_Gold = txtTodayGold->text();
    curJewelry.txtToday_Platinum = txtTodayPlatinum->text();
    curJewelry.txtToday_Silver = txtTodaySilver->text();
    curJewelry.txtExecutor = txtExecutor->text();
    curJewelry.txtDeceased = txtDeceased->text();
    curJewelry.txtDOD = txtDOD->text();
}

void frmCertype::cmdCancel_Click()
{
    // The question is asked only if something differs. Leaving this way does not touch curJewelry,
    // but day prices already saved to the settings stay saved.
    if (!CertypeChanged() || appshell::ConfirmCancelChanges()) {
        appshell::CloseFormCancel();
    }
}

void frmCertype::cmdOK_Click()
{
    if (!ValidateCertype()) {
        return;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // Set before the form is left, and even when nothing was changed, since it records that the
    // step was accepted.
    appshell::numDialogOK = kFlagTrue;
    if (CertypeChanged()) {
        // The data is marked as changed only with fewer than two items; the record itself is
        // updated either way. The comparison has to come before StoreCertype, which makes both
        // sides equal.
        if (appraisaldb::numJewelryCount < 2) {
            appraisaldb::numDataChanged = kFlagTrue;
        }
        StoreCertype();
    }
    // Without items yet, the form for the item follows. For a count of 1 or more the form closes
    // instead.
    if (appraisaldb::numJewelryCount <= 0) {
        appshell::GoToForm(QStringLiteral("frmJewelry"), -1);
    } else {
        // Several items share this certificate: back past the opener at once.
        appshell::PopForm();
        appshell::CloseFormAndResume();
    }
}

} // namespace workflow
