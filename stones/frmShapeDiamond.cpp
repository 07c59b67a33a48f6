/*
 * Configures ShapePickerForm with two captioned groups of shape indexes, 6 round and 13 fancy with
 * none in both, and adds no behaviour.
 */
#include "stones/frmShapeDiamond.h"

namespace stones {

frmShapeDiamond::frmShapeDiamond()
    : ShapePickerForm({kFormName,
                       QStringLiteral("VELOR - Diamonds Shape"),
                       QStringLiteral("Round:"),
                       {0, 2, 3, 4, 5, 18},
                       QStringLiteral("Fancy:"),
                       {6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20, 21},
                       false})
{
}

} // namespace stones
