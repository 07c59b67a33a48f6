/*
 * Predicts a cut grade from the counts of single ratings or from a table file, and moves the cut
 * step's state between the form and the gem record. PredictCutGrade picks the method; a failed
 * table read comes back as a status, which WarnCutTableProblem turns into a message. Grades run
 * from 0 (Excellent) to 4 (Poor), so the larger number is the worse grade and a maximum picks the
 * worst.
 */
#include "stones/CutGrade.h"

#include "appraisaldb/records/Records.h"
#include "appshell/modIniErr.h"
#include "platform/basic/Numbers.h"
#include "platform/system/ProgramFolder.h"
#include "settings/values/SettingsValues.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace stones {

CutTableGrade ReadCutTableGrade(const QString& path, int32_t recordNumber)
{
    QFile file(path);
    // isFile() also turns away a folder of that name, which is reported as missing.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {CutTableStatus::Missing, kCutNotRated};
    // A table cut short is not trusted for any record: its layout may have shifted.
    if (file.size() < kCutTableRecordCount || recordNumber < 1 || file.size() < recordNumber)
        return {CutTableStatus::Short, kCutNotRated};
    char record = 0;
    // Records count from 1 and file offsets from 0.
    if (!file.seek(recordNumber - 1) || file.read(&record, 1) != 1)
        return {CutTableStatus::Short, kCutNotRated};
    if (record < '0' || record > '4')
        return {CutTableStatus::BadRecord, kCutNotRated};
    return {CutTableStatus::Read, static_cast<int16_t>(record - '0')};
}

QString CutTablePath()
{
    return platform::system::ProgramFile(kCutTableFileName);
}

int16_t CutTableRuleGrade(int16_t index)
{
    // An index outside the table has no proportions to rate and gives N/A.
    if (index < 0 || index >= kCutTableRecordCount)
        return kCutNotRated;
    // Undoes the packing of CutTableIndex: the crown step varies fastest, then the pavilion step,
    // then the table step. Both functions must keep the same order and step counts, or records
    // would describe other stones.
    const int crownStep = index % kCrownSteps;
    const int pavilionStep = index / kCrownSteps % kPavilionSteps;
    const int tableStep = index / (kCrownSteps * kPavilionSteps);
    // The values of the steps, from whole numbers so that each is the nearest single to its decimal.
    const std::array<int16_t, 3> ratings{
        RateTablePercent(static_cast<int16_t>(50 + tableStep)),
        RateCrownAngle(static_cast<float>((44 + crownStep) / 2.0)),
        RatePavilionAngle(static_cast<float>((388 + 2 * pavilionStep) / 10.0)),
    };
    const int16_t worst = *std::max_element(ratings.begin(), ratings.end());
    const auto weaker = std::count_if(ratings.begin(), ratings.end(), [](int16_t r) { return r != kCutExcellent; });
    // The worst rating, a grade lower for each of the other two that falls short of Excellent.
    const int16_t others = static_cast<int16_t>(weaker > 0 ? weaker - 1 : 0);
    return std::min<int16_t>(kCutPoor, static_cast<int16_t>(worst + others));
}

QByteArray BuildCutTable()
{
    QByteArray table(kCutTableRecordCount, '0');
    // The byte at offset index is record index + 1, the one PredictCutGrade asks for.
    for (int32_t index = 0; index < kCutTableRecordCount; ++index)
        table[index] = static_cast<char>('0' + CutTableRuleGrade(static_cast<int16_t>(index)));
    return table;
}

QString EstimationMethodCaption(int16_t method)
{
    switch (method) {
    case kSimpleAverage:
        return QStringLiteral("Simple Average");
    case kWeightedAverage:
        return QStringLiteral("Weighted Average");
    case kSimpleGiaTables:
        return QStringLiteral("Simple GIA Tables");
    case kAdjustedGiaTables:
        return QStringLiteral("Adjusted GIA Tables");
    default:
        return QString();
    }
}

namespace {

int RatedCount(const CutRatingCounts& counts)
{
    int n = 0;
    // Stops at Poor, so attributes counted as N/A do not weigh on an average.
    for (int r = kCutExcellent; r <= kCutPoor; ++r)
        n += counts[static_cast<size_t>(r)];
    return n;
}

} // namespace

int16_t SimpleAverageGrade(const CutRatingCounts& counts)
{
    const int n = RatedCount(counts);
    if (n == 0)
        return kCutNotRated;
    int sum = 0;
    for (int r = kCutExcellent; r <= kCutPoor; ++r)
        sum += r * counts[static_cast<size_t>(r)];
    const float mean = static_cast<float>(sum) / static_cast<float>(n);
    // One Excellent and one Very Good average 0.5 and give 0, Excellent; one Very Good and one
    // Good average 1.5 and give 2, Good.
    return static_cast<int16_t>(platform::basic::RoundHalfEven(mean));
}

int16_t WeightedAverageGrade(const CutRatingCounts& counts)
{
    const int n = RatedCount(counts);
    // Below every threshold, so without a rated attribute the tests fall through to N/A.
    double score = -100;
    if (n > 0) {
        int sum = 0;
        for (int r = kCutExcellent; r <= kCutPoor; ++r)
            sum += (5 - r) * counts[static_cast<size_t>(r)];
        // Three Excellent and one Very Good sum to 19 out of 20, a score of 95, hence Very Good. A
        // score under 50 gives N/A, not Poor.
        score = 100.0 * sum / (5.0 * n);
    }
    if (score >= 96)
        return kCutExcellent;
    if (score >= 85)
        return kCutVeryGood;
    if (score >= 70)
        return kCutGood;
    if (score >= 60)
        return kCutFair;
    if (score >= 50)
        return kCutPoor;
    return kCutNotRated;
}

int16_t AdjustedTableGrade(int16_t tableGrade, const CutRatingCounts& counts)
{
    // Searches from the worst rating upwards, so the first one present decides. A table grade of 1
    // with one Fair attribute becomes 3, while a table grade already worse than the attributes
    // stays. With nothing rated the table grade stands.
    for (int16_t r = kCutPoor; r >= kCutExcellent; --r) {
        if (counts[static_cast<size_t>(r)] > 0)
            return r > tableGrade ? r : tableGrade;
    }
    return tableGrade;
}

CutPrediction PredictCutGrade(int16_t method, int16_t index, const CutRatingCounts& counts, const QString& tablePath)
{
    // Index -1 would ask for record 0. The default prediction is N/A with status Read, so no table
    // warning follows; an unknown method gets the same answer.
    if (index + 1 <= 0)
        return {};
    switch (method) {
    case kSimpleAverage:
        return {SimpleAverageGrade(counts), CutTableStatus::Read};
    case kWeightedAverage:
        return {WeightedAverageGrade(counts), CutTableStatus::Read};
    case kSimpleGiaTables:
    case kAdjustedGiaTables: {
        const CutTableGrade table = ReadCutTableGrade(tablePath, index + 1);
        // The status is passed on so that the caller can tell an unreadable table from a stone
        // that has no grade.
        if (table.status != CutTableStatus::Read)
            return {kCutNotRated, table.status};
        const int16_t grade = method == kSimpleGiaTables ? table.grade : AdjustedTableGrade(table.grade, counts);
        return {grade, CutTableStatus::Read};
    }
    default:
        return {};
    }
}

void WarnCutTableProblem(CutTableStatus status, const QString& path)
{
    switch (status) {
    case CutTableStatus::Read:
        return;
    case CutTableStatus::Missing:
        appshell::ShowWarning(QStringLiteral("Cff1"), path);
        return;
    case CutTableStatus::Short:
    case CutTableStatus::BadRecord:
        appshell::ShowWarning(QStringLiteral("Cff2"), path);
        return;
    }
}

CutStep LoadCutStep(appraisaldb::GemRecord& gem, const appraisaldb::JewelryRecord& jewelry)
{
    CutStep step;
    // A stone without a print choice (or with one the form does not offer) is set to "No" in the record.
    if (gem.numPrint_Cut_Chart != kPrintDiagramYes && gem.numPrint_Cut_Chart != kPrintDiagramNo)
        gem.numPrint_Cut_Chart = kPrintDiagramNo;
    // Taken after the record was corrected, so IsCutStepChanged does not see the default "No" as a
    // change.
    step.numCurPrintCut = gem.numPrint_Cut_Chart;
    step.numCurCut =
        StoredGradeCell(step.scale, gem.numCut, gem.txtCut, jewelry.numGrading_System, settings::numGradingIndex);
    return step;
}

bool IsCutStepChanged(const CutStep& step, const appraisaldb::GemRecord& gem)
{
    // The estimation method is not compared, as it is not stored in the record either.
    return step.numCurPrintCut != gem.numPrint_Cut_Chart || step.numCurCut != gem.numCut;
}

void StoreCutStep(const CutStep& step, appraisaldb::GemRecord& gem, int16_t diagramHeightTwips, int16_t diagramFontSize)
{
    gem.numPrint_Cut_Chart = step.numCurPrintCut;
    gem.numChart_Height = diagramHeightTwips;
    // This field receives the font size of the diagram's labels, whatever its name says.
    gem.numIncl_Blem_Height = diagramFontSize;
    gem.numCut = step.numCurCut;
    // Text and number come from the same cell, so the two fields stay in agreement.
    gem.txtCut = step.scale.text(step.numCurCut);
}

QString CutDiagramPictureFile(int16_t shape)
{
    return QString::number(shape) + QStringLiteral("2.bmp");
}

} // namespace stones
