#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// What the stone weight step computes and checks, on the texts and choices of its controls: the weight
// of one stone and of the line, the "Est. >>" estimates of depth, proportions and angles, and the checks
// of "Next". Dialog-free: the checks report through the message service and name the control that
// gets the focus.
namespace stones {

// The weighing methods, by option index (the stored code).
inline constexpr int16_t kGivenStoneWeight = 0;
inline constexpr int16_t kGivenTotalWeight = 1;
inline constexpr int16_t kComputedWeight = 2;
inline constexpr int16_t kNoWeight = 3;

// Girdle descriptions with a meaning of their own (option index = code).
inline constexpr int16_t kGirdleOther = 4;     // Tag "other": the typed text is the description
inline constexpr int16_t kGirdleInscribed = 6; // Tag "ins": asks for the inscription as reference
inline constexpr int kGirdleThicknessCount = 9;

// The weight step's controls as plain values: texts as typed, choices as option indexes (-1 none).
struct WeightStepInput {
    int16_t stone = -1; // from curGem; fixed while the step is open
    int16_t shape = -1;
    int16_t cutMethod = -1;

    QString quantity;
    int16_t mounted = -1;
    int16_t weightMethod = -1;
    int16_t actualEstimated = -1;
    QString givenStoneWeight;
    QString givenTotalWeight;

    QString length;
    QString width;
    QString width2;
    QString depth;
    QString table;
    QString tablePercent;
    QString crownHeight;
    QString crownHeightPercent;
    QString crownAngle;
    QString pavilionDepth;
    QString pavilionDepthPercent;
    QString pavilionAngle;
    QString starPercent;
    QString lowerHalfPercent;
    QString girdleThicknessPercent;

    int16_t girdleVisible = -1;
    int16_t girdle2 = -1;
    QString girdle2Text;
    std::array<bool, kGirdleThicknessCount> girdleThickness{};
    int16_t bulgePresent = -1;

    int16_t girdleSlider = 0;
    int16_t bulgeSlider = 0;
    int16_t curvatureSlider = 26;

    QString reference;
};

// ---- Weights ----

// The numeric value of the quantity text: its leading number, 0 when there is none.
float QuantityValue(const QString& quantityText);

// The depth estimate of the "Est. >>" beside the depth: the mean of length and width (or the one of
// them given) times the depth factor; 0 when neither is given.
float EstimateDepth(const QString& lengthText, const QString& widthText, float depthFactor);

// The text the depth box gets when its value reads as 0 and a depth can be estimated; nullopt when it
// keeps its text.
std::optional<QString> EstimatedDepthText(const WeightStepInput& input, float depthFactor);

// The estimated weight of one stone (already rounded by the carat rounding code), as the step computes
// it: an empty or zero depth is first estimated and read back as the depth box would show it. Only a
// visible bulge adds its weight; the girdle slider counts whatever the stone.
float ComputeStoneWeight(const WeightStepInput& input, float depthFactor);

// The total weight text for the chosen method: quantity times one stone (given for method 0, computed
// for method 2), rounded and shown by the carat codes; empty for the other methods.
QString FormatTotalWeight(const WeightStepInput& input, float depthFactor);

// ---- Proportion estimates: nullopt when there is none to show (the step then warns) ----

// Whole per cent, shown with FormatTenths.
std::optional<float> EstimateTablePercent(int16_t shape, const QString& lengthText, const QString& widthText,
                                          const QString& tableText);
// One decimal; the base is the mean of length and width, or the one given.
std::optional<float> EstimateHeightPercent(const QString& lengthText, const QString& widthText,
                                           const QString& heightText);

// The diameter of the angle estimates: the mean of L and W above 0, else the one above 0, else 0.
float AngleDiameter(float length, float width);
// Radians: atan(H / ((d - T) / 2)) while the table is smaller than the diameter, else 0.
float EstimateCrownAngle(float length, float width, float table, float crownHeight);
// Radians: atan(P / (d / 2)) for a diameter above 0, else 0.
float EstimatePavilionAngle(float length, float width, float pavilionDepth);
// The degrees shown for an angle: radians x 180 / 3.14 (the step's constant, not pi), rounded to one
// decimal; nullopt outside above 0 to 90.
std::optional<float> AngleDegrees(float radians);

// ---- Checks of "Next" ----

// The result of a check: passed, or failed with the objectName of the control that gets the focus
// (empty: the focus stays where it is).
struct CheckResult {
    bool passed = true;
    QString focus;
};

// The measurement checks: ranges, the silent order of the widths (the texts in input change places),
// the usual-range questions, the girdle of a diamond and its thickness.
CheckResult ValidateMeasurements(WeightStepInput& input);
// The measurements the computed weight needs.
CheckResult CheckRequiredDimensions(const WeightStepInput& input);
// Every check of "Next" in screen order; may swap the widths and set actualEstimated to 1.
CheckResult ValidateData(WeightStepInput& input);

} // namespace stones
