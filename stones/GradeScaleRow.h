#pragma once

#include "platform/ui/Controls.h"
#include "stones/GradingScales.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <cstdint>

namespace stones {

// A grading scale on screen: a row of clickable cells inside a frame, with a line above and below it and,
// under GIA, the description bands with their separators. It covers the frame it is built in, so its
// coordinates are the frame's. Names: cells "<cells>_i" (lblClarity_3), lines "<lines>Top" and
// "<lines>Bottom", bands "<cells>Desc_i", separators "<lines>Vertical_i".
//
// The row only reports the appraiser's clicks (Click, DblClick); the form decides, as its handlers do,
// with choose() (move the mark) and clearChoice().
class GradeScaleRow : public QWidget {
    Q_OBJECT
public:
    // The designed cell 0: 60 twips from the frame's left, 240 from its top, 255 high.
    static constexpr int kLeftMargin = 60;
    static constexpr int kCellTop = 240;
    static constexpr int kCellHeight = 255;

    GradeScaleRow(const QString& cellsName, const QString& linesName, QWidget* frame);

    // Creates and places the cells of the scale across the frame's width (twips); replaces any earlier row.
    void build(const GradeScale& scale, int frameWidthTwips, const ScaleBands& bands = {});

    const GradeScale& scale() const { return scale_; }
    int16_t current() const { return marking_.current(); }
    bool inverted(int16_t cell) const { return marking_.inverted(cell); }
    QLabel* cell(int16_t index) const { return cells_[index]; }

    // A click's work: the marked cell is unmarked, the given one marked; false (nothing changes) for a cell
    // the scale does not offer.
    bool choose(int16_t cell);
    void clearChoice();            // no cell marked
    void markStored(int16_t cell); // marks a stored grade, offered or not (-1: none)

    int cellsBottom() const; // twips: the bottom edge of the cells
    int rowBottom() const;   // twips: the bottom of everything the row shows

signals:
    void Click(int16_t index);
    void DblClick(int16_t index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintCells();
    void clearRow();

    QString cellsName_;
    QString linesName_;
    GradeScale scale_;
    ScaleMarking marking_;
    platform::ui::ControlArray<QLabel> cells_;
    platform::ui::ControlArray<QLabel> bands_;
    platform::ui::ControlArray<QFrame> separators_;
    QFrame* lineTop_ = nullptr;
    QFrame* lineBottom_ = nullptr;
    int cellHeight_ = kCellHeight;
    int rowBottom_ = 0;
};

} // namespace stones
