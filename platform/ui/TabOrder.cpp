#include "platform/ui/TabOrder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>

namespace platform::ui {

namespace {

// A control the focus stops at; its own parts (a spin box's text, a grid's cells) are not visited.
bool TakesFocus(const QWidget* widget)
{
    return widget->focusPolicy() != Qt::NoFocus && !widget->focusProxy();
}

bool HoldsFocusTaker(const QWidget* widget)
{
    const QList<QWidget*> inside = widget->findChildren<QWidget*>();
    return std::any_of(inside.cbegin(), inside.cend(),
                       [](const QWidget* w) { return !w->isWindow() && TakesFocus(w); });
}

struct Unit {
    QWidget* widget;
    QRect place;
    bool takesNoFocus = false; // a label or picture: it only shows where the rows and columns run
};

// Rows of a frame whose controls overlap: a control whose top lies above the middle of the row's first
// control stands in that row; a row reads left to right.
void SortByRows(QList<Unit>& units)
{
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        return a.place.top() != b.place.top() ? a.place.top() < b.place.top() : a.place.left() < b.place.left();
    });
    for (qsizetype first = 0; first < units.size();) {
        const int middle = units.at(first).place.center().y();
        qsizetype end = first + 1;
        while (end < units.size() && units.at(end).place.top() < middle) {
            ++end;
        }
        std::stable_sort(units.begin() + first, units.begin() + end, [](const Unit& a, const Unit& b) {
            return a.place.left() != b.place.left() ? a.place.left() < b.place.left() : a.place.top() < b.place.top();
        });
        first = end;
    }
}

// The controls split where an empty band runs across all of them: into rows top to bottom (a band from
// side to side) or into columns left to right (a band from top to bottom). Labels take part, so a label
// and its box stand in one row.
QList<QList<Unit>> SplitAlong(const QList<Unit>& units, bool columns)
{
    auto from = [columns](const Unit& u) { return columns ? u.place.left() : u.place.top(); };
    auto to = [columns](const Unit& u) {
        return columns ? u.place.left() + std::max(1, u.place.width()) : u.place.top() + std::max(1, u.place.height());
    };
    QList<Unit> sorted = units;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Unit& a, const Unit& b) { return from(a) < from(b); });
    QList<QList<Unit>> parts;
    int end = 0;
    for (const Unit& unit : sorted) {
        if (parts.isEmpty() || from(unit) >= end) {
            parts.append(QList<Unit>());
            end = to(unit);
        }
        parts.last() << unit;
        end = std::max(end, to(unit));
    }
    return parts;
}

// Two sets of controls side by side stand in the same rows when every row of each is a row of both
// together: a label column and its boxes, the columns of a grid. Blocks of their own (fields beside a
// column of buttons) break each other's rows.
bool RowsLineUp(const QList<Unit>& left, const QList<Unit>& right)
{
    const QList<QList<Unit>> together = SplitAlong(left + right, false);
    for (const QList<Unit>* side : {&left, &right}) {
        std::set<const QWidget*> members;
        for (const Unit& unit : *side) {
            members.insert(unit.widget);
        }
        const auto rowsHolding = std::count_if(together.cbegin(), together.cend(), [&members](const QList<Unit>& row) {
            return std::any_of(row.cbegin(), row.cend(), [&members](const Unit& u) { return members.count(u.widget); });
        });
        if (rowsHolding != SplitAlong(*side, false).size()) {
            return false;
        }
    }
    return true;
}

// The blocks that stand side by side, left to right: the columns between the top-to-bottom bands, those
// whose rows line up taken together.
QList<QList<Unit>> SideBySide(const QList<Unit>& units)
{
    QList<QList<Unit>> blocks;
    for (const QList<Unit>& column : SplitAlong(units, true)) {
        if (!blocks.isEmpty() && RowsLineUp(blocks.last(), column)) {
            blocks.last() << column;
        } else {
            blocks << column;
        }
    }
    return blocks;
}

// Blocks side by side are gone through one after the other, each top to bottom; else rows top to bottom,
// where consecutive rows that together form blocks side by side count as one part (the rows of two
// blocks that happen to leave a band across both do not make the order zigzag between them).
void SortByScreen(QList<Unit>& units)
{
    if (units.size() < 2) {
        return;
    }
    QList<QList<Unit>> parts = SideBySide(units);
    if (parts.size() < 2) {
        parts.clear();
        for (const QList<Unit>& row : SplitAlong(units, false)) {
            if (!parts.isEmpty() && SideBySide(parts.last() + row).size() >= 2) {
                parts.last() << row;
            } else {
                parts << row;
            }
        }
    }
    if (parts.size() < 2) {
        SortByRows(units);
        return;
    }
    units.clear();
    for (QList<Unit> part : parts) {
        SortByScreen(part);
        units << part;
    }
}

QRect PlaceIn(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// standingOver: controls of an outer frame that stand over this one (a check box laid over a tab page)
// and take their turn among its controls, where they stand.
void Collect(const QWidget* frame, const QWidget* window, QList<QWidget*>& order, const QList<Unit>& standingOver = {})
{
    QList<Unit> shown = standingOver;
    QList<Unit> hidden;
    for (QObject* object : frame->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow()) {
            continue;
        }
        const bool visible = child->isVisibleTo(window);
        if (!TakesFocus(child) && !HoldsFocusTaker(child)) {
            if (visible && !child->size().isEmpty()) {
                shown << Unit{child, PlaceIn(child, window), true};
            }
            continue;
        }
        (visible ? shown : hidden) << Unit{child, PlaceIn(child, window)};
    }
    // What stands wholly over a frame of controls goes in with them.
    std::map<QWidget*, QList<Unit>> overFrame;
    std::set<const QWidget*> standsOverAFrame;
    for (const Unit& host : shown) {
        if (host.takesNoFocus || TakesFocus(host.widget)) {
            continue;
        }
        for (const Unit& unit : shown) {
            if (unit.widget != host.widget && !unit.widget->isAncestorOf(host.widget) &&
                host.place.contains(unit.place) && !overFrame.count(unit.widget)) {
                overFrame[host.widget] << unit;
                standsOverAFrame.insert(unit.widget);
            }
        }
    }
    QList<Unit> own;
    for (const Unit& unit : shown) {
        if (!standsOverAFrame.count(unit.widget)) {
            own << unit;
        }
    }
    SortByScreen(own);
    for (const QList<Unit>* units : {&own, &hidden}) {
        for (const Unit& unit : *units) {
            if (unit.takesNoFocus) {
                continue;
            }
            if (TakesFocus(unit.widget)) {
                order << unit.widget;
                // A frame with a check box of its own holds controls too.
                if (!qobject_cast<QGroupBox*>(unit.widget)) {
                    continue;
                }
            }
            const auto found = overFrame.find(unit.widget);
            Collect(unit.widget, window, order, found == overFrame.end() ? QList<Unit>() : found->second);
        }
    }
}

// The options of the exclusive group the control is one of (a button group, or auto-exclusive options of
// one frame); empty for any other control.
QList<QAbstractButton*> OptionsOfGroup(const QWidget* control)
{
    const auto* option = qobject_cast<const QAbstractButton*>(control);
    if (!option || !option->isCheckable()) {
        return {};
    }
    if (QButtonGroup* group = option->group()) {
        return group->exclusive() ? group->buttons() : QList<QAbstractButton*>();
    }
    QList<QAbstractButton*> options;
    if (option->autoExclusive() && option->parentWidget()) {
        for (QObject* object : option->parentWidget()->children()) {
            auto* sibling = qobject_cast<QAbstractButton*>(object);
            if (sibling && sibling->isCheckable() && sibling->autoExclusive() && !sibling->group()) {
                options << sibling;
            }
        }
    }
    return options;
}

bool IsOneOf(const QList<QAbstractButton*>& options, const QWidget* control)
{
    return std::any_of(options.cbegin(), options.cend(), [control](const QAbstractButton* o) { return o == control; });
}

bool Reachable(const QWidget* control, const QWidget* window)
{
    return control->isVisibleTo(window) && control->isEnabled();
}

// Qt takes the Tab key from every option of a group but the one last focused, so any focus will do for
// an option; the group's entry decides which one Tab stops at.
bool StopsAtByTab(const QWidget* control, const QWidget* window)
{
    return Reachable(control, window) && (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

QWidget* EntryOf(const QList<QAbstractButton*>& options, const QList<QWidget*>& order, const QWidget* window)
{
    for (QAbstractButton* option : options) {
        if (option->isChecked() && Reachable(option, window) && option->focusPolicy() != Qt::NoFocus) {
            return option;
        }
    }
    for (QWidget* control : order) {
        if (IsOneOf(options, control) && Reachable(control, window) && control->focusPolicy() != Qt::NoFocus) {
            return control;
        }
    }
    return nullptr;
}

// A control Tab stops at: shown, enabled and taking the focus by Tab; of a group of options, only the one
// it enters the group at.
bool IsTabStop(QWidget* control, const QWidget* window, const QList<QWidget*>& order)
{
    const QList<QAbstractButton*> options = OptionsOfGroup(control);
    if (options.size() < 2) {
        return StopsAtByTab(control, window);
    }
    return EntryOf(options, order, window) == control;
}

} // namespace

QList<QWidget*> ScreenOrder(const QWidget* window)
{
    QList<QWidget*> order;
    if (window) {
        Collect(window, window, order);
    }
    return order;
}

QList<QWidget*> TabStops(const QWidget* window)
{
    const QList<QWidget*> order = ScreenOrder(window);
    QList<QWidget*> stops;
    for (QWidget* control : order) {
        if (IsTabStop(control, window, order)) {
            stops << control;
        }
    }
    return stops;
}

QWidget* NextTabStop(const QWidget* window, const QWidget* from, bool forward)
{
    const QList<QWidget*> order = ScreenOrder(window);
    if (order.isEmpty()) {
        return nullptr;
    }
    // The control itself, or the one it is a part of (the text of a spin box).
    qsizetype at = -1;
    for (const QWidget* w = from; w && w != window && at < 0; w = w->parentWidget()) {
        at = order.indexOf(const_cast<QWidget*>(w));
    }
    // Tab leaves a group of options, whichever of them has the focus.
    const QList<QAbstractButton*> ownGroup = at >= 0 ? OptionsOfGroup(order.at(at)) : QList<QAbstractButton*>();
    const qsizetype n = order.size();
    if (at < 0) {
        at = forward ? n - 1 : 0; // from outside: the first (last) stop
    }
    for (qsizetype step = 1; step <= n; ++step) {
        QWidget* candidate = order.at(((forward ? at + step : at - step) % n + n) % n);
        if (!IsOneOf(ownGroup, candidate) && IsTabStop(candidate, window, order)) {
            return candidate;
        }
    }
    return ownGroup.size() >= 2 ? EntryOf(ownGroup, order, window) : nullptr;
}

} // namespace platform::ui
