#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace appraisaldb {
struct GemRecord;
struct ChoiceFlag;
} // namespace appraisaldb

// The ratings of a round diamond's proportions and finish that the cut step shows and predicts from: thirteen
// attributes in fourteen rows (the two girdle rows share one rating), each rated Excellent to Poor, or N/A
// when not given. Table, crown angle and pavilion angle also index the cut table.
namespace stones {

inline constexpr int16_t kCutExcellent = 0;
inline constexpr int16_t kCutVeryGood = 1;
inline constexpr int16_t kCutGood = 2;
inline constexpr int16_t kCutFair = 3;
inline constexpr int16_t kCutPoor = 4;
inline constexpr int16_t kCutNotRated = 5; // "N/A": takes part in no prediction
inline constexpr int kCutRatingCount = 6;

// "Excellent", "Very Good", "Good", "Fair", "Poor", "N/A" (N/A for anything else).
QString CutRatingName(int16_t rating);

// The rows, top to bottom.
enum class CutRow {
    Table,
    CrownAngle,
    PavilionAngle,
    StarLength,
    LowerHalf,
    GirdleMin,
    GirdleMax,
    Culet,
    Polish,
    Symmetry,
    TotalDepth,
    GirdleThickness,
    CrownHeight,
    PavilionDepth
};
inline constexpr int kCutRowCount = 14;
inline constexpr int kCutDiagramLabelCount = 12;

QString CutRowCaption(CutRow row);      // "Table %:", ...; "^" is the degree sign
bool IsCutTableRow(CutRow row);         // table, crown and pavilion angle: drawn highlighted
int16_t CutRowDiagramLabel(CutRow row); // the label over the side view showing the row, -1 none

// Top left corners of the diagram labels (twips from the top left of the 4905 x 3600 twips side view).
struct TwipsPoint {
    int x = 0;
    int y = 0;
};
TwipsPoint CutDiagramLabelCorner(int16_t label);
inline constexpr int kCutDiagramWidth = 4905;
inline constexpr int kCutDiagramHeight = 3600;

// ---- Bands ----

int16_t RateTablePercent(int16_t table);
int16_t RateCrownAngle(float degrees);
int16_t RatePavilionAngle(float degrees);
int16_t RateStarLength(int16_t percent);
int16_t RateLowerHalf(int16_t percent);
int16_t RateTotalDepth(float percent);
int16_t RateGirdleThickness(float percent);
int16_t RateCrownHeight(float percent);
int16_t RatePavilionDepth(float percent);
// From the thinnest and thickest girdle ticked (codes 0 "Extremely Thin" to 8 "Extremely Thick"); never Poor.
int16_t RateGirdle(int16_t minimum, int16_t maximum);
int16_t RateCulet(int16_t code);
int16_t RatePolishOrSymmetry(int16_t code);

// ---- The girdle thicknesses ticked ----

inline constexpr int16_t kNoGirdle = 9;    // minimum and maximum when nothing is ticked
QString GirdleThicknessName(int16_t code); // "Extremely Thin" .. "Extremely Thick"; empty outside 0..8
struct GirdleRange {
    int16_t minimum = kNoGirdle;
    int16_t maximum = kNoGirdle;
    QString minimumName;
    QString maximumName;
};
GirdleRange TickedGirdles(const std::array<appraisaldb::ChoiceFlag, 9>& girdles);

// ---- The cut table index ----

inline constexpr int16_t kCrownSteps = 37;    // 22 to 40 degrees by 0.5
inline constexpr int16_t kPavilionSteps = 22; // 38.8 to 43 degrees by 0.2
inline constexpr int16_t kTableSteps = 18;    // 50 to 67 per cent
inline constexpr int32_t kCutTableRecordCount = int32_t{kCrownSteps} * kPavilionSteps * kTableSteps; // 14652

// The step of each value, when the cut table covers it.
std::optional<int16_t> TableStep(int16_t table);
std::optional<int16_t> CrownStep(float degrees);
std::optional<int16_t> PavilionStep(float degrees);
// crown step + 37 x pavilion step + 814 x table step, -1 when a step is missing.
int16_t CutTableIndex(std::optional<int16_t> tableStep, std::optional<int16_t> crownStep,
                      std::optional<int16_t> pavilionStep);

// ---- The rows of a stone ----

struct CutRowValue {
    QString input;        // the text rated at every estimate
    QString shown;        // the Input Value column (and the diagram label)
    bool given = true;    // the diagram label is set and shown
    bool missing = false; // the Input Value reads "Missing" in red
};

// Built once when the cut step opens, from the stone (and its ticked girdles).
struct CutRows {
    std::array<CutRowValue, kCutRowCount> rows{};
    const CutRowValue& operator[](CutRow row) const { return rows[static_cast<size_t>(row)]; }
    CutRowValue& operator[](CutRow row) { return rows[static_cast<size_t>(row)]; }
};
CutRows BuildCutRows(const appraisaldb::GemRecord& gem);

struct CutDiagramText {
    QString text;
    bool shown = false;
};
// The twelve labels over the side view.
std::array<CutDiagramText, kCutDiagramLabelCount> CutDiagramTexts(const CutRows& rows);

// One estimate: every row rated afresh from its input text.
struct CutRatingResult {
    std::array<int16_t, kCutRowCount> ratings{};   // by row; both girdle rows carry the girdle's rating
    std::array<int16_t, kCutRatingCount> counts{}; // how many of the thirteen attributes got each rating
    bool tableUsable = false;
    bool crownUsable = false;
    bool pavilionUsable = false;
    int16_t index = -1; // the cut table index, -1 when it cannot be formed

    int16_t rating(CutRow row) const { return ratings[static_cast<size_t>(row)]; }
    // The row's Rating text is red (and "* Required for estimation" shows): a step the table needs is missing.
    bool requiredMissing(CutRow row) const;
    bool anyRequiredMissing() const { return !(tableUsable && crownUsable && pavilionUsable); }
};
CutRatingResult RateCutAttributes(const CutRows& rows);

} // namespace stones
