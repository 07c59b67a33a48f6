/*
 * Small yes-or-no tests on stone, shape and cutting-method codes, and a combined test built from
 * them that can also be run on the current gem.
 */
#include "stones/StoneCodeTests.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "stones/StoneCatalogue.h"

namespace stones {

bool IsDiamond(int16_t kind)
{
    return kind == kDiamondKind;
}
bool IsNotDiamond(int16_t kind)
{
    return kind != kDiamondKind;
}
bool IsZeroCode(int16_t code)
{
    return code == 0;
}
bool IsCutCode1Or9(int16_t cutMethod)
{
    return cutMethod == 1 || cutMethod == 9;
}
// True for 2, 3, 4, 5, 7 and 8.
bool IsCutCode2To8Not6(int16_t cutMethod)
{
    return cutMethod >= 2 && cutMethod <= 8 && cutMethod != 6;
}
bool IsShape18Or19(int16_t shape)
{
    return shape == 18 || shape == 19;
}
bool IsShape18Or19OrCut(int16_t shape, int16_t cutMethod)
{
    return IsShape18Or19(shape) || IsCutCode2To8Not6(cutMethod);
}
bool IsRoundShape(int16_t shape)
{
    return (shape >= 0 && shape <= 5) || shape == 18;
}
bool IsShape7(int16_t shape)
{
    return shape == 7;
}

// Cutting methods 0, 6 and -1 pass. Quantity 1, shape 12 and method 0 pass; quantity 2 or method 7
// fails.
bool PassesStoneCodeTests(int16_t quantity, int16_t shape, int16_t cutMethod)
{
    return quantity <= 1 && !IsShape18Or19(shape) && !IsCutCode1Or9(cutMethod) && !IsCutCode2To8Not6(cutMethod);
}

// Reads curGem at the moment of the call, so unsaved form entries do not count.
bool PassesStoneCodeTests()
{
    const auto& gem = appraisaldb::curGem;
    return PassesStoneCodeTests(gem.numQuantity, gem.numShape, gem.numCutMethod);
}

} // namespace stones
