#pragma once

// Option frames of the item step forms: captioned options in screen order, in one column or more, with
// the "other..." option's text box lying over its caption while that option is chosen.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class QGroupBox;
class QLineEdit;
class QWidget;

namespace platform::ui {
class OptionGroup;
}

namespace items {

// A click on the chosen option changes nothing; a double click clears the group (ToggleOptionWithOther);
// `remembered` is the form's index of the group. other: the "other..." index, -1 for none.
platform::ui::OptionGroup* OptionFrame(QWidget* form, QGroupBox* frame, const QString& name,
                                       const QStringList& captions, const std::vector<int16_t>& order, int16_t other,
                                       QLineEdit* otherBox, int16_t* remembered, int rows = 0);

std::vector<int16_t> InIndexOrder(int count);

// A stored choice set as a click would set it; the "other..." box gets the stored text first.
void ChooseStored(platform::ui::OptionGroup* group, int16_t stored, QLineEdit* otherBox, int16_t other,
                  const QString& text);

// Digits and backspace; with decimals also the locale's decimal separator, once.
void NumericOnly(QLineEdit* box, bool decimals);

} // namespace items
