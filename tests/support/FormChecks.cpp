/*
 * Drives a shown form with synthetic mouse and key events, or measures its geometry and focus, and
 * reports what goes wrong as lines of text. The small helpers name widgets and send events; the
 * checks act through them and then read back the focus, the chosen option or the remembered value.
 * The focus checks rely on QApplication::focusWidget(), so the form must be shown in an active
 * window. An empty result also comes back when there was nothing to check, such as a form without
 * Tab stops. The two keyboard checks put the focus back at the end, but options chosen on the way
 * stay as they ended.
 */
#include "tests/support/FormChecks.h"

#include "platform/ui/Form.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/TabOrder.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace testsupport {

namespace {

// Falls back to the class name, so that a fault about an unnamed widget still says what kind it
// is.
QString NameOf(const QObject* object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}

// Position first, then size: a 50 by 20 rectangle at x 3, y 4 reads "3,4 50x20".
QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Inside a scrolled view a control may lie out of sight on purpose.
bool InScrolledView(const QWidget* control, const QWidget* top)
{
    // The walk stops before top. A QMdiArea is itself a QAbstractScrollArea, so going on past a
    // window that stands in one would count all its controls as scrolled.
    for (const QWidget* w = control->parentWidget(); w && w != top; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w)) {
            return true;
        }
    }
    return false;
}

// Delivers the event at once, without the event queue, to this very control, whatever widget lies
// at that point on the screen.
void SendMouse(QWidget* control, QEvent::Type type, QPointF at)
{
    // The buttons held after the event: a release no longer includes the left button, a press or
    // double click does.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(control, &event);
}

// isVisibleTo(form) asks whether the control would show if the form did, so it doesn't depend on
// the form's own window being visible. isEnabled() is also false when a parent is disabled.
bool Reachable(const QWidget* control, const QWidget* form)
{
    return control->isVisibleTo(form) && control->isEnabled();
}

// Also serves as a snapshot: DoubleClickProblems compares two of these texts to see whether a
// group changed. A group that remembers nothing for the form prints -1 as its remembered value.
QString Describe(const platform::ui::OptionGroup* group)
{
    const int16_t* remembered = group->remembered();
    return QStringLiteral("%1 shows %2, remembers %3")
        .arg(NameOf(group))
        .arg(group->chosen())
        .arg(remembered ? *remembered : -1);
}

// Six pixels in from the left and halfway down, where a check box or radio button usually has its
// indicator in a left-to-right layout; the middle of a wide one may lie beyond its text and not
// answer.
void SendMouse(QWidget* control, QEvent::Type type)
{
    SendMouse(control, type, QPointF(6, control->height() / 2.0));
}

} // namespace

void MouseClick(QWidget* control)
{
    SendMouse(control, QEvent::MouseButtonPress);
    SendMouse(control, QEvent::MouseButtonRelease);
}

void MouseClickAt(QWidget* control, QPoint at)
{
    SendMouse(control, QEvent::MouseButtonPress, at);
    SendMouse(control, QEvent::MouseButtonRelease, at);
}

// The first click takes full effect before the double click arrives, and the double click event
// stands in place of a second press. A handler therefore sees the option already clicked once.
void MouseDoubleClick(QWidget* control)
{
    MouseClick(control);
    SendMouse(control, QEvent::MouseButtonDblClick);
    SendMouse(control, QEvent::MouseButtonRelease);
}

// The release goes to the same control even when the press moved the focus, so the control must
// outlive its own key press. Pending events are run before returning, so that callers can read the
// new focus straight away.
void PressKey(QWidget* control, int key, Qt::KeyboardModifiers modifiers)
{
    // Tab comes with its character, which a box that keeps the key types.
    const QString text = key == Qt::Key_Tab ? QStringLiteral("\t") : QString();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(control, &release);
    QApplication::processEvents();
}

// Looks up the expected neighbour in the Tab order before each press and compares it with where
// the focus lands. The first fault ends the check.
QStringList TabRoundProblems(platform::ui::Form* form)
{
    QStringList faults;
    const QList<QWidget*> stops = platform::ui::TabStops(form);
    if (stops.isEmpty()) {
        return faults;
    }
    QWidget* const before = QApplication::focusWidget();
    QWidget* const first = stops.first();
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (const bool forward : {true, false}) {
        const QString key = forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab");
        // Set once a press lands on the first stop again. The step limit ends a round that never
        // does: with 3 stops at the start, at most 9 presses are made in each direction, which
        // leaves room for controls that appear on the way.
        bool back = false;
        // Controls may show or hide as the focus passes: the next one is looked for in what stands now.
        for (qsizetype step = 0; step <= 2 * stops.size() + 2 && !back; ++step) {
            QWidget* at = QApplication::focusWidget();
            const QList<QWidget*> now = platform::ui::TabStops(form);
            const qsizetype index = now.indexOf(at);
            if (index < 0) {
                faults << QStringLiteral("%1 reached %2, outside the form's Tab order")
                              .arg(key, at ? NameOf(at) : QStringLiteral("nothing"));
                break;
            }
            // Worked out before the press, which may change the list. With 4 stops, Tab from index
            // 3 expects 0 and Shift+Tab from index 0 expects (0 + 3) % 4 = 3; adding size - 1
            // instead of subtracting 1 keeps the remainder from going negative. A single stop
            // expects itself.
            QWidget* expected = now.at((index + (forward ? 1 : now.size() - 1)) % now.size());
            if (forward) {
                PressKey(at, Qt::Key_Tab);
            } else {
                PressKey(at, Qt::Key_Backtab, Qt::ShiftModifier);
            }
            QWidget* next = QApplication::focusWidget();
            if (next != expected) {
                faults << QStringLiteral("%1 from %2 went to %3, not to %4")
                              .arg(key, NameOf(at), next ? NameOf(next) : QStringLiteral("nothing"), NameOf(expected));
                break;
            }
            back = next == first;
        }
        // No fault and no return means the step limit ran out.
        if (!back && faults.isEmpty()) {
            faults << key + QStringLiteral(" never came back to ") + NameOf(first);
        }
        // The Shift+Tab round starts from wherever the Tab round ended, so it makes sense only
        // when that one came back to the first stop.
        if (!faults.isEmpty()) {
            break;
        }
    }
    // Focus that was outside the form, or on a control hidden since, is not restored.
    if (before && form->isAncestorOf(before) && before->isVisible()) {
        before->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    return faults;
}

namespace {

// The option of the group that the first arrow key to move the focus on from the option goes to; nullptr
// when none moves it.
QAbstractButton* ArrowOn(QAbstractButton* option, const QButtonGroup* group)
{
    for (const int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) {
        // Set again for each key, because the key before may have moved the focus out of the
        // group.
        option->setFocus(Qt::OtherFocusReason);
        PressKey(option, key);
        auto* now = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (now && now != option && group->buttons().contains(now)) {
            return now;
        }
    }
    return nullptr;
}

} // namespace

// Works group by group: first gets an option chosen, then enters the group by Tab from both sides,
// then moves on by arrow and Space. A group whose chosen option can't be reached is skipped.
QStringList OptionKeyProblems(platform::ui::Form* form)
{
    QStringList faults;
    QWidget* const before = QApplication::focusWidget();
    for (QButtonGroup* group : form->findChildren<QButtonGroup*>()) {
        // Null for a plain button group; the checks on the remembered value are then left out.
        auto* options = qobject_cast<platform::ui::OptionGroup*>(group->parent());
        const QString name = NameOf(options ? static_cast<QObject*>(options) : group);
        QList<QAbstractButton*> reachable;
        for (QAbstractButton* option : group->buttons()) {
            if (Reachable(option, form) && option->focusPolicy() != Qt::NoFocus) {
                reachable << option;
            }
        }
        if (!group->exclusive() || reachable.size() < 2) {
            continue;
        }
        // A pointer, not a copy, so chosenFaults reads the value as it stands at each call.
        const int16_t* remembered = options ? options->remembered() : nullptr;
        // The option, its group and the remembered index must all agree. If the arrow went to
        // option 2 while 1 is remembered, that is a fault even though the right button shows as
        // checked.
        auto chosenFaults = [&](const QString& how, QAbstractButton* moved) {
            if (!moved->isChecked() || group->checkedButton() != moved ||
                (remembered && *remembered != options->indexOf(moved))) {
                faults << QStringLiteral("%1: %2 left %3 chosen%4")
                              .arg(name, how,
                                   group->checkedButton() ? NameOf(group->checkedButton()) : QStringLiteral("nothing"),
                                   remembered ? QStringLiteral(", %1 remembered").arg(*remembered) : QString());
            }
        };
        if (!group->checkedButton()) {
            // With nothing chosen, an arrow chooses the option it moves to.
            if (QAbstractButton* moved = ArrowOn(reachable.first(), group)) {
                chosenFaults(QStringLiteral("with no choice, an arrow to ") + NameOf(moved), moved);
            }
            // Reached when no arrow moved the focus or the arrow moved it without choosing. The
            // checks below need a chosen option; index 1 exists because smaller groups were
            // skipped.
            if (!group->checkedButton()) {
                MouseClick(reachable.at(1));
            }
        }
        QAbstractButton* chosen = group->checkedButton();
        if (!chosen || !Reachable(chosen, form)) {
            continue;
        }
        const QList<QWidget*> stops = platform::ui::TabStops(form);
        const qsizetype at = stops.indexOf(chosen);
        if (at < 0) {
            faults << QStringLiteral("%1: Tab never stops at its chosen option %2").arg(name, NameOf(chosen));
            continue;
        }
        const qsizetype n = stops.size();
        for (const bool forward : {true, false}) {
            // The stop before the chosen one for Tab, the one after it for Shift+Tab, wrapping
            // round: with 5 stops and the chosen option at 0, Tab starts from 4 and Shift+Tab from
            // 1.
            QWidget* from = stops.at((at + (forward ? n - 1 : 1)) % n);
            if (n < 2 || from == chosen) {
                break;
            }
            from->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            if (forward) {
                PressKey(from, Qt::Key_Tab);
            } else {
                PressKey(from, Qt::Key_Backtab, Qt::ShiftModifier);
            }
            if (QApplication::focusWidget() != chosen) {
                faults << QStringLiteral("%1: %2 from %3 went to %4, not to the chosen %5")
                              .arg(name, forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab"), NameOf(from),
                                   QApplication::focusWidget() ? NameOf(QApplication::focusWidget())
                                                               : QStringLiteral("nothing"),
                                   NameOf(chosen));
            }
        }
        QAbstractButton* moved = ArrowOn(chosen, group);
        if (!moved) {
            faults << QStringLiteral("%1: no arrow key moves on from %2").arg(name, NameOf(chosen));
            continue;
        }
        // Space makes the choice where the arrow only moved the focus, and leaves an option that
        // the arrow already chose as it is.
        PressKey(moved, Qt::Key_Space);
        chosenFaults(QStringLiteral("an arrow to %1 and Space").arg(NameOf(moved)), moved);
    }
    if (before && form->isAncestorOf(before) && before->isVisible()) {
        before->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    return faults;
}

QStringList OutOfBounds(const platform::ui::Form* form, QSize client)
{
    QStringList faults;
    const QWidget* outer = form->outerWindow();
    // A top-level window counts with its title bar and borders. A child is measured by its
    // geometry in its parent's coordinates.
    const QRect window = outer->isWindow() ? outer->frameGeometry() : outer->geometry();
    if (!QRect(QPoint(0, 0), client).contains(window)) {
        faults
            << QStringLiteral("window %1 outside %2x%3").arg(Describe(window)).arg(client.width()).arg(client.height());
    }
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        // Other kinds of button, such as tool buttons, are not measured.
        const bool control = qobject_cast<const QPushButton*>(button) || qobject_cast<const QCheckBox*>(button) ||
                             qobject_cast<const QRadioButton*>(button);
        if (!control || !button->isVisibleTo(form) || InScrolledView(button, outer)) {
            continue;
        }
        // Every parent up to the window must show the whole button.
        QRect place = button->rect();
        // At the top of each turn the rectangle is in w's own coordinates, and adding w's position
        // gives it in the parent's. A button 80 wide at x 10 in a box 85 wide ends at 90 and is
        // cut off. The walk ends at the outer window, whose own place was checked above.
        for (const QWidget* w = button; w != outer && w->parentWidget(); w = w->parentWidget()) {
            place.translate(w->pos());
            const QWidget* parent = w->parentWidget();
            if (!parent->rect().contains(place)) {
                faults << QStringLiteral("%1 at %2 cut off by %3 (%4x%5)")
                              .arg(NameOf(button), Describe(place), NameOf(parent))
                              .arg(parent->width())
                              .arg(parent->height());
                // One fault a button, naming the innermost parent that cuts it.
                break;
            }
        }
    }
    return faults;
}

// Checks from the outside in, the active window, then the active child, then the focus, and
// returns the first that is wrong. Pending events are run first, so that an activation still
// queued counts.
QString FocusProblem(const platform::ui::Form* form)
{
    QApplication::processEvents();
    const QWidget* outer = form->outerWindow();
    if (QApplication::activeWindow() != outer->window()) {
        return QStringLiteral("the active window is %1")
            .arg(QApplication::activeWindow() ? NameOf(QApplication::activeWindow()) : QStringLiteral("none"));
    }
    if (const QMdiSubWindow* sub = form->subWindow(); sub && sub->mdiArea()->activeSubWindow() != sub) {
        const QMdiSubWindow* active = sub->mdiArea()->activeSubWindow();
        return QStringLiteral("the active child is %1").arg(active ? NameOf(active) : QStringLiteral("none"));
    }
    const QWidget* focus = QApplication::focusWidget();
    // The form itself holding the focus passes too.
    if (!focus || (focus != form && !form->isAncestorOf(focus))) {
        return QStringLiteral("the focus is on %1").arg(focus ? NameOf(focus) : QStringLiteral("nothing"));
    }
    return {};
}

QStringList DoubleClickProblems(platform::ui::Form* form)
{
    // The groups that remember their choice for the form: what they show and what they remember must
    // agree, and a double click on an option leaves its group with neither.
    QStringList faults;
    const QList<platform::ui::OptionGroup*> groups = form->findChildren<platform::ui::OptionGroup*>();
    for (platform::ui::OptionGroup* group : groups) {
        // Skipping these groups also keeps the remembered pointer from being null where it is read
        // below.
        if (!group->remembered()) {
            continue;
        }
        for (QAbstractButton* option : form->findChildren<QAbstractButton*>()) {
            if (group->indexOf(option) < 0) {
                continue;
            }
            for (const bool chosenFirst : {false, true}) {
                // Asked again on each pass, since an earlier double click may have hidden or
                // disabled the option.
                if (!Reachable(option, form)) {
                    break;
                }
                if (chosenFirst) {
                    MouseClick(option);
                    // A click that doesn't choose the option leaves no chosen state to test.
                    if (!option->isChecked()) {
                        continue;
                    }
                }
                MouseDoubleClick(option);
                QApplication::processEvents();
                // Zero is a valid option index, so only a negative value means no choice.
                if (group->chosen() >= 0 || *group->remembered() >= 0) {
                    faults << QStringLiteral("%1 double-clicked%2: %3")
                                  .arg(NameOf(option), chosenFirst ? " when chosen" : "", Describe(group));
                }
            }
        }
    }
    // Labels that answer clicks for their option (a colour's name).
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (!label->property("answersClicks").toBool()) {
            continue;
        }
        for (const bool chosenFirst : {false, true}) {
            if (!Reachable(label, form)) {
                break;
            }
            QStringList before;
            // Nothing here tells which group a label belongs to, so all of them are recorded, in
            // the order of groups, and compared by index afterwards.
            for (const platform::ui::OptionGroup* group : groups) {
                before << Describe(group);
            }
            if (chosenFirst) {
                MouseClick(label);
            }
            MouseDoubleClick(label);
            QApplication::processEvents();
            for (qsizetype g = 0; g < groups.size(); ++g) {
                const platform::ui::OptionGroup* group = groups.at(g);
                // The label's own group ends with no choice; the others keep theirs.
                const bool changed = Describe(group) != before.at(g);
                // A group going from 2 shown and remembered to -1 for both passes, and so does one
                // that stays at 2. Going from 2 to 1 is a fault even if both values agree, because
                // the group changed and still has a choice.
                if (group->remembered() &&
                    (group->chosen() != *group->remembered() || (changed && group->chosen() >= 0))) {
                    faults << QStringLiteral("%1 double-clicked%2: %3")
                                  .arg(NameOf(label), chosenFirst ? " when chosen" : "", Describe(group));
                }
            }
        }
    }
    return faults;
}

} // namespace testsupport
