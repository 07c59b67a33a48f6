#pragma once

// What the workflow's list forms (the client finder, a client's items) share: the width rule of
// their grid cells, the pointer picture of the current row, and the close-box question of
// workflow windows.

#include <QString>

#include <functional>

class QPixmap;

namespace platform::ui {
class FlexGrid;
class Form;
} // namespace platform::ui

namespace workflow {

// The column width after a text of textWidth (twips) was written with the rule's width argument:
// -1 widens the column to 1.2 times the text's width (whole twips) when it is narrower, a positive
// width is taken as it stands, 0 leaves the column alone.
int ListColumnWidth(int currentWidth, int textWidth, int width);
// Writes text into the grid's current row at col and applies the width rule with the form's font.
void SetListCell(platform::ui::FlexGrid* grid, const platform::ui::Form* form, int col, const QString& text, int width);

// The picture that marks the current row: the main window's imgPointR, or a drawn arrow while
// there is no main window.
QPixmap RowPointerPicture();
// The picture of a list grid's corner cell.
QPixmap ListIconPicture();

// Asked when a visible workflow window is closed through its close box and it did not close itself:
// label "3"; Yes ends the program at once without saving. True when the window may close; false
// when it must stay, or on Yes, when the program's end has already unloaded it.
bool AllowWindowClose(const platform::ui::Form* form, bool closingItself);

// Ends the program at once, without a question and without saving, through the shell's one exit
// (the form stack unloads, the databases close).
void EndProgramNow();

} // namespace workflow
