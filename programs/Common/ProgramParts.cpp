/*
 * Closes the databases a program holds once the picture cleanup has finished, and brings a start
 * menu back when the form it opened has been left.
 */
#include "programs/Common/ProgramParts.h"

#include "appraisaldb/Opening.h"
#include "appraisaldb/PictureFiles.h"
#include "appshell/modDispatch.h"
#include "settings/SettingsDb.h"

namespace programs {

void CloseProgramDatabases()
{
    appraisaldb::WaitForPictureCleanup();
    appraisaldb::CloseAppraisalDatabase();
    settings::CloseSettingsDb();
}

void ContinueIntro(platform::ui::Form* form, int16_t code)
{
    (void)form;
    if (code != 1)
        return;
    appraisaldb::CloseAppraisalDatabase();
    appshell::ShowTopForm();
}

} // namespace programs
