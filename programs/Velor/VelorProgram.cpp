#include "programs/Velor/VelorProgram.h"

#include "appshell/FormTable.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modSrvMain.h"
#include "maintenance/UpgradeSteps.h"
#include "printing/CertificateFrame.h"
#include "programs/Common/ProgramParts.h"
#include "programs/Velor/StartForms.h"
#include "programs/Velor/VelorFormTable.h"
#include "settings/SettingsUpgrade.h"
#include "settings/ShippedSettings.h"
#include "workflow/StoredValuation.h"

namespace velor {

appshell::FormTable& VelorForms()
{
    // Never destroyed: its forms go in main while the application lives. Destroyed at exit, it would delete
    // them after the windowing system has gone (the X connection lost ends the program through exit).
    static auto* table = new appshell::FormTable;
    return *table;
}

void InstallVelorTables()
{
    // Forms arrive here with their own subsystems ("frmLogins", "frmIntro", "frmMain", ...).
    AddStartForms(VelorForms());
    AddWorkflowForms(VelorForms());
    appshell::SetFormFactory(VelorForms().factory());
    appshell::ClearParentContinuations();
    InstallStartContinuations();
    InstallWorkflowContinuations();
    appshell::SetDeleteTempPictures(DeleteVelorTempPictures);
    appshell::SetProgramName(QStringLiteral("Velor"));
    appshell::SetStartRoutine(appshell::StartMainWindow);
    settings::InstallSettingsRepair();
    workflow::InstallLinesValuation();
    workflow::InstallCertificateNumbering();
    appshell::SetCloseDatabases(programs::CloseProgramDatabases);
    settings::InstallSettingsUpgrade();
    maintenance::InstallAppraisalUpgradeSteps();
    // Every page a job starts, the page break's included, gets the certificate's furniture.
    printing::InstallCertificateFrame();
}

} // namespace velor
