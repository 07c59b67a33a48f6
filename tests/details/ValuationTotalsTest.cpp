// The valuation of an item without a window: every option of the taxes, amounts and percentages, the
// change test and what is written back.
#include "workflow/ValuationTotals.h"
#include "tests/details/DetailsFixture.h"

#include <gtest/gtest.h>

namespace detailstest {
namespace {

using workflow::ComponentSubtotals;
using workflow::ComputeValuation;
using workflow::ValuationEntries;

// 600 of diamonds and 400 of metals.
ComponentSubtotals Thousand()
{
    // ComputeValuation takes these subtotals as its components. They add up to the round 1000 that
    // the expected figures in the table below are percentages of.
    ComponentSubtotals s;
    s.diamonds = 600;
    s.metals = 400;
    return s;
}

// One row of the table: the texts and options entered, then the figures expected from them. The
// row's name is printed with a failing check, since all the rows run in one loop.
struct TotalsCase {
    const char* name;
    ValuationEntries entries;
    float additional;
    float devaluation;
    float beforeTax;
    float tax;
    float tax2;
    float grandTotal;
};

// Fills the entries in the order a row reads: manual value, additional amount and percentage,
// devaluation amount and percentage, then option and percentage for each of the two taxes. Sale
// option and sale price keep their defaults, as the totals in the table do not test them.
ValuationEntries Entries(const char* manual, const char* addAmount, const char* addPercent, const char* devAmount,
                         const char* devPercent, int16_t tax, const char* taxPercent, int16_t tax2,
                         const char* taxPercent2)
{
    ValuationEntries e;
    e.manualValue = QString::fromLatin1(manual);
    e.additionalCosts = QString::fromLatin1(addAmount);
    e.additionalPercent = QString::fromLatin1(addPercent);
    e.devaluation = QString::fromLatin1(devAmount);
    e.devaluationPercent = QString::fromLatin1(devPercent);
    e.taxOption = tax;
    e.taxPercent = QString::fromLatin1(taxPercent);
    e.taxOption2 = tax2;
    e.taxPercent2 = QString::fromLatin1(taxPercent2);
    return e;
}

using ValuationTotalsTest = DetailsTest;

TEST_F(ValuationTotalsTest, EveryValuationOptionTotalsAsItShould)
{
    // The first row runs 1000 + 10% - 5% = 1050 and adds 8% tax, 84, for 1134. With both taxes
    // each one is taken from the same 1050, so 84 + 21 gives 1155 and neither is charged on the
    // other. The value before tax is filled when at least one option is 1; with 2, 0 or -1 for
    // both it stays 0 and the grand total is the untaxed 1050. A manual value of 1000 doubles the
    // percentage base: 10% of 2000 is 200 and 50% is 1000.
    const TotalsCase cases[] = {
        // Percentages apply to the components and the manual value; devaluation not to the additional value.
        {"sales tax yes", Entries("", "", "10", "", "5", 1, "8", 0, "3"), 100, 50, 1050, 84, 0, 1134},
        {"sales tax printed only", Entries("", "", "10", "", "5", 2, "8", 0, "3"), 100, 50, 0, 0, 0, 1050},
        {"local tax only", Entries("", "", "10", "", "5", 0, "8", 1, "2"), 100, 50, 1050, 0, 21, 1071},
        {"both taxes", Entries("", "", "10", "", "5", 1, "8", 1, "2"), 100, 50, 1050, 84, 21, 1155},
        {"no option chosen", Entries("", "", "10", "", "5", -1, "8", -1, "2"), 100, 50, 0, 0, 0, 1050},
        {"amounts", Entries("200", "30", "", "80", "", 1, "10", 0, ""), 30, 80, 1150, 115, 0, 1265},
        {"manual value in the percentage base", Entries("1000", "", "10", "", "50", 0, "", 0, ""), 200, 1000, 0, 0, 0,
         1200},
        {"a percentage of 0 leaves the amount", Entries("", "25", "0", "", "", 0, "", 0, ""), 25, 0, 0, 0, 0, 1025},
        {"text that is not a number counts 0", Entries("abc", "x", "", "", "", 1, "", 0, ""), 0, 0, 1000, 0, 0, 1000},
    };
    for (const TotalsCase& c : cases) {
        const workflow::ValuationTotals t = ComputeValuation(Thousand(), c.entries);
        // The computed value covers the components alone, so it stays 1000 even in the rows with a
        // manual value of 200 or 1000.
        EXPECT_FLOAT_EQ(t.valComputed, 1000) << c.name;
        EXPECT_FLOAT_EQ(t.valAdditional, c.additional) << c.name;
        EXPECT_FLOAT_EQ(t.valDevaluation, c.devaluation) << c.name;
        EXPECT_FLOAT_EQ(t.valBeforeTax, c.beforeTax) << c.name;
        EXPECT_FLOAT_EQ(t.valTax, c.tax) << c.name;
        EXPECT_FLOAT_EQ(t.valTax2, c.tax2) << c.name;
        EXPECT_FLOAT_EQ(t.valGrandTotal, c.grandTotal) << c.name;
        // Only a percentage above 0 writes its amount box.
        EXPECT_EQ(t.additionalText.has_value(), platform::basic::Val(c.entries.additionalPercent) > 0) << c.name;
    }
}

// Two properties that the round figures of the table cannot show: sums are kept at single
// precision, and amounts are read and written with the decimal sign in force.
TEST_F(ValuationTotalsTest, SubtotalsStaySingleAndAmountsFollowTheLocale)
{
    // Four slots for three stones: the sum counts from slot 1, so slot 0 holds no price.
    std::vector<GemRecord> stones(4);
    stones[1].numRetail_Price = 16777216.0f; // 2^24: adding 1 is lost at single precision
    stones[2].numRetail_Price = 1;
    stones[3].numRetail_Price = 1;
    // A sum kept in double precision would come to 16777218, which a float can hold, so this check
    // fails if the running total is widened.
    EXPECT_EQ(workflow::SumRetailPrices(stones, 3), 16777216.0f);
    // A count of 1 takes in stones[1], which shows that the count is also the last index and that
    // slot 1 belongs to the sum.
    EXPECT_EQ(workflow::SumRetailPrices(stones, 1), 16777216.0f);

    // Applies one percentage to a base of 1000, so 12.5 gives 125 and 0.25 gives 2.5. The entries
    // are built anew on every call, so nothing carries over when the separators change.
    const auto amount = [](const char* percent) {
        ValuationEntries e;
        e.additionalPercent = QString::fromLatin1(percent);
        ComponentSubtotals s;
        s.miscs = 1000;
        return ComputeValuation(s, e);
    };
    EXPECT_EQ(amount("12.5").additionalText.value(), QStringLiteral("125"));
    EXPECT_EQ(amount("0.25").additionalText.value(), QStringLiteral("2.5"));
    // From here the comma is the decimal sign. It has to be set before the next calls, because the
    // percentage text is read and the amount text written inside ComputeValuation.
    setDecimal(QStringLiteral(","), QStringLiteral("."));
    // Twelve and a half typed with the comma; the amount written back with one.
    EXPECT_FLOAT_EQ(amount("12,5").valAdditional, 125);
    EXPECT_EQ(amount("0,25").additionalText.value(), QStringLiteral("2,5"));
}

TEST_F(ValuationTotalsTest, ChangeTestComparesWhatIsShownWithTheStoredAppraisal)
{
    // Starting from a cleared record keeps fields that are not set below from differing by what an
    // earlier test left in the shared current record.
    ClearCurrentJewelry();
    JewelryRecord stored = curJewelry;
    stored.txtJewelry_Manual_Value = QStringLiteral("100");
    // Under tax option 2 the stored 7 percent is not compared, which the hidden percentage row
    // below relies on. The same goes for the sale price of 900 under sale option 0.
    stored.numType_Of_Tax = 2;
    stored.txtTax_Percent = QStringLiteral("7");
    stored.numType_Of_Sale = 0;
    stored.txtSale_Price = QStringLiteral("900");
    stored.numGrand_Total_Value = 1100;
    // Entries taken from the stored record must compare as unchanged against it, otherwise a
    // window that was merely opened would count as edited.
    const ValuationEntries same = workflow::ValuationEntriesOf(stored, 8.25f, 0);
    EXPECT_FALSE(workflow::ValuationChanged(same, 1100, stored));
    // The grand total alone.
    EXPECT_TRUE(workflow::ValuationChanged(same, 1100.5f, stored));

    // One edit to the entries and whether it should count. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Edit {
        const char* name;
        void (*apply)(ValuationEntries&);
        bool changed;
    };
    // The manual value is compared as text: "100.0" is a change from "100" although the number is
    // the same. A percentage or price whose option hides it is no change, whatever it holds.
    const Edit edits[] = {
        {"manual value", [](ValuationEntries& e) { e.manualValue = QStringLiteral("100.0"); }, true},
        {"additional amount", [](ValuationEntries& e) { e.additionalCosts = QStringLiteral("1"); }, true},
        {"additional percent", [](ValuationEntries& e) { e.additionalPercent = QStringLiteral("1"); }, true},
        {"devaluation", [](ValuationEntries& e) { e.devaluation = QStringLiteral("1"); }, true},
        {"devaluation percent", [](ValuationEntries& e) { e.devaluationPercent = QStringLiteral("1"); }, true},
        {"tax option", [](ValuationEntries& e) { e.taxOption = 1; }, true},
        {"hidden tax percentage", [](ValuationEntries& e) { e.taxPercent = QStringLiteral("9"); }, false},
        {"local tax option", [](ValuationEntries& e) { e.taxOption2 = 0; }, true},
        {"hidden local tax percentage", [](ValuationEntries& e) { e.taxPercent2 = QStringLiteral("9"); }, false},
        {"sale option", [](ValuationEntries& e) { e.saleOption = 1; }, true},
        {"hidden sale price", [](ValuationEntries& e) { e.salePrice = QStringLiteral("1"); }, false},
    };
    for (const Edit& edit : edits) {
        // Each edit works on a fresh copy, so a row cannot pass because of a change made by the
        // row before it.
        ValuationEntries shown = same;
        edit.apply(shown);
        EXPECT_EQ(workflow::ValuationChanged(shown, 1100, stored), edit.changed) << edit.name;
    }
    // The counterpart of the hidden tax percentage: with option 1 on both sides the percentage is
    // compared. It agrees at first, and then 9 against the stored 7 is a change.
    ValuationEntries shownTax = same;
    shownTax.taxOption = 1;
    stored.numType_Of_Tax = 1;
    EXPECT_FALSE(workflow::ValuationChanged(shownTax, 1100, stored));
    shownTax.taxPercent = QStringLiteral("9");
    EXPECT_TRUE(workflow::ValuationChanged(shownTax, 1100, stored));
}

TEST_F(ValuationTotalsTest, WriteBackStoresTextsNumbersAndTotals)
{
    // The figures belong together: 10% of 1000 + 200 is the 120 in the amount box, less 12.5
    // leaves 1307.5 before tax, and 2% local tax adds 26.15 for a total of 1333.65.
    ValuationEntries e;
    e.manualValue = QStringLiteral("200");
    e.additionalCosts = QStringLiteral("120");
    e.additionalPercent = QStringLiteral("10");
    e.devaluation = QStringLiteral("12.5");
    e.taxOption = 0;
    e.taxPercent = QStringLiteral("8.25"); // the default the box showed is stored too
    e.taxOption2 = 1;
    e.taxPercent2 = QStringLiteral("2");
    e.saleOption = 2;
    e.salePrice = QStringLiteral("950"); // typed under Yes, then the option changed
    const workflow::ValuationTotals t = ComputeValuation(Thousand(), e);
    JewelryRecord j;
    workflow::StoreValuation(j, e, t);
    EXPECT_EQ(j.txtJewelry_Manual_Value, QStringLiteral("200"));
    EXPECT_FLOAT_EQ(j.numJewelry_Manual_Value, 200);
    EXPECT_EQ(j.txtAdditional_Costs, QStringLiteral("120"));
    EXPECT_FLOAT_EQ(j.numAdditional_Costs, 120);
    EXPECT_FLOAT_EQ(j.numAdditional_Costs_Percent, 10);
    EXPECT_FLOAT_EQ(j.numDevaluation, 12.5f);
    EXPECT_EQ(j.txtTax_Percent, QStringLiteral("8.25"));
    EXPECT_FLOAT_EQ(j.numTax_Percent, 8.25f);
    // Tax option 0 yields no tax although its percentage of 8.25 is stored beside it.
    EXPECT_FLOAT_EQ(j.numTax, 0);
    EXPECT_EQ(j.numType_Of_Tax2, 1);
    // Compared with the computed totals rather than with literals: the point is that the record
    // receives the very figures ComputeValuation returned.
    EXPECT_FLOAT_EQ(j.numTax2, t.valTax2);
    EXPECT_EQ(j.numType_Of_Sale, 2);
    // The sale price is kept out of the record under option 2, as text and as number, even though
    // the entries still carry 950.
    EXPECT_TRUE(j.txtSale_Price.isEmpty());
    EXPECT_FLOAT_EQ(j.numSale_Price, 0);
    EXPECT_FLOAT_EQ(j.numDiamonds_Total_Value, 600);
    EXPECT_FLOAT_EQ(j.numMetals_Total_Value, 400);
    EXPECT_FLOAT_EQ(j.numBefore_Tax_Value, t.valBeforeTax);
    EXPECT_FLOAT_EQ(j.numGrand_Total_Value, t.valGrandTotal);
}

} // namespace
} // namespace detailstest
