/*
 * Turns a gem record into rows of text, rates each row and derives the stone's index in the cut
 * table. BuildCutRows fills a row's input, its display text and whether it is given;
 * RateCutAttributes then parses the input text, not the record, so a row whose input is changed is
 * rated by the new text. CutDiagramTexts takes the display texts of the same rows. The ratings use
 * the exact values, while the index uses the nearest step of a fixed grid, so the two can judge a
 * borderline stone differently.
 */
#include "stones/CutRatings.h"

#include "appraisaldb/records/Records.h"
#include "appshell/modService.h"
#include "platform/basic/Numbers.h"
#include "stones/WeightEstimate.h"

#include <cmath>
#include <limits>

namespace stones {

namespace {

const QString kDegree = QStringLiteral("\u00B0");

// Inclusive bounds of Excellent, Very Good, Good and Fair; a value in none of them is Poor.
struct Bands {
    // Indexed by rating, from 0 for Excellent to 3 for Fair; low and high at one index form one
    // band.
    std::array<float, 4> low;
    std::array<float, 4> high;
};

constexpr float kAny = std::numeric_limits<float>::max(); // "otherwise" on the last band that is reached

int16_t Rate(float value, const Bands& bands)
{
    // Written as a negated comparison so that a NaN is also not rated, along with zero and
    // negative values.
    if (!(value > 0.0f))
        return kCutNotRated;
    // The bands overlap, the wider ones enclosing the better ones, so the search must begin at the
    // best. A value in a gap below or above all four falls through to Poor.
    for (int16_t r = 0; r < 4; ++r) {
        if (value >= bands.low[static_cast<size_t>(r)] && value <= bands.high[static_cast<size_t>(r)])
            return r;
    }
    return kCutPoor;
}

// A whole number of the value, halves to the even neighbour; far outside the 16-bit range it stays at its end.
int16_t Whole(float value)
{
    if (const std::optional<int16_t> whole = platform::basic::CInt(value))
        return *whole;
    return value < 0 ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int16_t>::max();
}

// The step of a value on a grid that begins at `first` and rises by `size`, worked out in double precision
// from the single-precision value and rounded halves to even; only values above 0 and up to `last` form one,
// and only a step that is not negative is usable.
std::optional<int16_t> Step(float value, double first, double size, float last)
{
    if (!(value > 0.0f) || value > last)
        return std::nullopt;
    // On the crown grid (first 22, size 0.5) 34.5 gives 25, and 22.75 gives 1.5, rounded to 2.
    // Rounding also absorbs the small error of a single such as 40.8.
    const double step = platform::basic::RoundHalfEven((static_cast<double>(value) - first) / size);
    // A value just under the start still counts as step 0: crown 21.8 gives -0.4, which rounds to
    // zero, whereas 21.6 gives -0.8, rounds to -1 and is refused.
    if (step < 0)
        return std::nullopt;
    return static_cast<int16_t>(step);
}

QString Tenths(float value)
{
    return appshell::FormatByPrecision(value, -1);
}

CutRowValue Percent(const QString& input, float value)
{
    // The last flag stays false: an absent percentage is left blank and not reported as missing,
    // unlike an angle.
    CutRowValue row{input, QString(), value > 0, false};
    if (row.given)
        row.shown = Tenths(value) + QStringLiteral("%");
    return row;
}

CutRowValue WholePercent(const QString& input, int16_t value)
{
    CutRowValue row{input, QString(), value > 0, false};
    if (row.given)
        row.shown = appshell::FormatCount(value) + QStringLiteral("%");
    return row;
}

CutRowValue Angle(const QString& input, float degrees)
{
    // An angle is needed for the cut table, so its absence is flagged and shown as "Missing"
    // instead of blank.
    CutRowValue row{input, QString(), degrees > 0, degrees <= 0};
    row.shown = row.given ? Tenths(degrees) + kDegree : QStringLiteral("Missing");
    return row;
}

CutRowValue Code(int16_t code, const QString& name, bool given = true)
{
    // The code stands first in the input because RateCutAttributes reads its number back from this
    // text; the display text carries the name alone. The callers in BuildCutRows leave given at
    // true, so these rows count as given even for an unset code.
    return {QString::number(code) + QStringLiteral(" - ") + name, name, given, false};
}

} // namespace

QString CutRatingName(int16_t rating)
{
    switch (rating) {
    case kCutExcellent:
        return QStringLiteral("Excellent");
    case kCutVeryGood:
        return QStringLiteral("Very Good");
    case kCutGood:
        return QStringLiteral("Good");
    case kCutFair:
        return QStringLiteral("Fair");
    case kCutPoor:
        return QStringLiteral("Poor");
    default:
        return QStringLiteral("N/A");
    }
}

QString CutRowCaption(CutRow row)
{
    switch (row) {
    case CutRow::Table:
        return QStringLiteral("Table %:");
    case CutRow::CrownAngle:
        return QStringLiteral("Crown Angle ") + kDegree + QStringLiteral(":");
    case CutRow::PavilionAngle:
        return QStringLiteral("Pavilion Angle ") + kDegree + QStringLiteral(":");
    case CutRow::StarLength:
        return QStringLiteral("Star Length %:");
    case CutRow::LowerHalf:
        return QStringLiteral("Lower Half %:");
    case CutRow::GirdleMin:
        return QStringLiteral("Girdle min.:");
    case CutRow::GirdleMax:
        return QStringLiteral("Girdle max.:");
    case CutRow::Culet:
        return QStringLiteral("Culet:");
    case CutRow::Polish:
        return QStringLiteral("Polish:");
    case CutRow::Symmetry:
        return QStringLiteral("Symmetry:");
    case CutRow::TotalDepth:
        return QStringLiteral("Depth %:");
    case CutRow::GirdleThickness:
        return QStringLiteral("Girdle Thickness %:");
    case CutRow::CrownHeight:
        return QStringLiteral("Crown Height %:");
    case CutRow::PavilionDepth:
        return QStringLiteral("Pavilion Depth %:");
    }
    return QString();
}

bool IsCutTableRow(CutRow row)
{
    // These are the three rows whose steps make up the cut table index.
    return row == CutRow::Table || row == CutRow::CrownAngle || row == CutRow::PavilionAngle;
}

int16_t CutRowDiagramLabel(CutRow row)
{
    // Indexed by CutRow. Polish and symmetry have no place on the diagram and hold -1; the last
    // four rows do not follow the label order, as total depth is label 10 and crown height label
    // 8.
    static constexpr std::array<int16_t, kCutRowCount> labels{0, 1, 2, 3, 4, 5, 6, 7, -1, -1, 10, 11, 8, 9};
    return labels[static_cast<size_t>(row)];
}

TwipsPoint CutDiagramLabelCorner(int16_t label)
{
    static constexpr std::array<TwipsPoint, kCutDiagramLabelCount> corners{{
        {2460, 180},  // table
        {4320, 660},  // crown angle
        {4320, 1680}, // pavilion angle
        {1320, 180},  // star
        {1260, 2640}, // lower half
        {60, 855},    // girdle minimum
        {60, 1305},   // girdle maximum
        {2580, 3300}, // culet
        {3180, 780},  // crown height
        {3180, 1920}, // pavilion depth
        {2700, 1440}, // total depth
        {60, 1080},   // girdle thickness, between the two girdle names
    }};
    // Also covers the -1 that CutRowDiagramLabel gives for a row without a label.
    if (label < 0 || label >= kCutDiagramLabelCount)
        return {};
    return corners[static_cast<size_t>(label)];
}

int16_t RateTablePercent(int16_t table)
{
    // Reads by column: 52 to 62 is Excellent, 50 to 66 Very Good, and so on. A table of 64 misses
    // the first band and falls in the second, so it is Very Good; 73 is outside all four and Poor.
    return Rate(table, {{52, 50, 47, 44}, {62, 66, 69, 72}});
}

int16_t RateCrownAngle(float degrees)
{
    // For example 31.0 is just under the Excellent band and is rated Very Good.
    return Rate(degrees, {{31.5f, 26.5f, 22, 20}, {36.5f, 38.5f, 40, 41.5f}});
}

int16_t RatePavilionAngle(float degrees)
{
    // For example 42.0 is above 41.8 but not above 42.4, so it is Very Good.
    return Rate(degrees, {{40.6f, 39.8f, 38.8f, 37.4f}, {41.8f, 42.4f, 43, 44}});
}

int16_t RateStarLength(int16_t percent)
{
    // The third band takes every positive value the first two leave, so a star length is never
    // Fair or Poor: 38 and 80 are both Good.
    return Rate(percent, {{45, 40, 0, kAny}, {65, 70, kAny, kAny}});
}

int16_t RateLowerHalf(int16_t percent)
{
    // Built like the star length, with Good as the worst rating possible.
    return Rate(percent, {{70, 65, 0, kAny}, {85, 90, kAny, kAny}});
}

int16_t RateTotalDepth(float percent)
{
    // The bounds are not symmetric: 64 is Very Good, 66 is Good, and 51 lies under the Fair band
    // and is Poor.
    return Rate(percent, {{57.5f, 56, 53, 51.9f}, {63, 64.5f, 66.5f, 70.9f}});
}

int16_t RateGirdleThickness(float percent)
{
    // The last three bands share the lower bound 2, so a thinner girdle drops straight to Poor:
    // 2.2 is Very Good, 1.8 is Poor.
    return Rate(percent, {{2.5f, 2, 2, 2}, {4.5f, 5.5f, 7.5f, 10.5f}});
}

int16_t RateCrownHeight(float percent)
{
    return Rate(percent, {{12.5f, 10.5f, 9, 7}, {17, 18, 19.5f, 21}});
}

int16_t RatePavilionDepth(float percent)
{
    // Excellent and Very Good start at the same 42.2, so a shallower pavilion of 42.0 is at once
    // Good.
    return Rate(percent, {{42.2f, 42.2f, 41.7f, 41.2f}, {43.8f, 44.3f, 44.8f, 45.3f}});
}

int16_t RateGirdle(int16_t minimum, int16_t maximum)
{
    // The range of codes is tested on the minimum alone; TickedGirdles sets both ends together, so
    // one without the other does not occur there.
    if (minimum < 0 || minimum > 8)
        return kCutNotRated;
    // The tests run from worst to best and the first match decides, so their order matters. Codes
    // 3 to 7 give Good for the thick end, 2 to 4 Very Good for the thin end, and 3 to 5 Excellent.
    if (maximum == 8)
        return kCutFair;
    // A maximum of 0 means that the thinnest code is the only one ticked.
    if (maximum == 7 || maximum == 0)
        return kCutGood;
    if (maximum == 6 || minimum <= 2)
        return kCutVeryGood;
    return kCutExcellent;
}

int16_t RateCulet(int16_t code)
{
    // Indexed by culet code: the first three codes are all Excellent, and the last is Poor.
    static constexpr std::array<int16_t, 8> ratings{kCutExcellent, kCutExcellent, kCutExcellent, kCutVeryGood,
                                                    kCutGood,      kCutGood,      kCutFair,      kCutPoor};
    if (code < 0 || code >= static_cast<int16_t>(ratings.size()))
        return kCutNotRated;
    return ratings[static_cast<size_t>(code)];
}

int16_t RatePolishOrSymmetry(int16_t code)
{
    // The first two codes are both Excellent, and the step from code 3 to 4 goes from Good to Poor
    // without a Fair.
    static constexpr std::array<int16_t, 5> ratings{kCutExcellent, kCutExcellent, kCutVeryGood, kCutGood, kCutPoor};
    if (code < 0 || code >= static_cast<int16_t>(ratings.size()))
        return kCutNotRated;
    return ratings[static_cast<size_t>(code)];
}

QString GirdleThicknessName(int16_t code)
{
    static const std::array<const char*, 9> names{"Extremely Thin", "Very Thin",  "Slightly Thin",
                                                  "Thin",           "Medium",     "Slightly Thick",
                                                  "Thick",          "Very Thick", "Extremely Thick"};
    if (code < 0 || code >= static_cast<int16_t>(names.size()))
        return QString();
    return QString::fromLatin1(names[static_cast<size_t>(code)]);
}

GirdleRange TickedGirdles(const std::array<appraisaldb::ChoiceFlag, 9>& girdles)
{
    GirdleRange range;
    // Codes rise from thin to thick, so the first ticked entry is the minimum and each later one
    // overwrites the maximum. With 3 and 5 ticked the range is 3 to 5; with one ticked both ends
    // are equal; with none the range keeps its defaults.
    for (int16_t code = 0; code < static_cast<int16_t>(girdles.size()); ++code) {
        const appraisaldb::ChoiceFlag& entry = girdles[static_cast<size_t>(code)];
        if (!platform::basic::FlagIsSet(entry.num))
            continue;
        // The record's own text wins; the standard name only fills in for an empty one.
        const QString name = entry.txt.isEmpty() ? GirdleThicknessName(code) : entry.txt;
        if (range.minimum == kNoGirdle) {
            range.minimum = code;
            range.minimumName = name;
        }
        range.maximum = code;
        range.maximumName = name;
    }
    return range;
}

std::optional<int16_t> TableStep(int16_t table)
{
    // Percentages 50 to 67 map to steps 0 to 17, so 57 is step 7.
    if (table <= 0 || table > 67 || table < 50)
        return std::nullopt;
    return static_cast<int16_t>(table - 50);
}

std::optional<int16_t> CrownStep(float degrees)
{
    // Half degrees from 22.0 to 40.0 give steps 0 to 36.
    return Step(degrees, 22.0, 0.5, 40.0f);
}

std::optional<int16_t> PavilionStep(float degrees)
{
    // Fifths of a degree from 38.8 to 43.0 give steps 0 to 21, so 40.8 is step 10.
    return Step(degrees, 38.8, 0.2, 43.0f);
}

int16_t CutTableIndex(std::optional<int16_t> tableStep, std::optional<int16_t> crownStep,
                      std::optional<int16_t> pavilionStep)
{
    if (!tableStep || !crownStep || !pavilionStep)
        return -1;
    // With 37 crown and 22 pavilion steps, table 57, crown 34.5 and pavilion 40.8 are steps 7, 25
    // and 10 and give 25 + 370 + 5698 = 6093. The largest index is 14651, which fits 16 bits.
    return static_cast<int16_t>(*crownStep + kCrownSteps * *pavilionStep + kCrownSteps * kPavilionSteps * *tableStep);
}

CutRows BuildCutRows(const appraisaldb::GemRecord& gem)
{
    CutRows rows;
    CutRowValue& table = rows[CutRow::Table];
    // Not built by WholePercent, because the table is needed for the index and must be flagged and
    // shown as "Missing" when absent.
    table = {gem.txtTable_Percent, QString(), gem.numTable_Percent >= 1, gem.numTable_Percent < 1};
    table.shown =
        table.given ? appshell::FormatCount(gem.numTable_Percent) + QStringLiteral("%") : QStringLiteral("Missing");
    rows[CutRow::CrownAngle] = Angle(gem.txtCrown_Angle, gem.numCrown_Angle);
    rows[CutRow::PavilionAngle] = Angle(gem.txtPavilion_Angle, gem.numPavilion_Angle);
    rows[CutRow::StarLength] = WholePercent(gem.txtStar_Percent, gem.numStar_Percent);
    rows[CutRow::LowerHalf] = WholePercent(gem.txtLowerHalf_Percent, gem.numLowerHalf_Percent);
    const GirdleRange girdles = TickedGirdles(gem.arrGirdles);
    rows[CutRow::GirdleMin] = Code(girdles.minimum, girdles.minimumName);
    rows[CutRow::GirdleMax] = Code(girdles.maximum, girdles.maximumName);
    rows[CutRow::Culet] = Code(gem.numCulet, gem.txtCulet);
    rows[CutRow::Polish] = Code(gem.numPolish, gem.txtPolish);
    rows[CutRow::Symmetry] = Code(gem.numSymmetry, gem.txtSymmetry);
    // Total depth is computed from the measurements, not taken from a stored text as the other
    // percentages are.
    const float depth = ComputeDepthPercent(gem.numShape, gem.numLength, gem.numWidth, gem.numDepth, gem.numWidth2);
    CutRowValue& total = rows[CutRow::TotalDepth];
    // The formatted depth is also the input, so RateCutAttributes rates this text and not the
    // computed value behind it.
    total = {depth > 0 ? Tenths(depth) : QString(), QString(), depth > 0, false};
    if (total.given)
        total.shown = total.input + QStringLiteral("%");
    rows[CutRow::GirdleThickness] = Percent(gem.txtGirdle_Thickness_Percent, gem.numGirdle_Thickness_Percent);
    rows[CutRow::CrownHeight] = Percent(gem.txtCrown_Height_Percent, gem.numCrown_Height_Percent);
    rows[CutRow::PavilionDepth] = Percent(gem.txtPavilion_Depth_Percent, gem.numPavilion_Depth_Percent);
    return rows;
}

std::array<CutDiagramText, kCutDiagramLabelCount> CutDiagramTexts(const CutRows& rows)
{
    std::array<CutDiagramText, kCutDiagramLabelCount> labels{};
    // The girdle thickness label stands between the two girdle names; a dash until a thickness is given.
    labels[11] = {QStringLiteral("-"), true};
    for (int r = 0; r < kCutRowCount; ++r) {
        const CutRow row = static_cast<CutRow>(r);
        const int16_t label = CutRowDiagramLabel(row);
        // Rows without a label are skipped, and a row that is not given leaves its label at the
        // default, or at the dash for the girdle thickness.
        if (label >= 0 && rows[row].given)
            labels[static_cast<size_t>(label)] = {rows[row].shown, true};
    }
    return labels;
}

bool CutRatingResult::requiredMissing(CutRow row) const
{
    // Follows the grid, not the rating: a table of 70 is rated Fair but lies above the last step
    // of 67, so it counts as missing here just like an absent one.
    switch (row) {
    case CutRow::Table:
        return !tableUsable;
    case CutRow::CrownAngle:
        return !crownUsable;
    case CutRow::PavilionAngle:
        return !pavilionUsable;
    default:
        return false;
    }
}

CutRatingResult RateCutAttributes(const CutRows& rows)
{
    CutRatingResult result;
    auto value = [&](CutRow row) { return appshell::ParseLocaleNumber(rows[row].input); };
    auto whole = [&](CutRow row) { return Whole(value(row)); };
    // Records the rating and its count together. N/A is counted too, in its own place, which the
    // averages leave out.
    auto set = [&](CutRow row, int16_t rating) {
        result.ratings[static_cast<size_t>(row)] = rating;
        ++result.counts[static_cast<size_t>(rating)];
    };

    const int16_t table = whole(CutRow::Table);
    const float crown = value(CutRow::CrownAngle);
    const float pavilion = value(CutRow::PavilionAngle);
    set(CutRow::Table, RateTablePercent(table));
    set(CutRow::CrownAngle, RateCrownAngle(crown));
    set(CutRow::PavilionAngle, RatePavilionAngle(pavilion));
    set(CutRow::StarLength, RateStarLength(whole(CutRow::StarLength)));
    set(CutRow::LowerHalf, RateLowerHalf(whole(CutRow::LowerHalf)));
    set(CutRow::GirdleMin, RateGirdle(whole(CutRow::GirdleMin), whole(CutRow::GirdleMax)));
    result.ratings[static_cast<size_t>(CutRow::GirdleMax)] = result.rating(CutRow::GirdleMin); // counted once
    set(CutRow::Culet, RateCulet(whole(CutRow::Culet)));
    set(CutRow::Polish, RatePolishOrSymmetry(whole(CutRow::Polish)));
    set(CutRow::Symmetry, RatePolishOrSymmetry(whole(CutRow::Symmetry)));
    set(CutRow::TotalDepth, RateTotalDepth(value(CutRow::TotalDepth)));
    set(CutRow::GirdleThickness, RateGirdleThickness(value(CutRow::GirdleThickness)));
    set(CutRow::CrownHeight, RateCrownHeight(value(CutRow::CrownHeight)));
    set(CutRow::PavilionDepth, RatePavilionDepth(value(CutRow::PavilionDepth)));

    // Crown and pavilion go in unrounded, and each step picks the nearest grid value. A crown of
    // 31.4 is rated Very Good above, yet its step 19 stands for 31.5, which the table rule rates
    // Excellent.
    const std::optional<int16_t> tableStep = TableStep(table);
    const std::optional<int16_t> crownStep = CrownStep(crown);
    const std::optional<int16_t> pavilionStep = PavilionStep(pavilion);
    result.tableUsable = tableStep.has_value();
    result.crownUsable = crownStep.has_value();
    result.pavilionUsable = pavilionStep.has_value();
    // One unusable step makes the index -1, and PredictCutGrade then answers N/A for every method,
    // the averages included.
    result.index = CutTableIndex(tableStep, crownStep, pavilionStep);
    return result;
}

} // namespace stones
