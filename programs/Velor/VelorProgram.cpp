#include "programs/Velor/VelorProgram.h"

#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "appshell/modSrvMain.h"
#include "programs/Velor/StartForms.h"

namespace velor {

appshell::FormTable& VelorForms()
{
    static appshell::FormTable table;
    return table;
}

void InstallVelorTables()
{
    // Forms arrive here with their own subsystems ("frmLogins", "frmIntro", "frmMain", ...).
    AddStartForms(VelorForms());
    appshell::SetFormFactory(VelorForms().factory());
    appshell::ClearParentContinuations();
    InstallStartContinuations();
    appshell::SetProgramName(QStringLiteral("Velor"));
    appshell::SetStartRoutine(appshell::StartMainWindow);
}

} // namespace velor
