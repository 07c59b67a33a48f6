/*
 * Names the inclusion and blemish codes, works out chart picture names and mark offsets, and
 * compares plotted marks with the stored lists or writes them there. StorePlotMarks() handles one
 * kind per call and writes it in code order; PlotMarksChanged() walks the marks in the order
 * given, so within a kind they have to stand in stored order. Both get the text of the "other..."
 * codes from InclBlemStoredText(), so that stored and compared texts are formed alike.
 */
#include "stones/InclusionPlot.h"

#include "platform/ui/Blanks.h"

namespace stones {

namespace {

// The position in the table is the code. These captions are also stored as text, and
// InclBlemShortCode() cuts the short code from their start, so the bracketed tag has to come
// first.
constexpr std::array<const char*, kInclBlemCodeCount> kCaptions{
    "[1] Feather",
    "[2] Crystal",
    "[3] Dark Crystal",
    "[4] Pinpoint (single)",
    "[5] Pinpoint (cluster)",
    "[6] Cloud",
    "[7] Knot",
    "[8] Bruise",
    "[9] Internal Grain line",
    "[10] Feathered girdle",
    "[11] Laser-Drill hole",
    "[12] Cavity",
    "[13] Wisp",
    "[14] Indented Natural",
    "[15] Needle-like",
    "[16] other...",
    "[A] Pit",
    "[B] Cavity, Chip or Nick",
    "[C] Surfac-Grain line",
    "[D] Natural",
    "[E] Scratch or Wheel mark",
    "[F] Extra Facet",
    "[G] Abrasion",
    "[H] other...",
};

} // namespace

bool IsBlemishCode(int code)
{
    return code >= kFirstBlemishCode && code < kInclBlemCodeCount;
}

bool IsOtherInclBlemCode(int code)
{
    return code == kOtherInclusionCode || code == kOtherBlemishCode;
}

QString InclBlemCaption(int code)
{
    if (code < 0 || code >= kInclBlemCodeCount)
        return {};
    return QString::fromLatin1(kCaptions[static_cast<std::size_t>(code)]);
}

QString InclBlemShortCode(int code)
{
    // Four characters hold the longest tag: "[10]" fills them, while "[1] " loses its blank in the
    // trim.
    return InclBlemCaption(code).left(4).trimmed();
}

// Shape and chart numbers are simply joined, so shape 3 with chart 1 gives "31.bmp". Shapes 18 and
// 19 get an empty name, as do numbers out of range.
QString ChartPictureFile(int shape, int chart)
{
    if (shape < 0 || shape > 21 || shape == 18 || shape == 19 || chart < 0 || chart >= kChartCount)
        return {};
    return QString::number(shape) + QString::number(chart) + QStringLiteral(".bmp");
}

// Keeps a mark of size 2 * half inside the chart along one axis and returns its near edge. With
// half 10 and a side of 200, a press at 4 gives 0, at 50 gives 40 and at 195 gives 180.
int AnchorOffset(int pressed, int half, int chartSide)
{
    int at = pressed;
    if (at < half)
        at = half;
    else if (half > chartSide - at)
        at = chartSide - half;
    return at - half;
}

QString InclBlemStoredText(const PlotMark& mark, const QString& otherInclusion, const QString& otherBlemish)
{
    if (mark.code == kOtherInclusionCode)
        return mark.shortCode + QLatin1Char(' ') + platform::ui::WithoutLeadingBlanks(otherInclusion);
    if (mark.code == kOtherBlemishCode)
        return mark.shortCode + QLatin1Char(' ') + platform::ui::WithoutLeadingBlanks(otherBlemish);
    return InclBlemCaption(mark.code);
}

void StorePlotMarks(const std::vector<PlotMark>& marks, bool blemishes, const QString& otherText,
                    const appraisaldb::InclBlemEntry& empty,
                    std::array<appraisaldb::InclBlemEntry, appraisaldb::kInclBlemCount>& list)
{
    const int16_t first = blemishes ? kFirstBlemishCode : 0;
    const int16_t last = blemishes ? kInclBlemCodeCount - 1 : kFirstBlemishCode - 1;
    std::size_t n = 0;
    // Going code by code sorts the entries; marks of the same code keep their order among
    // themselves.
    for (int16_t code = first; code <= last; ++code) {
        for (const PlotMark& mark : marks) {
            // Marks not shown are left out, and so are those that come after the list is full.
            if (!mark.shown || mark.code != code || n >= list.size())
                continue;
            appraisaldb::InclBlemEntry& entry = list[n++];
            entry.numIncl_Blem = mark.code;
            entry.txtIncl_Blem_Code = mark.shortCode;
            entry.txtIncl_Blem =
                InclBlemStoredText(mark, blemishes ? QString() : otherText, blemishes ? otherText : QString());
            entry.numChart_Type = mark.chart;
            entry.numIncl_Blem_Top = static_cast<int16_t>(mark.top);
            entry.numIncl_Blem_Left = static_cast<int16_t>(mark.left);
        }
    }
    // The remaining entries are overwritten so that marks removed since the last store do not
    // linger.
    for (; n < list.size(); ++n)
        list[n] = empty;
}

bool PlotMarksChanged(const std::vector<PlotMark>& marks, const QString& otherInclusion, const QString& otherBlemish,
                      const std::array<appraisaldb::InclBlemEntry, appraisaldb::kInclBlemCount>& inclusions,
                      const std::array<appraisaldb::InclBlemEntry, appraisaldb::kInclBlemCount>& blemishes)
{
    // The two positions advance separately, so inclusions and blemishes may be mixed in marks.
    std::size_t nextInclusion = 0;
    std::size_t nextBlemish = 0;
    for (const PlotMark& mark : marks) {
        // A mark no longer shown counts as a change, since storing would leave it out.
        if (!mark.shown)
            return true;
        const bool blemish = IsBlemishCode(mark.code);
        std::size_t& next = blemish ? nextBlemish : nextInclusion;
        const auto& list = blemish ? blemishes : inclusions;
        if (next >= list.size())
            return true; // more marks than a list holds
        const appraisaldb::InclBlemEntry& entry = list[next++];
        if (entry.numIncl_Blem_Top != mark.top || entry.numIncl_Blem_Left != mark.left)
            return true;
        // The temporary mark borrows the entry's own short code, so the comparison turns on the
        // typed text.
        if (IsOtherInclBlemCode(mark.code) &&
            entry.txtIncl_Blem !=
                InclBlemStoredText({mark.code, 0, entry.txtIncl_Blem_Code, 0, 0, true}, otherInclusion, otherBlemish))
            return true;
    }
    return false;
}

} // namespace stones
