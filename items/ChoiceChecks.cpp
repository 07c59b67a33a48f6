/*
 * Runs prepared lists of warnings and questions against a form, and converts option choices
 * between stored code and text pairs and the values a form edits. RunChecks stops at the first
 * warning or refused question, so the order of the list decides which message appears.
 */
#include "items/ChoiceChecks.h"

#include "appshell/InputRoutines.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Blanks.h"

#include <QWidget>

namespace items {

bool RunChecks(QWidget* form, const Checks& checks)
{
    for (const Check& check : checks) {
        // findChild matches any child when given a null name, so an empty focus name is turned
        // into no widget instead of being looked up.
        QWidget* focus = check.focus.isEmpty() ? nullptr : form->findChild<QWidget*>(check.focus);
        if (check.kind == Check::Kind::Warning) {
            appshell::ShowWarningAt(focus, check.key, check.extra);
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

bool IsSet(int16_t flag)
{
    return appshell::IsNonZero(flag) != 0;
}

Choice LoadChoice(int16_t stored, const QString& text, int16_t other, int count)
{
    Choice c;
    // An invalid code leaves index at -1; the text is taken over for the "other..." code alone,
    // since captions can be rebuilt from the code.
    if (stored >= 0 && stored < count) {
        c.index = stored;
        if (stored == other)
            c.other = text;
    }
    return c;
}

bool ChoiceChanged(const Choice& c, int16_t stored, const QString& text, int16_t other)
{
    return c.index != stored || (c.index == other && c.other != text);
}

void StoreChoice(const Choice& c, const QStringList& captions, int16_t other, int16_t& num, QString& txt)
{
    num = c.index;
    if (c.index < 0)
        txt.clear();
    else if (c.index == other)
        txt = c.other;
    else
        txt = captions.value(c.index);
}

bool ChoiceLeftBlank(const Choice& c, int16_t other)
{
    return c.index == other && platform::ui::IsBlank(c.other);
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
