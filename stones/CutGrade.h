#pragma once

#include "stones/CutRatings.h"
#include "stones/GradingScales.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

namespace appraisaldb {
struct GemRecord;
struct JewelryRecord;
} // namespace appraisaldb

// The cut grade of a round diamond: the four prediction methods, the cut table file they may read, and the
// cut step's state (the grade chosen on the cut scale and whether the certificate prints the diagram).
namespace stones {

// ---- The cut table file ----

// One byte per combination of table, crown angle and pavilion angle, the grade as a digit "0" to "4";
// record r (from 1) is the byte at offset r - 1, and a stone's record is its cut table index + 1.
inline const QString kCutTableFileName = QStringLiteral("appraise.cff");

enum class CutTableStatus {
    Read,      // the record holds a grade
    Missing,   // no file, or it cannot be opened
    Short,     // the file ends before the record
    BadRecord, // the record is not a grade digit
};

struct CutTableGrade {
    CutTableStatus status = CutTableStatus::Missing;
    int16_t grade = kCutNotRated; // the record's grade when read, else N/A
};

// Opens the file, reads one record and closes it again.
CutTableGrade ReadCutTableGrade(const QString& path, int32_t recordNumber);
// The cut table of the program folder.
QString CutTablePath();

// The rule by which the shipped table is written: a combination's grade is the worst of the three ratings
// its table percentage, crown angle and pavilion angle have on their own (the proportions interact, so a
// stone is held to its weakest one). The 14652 records in index order.
int16_t CutTableRuleGrade(int16_t index);
QByteArray BuildCutTable();

// ---- Prediction ----

inline constexpr int16_t kSimpleAverage = 0;
inline constexpr int16_t kWeightedAverage = 1;
inline constexpr int16_t kSimpleGiaTables = 2;
inline constexpr int16_t kAdjustedGiaTables = 3;
inline constexpr int kEstimationMethodCount = 4;
QString EstimationMethodCaption(int16_t method); // "Simple Average", ...

using CutRatingCounts = std::array<int16_t, kCutRatingCount>;

// The mean rating, halves to even; N/A without a rated attribute.
int16_t SimpleAverageGrade(const CutRatingCounts& counts);
// 100 x (sum of weight x count) / (5 x n), weights 5 (Excellent) to 1 (Poor), against 96, 85, 70, 60 and 50.
int16_t WeightedAverageGrade(const CutRatingCounts& counts);
// The table grade lowered to the worst single rating present.
int16_t AdjustedTableGrade(int16_t tableGrade, const CutRatingCounts& counts);

struct CutPrediction {
    int16_t grade = kCutNotRated;
    // How the table file was read (methods 2 and 3 with an index); any status but Read gives N/A.
    CutTableStatus table = CutTableStatus::Read;
    bool tableProblem() const { return table != CutTableStatus::Read; }
};
// Every method gives N/A while the index is -1; the table methods read `tablePath`.
CutPrediction PredictCutGrade(int16_t method, int16_t index, const CutRatingCounts& counts, const QString& tablePath);

// The warning for a table file that could not give a grade ("Cff1" missing, "Cff2" damaged), with the path.
void WarnCutTableProblem(CutTableStatus status, const QString& path);

// ---- The cut step's state ----

inline constexpr int16_t kPrintDiagramYes = 0;
inline constexpr int16_t kPrintDiagramNo = 1;
inline constexpr int16_t kCutDiagramFontSize = 8; // the whole points of the 8.25-point window font

struct CutStep {
    GradeScale scale = CutScale();
    int16_t numCurCut = -1;
    int16_t numCurPrintCut = -1;
    int16_t numCurMethod = kSimpleGiaTables;
};

// The stored cut grade when it may be shown (the same rule as the grades) and the print choice; a stone
// without a print choice gets "No" in the record itself.
CutStep LoadCutStep(appraisaldb::GemRecord& gem, const appraisaldb::JewelryRecord& jewelry);
bool IsCutStepChanged(const CutStep& step, const appraisaldb::GemRecord& gem);
// Writes the print choice, the diagram's height and label size, and the cut grade.
void StoreCutStep(const CutStep& step, appraisaldb::GemRecord& gem, int16_t diagramHeightTwips,
                  int16_t diagramFontSize);

// The side view of a shape in BMPS of the program folder: "<shape>2.bmp" ("02.bmp" for the round brilliant).
QString CutDiagramPictureFile(int16_t shape);

} // namespace stones
