#include "platform/ui/OptionGroup.h"

#include "platform/ui/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace platform::ui {

QString Tag(const QObject* object)
{
    return object ? object->property("Tag").toString() : QString();
}

void SetTag(QObject* object, const QString& tag)
{
    if (object) {
        object->setProperty("Tag", tag);
    }
}

void SetOptionValue(QAbstractButton* option, bool value)
{
    if (!option || option->isChecked() == value) {
        return;
    }
    if (value) {
        option->setChecked(true);
        return;
    }
    // Qt refuses to uncheck the checked button of an exclusive group; lift the rule for the step.
    if (QButtonGroup* group = option->group(); group && group->exclusive()) {
        group->setExclusive(false);
        option->setChecked(false);
        group->setExclusive(true);
    } else if (option->autoExclusive()) {
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    } else {
        option->setChecked(false);
    }
}

void ToggleOptionWithOther(QAbstractButton* option, int16_t index, bool show, QWidget* companion, int16_t& remembered)
{
    // A double click always ends with no choice: its first click may have cleared the option chosen
    // before, and remembering that option again would keep a value that no option shows.
    if (index == remembered || !show) {
        remembered = -1;
        SetOptionValue(option, false);
    } else {
        remembered = index;
    }
    if (!companion) {
        return;
    }
    if (Tag(option) == QLatin1String("other")) {
        companion->setVisible(show);
        if (!companion->isHidden()) {
            companion->setFocus(Qt::OtherFocusReason);
        }
    } else {
        companion->setVisible(false);
    }
}

// Watches the focus entering a set of options, and a click on their frame (a group box of their own).
class ChosenEntry : public QObject {
public:
    ChosenEntry(QObject* parent, std::function<QAbstractButton*()> chosen) : QObject(parent), chosen_(std::move(chosen))
    {
    }
    void add(QAbstractButton* option)
    {
        options_.append(option);
        option->installEventFilter(this);
        if (auto* frame = qobject_cast<QGroupBox*>(option->parentWidget()); frame && frame != frame_) {
            frame_ = frame;
            frame->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == frame_ && event->type() == QEvent::MouseButtonPress) {
            if (QAbstractButton* chosen = Takes(chosen_())) {
                chosen->setFocus(Qt::MouseFocusReason);
            }
            return false;
        }
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* option = qobject_cast<QAbstractButton*>(watched);
        if (!option || !Holds(option)) {
            return false;
        }
        // Space chooses the option it is pressed on; on the chosen option it keeps the choice (an arrow
        // key moved the choice there already), also where a click on the chosen option would clear it.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && option == chosen_()) {
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            inside_ = Holds(QApplication::focusWidget());
        } else if (event->type() == QEvent::FocusIn) {
            const bool entered = !inside_;
            inside_ = true;
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            QAbstractButton* chosen = Takes(chosen_());
            // A click on an option takes the focus with it; every other way in goes to the chosen one.
            if (entered && reason != Qt::MouseFocusReason && chosen && chosen != option) {
                chosen->setFocus(reason);
            }
        }
        return false;
    }

private:
    bool Holds(const QObject* widget) const
    {
        return widget && std::any_of(options_.begin(), options_.end(),
                                     [widget](const QPointer<QAbstractButton>& option) { return option == widget; });
    }
    // The chosen option when it can take the focus.
    QAbstractButton* Takes(QAbstractButton* option) const
    {
        return option && Holds(option) && option->isEnabled() && option->isVisible() &&
                       option->focusPolicy() != Qt::NoFocus
                   ? option
                   : nullptr;
    }

    std::function<QAbstractButton*()> chosen_;
    QList<QPointer<QAbstractButton>> options_;
    QPointer<QObject> frame_; // a group box, watched while it lives
    bool inside_ = false;
};

void EnterOptionsAtChosen(const QList<QAbstractButton*>& options, std::function<QAbstractButton*()> chosen)
{
    if (options.isEmpty() || !options.first()) {
        return;
    }
    auto* entry = new ChosenEntry(options.first(), std::move(chosen));
    for (QAbstractButton* option : options) {
        entry->add(option);
    }
}

// ---------------------------------------------------------------------------------------------

OptionGroup::OptionGroup(const QString& name, ClickOnChosen mode, QObject* parent)
    : QObject(parent), name_(name), mode_(mode), group_(new QButtonGroup(this)),
      entry_(new ChosenEntry(this, [this] { return option(chosen()); }))
{
    setObjectName(name);
    group_->setExclusive(true);
}

void OptionGroup::add(QAbstractButton* option, int16_t index)
{
    options_[index] = option;
    if (!name_.isEmpty()) {
        option->setObjectName(ControlName(name_, index));
    }
    option->setCheckable(true);
    group_->addButton(option, index);
    option->installEventFilter(this);
    entry_->add(option);
    connect(option, &QAbstractButton::pressed, this, [this, option] {
        pressed_ = option;
        pressedWasChecked_ = option->isChecked();
    });
    connect(option, &QAbstractButton::clicked, this, [this, option, index] {
        const bool wasChosen = pressed_ == option && pressedWasChecked_;
        pressed_ = nullptr;
        if (wasChosen && mode_ == ClickOnChosen::Ignore) {
            return;
        }
        raiseClick(index);
    });
}

QAbstractButton* OptionGroup::option(int16_t index) const
{
    const auto it = options_.find(index);
    return it == options_.end() ? nullptr : it->second.data();
}

int16_t OptionGroup::indexOf(const QAbstractButton* option) const
{
    for (const auto& [index, button] : options_) {
        if (button == option) {
            return index;
        }
    }
    return -1;
}

bool OptionGroup::contains(int16_t index) const
{
    return options_.count(index) != 0;
}

int16_t OptionGroup::chosen() const
{
    for (const auto& [index, button] : options_) {
        if (button && button->isChecked()) {
            return index;
        }
    }
    return -1;
}

void OptionGroup::choose(int16_t index)
{
    QAbstractButton* button = option(index);
    if (!button || button->isChecked()) {
        return;
    }
    button->setChecked(true);
    raiseClick(index);
}

void OptionGroup::clear()
{
    for (const auto& entry : options_) {
        SetOptionValue(entry.second.data(), false);
    }
}

void OptionGroup::useToggleWithOther(int16_t* remembered, QWidget* companion)
{
    toggle_ = remembered != nullptr;
    remembered_ = remembered;
    companion_ = companion;
}

void OptionGroup::raiseClick(int16_t index)
{
    if (toggle_) {
        ToggleOptionWithOther(option(index), index, true, companion_.data(), *remembered_);
    }
    emit Click(index);
}

void OptionGroup::raiseDblClick(int16_t index)
{
    if (toggle_) {
        ToggleOptionWithOther(option(index), index, false, companion_.data(), *remembered_);
    }
    emit DblClick(index);
}

namespace {

bool IsArrowKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

} // namespace

bool OptionGroup::arrowFromUnchosen(QAbstractButton* from, QKeyEvent* key)
{
    // Qt moves only the focus from an option that is not chosen; an arrow chooses the option it moves to
    // wherever it starts, as it does from the chosen one. The key goes to the option as Qt delivers it
    // (past this filter), and its accepted state carries on the key's way to the parents as usual.
    static_cast<QObject*>(from)->event(key);
    auto* to = qobject_cast<QAbstractButton*>(from->window()->focusWidget());
    if (to && to != from && indexOf(to) >= 0 && !to->isChecked() && to->isEnabled()) {
        to->click();
        // As from the chosen option: the focus stays on the option, also where its click showed a box.
        const bool back = key->key() == Qt::Key_Up || key->key() == Qt::Key_Left;
        to->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    }
    return true;
}

bool OptionGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (IsArrowKey(key->key()) && !(key->modifiers() & ~Qt::KeypadModifier) && button && !button->isChecked() &&
            indexOf(button) >= 0) {
            return arrowFromUnchosen(button, key);
        }
    }
    // The second press of a double click is the DblClick and no further Click.
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* button = qobject_cast<QAbstractButton*>(watched);
        const int16_t index = indexOf(button);
        if (index >= 0 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && button->isEnabled()) {
            raiseDblClick(index);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform::ui
