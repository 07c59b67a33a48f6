/*
 * Estimates a stone's weight as base area times depth times a shape factor times specific gravity,
 * then adds the girdle and bulge percentages. EstimateStoneWeight rounds what
 * EstimateStoneWeightUnrounded computes, and that in turn asks GetWeightFactor and
 * GetSpecificGravity. InitWeightFactors has to run first: until then both tables hold zeros and
 * each estimate that relies on them is 0. ComputeDepthPercent stands apart and uses neither table.
 */
#include "stones/WeightEstimate.h"

#include "appshell/modService.h"
#include "settings/values/SettingsValues.h"
#include "stones/StoneCodeTests.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace stones {

std::array<float, kShapeCount> ColouredWeightFactors{};
std::array<DiamondWeightFactor, kDiamondWeightFactorRows> DiamondWeightFactors{};

void InitWeightFactors()
{
    // The position is the shape code, so the order must not change. Shapes 18 and 19 hold 0 and
    // therefore give no weight.
    ColouredWeightFactors = {0.0018f,  0.00185f, 0.00185f, 0.00185f, 0.00185f, 0.00185f, 0.0026f, 0.0026f,
                             0.00245f, 0.0025f,  0.0017f,  0.0016f,  0.002f,   0.00175f, 0.0024f, 0.0024f,
                             0.0023f,  0.0018f,  0.0f,     0.0f,     0.0023f,  0.002f};
    // Shapes may come in any order, but the rows of one shape must be adjacent with rising bounds,
    // or GetWeightFactor stops at the wrong row.
    DiamondWeightFactors = {{
        {0, 999.999f, 0.0061f},   {6, 999.999f, 0.01f},    {7, 999.999f, 0.01f},    {9, 1.25f, 0.008f},
        {9, 1.75f, 0.0092f},      {9, 2.25f, 0.01f},       {9, 999.999f, 0.0106f},  {10, 999.999f, 0.0059f},
        {11, 1.75f, 0.00565f},    {11, 2.25f, 0.0058f},    {11, 2.75f, 0.00585f},   {11, 999.999f, 0.00595f},
        {12, 999.999f, 0.0062f},  {13, 1.375f, 0.00615f},  {13, 1.585f, 0.006f},    {13, 1.835f, 0.0059f},
        {13, 999.999f, 0.00575f}, {14, 999.999f, 0.0084f}, {15, 999.999f, 0.0084f}, {1, 999.999f, 0.0061f},
        {16, 999.999f, 0.008f},   {17, 999.999f, 0.0048f}, {2, 999.999f, 0.0061f},  {5, 999.999f, 0.0061f},
        {4, 999.999f, 0.0061f},   {3, 999.999f, 0.0061f},  {20, 999.999f, 0.008f},  {21, 999.999f, 0.0084f},
    }};
}

float GetSpecificGravity(int16_t kind)
{
    if (kind == kDiamondKind)
        return 1.0f;
    if (!IsValidStoneKind(kind))
        return 0.0f;
    // The catalogue's texts are plain decimals; from_chars reads "." whatever the locale and stops at
    // the first character that is not part of the number.
    const std::string_view text = StoneKinds()[kind].specificGravityText;
    float value = 0.0f;
    // Reading stops at the first foreign character: "3.5-3.7" gives 3.5. A leading blank or plus
    // sign makes it fail, and the result is 0.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0f;
}

namespace {

float DiamondRatio(float length, float across)
{
    // Larger over smaller, so it does not matter which side was entered as the length.
    const float larger = std::max(length, across);
    const float smaller = std::min(length, across);
    if (smaller > 0.0f)
        return larger / smaller;
    // A missing measurement beside a given one is as extreme as a ratio can get; with both missing
    // there is no proportion to speak of.
    return larger > 0.0f ? std::numeric_limits<float>::infinity() : 1.0f;
}

} // namespace

float GetWeightFactor(int16_t kind, int16_t shape, float length, float width, float width2, int16_t cutMethod,
                      int16_t curvature)
{
    if (IsNotDiamond(kind)) {
        // The slider value replaces the shape factor: 26 gives 0.0026.
        if (IsCutCode1Or9(cutMethod))
            return static_cast<float>(curvature / 10000.0);
        return IsValidShape(shape) ? ColouredWeightFactors[shape] : 0.0f;
    }

    const float across = IsShape7(shape) ? (width + width2) / 2.0f : width;
    const float ratio = DiamondRatio(length, across);

    int row = 0;
    while (row < kDiamondWeightFactorRows && DiamondWeightFactors[row].shape != shape)
        ++row;
    if (row == kDiamondWeightFactorRows)
        return 0.0f; // no rows for this shape: no estimate
    // Moves on while the ratio exceeds the bound, but never past the shape's last row, so even an
    // infinite ratio gets a factor. For shape 9, 7 x 4 gives 1.75 and stays on the second row
    // (0.0092), while 8 x 4 gives 2 and takes 0.01.
    while (ratio > DiamondWeightFactors[row].ratioBound && row + 1 < kDiamondWeightFactorRows &&
           DiamondWeightFactors[row + 1].shape == shape)
        ++row;
    return DiamondWeightFactors[row].factor;
}

float EstimateStoneWeightUnrounded(int16_t kind, int16_t shape, float length, float width, float width2, float depth,
                                   int16_t girdlePercent, int16_t bulgePercent, int16_t cutMethod, int16_t curvature)
{
    double baseArea;
    if (IsRoundShape(shape)) {
        const double mean = (static_cast<double>(length) + width) / 2.0;
        baseArea = mean * mean;
    } else if (IsShape7(shape)) {
        baseArea = length * ((static_cast<double>(width) + width2) / 2.0);
    } else {
        baseArea = static_cast<double>(length) * width;
    }

    // Volume and product are narrowed to float on the way. Keeping them in double could tip a
    // weight that lies on a rounding limit.
    const float volume = static_cast<float>(baseArea * depth);
    if (volume == 0.0f)
        return 0.0f;

    const float factor = GetWeightFactor(kind, shape, length, width, width2, cutMethod, curvature);
    const float product = static_cast<float>(static_cast<double>(volume) * factor);
    const double weight = static_cast<double>(GetSpecificGravity(kind)) * product;
    // The additions compound. A diamond of shape 0, 6.5 x 6.5 x 3.9, gives 164.775 x 0.0061 =
    // 1.005; a girdle of 2 makes 1.025 and a bulge of 5 then 1.076.
    const double withGirdle = weight + weight * girdlePercent / 100.0;
    // The bulge applies to the weight that already includes the girdle addition.
    return static_cast<float>(withGirdle + withGirdle * bulgePercent / 100.0);
}

float EstimateStoneWeight(int16_t kind, int16_t shape, float length, float width, float width2, float depth,
                          int16_t girdlePercent, int16_t bulgePercent, int16_t cutMethod, int16_t curvature)
{
    const float weight = EstimateStoneWeightUnrounded(kind, shape, length, width, width2, depth, girdlePercent,
                                                      bulgePercent, cutMethod, curvature);
    return appshell::RoundToPrecision(weight, settings::numCaratRoundingFactor);
}

float ComputeDepthPercent(int16_t shape, float length, float width, float depth, float width2)
{
    const double d = depth;
    if (IsRoundShape(shape)) {
        // Diameters 6.4 and 6.6 with depth 3.9 give 60 per cent; a single diameter is used alone.
        if (length > 0.0f && width > 0.0f)
            return static_cast<float>(d * 100.0 / ((static_cast<double>(length) + width) / 2.0));
        if (length > 0.0f)
            return static_cast<float>(d * 100.0 / length);
        if (width > 0.0f)
            return static_cast<float>(d * 100.0 / width);
        return 0.0f;
    }
    if (IsShape7(shape)) {
        const double sum = static_cast<double>(width) + width2;
        return sum > 0.0 ? static_cast<float>(d * 100.0 / (sum / 2.0)) : 0.0f;
    }
    // The width is taken as passed, without ordering: 8 x 5 with depth 3 gives 60, but 5 x 8 gives
    // 37.5.
    return width > 0.0f ? static_cast<float>(d * 100.0 / width) : 0.0f;
}

} // namespace stones
