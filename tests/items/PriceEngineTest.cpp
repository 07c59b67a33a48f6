/*
 * Tests the pricing rules without any form: plain entries go in, and amounts, stored blocks or
 * check results come out. ComputePrice turns a method, cost, discount and markup into totals;
 * PriceBlockToStore joins those totals with the typed texts and an optional override;
 * PriceBlockChanged compares two such blocks. The remaining tests cover the method lists, the
 * entry checks, the method chosen on opening and the reading of the pricing guide setting.
 */
#include "items/PriceEngine.h"

#include <gtest/gtest.h>

namespace items {
namespace {

// One row of the table below: the entries as typed, the item they apply to and the four amounts
// expected.
struct ComputeCase {
    // Becomes part of the test name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    PriceKind kind;
    int16_t method;
    const char* cost;
    const char* discount;
    const char* markup;
    // -1 stands for an item without a weight.
    float weight;
    int16_t quantity;
    // A power of ten: 1 rounds to tens, 0 to whole units and -2 to cents.
    int16_t rounding;
    PriceAmounts expected;
};

class ComputePriceTest : public ::testing::TestWithParam<ComputeCase> {};

TEST_P(ComputePriceTest, GivesTheAmounts)
{
    const ComputeCase& c = GetParam();
    // The last text is the override. It stays empty here, as it only matters when a block is
    // stored.
    const PriceEntries entries{c.method, QString::fromLatin1(c.cost), QString::fromLatin1(c.discount),
                               QString::fromLatin1(c.markup), QString()};
    const PriceAmounts got = ComputePrice(c.kind, entries, {c.weight, c.quantity}, c.rounding);
    EXPECT_FLOAT_EQ(got.costTotal, c.expected.costTotal);
    EXPECT_FLOAT_EQ(got.discountAmount, c.expected.discountAmount);
    EXPECT_FLOAT_EQ(got.markupAmount, c.expected.markupAmount);
    EXPECT_FLOAT_EQ(got.retailValue, c.expected.retailValue);
}

// For stones and metals code 0 is cost times weight, whatever the quantity: 1000 x 1.5 = 1500, and
// 12.5 x 4 = 50. Code 1 is cost times quantity, 200 x 3 = 600, and code 2 takes the cost as the
// total. For pearls code 0 is the entire item, so 80 stays 80. Codes 3 and -1 give zeros. In
// RoundCents, 33.333 % of 10 is 3.3333, and 13.3333 becomes 13.33. In Negative, 100 - 150 = -50,
// the 10 % markup is -5 and the value -55.
const ComputeCase kComputeCases[] = {
    // The markup applies to the net after the discount: 1500 - 150 = 1350, + 50 % = 2025.
    {"StoneByCarat", PriceKind::Stone, 0, "1000", "10", "50", 1.5f, 3, 0, {1500, 150, 675, 2025}},
    {"StoneEach", PriceKind::Stone, 1, "200", "", "", 1.5f, 3, 0, {600, 0, 0, 600}},
    {"StoneAll", PriceKind::Stone, 2, "200", "", "", 1.5f, 3, 0, {200, 0, 0, 200}},
    {"NotPriced", PriceKind::Stone, 3, "200", "10", "50", 1.5f, 3, 0, {0, 0, 0, 0}},
    {"NoMethod", PriceKind::Metal, -1, "200", "10", "50", 2, 3, 0, {0, 0, 0, 0}},
    {"MetalByGram", PriceKind::Metal, 0, "12.5", "", "100", 4, 1, 0, {50, 0, 50, 100}},
    {"MetalEach", PriceKind::Metal, 1, "30", "", "", 4, 2, 0, {60, 0, 0, 60}},
    {"PearlEntire", PriceKind::Pearl, 0, "80", "", "", -1, 40, 0, {80, 0, 0, 80}},
    {"PearlEach", PriceKind::Pearl, 1, "2", "", "", -1, 40, 0, {80, 0, 0, 80}},
    {"PearlAll", PriceKind::Pearl, 2, "80", "", "", -1, 40, 0, {80, 0, 0, 80}},
    {"MiscEach", PriceKind::Misc, 1, "15", "", "", -1, 4, 0, {60, 0, 0, 60}},
    {"WatchAll", PriceKind::Watch, 2, "15", "", "", -1, 4, 0, {15, 0, 0, 15}},
    // Kinds without a weight option read code 0 as no method.
    {"WatchCodeZero", PriceKind::Watch, 0, "15", "", "", 3, 4, 0, {0, 0, 0, 0}},
    {"EmptyCost", PriceKind::Stone, 0, "", "10", "50", 1.5f, 1, 0, {0, 0, 0, 0}},
    {"NotANumber", PriceKind::Stone, 2, "abc", "x", "", 1, 1, 0, {0, 0, 0, 0}},
    // Only the retail value is rounded, by the value rounding code.
    {"RoundTens", PriceKind::Stone, 2, "1234.4", "", "", 1, 1, 1, {1234.4f, 0, 0, 1230}},
    {"RoundWhole", PriceKind::Stone, 2, "99.5", "", "", 1, 1, 0, {99.5f, 0, 0, 100}},
    {"RoundCents", PriceKind::Stone, 2, "10", "", "33.333", 1, 1, -2, {10, 0, 3.3333f, 13.33f}},
    // A discount above 100 % leaves a negative value, which is not rounded.
    {"Negative", PriceKind::Stone, 2, "100", "150", "10", 1, 1, 0, {100, 150, -5, -55}}};

// Names each case after its row, so a failure shows which row broke.
INSTANTIATE_TEST_SUITE_P(Methods, ComputePriceTest, ::testing::ValuesIn(kComputeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PriceMethods, OrderCaptionsAndTags)
{
    // Writes the methods of a kind in list order, each as its code followed directly by its tag.
    // One comparison thus checks order, codes and tags.
    auto codes = [](PriceKind kind) {
        QString text;
        for (const PriceMethod& m : PriceMethods(kind))
            text += QString::number(m.code) + (m.tag.isEmpty() ? QString() : m.tag) + QLatin1Char(' ');
        return text.trimmed();
    };
    EXPECT_EQ(codes(PriceKind::Stone), QStringLiteral("0none 1 2 3other"));
    EXPECT_EQ(codes(PriceKind::Metal), QStringLiteral("0 1 2 3other"));
    // The list order is not the code order: for pearls, the entire item with code 0 comes third.
    EXPECT_EQ(codes(PriceKind::Pearl), QStringLiteral("1none 2 0 3other"));
    EXPECT_EQ(codes(PriceKind::Misc), QStringLiteral("1 2 3other"));
    EXPECT_EQ(codes(PriceKind::Watch), QStringLiteral("1 2 3other"));
    EXPECT_EQ(FindPriceMethod(PriceKind::Stone, 0)->structureLabel, QStringLiteral("(per carat):"));
    EXPECT_EQ(FindPriceMethod(PriceKind::Pearl, 0)->caption, QStringLiteral("For entire item"));
    EXPECT_EQ(FindPriceMethod(PriceKind::Metal, 3)->structureLabel, QString());
    // Miscellaneous items have no method 0, and the lookup answers with null. Callers must check
    // for that before reading a member.
    EXPECT_EQ(FindPriceMethod(PriceKind::Misc, 0), nullptr);
}

TEST(PriceBlockToStore, OverrideAndDoNotPrice)
{
    const PriceAmounts amounts{1500, 150, 675, 2025};
    // The texts are kept as typed, while the numbers come from the amounts: the cost text is 1000
    // but its number is the total, 1500.
    PriceBlock block = PriceBlockToStore({0, "1000", "10", "50", ""}, amounts);
    EXPECT_EQ(block.numType_Of_Price, 0);
    EXPECT_EQ(block.txtCost_Price, QStringLiteral("1000"));
    EXPECT_FLOAT_EQ(block.numCost_Price, 1500);
    EXPECT_FLOAT_EQ(block.numDiscount, 150);
    EXPECT_FLOAT_EQ(block.numMarkup, 675);
    EXPECT_FLOAT_EQ(block.numRetail_Price, 2025);

    // An override replaces the computed 2025 and is stored as entered, decimals included.
    block = PriceBlockToStore({0, "1000", "10", "50", "1999.5"}, amounts);
    EXPECT_EQ(block.txtRetail_Price, QStringLiteral("1999.5"));
    EXPECT_FLOAT_EQ(block.numRetail_Price, 1999.5f);

    // Only an override: valid, every amount 0 but the value.
    block = PriceBlockToStore({2, "", "", "", "700"}, PriceAmounts{});
    EXPECT_FLOAT_EQ(block.numCost_Price, 0);
    EXPECT_FLOAT_EQ(block.numRetail_Price, 700);

    // Not priced: the value is 0 and an override left in the hidden box is not kept.
    block = PriceBlockToStore({3, "1000", "10", "50", "800"}, PriceAmounts{});
    EXPECT_FLOAT_EQ(block.numRetail_Price, 0);
    EXPECT_EQ(block.txtRetail_Price, QString());
}

TEST(PriceBlockChanged, ComparesWhatWouldBeStored)
{
    // 100 each for a quantity of 3, the block that the comparisons below start from.
    const PriceBlock stored = PriceBlockToStore({1, "100", "", "", ""}, {300, 0, 0, 300});
    EXPECT_FALSE(PriceBlockChanged(stored, stored));
    // The quantity changed in an earlier step: the same texts give another value.
    EXPECT_TRUE(PriceBlockChanged(stored, PriceBlockToStore({1, "100", "", "", ""}, {400, 0, 0, 400})));
    EXPECT_TRUE(PriceBlockChanged(stored, PriceBlockToStore({2, "100", "", "", ""}, {100, 0, 0, 100})));
    // 5 % of 300 is 15, which leaves 285.
    EXPECT_TRUE(PriceBlockChanged(stored, PriceBlockToStore({1, "100", "5", "", ""}, {300, 15, 0, 285})));
    // A stored override is no change when the form opens on it.
    const PriceBlock withOverride = PriceBlockToStore({1, "100", "", "", "250"}, {300, 0, 0, 300});
    EXPECT_FALSE(PriceBlockChanged(withOverride, PriceBlockToStore({1, "100", "", "", "250"}, {300, 0, 0, 300})));
    // A cleared record with nothing chosen is unchanged.
    EXPECT_FALSE(PriceBlockChanged(PriceBlock{}, PriceBlockToStore({-1, "", "", "", ""}, PriceAmounts{})));
}

TEST(CheckPriceEntries, KeysInOrder)
{
    // A cost without a method gives Prc1; a discount or markup without a cost gives Prc2. An
    // override alone is enough, "0" counts as a cost, a discount of 500 % is let through, and an
    // item that is not priced needs no entries. An empty key means that nothing was found.
    struct Case {
        PriceEntries entries;
        const char* key;
    } cases[] = {
        {{-1, "100", "", "", ""}, "Prc1"}, {{3, "", "", "", ""}, ""},  {{0, "", "10", "20", ""}, "Prc2"},
        {{1, "", "", "", "50"}, ""},       {{2, "0", "", "", ""}, ""}, {{1, "5", "500", "", ""}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PriceCheckKey(CheckPriceEntries(c.entries)), QString::fromLatin1(c.key)) << c.entries.method;
}

TEST(MethodOnOpening, ByWeightNeedsAWeight)
{
    // A price by weight cannot stand without one, so a weight of -1 or 0 drops the stored method.
    // Method 1 does not use the weight and stays, as does code 0 of a pearl, which means the
    // entire item.
    EXPECT_EQ(MethodOnOpening(PriceKind::Stone, 0, -1), kNoMethod);
    EXPECT_EQ(MethodOnOpening(PriceKind::Metal, 0, 0), kNoMethod);
    EXPECT_EQ(MethodOnOpening(PriceKind::Stone, 0, 0.5f), 0);
    EXPECT_EQ(MethodOnOpening(PriceKind::Stone, 1, -1), 1);
    EXPECT_EQ(MethodOnOpening(PriceKind::Pearl, 0, -1), 0);
}

TEST(PricingGuideAction, AddressProgramOrNothing)
{
    EXPECT_EQ(PricingGuideAction(QStringLiteral("http://prices.example")), GuideAction::OpenAddress);
    EXPECT_EQ(PricingGuideAction(QStringLiteral("HTTPS://prices.example")), GuideAction::OpenAddress);
    // Only the first four letters count, in either case: a bare "http" is already an address,
    // while "htt" is taken for a program. Blanks alone are the same as no setting.
    EXPECT_EQ(PricingGuideAction(QStringLiteral("hTtP")), GuideAction::OpenAddress);
    EXPECT_EQ(PricingGuideAction(QStringLiteral("/opt/guide/run")), GuideAction::RunProgram);
    EXPECT_EQ(PricingGuideAction(QStringLiteral("htt")), GuideAction::RunProgram);
    EXPECT_EQ(PricingGuideAction(QString()), GuideAction::NotConfigured);
    EXPECT_EQ(PricingGuideAction(QStringLiteral("  ")), GuideAction::NotConfigured);
}

} // namespace
} // namespace items
