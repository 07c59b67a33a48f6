// The condition of each criterion run by the engine on a small store: the rows it finds.
#include "SearchFixture.h"

#include "platform/basic/SerialDate.h"

namespace searchtest {
namespace {

using workflow::SearchChoice;
using workflow::SearchCriteria;
using workflow::SearchDates;

// Two clients with two appraisals each. Their dates, totals and texts differ so that a criterion
// picks out a known part of the four rows.
class SearchConditionTest : public SearchTest {
protected:
    void SetUp() override
    {
        SearchTest::SetUp();
        // StoreDatedItem is not told a client: the items go to the one stored last, so each client
        // has to come before its own items.
        StoreSearchClient(QStringLiteral("Adams"), QStringLiteral("Ann"));
        // The function fills in the record before it is stored. What it leaves alone keeps the
        // fixture's value, which is why A-101 and B-202 are both found as "Ring" below.
        StoreDatedItem(QStringLiteral("A-101"), QStringLiteral("12/14/2026"), [](JewelryRecord& j) {
            j.txtDesc = QStringLiteral("Yellow gold ring with a 1/2\" diamond");
            j.numGrand_Total_Value = 1234.56f;
            j.txtAppraisal_Type = QStringLiteral("Insurance Appraisal");
            j.txthiddennotes = QStringLiteral("paid in cash");
            j.txtChangeLog = QStringLiteral("12/01/2026 - 12/14/2026: Bob Builder\r\n");
            j.numWorkflow = 7;
            j.txtWorkflow = QStringLiteral("Urgent");
        });
        StoreDatedItem(QStringLiteral("A-102"), QStringLiteral("12/13/2026"), [](JewelryRecord& j) {
            j.txtJewelry = QStringLiteral("Tie Clip");
            j.txtDesc = QStringLiteral("diamond set tie clip in yellow gold");
            j.numGrand_Total_Value = 250000;
            j.txtAppraisal_Type = QStringLiteral("Estate Appraisal for the heirs");
            j.txtJewelry_Code = QStringLiteral("MFR-77");
        });
        StoreSearchClient(QStringLiteral("Brown"), QStringLiteral("Bea"));
        StoreDatedItem(QStringLiteral("B-201"), QStringLiteral("03/01/2024"), [](JewelryRecord& j) {
            // Differs from "ring" in one letter, for the wildcard cases: R?ng finds both words,
            // R[u]ng only this one.
            j.txtDesc = QStringLiteral("Rung bracelet");
            j.txtJewelry = QStringLiteral("Bracelet");
            j.numGrand_Total_Value = 5000;
            j.txtU_Appraiser_Name = QStringLiteral("Carl Cutter");
        });
        StoreDatedItem(QStringLiteral("B-202"), QStringLiteral("03/31/2024"), [](JewelryRecord& j) {
            j.txtDesc = QStringLiteral("Pearl necklace");
            // Just below 1000, so the range from 1000 to 5000 leaves this item out.
            j.numGrand_Total_Value = 999.99f;
        });
    }
};

// Makes a choice as the form would hand it over: a fixed option is searched by its caption, the
// "other" option by the typed text.
SearchChoice Option(int16_t index, const char* caption, bool other = false, const char* typed = "")
{
    SearchChoice choice;
    choice.index = index;
    choice.caption = QString::fromLatin1(caption);
    choice.other = other;
    choice.typed = QString::fromLatin1(typed);
    return choice;
}

TEST_F(SearchConditionTest, EachCriterionFindsItsRows)
{
    // Dates are day numbers, and both ends of a range count: the items of March 1 and March 31 are
    // both found.
    const double march1 = platform::basic::SerialFromDate(QDate(2024, 3, 1));
    const double march31 = platform::basic::SerialFromDate(QDate(2024, 3, 31));
    const double today = platform::basic::SerialFromDate(QDate(2026, 12, 14));
    // The function fills in criteria that start out empty, and empty dates set no date limit. The
    // expected numbers are in the order in which the list gives them.
    struct Case {
        const char* what;
        std::function<void(SearchCriteria&)> fill;
        SearchDates dates;
        QStringList expected;
    } const cases[] = {
        {"a type by its caption",
         [](SearchCriteria& c) { c.appraisalType = Option(3, "Insurance Appraisal"); },
         {},
         {"A-101"}},
        {"an other type contains the text",
         [](SearchCriteria& c) { c.appraisalType = Option(9, "", true, "estate"); },
         {},
         {"A-102"}},
        {"jewellery type", [](SearchCriteria& c) { c.jewelry = Option(5, "Ring"); }, {}, {"A-101", "B-202"}},
        {"today", [](SearchCriteria&) {}, {today, today}, {"A-101"}},
        {"a typed month", [](SearchCriteria&) {}, {march1, march31}, {"B-201", "B-202"}},
        {"a value equal to a stored total is inside both bounds",
         [](SearchCriteria& c) {
             // The total is stored as a float, and the nearest one to 1234.56 is about 1234.56006.
             // Compared exactly with the typed number it would lie above the upper bound, so the
             // condition has to allow for the rounding.
             c.fromValue = QStringLiteral("1234.56");
             c.toValue = QStringLiteral("1234.56");
         },
         {},
         {"A-101"}},
        {"reversed value bounds",
         [](SearchCriteria& c) {
             // The bounds are taken in either order. From 1000 to 5000 this finds 1234.56 and 5000
             // itself, but not 999.99 or 250000.
             c.fromValue = QStringLiteral("5000");
             c.toValue = QStringLiteral("1000");
         },
         {},
         {"A-101", "B-201"}},
        {"both description boxes, in any order",
         [](SearchCriteria& c) {
             // Each box is a search of its own and both must match. A-101 has yellow before
             // diamond and A-102 the other way round, and case does not matter.
             c.desc[0] = QStringLiteral("yellow");
             c.desc[1] = QStringLiteral("DIAMOND");
         },
         {},
         {"A-101", "A-102"}},
        {"an inch mark", [](SearchCriteria& c) { c.desc[0] = QStringLiteral("1/2\""); }, {}, {"A-101"}},
        {"a typed wildcard keeps its meaning",
         [](SearchCriteria& c) { c.desc[0] = QStringLiteral("R?ng"); },
         {},
         {"A-101", "B-201"}},
        {"a closed range too", [](SearchCriteria& c) { c.desc[0] = QStringLiteral("R[u]ng"); }, {}, {"B-201"}},
        {"leading blanks dropped, trailing kept",
         [](SearchCriteria& c) { c.desc[0] = QStringLiteral("  gold "); },
         {},
         {"A-101"}},
        {"certificate number", [](SearchCriteria& c) { c.certNo = QStringLiteral("-20"); }, {}, {"B-201", "B-202"}},
        {"manufacturer code", [](SearchCriteria& c) { c.manufacturerCode = QStringLiteral("77"); }, {}, {"A-102"}},
        {"appraiser name", [](SearchCriteria& c) { c.appraiserName = QStringLiteral("cutter"); }, {}, {"B-201"}},
        {"hidden notes", [](SearchCriteria& c) { c.hiddenNotes[1] = QStringLiteral("cash"); }, {}, {"A-101"}},
        {"update log", [](SearchCriteria& c) { c.changeLog[0] = QStringLiteral("Bob"); }, {}, {"A-101"}},
        {"workflow state", [](SearchCriteria& c) { c.workflow = Option(7, "Urgent"); }, {}, {"A-101"}},
        {"all terms must hold",
         [](SearchCriteria& c) {
             // Two items contain "gold", but the total of A-102 is 250000, far over the bound. An
             // upper bound works without a lower one.
             c.desc[0] = QStringLiteral("gold");
             c.toValue = QStringLiteral("2000");
         },
         {},
         {"A-101"}},
    };
    for (const Case& c : cases) {
        SearchCriteria criteria;
        c.fill(criteria);
        const QString filter = workflow::BuildJewelrySearchFilter(criteria, c.dates);
        // The filter is printed with a failure, since the wrong rows alone do not show which term
        // is at fault.
        EXPECT_EQ(Found(filter), c.expected) << c.what << ": " << filter.toStdString();
    }
    // A-101 is the only item that was given a workflow state.
    EXPECT_EQ(Found(workflow::WorkflowQueueFilter(), 1), QStringList{"A-101"});

    // An update stamp late in the evening is still on its day.
    {
        platform::jet::Recordset row =
            dbAppraise.OpenRecordset(QStringLiteral("2Jewelry"), QStringLiteral("txtCertNo = \"B-202\""), QString());
        row.Edit();
        // 0.99 of a day is about 23:45. Compared with the bare day number as upper bound, this
        // stamp would fall outside its own day. The item moves here from March 2024, so it is
        // found only if the whole day counts.
        row.SetField(QStringLiteral("txtU_Date"), platform::jet::Value::Date(today + 0.99));
        row.Update();
    }
    // With no criteria set, the dates alone make up the condition.
    SearchCriteria none;
    EXPECT_EQ(Found(workflow::BuildJewelrySearchFilter(none, {today, today})), (QStringList{"A-101", "B-202"}));
}

// Reads the open appraisal list into memory, up to a given number of rows, and puts the client of
// each item beside it.
TEST_F(SearchConditionTest, TheResultsReadEveryClientInTheListOrder)
{
    StoreSearchClient(QStringLiteral("Carter"), QStringLiteral("Cy"), QStringLiteral("1 Main St"));
    StoreDatedItem(QStringLiteral("C-301"), QStringLiteral("12/01/2026"));
    // Takes all five items, one more than is read below.
    OpenAppraisalList(QStringLiteral("numGrand_Total_Value >= 0"), 0);
    std::vector<workflow::SearchResultRecord> results;
    std::vector<int32_t> progress;
    // The limit of 4 stops the reading before C-301. The function passed in is called once for
    // each row, with its number from 1 on.
    ASSERT_EQ(workflow::ReadSearchResults(4, results, [&progress](int32_t i) { progress.push_back(i); }), 4);
    // Closed even though one row was left unread.
    EXPECT_FALSE(rsJewelryList.IsOpen());
    EXPECT_EQ(progress, (std::vector<int32_t>{1, 2, 3, 4}));
    // Five places for four rows: the results count from 1 and place 0 is not used, so the loop
    // below starts at 1.
    ASSERT_EQ(results.size(), 5u);
    QStringList rows;
    for (std::size_t i = 1; i < results.size(); ++i) {
        EXPECT_TRUE(results[i].clientFound);
        // The client beside an item must be the item's own, also where the list passes from Adams
        // to Brown.
        EXPECT_EQ(results[i].client.numClient_ID, results[i].item.numClient_Id);
        rows << results[i].item.txtCertNo + QLatin1Char(' ') + results[i].client.txtLast;
    }
    // Sorted by client, then number; the first four of five.
    EXPECT_EQ(rows, (QStringList{"A-101 Adams", "A-102 Adams", "B-201 Brown", "B-202 Brown"}));
    EXPECT_EQ(results[1].client.txtCity, QStringLiteral("Springfield"));
}

} // namespace
} // namespace searchtest
