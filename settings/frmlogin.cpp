/*
 * Edits one new login and adds it to the settings database. Load copies curLogin into the boxes,
 * and curLogin then stays the reference against which FormChanged finds edits. The picture path
 * and the two comment texts go to the image dialog and come back through the shared curPhoto,
 * written in cmdPicture_Click and read in Activate. OK validates, saves when something changed and
 * closes; Cancel asks first when edits would be lost. When nothing is stored, SaveLogin puts
 * curLogin back so that the comparison still holds.
 */
#include "settings/frmlogin.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/CommonDialogs.h"
#include "appshell/InputRoutines.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "settings/Logins.h"
#include "settings/SettingsDb.h"

#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace settings {

using appraisaldb::curLogin;
using appraisaldb::curPhoto;
using platform::ui::ControlName;

namespace {

using platform::ui::PlaceAt;

// Design geometry in twips.
constexpr int kCommentsLeft = 135;
// One gap on the left and two on the right: the column runs from 135 to 6225 and leaves 270 to the
// narrow window's edge. The boxes and buttons below use 6225 as their common right edge.
constexpr int kCommentsWidth = frmlogin::kNarrowWidth - 3 * kCommentsLeft; // 6090
constexpr int kPictureWidth = 2805;
constexpr int kPictureHeight = 2280;
// The picture spans 6450 to 9255, to the right of the column that ends at 6225, and leaves 270 to
// the wide window's edge.
constexpr int kPictureLeft = frmlogin::kWideWidth - 2 * kCommentsLeft - kPictureWidth; // 6450
constexpr int kDesignHeight = 4560;

// The parent owns the label, as usual in Qt; the index goes into its object name.
QLabel* MakeLabel(QWidget* parent, int index, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(ControlName(QStringLiteral("Label0"), index));
    return label;
}

} // namespace

frmlogin::frmlogin() : Form(QStringLiteral("frmlogin"))
{
    setCaption(QStringLiteral("VELOR - login"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);

    Label0_0 = MakeLabel(this, 0, QStringLiteral("Enter login information"));
    QFont heading = Label0_0->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    Label0_0->setFont(heading);
    PlaceAt(Label0_0, kCommentsLeft, 120, 4000, 330);

    lblProcess_Mode_0 = new QLabel(QStringLiteral("NEW LOGIN"), this);
    lblProcess_Mode_0->setObjectName(ControlName(QStringLiteral("lblProcess_Mode"), 0));
    lblProcess_Mode_0->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont mode = lblProcess_Mode_0->font();
    mode.setBold(true);
    lblProcess_Mode_0->setFont(mode);
    lblProcess_Mode_0->setStyleSheet(QStringLiteral("color: #a00000;"));
    // The width comes to 2025, so that the text ends at the column's right edge, 6225.
    PlaceAt(lblProcess_Mode_0, 4200, 120, kCommentsLeft + kCommentsWidth - 4200, 330);

    Label0_2 = MakeLabel(this, 2, QStringLiteral("Appraiser Name and Title as will appear on the certificate:"));
    PlaceAt(Label0_2, kCommentsLeft, 600, kCommentsWidth, 270);
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    platform::ui::SetMaxLength(txtName, 80);
    platform::ui::SetSelectAllOnFocus(txtName);
    PlaceAt(txtName, kCommentsLeft, 900, kCommentsWidth, 345);
    Label0_5 = MakeLabel(this, 5, QStringLiteral("(for example: Jane A. Miller, Graduate Gemologist)"));
    Label0_5->setStyleSheet(QStringLiteral("color: #505050;"));
    PlaceAt(Label0_5, kCommentsLeft, 1270, kCommentsWidth, 270);

    Label0_1 = MakeLabel(this, 1, QStringLiteral("Password (optional):"));
    PlaceAt(Label0_1, kCommentsLeft, 1700, 2300, 300);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    platform::ui::SetMaxLength(txtPassword, 80);
    platform::ui::SetPasswordChar(txtPassword, QLatin1Char('*'));
    platform::ui::SetSelectAllOnFocus(txtPassword);
    PlaceAt(txtPassword, 2500, 1680, kCommentsLeft + kCommentsWidth - 2500, 345);

    chkPicture = new QCheckBox(QStringLiteral("Digital Signature Available:"), this);
    chkPicture->setObjectName(QStringLiteral("chkPicture"));
    chkPicture->setLayoutDirection(Qt::RightToLeft); // its text on the left
    PlaceAt(chkPicture, kCommentsLeft, 2200, 3200, 300);

    Label0_11 = MakeLabel(this, 11, QStringLiteral("Photo"));
    PlaceAt(Label0_11, kCommentsLeft, 2680, 700, 300);
    txtPicture = new QLineEdit(this);
    txtPicture->setObjectName(QStringLiteral("txtPicture"));
    // The path cannot be typed; it is set from curLogin in Load and from curPhoto in Activate.
    txtPicture->setReadOnly(true);
    // The box is 4375 wide and ends at 5275, which leaves 50 before the Update button at 5325.
    PlaceAt(txtPicture, 900, 2660, kCommentsLeft + kCommentsWidth - 900 - 950, 345);
    cmdPicture = new QPushButton(QStringLiteral("Update"), this);
    cmdPicture->setObjectName(QStringLiteral("cmdPicture"));
    cmdPicture->setAutoDefault(false);
    PlaceAt(cmdPicture, kCommentsLeft + kCommentsWidth - 900, 2650, 900, 365);

    ImageMan1 = new QFrame(this);
    ImageMan1->setObjectName(QStringLiteral("ImageMan1"));
    ImageMan1->setFrameShape(QFrame::NoFrame);
    // The selector names the frame because a style without one would pass on to the label inside
    // it.
    ImageMan1->setStyleSheet(QStringLiteral("#ImageMan1 { background: white; }"));
    PlaceAt(ImageMan1, kPictureLeft, 600, kPictureWidth, kPictureHeight);
    imgStretched = new QLabel(ImageMan1);
    imgStretched->setObjectName(QStringLiteral("imgStretched"));
    imgStretched->setScaledContents(true);
    imgStretched->setGeometry(0, 0, ImageMan1->width(), ImageMan1->height());

    // The comments travel with the login; they are edited in the image selection dialog.
    fraComments = new QGroupBox(QStringLiteral("Comments:"), this);
    fraComments->setObjectName(QStringLiteral("fraComments"));
    PlaceAt(fraComments, kCommentsLeft, 3150, kCommentsWidth, 600);
    txtComments = new QPlainTextEdit(fraComments);
    txtComments->setObjectName(QStringLiteral("txtComments"));
    platform::ui::SetMaxLength(txtComments, 2000);
    txtHiddenNotes = new QPlainTextEdit(this);
    txtHiddenNotes->setObjectName(QStringLiteral("txtHiddenNotes"));
    platform::ui::SetMaxLength(txtHiddenNotes, 2000);
    // These boxes are never shown here but still hold data: Load fills them, and FormChanged and
    // SaveLogin read them. The frame covers 3150 to 3750, where the buttons at 3300 also lie, so
    // showing it would need a new layout.
    for (QWidget* hidden : {static_cast<QWidget*>(fraComments), static_cast<QWidget*>(txtComments),
                            static_cast<QWidget*>(txtHiddenNotes)}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }

    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    PlaceAt(cmdCancel, kCommentsLeft, 3300, 1500, 420);
    cmdOK = new QPushButton(QStringLiteral("&Next >>"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    PlaceAt(cmdOK, kCommentsLeft + kCommentsWidth - 1500, 3300, 1500, 420);

    // Cancel is created before OK, so the order is set explicitly to reach OK first when tabbing.
    setTabOrder(txtName, txtPassword);
    setTabOrder(txtPassword, chkPicture);
    setTabOrder(chkPicture, cmdPicture);
    setTabOrder(cmdPicture, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    platform::ui::OnCheckClick(chkPicture, [this] { chkPicture_Click(); });
    connect(cmdPicture, &QPushButton::clicked, this, &frmlogin::cmdPicture_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmlogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmlogin::cmdCancel_Click);
    // textChanged also fires when code sets a new text, so Load and Activate refresh the picture
    // just by setting the path.
    connect(txtPicture, &QLineEdit::textChanged, this, &frmlogin::txtPicture_Change);
    platform::ui::SetCancelButton(this, cmdCancel);

    // Matches an unticked box: Tab skips Update until chkPicture_Click gives it StrongFocus,
    // though a mouse click still works.
    cmdPicture->setFocusPolicy(Qt::ClickFocus);
    resize(platform::ui::TwipsToPixels(kWideWidth), platform::ui::TwipsToPixels(kDesignHeight));
}

void frmlogin::Load()
{
    lblProcess_Mode_0->setVisible(true);
    txtName->setText(curLogin.txtName);
    txtPassword->setText(curLogin.txtPassword);
    txtComments->setPlainText(curLogin.txtComments);
    txtHiddenNotes->setPlainText(curLogin.txtHiddenNotes);
    txtPicture->setText(curLogin.txtPicture);
    platform::ui::SetCheckValue(chkPicture, appshell::IsNonZero(curLogin.numPicture));
    setHeight(kDesignHeight);
    // With a picture the wide size set in the constructor stands; without one the window shrinks
    // and is centred for its new width.
    if (!platform::basic::FlagIsSet(curLogin.numPicture)) {
        setWidth(kNarrowWidth);
        appshell::CenterChildForm(this);
    }
    // Keeps an earlier picture selection out of this login, since Activate takes over curPhoto
    // whenever its numPicture is above 0.
    appraisaldb::ClearPictureSelection();
}

// Brings the image dialog's result into the boxes. With numPicture at 0 or below there is nothing
// to take over and the boxes keep their contents.
void frmlogin::Activate()
{
    if (curPhoto.numPicture <= 0)
        return;
    txtComments->setPlainText(curPhoto.txtDesc);
    txtHiddenNotes->setPlainText(curPhoto.txtHiddenNotes);
    // A different path redraws the picture through txtPicture_Change; the same path leaves it
    // alone.
    if (txtPicture->text() != curPhoto.txtPicture)
        txtPicture->setText(curPhoto.txtPicture);
}

// curLogin outlives this form, so its password text is wiped along with the box.
void frmlogin::Unload()
{
    ClearPasswordBox(txtPassword);
    WipeText(curLogin.txtPassword);
}

void frmlogin::FitWidth()
{
    setWidth(platform::basic::ToFlag(appshell::IsChecked(chkPicture)) != 0 ? kWideWidth : kNarrowWidth);
    appshell::CenterChildForm(this);
}

// Unticking narrows the window but leaves the path in txtPicture, so ticking again brings the
// picture back. SaveLogin stores an empty path while the box is unticked.
void frmlogin::chkPicture_Click()
{
    const bool checked = appshell::IsChecked(chkPicture);
    cmdPicture->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    FitWidth();
}

void frmlogin::txtPicture_Change()
{
    if (txtPicture->text().isEmpty())
        imgStretched->clear();
    else
        appshell::FitPictureToBox(txtPicture->text(), imgStretched, ImageMan1);
}

void frmlogin::cmdPicture_Click()
{
    // Must be above 0, or Activate would ignore what the dialog leaves in curPhoto.
    curPhoto.numPicture = 1;
    curPhoto.txtPicture = txtPicture->text();
    curPhoto.txtDesc = txtComments->toPlainText();
    curPhoto.txtHiddenNotes = txtHiddenNotes->toPlainText();
    appshell::GoToForm(QStringLiteral("frmIconDial"), 0);
}

bool frmlogin::FormChanged() const
{
    // Compared as a number with curLogin.numPicture, so a stored non-zero value other than the one
    // ToFlag gives for true counts as a change.
    const int16_t hasPicture = platform::basic::ToFlag(appshell::IsChecked(chkPicture));
    // The name is trimmed as SaveLogin does it, so blanks added around it are no change, while the
    // password is compared exactly as typed. The path counts when both sides have a picture;
    // otherwise the flag already tells the difference.
    return txtName->text().trimmed() != curLogin.txtName || txtPassword->text() != curLogin.txtPassword ||
           hasPicture != curLogin.numPicture ||
           (hasPicture != 0 && curLogin.numPicture != 0 && txtPicture->text() != curLogin.txtPicture) ||
           txtComments->toPlainText() != curLogin.txtComments ||
           txtHiddenNotes->toPlainText() != curLogin.txtHiddenNotes;
}

// Stops at the first problem and moves the focus to the control at fault, except for the spell
// check, which just returns false. It runs before anything is written to curLogin.
bool frmlogin::ValidateForm()
{
    if (platform::basic::ToFlag(appshell::IsChecked(chkPicture)) != 0 && txtPicture->text().isEmpty()) {
        appshell::ShowWarning(QStringLiteral("Pic1"), QString());
        chkPicture->setFocus();
        return false;
    }
    // Works on a copy, so the box keeps what was typed. A name of three blanks ends up empty and
    // is refused.
    QString name = txtName->text();
    while (name.startsWith(QLatin1Char(' ')))
        name.remove(0, 1);
    if (name.isEmpty()) {
        appshell::ShowWarning(QStringLiteral("Log1"), QString());
        txtName->setFocus();
        return false;
    }
    // Comments that still equal the stored ones are not checked again.
    if (txtComments->toPlainText() != curLogin.txtComments && !appshell::SpellCheckTextBox(txtComments))
        return false;
    return true;
}

bool frmlogin::SaveLogin()
{
    // AddLogin takes no argument, so the boxes go into curLogin first. This copy brings the old
    // values back when nothing was stored; without it FormChanged would find no edits, and the
    // next OK would close the form without saving.
    const appraisaldb::LoginRecord before = curLogin;
    curLogin.txtName = txtName->text().trimmed();
    // Uses the trimmed name set just above, because the login window repeats the checksum with the
    // stored name. A name typed with a leading blank would otherwise give a checksum made from
    // different text.
    curLogin.numPassword = LoginChecksum(curLogin.txtName, txtPassword->text());
    // Wiped before AddLogin runs, so the record handed on carries the checksum and not the typed
    // text.
    WipeText(curLogin.txtPassword);
    curLogin.numPicture = platform::basic::ToFlag(appshell::IsChecked(chkPicture));
    curLogin.txtPicture = curLogin.numPicture != 0 ? txtPicture->text() : QString();
    curLogin.txtComments = txtComments->toPlainText();
    curLogin.txtHiddenNotes = txtHiddenNotes->toPlainText();
    bool added = false;
    try {
        OpenSettingsDb(appshell::txtSettingsDbFile);
        added = AddLogin();
    } catch (const platform::jet::JetError&) {
        // Another program holds the settings: nothing was stored, and the form keeps what was typed.
        curLogin = before;
        throw;
    }
    CloseSettingsDb();
    if (!added)
        curLogin = before; // nothing was stored: the boxes still differ from it
    return added;
}

void frmlogin::cmdOK_Click()
{
    // Runs before the hourglass goes on, since it can show warnings and the spell check.
    if (!ValidateForm())
        return;
    platform::ui::SetMousePointer(platform::ui::MousePointer::Hourglass);
    // An unchanged form skips the database and closes as accepted.
    if (FormChanged()) {
        appraisaldb::numDataChanged = platform::basic::kFlagTrue;
        if (!SaveLogin()) {
            // Nothing was stored: the pointer returns to normal and the form stays open with the
            // typed password still in its box, ready for another try.
            platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
            return;
        }
        // The typed password is not kept anywhere once its checksum is stored.
        ClearPasswordBox(txtPassword);
    }
    appshell::CloseFormOK();
}

void frmlogin::cmdCancel_Click()
{
    // The question comes up for a changed form alone; answering no keeps the editor open.
    if (!FormChanged() || appshell::ConfirmCancelChanges())
        appshell::CloseFormCancel();
}

} // namespace settings
