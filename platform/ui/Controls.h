#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace platform::ui {

// objectName of element index of a control array: "Label0_1" for Label0(1).
QString ControlName(const QString& arrayName, int index);

// The element index of a control array under root, found by its objectName.
template <typename T> T* FindControl(const QObject* root, const QString& arrayName, int index)
{
    return root->findChild<T*>(ControlName(arrayName, index));
}

// A control array: elements by index (gaps allowed), each named ControlName(name, index).
template <typename T> class ControlArray {
public:
    explicit ControlArray(QString name) : name_(std::move(name)) {}

    T* add(int index, T* control)
    {
        control->setObjectName(ControlName(name_, index));
        items_[index] = control;
        return control;
    }
    T* operator[](int index) const { return at(index); }
    T* at(int index) const
    {
        const auto it = items_.find(index);
        return it == items_.end() ? nullptr : it->second.data();
    }
    bool contains(int index) const { return items_.count(index) != 0; }
    int indexOf(const QObject* control) const
    {
        for (const auto& [index, item] : items_) {
            if (item == control) {
                return index;
            }
        }
        return -1;
    }
    int count() const { return static_cast<int>(items_.size()); }
    int lowerBound() const { return items_.empty() ? 0 : items_.begin()->first; }
    int upperBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
    void remove(int index) { items_.erase(index); } // forgets it; deleting is the caller's
    const QString& name() const { return name_; }
    template <typename F> void forEach(F&& f) const
    {
        for (const auto& [index, item] : items_) {
            if (item) {
                f(index, item.data());
            }
        }
    }

private:
    QString name_;
    std::map<int, QPointer<T>> items_;
};

// Gives a new control its objectName (the name tests find it by) and returns it.
template <typename T> T* Named(T* control, const QString& name)
{
    control->setObjectName(name);
    return control;
}

// Check boxes hold 1 (checked), 0 (unchecked) and 2 (greyed).
int16_t CheckValue(const QCheckBox* box);
void SetCheckValue(QCheckBox* box, int16_t value); // 2 greys the box; other non-zero values check it
// Runs handler on every change of the box's value, by the user or by code.
void OnCheckClick(QCheckBox* box, std::function<void()> handler);

// Maximum length of a text box; 0 means no limit.
void SetMaxLength(QWidget* textBox, int length);
// Password character; a null character shows the text.
void SetPasswordChar(QLineEdit* textBox, QChar passwordChar);
QChar PasswordChar(const QLineEdit* textBox);

// Selects the whole text of a text control (line edit, plain or rich text edit, editable combo).
void SelectAllText(QWidget* textControl);
// Selects the whole text every time the control gets the focus (mouse, keyboard or code).
void SetSelectAllOnFocus(QWidget* textControl);

// GotFocus and LostFocus handlers.
void OnGotFocus(QWidget* control, std::function<void()> handler);
void OnLostFocus(QWidget* control, std::function<void()> handler);

// KeyPress of a text control: the handler gets the typed character's code (backspace 8, Enter 13,
// control combinations 1 to 26, Ctrl+V 22) and returns the code to use: 0 drops the key (Enter and
// Escape still go on to the form's default and cancel buttons), another code types that character in
// its place. Pasted text takes the same door, however it comes (Ctrl+V, Shift+Insert, the context
// menu's Paste, the middle button, a drop): the handler gets the paste key (22) and then each character
// as if typed, and the box takes the text only when the handler takes them all.
using KeyPressHandler = std::function<int(int keyAscii)>;
void OnKeyPress(QWidget* textControl, KeyPressHandler handler);

// Shows a data text (a client's name, an item's description) on the label's one line: line breaks
// become blanks, and a text wider than the label is cut at its end with "..." (never at its start,
// whatever the alignment), again whenever the label is resized; the whole text is the tool tip.
void SetElidedText(QLabel* label, const QString& text);
// The whole text last given to SetElidedText.
QString ElidedFullText(const QLabel* label);

// Click and DblClick of a control that is no button (a colour's name beside its option): Click on the
// release of a left press inside it, DblClick on the second press of a double click, whose release is
// no further Click.
void OnClickAndDblClick(QWidget* control, std::function<void()> click, std::function<void()> dblClick);

// Shows the caption on the button whole: on one line under the button's picture, in its own font or one
// a little smaller; else without the picture, on one line or on two broken at a blank or after a hyphen
// where the lines come out shortest, in its own font or as much smaller as that takes.
void ShowWholeCaption(QAbstractButton* button, const QString& caption);

} // namespace platform::ui
