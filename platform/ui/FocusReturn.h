#pragma once

#include <QPointer>
#include <QWidget>

namespace platform::ui {

// The window a dialog or message box opens over: the active window, else the one last active that still
// shows (without a window manager Qt may count no window active while the keys go to one). nullptr when
// none shows.
QWidget* OpeningWindow();

// Held while a dialog or message box is open: when it goes, however the box was closed (a button, Escape,
// its close box), the keyboard focus is back where it was, in the window that opened the box, and that
// window is the active one again, with or without a window manager.
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    QWidget* window() const { return window_.data(); } // the opener, the box's parent

private:
    QPointer<QWidget> control_;
    QPointer<QWidget> window_;
};

// Follows which windows become active, for OpeningWindow; installed once at start-up with the keyboard
// rules.
void TrackActiveWindows();

} // namespace platform::ui
