#include "workflow/ListForms.h"

#include "appshell/modIniErr.h"
#include "platform/ui/Form.h"

#include <cstdlib>

namespace workflow {

namespace {

ImmediateProgramEnd& ProgramEnd()
{
    static ImmediateProgramEnd end;
    return end;
}

} // namespace

bool AllowWindowClose(const platform::ui::Form* form, bool closingItself)
{
    if (closingItself || !form->Visible()) {
        return true;
    }
    if (!appshell::ConfirmYesNo(appshell::GetLabelText(QStringLiteral("3")))) {
        return false;
    }
    EndProgramNow();
    return true;
}

ImmediateProgramEnd SetImmediateProgramEnd(ImmediateProgramEnd end)
{
    ImmediateProgramEnd previous = std::move(ProgramEnd());
    ProgramEnd() = std::move(end);
    return previous;
}

void EndProgramNow()
{
    if (ProgramEnd()) {
        ProgramEnd()();
        return;
    }
    // Nothing is saved: what is not committed is not in the database.
    std::_Exit(0);
}

} // namespace workflow
