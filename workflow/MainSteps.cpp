#include "workflow/MainSteps.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/Slots.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "platform/basic/Numbers.h"
#include "platform/jet/Database.h"
#include "platform/jet/JetError.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "settings/values/SettingsValues.h"
#include "workflow/frmMain.h"
#include "workflow/navigation/StepControls.h"
#include "workflow/navigation/WorkflowFlags.h"

#include <QAbstractButton>

namespace workflow {

namespace {

using appraisaldb::curClient;
using appraisaldb::curJewelry;
using appraisaldb::SaveResult;
using platform::basic::FlagIsSet;
using platform::basic::kFlagFalse;
using platform::basic::kFlagTrue;

void RollbackQuietly(platform::jet::Workspace& workspace)
{
    try {
        workspace.Rollback();
    } catch (const platform::jet::JetError&) {
        // Nothing is open any more.
    }
}

void EnableStep(platform::ui::Form* menu, const QString& button, const QString& label)
{
    SetStepEnabled(menu, button, label, true);
}

void PointTo(platform::ui::Form* menu, const QString& button)
{
    MovePointerTo(menu, frmMain::kPointer, button);
}

void SetTodayAsAppraisalDate()
{
    const QDate today = platform::system::Today();
    curJewelry.txtDate = platform::profile::FormatShortDate(today);
    curJewelry.numYear = static_cast<int16_t>(today.year());
    curJewelry.numMonth = static_cast<int16_t>(today.month());
    curJewelry.numDay = static_cast<int16_t>(today.day());
}

// A failure of a save's read or write, said: the program may have ended by it.
SaveResult ReportedFailure(const platform::jet::JetError& error)
{
    return appshell::ReportFailedSave(error, true) ? SaveResult::Failed : SaveResult::ProgramEnded;
}

// Code 1: a copy of the current item, with a new certificate number and today's date.
SaveResult CopyCurrentItem()
{
    int32_t number = 0;
    try {
        number = appraisaldb::GetNextCertificateNumber(kFlagTrue);
    } catch (const platform::jet::JetError& error) {
        return ReportedFailure(error);
    }
    curJewelry.txtCertNo =
        appshell::FormatCertificateNumber(settings::txtCertNoPrefix, number, settings::txtCertNoSuffix);
    SetTodayAsAppraisalDate();
    const SaveResult saved = appraisaldb::SaveAppraisal(-1);
    if (!saved) {
        return saved; // reported, and rolled back, by the save
    }
    appshell::ShowInfo(QStringLiteral("DB22"), curJewelry.txtCertNo);
    return saved;
}

// Code 2: every listed item of the source client, numbers and dates unchanged.
SaveResult CopyAllItems()
{
    for (int32_t i = 1; i <= appraisaldb::numClientJewelrys; ++i) {
        if (static_cast<std::size_t>(i) >= appraisaldb::arrClientJewelrys.size()) {
            break;
        }
        curJewelry = appraisaldb::arrClientJewelrys[static_cast<std::size_t>(i)];
        try {
            if (!appraisaldb::LoadAppraisal(appshell::txtPhotosPath)) {
                appshell::ShowInfo(QStringLiteral("DB23"), QString());
                return SaveResult::Failed;
            }
        } catch (const platform::jet::JetError& error) {
            return ReportedFailure(error);
        }
        if (const SaveResult saved = appraisaldb::SaveAppraisal(-1); !saved) {
            return saved;
        }
    }
    appshell::ShowInfo(QStringLiteral("DB22"), QStringLiteral("Number of records inserted: ") +
                                                   QString::number(appraisaldb::numClientJewelrys));
    return SaveResult::Saved;
}

} // namespace

ClientSave SaveCurrentClient()
{
    const bool adding = curClient.numClient_ID == -1;
    if (!adding && !FlagIsSet(appraisaldb::numDataChanged)) {
        return ClientSave::Unchanged;
    }
    platform::jet::Workspace& workspace = appraisaldb::ActiveDatabase().GetWorkspace();
    auto failed = [](SaveResult result) { return result.endedProgram() ? ClientSave::Ended : ClientSave::Failed; };
    try {
        workspace.BeginTrans();
    } catch (const platform::jet::JetError& error) {
        return failed(ReportedFailure(error));
    }
    // The write reports its own failures and leaves curClient as it was.
    if (const SaveResult written = adding ? appraisaldb::AddClient() : appraisaldb::UpdateClient(); !written) {
        RollbackQuietly(workspace);
        return failed(written);
    }
    try {
        workspace.CommitTrans();
    } catch (const platform::jet::JetError& error) {
        RollbackQuietly(workspace);
        if (adding) {
            // The row is gone (its picture was never put in place: that waits for this commit).
            curClient.numClient_ID = -1;
        }
        return failed(ReportedFailure(error));
    }
    return adding ? ClientSave::Added : ClientSave::Updated;
}

ItemSave SaveCurrentItem()
{
    if (FlagIsSet(appraisaldb::numDataChanged)) {
        numJewelryChanged = kFlagTrue;
    }
    if (!FlagIsSet(numJewelryChanged)) {
        return ItemSave::Unchanged;
    }
    if (curClient.numClient_ID < 0) {
        // The client never reached the database; the item stays marked changed.
        return ItemSave::Failed;
    }
    const int32_t previous = curJewelry.numJewelry_ID;
    if (const SaveResult saved = appraisaldb::SaveAppraisal(previous >= 0 ? previous : -1); !saved) {
        if (saved.outcome() == SaveResult::Dropped) {
            // The item keeps the id it was loaded under: a later change of it finds the appraisal deleted
            // again and asks again, rather than storing it as a new one unasked.
            numJewelryChanged = kFlagFalse;
            appraisaldb::numDataChanged = kFlagFalse;
            return ItemSave::Dropped;
        }
        // Reported and undone by the save; the stored version stays.
        return saved.endedProgram() ? ItemSave::Ended : ItemSave::Failed;
    }
    appshell::ShowInfoKey(QStringLiteral("DB2"));
    numJewelryChanged = kFlagFalse;
    return ItemSave::Saved;
}

bool DeleteListedItem(const appraisaldb::JewelryRecord& listed)
{
    int32_t stored = -1;
    try {
        stored = appraisaldb::StoredVersionId(curClient.numClient_ID, listed.numJewelry_ID, listed.txtCertNo);
    } catch (const platform::jet::JetError& error) {
        ReportedFailure(error);
        return false;
    }
    if (stored < 0) {
        appshell::ShowInfo(QStringLiteral("DB107"), listed.txtCertNo);
        return true;
    }
    if (stored != listed.numJewelry_ID &&
        !appshell::ConfirmYesNo(QStringLiteral("DB106\r") + appshell::GetMessageText(QStringLiteral("DB106")) +
                                QStringLiteral("\r\r") + listed.txtCertNo + QLatin1Char('\r') + listed.txtDesc)) {
        return false;
    }
    // A delete that failed was reported and undone.
    return appraisaldb::DeleteAppraisal(stored);
}

namespace {

// The client could not be saved: the editor opens again with it as it was typed, over the form that
// asked for the save (code: that form's continuation runs again when the editor's Next closes it).
void EditClientAgain(int16_t code)
{
    appshell::GoToForm(QStringLiteral("frmClient"), code);
}

} // namespace

void ContinueMainSteps(platform::ui::Form* form, int16_t code)
{
    if (code < kClientStep || code > kPrintStep) {
        return;
    }
    if (!FlagIsSet(appshell::numDialogOK)) {
        appshell::ShowTopForm();
        return;
    }
    switch (code) {
    case kClientStep: {
        const ClientSave saved = SaveCurrentClient();
        if (saved == ClientSave::Ended) {
            return;
        }
        if (saved == ClientSave::Failed) {
            PointTo(form, frmMain::kClientButton);
            EditClientAgain(kClientStep);
            return;
        }
        if (saved == ClientSave::Added) {
            appshell::ShowInfoKey(QStringLiteral("DB4"));
        } else if (saved == ClientSave::Updated) {
            appshell::ShowInfoKey(QStringLiteral("DB1"));
        }
        // A client that could not be added does not exist: the menu stays on Client.
        if (curClient.numClient_ID != -1) {
            EnableStep(form, frmMain::kJewelryButton, frmMain::kJewelryLabel);
            PointTo(form, frmMain::kJewelryButton);
        }
        break;
    }
    case kJewelryStep: {
        // A failed save keeps the item in memory, changed: the pointer stays on the step, and Details (or
        // Print) can still go on from it.
        const ItemSave saved = SaveCurrentItem();
        if (saved == ItemSave::Ended) {
            return;
        }
        const bool failed = saved == ItemSave::Failed || saved == ItemSave::Dropped;
        EnableStep(form, frmMain::kJewelryButton, frmMain::kJewelryLabel);
        const QString next = appraisaldb::numJewelryCount <= 0 ? frmMain::kDetailsButton : frmMain::kPrintButton;
        if (appraisaldb::numJewelryCount <= 0) {
            EnableStep(form, frmMain::kDetailsButton, frmMain::kDetailsLabel);
        } else {
            EnableStep(form, frmMain::kPrintButton, frmMain::kPrintLabel);
        }
        PointTo(form, failed ? frmMain::kJewelryButton : next);
        if (curJewelry.numJewelry_ID >= 0 && saved != ItemSave::Dropped) {
            EnableStep(form, frmMain::kPrintButton, frmMain::kPrintLabel);
        }
        break;
    }
    case kDetailsStep: {
        const ItemSave saved = SaveCurrentItem();
        if (saved == ItemSave::Ended) {
            return;
        }
        EnableStep(form, frmMain::kPrintButton, frmMain::kPrintLabel);
        PointTo(form, saved == ItemSave::Dropped  ? frmMain::kJewelryButton
                      : saved == ItemSave::Failed ? frmMain::kDetailsButton
                                                  : frmMain::kPrintButton);
        break;
    }
    case kPrintStep:
        numPendingSave = kFlagTrue;
        if (auto* print = form ? form->findChild<QAbstractButton*>(frmMain::kPrintButton) : nullptr) {
            platform::ui::ShowWholeCaption(print, curJewelry.txtCertNo);
        }
        PointTo(form, frmMain::kFinishButton);
        break;
    default:
        break;
    }
    appshell::ShowTopForm();
}

void ContinueJewelrys(platform::ui::Form* /*form*/, int16_t code)
{
    if (code != kCopyCurrentItem && code != kCopyAllItems) {
        return;
    }
    if (!FlagIsSet(appshell::numDialogOK)) {
        // The item list and the workflow menu close; the start menu closes the database.
        appshell::PopForm();
        appshell::CloseFormAndResume();
        return;
    }
    const ClientSave saved = SaveCurrentClient();
    if (saved == ClientSave::Ended) {
        return;
    }
    if (saved == ClientSave::Failed) {
        EditClientAgain(code);
        return;
    }
    const SaveResult copied = code == kCopyCurrentItem ? CopyCurrentItem() : CopyAllItems();
    if (copied.endedProgram()) {
        return;
    }
    if (!copied) {
        // A copy that failed leaves nothing to save: the menu's next step must not store the
        // source item under the chosen client.
        appraisaldb::numDataChanged = kFlagFalse;
        numJewelryChanged = kFlagFalse;
    }
    appshell::CloseFormAndResume();
}

} // namespace workflow
