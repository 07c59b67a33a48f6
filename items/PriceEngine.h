#pragma once

// The price and value step without its window: the pricing methods of each component kind, the
// recomputation (cost total, discount, markup on the net after the discount, the retail value
// rounded by the settings' value rounding code), what OK stores and whether that differs from the
// record, and what OK refuses.

#include <QString>

#include <cstdint>
#include <vector>

namespace items {

enum class PriceKind { Stone, Metal, Pearl, Misc, Watch };

inline constexpr int16_t kNoMethod = -1;
inline constexpr int16_t kDoNotPrice = 3; // "(do not price this item)", the option tagged "other"

// What a method multiplies the cost entry by.
enum class CostBasis { Weight, Quantity, Entry, Nothing };

struct PriceMethod {
    int16_t code;
    QString caption;        // the option
    QString structureLabel; // what lblCostPrice shows under "Cost/Wholesale price"
    CostBasis basis;
    QString tag; // "other" for method 3, "none" for the method Paste Price serves, else ""
};

// The kind's methods in the order the form shows them (the pearl form: 1, 2, 0, 3).
const std::vector<PriceMethod>& PriceMethods(PriceKind kind);
// The method of that code, or nullptr (no method, or a code the kind lacks).
const PriceMethod* FindPriceMethod(PriceKind kind, int16_t code);
// Whether the kind has a "By weight" option that is closed while the weight is not above 0.
bool HasWeightMethod(PriceKind kind);
// Whether the kind's form pastes a price and opens the pricing guide.
bool HasPricePaste(PriceKind kind);

// The nine fields every component record carries.
struct PriceBlock {
    int16_t numType_Of_Price = kNoMethod;
    float numCost_Price = -1;
    QString txtCost_Price;
    float numDiscount = -1;
    QString txtDiscount;
    float numMarkup = -1;
    QString txtMarkup;
    float numRetail_Price = -1;
    QString txtRetail_Price;
};

template <class Record> PriceBlock ReadPriceBlock(const Record& r)
{
    return {r.numType_Of_Price, r.numCost_Price, r.txtCost_Price,   r.numDiscount,    r.txtDiscount,
            r.numMarkup,        r.txtMarkup,     r.numRetail_Price, r.txtRetail_Price};
}

template <class Record> void WritePriceBlock(Record& r, const PriceBlock& b)
{
    r.numType_Of_Price = b.numType_Of_Price;
    r.numCost_Price = b.numCost_Price;
    r.txtCost_Price = b.txtCost_Price;
    r.numDiscount = b.numDiscount;
    r.txtDiscount = b.txtDiscount;
    r.numMarkup = b.numMarkup;
    r.txtMarkup = b.txtMarkup;
    r.numRetail_Price = b.numRetail_Price;
    r.txtRetail_Price = b.txtRetail_Price;
}

// What the form's entries hold.
struct PriceEntries {
    int16_t method = kNoMethod;
    QString cost;
    QString discount;
    QString markup;
    QString retailOverride;
};

// What the cost is multiplied by: the component's total weight and its count.
struct PriceBasis {
    float totalWeight = -1;
    int16_t quantity = 1;
};

struct PriceAmounts {
    float costTotal = 0;
    float discountAmount = 0;
    float markupAmount = 0;
    float retailValue = 0; // rounded
};

// The recomputation: entries read with the locale's decimal separator (empty or not a number: 0).
PriceAmounts ComputePrice(PriceKind kind, const PriceEntries& entries, const PriceBasis& basis, int16_t roundingCode);

// The block OK stores. The retail value is the override's number when one is typed, else the
// computed one; under "(do not price this item)" it is 0 and a left-over override is not kept.
PriceBlock PriceBlockToStore(const PriceEntries& entries, const PriceAmounts& amounts);

// True when OK would store something else than the record holds (the override's amount where one
// is typed), so a changed weight or quantity never leaves a stale retail value behind.
bool PriceBlockChanged(const PriceBlock& stored, const PriceBlock& toStore);

enum class PriceCheck { Ok, NoMethod, NoCost };
// OK's check: "Prc1" without a method; "Prc2" when both the cost and the override are empty under
// a priced method. Nothing else is checked.
PriceCheck CheckPriceEntries(const PriceEntries& entries);
QString PriceCheckKey(PriceCheck check); // "" for Ok

// The method shown when the form opens: a stored "By weight" without a weight above 0 becomes none.
int16_t MethodOnOpening(PriceKind kind, int16_t storedMethod, float totalWeight);

// How the pricing-guide command is opened.
enum class GuideAction { NotConfigured, OpenAddress, RunProgram };
GuideAction PricingGuideAction(const QString& command);

} // namespace items
