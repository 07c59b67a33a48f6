/*
 * Starts the customization program, prepares a setup session for one certificate kind and loads
 * the sample client shown in it. SetSetupPaths has to run before EnterSetupMode, because
 * LoadSampleClient relies on the sample file and photo paths it sets. EnterSetupMode reads the
 * certificate number from the appraisal database and closes that file before the sample database
 * is opened in its place. The client and appraisals end up in the current records, where the setup
 * forms find them.
 */
#include "customization/SetupProgram.h"

#include "appraisaldb/AppraisalRows.h"
#include "appraisaldb/ClientRows.h"
#include "appraisaldb/Conventions.h"
#include "appraisaldb/Opening.h"
#include "appraisaldb/Parameters.h"
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/EngineErrors.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "appshell/modSrvMain.h"
#include "customization/CustomizationValues.h"
#include "platform/jet/JetError.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Pointer.h"
#include "settings/PrintSetup.h"

namespace customization {

namespace {

using platform::ui::MousePointer;
using platform::ui::SetMousePointer;

// The sample client stands on the sample certificate under this name and address.
void UseSampleNameAndAddress(appraisaldb::ClientRecord& client)
{
    // Replaces these five fields in memory; the client's other fields stay as they were read, and
    // the sample database is not changed.
    client.txtSalut = QStringLiteral("Mr.");
    client.txtFirst = QStringLiteral("Sample");
    client.txtLast = QStringLiteral("Client");
    client.txtStreet = QStringLiteral("Demonstration");
    client.txtCity = QStringLiteral("City");
}

// Closes the database first, since neither way out returns to the caller. An error saying the data
// is in use is thrown on, while other errors end the program with DB10, the file name and the
// engine's text.
[[noreturn]] void ReportSampleFailure(const platform::jet::JetError& error)
{
    appraisaldb::CloseAppraisalDatabase();
    // Held by another program: customizing does not start, the intro window stays.
    if (appshell::IsDataInUse(error))
        throw error;
    appshell::FatalError(QStringLiteral("DB10"), static_cast<int16_t>(error.number()),
                         txtSampleDbFile + QStringLiteral(": ") + error.text());
}

} // namespace

// DB_Path moves the data folder alone; the sample database and the photos are taken from the
// program folder even when it is set.
void SetSetupPaths()
{
    const QString configured = appshell::ReadIniString(QStringLiteral("FileId"), QStringLiteral("DB_Path"));
    appshell::SetDataFolder(configured.isEmpty() ? platform::system::ProgramFolder() : configured);
    txtSampleDbFile = platform::system::ProgramFile(QStringLiteral("SAMPLE.MDB"));
    // The sample client's photos and the appraisers' pictures lie in the program folder here.
    appshell::txtPhotosPath = platform::system::ProgramFile(QStringLiteral("PHOTOS/"));
}

void StartSetupProgram()
{
    appshell::frmMDIMain* main = appshell::CreateMDIMain();
    main->Show();
    SetMousePointer(MousePointer::Hourglass);
    appshell::InitApplication();
    SetSetupPaths();
    appshell::PushAndShowForm(QStringLiteral("frmLogins"));
    SetMousePointer(MousePointer::Hourglass);
    // Lets waiting events, such as the painting of the login form, be handled before the hidden
    // form is loaded.
    platform::ui::DoEvents();
    appshell::LoadHiddenForm(QStringLiteral("frmGemPic"));
    SetMousePointer(MousePointer::Default);
}

void EnterSetupMode(int16_t kind)
{
    SetMousePointer(MousePointer::Hourglass);
    numSetupKind = kind;
    appshell::ReadIntlSettings();
    settings::LoadPrintSetup();
    appraisaldb::numActiveDb = 0;
    appraisaldb::OpenAppraisalDatabase(appshell::txtAppraiseDbFile);
    try {
        numNextCertNo = appraisaldb::GetNextCertificateNumber(0);
    } catch (const platform::jet::JetError&) {
        // Another program holds the file: it is not left open behind the intro window.
        appraisaldb::CloseAppraisalDatabase();
        throw;
    }
    // Both numbers start out equal; SaveChangedCertificateCounter later takes a difference between
    // them as a change by the user.
    numStartingCertNo = numNextCertNo;
    appraisaldb::CloseAppraisalDatabase();
    appraisaldb::ClearCurrentClient();
    appraisaldb::ClearCurrentJewelry();
    LoadSampleClient();
    appshell::GoToForm(QStringLiteral("frmMain"), 0);
}

void LoadSampleClient()
{
    using namespace appraisaldb;
    numActiveDb = 0;
    OpenAppraisalDatabase(txtSampleDbFile);
    try {
        OpenClientList(QString());
        // The count is compared with zero alone, because DAO may not know the full number of rows
        // before the last one has been visited.
        if (rsClientList.RecordCount() == 0) {
            CloseRecordset(rsClientList);
            CloseAppraisalDatabase();
            appshell::FatalError(QStringLiteral("DB3"), 0, txtSampleDbFile);
        }
        rsClientList.MoveFirst();
        ReadClientRecord();
        UseSampleNameAndAddress(curClient);
        ReadClientPictureAndNotes(appshell::txtPhotosPath);
        // The filter uses the id that ReadClientRecord has just read, so the list cannot be opened
        // earlier.
        OpenAppraisalList(QStringLiteral("numClient_ID = ") + QString::number(curClient.numClient_ID), 0);
        // Each appraisal is loaded in turn over the one before. A client without appraisals skips
        // the loop, and the current jewelry stays as EnterSetupMode cleared it.
        while (!rsJewelryList.IsEOF()) {
            ReadAppraisalListRow();
            LoadAppraisal(appshell::txtPhotosPath);
            rsJewelryList.MoveNext();
        }
        CloseRecordset(rsJewelryList);
        CloseRecordset(rsClientList);
    } catch (const platform::jet::JetError& error) {
        ReportSampleFailure(error);
    }
    CloseAppraisalDatabase();
}

QString ChooseCatalogProgram()
{
    platform::ui::FileDialogRequest request;
    request.filter = kCatalogProgramFilter;
    // Filter numbers start at 1, so the dialog opens on the *.exe entry of kCatalogProgramFilter.
    request.filterIndex = 1;
    request.flags = platform::ui::DialogFlag::FileMustExist | platform::ui::DialogFlag::HideReadOnly |
                    platform::ui::DialogFlag::ShowHelp;
    return platform::ui::Dialogs().openFile(request);
}

void ContinueSetupMain(platform::ui::Form* form, int16_t returnCode)
{
    (void)form;
    if (returnCode == 1)
        appshell::ShowTopForm();
}

void InstallSetupContinuations()
{
    // The name must match the form that EnterSetupMode opens, or the stack will not find this
    // continuation.
    appshell::SetParentContinuation(QStringLiteral("frmMain"), ContinueSetupMain);
}

} // namespace customization
