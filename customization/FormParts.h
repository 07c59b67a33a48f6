#pragma once

// Labels, option rows and text boxes of the customization editors.

#include <QString>
#include <QStringList>

#include <cstdint>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QObject;
class QWidget;

namespace platform::ui {
class OptionGroup;
}

namespace customization {

// A bold label (a heading); name may be empty.
QLabel* HeadingLabel(QWidget* parent, const QString& name, const QString& text);
// The larger heading lblHeading at the top of an editor laid out in twips, wrapped to its width.
QLabel* EditorHeading(QWidget* form, const QString& text, int left, int top, int width);
QLabel* PlainLabel(QWidget* parent, const QString& text);
// A hint in the window's colour for disabled text, wrapped to its width unless wrap is false.
QLabel* NoteLabel(QWidget* parent, const QString& text, bool wrap = true);

// A radio button of the group at that index.
QAbstractButton* AddOption(platform::ui::OptionGroup* group, QWidget* parent, int16_t index, const QString& caption);
// A labelled row of options in a grid: the label in column 0, the options from column 1 on, in index order.
platform::ui::OptionGroup* OptionRow(QObject* form, QWidget* parent, QGridLayout* grid, int row, const QString& label,
                                     const QString& name, const QStringList& captions);

// A text box of at most maxLength characters; selectOnFocus: it selects its whole text on focus.
QLineEdit* TextBox(QWidget* parent, const QString& name, int maxLength, bool selectOnFocus = true);
// The same that takes digits and backspace only, and the locale's decimal separator once when decimals.
QLineEdit* NumberBox(QWidget* parent, const QString& name, int maxLength, bool decimals);

} // namespace customization
