#include "platform/ui/TabOrder.h"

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

bool IsTabStop(const QWidget* control, const QWidget* window)
{
    return control->isVisibleTo(window) && control->isEnabled() &&
           (control->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

struct Unit {
    QWidget* widget;
    QRect place;
    bool filler = false; // a label or picture: it only shows where the rows and columns run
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

// The controls split where an empty band runs across all of them: into rows top to bottom where a band
// runs from side to side, else into columns left to right (frames side by side); each part is split
// again. Labels take part, so a label and its box stand in one row.
struct Split {
    QList<QList<Unit>> parts;
};

Split SplitAlong(const QList<Unit>& units, bool columns)
{
    auto from = [columns](const Unit& u) { return columns ? u.place.left() : u.place.top(); };
    auto to = [columns](const Unit& u) {
        return columns ? u.place.left() + std::max(1, u.place.width()) : u.place.top() + std::max(1, u.place.height());
    };
    QList<Unit> sorted = units;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Unit& a, const Unit& b) { return from(a) < from(b); });
    Split split;
    int end = 0;
    for (const Unit& unit : sorted) {
        if (split.parts.isEmpty() || from(unit) >= end) {
            split.parts.append(QList<Unit>());
            end = to(unit);
        }
        split.parts.last() << unit;
        end = std::max(end, to(unit));
    }
    return split;
}

void SortByScreen(QList<Unit>& units)
{
    if (units.size() < 2) {
        return;
    }
    const Split rows = SplitAlong(units, false);
    const Split columns = SplitAlong(units, true);
    if (rows.parts.size() < 2 && columns.parts.size() < 2) {
        SortByRows(units);
        return;
    }
    const Split& chosen = rows.parts.size() >= 2 ? rows : columns;
    units.clear();
    for (QList<Unit> part : chosen.parts) {
        SortByScreen(part);
        units << part;
    }
}

QRect PlaceIn(const QWidget* widget, const QWidget* window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// guests: controls of an outer frame that stand over this one (a check box laid over a tab page) and
// take their turn among its controls, where they stand.
void Collect(const QWidget* frame, const QWidget* window, QList<QWidget*>& order, const QList<Unit>& guests = {})
{
    QList<Unit> shown = guests;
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
    std::map<QWidget*, QList<Unit>> lodged;
    std::set<const QWidget*> lodgers;
    for (const Unit& host : shown) {
        if (host.filler || TakesFocus(host.widget)) {
            continue;
        }
        for (const Unit& unit : shown) {
            if (unit.widget != host.widget && !unit.widget->isAncestorOf(host.widget) &&
                host.place.contains(unit.place) && !lodged.count(unit.widget)) {
                lodged[host.widget] << unit;
                lodgers.insert(unit.widget);
            }
        }
    }
    QList<Unit> own;
    for (const Unit& unit : shown) {
        if (!lodgers.count(unit.widget)) {
            own << unit;
        }
    }
    SortByScreen(own);
    for (const QList<Unit>* units : {&own, &hidden}) {
        for (const Unit& unit : *units) {
            if (unit.filler) {
                continue;
            }
            if (TakesFocus(unit.widget)) {
                order << unit.widget;
                // A frame with a check box of its own holds controls too.
                if (!qobject_cast<QGroupBox*>(unit.widget)) {
                    continue;
                }
            }
            const auto found = lodged.find(unit.widget);
            Collect(unit.widget, window, order, found == lodged.end() ? QList<Unit>() : found->second);
        }
    }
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
    QList<QWidget*> stops;
    for (QWidget* control : ScreenOrder(window)) {
        if (IsTabStop(control, window)) {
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
    const qsizetype n = order.size();
    if (at < 0) {
        at = forward ? n - 1 : 0; // from outside: the first (last) stop
    }
    for (qsizetype step = 1; step <= n; ++step) {
        QWidget* candidate = order.at(((forward ? at + step : at - step) % n + n) % n);
        if (IsTabStop(candidate, window)) {
            return candidate;
        }
    }
    return nullptr;
}

} // namespace platform::ui
