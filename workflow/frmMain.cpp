/*
 * Runs the main menu, which leads from client to jewelry, details, print and finish, with a
 * separate search on top. The arrow imgPointL is more than decoration: its place beside a button
 * records the current step, and FocusCurrentStep reads it back to choose the captions and the
 * focus. Handlers that would discard an item ask MayDropItemChanges first, then reset the shared
 * records and flags in appraisaldb, move the arrow, disable later steps and open the next form.
 * Details and Print change nothing and only go on.
 */
#include "workflow/frmMain.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/JetError.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Twips.h"
#include "workflow/ButtonPictures.h"
#include "workflow/MainSteps.h"
#include "workflow/TempPictures.h"
#include "workflow/navigation/StepControls.h"
#include "workflow/navigation/WorkflowFlags.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

namespace workflow {

namespace {

using platform::basic::FlagIsSet;
using platform::basic::kFlagFalse;
using platform::ui::PlaceAt;
using platform::ui::TwipsToPixels;

QFont MenuFont(bool bold, bool italic)
{
    QFont font = platform::ui::ApplicationFont();
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace

// Builds the menu in fixed places, as the window cannot be resized. The step buttons, their labels
// and the arrow take their object names from shared constants, because PointerAt, MovePointerTo
// and SetStepEnabled are given names and not pointers; a control named otherwise would not match.
frmMain::frmMain() : Form(kFormName)
{
    setCaption(QStringLiteral("VELOR - Appraisal"));
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setFixedBorder(true);
    setFont(MenuFont(true, false));

    // Only the top differs between buttons. They share one column from 5040 to 6495, which lets
    // the arrow keep one horizontal place and mark a step by its height alone.
    auto makeButton = [this](const QString& name, const QString& caption, const QIcon& icon, int top) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(caption);
        button->setIcon(icon);
        button->setIconSize(QSize(TwipsToPixels(480), TwipsToPixels(480)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFont(MenuFont(false, false));
        PlaceAt(button, 5040, top, 1455, 855);
        return button;
    };
    auto makeLabel = [this](const QString& name, const QString& text, int top, int height) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        PlaceAt(label, 240, top, 4455, height);
        // The substituted font can run wider than the design's: let a wrapped line show whole.
        label->resize(label->width(), std::max(label->height(), label->heightForWidth(label->width())));
        return label;
    };
    // These lines start out empty; FocusCurrentStep fills them with the current client and item.
    // The highlight colour is taken from the active palette group and set as text colour on a copy
    // of the label's own palette, so its other colours stay.
    auto makeCaptionLine = [this](const QString& name, int top) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFont(MenuFont(true, true));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Active, QPalette::Highlight));
        label->setPalette(palette);
        PlaceAt(label, 240, top, 4485, 195);
        return label;
    };

    cmdJewelrySearch = makeButton(kSearchButton, QStringLiteral("&Search"),
                                  style()->standardIcon(QStyle::SP_FileDialogContentsView), 120);
    Label0_10 =
        makeLabel(QStringLiteral("Label0_10"), QStringLiteral("Search: Appraisals advanced search tool."), 405, 195);
    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    PlaceAt(Line1, 240, 1125, 6240, 30);

    cmdClient =
        makeButton(kClientButton, QStringLiteral("&Client"), style()->standardIcon(QStyle::SP_DirHomeIcon), 1320);
    lblClient = makeLabel(
        kClientLabel, QStringLiteral("Client: Client's information as it will appear on the appraisal certificate."),
        1380, 495);
    lblCurrClient = makeCaptionLine(QStringLiteral("lblCurrClient"), 1920);

    cmdJewelry = makeButton(kJewelryButton, QStringLiteral("&Jewelry"),
                            style()->standardIcon(QStyle::SP_FileDialogNewFolder), 2220);
    lblJewelry =
        makeLabel(kJewelryLabel, QStringLiteral("Jewelry: Description of the jewelry to be appraised."), 2280, 255);
    lblCurrJewelry = makeCaptionLine(QStringLiteral("lblCurrJewelry"), 2760);

    cmdDetails = makeButton(kDetailsButton, QStringLiteral("&Details"),
                            style()->standardIcon(QStyle::SP_FileDialogDetailedView), 3120);
    lblDetails =
        makeLabel(kDetailsLabel, QStringLiteral("Details: Jewelry details used to appraise its value."), 3180, 255);

    cmdCertificate = makeButton(kPrintButton, QStringLiteral("&Print"),
                                appshell::ProgramPicture(QString::fromLatin1(kPrintButtonPictureFile)), 4020);
    lblCertificate = makeLabel(kPrintLabel, QStringLiteral("Print: Produce the appraisal certificate."), 4080, 255);

    cmdNext =
        makeButton(kFinishButton, QStringLiteral("&Finish"), style()->standardIcon(QStyle::SP_DialogApplyButton), 4920);
    lblNext = makeLabel(
        kFinishLabel, QStringLiteral("Finish: End current client/jewelry process and return to main menu."), 4980, 495);

    imgPointL = new QLabel(this);
    imgPointL->setObjectName(kPointer);
    imgPointL->setScaledContents(true);
    imgPointL->setPixmap(platform::ui::PointerArrow(TwipsToPixels(375), Qt::LeftArrow));
    // Top 1320 is also the top of cmdClient, so the menu starts at the client step.
    PlaceAt(imgPointL, 6480, 1320, 375, 375);
    // Not clickable, but drawn in its colours (a disabled picture would be greyed).
    imgPointL->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The casts give the list one element type, since buttons and labels are mixed in it. These
    // steps start disabled because they need a client or an item; Search, Client and Finish can be
    // used at once.
    for (QWidget* closed : {static_cast<QWidget*>(cmdJewelry), static_cast<QWidget*>(lblJewelry),
                            static_cast<QWidget*>(cmdDetails), static_cast<QWidget*>(lblDetails),
                            static_cast<QWidget*>(cmdCertificate), static_cast<QWidget*>(lblCertificate)}) {
        closed->setEnabled(false);
    }

    connect(cmdJewelrySearch, &QToolButton::clicked, this, &frmMain::cmdJewelrySearch_Click);
    connect(cmdClient, &QToolButton::clicked, this, &frmMain::cmdClient_Click);
    connect(cmdJewelry, &QToolButton::clicked, this, &frmMain::cmdJewelry_Click);
    connect(cmdDetails, &QToolButton::clicked, this, &frmMain::cmdDetails_Click);
    connect(cmdCertificate, &QToolButton::clicked, this, &frmMain::cmdCertificate_Click);
    connect(cmdNext, &QToolButton::clicked, this, &frmMain::cmdNext_Click);

    // The client area holds the whole design (the frame adds its border and title around it).
    setFixedSize(TwipsToPixels(kDesignWidth - 120), TwipsToPixels(kDesignHeight));
}

// Clears the pending save, so that Finish does not ask about it unless the flag is set again after
// loading.
void frmMain::Load()
{
    numPendingSave = kFlagFalse;
}

// Works out the step again at each activation, so that whatever moved the arrow or changed the
// current records in the meantime shows in the captions.
void frmMain::Activate()
{
    FocusCurrentStep();
}

// Derives everything from the arrow's place. Beside Details, Print or Finish both captions are
// filled; beside Jewelry only the client's is; anywhere else both are emptied and the focus goes
// to Client. With the arrow at Print, for example, the client's name and the item's description
// appear and cmdCertificate gets the focus.
void frmMain::FocusCurrentStep()
{
    const auto at = [this](const QString& button) { return PointerAt(this, kPointer, button); };
    QWidget* focus = cmdClient;
    QString client;
    QString jewelry;
    if (at(kFinishButton) || at(kPrintButton) || at(kDetailsButton)) {
        client = appshell::FormatClientName();
        jewelry = appraisaldb::curJewelry.txtDesc;
        focus = at(kFinishButton)  ? static_cast<QWidget*>(cmdNext)
                : at(kPrintButton) ? static_cast<QWidget*>(cmdCertificate)
                                   : static_cast<QWidget*>(cmdDetails);
    } else if (at(kJewelryButton)) {
        client = appshell::FormatClientName();
        focus = cmdJewelry;
    }
    platform::ui::SetElidedText(lblCurrClient, client);
    platform::ui::SetElidedText(lblCurrJewelry, jewelry);
    // The chosen button is remembered in stepFocus_ as well as focused.
    stepFocus_ = focus;
    focus->setFocus(Qt::OtherFocusReason);
}

// Returns true when the caller may go on. The user is asked only if the item is marked as changed
// and numJewelryCount is zero or less; with a count of 2, for example, it returns true without a
// question even when the mark is set. Callers must ask before they reset anything, since a refusal
// has to leave the item as it was.
bool frmMain::MayDropItemChanges() const
{
    if (appraisaldb::numJewelryCount <= 0 && FlagIsSet(numJewelryChanged)) {
        return appshell::ConfirmCancelChanges();
    }
    return true;
}

// Brings the menu back to its first step: client and item cleared, the arrow beside Client and the
// three later steps disabled. It touches neither the print selection nor numJewelryChanged; the
// search handler resets those itself.
void frmMain::StartOverWithClient()
{
    // An id of 0, so that the client reset always runs (it skips a client whose id is -1).
    appraisaldb::curClient.numClient_ID = 0;
    appraisaldb::numProcessMode = 0;
    appraisaldb::ClearCurrentClient();
    appraisaldb::ClearCurrentJewelry();
    appraisaldb::numDataChanged = kFlagFalse;
    // The arrow is moved before the callers open another form, so the next activation of the menu
    // finds the client step.
    MovePointerTo(this, kPointer, kClientButton);
    SetStepEnabled(this, kJewelryButton, kJewelryLabel, false);
    SetStepEnabled(this, kDetailsButton, kDetailsLabel, false);
    SetStepEnabled(this, kPrintButton, kPrintLabel, false);
}

// The question comes first because StartOverWithClient wipes the current client and item.
void frmMain::cmdClient_Click()
{
    if (!MayDropItemChanges()) {
        return;
    }
    StartOverWithClient();
    appshell::GoToForm(QStringLiteral("frmClients"), kClientStep);
}

// Starts from a blank client, since the search is not tied to the one chosen before. The form is
// opened with kJewelryStep, although StartOverWithClient has just set the arrow beside Client.
void frmMain::cmdJewelrySearch_Click()
{
    if (!MayDropItemChanges()) {
        return;
    }
    StartOverWithClient();
    // No print selection and no change mark of an earlier item survive into the found item.
    appraisaldb::numJewelryCount = 0;
    // Leaves one blank record in the vector rather than none.
    appraisaldb::arrMultiJewelrys.assign(1, appraisaldb::JewelryRecord{});
    numJewelryChanged = kFlagFalse;
    appraisaldb::numResetUpdateDate = kFlagFalse;
    appshell::GoToForm(QStringLiteral("frmJewelrySearch"), kJewelryStep);
}

// Keeps the current client but drops the item state, then looks up the client's items to decide
// which form comes next. numProcessMode carries the decision: it is set to 0 first and becomes 1
// only when the list has rows, which leads to frmJewelrys; otherwise frmCertype opens.
void frmMain::cmdJewelry_Click()
{
    if (!MayDropItemChanges()) {
        return;
    }
    appraisaldb::numJewelryCount = 0;
    appraisaldb::arrMultiJewelrys.assign(1, appraisaldb::JewelryRecord{});
    numJewelryChanged = kFlagFalse;
    appraisaldb::numDataChanged = kFlagFalse;
    appraisaldb::numResetUpdateDate = kFlagFalse;
    appraisaldb::numProcessMode = 0;

    try {
        // The condition is built from the id alone: client 12 gives "numClient_ID = 12".
        appraisaldb::OpenAppraisalList(
            QStringLiteral("numClient_ID = ") + QString::number(appraisaldb::curClient.numClient_ID), 0);
    } catch (const platform::jet::JetError& error) {
        // Another program holds the file: the menu stays where it was.
        appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
        if (!appshell::ReportIfDataInUse(error)) {
            throw;
        }
        return;
    }
    if (appraisaldb::rsJewelryList.RecordCount() > 0) {
        appraisaldb::numProcessMode = 1; // the list stays open for the item list
    } else {
        appraisaldb::CloseRecordset(appraisaldb::rsJewelryList);
    }

    // Reached only once the list was opened, so the early return above leaves the arrow and the
    // steps alone. Details and Print are closed because no item has been chosen yet for this
    // visit.
    MovePointerTo(this, kPointer, kJewelryButton);
    SetStepEnabled(this, kDetailsButton, kDetailsLabel, false);
    SetStepEnabled(this, kPrintButton, kPrintLabel, false);
    // A client without items goes straight to a new item.
    appshell::GoToForm(appraisaldb::numProcessMode == 1 ? QStringLiteral("frmJewelrys") : QStringLiteral("frmCertype"),
                       kJewelryStep);
}

// Asks nothing and resets nothing: the current client and item go into the next form as they are.
// The same holds for the Print step below.
void frmMain::cmdDetails_Click()
{
    appshell::GoToForm(QStringLiteral("frmDetails"), kDetailsStep);
}

void frmMain::cmdCertificate_Click()
{
    appshell::GoToForm(QStringLiteral("frmPrint"), kPrintStep);
}

// Up to two questions can come up, the pending save first and the changed item second. Refusing
// either one returns to the menu with nothing altered.
void frmMain::cmdNext_Click()
{
    if (FlagIsSet(numPendingSave) && !appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("2")))) {
        return;
    }
    if (!MayDropItemChanges()) {
        return;
    }
    // The pictures go only after both questions are settled, because a refusal leaves the item
    // open with its pictures still in use.
    DeleteWorkflowPictures();
    // The start menu's continuation closes the appraisal database.
    appshell::CloseFormAndResume();
}

} // namespace workflow
