#pragma once

// The choices of the three watch pages on plain values: their captions and tags, the text a choice pair
// or a ticked list stores, and the change tests the pages make against curWatch.

#include "appraisaldb/records/Records.h"
#include "stones/EnhancementRules.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace items {

inline constexpr int kWatchTextLength = 50;
inline constexpr int kWatchQuantityLength = 3;
inline constexpr int kWatchDiameterLength = 5;
inline constexpr int kWatchDescriptionLength = 2000;

// Page 1.
QStringList WatchTypeCaptions(); // "other..." is 4, "Pocket Watch" (1) has the cover choice
inline constexpr int16_t kPocketWatch = 1;
inline constexpr int16_t kOtherWatchType = 4;
QStringList WatchCoverCaptions();
QStringList WatchSizeGenderCaptions();
inline constexpr int16_t kOtherSizeGender = 6;
QStringList WatchShapeCaptions();
inline constexpr int16_t kOtherWatchShape = 5;
QStringList WatchCrystalCaptions();
inline constexpr int16_t kOtherCrystal = 4;
inline constexpr int kOtherDisplay = 2;
inline constexpr float kMinDiameter = 0.1f;
inline constexpr float kMaxDiameter = 99.99f;
bool DiameterInRange(float millimetres); // both bounds included

// Page 2: colour swatches; only the last option of each column takes a typed colour.
inline constexpr int kDialColorCount = 15;
inline constexpr int16_t kOtherDialColor = 14;
const std::array<stones::ColorOption, kDialColorCount>& DialColors();
inline constexpr int kStrapColorCount = 13;
inline constexpr int16_t kOtherStrapColor = 12;
const std::array<stones::ColorOption, kStrapColorCount>& StrapColors();
// The row a strap colour stands on, level with the dial colour of the same swatch.
int StrapColorRow(int16_t index);
inline constexpr int kOtherNumbering = 4;
inline constexpr int kStrapBand = 0;
inline constexpr int kBraceletBand = 1;
inline constexpr int kOtherBand = 2;
inline constexpr int kChainBand = 3;
// The band boxes on screen, top to bottom.
inline constexpr std::array<int, 4> kBandScreenOrder = {kStrapBand, kBraceletBand, kChainBand, kOtherBand};
// What is stored for the buckle: only a watch with a strap has one.
int16_t StoredBuckle(bool strapTicked, bool buckleTicked);

// Page 3.
QStringList MechanismCaptions();
inline constexpr int16_t kMechanical = 2;
inline constexpr int16_t kOtherMechanism = 7;
// The mechanism options on screen, top to bottom.
const std::vector<int16_t>& MechanismScreenOrder();
inline constexpr int kJewelsMax = 31;
inline constexpr int kJewelsDefault = 17;
int JewelsShown(int16_t stored); // the stored count, 17 when none, kept within 0 to 31
inline constexpr int kOtherFeature = 12;
const std::vector<int16_t>& FeatureLeftColumn();
const std::vector<int16_t>& FeatureRightColumn();
inline constexpr int kOtherStonePlace = 4;

// The text of a choice pair: empty for no choice, the typed text for an "other" option, else the caption.
QString ChoiceText(int16_t index, bool other, const QString& caption, const QString& typed);
// A choice differs from its stored pair: the index, and for a chosen "other" option the typed text.
bool ChoiceDiffers(int16_t index, bool other, const QString& typed, int16_t storedNum, const QString& storedTxt);

// A list of ticked boxes as stored: ticked entries carry their caption, the "other" entry the typed text.
template <std::size_t N>
std::array<appraisaldb::ChoiceFlag, N> TickedList(const std::array<bool, N>& ticked,
                                                  const std::array<QStringView, N>& captions, int other,
                                                  const QString& typed)
{
    std::array<appraisaldb::ChoiceFlag, N> list{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!ticked[i])
            continue;
        list[i].num = -1;
        list[i].txt = static_cast<int>(i) == other ? typed : captions[i].toString();
    }
    return list;
}

// The boxes differ from the stored list: a tick, or the typed text against the "other" entry's text.
template <std::size_t N>
bool TickedListDiffers(const std::array<bool, N>& ticked, int other, const QString& typed,
                       const std::array<appraisaldb::ChoiceFlag, N>& stored)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (ticked[i] != (stored[i].num != 0))
            return true;
    }
    return typed != stored[static_cast<std::size_t>(other)].txt;
}

} // namespace items
