/*
 * Shows the client held in curClient, checks what the user typed and writes it back to that record
 * in memory. Load copies the record into the boxes. Next runs ValidateClientForm, then
 * ClientFormChanged, and calls StoreClientForm when something differs; until then curClient keeps
 * the loaded values and so serves as the baseline for spotting changes. Choosing a photo takes a
 * detour through curPhoto: cmdPicture_Click fills it and goes to another form, and Activate copies
 * it back into the boxes. The photo tick box switches between a wide and a narrow form.
 */
#include "workflow/frmClient.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace workflow {

namespace {

using appraisaldb::curClient;
using appraisaldb::curPhoto;
using platform::ui::PlaceAt;
using platform::ui::TrimBlanks;
using platform::ui::TwipsToPixels;
using platform::ui::WithoutLeadingBlanks;

// Design layout, twips.
constexpr int kMargin = 120;
constexpr int kFieldsWidth = 5535;
// Must stay beyond NarrowWidth(), 5535 + 2 * 120 = 5775, so that the narrow form ends before the
// photo panel begins.
constexpr int kPhotoLeft = 5820;
constexpr int kPhotoWidth = 3000;
constexpr int kLabelWidth = 1560;
constexpr int kBoxLeft = 1740;
constexpr int kRowHeight = 315;

} // namespace

frmClient::frmClient() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Client"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    lblTitle = new QLabel(QStringLiteral("Enter client information"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    PlaceAt(lblTitle, kMargin, 120, 3000, 255);
    // Index 0 marks a new client and index 1 an existing one; both stay hidden until
    // LoadClientForm picks one.
    for (int i = 0; i <= 1; ++i) {
        auto* label = lblProcess_Mode.add(
            i, new QLabel(i == 0 ? QStringLiteral("NEW CLIENT") : QStringLiteral("CLIENT UPDATE"), this));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        PlaceAt(label, 3240, 120, kFieldsWidth - 3240, 255);
        label->setVisible(false);
    }

    // The box is passed as a reference to the member pointer, so the member is set before the box
    // is configured.
    auto makeBox = [](QWidget* parent, QLineEdit*& box, const char* name, int maxLength) {
        box = new QLineEdit(parent);
        box->setObjectName(QString::fromLatin1(name));
        platform::ui::SetMaxLength(box, maxLength);
        platform::ui::SetSelectAllOnFocus(box);
    };
    // Captions are placed 30 twips lower than their boxes. A label takes its name from the box:
    // "txtSalut" without its first three letters gives "lblSalut".
    auto makeRow = [&](QWidget* parent, QLineEdit*& box, const char* name, const char* caption, int maxLength, int left,
                       int top, int boxWidth) {
        auto* label = new QLabel(QString::fromLatin1(caption), parent);
        label->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name).mid(3));
        PlaceAt(label, left, top + 30, kLabelWidth, 255);
        makeBox(parent, box, name, maxLength);
        // For a row in a group box, left is 120 and the box starts at 1740 inside a group that
        // itself starts at 120, so at 1860 on the form. The rows placed directly on the form pass
        // 240 and reach the same 1860, which keeps the columns in line.
        PlaceAt(box, left + kBoxLeft - kMargin, top, boxWidth, kRowHeight);
    };

    fraName = new QGroupBox(QStringLiteral("Name:"), this);
    fraName->setObjectName(QStringLiteral("fraName"));
    PlaceAt(fraName, kMargin, 480, kFieldsWidth, 1395);
    makeRow(fraName, txtSalut, "txtSalut", "Salutation:", 20, kMargin, 270, 1500);
    makeRow(fraName, txtFirst, "txtFirst", "First:", 80, kMargin, 630, 2100);
    auto* lblMI = new QLabel(QStringLiteral("M.I.:"), fraName);
    lblMI->setObjectName(QStringLiteral("lblMI"));
    PlaceAt(lblMI, 3960, 660, 480, 255);
    makeBox(fraName, txtMI, "txtMI", 1);
    PlaceAt(txtMI, 4440, 630, 375, kRowHeight);
    makeRow(fraName, txtLast, "txtLast", "Last:", 80, kMargin, 990, 3675);

    fraAddress = new QGroupBox(QStringLiteral("Address:"), this);
    fraAddress->setObjectName(QStringLiteral("fraAddress"));
    PlaceAt(fraAddress, kMargin, 1980, kFieldsWidth, 2115);
    makeRow(fraAddress, txtStreet, "txtStreet", "Street:", 80, kMargin, 270, 3675);
    makeRow(fraAddress, txtCity, "txtCity", "City:", 80, kMargin, 630, 3675);
    makeRow(fraAddress, txtState, "txtState", "State/Province:", 40, kMargin, 990, 2400);
    makeRow(fraAddress, txtZip, "txtZip", "Zip/Postal Code:", 10, kMargin, 1350, 1500);
    makeRow(fraAddress, txtTelephone, "txtTelephone", "Telephone:", 30, kMargin, 1710, 2400);

    makeRow(this, txtEmail, "txtEmail", "eMail:", 50, 2 * kMargin, 4200, 3555);
    makeRow(this, txtMobile, "txtMobile", "Mobile:", 30, 2 * kMargin, 4560, 2400);
    makeRow(this, txtComm, "txtComm", "Comm:", 255, 2 * kMargin, 4920, 3555);
    makeRow(this, txtCustomer_Id, "txtCustomer_Id", "Customer Id.:", 20, 2 * kMargin, 5280, 2400);

    fraComments = new QGroupBox(QStringLiteral("Comments:"), this);
    fraComments->setObjectName(QStringLiteral("fraComments"));
    PlaceAt(fraComments, kMargin, 5700, kFieldsWidth, 1455);
    txtComments = new QPlainTextEdit(fraComments);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    platform::ui::SetMaxLength(txtComments, kMaxNotesLength);
    PlaceAt(txtComments, kMargin, 240, kFieldsWidth - 2 * kMargin, 1095);
    // Never shown: it carries the hidden notes through loading, the photo detour, the change check
    // and storing, like the visible boxes.
    txtHiddenNotes = new QPlainTextEdit(this);
    txtHiddenNotes->setObjectName(QStringLiteral("txtHiddenNotes"));
    platform::ui::SetMaxLength(txtHiddenNotes, kMaxNotesLength);
    txtHiddenNotes->setEnabled(false);
    txtHiddenNotes->setVisible(false);

    chkPicture = new QCheckBox(QStringLiteral("Photo Available:"), this);
    chkPicture->setObjectName(QStringLiteral("chkPicture"));
    chkPicture->setLayoutDirection(Qt::RightToLeft);
    PlaceAt(chkPicture, kMargin, 7320, 1900, kRowHeight);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    PlaceAt(cmdCancel, 2760, 7290, 1335, 375);
    cmdOK = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    PlaceAt(cmdOK, 4320, 7290, 1335, 375);

    lblPhoto = new QLabel(QStringLiteral("Photo"), this);
    lblPhoto->setObjectName(QStringLiteral("lblPhoto"));
    PlaceAt(lblPhoto, kPhotoLeft, 540, 1500, 255);
    cmdPicture = new QPushButton(QStringLiteral("Update"), this);
    cmdPicture->setObjectName(QStringLiteral("cmdPicture"));
    PlaceAt(cmdPicture, kPhotoLeft + kPhotoWidth - 1000, 480, 1000, 375);
    ImageMan1 = new QFrame(this);
    ImageMan1->setObjectName(QStringLiteral("ImageMan1"));
    ImageMan1->setFrameShape(QFrame::Box);
    PlaceAt(ImageMan1, kPhotoLeft, 960, kPhotoWidth, 6195);
    imgStretched = new QLabel(ImageMan1);
    imgStretched->setObjectName(QStringLiteral("imgStretched"));
    imgStretched->setScaledContents(true);
    txtPicture = new QLineEdit(this);
    txtPicture->setObjectName(QStringLiteral("txtPicture"));
    txtPicture->setReadOnly(true);
    platform::ui::SetMaxLength(txtPicture, kMaxNotesLength);
    PlaceAt(txtPicture, kPhotoLeft, 7320, kPhotoWidth, kRowHeight);

    // Connected last, because the handlers reach across the form: the tick box handler uses the
    // photo controls, and the path handler needs imgStretched and ImageMan1.
    platform::ui::OnCheckClick(chkPicture, [this] { chkPicture_Click(); });
    connect(txtPicture, &QLineEdit::textChanged, this, [this] { txtPicture_Change(); });
    connect(cmdPicture, &QPushButton::clicked, this, &frmClient::cmdPicture_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmClient::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClient::cmdCancel_Click);
    // Enter makes a new line in the comments; once they are left it presses Next.
    platform::ui::OnGotFocus(txtComments, [this] { platform::ui::SetDefaultButton(this, nullptr); });
    platform::ui::OnLostFocus(txtComments, [this] { platform::ui::SetDefaultButton(this, cmdOK); });

    // The form starts wide; LoadClientForm narrows it for a client without a photo.
    resize(TwipsToPixels(WideWidth()), TwipsToPixels(7800));
}

int frmClient::WideWidth() const
{
    return kPhotoLeft + kPhotoWidth + kMargin; // right edge of txtPicture + the comments' margin
}

int frmClient::NarrowWidth() const
{
    return kFieldsWidth + 2 * kMargin;
}

void frmClient::Load()
{
    LoadClientForm();
    // Activate copies curPhoto over the comments, hidden notes and path while its numPicture is
    // above 0, so the selection is cleared before the user starts on this client.
    appraisaldb::ClearPictureSelection();
}

void frmClient::LoadClientForm()
{
    // An id of -1 stands for a client not yet saved, and any other id for an update.
    lblProcess_Mode[0]->setVisible(curClient.numClient_ID == -1);
    lblProcess_Mode[1]->setVisible(curClient.numClient_ID != -1);
    txtSalut->setText(curClient.txtSalut);
    txtFirst->setText(curClient.txtFirst);
    txtMI->setText(curClient.txtMI);
    txtLast->setText(curClient.txtLast);
    txtStreet->setText(curClient.txtStreet);
    txtCity->setText(curClient.txtCity);
    txtState->setText(curClient.txtState);
    txtZip->setText(curClient.txtZip);
    txtTelephone->setText(curClient.txtTelephone);
    txtEmail->setText(curClient.txtEmail);
    txtMobile->setText(curClient.txtMobile);
    txtComm->setText(curClient.txtComm);
    txtCustomer_Id->setText(curClient.txtCustomer_Id);
    // The record keeps the flag as -1 or 0, while the check box takes 1 or 0.
    platform::ui::SetCheckValue(chkPicture, curClient.numPicture != 0 ? 1 : 0);
    // With -1 the wide layout from the constructor is right as it is. A record with 0 needs the
    // panel hidden, and the form is centred again because its width has changed.
    if (curClient.numPicture != -1) {
        ShowPhotoPanel(false);
        appshell::CenterChildForm(this);
    }
    // A path that differs from the one in the box raises textChanged, and txtPicture_Change then
    // fits the picture; no separate call is needed.
    txtPicture->setText(curClient.txtPicture);
    txtComments->setPlainText(curClient.txtComments);
    txtHiddenNotes->setPlainText(curClient.txtHiddenNotes);
}

void frmClient::chkPicture_Click()
{
    const bool ticked = appshell::IsChecked(chkPicture);
    // Without the tick the Update button is also taken out of the tab order.
    cmdPicture->setFocusPolicy(ticked ? Qt::StrongFocus : Qt::NoFocus);
    ShowPhotoPanel(ticked);
    appshell::CenterChildForm(this);
}

void frmClient::ShowPhotoPanel(bool shown)
{
    // The narrow form hides the panel beyond its edge; nothing there takes a click or the focus.
    for (QWidget* part : {static_cast<QWidget*>(lblPhoto), static_cast<QWidget*>(cmdPicture),
                          static_cast<QWidget*>(ImageMan1),
                          static_cast<QWidget*>(txtPicture)}) {
        part->setVisible(shown);
    }
    // The width is 5820 + 3000 + 120 = 8940 twips with the panel and 5775 without it.
    setWidth(shown ? WideWidth() : NarrowWidth());
}

void frmClient::txtPicture_Change()
{
    appshell::FitPictureToBox(txtPicture->text(), imgStretched, ImageMan1);
}

void frmClient::cmdPicture_Click()
{
    // A value above 0 is the mark Activate looks for when the user comes back. The notes travel
    // along with the path, so they can return from the photo form together.
    curPhoto.numPicture = 1;
    curPhoto.txtPicture = txtPicture->text();
    curPhoto.txtDesc = txtComments->toPlainText();
    curPhoto.txtHiddenNotes = txtHiddenNotes->toPlainText();
    appshell::GoToForm(QStringLiteral("frmIconDial"), 0);
}

void frmClient::Activate()
{
    // Activation without a photo selection under way must leave the boxes alone, or it would
    // replace typed comments with whatever curPhoto holds.
    if (curPhoto.numPicture <= 0) {
        return;
    }
    txtComments->setPlainText(curPhoto.txtDesc);
    txtHiddenNotes->setPlainText(curPhoto.txtHiddenNotes);
    // A changed path is set here, and the resulting text change refits the picture.
    if (txtPicture->text() != curPhoto.txtPicture) {
        txtPicture->setText(curPhoto.txtPicture);
    }
}

bool frmClient::ClientFormChanged() const
{
    // Uses the same -1 and 0 as StoreClientForm, so the flag can be compared directly with the
    // record.
    const int16_t picture = appshell::IsChecked(chkPicture) ? -1 : 0;
    // Names and most address parts are compared without outer blanks: "Oslo " against a stored
    // "Oslo" is no change, while a blank added to the eMail is one. The path counts when the
    // record had a photo. If it had none, ticking the box already differs through the flag, and an
    // unticked box makes the path irrelevant.
    return txtCustomer_Id->text() != curClient.txtCustomer_Id || txtEmail->text() != curClient.txtEmail ||
           txtMobile->text() != curClient.txtMobile || txtComm->text() != curClient.txtComm ||
           txtSalut->text() != curClient.txtSalut || TrimBlanks(txtFirst->text()) != curClient.txtFirst ||
           txtMI->text() != curClient.txtMI || TrimBlanks(txtLast->text()) != curClient.txtLast ||
           TrimBlanks(txtStreet->text()) != curClient.txtStreet || TrimBlanks(txtCity->text()) != curClient.txtCity ||
           TrimBlanks(txtState->text()) != curClient.txtState || txtZip->text() != curClient.txtZip ||
           txtTelephone->text() != curClient.txtTelephone || picture != curClient.numPicture ||
           (curClient.numPicture != 0 && txtPicture->text() != curClient.txtPicture) ||
           txtComments->toPlainText() != curClient.txtComments ||
           txtHiddenNotes->toPlainText() != curClient.txtHiddenNotes;
}

bool frmClient::ValidateClientForm()
{
    // The focus goes to the tick box, since the user can either untick it or go on to choose a
    // photo.
    if (appshell::IsChecked(chkPicture) && txtPicture->text().isEmpty()) {
        appshell::ShowWarning(QStringLiteral("Pic1"), QString());
        chkPicture->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The question comes up when both names are blank; one of the two is enough to skip it.
    // Answering yes accepts a client without a name.
    if (WithoutLeadingBlanks(txtLast->text()).isEmpty() && WithoutLeadingBlanks(txtFirst->text()).isEmpty() &&
        !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("21")))) {
        txtFirst->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Comments that match the record are not spell-checked again. This runs before the form is
    // compared and stored, so the text left in the box by the check is the text that gets saved.
    if (txtComments->toPlainText() != curClient.txtComments && !appshell::SpellCheckTextBox(txtComments)) {
        return false;
    }
    return true;
}

void frmClient::StoreClientForm()
{
    // numClient_ID is left untouched, so the record stays new or existing as it was loaded. M.I.,
    // zip, telephone and both notes are kept exactly as typed; the other text fields lose their
    // outer blanks.
    curClient.txtSalut = TrimBlanks(txtSalut->text());
    curClient.txtFirst = TrimBlanks(txtFirst->text());
    curClient.txtMI = txtMI->text();
    curClient.txtLast = TrimBlanks(txtLast->text());
    curClient.txtStreet = TrimBlanks(txtStreet->text());
    curClient.txtCity = TrimBlanks(txtCity->text());
    curClient.txtState = TrimBlanks(txtState->text());
    curClient.txtZip = txtZip->text();
    curClient.txtTelephone = txtTelephone->text();
    curClient.txtEmail = TrimBlanks(txtEmail->text());
    curClient.txtMobile = TrimBlanks(txtMobile->text());
    curClient.txtComm = TrimBlanks(txtComm->text());
    curClient.txtCustomer_Id = TrimBlanks(txtCustomer_Id->text());
    curClient.txtComments = txtComments->toPlainText();
    curClient.txtHiddenNotes = txtHiddenNotes->toPlainText();
    const bool ticked = appshell::IsChecked(chkPicture);
    curClient.numPicture = ticked ? -1 : 0;
    // Unticking drops the path from the record even if the box still holds one.
    curClient.txtPicture = ticked ? txtPicture->text() : QString();
}

bool frmClient::OkIsDefault() const
{
    return platform::ui::DefaultButton(this) == cmdOK;
}

void frmClient::cmdOK_Click()
{
    if (!ValidateClientForm()) {
        return;
    }
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // The comparison has to come before StoreClientForm, which overwrites the baseline. An
    // unchanged form leaves numDataChanged as it is, so a change noted earlier is not lost.
    if (ClientFormChanged()) {
        appraisaldb::numDataChanged = platform::basic::kFlagTrue;
        StoreClientForm();
    }
    appshell::CloseFormOK();
}

void frmClient::cmdCancel_Click()
{
    // No undo is needed: the form's edits reach curClient through Next alone. The question is
    // skipped when nothing differs.
    if (!ClientFormChanged() || appshell::ConfirmCancelChanges()) {
        appshell::CloseFormCancel();
    }
}

} // namespace workflow
