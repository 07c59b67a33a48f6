/*
 * Checks how a cut grade is worked out from tallied ratings or from a table file holding one digit
 * per combination of proportions, and how the grade moves between the stone's record and the cut
 * step. Ratings run from 0, Excellent, to 4, Poor, with 5 for not rated. The table tests write
 * their file first and pass its path to PredictCutGrade, which returns the grade and the state of
 * the table. The last two tests work on the global curGem and curJewelry.
 */
#include "stones/CutGrade.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "tests/stones/StonesFixture.h"
#include "tests/support/ScriptedUi.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace stones;
using appraisaldb::curGem;
using appraisaldb::curJewelry;

namespace {

class CutGradeTest : public stonestest::StonesTest {
protected:
    // A small table: every record "2" (Good) but the well-cut stone's (index 6093) "1" (Very Good).
    QString writeTable(qint64 size = kCutTableRecordCount, char fill = '2')
    {
        QByteArray bytes(size, fill);
        // A table of 6093 bytes or fewer has no such record, and indexing past its end is not
        // allowed.
        if (size > 6093)
            bytes[6093] = '1';
        const QString path = home.filePath(kCutTableFileName);
        QFile file(path);
        // The ASSERT macros cannot be used in a function that returns a value. The file is flushed
        // and closed on return.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Tallies ratings by value: {0, 0, 1} gives 2 in slot 0 and 1 in slot 1. A rating is the slot
    // number itself, so it must be 0 to 5.
    static CutRatingCounts counts(std::initializer_list<int16_t> ratings)
    {
        CutRatingCounts result{};
        for (int16_t r : ratings)
            ++result[static_cast<size_t>(r)];
        return result;
    }

    testsupport::ScriptedUi ui;
};

TEST_F(CutGradeTest, SimpleAverageRoundsHalvesToEven)
{
    // Unrated 5s count in neither sum nor divisor: 3 over 4 ratings is 0.75, rounded to 1. The
    // ties below go to the even grade, 0.5 down to 0 but 1.5 up to 2.
    EXPECT_EQ(SimpleAverageGrade(counts({0, 0, 1, 2, 5, 5, 5})), kCutVeryGood); // 0.75
    EXPECT_EQ(SimpleAverageGrade(counts({0, 1})), kCutExcellent);               // 0.5
    EXPECT_EQ(SimpleAverageGrade(counts({1, 2})), kCutGood);                    // 1.5
    EXPECT_EQ(SimpleAverageGrade(counts({2, 3})), kCutGood);                    // 2.5
    EXPECT_EQ(SimpleAverageGrade(counts({5, 5})), kCutNotRated);
}

TEST_F(CutGradeTest, WeightedAverageScoresAgainstItsLimits)
{
    // The scores fit 100 points for Excellent and 20 fewer for each grade below, averaged over the
    // rated attributes: (12 * 100 + 80) / 13 is 98.5.
    CutRatingCounts twelveAndOne{};
    twelveAndOne[kCutExcellent] = 12;
    twelveAndOne[kCutVeryGood] = 1;
    EXPECT_EQ(WeightedAverageGrade(twelveAndOne), kCutExcellent); // 98.5
    CutRatingCounts tenAndThree{};
    tenAndThree[kCutExcellent] = 10;
    tenAndThree[kCutVeryGood] = 3;
    EXPECT_EQ(WeightedAverageGrade(tenAndThree), kCutVeryGood);                   // 95.4
    // (4 * 40 + 60) / 5 is 44, too low even for Poor, so the stone comes out as not rated.
    EXPECT_EQ(WeightedAverageGrade(counts({3, 3, 3, 3, 2, 5, 5})), kCutNotRated); // 44
    EXPECT_EQ(WeightedAverageGrade(counts({0, 0, 0, 0, 1})), kCutExcellent);      // exactly 96
    EXPECT_EQ(WeightedAverageGrade(counts({4, 4})), kCutNotRated);                // 20
    EXPECT_EQ(WeightedAverageGrade(counts({3})), kCutNotRated);                   // 40
    EXPECT_EQ(WeightedAverageGrade(counts({2, 3})), kCutPoor);                    // 50
    EXPECT_EQ(WeightedAverageGrade(counts({})), kCutNotRated);
}

TEST_F(CutGradeTest, TableMethodsReadTheStonesRecord)
{
    const QString path = writeTable();
    const CutRatingCounts fine = counts({0, 0, 1});
    // Record 6093 holds 1, while the first and last records, 0 and 14651, hold 2. The better
    // ratings in fine do not lift that 2.
    EXPECT_EQ(PredictCutGrade(kSimpleGiaTables, 6093, fine, path).grade, kCutVeryGood);
    EXPECT_EQ(PredictCutGrade(kSimpleGiaTables, 0, fine, path).grade, kCutGood);
    EXPECT_EQ(PredictCutGrade(kSimpleGiaTables, 14651, fine, path).grade, kCutGood);
    // Adjusted: lowered to the worst rating, never raised.
    EXPECT_EQ(PredictCutGrade(kAdjustedGiaTables, 6093, counts({0, 4, 5}), path).grade, kCutPoor);
    EXPECT_EQ(PredictCutGrade(kAdjustedGiaTables, 0, fine, path).grade, kCutGood);
    // Unrated entries must not pass for the worst rating, or a 5 would wipe out the table's Good.
    EXPECT_EQ(PredictCutGrade(kAdjustedGiaTables, 0, counts({5, 5}), path).grade, kCutGood);
    EXPECT_FALSE(PredictCutGrade(kAdjustedGiaTables, 0, fine, path).tableProblem());
}

TEST_F(CutGradeTest, NoIndexGivesNotRatedWhateverTheMethod)
{
    const QString path = writeTable();
    for (int16_t method = 0; method < kEstimationMethodCount; ++method) {
        // Index -1 means the stone has no place in the table. It overrides even three Excellent
        // ratings, and is not reported as a table problem.
        const CutPrediction prediction = PredictCutGrade(method, -1, counts({0, 0, 0}), path);
        EXPECT_EQ(prediction.grade, kCutNotRated) << method;
        EXPECT_FALSE(prediction.tableProblem());
    }
}

TEST_F(CutGradeTest, AMissingShortOrDamagedTableGivesNotRatedWithAWarning)
{
    struct Case {
        const char* name;
        qint64 size; // -1: no file
        char fill;
        CutTableStatus status;
        const char* key;
    };
    // One byte short is refused although record 0, the one asked for, exists: the size of the
    // whole file counts, not just the reach of the record.
    const std::vector<Case> cases{
        {"missing", -1, '0', CutTableStatus::Missing, "Cff1"},
        {"empty", 0, '0', CutTableStatus::Short, "Cff2"},
        {"short of the record count", kCutTableRecordCount - 1, '0', CutTableStatus::Short, "Cff2"},
        {"not a grade digit", kCutTableRecordCount, '7', CutTableStatus::BadRecord, "Cff2"},
        {"a letter", kCutTableRecordCount, 'E', CutTableStatus::BadRecord, "Cff2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(home.filePath(kCutTableFileName));
        const QString path = c.size < 0 ? home.filePath(kCutTableFileName) : writeTable(c.size, c.fill);
        for (int16_t method : {kSimpleGiaTables, kAdjustedGiaTables}) {
            const CutPrediction prediction = PredictCutGrade(method, 0, counts({0}), path);
            EXPECT_EQ(prediction.grade, kCutNotRated);
            EXPECT_EQ(prediction.table, c.status);
        }
        ui.messages.clear();
        ui.messages.pressEnter();
        WarnCutTableProblem(c.status, path);
        ASSERT_EQ(ui.messages.count(), 1u);
        EXPECT_TRUE(ui.messages.last().request.text.startsWith(QString::fromLatin1(c.key)));
        EXPECT_TRUE(ui.messages.last().request.text.contains(path));
    }
    ui.messages.clear();
    WarnCutTableProblem(CutTableStatus::Read, QStringLiteral("x"));
    EXPECT_EQ(ui.messages.count(), 0u);
    // The averages need no table.
    EXPECT_EQ(PredictCutGrade(kSimpleAverage, 0, counts({0}), home.filePath(QStringLiteral("none.cff"))).grade,
              kCutExcellent);
}

TEST_F(CutGradeTest, TheShippedRuleHoldsAStoneToItsWeakestProportion)
{
    const QByteArray table = BuildCutTable();
    ASSERT_EQ(table.size(), kCutTableRecordCount);
    for (char record : table)
        ASSERT_TRUE(record >= '0' && record <= '4');
    EXPECT_EQ(table[6093], '0'); // 57 %, 34.5 and 40.8 degrees
    EXPECT_EQ(CutTableRuleGrade(CutTableIndex(TableStep(57), CrownStep(34.5f), PavilionStep(42.2f))), kCutVeryGood);
    EXPECT_EQ(CutTableRuleGrade(CutTableIndex(TableStep(60), CrownStep(30.0f), PavilionStep(40.0f))), kCutGood);
    // The record is worse than the worst of its three ratings, so several weak proportions
    // together pull the grade below the weakest one alone.
    EXPECT_EQ(table[0], '4'); // 50 %, 22 and 38.8 degrees: Very Good, Good and Good
    EXPECT_EQ(CutTableRuleGrade(-1), kCutNotRated);

    // The generated file reads back through the same reader.
    QFile file(home.filePath(kCutTableFileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(table);
    file.close();
    EXPECT_EQ(ReadCutTableGrade(file.fileName(), 6094).grade, kCutExcellent);
    EXPECT_EQ(ReadCutTableGrade(file.fileName(), 1).grade, kCutPoor);
}

TEST_F(CutGradeTest, TheShippedTableIsInstalledInTheProgramFolder)
{
    QFile shipped(testsupport::binDir() + QStringLiteral("/") + kCutTableFileName);
    if (!shipped.exists())
        GTEST_SKIP() << "the build has not installed its shipped files";
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The match is byte for byte, so a changed rule in BuildCutTable needs the installed table
    // rebuilt too.
    EXPECT_EQ(shipped.readAll(), BuildCutTable());
}

TEST_F(CutGradeTest, TheCutStepLoadsUnderTheSameRuleAsTheGrades)
{
    curJewelry.numGrading_System = 0;
    curGem.numCut = 5;
    curGem.txtCut = QStringLiteral("Good-Fair");
    ASSERT_EQ(curGem.numPrint_Cut_Chart, -1);
    CutStep step = LoadCutStep(curGem, curJewelry);
    EXPECT_EQ(curGem.numPrint_Cut_Chart, kPrintDiagramNo); // the default lands in the record
    EXPECT_EQ(step.numCurPrintCut, kPrintDiagramNo);
    EXPECT_EQ(step.numCurMethod, kSimpleGiaTables);
    EXPECT_EQ(step.numCurCut, 5);
    // The default went into both the step and the record, so a page just opened does not count as
    // changed.
    EXPECT_FALSE(IsCutStepChanged(step, curGem));

    curGem.txtCut = QStringLiteral("Fair"); // a text that is not the scale's for the index
    EXPECT_EQ(LoadCutStep(curGem, curJewelry).numCurCut, -1);
    curGem.txtCut = QStringLiteral("Good-Fair");
    // The system in use is now HRD but the appraisal still says 0, so the step drops the stored 5.
    // The record keeps it, hence the step counts as changed.
    useSystem(kGradingHRD, QStringLiteral("VELOR-HRD"));
    step = LoadCutStep(curGem, curJewelry);
    EXPECT_EQ(step.numCurCut, -1);
    EXPECT_TRUE(IsCutStepChanged(step, curGem));
    curGem.numCut = 12;
    // The systems agree again, so here it is the pair of 12 and Good-Fair that is refused.
    curJewelry.numGrading_System = kGradingHRD;
    EXPECT_EQ(LoadCutStep(curGem, curJewelry).numCurCut, -1);
}

TEST_F(CutGradeTest, StoringWritesTheGradeTheChoiceAndTheDiagramSize)
{
    CutStep step = LoadCutStep(curGem, curJewelry);
    step.numCurCut = 5;
    step.numCurPrintCut = kPrintDiagramYes;
    // The font size, 8, is stored in numIncl_Blem_Height, beside the diagram height.
    StoreCutStep(step, curGem, 3600, kCutDiagramFontSize);
    EXPECT_EQ(curGem.numCut, 5);
    EXPECT_EQ(curGem.txtCut, QStringLiteral("Good-Fair"));
    EXPECT_EQ(curGem.numPrint_Cut_Chart, 0);
    EXPECT_EQ(curGem.numChart_Height, 3600);
    EXPECT_EQ(curGem.numIncl_Blem_Height, 8);
    step.numCurCut = -1;
    StoreCutStep(step, curGem, 3600, kCutDiagramFontSize);
    EXPECT_EQ(curGem.txtCut, QString());
    EXPECT_EQ(CutDiagramPictureFile(0), QStringLiteral("02.bmp"));
    EXPECT_EQ(EstimationMethodCaption(kAdjustedGiaTables), QStringLiteral("Adjusted GIA Tables"));
}

} // namespace
