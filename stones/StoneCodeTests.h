#pragma once

#include <cstdint>

// Tests on stone kind, shape and cutting-method codes: which steps and printed sections apply to a stone.
namespace stones {

bool IsDiamond(int16_t kind);                              // kind 76
bool IsNotDiamond(int16_t kind);                           // any other kind
bool IsZeroCode(int16_t code);                             // 0 (cutting method "Faceted")
bool IsCutCode1Or9(int16_t cutMethod);                     // Cabochon, Bead: weighed by curvature
bool IsCutCode2To8Not6(int16_t cutMethod);                 // Cameo, Intaglio, Chevee, Cuvette, Carved, Inlay
bool IsShape18Or19(int16_t shape);                         // the two "other" shapes described in words
bool IsShape18Or19OrCut(int16_t shape, int16_t cutMethod); // the computed weight is not offered
bool IsRoundShape(int16_t shape);                          // 0 to 5, or 18
bool IsShape7(int16_t shape);                              // measured with two widths

// The inclusion plot applies to a line of at most one stone, of a shape other than 18 and 19, that is
// faceted, cut by an "other..." method, or has no cutting method (every diamond).
bool PassesStoneCodeTests(int16_t quantity, int16_t shape, int16_t cutMethod);
// The same for the current stone `curGem`.
bool PassesStoneCodeTests();

} // namespace stones
