#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>

class QButtonGroup;
class QKeyEvent;

namespace platform::ui {

// The free-text Tag every control and form carries (a dynamic property "Tag").
QString Tag(const QObject* object);
void SetTag(QObject* object, const QString& tag);

// Sets an option button's value from code; False may leave its group with no choice.
void SetOptionValue(QAbstractButton* option, bool value);

// The click routine of option groups with an "other" option. After a Click the clicked option
// is chosen and remembered, or, when it was the remembered one already, the group is left with
// no choice and remembered is -1. The companion box shows (and takes the focus) exactly when the
// option's Tag is "other" and show is true; for any other option it is hidden.
// Click handlers pass show = true, DblClick handlers show = false: after a double click on any option
// the group has no choice and remembered is -1.
void ToggleOptionWithOther(QAbstractButton* option, int16_t index, bool show, QWidget* companion, int16_t& remembered);

// Entering a set of options by any road but a click on one of them (Tab, a form giving the focus back, a
// click on their frame) lands on the chosen one, so Space never chooses another unasked. chosen answers
// the chosen option (null for none). The watch ends with the first option.
void EnterOptionsAtChosen(const QList<QAbstractButton*>& options, std::function<QAbstractButton*()> chosen);

// An array of option buttons by index, one choice at most, possibly none.
// Click(index) is raised when the user chooses an option, and when code chooses one that was
// not chosen (choose()); DblClick(index) on a double click, whose first click raises Click as usual.
// A click on the option already chosen raises Click under ClickOnChosen::Raise and nothing under
// ClickOnChosen::Ignore (a double click clears such groups through their DblClick). Space on the chosen
// option raises nothing: the keyboard chooses (an arrow key chooses the option it moves to, also in a
// group with no choice), only the mouse clears.
class OptionGroup : public QObject {
    Q_OBJECT
public:
    enum class ClickOnChosen { Raise, Ignore };

    // name: the array's name; options get the objectName name_index ("btnColor_3").
    // An empty name leaves the buttons' own names.
    OptionGroup(const QString& name, ClickOnChosen mode, QObject* parent);

    void add(QAbstractButton* option, int16_t index);
    QAbstractButton* option(int16_t index) const;
    QAbstractButton* operator[](int16_t index) const { return option(index); }
    int16_t indexOf(const QAbstractButton* option) const; // -1 when not in the group
    bool contains(int16_t index) const;
    int16_t count() const { return static_cast<int16_t>(options_.size()); }

    int16_t chosen() const;     // the checked option's index, -1 for none
    void choose(int16_t index); // as setting the option's value to True in code
    void clear();               // no choice; raises nothing

    // Runs ToggleOptionWithOther before Click (show true) and DblClick (show false) are raised,
    // with the form's remembered index and the group's companion box (may be null).
    void useToggleWithOther(int16_t* remembered, QWidget* companion);

    ClickOnChosen mode() const { return mode_; }
    // The form's remembered index given to useToggleWithOther (nullptr when the group does not toggle).
    const int16_t* remembered() const { return remembered_; }

signals:
    void Click(int16_t index);
    void DblClick(int16_t index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool arrowFromUnchosen(QAbstractButton* from, QKeyEvent* key);
    void raiseClick(int16_t index);
    void raiseDblClick(int16_t index);

    QString name_;
    ClickOnChosen mode_;
    QButtonGroup* group_;
    std::map<int16_t, QPointer<QAbstractButton>> options_;
    const QAbstractButton* pressed_ = nullptr;
    bool pressedWasChecked_ = false;
    int16_t* remembered_ = nullptr;
    QPointer<QWidget> companion_;
    bool toggle_ = false;
    class ChosenEntry* entry_;
};

} // namespace platform::ui
