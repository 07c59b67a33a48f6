#pragma once

// The captions of the appraisal type and workflow mark options, by index, as the item's forms and the
// search offer them. The appraisal type captions give way to the settings' titles where those are set.

#include <array>
#include <cstdint>

namespace workflow {

inline constexpr int kAppraisalTypes = 12;
inline constexpr int16_t kOtherAppraisalType = 9;
extern const std::array<const char*, kAppraisalTypes> kAppraisalTypeCaptions;

inline constexpr int kWorkflowStates = 14;
inline constexpr int16_t kOtherWorkflowState = 9;
extern const std::array<const char*, kWorkflowStates> kWorkflowCaptions;

} // namespace workflow
