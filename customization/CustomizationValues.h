#pragma once

// The values of the customization program that its start-up sets and its windows read: the layout kind
// being customized, the certificate counter being edited and the sample database.

#include <QString>

#include <cstdint>

namespace customization {

extern QString txtSampleDbFile; // program folder + "/SAMPLE.MDB"
extern int16_t numSetupKind;    // 3 certificate, 4 mini certificate
// The next certificate number, edited as the starting number by the layout editor and saved by Finish.
extern int32_t numNextCertNo;
// The number the appraisal database held when customizing started: Finish writes the counter only when
// numNextCertNo differs from it, so numbers issued meanwhile are not handed out again.
extern int32_t numStartingCertNo;

} // namespace customization
