/*
 * Turns component subtotals and the entries typed as text into the totals of an appraisal, and
 * moves those values to and from the record. ValuationEntriesOf reads the entries from a record,
 * ComputeValuation works out the totals without changing its input, and StoreValuation writes both
 * back; ValuationChanged compares what is shown with what is stored. Entries stay text until they
 * are needed as numbers, and are then parsed by the locale's rules, so the text made here has to
 * use the same decimal separator.
 */
#include "workflow/ValuationTotals.h"

#include "appshell/modService.h"

namespace workflow {

namespace {

float Parse(const QString& text)
{
    return appshell::ParseLocaleNumber(text);
}

// An amount given as an amount or as a percentage of base; the text the amount box then shows.
float AmountOrPercent(const QString& amount, const QString& percent, double base, std::optional<QString>& shown)
{
    // A percentage above zero wins over the amount: with base 2000 and 10 percent the result is
    // 200, whatever the amount says. At zero or below, the amount is used and shown is left alone,
    // so the caller can tell that no new text is due.
    const float p = Parse(percent);
    if (p > 0) {
        const auto value = static_cast<float>(base * p / 100.0);
        shown = GeneralAmountText(value);
        return value;
    }
    return Parse(amount);
}

} // namespace

QString GeneralAmountText(float value)
{
    // Seven significant digits are about what a float holds. 1234.5 gives "1234.5", while 12345678
    // turns to exponent form, "1.234568E+07".
    QString text = QString::number(static_cast<double>(value), 'g', 7).toUpper();
    const QString decimal = appshell::DecimalSeparator();
    // The number is written with "." first; the locale's separator goes in so that Parse can read
    // the text back.
    if (decimal != QLatin1String(".")) {
        text.replace(QLatin1Char('.'), decimal);
    }
    return text;
}

ValuationTotals ComputeValuation(const ComponentSubtotals& subtotals, const ValuationEntries& entries)
{
    ValuationTotals t;
    t.subtotals = subtotals;
    const ComponentSubtotals& s = subtotals;
    // The first cast makes the whole chain add in double; it is rounded to float once, at the end.
    t.valComputed =
        static_cast<float>(static_cast<double>(s.gemstones) + s.diamonds + s.metals + s.pearls + s.watches + s.miscs);
    t.valManual = Parse(entries.manualValue);
    // Both percentages apply to what the components and the manual value are worth.
    const double base = static_cast<double>(t.valComputed) + t.valManual;
    t.valAdditional = AmountOrPercent(entries.additionalCosts, entries.additionalPercent, base, t.additionalText);
    t.valDevaluation = AmountOrPercent(entries.devaluation, entries.devaluationPercent, base, t.devaluationText);

    // Worked example: base 1000, additional costs 100 and devaluation 50 give net 1050. Taxes of 8
    // and 2 percent are 84 and 21, and the grand total is 1155. Both taxes are taken from the same
    // amount, so neither is charged on the other.
    const double net = base + t.valAdditional - t.valDevaluation;
    const bool tax = entries.taxOption == kValuationYes;
    const bool tax2 = entries.taxOption2 == kValuationYes;
    // Stays 0 when neither tax applies; the grand total therefore starts from net, not from this
    // field.
    t.valBeforeTax = tax || tax2 ? static_cast<float>(net) : 0.0f;
    t.valTax = tax ? static_cast<float>(static_cast<double>(Parse(entries.taxPercent)) * t.valBeforeTax / 100.0) : 0.0f;
    t.valTax2 =
        tax2 ? static_cast<float>(static_cast<double>(Parse(entries.taxPercent2)) * t.valBeforeTax / 100.0) : 0.0f;
    t.valGrandTotal = static_cast<float>(net + t.valTax + t.valTax2);
    return t;
}

ValuationEntries ValuationEntriesOf(const appraisaldb::JewelryRecord& jewelry, float defaultTaxPercent,
                                    float defaultTaxPercent2)
{
    ValuationEntries e;
    e.manualValue = jewelry.txtJewelry_Manual_Value;
    e.additionalCosts = jewelry.txtAdditional_Costs;
    e.additionalPercent = jewelry.txtAdditional_Costs_Percent;
    e.devaluation = jewelry.txtDevaluation;
    e.devaluationPercent = jewelry.txtDevaluation_Percent;
    e.taxOption = jewelry.numType_Of_Tax;
    // The default fills in only where the record has no text. A stored "0" is text and is kept, so
    // an item can have a zero rate in spite of the default.
    e.taxPercent = jewelry.txtTax_Percent.isEmpty() ? GeneralAmountText(defaultTaxPercent) : jewelry.txtTax_Percent;
    e.taxOption2 = jewelry.numType_Of_Tax2;
    e.taxPercent2 = jewelry.txtTax_Percent2.isEmpty() ? GeneralAmountText(defaultTaxPercent2) : jewelry.txtTax_Percent2;
    e.saleOption = jewelry.numType_Of_Sale;
    e.salePrice = jewelry.txtSale_Price;
    return e;
}

bool ValuationChanged(const ValuationEntries& shown, float grandTotal, const appraisaldb::JewelryRecord& stored)
{
    // Entries are compared as text, so "10" and "10.0" count as a change. Tax percentages and the
    // sale price count only while their option is on; otherwise a default percentage shown for an
    // empty stored one would look like an edit. The exact comparison of the grand total also
    // catches changed component prices, which are not among the entries.
    return shown.manualValue != stored.txtJewelry_Manual_Value || shown.additionalCosts != stored.txtAdditional_Costs ||
           shown.additionalPercent != stored.txtAdditional_Costs_Percent ||
           shown.devaluation != stored.txtDevaluation || shown.devaluationPercent != stored.txtDevaluation_Percent ||
           shown.taxOption != stored.numType_Of_Tax ||
           (shown.taxOption == kValuationYes && shown.taxPercent != stored.txtTax_Percent) ||
           shown.taxOption2 != stored.numType_Of_Tax2 ||
           (shown.taxOption2 == kValuationYes && shown.taxPercent2 != stored.txtTax_Percent2) ||
           grandTotal != stored.numGrand_Total_Value || shown.saleOption != stored.numType_Of_Sale ||
           (shown.saleOption == kValuationYes && shown.salePrice != stored.txtSale_Price);
}

void StoreValuation(appraisaldb::JewelryRecord& jewelry, const ValuationEntries& entries, const ValuationTotals& totals)
{
    // Writes an entry's text and its number together, so that the two cannot drift apart.
    auto pair = [](QString& text, float& number, const QString& shown) {
        text = shown;
        number = Parse(shown);
    };
    pair(jewelry.txtJewelry_Manual_Value, jewelry.numJewelry_Manual_Value, entries.manualValue);
    // The text comes from the entries, not from totals.additionalText: an amount worked out from a
    // percentage is stored only if the caller has put it into the entries first. The same goes for
    // the devaluation.
    pair(jewelry.txtAdditional_Costs, jewelry.numAdditional_Costs, entries.additionalCosts);
    pair(jewelry.txtAdditional_Costs_Percent, jewelry.numAdditional_Costs_Percent, entries.additionalPercent);
    pair(jewelry.txtDevaluation, jewelry.numDevaluation, entries.devaluation);
    pair(jewelry.txtDevaluation_Percent, jewelry.numDevaluation_Percent, entries.devaluationPercent);

    jewelry.numType_Of_Tax = entries.taxOption;
    pair(jewelry.txtTax_Percent, jewelry.numTax_Percent, entries.taxPercent);
    jewelry.numTax = totals.valTax;
    jewelry.numType_Of_Tax2 = entries.taxOption2;
    pair(jewelry.txtTax_Percent2, jewelry.numTax_Percent2, entries.taxPercent2);
    jewelry.numTax2 = totals.valTax2;

    jewelry.numType_Of_Sale = entries.saleOption;
    // Without a sale, the old price is cleared in both forms, unlike the tax percentages, which
    // are stored even when their option is off.
    if (entries.saleOption == kValuationYes) {
        pair(jewelry.txtSale_Price, jewelry.numSale_Price, entries.salePrice);
    } else {
        jewelry.txtSale_Price.clear();
        jewelry.numSale_Price = 0;
    }

    // The subtotals come from totals, the ones the grand total was computed from, so the stored
    // parts and the stored sum belong together.
    const ComponentSubtotals& s = totals.subtotals;
    jewelry.numDiamonds_Total_Value = s.diamonds;
    jewelry.numGemStones_Total_Value = s.gemstones;
    jewelry.numMetals_Total_Value = s.metals;
    jewelry.numPearls_Total_Value = s.pearls;
    jewelry.numWatches_Total_Value = s.watches;
    jewelry.numMiscs_Total_Value = s.miscs;
    jewelry.numBefore_Tax_Value = totals.valBeforeTax;
    jewelry.numGrand_Total_Value = totals.valGrandTotal;
}

} // namespace workflow
