#include "workflow/StoredValuation.h"

#include "appraisaldb/RepairReport.h"
#include "workflow/ValuationTotals.h"

#include <numeric>

namespace workflow {

namespace {

// The prices added in order, as the details form adds its entries.
float Sum(const std::vector<float>& prices)
{
    return std::accumulate(prices.begin(), prices.end(), 0.0f, AddPrice);
}

appraisaldb::JewelryRecord ValuationOfLines(const appraisaldb::AppraisalLines& lines)
{
    ComponentSubtotals s;
    s.diamonds = Sum(lines.diamonds);
    s.gemstones = Sum(lines.gemstones);
    s.pearls = Sum(lines.pearls);
    s.metals = Sum(lines.metals);
    s.watches = Sum(lines.watches);
    s.miscs = Sum(lines.miscs);
    // The tax percentages as stored: Finish stores them whatever the options.
    const ValuationEntries entries =
        ValuationEntriesOf(lines.jewelry, lines.jewelry.numTax_Percent, lines.jewelry.numTax_Percent2);
    appraisaldb::JewelryRecord given = lines.jewelry;
    StoreValuation(given, entries, ComputeValuation(s, entries));
    return given;
}

} // namespace

void InstallLinesValuation()
{
    appraisaldb::SetLinesValuation(ValuationOfLines);
}

} // namespace workflow
