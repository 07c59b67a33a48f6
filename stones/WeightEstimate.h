#pragma once

#include "stones/StoneCatalogue.h"

#include <array>
#include <cstdint>

// Weight of one stone in carats estimated from its measurements in millimetres.
namespace stones {

// One row of the diamond table: the factor applies up to (and including) the row's length/width ratio.
struct DiamondWeightFactor {
    int16_t shape;
    float ratioBound; // 999.999 on the last row of a shape: any larger ratio
    float factor;     // already contains the diamond's specific gravity
};

inline constexpr int kDiamondWeightFactorRows = 28;

// Filled by InitWeightFactors when appraising starts; never changed afterwards.
extern std::array<float, kShapeCount> ColouredWeightFactors; // by shape; multiplied by the specific gravity
extern std::array<DiamondWeightFactor, kDiamondWeightFactorRows> DiamondWeightFactors; // rows of a shape together

void InitWeightFactors();

// 1 for the diamond; otherwise the number at the start of the kind's gravity text ("." the decimal point
// whatever the locale), 0 when the text does not begin with a number or the kind is outside the catalogue.
float GetSpecificGravity(int16_t kind);

// Coloured stone: curvature / 10000 for a cabochon or bead, else the shape's coloured factor (0 for a shape
// outside the table). Diamond: the factor of the shape's row for the larger-over-smaller ratio of length and
// width (the mean of both widths for shape 7); 0 for a shape without rows. A zero length or width counts as
// a ratio above every bound.
float GetWeightFactor(int16_t kind, int16_t shape, float length, float width, float width2, int16_t cutMethod,
                      int16_t curvature);

// The estimate with the girdle and bulge additions, before the carat rounding; 0 when the volume is 0.
float EstimateStoneWeightUnrounded(int16_t kind, int16_t shape, float length, float width, float width2, float depth,
                                   int16_t girdlePercent, int16_t bulgePercent, int16_t cutMethod, int16_t curvature);

// The estimate rounded with the carat rounding code of the loaded settings (numCaratRoundingFactor).
float EstimateStoneWeight(int16_t kind, int16_t shape, float length, float width, float width2, float depth,
                          int16_t girdlePercent, int16_t bulgePercent, int16_t cutMethod, int16_t curvature);

// Total depth as percent of the stone's diameter (round shapes), mean width (shape 7) or width; 0 when the
// needed measurements are missing.
float ComputeDepthPercent(int16_t shape, float length, float width, float depth, float width2);

} // namespace stones
