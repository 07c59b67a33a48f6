#pragma once

// The diamonds and the coloured stones of the current appraisal on a certificate: a heading, then each
// stone's labelled lines (item, shape, quantity, weight, measurements and proportions, grades,
// treatments, inclusions, description, value), with its diagrams beside them. Each stone is copied into
// curGem in turn; the lines read curGem.

#include <QString>

#include <cstdint>

namespace printing {

void PrintDiamondsSection();                      // heading label 48 and every diamond
void PrintDiamond(int16_t count, int16_t index);  // curGem as a diamond
void PrintGemstonesSection();                     // heading label 23 and every coloured stone
void PrintGemstone(int16_t count, int16_t index); // curGem as a coloured stone
void PrintProportions();                          // dimensions, depth, proportions, girdle .. culet
void PrintDimensions();                           // the Dimensions line of a certificate
void PrintMiniDimensions();                       // the Dimensions line of a mini certificate
void PrintEnhancements();                         // label 34 with the ticked treatments
void PrintInternalInclusions();                   // label 27 with the kinds of inclusions plotted
void PrintExternalInclusions();                   // label 35 with the kinds of blemishes plotted

// The values of those lines for curGem, empty when the line is left out.
QString DimensionsText();
QString MiniDimensionsText();
QString GirdleText(); // the girdle of a diamond: visibility, or the ticked thicknesses and the girdle's finish

} // namespace printing
