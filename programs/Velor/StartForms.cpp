/*
 * Enters the start forms in the form table, each as a function that creates it under its name, and
 * ties the start menu to its continuation.
 */
#include "programs/Velor/StartForms.h"

#include "appshell/FormTable.h"
#include "appshell/modDispatch.h"
#include "programs/Common/ProgramParts.h"
#include "programs/Common/frmAbout.h"
#include "programs/Velor/frmIntro.h"
#include "settings/frmLogins.h"
#include "settings/frmlogin.h"
#include "stones/frmGemPic.h"

namespace velor {

void AddStartForms(appshell::FormTable& table)
{
    table.add(QStringLiteral("frmLogins"), [] { return new settings::frmLogins; });
    // The form's name and its class differ in case; the table is asked by the name.
    table.add(QStringLiteral("frmLogin"), [] { return new settings::frmlogin; });
    table.add(QStringLiteral("frmIntro"), [] { return new frmIntro; });
    table.add(QStringLiteral("frmAbout"), [] { return new programs::frmAbout; });
    // Has no row in VelorFormTable.cpp, so VelorFormNames does not return it.
    table.add(QStringLiteral("frmGemPic"), [] { return new stones::frmGemPic; });
}

void InstallStartContinuations()
{
    appshell::SetParentContinuation(QStringLiteral("frmIntro"), programs::ContinueIntro);
}

} // namespace velor
