#pragma once

#include <QString>

namespace platform::ui {

// Blanks are spaces only: tabs and line breaks that were typed stay.
QString TrimBlanks(const QString& text);           // blanks removed at both ends
QString WithoutLeadingBlanks(const QString& text); // blanks removed at the start
bool IsBlank(const QString& text);                 // empty, or nothing but blanks

} // namespace platform::ui
