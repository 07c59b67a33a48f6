/*
 * Supplies the captions, colours and screen orders of the watch pages, and the small decisions on
 * their choices, without touching a widget or a record. A choice travels as an index into its
 * caption list, so a caption's position carries its meaning, and the order lists only rearrange
 * those indexes for display. ChoiceText turns a choice into its text, and ChoiceDiffers tells
 * whether it has moved away from the stored pair.
 */
#include "items/WatchRules.h"

#include <algorithm>

namespace items {

// The order is fixed by kPocketWatch (1) and kOtherWatchType (4), which name positions in this
// list.
QStringList WatchTypeCaptions()
{
    return {QStringLiteral("Wrist Watch"), QStringLiteral("Pocket Watch"), QStringLiteral("Pendent Watch"),
            QStringLiteral("Stop Watch"), QStringLiteral("other...")};
}

QStringList WatchCoverCaptions()
{
    return {QStringLiteral("With cover"), QStringLiteral("Without cover")};
}

QStringList WatchSizeGenderCaptions()
{
    return {QStringLiteral("Mini"),  QStringLiteral("Small"), QStringLiteral("Ladies"),  QStringLiteral("Mid Size"),
            QStringLiteral("Men's"), QStringLiteral("Large"), QStringLiteral("other...")};
}

QStringList WatchShapeCaptions()
{
    return {QStringLiteral("Octagon"), QStringLiteral("Oval"),   QStringLiteral("Rectangle"),
            QStringLiteral("Round"),   QStringLiteral("Square"), QStringLiteral("other...")};
}

QStringList WatchCrystalCaptions()
{
    return {QStringLiteral("Glass"), QStringLiteral("Plastic"), QStringLiteral("Sapphire"), QStringLiteral("Mineral"),
            QStringLiteral("other...")};
}

// NaN fails both comparisons and so counts as out of range.
bool DiameterInRange(float millimetres)
{
    return millimetres >= kMinDiameter && millimetres <= kMaxDiameter;
}

// Built once, on the first call, and shared by reference. Colorless and Gray have the same swatch,
// so an entry is known by its index and not by its colour; the last entry has an invalid QColor.
const std::array<stones::ColorOption, kDialColorCount>& DialColors()
{
    static const std::array<stones::ColorOption, kDialColorCount> colors{{
        {"Colorless", QColor(192, 192, 192), false},
        {"White", QColor(255, 255, 255), false},
        {"Gray", QColor(192, 192, 192), false},
        {"Silver", QColor(224, 224, 224), false},
        {"Gunmetal", QColor(128, 128, 128), true},
        {"Black", QColor(0, 0, 0), true},
        {"Sand", QColor(255, 224, 192), false},
        {"Champagne", QColor(255, 192, 128), false},
        {"Gold", QColor(255, 128, 0), false},
        {"Yellow", QColor(255, 255, 0), false},
        {"Brown", QColor(128, 64, 64), true},
        {"Blue", QColor(128, 128, 255), false},
        {"Green", QColor(128, 255, 128), false},
        {"Red", QColor(255, 0, 0), false},
        {"other...", QColor(), false},
    }};
    return colors;
}

const std::array<stones::ColorOption, kStrapColorCount>& StrapColors()
{
    static const std::array<stones::ColorOption, kStrapColorCount> colors{{
        {"Colorless", QColor(192, 192, 192), false},
        {"White", QColor(255, 255, 255), false},
        {"Gray", QColor(192, 192, 192), false},
        {"Black", QColor(0, 0, 0), true},
        {"Sand", QColor(255, 224, 192), false},
        {"Beige", QColor(255, 192, 128), false},
        {"Tan", QColor(255, 128, 0), false},
        {"Yellow", QColor(255, 255, 0), false},
        {"Brown", QColor(128, 64, 64), true},
        {"Blue", QColor(128, 128, 255), false},
        {"Green", QColor(128, 255, 128), false},
        {"Red", QColor(255, 0, 0), false},
        {"other...", QColor(), false},
    }};
    return colors;
}

// Strap index 3 (Black) lands on row 5 and index 12 ("other...") on row 14, the last dial row.
int StrapColorRow(int16_t index)
{
    // The strap column has no "Silver" and "Gunmetal" (dial rows 3 and 4).
    return index < 3 ? index : index + 2;
}

// True is stored as -1. A buckle tick left behind counts for nothing once the strap is unticked.
int16_t StoredBuckle(bool strapTicked, bool buckleTicked)
{
    return strapTicked && buckleTicked ? -1 : 0;
}

// "Eco-Drive" is 8, behind "other..." at 7, so find the typed option by kOtherMechanism and not as
// the last entry.
QStringList MechanismCaptions()
{
    return {QStringLiteral("Quartz"),      QStringLiteral("Automatic"), QStringLiteral("Mechanical"),
            QStringLiteral("Kinetic"),     QStringLiteral("Solar"),     QStringLiteral("Electric"),
            QStringLiteral("Tuning Fork"), QStringLiteral("other..."),  QStringLiteral("Eco-Drive")};
}

// Holds each index from 0 to 8 once; one left out would get no row.
const std::vector<int16_t>& MechanismScreenOrder()
{
    static const std::vector<int16_t> order{0, 1, 8, 5, 3, 2, 4, 6, 7};
    return order;
}

// A stored -1 gives 17, 0 stays 0 and 40 is cut to 31.
int JewelsShown(int16_t stored)
{
    return stored < 0 ? kJewelsDefault : std::min<int>(stored, kJewelsMax);
}

// With the right column it covers each index from 0 to 17 once.
const std::vector<int16_t>& FeatureLeftColumn()
{
    static const std::vector<int16_t> column{0, 1, 3, 16, 4, 5, 2, 17, 15};
    return column;
}

const std::vector<int16_t>& FeatureRightColumn()
{
    static const std::vector<int16_t> column{6, 7, 8, 9, 10, 11, 14, 13, 12};
    return column;
}

QString ChoiceText(int16_t index, bool other, const QString& caption, const QString& typed)
{
    if (index < 0)
        return QString();
    return other ? typed : caption;
}

// Typed text counts only under a chosen "other" option: with index 2 on both sides, a caption
// option is unchanged whatever the text box holds.
bool ChoiceDiffers(int16_t index, bool other, const QString& typed, int16_t storedNum, const QString& storedTxt)
{
    if (index != storedNum)
        return true;
    return index >= 0 && other && typed != storedTxt;
}

} // namespace items
