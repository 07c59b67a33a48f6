#pragma once

// What the workflow's windows share: the close-box question and the immediate end.

#include <QString>

#include <functional>

namespace platform::ui {
class Form;
} // namespace platform::ui

namespace workflow {

// Asked when a visible workflow window is closed through its close box and it did not close itself:
// label "3"; Yes ends the program at once without saving. True when the window may close (never
// reached on Yes outside tests), false when it must stay.
bool AllowWindowClose(const platform::ui::Form* form, bool closingItself);

// Ends the program at once (no save, no question). Tests replace it; an empty function restores
// the default, which ends the process.
using ImmediateProgramEnd = std::function<void()>;
ImmediateProgramEnd SetImmediateProgramEnd(ImmediateProgramEnd end);
void EndProgramNow();

} // namespace workflow
