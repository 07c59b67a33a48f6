#pragma once

// The quantity line of the item steps: its check on Next and its stored number.

#include <QString>

#include <cstdint>

class QWidget;

namespace items {

// The value of a quantity text: its leading number ("." the decimal point, 0 when there is none).
double QuantityValue(const QString& text);
// The stored number: the value rounded halves to even; a value beyond 16 bits gives nothing.
bool QuantityFits(const QString& text);
int16_t QuantityNumber(const QString& text);

// Checks the quantity as Next does: below 0 (or too large to store) is refused with "Qty1" and the line
// "0"; below 1 asks the "Qty1" question. False keeps the form open with the focus on the box.
bool CheckQuantity(const QString& text, QWidget* box);

} // namespace items
