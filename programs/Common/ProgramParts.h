#pragma once

// What the three programs share: their close-down routine and the start menu's continuation.

#include <cstdint>

namespace platform::ui {
class Form;
}

namespace programs {

// The programs' closing of their databases at their end: the reads of the PHOTOS folder that saves left
// running are finished first (so no file of a replaced version and no plan is left to the next start),
// then the appraisal and settings files close.
void CloseProgramDatabases();

// The continuation of a start menu in the form stack: code 1 (the form it opened was left) closes the
// appraisal database and shows the start menu again; other codes do nothing.
void ContinueIntro(platform::ui::Form* form, int16_t code);

} // namespace programs
