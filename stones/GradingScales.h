#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The grading scales of the diamond step (clarity and colour under five grading systems) and of the cut
// step: rows of cells whose even cells are grades and whose odd cells ("-") stand for the split grade
// between their neighbours. A stone keeps the cell index and the grade as text.
namespace stones {

inline constexpr int16_t kGradingGIA = 0;
inline constexpr int16_t kGradingAGS = 1;
inline constexpr int16_t kGradingCIBJO = 2;
inline constexpr int16_t kGradingHRD = 3;
inline constexpr int16_t kGrading5x7 = 4;
inline constexpr int16_t kGradingSystemCount = 5;

inline const QString kSplitCaption = QStringLiteral("-");

struct GradeScale {
    QStringList captions;      // one per cell; odd cells read "-"
    int16_t units = 0;         // the row is divided into this many width units
    int16_t gradeUnits = 2;    // a grade cell is this many units wide, an in-between cell one
    bool doubleHeight = false; // the cells are twice the designed height (captions of two lines)
    bool wrapCaptions = false; // captions may break onto a further line

    int16_t cellCount() const { return static_cast<int16_t>(captions.size()); }
    bool contains(int16_t cell) const { return cell >= 0 && cell < cellCount(); }
    // The grade as a stone stores it: the caption of a grade cell, the two neighbours joined by "-" for an
    // in-between cell, empty for no cell (or one outside the row).
    QString text(int16_t cell) const;
    // Whether the appraiser may choose the cell for a new grade: a split between two cells of the same
    // caption would store a meaningless grade ("SI2-SI2").
    bool offered(int16_t cell) const;
};

// The scales of grading system 0 to 4; any other system has none (no cells). With noSI3 the GIA clarity
// cell 16 reads "SI2" as cell 14 does. The AGS colour grades are written with the locale's decimal separator.
GradeScale ClarityScale(int16_t gradingIndex, bool noSI3);
GradeScale ColorScale(int16_t gradingIndex);
// Nine cells from "Excellent" to "Poor" in 24 units.
GradeScale CutScale();

// The last colour cell of a system (the fancy colour), -1 for an unknown system.
int16_t LastColorCell(int16_t gradingIndex);

// The cell a stored grade opens on: its index when the appraisal was graded under the system in force,
// the index lies in the scale and the stored text is what the scale gives for it; otherwise -1, so a grade
// given under another system (or under other settings) is never shown, and saved again, as a different one.
int16_t StoredGradeCell(const GradeScale& scale, int16_t storedIndex, const QString& storedText,
                        int16_t appraisalSystem, int16_t systemInForce);

// ---- Layout (twips) ----

struct CellPlacement {
    int left = 0;
    int width = 0;
};

// Places the cells of a row inside a frame: the designed cell 0 stands at `leftMargin`; a unit is the inner
// width over the scale's units, rounded down to whole pixels; the last cell reaches the frame's right edge
// less the margin.
std::vector<CellPlacement> LayoutScale(const GradeScale& scale, int frameWidth, int leftMargin, int twipsPerPixel = 15);

struct ScaleBand {
    QString caption;
    int left = 0;
    int width = 0;
};

// The description bands under a GIA row, with the separators between them (x of each, twips); other
// systems have none.
struct ScaleBands {
    std::vector<ScaleBand> bands;
    std::vector<int> separators;
};
ScaleBands ClarityBands(int16_t gradingIndex, const std::vector<CellPlacement>& cells);
ScaleBands ColorBands(int16_t gradingIndex, const std::vector<CellPlacement>& cells);

// ---- Marking ----

// Which cells of a row show exchanged colours. Marking an in-between cell also inverts its neighbours, so a
// split grade spans three cells.
class ScaleMarking {
public:
    ScaleMarking() = default;
    explicit ScaleMarking(const GradeScale& scale);

    void toggle(int16_t cell); // exchanges the colours of the cell (and of an in-between cell's neighbours)
    // A click: the marked cell (if any) is unmarked and the clicked one marked; clicking the marked cell
    // leaves it marked. A cell the scale does not offer is not chosen (false).
    bool click(int16_t cell);
    void clear();                  // no cell marked
    void setCurrent(int16_t cell); // marks a stored grade (-1: none)

    int16_t current() const { return current_; }
    bool inverted(int16_t cell) const;
    int16_t cellCount() const { return static_cast<int16_t>(inverted_.size()); }

private:
    std::vector<bool> inverted_;
    std::vector<bool> offered_;
    int16_t current_ = -1;
};

} // namespace stones
