#pragma once

// The rules of the stone step hub and of the kind and shape pickers, on plain values, so that they
// can be tested without a window.

#include "appraisaldb/records/Records.h"

#include <QString>

#include <array>
#include <cstdint>

namespace stones {

// ---- Stone step hub ----

// The step a new stone's walk starts with: Shape (2) for a diamond, whose kind is fixed, else Stone (1).
int16_t FirstWalkStep(int16_t stone);
// Diamonds and coloured stones share the hub and some pages; coloured stones use the next help topic.
int HelpTopicFor(int designTopic, int16_t stone);

// ---- Stone picker ----

// The tab the picker opens on: 0 with no kind chosen, else the kind's tab; a kind that no tab shows
// (diamond, pearl, a code outside the catalogue) opens the first tab.
int StonePickerOpenTab(int16_t loadedStone);
// The kinds on the picker's 28 buttons for a tab, in code order; -1 for a button without a stone.
std::array<int16_t, 28> StoneButtonKinds(int tab);

// ---- Shape pickers ----

inline constexpr int16_t kOtherRoundShape = 18;
inline constexpr int16_t kOtherFancyShape = 19;
inline constexpr int16_t kOtherCutMethod = 6;
bool IsOtherShapeButton(int16_t shape);
bool IsOtherCutMethodButton(int16_t cutMethod);

// What a shape picker holds: the chosen shape and cutting method (-1 none) and the text each would
// store: the button's caption, or the text typed for an "other" button.
struct ShapeChoice {
    int16_t shape = -1;
    QString shapeText;
    int16_t cutMethod = -1;
    QString cutMethodText;
};

// The first refused check, as a message key ("" when every check passes): "Shp1" no shape, "Shp2" an
// "other" shape with a blank text, and for the coloured-stone picker "Ctm1" and "Ctm2" likewise.
QString ValidateShapeChoice(const ShapeChoice& choice, bool withCutMethod);
// True when a choice differs from the stone, or a chosen "other" text differs from the stored text.
bool ShapeChoiceChanged(const ShapeChoice& choice, const appraisaldb::GemRecord& gem, bool withCutMethod);
void StoreShapeChoice(const ShapeChoice& choice, appraisaldb::GemRecord& gem, bool withCutMethod);

} // namespace stones
