/*
 * Defines the customization program's shared values; equal counters mean nothing to save.
 */
#include "customization/CustomizationValues.h"

namespace customization {

QString txtSampleDbFile;
int16_t numSetupKind = 3;
int32_t numNextCertNo = 1;
int32_t numStartingCertNo = 1;

} // namespace customization
