/*
 * Decides where the stone walk starts, what the pickers show, and whether a shape choice is
 * acceptable, changed and how it is stored. For the shape pickers the calls build on each other:
 * ValidateShapeChoice first, then ShapeChoiceChanged, and StoreShapeChoice last, since the record
 * matches the choice once it is stored. The same withCutMethod value must go to all three.
 */
#include "stones/StoneStepRules.h"

#include "platform/ui/Blanks.h"
#include "stones/StoneCatalogue.h"
#include "stones/StoneCodeTests.h"

namespace stones {

int16_t FirstWalkStep(int16_t stone)
{
    return IsDiamond(stone) ? 2 : 1;
}

int HelpTopicFor(int designTopic, int16_t stone)
{
    return IsDiamond(stone) ? designTopic : designTopic + 1;
}

int StonePickerOpenTab(int16_t loadedStone)
{
    if (loadedStone < 0)
        return 0;
    // The tab is checked against both ends because it selects a page.
    const int tab = StonePickerTab(loadedStone);
    return tab >= 0 && tab < kStonePickerTabCount ? tab : 0;
}

std::array<int16_t, 28> StoneButtonKinds(int tab)
{
    // Starts with every button empty, so a tab with 5 kinds leaves the last 23 at -1.
    std::array<int16_t, 28> kinds;
    kinds.fill(-1);
    std::size_t next = 0;
    for (const int16_t kind : StoneKindsOnTab(tab)) {
        if (next == kinds.size())
            break; // a tab never holds more kinds than buttons
        kinds[next++] = kind;
    }
    return kinds;
}

bool IsOtherShapeButton(int16_t shape)
{
    return shape == kOtherRoundShape || shape == kOtherFancyShape;
}

bool IsOtherCutMethodButton(int16_t cutMethod)
{
    return cutMethod == kOtherCutMethod;
}

QString ValidateShapeChoice(const ShapeChoice& choice, bool withCutMethod)
{
    if (choice.shape < 0)
        return QStringLiteral("Shp1");
    if (IsOtherShapeButton(choice.shape) && platform::ui::IsBlank(choice.shapeText))
        return QStringLiteral("Shp2");
    if (withCutMethod) {
        if (choice.cutMethod < 0)
            return QStringLiteral("Ctm1");
        if (IsOtherCutMethodButton(choice.cutMethod) && platform::ui::IsBlank(choice.cutMethodText))
            return QStringLiteral("Ctm2");
    }
    return QString();
}

bool ShapeChoiceChanged(const ShapeChoice& choice, const appraisaldb::GemRecord& gem, bool withCutMethod)
{
    if (choice.shape != gem.numShape)
        return true;
    // Text is compared only for an "other" button; a differing caption of an ordinary button is no
    // change.
    if (IsOtherShapeButton(choice.shape) && choice.shapeText != gem.txtShape)
        return true;
    if (!withCutMethod)
        return false;
    if (choice.cutMethod != gem.numCutMethod)
        return true;
    return IsOtherCutMethodButton(choice.cutMethod) && choice.cutMethodText != gem.txtCutMethod;
}

void StoreShapeChoice(const ShapeChoice& choice, appraisaldb::GemRecord& gem, bool withCutMethod)
{
    gem.numShape = choice.shape;
    gem.txtShape = choice.shapeText;
    // Without a cutting method the record keeps the code and text it had.
    if (withCutMethod) {
        gem.numCutMethod = choice.cutMethod;
        gem.txtCutMethod = choice.cutMethodText;
    }
}

} // namespace stones
