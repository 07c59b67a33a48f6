// The search criteria without a window: the checks and their messages, the date rules and periods,
// and the condition written for each criterion.
#include "workflow/JewelrySearch.h"

#include "platform/basic/SerialDate.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using workflow::SearchBox;
using workflow::SearchChoice;
using workflow::SearchCriteria;
using workflow::SearchDates;

// Test dates go through the program's own conversion to day numbers, so an expected date is on the
// same scale as the ranges under test. 1 March 2024 is 45352, for example, and 14 December 2026 is
// 46370.
double Serial(int year, int month, int day)
{
    return platform::basic::SerialFromDate(QDate(year, month, day));
}

// The fixed "today" handed to the checks and the periods, so no result depends on the day the
// tests run. Being a Monday, it has the Sunday that starts its week just one day before it.
const double kMonday14December2026 = Serial(2026, 12, 14);

// A choice as picked from the options: index and caption are set, while the "other" flag and the
// typed text keep their defaults.
SearchChoice Option(int16_t index, const char* caption)
{
    SearchChoice choice;
    choice.index = index;
    choice.caption = QString::fromLatin1(caption);
    return choice;
}

// A choice of the "other" option. The flag is set by hand because the index alone does not tell
// it: 9 is the other appraisal type here, but 7 is the other jewellery type and also the ordinary
// workflow state "Urgent".
SearchChoice Other(int16_t index, const char* typed)
{
    SearchChoice choice = Option(index, "other (specify)");
    choice.other = true;
    choice.typed = QString::fromLatin1(typed);
    return choice;
}

// One row of the table of checks: fill changes an empty set of criteria, and the check must then
// give this message key and this box for the focus.
struct CheckCase {
    const char* what;
    std::function<void(SearchCriteria&)> fill;
    const char* key; // "" when the criteria pass
    SearchBox focus;
};

// Each row starts from empty criteria, so a row sets just the fields that matter to it. Where two
// criteria are bad, the expected key and box belong to the one checked first, which fixes the
// order of the checks as well as their messages.
TEST(SearchCriteriaTest, ChecksStopAtTheFirstBadCriterionWithItsMessage)
{
    const CheckCase cases[] = {
        {"nothing given", [](SearchCriteria&) {}, "Crh1", SearchBox::None},
        {"blanks, a zero value and a text without a number are no criteria",
         [](SearchCriteria& c) {
             // None of these three counts as given, so the result is the message for an empty
             // search, "Crh1", and not "Val1" for the text "abc".
             c.desc[0] = QStringLiteral("   ");
             c.fromValue = QStringLiteral("0");
             c.toValue = QStringLiteral("abc");
         },
         "Crh1", SearchBox::None},
        {"other appraisal type without a text", [](SearchCriteria& c) { c.appraisalType = Other(9, "  "); }, "Typ2",
         SearchBox::AppraisalType},
        {"other jewellery type without a text", [](SearchCriteria& c) { c.jewelry = Other(7, ""); }, "Jwl1",
         SearchBox::Jewelry},
        {"other workflow state without a text", [](SearchCriteria& c) { c.workflow = Other(9, " "); }, "Wfl2",
         SearchBox::Workflow},
        {"the type is checked before the workflow",
         [](SearchCriteria& c) {
             // Both choices lack their text, and the workflow is filled first. The expected "Typ2"
             // therefore comes from the order of the checks and not from the order of filling.
             c.workflow = Other(9, "");
             c.appraisalType = Other(9, "");
         },
         "Typ2", SearchBox::AppraisalType},
        {"month 13",
         [](SearchCriteria& c) {
             c.fromYY = QStringLiteral("24");
             // The focus goes to the part that is wrong: a month of 13 is out of range whatever
             // the day is, so the month box gets it.
             c.fromMM = QStringLiteral("13");
             c.fromDD = QStringLiteral("1");
         },
         "Dat1", SearchBox::FromMM},
        {"31 April",
         [](SearchCriteria& c) {
             c.fromYY = QStringLiteral("24");
             c.fromMM = QStringLiteral("4");
             // The month is valid by itself, so the fault is put down to the day: April ends at
             // 30.
             c.fromDD = QStringLiteral("31");
         },
         "Dat1", SearchBox::FromDD},
        {"29 February of a common year",
         [](SearchCriteria& c) {
             // 2025 is not a leap year, so February ends at 28. The same day in 2024 passes, as
             // the rows with the year 24 show.
             c.toYY = QStringLiteral("25");
             c.toMM = QStringLiteral("2");
             c.toDD = QStringLiteral("29");
         },
         "Dat1", SearchBox::ToDD},
        {"month and day without a year",
         [](SearchCriteria& c) {
             // With the year empty and the other two parts given, the focus goes to the empty box
             // and not to the filled ones.
             c.toMM = QStringLiteral("3");
             c.toDD = QStringLiteral("1");
         },
         "Dat1", SearchBox::ToYY},
        {"a year alone has no month", [](SearchCriteria& c) { c.fromYY = QStringLiteral("24"); }, "Dat1",
         SearchBox::FromMM},
        {"a lower value of more digits than a value can have",
         [](SearchCriteria& c) { c.fromValue = QString(80, QLatin1Char('9')); }, "Val1", SearchBox::FromValue},
        {"an upper value beyond every value, after valid dates",
         [](SearchCriteria& c) {
             c.fromValue = QStringLiteral("100");
             // 1e39 reads as a number but lies above the largest single-precision value, about
             // 3.4e38, so it is refused instead of being passed over as "abc" is.
             c.toValue = QStringLiteral("1e39");
             // A valid leap day, so the dates raise no message of their own and the check gets as
             // far as the values.
             c.toYY = QStringLiteral("24");
             c.toMM = QStringLiteral("2");
             c.toDD = QStringLiteral("29");
         },
         "Val1", SearchBox::ToValue},
        {"a single text criterion", [](SearchCriteria& c) { c.changeLog[1] = QStringLiteral("Anna"); }, "",
         SearchBox::None},
        {"a workflow state", [](SearchCriteria& c) { c.workflow = Option(7, "Urgent"); }, "", SearchBox::None},
    };
    for (const CheckCase& c : cases) {
        // Fresh criteria for each row, so nothing that one row fills can reach the next.
        SearchCriteria criteria;
        c.fill(criteria);
        const workflow::SearchCheck check = workflow::ValidateSearchCriteria(criteria, kMonday14December2026);
        EXPECT_EQ(check.key, QString::fromLatin1(c.key)) << c.what;
        EXPECT_EQ(check.focus, c.focus) << c.what;
    }
}

// Two-digit years up to 29 belong to this century and 30 begins the last one: "29" gives 2029 and
// "30" gives 1930. If one end is empty, the other serves for both, which makes the range a single
// day.
TEST(SearchCriteriaTest, TypedDatesWidenTwoDigitYearsAndTurnReversedRangesRound)
{
    // The three texts of each end stand in the order year, month, day.
    struct Case {
        const char* from[3];
        const char* to[3];
        SearchDates expected;
    } const cases[] = {
        {{"24", "03", "01"}, {"24", "03", "31"}, {45352, 45382}},
        {{"29", "1", "1"}, {"", "", ""}, {Serial(2029, 1, 1), Serial(2029, 1, 1)}}, // a single day
        {{"", "", ""}, {"30", "1", "1"}, {Serial(1930, 1, 1), Serial(1930, 1, 1)}},
        {{"24", "03", "31"}, {"24", "03", "01"}, {45352, 45382}}, // reversed
        {{"24", "2", "29"}, {"24", "2", "29"}, {45351, 45351}},   // a leap day
    };
    for (const Case& c : cases) {
        SearchCriteria criteria;
        criteria.fromYY = QString::fromLatin1(c.from[0]);
        criteria.fromMM = QString::fromLatin1(c.from[1]);
        criteria.fromDD = QString::fromLatin1(c.from[2]);
        criteria.toYY = QString::fromLatin1(c.to[0]);
        criteria.toMM = QString::fromLatin1(c.to[1]);
        criteria.toDD = QString::fromLatin1(c.to[2]);
        const workflow::SearchCheck check = workflow::ValidateSearchCriteria(criteria, kMonday14December2026);
        EXPECT_TRUE(check.ok()) << c.from[0] << c.to[0];
        EXPECT_EQ(check.dates, c.expected) << c.from[0] << "/" << c.from[1] << " to " << c.to[0] << "/" << c.to[1];
        // The six date boxes make one criterion together, whether one end or both are filled.
        EXPECT_EQ(check.count, 1);
    }

    // A period and a typed range both count; the typed range is searched.
    SearchCriteria both;
    // Period 0 alone would search today, 46370. The expected range is 45352 at both ends, 1 March
    // 2024, so the period adds to the count but not to the dates.
    both.timeIndex = 0;
    both.fromYY = QStringLiteral("24");
    both.fromMM = QStringLiteral("3");
    both.fromDD = QStringLiteral("1");
    const workflow::SearchCheck check = workflow::ValidateSearchCriteria(both, kMonday14December2026);
    EXPECT_EQ(check.count, 2);
    EXPECT_EQ(check.dates, (SearchDates{45352, 45352}));
}

// Indexes 0 to 7 are today, yesterday, this week, last week, this month, last month, this year and
// last year. Both ends belong to the range, so this week for Monday 14 December runs from Sunday
// the 13th to Saturday the 19th.
TEST(SearchCriteriaTest, PeriodsComeFromTodayWithWeeksFromSunday)
{
    struct Case {
        int16_t index;
        double today;
        SearchDates expected;
    } const cases[] = {
        {0, kMonday14December2026, {46370, 46370}},
        {1, kMonday14December2026, {46369, 46369}},
        {2, kMonday14December2026, {Serial(2026, 12, 13), Serial(2026, 12, 19)}},
        {3, kMonday14December2026, {Serial(2026, 12, 6), Serial(2026, 12, 12)}},
        {4, kMonday14December2026, {Serial(2026, 12, 1), Serial(2026, 12, 31)}},
        {5, kMonday14December2026, {Serial(2026, 11, 1), Serial(2026, 11, 30)}},
        {6, kMonday14December2026, {Serial(2026, 1, 1), Serial(2026, 12, 31)}},
        {7, kMonday14December2026, {Serial(2025, 1, 1), Serial(2025, 12, 31)}},
        {5, Serial(2027, 1, 10), {Serial(2026, 12, 1), Serial(2026, 12, 31)}}, // January: last December
        {4, Serial(2024, 2, 10), {Serial(2024, 2, 1), Serial(2024, 2, 29)}},
        {2, Serial(2026, 12, 13), {Serial(2026, 12, 13), Serial(2026, 12, 19)}}, // on the Sunday itself
        {2, Serial(2026, 12, 19), {Serial(2026, 12, 13), Serial(2026, 12, 19)}}, // and on the Saturday
    };
    for (const Case& c : cases) {
        SearchDates dates;
        workflow::ComputePeriodRange(c.index, c.today, dates);
        EXPECT_EQ(dates, c.expected) << "period " << c.index << " on " << c.today;
    }
    // An index past the last period leaves the caller's range as it was. The odd values 1 and 2
    // would show if it were cleared or overwritten.
    SearchDates kept{1, 2};
    workflow::ComputePeriodRange(8, kMonday14December2026, kept);
    EXPECT_EQ(kept, (SearchDates{1, 2}));
}

// The dates are a separate argument because the builder takes a finished range, as the check
// returns it, and not the typed boxes. An ordinary option compares with "=", an "other" text is
// searched anywhere in the field with LIKE. Blanks before the typed text are dropped and those
// after it stay, so "  Estate " becomes "*Estate *".
TEST(SearchCriteriaTest, EachCriterionWritesItsTerm)
{
    struct Case {
        const char* what;
        std::function<void(SearchCriteria&)> fill;
        SearchDates dates;
        const char* filter;
    } const cases[] = {
        {"a type option compares the caption",
         [](SearchCriteria& c) { c.appraisalType = Option(7, "Diamond Report"); },
         {},
         "txtAppraisal_Type = \"Diamond Report\""},
        {"the other type contains the typed text",
         [](SearchCriteria& c) { c.appraisalType = Other(9, "  Estate "); },
         {},
         "txtAppraisal_Type LIKE \"*Estate *\""},
        {"jewellery type",
         [](SearchCriteria& c) { c.jewelry = Other(7, "Tie Clip"); },
         {},
         "txtJewelry LIKE \"*Tie Clip*\""},
        {"one day: strict bounds a day outside",
         [](SearchCriteria&) {},
         {46370, 46370},
         "txtU_Date > 46369 AND txtU_Date < 46371"},
        {"single-precision values in full, reversed bounds swapped",
         [](SearchCriteria& c) {
             // The bounds are given in the wrong order on purpose. 1234.56 has no exact
             // single-precision form. The nearest one is 1234.56005859375, and the condition must
             // spell it out in full, or an item stored with that value could fall outside the
             // bound.
             c.fromValue = QStringLiteral("5000");
             c.toValue = QStringLiteral("1234.56");
         },
         {},
         "numGrand_Total_Value >= 1234.56005859375 AND numGrand_Total_Value <= 5000"},
        {"only an upper bound",
         [](SearchCriteria& c) { c.toValue = QStringLiteral("250000"); },
         {},
         "numGrand_Total_Value <= 250000"},
        {"an inch mark is doubled inside the literal",
         [](SearchCriteria& c) { c.desc[1] = QStringLiteral("1/2\""); },
         {},
         "txtDesc LIKE \"*1/2\"\"*\""},
        {"all text boxes in their order",
         [](SearchCriteria& c) {
             // The boxes are filled in the reverse of the expected order, so the order of the
             // terms can come only from the builder.
             c.changeLog[0] = QStringLiteral("log");
             c.hiddenNotes[1] = QStringLiteral("n2");
             c.hiddenNotes[0] = QStringLiteral("n1");
             c.desc[0] = QStringLiteral("d");
             c.appraiserName = QStringLiteral("Anna");
             c.manufacturerCode = QStringLiteral("M-1");
             c.certNo = QStringLiteral("07");
         },
         {},
         "txtCertNo LIKE \"*07*\" AND txtJewelry_Code LIKE \"*M-1*\" AND txtU_Appraiser_Name LIKE \"*Anna*\" AND "
         "txtDesc LIKE \"*d*\" AND txtHiddenNotes LIKE \"*n1*\" AND txtHiddenNotes LIKE \"*n2*\" AND "
         "txtChangeLog LIKE \"*log*\""},
        {"workflow last",
         [](SearchCriteria& c) {
             // Set before the jewellery type, yet its term is written after it.
             c.workflow = Option(7, "Urgent");
             c.jewelry = Option(5, "Ring");
         },
         {},
         "txtJewelry = \"Ring\" AND txtWorkflow = \"Urgent\""},
    };
    for (const Case& c : cases) {
        SearchCriteria criteria;
        c.fill(criteria);
        // The whole text is compared, so the spacing, the quotes and the joining AND are checked
        // along with the terms.
        EXPECT_EQ(workflow::BuildJewelrySearchFilter(criteria, c.dates), QString::fromLatin1(c.filter)) << c.what;
    }
}

// An opening bracket without its closing one makes a text unreadable as a pattern. The first such
// box in the order of the form is reported, and clearing it brings up the next.
TEST(SearchCriteriaTest, AnUnclosedRangeIsTheMalformedPattern)
{
    SearchCriteria criteria;
    criteria.desc[0] = QStringLiteral("ring [18k]"); // a closed range is a pattern
    criteria.hiddenNotes[1] = QStringLiteral("[abc");
    criteria.changeLog[0] = QStringLiteral("[x");
    EXPECT_EQ(workflow::MalformedPatternBox(criteria), SearchBox::HiddenNotes1);
    criteria.hiddenNotes[1].clear();
    EXPECT_EQ(workflow::MalformedPatternBox(criteria), SearchBox::ChangeLog0);
    criteria.changeLog[0].clear();
    EXPECT_EQ(workflow::MalformedPatternBox(criteria), SearchBox::None);
    // The text typed for an "other" choice is searched as a pattern too, so it is checked like the
    // text boxes.
    criteria.workflow = Other(9, "[");
    EXPECT_EQ(workflow::MalformedPatternBox(criteria), SearchBox::Workflow);
}

} // namespace
