#pragma once

// The pearl size and pearl attributes steps on plain values: their options, the checks of Next, the
// change test and the store.

#include "appraisaldb/records/Records.h"
#include "items/ChoiceChecks.h"
#include "items/MetalRules.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <tuple>
#include <vector>

namespace items {

// ---- Pearl size and strand ----

QStringList NatureCaptions(); // 0 to 9, "other..." is 6
inline constexpr int16_t kOtherNature = 6;
std::vector<int16_t> NatureScreenOrder();
QStringList CompositionCaptions(); // 0, 1 and 5 ("other..."); 2 to 4 are empty
inline constexpr int16_t kOtherComposition = 5;
QStringList StrandStyleCaptions(); // "other..." is 3
inline constexpr int16_t kOtherStrandStyle = 3;
QString StrandStyleTag(int16_t style);  // "1", "2", "3", "other"; "" for none
QStringList StrandLengthUnitCaptions(); // "inch", "cm."
inline constexpr int kStrandCount = 3;
// How many length boxes a style shows: 2 for "2", 3 for "3", else 1.
int LengthBoxesShown(int16_t style);

struct PearlSizeEntries {
    Choice nature;
    QString quantity;
    QString size;
    bool strand = false;
    QString maxSize;
    int16_t lengthUnits = 0;
    std::array<QString, kStrandCount> lengths;
    Choice composition;
    Choice style;
};

PearlSizeEntries LoadPearlSizeEntries(const appraisaldb::PearlRecord& pearl);
Checks PearlSizeChecks(const PearlSizeEntries& entries);
bool PearlSizeChanged(const PearlSizeEntries& entries, const appraisaldb::PearlRecord& pearl);
void StorePearlSizeEntries(const PearlSizeEntries& entries, appraisaldb::PearlRecord& pearl);

// ---- Pearl attributes ----

QStringList PearlShapeCaptions(); // "other..." is 8
inline constexpr int16_t kOtherPearlShape = 8;
std::vector<int16_t> PearlShapeScreenOrder();

struct PearlColor {
    const char* name;
    QColor swatch; // invalid: no swatch ("other...")
    bool whiteText;
};
inline constexpr int kPearlColorCount = 12;
inline constexpr int16_t kOtherPearlColor = 10;
const std::array<PearlColor, kPearlColorCount>& PearlColors();
std::vector<int16_t> PearlColorScreenOrder();

QStringList LusterCaptions();   // "other..." is 5
QStringList SurfaceCaptions();  // "other..." is 4
QStringList NacreCaptions();    // "other..." is 3
QStringList MatchingCaptions(); // "other..." is 4
QStringList OrientCaptions();   // "other..." is 2
inline constexpr int16_t kOtherLuster = 5;
inline constexpr int16_t kOtherSurface = 4;
inline constexpr int16_t kOtherNacre = 3;
inline constexpr int16_t kOtherMatching = 4;
inline constexpr int16_t kOtherOrient = 2;
std::vector<int16_t> NacreScreenOrder();
QStringList PearlEnhancementCaptions(); // "Dyeing", "Irradiation", "other..."
QStringList PearlColorNames();          // by code
inline constexpr int kPearlEnhancementCount = appraisaldb::kPearlEnhancementCount; // 3
inline constexpr int16_t kOtherPearlEnhancement = 2;

struct PearlEntries {
    Choice shape;
    bool circled = false;
    Choice color;
    Choice luster;
    Choice surface;
    Choice nacre;
    Choice matching;
    Choice orient;
    std::array<bool, kPearlEnhancementCount> enhancements{};
    QString txtEnhancement;
    QString description;
};

PearlEntries LoadPearlEntries(const appraisaldb::PearlRecord& pearl);
// Every check but the spell check of the description.
Checks PearlChecks(const PearlEntries& entries);
bool PearlEntriesChanged(const PearlEntries& entries, const appraisaldb::PearlRecord& pearl);
void StorePearlEntries(const PearlEntries& entries, appraisaldb::PearlRecord& pearl);

} // namespace items
