/*
 * Defines the two workflow flags, which both start out clear.
 */
#include "workflow/navigation/WorkflowFlags.h"

namespace workflow {

int16_t numJewelryChanged = 0;
int16_t numPendingSave = 0;

} // namespace workflow
