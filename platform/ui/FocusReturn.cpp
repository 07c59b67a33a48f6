/*
 * Remembers which windows were active and gives the keyboard focus back after a dialog or message
 * box. An event filter on the application records each activated window in a short history, and
 * OpeningWindow falls back on it when Qt reports neither an active window nor a focused widget.
 * FocusReturn takes note of window and control when built, so it must be built before the box
 * opens and destroyed after it closes.
 */
#include "platform/ui/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QList>

#include <algorithm>

namespace platform::ui {

namespace {

// The windows that were active, the last one last.
QList<QPointer<QWidget>>& ActiveHistory()
{
    static QList<QPointer<QWidget>> history;
    return history;
}

void RememberActive(QWidget* window)
{
    QList<QPointer<QWidget>>& history = ActiveHistory();
    // Dropping destroyed windows and the window's own earlier entry keeps each live window in the
    // list once, at its latest place.
    history.removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
    history.append(window);
    constexpr qsizetype kKept = 16;
    if (history.size() > kKept) {
        history.removeFirst();
    }
}

class ActivationWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate) {
            auto* widget = qobject_cast<QWidget*>(watched);
            // Qt passes this event to child widgets as well, and only top-level windows belong in
            // the history.
            if (widget && widget->isWindow()) {
                RememberActive(widget);
            }
        }
        // Never consumes the event.
        return false;
    }
};

bool CanTakeFocus(const QWidget* control)
{
    return control && control->isVisible() && control->isEnabled();
}

} // namespace

QWidget* OpeningWindow()
{
    if (QWidget* active = QApplication::activeWindow()) {
        return active;
    }
    if (QWidget* focus = QApplication::focusWidget()) {
        return focus->window();
    }
    const QList<QPointer<QWidget>>& history = ActiveHistory();
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        if (*it && (*it)->isVisible()) {
            return it->data();
        }
    }
    return nullptr;
}

void TrackActiveWindows()
{
    static QPointer<ActivationWatch> installed;
    // The pointer clears itself when the application object destroys the filter, so repeated calls
    // install one filter and a later application object gets a new one.
    if (!installed && qApp) {
        installed = new ActivationWatch(qApp);
        qApp->installEventFilter(installed);
    }
}

FocusReturn::FocusReturn() : window_(OpeningWindow())
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus && window_) {
        focus = window_->focusWidget();
    }
    // A focused control in some other window is not taken, as returning to it would bring up the
    // wrong window.
    if (focus && (!window_ || focus->window() == window_)) {
        control_ = focus;
    }
}

FocusReturn::~FocusReturn()
{
    // Both pointers turn null if their widget was destroyed meanwhile. A control that is hidden or
    // disabled by now is passed over in favour of the window's own focus widget, or else the
    // window itself.
    QWidget* window = CanTakeFocus(control_) ? control_->window() : window_.data();
    if (!window || !window->isVisible()) {
        return;
    }
    // Asked even when Qt counts the window active: the box that closed may have left the window system's
    // focus on no window at all.
    window->activateWindow();
    QWidget* target = CanTakeFocus(control_) ? control_.data() : window->focusWidget();
    if (target) {
        target->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        window->setFocus(Qt::ActiveWindowFocusReason);
    }
}

} // namespace platform::ui
