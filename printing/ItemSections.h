#pragma once

// The watches, pearls, metals and other items of the current appraisal as certificate sections: a
// heading, then every item of the kind as labelled lines ending with its value line. Each item in turn
// becomes curWatch, curPearl, curMetal or curMisc; every line reads that record.

#include <QString>

#include <cstdint>

namespace printing {

// Printed label n with its trailing blank, and screen label n; empty past the end of the list.
QString PrtLabel(int number);
QString ScrLabel(int number);

void PrintWatchesSection();
void PrintWatch(int16_t count, int16_t index);
void PrintPearlsSection();
void PrintPearl(int16_t count, int16_t index);
void PrintStrandDetails();
void PrintMetalsSection();
void PrintMetal(int16_t count, int16_t index);
void PrintOtherItemsSection();
void PrintOtherItem(int16_t count, int16_t index);

// The kinds text of the metal's first line: the ticked kinds joined by "; ", the primary one marked.
QString MetalKindsText();
// A finger size to the quarter: "7", "7.5", "7.25".
QString FormatFingerSize(float size);

} // namespace printing
