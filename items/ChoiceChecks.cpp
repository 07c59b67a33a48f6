#include "items/ChoiceChecks.h"

#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"

#include <QWidget>

namespace items {

bool RunChecks(QWidget* form, const Checks& checks)
{
    for (const Check& check : checks) {
        QWidget* focus = check.focus.isEmpty() ? nullptr : form->findChild<QWidget*>(check.focus);
        if (check.kind == Check::Kind::Warning) {
            appshell::ShowWarning(check.key, check.extra);
            if (focus)
                focus->setFocus();
            return false;
        }
        if (!appshell::ConfirmYesNo(appshell::GetLabelText(check.key))) {
            if (focus)
                focus->setFocus();
            return false;
        }
    }
    return true;
}

float PlainNumber(const QString& text)
{
    return static_cast<float>(platform::basic::Val(text));
}

int16_t WholeNumber(float value)
{
    return platform::basic::CInt(value).value_or(0);
}

bool InRange(float value, float low, float high)
{
    return value >= low && value <= high;
}

} // namespace items
