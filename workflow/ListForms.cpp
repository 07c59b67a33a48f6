#include "workflow/ListForms.h"

#include "appshell/frmMDIMain.h"
#include "appshell/modIniErr.h"
#include "platform/ui/Form.h"

namespace workflow {

bool AllowWindowClose(const platform::ui::Form* form, bool closingItself)
{
    if (closingItself || !form->Visible() || appshell::ProgramEnding()) {
        return true;
    }
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("3")))) {
        return false;
    }
    EndProgramNow();
    // The program's end has unloaded every form, this one too.
    return false;
}

void EndProgramNow()
{
    // Nothing is saved: what is not committed is not in the database.
    appshell::EndProgram();
}

void KeepMinimumSize(platform::ui::Form* form, int minWidth, int minHeight)
{
    if (!form->isLoaded()) {
        return;
    }
    if (form->Width() < minWidth) {
        form->setWidth(minWidth);
    }
    if (form->Height() < minHeight) {
        form->setHeight(minHeight);
    }
}

} // namespace workflow
