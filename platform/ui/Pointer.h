#pragma once

namespace platform::ui {

// The program-wide mouse pointer. Setting it is absolute: one call to Default undoes any
// number of Hourglass calls.
enum class MousePointer { Default = 0, Hourglass = 11 };

void SetMousePointer(MousePointer pointer);
MousePointer CurrentMousePointer();

// Lets pending window events run once, then returns.
void DoEvents();

} // namespace platform::ui
