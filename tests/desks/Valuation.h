#pragma once

// The totals of an appraisal from its lines, as the details form computes them when it closes.

#include "appraisaldb/AppraisalVersions.h"
#include "workflow/ValuationTotals.h"

namespace desks {

inline void Valuate(appraisaldb::JewelryRecord& jewelry, const appraisaldb::AppraisalState& lines)
{
    auto sum = [](const auto& entries) {
        return workflow::SumRetailPrices(entries, static_cast<int>(entries.size()) - 1);
    };
    workflow::ComponentSubtotals s;
    s.diamonds = sum(lines.diamonds);
    s.gemstones = sum(lines.gemstones);
    s.metals = sum(lines.metals);
    s.pearls = sum(lines.pearls);
    s.watches = sum(lines.watches);
    s.miscs = sum(lines.miscs);
    const workflow::ValuationEntries entries =
        workflow::ValuationEntriesOf(jewelry, jewelry.numTax_Percent, jewelry.numTax_Percent2);
    workflow::StoreValuation(jewelry, entries, workflow::ComputeValuation(s, entries));
}

} // namespace desks
