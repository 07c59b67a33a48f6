/*
 * Builds the rows of grade cells for the five grading systems and for cut, places them in a frame
 * and tracks which cells are marked. The rows come from Scale(), which puts a split cell between
 * neighbouring grades, so even indexes are grades and odd ones splits; text(), offered(),
 * LayoutScale() and toggle() rely on that parity. The placements from LayoutScale() then feed
 * ClarityBands() and ColorBands(), whose cell numbers fit the GIA rows. Stones keep cell indexes,
 * so adding or dropping a grade shifts the meaning of stored ones.
 */
#include "stones/GradingScales.h"

#include "appshell/modService.h"
#include "platform/basic/Numbers.h"

namespace stones {

namespace {

// A row of `grades` grade captions with an in-between cell after every grade but the last.
QStringList WithSplits(const QStringList& grades)
{
    // n grades give 2n - 1 cells: the 12 GIA clarity grades make 23, and the row begins and ends
    // on a grade.
    QStringList cells;
    for (qsizetype i = 0; i < grades.size(); ++i) {
        if (i > 0)
            cells << kSplitCaption;
        cells << grades[i];
    }
    return cells;
}

// The units have to equal the grades times gradeUnits plus one for each split. GIA clarity has 12
// * 2 + 11 = 35, HRD colour 8 * 4 + 7 = 39. A changed grade list needs a new count, or the last
// cell comes out too wide or too narrow.
GradeScale Scale(const QStringList& grades, int16_t units, int16_t gradeUnits, bool doubleHeight, bool wrap)
{
    GradeScale scale;
    scale.captions = WithSplits(grades);
    scale.units = units;
    scale.gradeUnits = gradeUnits;
    scale.doubleHeight = doubleHeight;
    scale.wrapCaptions = wrap;
    return scale;
}

// Whole numbers written with the sign position (" 3"), as the numeric scales show them.
QStringList Numbers(int first, int last)
{
    QStringList grades;
    for (int k = first; k <= last; ++k)
        grades << platform::basic::Str(static_cast<int64_t>(k));
    return grades;
}

int Middle(const CellPlacement& cell)
{
    // Dividing by 2.0 keeps the half twip of an odd width, so that the rounding decides it and not
    // integer division.
    return static_cast<int>(platform::basic::RoundHalfEven(cell.left + cell.width / 2.0));
}

struct BandRow {
    const char* caption;
    int separatorCell; // -1: the band ends at the end of the row
};

// A band runs from the end of the one before it to the middle of its separator cell, so the bands
// cover the row without gaps. A band whose separator is -1 or lies outside the row ends at the
// row's end and adds no separator.
ScaleBands Bands(const std::vector<CellPlacement>& cells, std::initializer_list<BandRow> rows)
{
    ScaleBands result;
    if (cells.empty())
        return result;
    int left = cells.front().left;
    const int rowEnd = cells.back().left + cells.back().width;
    for (const BandRow& row : rows) {
        const bool last = row.separatorCell < 0 || row.separatorCell >= static_cast<int>(cells.size());
        const int right = last ? rowEnd : Middle(cells[static_cast<size_t>(row.separatorCell)]);
        result.bands.push_back({QString::fromLatin1(row.caption), left, right - left});
        if (!last)
            result.separators.push_back(right);
        left = right;
    }
    return result;
}

} // namespace

QString GradeScale::text(int16_t cell) const
{
    if (!contains(cell))
        return QString();
    if (cell % 2 == 0)
        return captions[cell];
    // An odd cell has a neighbour on both sides because the row ends on a grade. GIA clarity cell
    // 3 gives "IF-VVS1".
    return captions[cell - 1] + captions[cell] + captions[cell + 1];
}

bool GradeScale::offered(int16_t cell) const
{
    if (!contains(cell))
        return false;
    return cell % 2 == 0 || captions[cell - 1] != captions[cell + 1];
}

// With noSI3 cell 16 is renamed, not removed, so "I1" stays at cell 18 and later indexes keep
// their meaning. Cell 15 would then read "SI2-SI2" and is not offered, while cell 17, "SI2-I1",
// still is.
GradeScale ClarityScale(int16_t gradingIndex, bool noSI3)
{
    switch (gradingIndex) {
    case kGradingGIA:
        return Scale({"FL", "IF", "VVS1", "VVS2", "VS1", "VS2", "SI1", "SI2", noSI3 ? "SI2" : "SI3", "I1", "I2", "I3"},
                     35, 2, false, false);
    case kGradingAGS:
        return Scale(Numbers(0, 10), 32, 2, false, false);
    case kGradingCIBJO:
        return Scale({"Loupe clean", "VVS1", "VVS2", "VS1", "VS2", "SI1", "SI2", "Pique I", "Pique II", "Pique III"},
                     29, 2, true, false);
    case kGradingHRD:
        return Scale({"Loupe clean", "VVS1", "VVS2", "VS1", "VS2", "SI", "P1", "P2", "P3"}, 26, 2, true, false);
    case kGrading5x7:
        return Scale(Numbers(1, 7), 20, 2, false, false);
    default:
        // An empty scale has no cells and zero units, for which LayoutScale() returns no
        // placements.
        return GradeScale{};
    }
}

GradeScale ColorScale(int16_t gradingIndex)
{
    switch (gradingIndex) {
    case kGradingGIA: {
        QStringList letters;
        for (char c = 'D'; c <= 'Z'; ++c)
            letters << QString(QLatin1Char(c));
        return Scale(letters, 68, 2, false, true);
    }
    case kGradingAGS: {
        QStringList grades{QStringLiteral("0")};
        // Runs from 0.5 to 10.0 in half steps. The text depends on the locale, so a grade stored
        // with another decimal separator no longer matches in StoredGradeCell().
        for (int k = 1; k <= 20; ++k)
            grades << appshell::FormatLocaleNumber(k / 2.0, QStringLiteral("#0.0"));
        return Scale(grades, 62, 2, false, true);
    }
    case kGradingCIBJO:
        return Scale(
            {"Exceptional white", "Rare white", "White", "Slightly tinted white", "Tinted white", "Tinted color"}, 17,
            2, true, true);
    case kGradingHRD:
        return Scale({"Exceptional white(+)", "Exceptional white", "Rare white(+)", "Rare white", "White",
                      "Slightly tinted white", "Tinted white", "Tinted color"},
                     39, 4, true, true);
    case kGrading5x7:
        return Scale({"AA", "A", "B", "C", "D"}, 24, 4, true, true);
    default:
        return GradeScale{};
    }
}

GradeScale CutScale()
{
    return Scale({"Excellent", "Very Good", "Good", "Fair", "Poor"}, 24, 4, false, false);
}

int16_t LastColorCell(int16_t gradingIndex)
{
    const GradeScale scale = ColorScale(gradingIndex);
    // The 23 GIA letters make 45 cells, so "Z" is cell 44. An empty scale gives 0 - 1 = -1.
    return static_cast<int16_t>(scale.cellCount() - 1);
}

int16_t StoredGradeCell(const GradeScale& scale, int16_t storedIndex, const QString& storedText,
                        int16_t appraisalSystem, int16_t systemInForce)
{
    if (storedIndex < 0 || appraisalSystem != systemInForce || !scale.contains(storedIndex))
        return -1;
    // The text check catches changed settings under the same system: index 16 stored as "SI3"
    // opens on no cell once that cell reads "SI2".
    return scale.text(storedIndex) == storedText ? storedIndex : int16_t{-1};
}

// With 35 units, a frame of 6000 twips and a margin of 60, the inner width is 5880 and a unit 5880
// / 35 = 168, cut to 11 pixels or 165 twips. Grades are then 330 wide and the last cell starts at
// 5505. It takes what the rounding left over and becomes 6000 - 5505 - 60 = 435 wide.
std::vector<CellPlacement> LayoutScale(const GradeScale& scale, int frameWidth, int leftMargin, int twipsPerPixel)
{
    std::vector<CellPlacement> cells;
    const int count = scale.cellCount();
    if (count == 0 || scale.units <= 0 || twipsPerPixel <= 0)
        return cells;
    const int inner = frameWidth - 2 * leftMargin;
    // The integer divisions truncate from left to right, so their order matters. An inner width of
    // less than one pixel per unit makes the unit 0, and the last cell then takes the whole width.
    const int unit = inner / scale.units / twipsPerPixel * twipsPerPixel;
    const int grade = scale.gradeUnits * unit / twipsPerPixel * twipsPerPixel;
    int left = leftMargin;
    for (int i = 0; i < count; ++i) {
        const int width = i % 2 ? unit : grade;
        cells.push_back({left, width});
        left += width;
    }
    if (count >= 2) {
        const CellPlacement& before = cells[static_cast<size_t>(count - 2)];
        cells.back().width = frameWidth - (before.left + before.width) - leftMargin;
    } else {
        cells.back().width = frameWidth - 2 * leftMargin;
    }
    return cells;
}

ScaleBands ClarityBands(int16_t gradingIndex, const std::vector<CellPlacement>& cells)
{
    if (gradingIndex != kGradingGIA)
        return {};
    return Bands(cells, {{"Clean", 3},
                         {"Very Very Small Inclusion", 7},
                         {"Very Small Inclusion", 11},
                         {"Small Inclusion", 17},
                         {"Imperfect", -1}});
}

ScaleBands ColorBands(int16_t gradingIndex, const std::vector<CellPlacement>& cells)
{
    if (gradingIndex != kGradingGIA)
        return {};
    // The separators stand on split cells: 5 lies between F and G, 13 between J and K, 19 between
    // M and N, 29 between R and S, and 43 between Y and Z, which leaves the last band to Z alone.
    return Bands(cells, {{"Colorless", 5},
                         {"Near Colorless", 13},
                         {"Faint Yellow", 19},
                         {"Very Light Yellow", 29},
                         {"Light Yellow", 43},
                         {"Fancy Yellow", -1}});
}

// The offered flags are copied, so a marking has to be made anew when its scale changes.
ScaleMarking::ScaleMarking(const GradeScale& scale) : inverted_(static_cast<size_t>(scale.cellCount()), false)
{
    for (int16_t cell = 0; cell < scale.cellCount(); ++cell)
        offered_.push_back(scale.offered(cell));
}

// Toggling the same cell twice restores the row, which is how click() and clear() unmark. A toggle
// made outside click(), clear() and setCurrent() would leave current_ out of step with the
// colours.
void ScaleMarking::toggle(int16_t cell)
{
    if (cell < 0 || cell >= cellCount())
        return;
    inverted_[static_cast<size_t>(cell)] = !inverted_[static_cast<size_t>(cell)];
    if (cell % 2 == 1 && cell + 1 < cellCount()) {
        inverted_[static_cast<size_t>(cell - 1)] = !inverted_[static_cast<size_t>(cell - 1)];
        inverted_[static_cast<size_t>(cell + 1)] = !inverted_[static_cast<size_t>(cell + 1)];
    }
}

bool ScaleMarking::click(int16_t cell)
{
    // A refused click returns before the old mark is touched.
    if (cell < 0 || cell >= cellCount() || !offered_[static_cast<size_t>(cell)])
        return false;
    // Moving from split 3 to grade 4 first restores cells 2, 3 and 4 and then inverts 4 alone.
    if (current_ >= 0)
        toggle(current_);
    current_ = cell;
    toggle(cell);
    return true;
}

void ScaleMarking::clear()
{
    if (current_ >= 0)
        toggle(current_);
    current_ = -1;
}

// Skips the offered test that click() makes, since a stored grade may lie on a cell no longer
// offered. An index outside the row leaves nothing marked.
void ScaleMarking::setCurrent(int16_t cell)
{
    clear();
    if (cell >= 0 && cell < cellCount()) {
        current_ = cell;
        toggle(cell);
    }
}

bool ScaleMarking::inverted(int16_t cell) const
{
    return cell >= 0 && cell < cellCount() && inverted_[static_cast<size_t>(cell)];
}

} // namespace stones
