/*
 * Defines the two constant caption tables that the header declares extern, so the program holds
 * one copy of each. Nothing here runs or looks a caption up: a reader indexes the arrays directly,
 * and the bounds are the counts in the header, 12 and 14.
 */
#include "workflow/OptionCaptions.h"

namespace workflow {

// The position is the key, so moving an entry gives every index after it another caption. "other
// (specify)" has to stay at index 9, because kOtherAppraisalType is 9; that is why two more
// captions follow it.
const std::array<const char*, kAppraisalTypes> kAppraisalTypeCaptions = {"Appraisal",
                                                                         "Comparison Appraisal",
                                                                         "Estate Appraisal",
                                                                         "Insurance Appraisal",
                                                                         "Liquidation Appraisal",
                                                                         "Replacement Estimate",
                                                                         "Collateral Appraisal",
                                                                         "Diamond Report",
                                                                         "Gemstone Report",
                                                                         "other (specify)",
                                                                         "Certificate of Sale",
                                                                         "Fair Market Value"};

// The same rule holds here: index 0 is "None" and index 9 has to match kOtherWorkflowState. When a
// caption is added, raise the count too: too many entries do not compile, but too few do, and
// leave null pointers at the end.
const std::array<const char*, kWorkflowStates> kWorkflowCaptions = {"None",
                                                                    "To be Exported",
                                                                    "Imported",
                                                                    "Edits Required",
                                                                    "Review Required",
                                                                    "Pending Client",
                                                                    "Client Hold",
                                                                    "Urgent",
                                                                    "Call Client to pick up",
                                                                    "other (specify)",
                                                                    "Appraiser Hold",
                                                                    "Follow up required",
                                                                    "Do not Change",
                                                                    "Picked Up"};

} // namespace workflow
