#pragma once

// The metal attributes and metal weight steps on plain values: their options, the checks of Next, the
// change test and the store, the heading of ticked metals, the finger size and the total weight.

#include "appraisaldb/records/Records.h"
#include "items/ChoiceChecks.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace items {

// ---- Metal attributes ----

inline constexpr int kMetalCount = appraisaldb::kPreciousMetalCount; // 13
inline constexpr int16_t kOtherMetal = 8;
inline constexpr int kMaxMetals = 3;

struct MetalBox {
    const char* caption;
    const char* tag; // "gold", "other" or ""
};
const std::array<MetalBox, kMetalCount>& MetalBoxes();
// The metal boxes from top to bottom.
const std::array<int16_t, kMetalCount>& MetalScreenOrder();

QStringList MetalColorCaptions();     // "other..." is 5
QStringList MetalFinishCaptions();    // "other..." is 8
QStringList MetalConditionCaptions(); // "other..." is 4
QStringList MetalMethodCaptions();    // "other..." is 3
inline constexpr int16_t kOtherMetalColor = 5;
inline constexpr int16_t kOtherFinish = 8;
inline constexpr int16_t kOtherCondition = 4;
inline constexpr int16_t kOtherMethod = 3;
std::vector<int16_t> ConditionScreenOrder();
std::vector<int16_t> MethodScreenOrder();
QStringList TestedStampedCaptions(); // 0 "Tested", 1 "Stamped"

inline constexpr int kMinPurity = 9;
inline constexpr int kMaxPurity = 24;
inline constexpr int kDefaultPurity = 14;
QString PurityText(int karats); // "14K"

// What the metal form holds.
struct MetalEntries {
    std::array<bool, kMetalCount> ticked{};
    QString txtMetal;
    int16_t testedStamped = -1;
    int16_t primary = -1;
    Choice color;
    int16_t purity = kDefaultPurity;
    Choice condition;
    Choice finish;
    Choice method;
    QString description;
};

bool GoldShown(const MetalEntries& entries); // a box tagged "gold" is ticked
MetalEntries LoadMetalEntries(const appraisaldb::MetalRecord& metal);
// Every check but the spell check of the description.
Checks MetalChecks(const MetalEntries& entries);
bool MetalEntriesChanged(const MetalEntries& entries, const appraisaldb::MetalRecord& metal);
void StoreMetalEntries(const MetalEntries& entries, appraisaldb::MetalRecord& metal);

// ---- Metal weight and size ----

// The ticked metals in box order, each with its text, joined by "; ".
QString MetalHeading(const appraisaldb::MetalRecord& metal);

inline constexpr int kMaxFingerSteps = 64; // quarter sizes up to 16
// "(Not Applicable)" for 0, else the size in quarters: "(0.25)", "(0.5)", "(1)".
QString FingerSizeText(int quarters);
int FingerSteps(float fingerSize); // the bar value of a stored size; 0 when none

// The quantity times the weight of each item, in single precision, rounded by the gram factor.
float TotalWeight(int16_t quantity, float givenWeight, int16_t gramRoundingFactor);

QStringList WeightUnitCaptions(); // "grams", "dwt"
QStringList InclGemsCaptions();   // "excluded", "included"
QStringList LengthUnitCaptions(); // "inch", "cm.", "mm."
QStringList WidthUnitCaptions();  // "inch", "mm."

struct MetalWeightEntries {
    QString quantity;
    QString givenWeight;
    int16_t weightUnits = -1;
    int16_t inclGems = -1;
    QString length;
    int16_t lengthUnits = -1;
    QString width;
    int16_t widthUnits = -1;
    QString diameter;
    QString style;
    QString tradeMarks;
    int fingerSteps = 0;
};

// Units missing in the record come from the settings' defaults.
MetalWeightEntries LoadMetalWeightEntries(const appraisaldb::MetalRecord& metal);
Checks MetalWeightChecks(const MetalWeightEntries& entries);
bool MetalWeightChanged(const MetalWeightEntries& entries, const appraisaldb::MetalRecord& metal);
void StoreMetalWeightEntries(const MetalWeightEntries& entries, appraisaldb::MetalRecord& metal);

} // namespace items
