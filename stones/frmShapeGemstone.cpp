/*
 * Configures ShapePickerForm with one group of 14 shape indexes, an empty second list under its
 * own caption, and the last setting true.
 */
#include "stones/frmShapeGemstone.h"

namespace stones {

frmShapeGemstone::frmShapeGemstone()
    : ShapePickerForm({kFormName,
                       QStringLiteral("VELOR - Gemstones Shape"),
                       QStringLiteral("Shape:"),
                       {1, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19},
                       QStringLiteral("Cutting Method:"),
                       {},
                       true})
{
}

} // namespace stones
