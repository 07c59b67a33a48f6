/*
 * Turns a price method code and four typed texts into money amounts, and those into the block a
 * record keeps. The code is looked up in the kind's table, and the basis found there decides what
 * the cost is multiplied by. ComputePrice has to run first: PriceBlockToStore takes its amounts as
 * given, and PriceBlockChanged then compares the finished block with the stored one. Apart from
 * the constant tables, no state is kept between calls.
 */
#include "items/PriceEngine.h"

#include "appshell/modService.h"

namespace items {

namespace {

const QString kOther = QStringLiteral("other");
const QString kNone = QStringLiteral("none");

PriceMethod DoNotPrice()
{
    return {kDoNotPrice, QStringLiteral("(do not price this item)"), QString(), CostBasis::Nothing, kOther};
}

PriceMethod EachItem()
{
    return {1, QStringLiteral("For each item"), QStringLiteral("(of each item):"), CostBasis::Quantity, QString()};
}

PriceMethod AllItems()
{
    return {2, QStringLiteral("For all items combined"), QStringLiteral("(of entire quantity):"), CostBasis::Entry,
            QString()};
}

} // namespace

// The tables are built on the first call and live until the program ends, so the reference and
// pointers into it stay valid. A code is not a position: the pearl table shows code 0 third. Nor
// does it mean the same for each kind: 0 is by weight for stones and metals, but the cost as
// entered for pearls.
const std::vector<PriceMethod>& PriceMethods(PriceKind kind)
{
    static const std::vector<PriceMethod> stone{
        {0, QStringLiteral("By weight (carat)"), QStringLiteral("(per carat):"), CostBasis::Weight, kNone},
        {1, QStringLiteral("By stone"), QStringLiteral("(of each stone):"), CostBasis::Quantity, QString()},
        {2, QStringLiteral("For all stones combined"), QStringLiteral("(of entire quantity):"), CostBasis::Entry,
         QString()},
        DoNotPrice()};
    static const std::vector<PriceMethod> metal{
        {0, QStringLiteral("By weight (gram/dwt)"), QStringLiteral("(per gram/dwt):"), CostBasis::Weight, QString()},
        EachItem(),
        AllItems(),
        DoNotPrice()};
    static const std::vector<PriceMethod> pearl{
        {1, QStringLiteral("For each Pearl"), QStringLiteral("(of each Pearl):"), CostBasis::Quantity, kNone},
        {2, QStringLiteral("For all Pearls combined"), QStringLiteral("(of entire quantity):"), CostBasis::Entry,
         QString()},
        {0, QStringLiteral("For entire item"), QStringLiteral("(of entire item):"), CostBasis::Entry, QString()},
        DoNotPrice()};
    static const std::vector<PriceMethod> items{EachItem(), AllItems(), DoNotPrice()};
    switch (kind) {
    case PriceKind::Stone:
        return stone;
    case PriceKind::Metal:
        return metal;
    case PriceKind::Pearl:
        return pearl;
    case PriceKind::Misc:
    case PriceKind::Watch:
        break;
    }
    return items;
}

const PriceMethod* FindPriceMethod(PriceKind kind, int16_t code)
{
    for (const PriceMethod& method : PriceMethods(kind)) {
        if (method.code == code) {
            return &method;
        }
    }
    return nullptr;
}

// Must agree with the tables above: these are the kinds whose code 0 has the Weight basis.
bool HasWeightMethod(PriceKind kind)
{
    return kind == PriceKind::Stone || kind == PriceKind::Metal;
}

bool HasPricePaste(PriceKind kind)
{
    return kind == PriceKind::Stone || kind == PriceKind::Pearl;
}

PriceAmounts ComputePrice(PriceKind kind, const PriceEntries& entries, const PriceBasis& basis, int16_t roundingCode)
{
    const float cost = appshell::ParseLocaleNumber(entries.cost);
    const PriceMethod* method = FindPriceMethod(kind, entries.method);
    PriceAmounts amounts;
    // No method, or a code the kind lacks, falls to Nothing, so the amounts become 0 and no null
    // pointer is read.
    switch (method ? method->basis : CostBasis::Nothing) {
    case CostBasis::Weight:
        amounts.costTotal = cost * basis.totalWeight;
        break;
    case CostBasis::Quantity:
        amounts.costTotal = cost * static_cast<float>(basis.quantity);
        break;
    case CostBasis::Entry:
        amounts.costTotal = cost;
        break;
    case CostBasis::Nothing:
        amounts.costTotal = 0;
        break;
    }
    // Example by weight: cost 200, weight 1.5, discount 10 and markup 50 give a total of 300, a
    // discount of 30, a net of 270, a markup of 135 and 405 before rounding.
    amounts.discountAmount = appshell::ParseLocaleNumber(entries.discount) * amounts.costTotal / 100.0f;
    const float net = amounts.costTotal - amounts.discountAmount;
    amounts.markupAmount = appshell::ParseLocaleNumber(entries.markup) * net / 100.0f;
    // Only the retail value is rounded; the amounts before it keep their fractions.
    amounts.retailValue = appshell::RoundToPrecision(net + amounts.markupAmount, roundingCode);
    return amounts;
}

PriceBlock PriceBlockToStore(const PriceEntries& entries, const PriceAmounts& amounts)
{
    PriceBlock block;
    block.numType_Of_Price = entries.method;
    // The txt fields keep what was typed, such as the percentage 10, while numDiscount and
    // numMarkup take the money amounts, such as 30.
    block.txtCost_Price = entries.cost;
    block.txtDiscount = entries.discount;
    block.txtMarkup = entries.markup;
    block.numCost_Price = amounts.costTotal;
    block.numDiscount = amounts.discountAmount;
    block.numMarkup = amounts.markupAmount;
    if (entries.method == kDoNotPrice) {
        block.numRetail_Price = 0;
    } else {
        block.txtRetail_Price = entries.retailOverride;
        block.numRetail_Price = entries.retailOverride.isEmpty() ? amounts.retailValue
                                                                 : appshell::ParseLocaleNumber(entries.retailOverride);
    }
    return block;
}

bool PriceBlockChanged(const PriceBlock& stored, const PriceBlock& toStore)
{
    if (stored.numType_Of_Price != toStore.numType_Of_Price || stored.txtCost_Price != toStore.txtCost_Price ||
        stored.txtDiscount != toStore.txtDiscount || stored.txtMarkup != toStore.txtMarkup ||
        stored.txtRetail_Price != toStore.txtRetail_Price) {
        return true;
    }
    // Without a method nothing is priced yet: the amounts of a cleared record are no value to keep.
    if (toStore.numType_Of_Price == kNoMethod) {
        // A default PriceBlock holds amounts of -1 while ComputePrice gives 0, so comparing them
        // would report a change on an untouched form.
        return false;
    }
    // Equal texts can still give other amounts: a cost of 100 stored 200 at a weight of 2, but
    // gives 300 once the weight is 3.
    return stored.numCost_Price != toStore.numCost_Price || stored.numDiscount != toStore.numDiscount ||
           stored.numMarkup != toStore.numMarkup || stored.numRetail_Price != toStore.numRetail_Price;
}

PriceCheck CheckPriceEntries(const PriceEntries& entries)
{
    if (entries.method < 0) {
        return PriceCheck::NoMethod;
    }
    if (entries.method == kDoNotPrice) {
        return PriceCheck::Ok;
    }
    // One of the two is enough: an override alone supplies the retail value.
    if (entries.cost.isEmpty() && entries.retailOverride.isEmpty()) {
        return PriceCheck::NoCost;
    }
    return PriceCheck::Ok;
}

QString PriceCheckKey(PriceCheck check)
{
    switch (check) {
    case PriceCheck::NoMethod:
        return QStringLiteral("Prc1");
    case PriceCheck::NoCost:
        return QStringLiteral("Prc2");
    case PriceCheck::Ok:
        break;
    }
    return QString();
}

int16_t MethodOnOpening(PriceKind kind, int16_t storedMethod, float totalWeight)
{
    // The kind is asked first because code 0 is a valid method without a weight for pearls. The
    // negated test also catches the default weight of -1 and a NaN.
    if (HasWeightMethod(kind) && storedMethod == 0 && !(totalWeight > 0)) {
        return kNoMethod;
    }
    return storedMethod;
}

GuideAction PricingGuideAction(const QString& command)
{
    if (command.trimmed().isEmpty()) {
        return GuideAction::NotConfigured;
    }
    // Only the first four characters count, in upper or lower case, so https matches too.
    return command.left(4).toUpper() == QLatin1String("HTTP") ? GuideAction::OpenAddress : GuideAction::RunProgram;
}

} // namespace items
