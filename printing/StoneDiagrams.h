#pragma once

// The diagrams printed beside a single stone: the top and bottom charts with the inclusion and blemish
// marks written into them (or two imported plot pictures instead), and the side profile carrying the
// stone's proportions. The chart pictures are the installation's BMPS/<shape><view>.bmp (view 0 top,
// 1 bottom, 2 profile); each is loaded into pic2BPrinted, written on at positions scaled from the
// screen chart the marks were placed on, and painted at the right margin by the page engine.

#include <QString>

#include <cstdint>

namespace appraisaldb {
struct InclBlemEntry;
}

namespace printing {

// The chart file of curGem's shape for a view: the program folder's BMPS/<shape><view>.bmp.
QString StoneChartFile(int16_t view);

// Paints the diagrams of curGem (profile, top chart, bottom chart from left to right, the last at the
// right margin); answers how many pictures were painted, 0 to 3.
int16_t PrintStoneDiagrams();
// Whether diagrams of curGem would be painted while a picture still stands beside the text.
bool StoneDiagramsWillPrint();

// Written into the picture held in pic2BPrinted:
void PrintProportionDiagramLabels();                           // the proportions, on the profile
void PrintDiagramLabel(const QString& text, int16_t position); // one of the twelve profile positions
void PrintPlotSymbols(int16_t chartType);                      // the marks of chart 0 (top) or 1 (bottom)
void DrawPlotSymbol(const appraisaldb::InclBlemEntry& entry, int16_t colour); // colour: of the 16 basic

} // namespace printing
