/*
 * Turns the typed texts of the weight step into weights, percentages and angles, and decides
 * whether the step may be left. FormatTotalWeight takes the given weight or calls
 * ComputeStoneWeight, which fills in a missing depth and hands the numbers to EstimateStoneWeight.
 * ValidateData is the entry to the checks: it settles quantity, choices and given weight, then
 * calls ValidateMeasurements and, for a computed weight, CheckRequiredDimensions. The first failed
 * check ends the run. The checks write into the caller's input, and those changes stay even when a
 * later check fails.
 */
#include "stones/StoneMeasurements.h"

#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Blanks.h"
#include "settings/values/SettingsValues.h"
#include "stones/StoneCodeTests.h"
#include "stones/WeightEstimate.h"

#include <algorithm>
#include <cmath>

namespace stones {

namespace {

using appshell::ParseLocaleNumber;

const QString kMeasurementRange = QStringLiteral("0.1 to 99.99");
const QString kWeightRange = QStringLiteral("0.01 to 999.99 carats");

CheckResult Fail(const QString& focus)
{
    return CheckResult{false, focus};
}

// Yes/No with the label's text, a blank and the range text when there is one.
bool Ask(const QString& label, const QString& range = QString())
{
    QString text = appshell::GetLabelText(label);
    if (!range.isEmpty())
        text += QLatin1Char(' ') + range;
    return appshell::ConfirmYesNo(text);
}

// Both limits belong to the range: 0.1 and 99.99 pass as measurements, 0 and 100 do not.
bool OutsideRange(float value, float low, float high)
{
    return value < low || value > high;
}

// Both widths of a measurement or neither: the base of the per-cent estimates.
float MeanOrGiven(const QString& lengthText, const QString& widthText, bool& found)
{
    const float length = ParseLocaleNumber(lengthText);
    const float width = ParseLocaleNumber(widthText);
    // found is reported apart from the mean because a typed "0" is a given measurement whose value
    // is still 0.
    found = true;
    if (!lengthText.isEmpty() && !widthText.isEmpty())
        return (length + width) / 2.0f;
    if (!lengthText.isEmpty())
        return length;
    if (!widthText.isEmpty())
        return width;
    found = false;
    return 0.0f;
}

} // namespace

// The quantity is read with Val, the measurements with ParseLocaleNumber. It stays a float, so a
// fraction such as 0.5 reaches ValidateData, which asks about it.
float QuantityValue(const QString& quantityText)
{
    return static_cast<float>(platform::basic::Val(quantityText));
}

float EstimateDepth(const QString& lengthText, const QString& widthText, float depthFactor)
{
    const float length = ParseLocaleNumber(lengthText);
    const float width = ParseLocaleNumber(widthText);
    if (lengthText.isEmpty())
        return width * depthFactor; // 0 when the width is empty too
    if (!widthText.isEmpty())
        return (length + width) * depthFactor / 2.0f;
    return length * depthFactor;
}

std::optional<QString> EstimatedDepthText(const WeightStepInput& input, float depthFactor)
{
    // A depth that reads as anything but 0 is never replaced by an estimate.
    if (ParseLocaleNumber(input.depth) != 0.0f)
        return std::nullopt;
    const float depth = EstimateDepth(input.length, input.width, depthFactor);
    if (depth > 0.0f)
        return appshell::FormatTenths(depth);
    return std::nullopt;
}

float ComputeStoneWeight(const WeightStepInput& input, float depthFactor)
{
    // The depth as the box would hold it after its estimate: the computation reads the shown tenths.
    const QString depthText = EstimatedDepthText(input, depthFactor).value_or(input.depth);
    const float depth = ParseLocaleNumber(depthText);
    // Still 0 when neither length nor width gave an estimate, or when the estimate shows as zero
    // tenths.
    if (depth == 0.0f)
        return 0.0f;
    float length = ParseLocaleNumber(input.length);
    float width = ParseLocaleNumber(input.width);
    const float width2 = ParseLocaleNumber(input.width2);
    // A round stone may have only one diameter typed. It stands for both here, otherwise the mean
    // in EstimateStoneWeight would be half the diameter: 6.5 and 0 would count as 3.25.
    if (IsRoundShape(input.shape)) {
        if (length == 0.0f)
            length = width;
        else if (width == 0.0f)
            width = length;
    }
    // A bulge that is "Not Visible" adds nothing, though its slider keeps a value.
    const int16_t bulge = input.bulgePresent > 0 ? input.bulgeSlider : int16_t{0};
    return EstimateStoneWeight(input.stone, input.shape, length, width, width2, depth, input.girdleSlider, bulge,
                               input.cutMethod, input.curvatureSlider);
}

QString FormatTotalWeight(const WeightStepInput& input, float depthFactor)
{
    float oneStone;
    if (input.weightMethod == kGivenStoneWeight)
        oneStone = ParseLocaleNumber(input.givenStoneWeight);
    else if (input.weightMethod == kComputedWeight)
        oneStone = ComputeStoneWeight(input, depthFactor);
    else
        return QString();
    // A computed stone weight arrives already rounded, so the total multiplies the rounded figure:
    // when the code rounds to hundredths, 3 stones of 0.334 carats make 3 x 0.33 = 0.99. A given
    // weight is multiplied as typed.
    float total = QuantityValue(input.quantity) * oneStone;
    total = appshell::RoundToPrecision(total, settings::numCaratRoundingFactor);
    return appshell::FormatByPrecision(total, settings::numCaratDisplayFactor);
}

std::optional<float> EstimateTablePercent(int16_t shape, const QString& lengthText, const QString& widthText,
                                          const QString& tableText)
{
    if (tableText.isEmpty())
        return std::nullopt;
    const float length = ParseLocaleNumber(lengthText);
    const float width = ParseLocaleNumber(widthText);
    float base = 0.0f;
    // With one measurement given, that one is the base. With both, a round shape takes the mean
    // and any other shape the smaller side: 8 x 6 with a table of 3.6 gives 360 / 6 = 60 per cent.
    if (lengthText.isEmpty() || widthText.isEmpty())
        base = !lengthText.isEmpty() ? length : (!widthText.isEmpty() ? width : 0.0f);
    else if (IsRoundShape(shape))
        base = (length + width) / 2.0f;
    else
        base = length < width ? length : width;
    // Keeps the division below from meeting a zero base, which a typed "0" or two empty texts
    // produce.
    if (!(base > 0.0f))
        return std::nullopt;
    const float percent = ParseLocaleNumber(tableText) * 100.0f / base;
    if (percent <= 0.0f || percent > 100.0f)
        return std::nullopt;
    return appshell::RoundToPrecision(percent, 0);
}

// Serves any height measured against the diameter. Lengths 6.4 and 6.6 with a height of 1 give 100
// / 6.5 = 15.38, rounded to 15.4. Unlike the table estimate, the base does not depend on the
// shape.
std::optional<float> EstimateHeightPercent(const QString& lengthText, const QString& widthText,
                                           const QString& heightText)
{
    if (heightText.isEmpty())
        return std::nullopt;
    bool found = false;
    const float base = MeanOrGiven(lengthText, widthText, found);
    if (!found || base == 0.0f)
        return std::nullopt;
    const float percent = ParseLocaleNumber(heightText) * 100.0f / base;
    if (percent <= 0.0f || percent > 100.0f)
        return std::nullopt;
    return appshell::RoundToPrecision(percent, -1);
}

// Works on values, not texts, so a measurement of 0 counts as not given and does not pull the mean
// down.
float AngleDiameter(float length, float width)
{
    if (length > 0.0f && width > 0.0f)
        return (length + width) / 2.0f;
    if (length > 0.0f)
        return length;
    if (width > 0.0f)
        return width;
    return 0.0f;
}

float EstimateCrownAngle(float length, float width, float table, float crownHeight)
{
    const float diameter = AngleDiameter(length, width);
    // The crown rises over half the difference between diameter and table. Diameter 6.5, table 3.9
    // and height 1 give atan(1 / 1.3) = 0.656 radians, which AngleDegrees turns into 37.6. A table
    // as wide as the diameter would divide by zero, hence the test.
    if (table < diameter)
        return static_cast<float>(std::atan(crownHeight / ((diameter - table) / 2.0f)));
    return 0.0f;
}

float EstimatePavilionAngle(float length, float width, float pavilionDepth)
{
    const float diameter = AngleDiameter(length, width);
    // The pavilion falls over the full radius: diameter 6.5 and depth 2.8 give atan(2.8 / 3.25) =
    // 0.711 radians, shown as 40.8 degrees.
    if (diameter > 0.0f)
        return static_cast<float>(std::atan(pavilionDepth / (diameter / 2.0f)));
    return 0.0f;
}

std::optional<float> AngleDegrees(float radians)
{
    // 3.14 as the step has always divided by: its angles read about 0.05 % above the exact ones.
    const float degrees = static_cast<float>(radians * 180.0 / 3.14);
    // The 0 that both angle estimates return for unusable measurements ends here as "nothing to
    // show". The upper limit is tested before rounding.
    if (degrees <= 0.0f || degrees > 90.0f)
        return std::nullopt;
    return appshell::RoundToPrecision(degrees, -1);
}

// The order matters: hard ranges first, then the swap, then the questions, so that nobody is asked
// about proportions while a measurement is still refused. Empty texts pass; whether one is needed
// is decided by CheckRequiredDimensions.
CheckResult ValidateMeasurements(WeightStepInput& input)
{
    struct RangeCheck {
        const QString* text;
        bool applies;
        const char* key;
        const char* focus;
    };
    // The rows are tried in this order and the first one out of range is the only one reported.
    // The second width counts for shape 7 alone.
    const RangeCheck ranges[] = {
        {&input.length, true, "Len1", "txtLength"},
        {&input.width, true, "Wid1", "txtWidth"},
        {&input.width2, IsShape7(input.shape), "Wid1", "txtWidth2"},
        {&input.depth, true, "Dep1", "txtDepth"},
        // The table width is stored as a 16-bit whole number: it gets a range of its own.
        {&input.table, true, "Tbl2", "txtTable"},
    };
    for (const RangeCheck& check : ranges) {
        if (check.applies && !check.text->isEmpty() && OutsideRange(ParseLocaleNumber(*check.text), 0.1f, 99.99f)) {
            appshell::ShowWarning(QString::fromLatin1(check.key), kMeasurementRange);
            return Fail(QString::fromLatin1(check.focus));
        }
    }

    // The larger measurement goes first, without a word.
    if (IsShape7(input.shape)) {
        // For shape 7 the two widths are put in order and the length is left alone.
        if (ParseLocaleNumber(input.width) < ParseLocaleNumber(input.width2))
            std::swap(input.width, input.width2);
    } else if (ParseLocaleNumber(input.length) < ParseLocaleNumber(input.width)) {
        // An empty length reads as 0, so a lone width moves into the length. For a shape that is
        // not round, CheckRequiredDimensions then finds the width missing, not the length.
        std::swap(input.length, input.width);
    }

    struct UsualRange {
        const QString* text;
        float low;
        float high;
        const char* label;
        const char* range;
        const char* focus;
    };
    // These limits are only usual values: a figure outside them is accepted after a Yes. The text
    // of each range must be kept in step with its two numbers.
    const UsualRange usual[] = {
        {&input.tablePercent, 40.0f, 80.0f, "Tbl1", "40 to 80", "txtTablePercent"},
        {&input.pavilionDepthPercent, 30.0f, 60.0f, "Pav1", "30 to 60", "txtPavilionDepthPercent"},
        {&input.pavilionAngle, 37.0f, 44.0f, "Pva1", "37 to 44", "txtPavilionAngle"},
        {&input.crownHeightPercent, 10.0f, 20.0f, "Cro1", "10 to 20", "txtCrownHeightPercent"},
        {&input.crownAngle, 20.0f, 41.0f, "Crn1", "20 to 41", "txtCrownAngle"},
        {&input.starPercent, 35.0f, 75.0f, "Str1", "35 to 75", "txtStarPercent"},
        {&input.lowerHalfPercent, 60.0f, 95.0f, "Lhf1", "60 to 95", "txtLowerHalfPercent"},
    };
    // A No fails the check and names the box in question. A Yes is not remembered, so the same
    // question comes again at the next run.
    for (const UsualRange& check : usual) {
        if (!check.text->isEmpty() && OutsideRange(ParseLocaleNumber(*check.text), check.low, check.high) &&
            !Ask(QString::fromLatin1(check.label), QString::fromLatin1(check.range)))
            return Fail(QString::fromLatin1(check.focus));
    }

    // Everything below concerns the girdle, which is checked for diamonds only.
    if (!IsDiamond(input.stone))
        return {};

    // No choice (-1) is refused. A choice of 0 skips the two girdle checks that follow, but not
    // the thickness percentage.
    if (input.girdleVisible == -1) {
        appshell::ShowWarning(QStringLiteral("Grd4"), QString());
        return Fail(QStringLiteral("HScrollGirdle"));
    }
    if (input.girdleVisible > 0) {
        if (input.girdle2 == kGirdleOther && platform::ui::WithoutLeadingBlanks(input.girdle2Text).isEmpty()) {
            appshell::ShowWarning(QStringLiteral("Grd2"), QString());
            return Fail(QStringLiteral("txtGirdle2"));
        }
        // Two ticked thicknesses pass, a third is refused.
        if (std::count(input.girdleThickness.begin(), input.girdleThickness.end(), true) > 2) {
            appshell::ShowWarning(QStringLiteral("Grd3"), QStringLiteral(" 2."));
            return Fail(QStringLiteral("chkGirdle_0"));
        }
    }

    // Another question, not a refusal: 12 passes silently, 12.5 needs a Yes.
    if (!input.girdleThicknessPercent.isEmpty() &&
        OutsideRange(ParseLocaleNumber(input.girdleThicknessPercent), 0.0f, 12.0f) &&
        !Ask(QStringLiteral("Thk1"), QStringLiteral("0 to 12")))
        return Fail(QStringLiteral("txtGirdleThicknessPercent"));
    return {};
}

// Looks only for empty texts. ValidateData runs ValidateMeasurements first, so the texts that are
// present have already passed their range.
CheckResult CheckRequiredDimensions(const WeightStepInput& input)
{
    // One diameter is enough for a round shape, because ComputeStoneWeight uses it for both.
    if (IsRoundShape(input.shape)) {
        if (input.length.isEmpty() && input.width.isEmpty()) {
            appshell::ShowWarning(QStringLiteral("Len2"), kMeasurementRange);
            return Fail(QStringLiteral("txtLength"));
        }
    } else {
        if (input.length.isEmpty()) {
            appshell::ShowWarning(QStringLiteral("Len1"), kMeasurementRange);
            return Fail(QStringLiteral("txtLength"));
        }
        if (input.width.isEmpty()) {
            appshell::ShowWarning(QStringLiteral("Wid1"), kMeasurementRange);
            return Fail(QStringLiteral("txtWidth"));
        }
    }
    if (IsShape7(input.shape) && input.width2.isEmpty()) {
        appshell::ShowWarning(QStringLiteral("Wid1"), kMeasurementRange);
        return Fail(QStringLiteral("txtWidth2"));
    }
    // The depth must stand in the box, even though ComputeStoneWeight could estimate one for the
    // displayed weight.
    if (input.depth.isEmpty()) {
        appshell::ShowWarning(QStringLiteral("Dep1"), kMeasurementRange);
        return Fail(QStringLiteral("txtDepth"));
    }
    return {};
}

CheckResult ValidateData(WeightStepInput& input)
{
    const QString quantityBox = QStringLiteral("txtQuantity");
    const float quantity = QuantityValue(input.quantity);
    if (quantity < 0.0f) {
        appshell::ShowWarning(QStringLiteral("Qty1"), QStringLiteral("0"));
        return Fail(quantityBox);
    }
    // Reached with 0 to below 1, which includes an empty text. A Yes lets the line go on with that
    // quantity.
    if (quantity < 1.0f && !Ask(QStringLiteral("Qty1")))
        return Fail(quantityBox);
    if (input.mounted == -1) {
        appshell::ShowWarning(QStringLiteral("Mnt1"), QString());
        return Fail(quantityBox);
    }
    if (input.weightMethod < kGivenStoneWeight || input.weightMethod > kNoWeight) {
        appshell::ShowWarning(QStringLiteral("Wgt2"), QString());
        return Fail(quantityBox);
    }

    // Only the box belonging to the chosen method is read; whatever the other one holds is
    // ignored.
    if (input.weightMethod == kGivenStoneWeight || input.weightMethod == kGivenTotalWeight) {
        const bool single = input.weightMethod == kGivenStoneWeight;
        const QString box = single ? QStringLiteral("txtGivenStoneWeight") : QStringLiteral("txtGivenTotalWeight");
        const float weight = ParseLocaleNumber(single ? input.givenStoneWeight : input.givenTotalWeight);
        // Too low a weight, or an empty box, is refused for a diamond. For other stones it is a
        // question, and a Yes marks the weight as estimated.
        if (weight < 0.01f) {
            if (IsDiamond(input.stone)) {
                appshell::ShowWarning(QStringLiteral("Wgt1"), kWeightRange);
                return Fail(box);
            }
            if (!Ask(QStringLiteral("22")))
                return Fail(QString()); // the focus stays where it was
            input.actualEstimated = 1;
        } else if (weight > 999.99f) {
            appshell::ShowWarning(QStringLiteral("Wgt1"), kWeightRange);
            return Fail(box);
        }
    } else {
        input.actualEstimated = 1; // a computed weight or none is an estimate
    }

    // Must follow the weight check, which may have set the choice to 1. What remains is a given
    // weight for which neither option was chosen.
    if (input.actualEstimated == -1) {
        appshell::ShowWarning(QStringLiteral("Act1"), QString());
        return Fail(quantityBox);
    }
    // An inscribed girdle without a reference is allowed after a Yes.
    if (platform::ui::TrimBlanks(input.reference).isEmpty() && input.girdle2 == kGirdleInscribed &&
        !Ask(QStringLiteral("Ref1")))
        return Fail(QStringLiteral("txtReference"));

    // With a given total weight the measurements are not looked at, so the widths are not swapped
    // and a diamond's girdle choices are not checked either.
    if (input.weightMethod != kGivenTotalWeight) {
        const CheckResult measurements = ValidateMeasurements(input);
        if (!measurements.passed)
            return measurements;
    }
    if (input.weightMethod == kComputedWeight)
        return CheckRequiredDimensions(input);
    return {};
}

} // namespace stones
