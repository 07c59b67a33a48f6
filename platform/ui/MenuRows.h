#pragma once

// The rows of a menu window laid out on a grid: a button with the line that explains it, and a caption
// beside a panel (a path, a name) under it. Built in code, for the start and setup menus.

#include "platform/ui/Controls.h"

#include <QString>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace platform::ui {

class MenuRows {
public:
    // Rows go into grid (column 0 the buttons, 1 and 2 the texts) of the form, from its first row.
    MenuRows(QWidget* form, QGridLayout* grid);

    // A button (objectName name; no auto-default) with its explanation beside it; explanation is the
    // label made for the line (wrapped when wrap is set).
    QPushButton* addButton(const QString& name, const QString& caption, const QString& line, bool wrap = false,
                           QLabel** explanation = nullptr);
    // The same for element index of a button array, its explanation (wrapped, at least explanationTwips
    // wide) the element of that index of a label array.
    QPushButton* addArrayButton(ControlArray<QPushButton>& buttons, ControlArray<QLabel>& explanations, int index,
                                const QString& caption, const QString& line, int explanationTwips);
    // A caption right-aligned in column 1 and a control in column 2.
    void addPanel(const QString& caption, QWidget* panel);
    int row() const { return row_; }

private:
    QWidget* form_;
    QGridLayout* grid_;
    int row_ = 0;
};

// A sunken panel that shows a data text on one line (cut at its end when too long), at least
// minimumTwips wide.
QLabel* MakeSunkenPanel(QWidget* parent, const QString& name, int minimumTwips);

// The foot of a start menu: "VELOR Version" with the number label lblVersion_Number (returned, empty)
// at the right, then the centred help line lblHelp.
QLabel* AddVersionAndHelpLines(QWidget* form, QBoxLayout* layout);

inline constexpr int kMenuButtonTwips = 1500; // the least width of a menu button
inline constexpr int kMenuSpacingTwips = 180; // between the columns

} // namespace platform::ui
