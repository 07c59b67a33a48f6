#pragma once

// The valuation of a whole item, without a window: the subtotals of its components, the value of what is
// not priced individually, an additional value and a devaluation (each an amount or a percentage), two
// taxes and the sale price; whether the valuation shown differs from the stored appraisal; and what
// Finish writes back into the appraisal. Amounts are singles; only their display is formatted.

#include "appraisaldb/records/Records.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace workflow {

// Option indexes of the two taxes and of the sale: only Yes takes part in the totals.
inline constexpr int16_t kValuationNo = 0;
inline constexpr int16_t kValuationYes = 1;
inline constexpr int16_t kValuationNoPrinted = 2;

// What the valuation boxes and option groups hold, as shown.
struct ValuationEntries {
    QString manualValue;        // txtJewelryManualValue
    QString additionalCosts;    // txtAdditionalCosts
    QString additionalPercent;  // txtAdditionalCosts_Percent
    QString devaluation;        // txtDevaluation
    QString devaluationPercent; // txtDevaluation_Percent
    int16_t taxOption = -1;     // numTaxOption
    QString taxPercent;         // txtTaxPercent
    int16_t taxOption2 = -1;    // numTaxOption2
    QString taxPercent2;        // txtTaxPercent2
    int16_t saleOption = -1;    // numSaleOption
    QString salePrice;          // txtSalePrice
};

// The value of each component kind.
struct ComponentSubtotals {
    float diamonds = 0;
    float gemstones = 0;
    float pearls = 0;
    float metals = 0;
    float watches = 0;
    float miscs = 0;
};

struct ValuationTotals {
    ComponentSubtotals subtotals;
    float valComputed = 0;
    float valManual = 0;
    float valAdditional = 0;
    float valDevaluation = 0;
    float valTax = 0;
    float valTax2 = 0;
    float valBeforeTax = 0; // 0 unless a tax is Yes
    float valGrandTotal = 0;
    // The amount a percentage gave, as its amount box then shows it; none where the row holds an amount.
    std::optional<QString> additionalText;
    std::optional<QString> devaluationText;
};

// A price added to a sum of prices, the sum kept single after every addition.
inline float AddPrice(float sum, float price)
{
    return static_cast<float>(static_cast<double>(sum) + price);
}

// The retail prices of entries 1..count added in order.
template <class Record> float SumRetailPrices(const std::vector<Record>& entries, int count)
{
    float sum = 0;
    for (int i = 1; i <= count && static_cast<std::size_t>(i) < entries.size(); ++i) {
        sum = AddPrice(sum, entries[static_cast<std::size_t>(i)].numRetail_Price);
    }
    return sum;
}

// A computed amount as a box shows it: at most seven significant digits, the locale's decimal
// separator, no thousands separators.
QString GeneralAmountText(float value);

// The totals from the subtotals and the entries (texts read with the locale's decimal separator).
ValuationTotals ComputeValuation(const ComponentSubtotals& subtotals, const ValuationEntries& entries);

// The entries as the form opens them on a stored appraisal: a tax percentage never stored shows the
// settings' default.
ValuationEntries ValuationEntriesOf(const appraisaldb::JewelryRecord& jewelry, float defaultTaxPercent,
                                    float defaultTaxPercent2);

// True when what is shown differs from the stored appraisal. A tax percentage counts only while its tax
// is Yes, and the sale price only while the sale is Yes (their boxes are hidden otherwise).
bool ValuationChanged(const ValuationEntries& shown, float grandTotal, const appraisaldb::JewelryRecord& stored);

// Writes the entries and the last computed totals into the appraisal. The tax percentages are stored
// whatever the options; the sale price only under Yes (else empty and 0).
void StoreValuation(appraisaldb::JewelryRecord& jewelry, const ValuationEntries& entries,
                    const ValuationTotals& totals);

} // namespace workflow
