#pragma once

// What every list grid of the programs shares: the pointer picture of the current row, the icon of
// the header corner, and the rule by which a column widens to its texts.

#include <QString>

#include <Qt>

#include <cstdint>
#include <functional>

class QLabel;
class QPixmap;
class QWidget;

namespace platform::ui {

class FlexGrid;
class Form;

// The red pointer arrow of the forms, size pixels square, pointing right or left.
QPixmap PointerArrow(int size, Qt::ArrowType direction = Qt::RightArrow);
// The main window's pointer picture (its imgPointR), the one picture every list marks its
// current row with.
QPixmap ListPointerPicture();
// Moves the pointer picture from the row pointerRow marks (none when negative) to the grid's current
// row, which pointerRow then holds.
void MoveListPointer(FlexGrid* grid, int16_t& pointerRow);
// The picture of a list grid's header corner: the program's icon.
QPixmap ListHeaderIcon();

// The column width after a text of textWidth (twips) was written with the rule's width argument:
// -1 widens the column to 1.2 times the text's width (whole twips) when it is narrower, a positive
// width is taken as it stands, 0 leaves the column alone. A column given a width never ends up too
// narrow for the text and the cell's margins (ListCellMargins).
inline constexpr int ListCellMargins = 150; // twips: the grid line and the text margins on both sides
int ListColumnWidth(int currentWidth, int textWidth, int width);
// Writes text into a cell and applies the width rule with the form's font.
void SetListCell(FlexGrid* grid, const Form* form, int row, int col, const QString& text, int width);

// The cancel picture beside a list window's Cancel button (imgCancel); when onClick is given, a click on
// the picture runs it.
QLabel* MakeCancelPicture(QWidget* parent, std::function<void()> onClick = {});

} // namespace platform::ui
