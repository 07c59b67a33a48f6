#pragma once

// The workflow's own flags (-1 set, 0 clear). The shared flags numDataChanged and numProcessMode live
// with the current records, numDialogOK with the form stack.

#include <cstdint>

namespace workflow {

// The current item has changes that are not yet in the database: set from numDataChanged when a step
// returns with OK and by the instruments form; cleared by a successful save and by Jewelry and Search.
extern int16_t numJewelryChanged;
// The Print step returned with OK since the workflow menu loaded; Finish asks before leaving.
extern int16_t numPendingSave;

} // namespace workflow
