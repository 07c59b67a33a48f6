/*
 * Checks the lines that close a certificate: extra amounts, taxes, totals, instruments, sale,
 * metal prices, review date and the summary entry of a multi-item job. The print functions take
 * their input from global records and settings, so a test sets those, prints, and compares the
 * recorded lines with their heights, the rules drawn and the height where printing stopped. Table
 * tests call SetUp again before a case's change, because the changes are made to the same globals.
 * Amounts are set by hand, as the printing is tested and not the arithmetic behind the record.
 */
#include "SectionsFixture.h"

#include "platform/profile/Locale.h"
#include "printing/ValuationSections.h"

#include <QDate>

#include <functional>

using namespace printing;
using namespace appraisaldb;

namespace sectionstest {
namespace {

// Starts with one metal and a value of 500 both before tax and in total, so a case changes only
// what it is about.
class ValuationTest : public SectionsTest {
protected:
    void SetUp() override
    {
        SectionsTest::SetUp();
        settings::numLineBeforeTotal = 2;
        ApplyPrintFont(settings::lyoText); // a line height in force, as after the components
        numMetalCount = 1;
        curJewelry.numBefore_Tax_Value = 500;
        curJewelry.numGrand_Total_Value = 500;
    }
    // The grand total goes second because it continues at the height where the valuation lines
    // end.
    void PrintValuation()
    {
        PrintValuationTotals();
        PrintGrandTotal();
    }
};

// Heights are in twips, 240 to a line, starting at 1440. In the tax case the sub total stands at
// 1680 after an empty line and the tax at 2160. The total follows 600 lower at 2760, two lines
// plus 120 for the rule, and printing ends at 3240, past the total's own line and an empty one.
TEST_F(ValuationTest, TheValuationBlockAndTheGrandTotal)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList lines;
        int rules;
        double endY;
    } cases[] = {
        {"one metal, no extra amounts: no total line", [] {}, {}, 0, 1440},
        {"a tax: sub total between empty lines, the tax, and the total after the rule",
         [] {
             // The blanks around the percentage are dropped in print. 7% of 500 is 35, which makes
             // the total 535.
             curJewelry.numType_Of_Tax = 1;
             curJewelry.txtTax_Percent = QStringLiteral(" 7 ");
             curJewelry.numTax = 35;
             curJewelry.numGrand_Total_Value = 535;
         },
         {"1680 Sub Total: $500", "2160 Tax  (7%):$35", "2760 Total: $535"},
         1,
         3240},
        {"taxes not included but printed",
         [] { curJewelry.numType_Of_Tax = curJewelry.numType_Of_Tax2 = 2; },
         {"1440 Tax not included.", "1680 Local Tax not included."},
         0,
         2160},
        {"taxes not chosen print nothing",
         [] { curJewelry.numType_Of_Tax = curJewelry.numType_Of_Tax2 = 1; },
         {},
         0,
         1440},
        {"extra amounts and the local tax",
         [] {
             // Devaluation prints as a positive amount but is subtracted: 500 + 100 + 50 - 20 is
             // 630. The local tax of 2.5% adds 15.75, giving 645.75. Factor -2 is why this case
             // shows decimals and the others do not.
             curJewelry.numJewelry_Manual_Value = 100;
             curJewelry.numAdditional_Costs = 50;
             curJewelry.numDevaluation = 20;
             curJewelry.numBefore_Tax_Value = 630;
             curJewelry.numType_Of_Tax = 2;
             curJewelry.numType_Of_Tax2 = 1;
             curJewelry.txtTax_Percent2 = QStringLiteral("2.5");
             curJewelry.numTax2 = 15.75F;
             curJewelry.numGrand_Total_Value = 645.75F;
             settings::numValueDisplayFactor = -2;
         },
         {"1440 Value of items not priced individually: $100.00", "1680 Additional Value/Cost (such as labor): $50.00",
          "1920 Devaluation (such as damage): $20.00", "2400 Sub Total: $630.00", "2880 Tax not included.",
          "3120 Local Tax  (2.5%):$15.75", "3720 Total: $645.75"},
         1,
         4200},
        {"grand total only: no extra amounts, but the taxes and the total whatever the count",
         [] {
             // The manual value of 100 is part of the 600 but gets no line of its own. The total
             // prints although no component is counted.
             curJewelry.numJobGrandTotalOnly = -1;
             curJewelry.numJewelry_Manual_Value = 100;
             curJewelry.numType_Of_Tax = 1;
             curJewelry.txtTax_Percent = QStringLiteral("7");
             curJewelry.numTax = 42;
             curJewelry.numBefore_Tax_Value = 600;
             curJewelry.numGrand_Total_Value = 642;
             numMetalCount = 0;
         },
         {"1680 Sub Total: $600", "2160 Tax  (7%):$42", "2760 Total: $642"},
         1,
         3240},
        {"a multi-item certificate's item draws no rule",
         [] {
             // The metal and this second component are enough for a total without tax; the metal
             // alone prints none, as the first case shows.
             numPrintComponent = 7;
             numMiscCount = 1;
         },
         {"1440 Total: $500"},
         0,
         1920},
        {"no rule chosen",
         [] {
             settings::numLineBeforeTotal = 0;
             numMiscCount = 1;
         },
         {"1440 Total: $500"},
         0,
         1920},
    };
    for (const Case& c : cases) {
        // The framework has run SetUp once for the whole test; running it again drops the previous
        // case's changes and recorded lines.
        SetUp();
        c.change();
        PrintValuation();
        EXPECT_EQ(Lines(), c.lines) << c.name;
        EXPECT_EQ(recording.Of(printingtest::Kind::Line).size(), static_cast<std::size_t>(c.rules)) << c.name;
        EXPECT_DOUBLE_EQ(printer.CurrentY, c.endY) << c.name;
    }
}

// The sub total, the taxes and the total they add up to stand on one page: when the total would not fit
// under them, they all start the next page; when it does, they print where they stand, once.
TEST_F(ValuationTest, TheTotalStaysWithTheLinesItSums)
{
    const auto withTax = [] {
        curJewelry.numType_Of_Tax = 1;
        curJewelry.txtTax_Percent = QStringLiteral("7");
        curJewelry.numTax = 35;
        curJewelry.numGrand_Total_Value = 535;
    };
    // From y the block's lines take 1560 twips (sub total to total), the total's line ending the body at
    // 14400 from 12840.
    for (const double y : {12840.0, 13080.0}) {
        // 12840 + 1560 is exactly 14400 and still fits, so the block stays on page 1. 13080 + 1560
        // is 14640, which is too far down, so the block goes to page 2.
        SetUp();
        withTax();
        printer.CurrentY = y;
        // Has to come before the first line is printed, since it decides where the whole block
        // starts.
        KeepValuationTogether();
        PrintValuation();
        const int page = y == 12840 ? 1 : 2;
        EXPECT_EQ(Texts(page), (QStringList{"Sub Total: $500", "Tax  (7%):$35", "Total: $535"})) << y;
        EXPECT_EQ(recording.PageCount(), page) << y;
        EXPECT_EQ(recording.Of(printingtest::Kind::Line).size(), 1u) << y;
    }
}

// The inversion applies to the printed value alone: with bold text set, the value is recorded as
// not bold but underlined, and lyoText still holds its own flags afterwards.
TEST_F(ValuationTest, TheTotalsInvertBoldAndUnderlineForTheirValueOnly)
{
    numMiscCount = 1;
    settings::lyoText.FontBold = -1;
    PrintGrandTotal();
    // The recorded widths come to 120 twips a character, so "$500" is 480 wide. Right-aligned at
    // 10080 it would begin at 9600; the value ends there and so begins at 9120.
    const auto* value = recording.FindText(QStringLiteral("$500"));
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->font.bold);
    EXPECT_TRUE(value->font.underline);
    EXPECT_EQ(settings::lyoText.FontBold, -1);
    EXPECT_EQ(settings::lyoText.FontUnderline, 0);
    // The value ends where the total, right-aligned, would begin.
    EXPECT_DOUBLE_EQ(value->from.x(), 10080 - 480 - 480);

    // SetUp puts the regular weight back, so here the same inversion makes the value bold.
    SetUp();
    settings::numLineBeforeTotal = 1;
    curJewelry.numGrand_Total_Value = 12500;
    PrintMultiItemTotals(3);
    EXPECT_EQ(Lines(), (QStringList{"1800 Number of items in this certificate: 3",
                                    "2280 Total value of items in this certificate: $12,500"}));
    EXPECT_TRUE(recording.FindText(QStringLiteral("$12,500"))->font.bold);
    EXPECT_EQ(recording.Of(printingtest::Kind::Line).size(), 1u);
    EXPECT_DOUBLE_EQ(printer.CurrentY, 2640);
}

TEST_F(ValuationTest, TheClosingLines)
{
    const QDate updated(2026, 3, 15);
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList lines;
    } cases[] = {
        {"nothing chosen", [] {}, {}},
        {"instruments",
         [] {
             // Entries 1 and 7 are ticked with a gap between them; the gap leaves no empty item in
             // the joined list.
             curJewelry.arrInstruments[1] = {-1, QStringLiteral("10x Loupe")};
             curJewelry.arrInstruments[7] = {-1, QStringLiteral("Electronic Scale")};
         },
         {"1440 Instruments used in evaluation: 10x Loupe; Electronic Scale"}},
        {"sold by us",
         [] {
             curJewelry.numType_Of_Sale = 1;
             curJewelry.numSale_Price = 900;
         },
         {"1440 Item sold by us for: $900"}},
        {"not sold, printed", [] { curJewelry.numType_Of_Sale = 2; }, {"1440 Item not sold by us."}},
        {"not sold, printed, with a leftover price",
         [] {
             // A price left in the record wins over type 2 and prints the sold line. With type 0
             // the same price prints nothing, as a later case shows.
             curJewelry.numType_Of_Sale = 2;
             curJewelry.numSale_Price = 300;
         },
         {"1440 Item sold by us for: $300"}},
        {"sold without a price", [] { curJewelry.numType_Of_Sale = 1; }, {}},
        {"no sale chosen, a price left",
         [] {
             curJewelry.numType_Of_Sale = 0;
             curJewelry.numSale_Price = 300;
         },
         {}},
        {"today's silver price alone, in dollars whatever the locale",
         [] {
             appshell::txtCurrencySymbol = QStringLiteral("EUR");
             curJewelry.txtToday_Silver = QStringLiteral("20");
         },
         {"1440 Today's prices: Silver- $20 per ounce"}},
        {"all three prices",
         [] {
             // The third price no longer fits and wraps to the next line at 1680. The first line
             // keeps its semicolon, while Lines drops the blank after it.
             curJewelry.txtToday_Gold = QStringLiteral("1,900");
             curJewelry.txtToday_Platinum = QStringLiteral("950");
             curJewelry.txtToday_Silver = QStringLiteral("20");
         },
         {"1440 Today's prices: Gold- $1,900 per ounce ; Platinum- $950 per ounce ;", "1680 Silver- $20 per ounce"}},
        {"the review date",
         [updated] {
             // Needs the option, the number of months and the date of the record: 12 months from
             // 15 March 2026 give 15 March 2027.
             settings::numPrtExpirationDate = 1;
             curJewelry.txtExpiration = QStringLiteral("12");
             curJewelry.txtU_Date = platform::profile::FormatShortDate(updated);
         },
         {"1440 Appraisal must be reviewed no later than: " + platform::profile::FormatShortDate(QDate(2027, 3, 15))}},
        {"the review date option off",
         [updated] {
             curJewelry.txtExpiration = QStringLiteral("12");
             curJewelry.txtU_Date = platform::profile::FormatShortDate(updated);
         },
         {}},
    };
    for (const Case& c : cases) {
        // The four closing functions run in each case, so a case also shows that those without
        // data print nothing and do not move the height.
        SetUp();
        c.change();
        PrintInstrumentsUsed();
        PrintSoldByLine();
        PrintTodaysPrices();
        PrintReviewDateLine();
        EXPECT_EQ(Lines(), c.lines) << c.name;
        // The last line is followed by one empty line.
        const double endY = c.lines.isEmpty() ? 1440 : c.lines.last().section(u' ', 0, 0).toDouble() + 480;
        EXPECT_DOUBLE_EQ(printer.CurrentY, endY) << c.name;
    }

    // Adding months stops at the end of a shorter month: 31 January plus one month is 28 February.
    // Both sides use FormatShortDate, so the check does not depend on the locale's date format.
    EXPECT_EQ(ReviewDateText(platform::profile::FormatShortDate(QDate(2026, 1, 31)), QStringLiteral("1")),
              platform::profile::FormatShortDate(QDate(2026, 2, 28)));
    // Two months from 31 December 2027 cross the year and end on 29 February, as 2028 is a leap
    // year.
    EXPECT_EQ(ReviewDateText(platform::profile::FormatShortDate(QDate(2027, 12, 31)), QStringLiteral("2")),
              platform::profile::FormatShortDate(QDate(2028, 2, 29)));
    // A date that cannot be read gives an empty text.
    EXPECT_TRUE(ReviewDateText(QStringLiteral("someday"), QStringLiteral("12")).isEmpty());
}

TEST_F(ValuationTest, ASummaryEntryWithItsShortenedDescription)
{
    numJewelryCount = 2;
    arrMultiJewelrys.assign(4, JewelryRecord{});
    arrMultiJewelrys[2].numGrand_Total_Value = 12500; // the sum of the items
    curJewelry.txtCertNo = QStringLiteral("A-1001");
    curJewelry.txtJewelry = QStringLiteral("Ring");
    // One character over the 50 that the single-line form keeps, so the shortening has to set in;
    // the assertion guards that length when the text is edited.
    curJewelry.txtDesc = QStringLiteral("Platinum ring with one round diamond of 1 carat ok."); // 51 characters
    ASSERT_EQ(curJewelry.txtDesc.size(), 51);
    settings::numMISingleLine = -1;
    PrintSummaryLine();
    const QStringList lines = Lines();
    ASSERT_GE(lines.size(), 2);
    // "Ring" and "$500" touch because Lines joins the texts without the space between their
    // columns.
    EXPECT_EQ(lines.first(), QStringLiteral("1440 A-1001 Ring$500"));
    EXPECT_DOUBLE_EQ(recording.FindText(QStringLiteral("Ring"))->from.x(), 3600);
    // The value lines up with the total of all items at the right margin.
    EXPECT_DOUBLE_EQ(recording.FindText(QStringLiteral("$500"))->from.x(), 10080 - 840 - 480);
    // The description may wrap, so its rows are joined with blanks before the comparison. Row 0
    // holds the certificate number, type and value and is left out.
    QStringList description;
    for (int i = 1; i < lines.size(); ++i) {
        description.append(lines[i].section(u' ', 1));
    }
    for (const auto& d : recording.Of(printingtest::Kind::Text)) {
        if (d.from.y() > 1440 && !d.text.trimmed().isEmpty()) {
            EXPECT_DOUBLE_EQ(d.from.x(), 4320) << "from the summary indent: " << d.text.toStdString();
        }
    }
    EXPECT_EQ(description.join(u' '), curJewelry.txtDesc.left(50) + QStringLiteral("..."));

    // With the single-line option at 0 the same 51 characters print in full, without the dots.
    SetUp();
    numJewelryCount = 2;
    arrMultiJewelrys.assign(4, JewelryRecord{});
    curJewelry.txtDesc = QStringLiteral("Platinum ring with one round diamond of 1 carat ok.");
    settings::numMISingleLine = 0;
    PrintSummaryLine();
    QStringList whole = Texts();
    whole.removeFirst();
    EXPECT_EQ(whole.join(u' '), curJewelry.txtDesc);
    // Both globals are emptied by hand so that a later test does not start with a multi-item job.
    arrMultiJewelrys.clear();
    numJewelryCount = 0;
}

} // namespace
} // namespace sectionstest
