// The shipped sample appraisal that the setup menu prints its sample certificate from: its stones hold
// what the stone steps would store, so opening them again shows every choice marked.
#include "appraisaldb/RepairReport.h"
#include "customization/TermLists.h"
#include "stones/GradingScales.h"
#include "tests/customization/CustomizationFixture.h"
#include "workflow/OptionCaptions.h"
#include "workflow/StoredValuation.h"

namespace {

using namespace customizationtest;

class SampleDatabaseTest : public CustomizationTest {};

TEST_F(SampleDatabaseTest, TheSampleStonesHoldWhatTheirStepsStore)
{
    jet::Database db = jet::Database::Open(home.filePath(QStringLiteral("SAMPLE.MDB")));
    jet::Recordset rs = db.OpenRecordset(QStringLiteral("3GemStones"));
    int stones = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++stones) {
        const QString stone = rs.Field(QStringLiteral("txtStone")).ToText();
        SCOPED_TRACE(stone.toStdString());
        EXPECT_EQ(stone, customization::DefaultStoneNames().value(rs.Field(QStringLiteral("numStone")).ToInt16()));
        EXPECT_EQ(rs.Field(QStringLiteral("txtShape")).ToText(),
                  customization::DefaultShapeNames().value(rs.Field(QStringLiteral("numShape")).ToInt16()));
        // The weight step keeps the larger of the two in the length.
        EXPECT_GE(rs.Field(QStringLiteral("numLength")).ToSingle(), rs.Field(QStringLiteral("numWidth")).ToSingle());
        if (!rs.Field(QStringLiteral("numDiamond_Rec")).ToBool()) {
            continue;
        }
        EXPECT_EQ(rs.Field(QStringLiteral("numCutMethod")).ToInt16(), -1);
        // Graded under GIA, the system the sample appraisal names: the grades open on their cells.
        const struct {
            stones::GradeScale scale;
            const char* number;
            const char* text;
        } grades[] = {{stones::ColorScale(stones::kGradingGIA), "numColor", "txtColor"},
                      {stones::ClarityScale(stones::kGradingGIA, false), "numClarity", "txtClarity"}};
        for (const auto& grade : grades) {
            const int16_t cell = rs.Field(QString::fromLatin1(grade.number)).ToInt16();
            const QString text = rs.Field(QString::fromLatin1(grade.text)).ToText();
            EXPECT_EQ(stones::StoredGradeCell(grade.scale, cell, text, stones::kGradingGIA, stones::kGradingGIA), cell)
                << grade.text << " " << text.toStdString();
            EXPECT_EQ(cell % 2, 0) << grade.text; // a grade, not a split between two
        }
    }
    rs.Close();
    db.Close();
    EXPECT_EQ(stones, 2);
}

// The certificate's title is the appraisal's type text: the caption its type number has.
TEST_F(SampleDatabaseTest, TheSampleAppraisalsTypeTextIsTheCaptionOfItsType)
{
    jet::Database db = jet::Database::Open(home.filePath(QStringLiteral("SAMPLE.MDB")));
    jet::Recordset rs = db.OpenRecordset(QStringLiteral("2Jewelry"));
    ASSERT_FALSE(rs.IsEOF());
    const int16_t type = rs.Field(QStringLiteral("numAppraisal_Type")).ToInt16();
    ASSERT_GE(type, 0);
    ASSERT_LT(type, workflow::kAppraisalTypes);
    EXPECT_EQ(rs.Field(QStringLiteral("txtAppraisal_Type")).ToText(),
              QString::fromLatin1(workflow::kAppraisalTypeCaptions[static_cast<std::size_t>(type)]));
    rs.Close();
    db.Close();
}


// The sample appraisal stores the totals its own lines give, as the details form computes them (no tax
// chosen: no sub total before tax), so a repair of a file that holds it names no totals at odds.
TEST_F(SampleDatabaseTest, TheSampleAppraisalsStoredTotalsAreWhatItsLinesGive)
{
    workflow::InstallLinesValuation();
    jet::Database db = jet::Database::Open(home.filePath(QStringLiteral("SAMPLE.MDB")));
    int checked = 0;
    for (jet::Recordset rs = db.OpenRecordset(QStringLiteral("2Jewelry")); !rs.IsEOF(); rs.MoveNext(), ++checked) {
        const QStringList odds = appraisaldb::StoredTotalsAtOdds(db, rs.Field(QStringLiteral("numJewelry_ID")).ToInt32());
        EXPECT_TRUE(odds.isEmpty()) << odds.join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(rs.Field(QStringLiteral("numGrand_Total_Value")).ToSingle(), 11100.0f);
        EXPECT_EQ(rs.Field(QStringLiteral("numBefore_Tax_Value")).ToSingle(), 0.0f);
    }
    db.Close();
    appraisaldb::SetLinesValuation({});
    EXPECT_EQ(checked, 1);
}

} // namespace
