#pragma once

// What the six component grids of the details form show, without a window: their columns and headers,
// and the cells of one component's row.

#include "appraisaldb/records/Records.h"

#include <QString>

#include <array>
#include <vector>

namespace workflow {

// The tabs of the details form, in tab order.
enum DetailsTab : int { kDiamondsTab = 0, kGemsTab, kPearlsTab, kMetalsTab, kWatchesTab, kOtherTab };
inline constexpr int kDetailsTabCount = 6;

// Width rules of a written cell: widen to the text, or leave the column alone.
inline constexpr int kWidenToText = -1;
inline constexpr int kKeepWidth = 0;

struct DetailsCell {
    QString text;
    int width = kWidenToText;
};
// Columns 1 to n-1 of a grid row, in column order (column 0 holds the row's number).
using DetailsRow = std::vector<DetailsCell>;

struct DetailsGridDesign {
    QString caption;               // the tab's caption
    QString pictureFile;           // the tab's picture in BMPS
    std::vector<QString> headers;  // columns 1 to n-1
    std::vector<int> rightAligned; // columns written right-aligned
    int quotedColumn = 1;          // the cell the delete question names
    int columns() const { return static_cast<int>(headers.size()) + 1; }
};

const std::array<DetailsGridDesign, kDetailsTabCount>& DetailsGridDesigns();

// Watch types and brands are cut to 15 characters, watch models, serial numbers and other items'
// descriptions to 50 (those three leave their columns' widths alone).
inline constexpr int kShortCellLength = 15;
inline constexpr int kLongCellLength = 50;
// The other items' description column is this many times as wide as the quantity column.
inline constexpr int kDescriptionWidthFactor = 10;

DetailsRow DiamondRow(const appraisaldb::GemRecord& stone);
DetailsRow GemstoneRow(const appraisaldb::GemRecord& stone);
DetailsRow PearlRow(const appraisaldb::PearlRecord& pearl);
DetailsRow MetalRow(const appraisaldb::MetalRecord& metal);
DetailsRow WatchRow(const appraisaldb::WatchRecord& watch);
DetailsRow MiscRow(const appraisaldb::MiscRecord& misc);

// The command strip's left edge (twips) under the current tab's header: tabLeft is the tab control's
// left edge and tabWidth its width.
int DetailsCommandsLeft(int tabWidth, int tabLeft, int currentTab, int stripWidth);
// Subtotal box i's left edge inside the totals panel, so that it sits centred under tab i.
int SubtotalBoxLeft(int tabWidth, int tabLeft, int boxWidth, int index);

} // namespace workflow
