#pragma once

// What the workflow's windows share: the close-box question, the immediate end and the least size.

#include <QString>

#include <functional>

namespace platform::ui {
class Form;
} // namespace platform::ui

namespace workflow {

// Asked when a visible workflow window is closed through its close box and it did not close itself:
// label "3"; Yes ends the program at once without saving. True when the window may close; false
// when it must stay, or on Yes, when the program's end has already unloaded it.
bool AllowWindowClose(const platform::ui::Form* form, bool closingItself);

// Ends the program at once, without a question and without saving, through the shell's one exit
// (the form stack unloads, the databases close).
void EndProgramNow();

// A loaded window that the user made smaller than its least size (twips) takes that size again.
void KeepMinimumSize(platform::ui::Form* form, int minWidth, int minHeight);

} // namespace workflow
