#pragma once

#include "appraisaldb/records/Records.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The codes, chart pictures and mark lists of the inclusion and blemish plot.
namespace stones {

inline constexpr int16_t kInclBlemCodeCount = 24;
inline constexpr int16_t kFirstBlemishCode = 16;
inline constexpr int16_t kOtherInclusionCode = 15;
inline constexpr int16_t kOtherBlemishCode = 23;
inline constexpr int kChartSide = 3600; // twips, both charts
inline constexpr int kChartCount = 2;   // 0 top view, 1 bottom view

bool IsBlemishCode(int code);                   // 16..23
bool IsOtherInclBlemCode(int code);             // 15 or 23
QString InclBlemCaption(int code);              // "[1] Feather", ..., "[H] other..."
QString InclBlemShortCode(int code);            // "[1]", ..., "[16]", "[A]", ..., "[H]"
QString ChartPictureFile(int shape, int chart); // "30.bmp" for shape 3's top view; empty for shapes 18, 19

// One coordinate of a mark anchored at a press: the mark (2 x half wide) is centred on the press and kept
// wholly inside the chart; the result is the mark's near edge.
int AnchorOffset(int pressed, int half, int chartSide);

// A mark on the form: its code, chart, short code and place relative to its chart in twips.
struct PlotMark {
    int16_t code = -1;
    int16_t chart = 0;
    QString shortCode;
    int top = 0;
    int left = 0;
    bool shown = true; // an erased mark is hidden and left out
};

// The stored text of a mark: the option's caption, or for the "other..." codes the short code, a blank
// and the kind's typed text without leading blanks.
QString InclBlemStoredText(const PlotMark& mark, const QString& otherInclusion, const QString& otherBlemish);

// The shown marks of one kind (inclusions or blemishes), sorted by code and within a code in the order
// of creation, written over the list; the entries after them become `empty`.
void StorePlotMarks(const std::vector<PlotMark>& marks, bool blemishes, const QString& otherText,
                    const appraisaldb::InclBlemEntry& empty,
                    std::array<appraisaldb::InclBlemEntry, appraisaldb::kInclBlemCount>& list);

// Whether the shown marks differ from the stored lists: an erased mark, or the n-th shown mark of a kind
// placed elsewhere than entry n of its list, or an "other..." entry whose text differs.
bool PlotMarksChanged(const std::vector<PlotMark>& marks, const QString& otherInclusion, const QString& otherBlemish,
                      const std::array<appraisaldb::InclBlemEntry, appraisaldb::kInclBlemCount>& inclusions,
                      const std::array<appraisaldb::InclBlemEntry, appraisaldb::kInclBlemCount>& blemishes);

} // namespace stones
