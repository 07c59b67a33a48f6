/*
 * Adds form behaviour to stock Qt widgets from outside, without subclassing them. Focus, key,
 * click and resize handling sits in small QObject hooks, children of the widget they watch, so
 * they go when it goes. An event filter runs before the widget's own handler, and returning true
 * keeps the event from the widget. What must survive between calls (a label's whole text, a
 * password character, a button's first font, a length limit) is kept in dynamic properties or in a
 * named child object, where a later call finds it again.
 */
#include "platform/ui/Controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <utility>

namespace platform::ui {

namespace {

// Runs the handler, then lets the event go on, so the control does its own focus work after the
// handler. type_ must be a focus event type, because the event is cast to QFocusEvent.
class FocusHook : public QObject {
public:
    FocusHook(QWidget* control, QEvent::Type type, std::function<void(Qt::FocusReason)> handler)
        : QObject(control), type_(type), handler_(std::move(handler))
    {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == type_) {
            handler_(static_cast<QFocusEvent*>(event)->reason());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type type_;
    std::function<void(Qt::FocusReason)> handler_;
};

// The named keys are tested before the text, since the text they carry is a control character and
// would end at 0. Example: "a" gives 97, Ctrl+A gives 1 and Ctrl+Z 26. Ctrl+H gives 8 like
// Backspace and Ctrl+M 13 like Enter, so a handler cannot tell these apart.
int keyAsciiOf(const QKeyEvent* key)
{
    const Qt::KeyboardModifiers mods = key->modifiers();
    if (key->key() == Qt::Key_Backspace) {
        return 8;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        return 13;
    }
    if (key->key() == Qt::Key_Escape) {
        return 27;
    }
    // Ctrl with Alt is left out because AltGr arrives that way on Windows, and a character typed
    // with it must reach the text test below.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key->key() >= Qt::Key_A &&
        key->key() <= Qt::Key_Z) {
        return key->key() - Qt::Key_A + 1;
    }
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        return text.at(0).unicode();
    }
    return 0; // not a character key (arrows, Delete, function keys): no KeyPress
}

// The code of Ctrl+V: a paste, however it comes, is offered to a KeyPress handler as this key first.
constexpr int kPasteKey = 22;

void insertText(QObject* control, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->insert(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->insertPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->insertPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        combo->lineEdit()->insert(text);
    }
}

// The standard menu's Paste: named so by newer toolkits, else known by the toolkit's own caption (in
// the toolkit's translation, before the shortcut).
bool isPasteAction(const QAction* action, const QObject* control)
{
    if (action->objectName() == QLatin1String("edit-paste")) {
        return true;
    }
    // Plain and rich text edits share one menu, whose captions are translated under
    // QWidgetTextControl. The part after the tab is the shortcut: "&Paste\tCtrl+V" is compared as
    // "&Paste".
    const char* context = qobject_cast<const QLineEdit*>(control) ? "QLineEdit" : "QWidgetTextControl";
    return action->text().section(QLatin1Char('\t'), 0, 0) == QCoreApplication::translate(context, "&Paste");
}

// The caller owns the menu. Null means the control is of no kind handled here, and its event is
// then left to it.
QMenu* standardContextMenu(QObject* control, QPoint at)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        return line->createStandardContextMenu();
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        return plain->createStandardContextMenu(at);
    }
    if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        return rich->createStandardContextMenu(at);
    }
    return nullptr;
}

// Puts a handler between the input and the box. The same code back lets the box handle the key
// itself; another printable code is inserted and the key swallowed. Example: a handler that turns
// "a" (97) into 65 makes the hook insert "A" and return true.
class KeyPressHook : public QObject {
public:
    KeyPressHook(QWidget* control, KeyPressHandler handler) : QObject(control), handler_(std::move(handler))
    {
        control->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Paste is caught before keyAsciiOf, since Shift+Insert has no character code and
            // would go straight to the box. True is returned after a refusal too, or the box would
            // paste the text itself.
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
                paste(watched, QGuiApplication::clipboard()->text());
                return true;
            }
            break;
        case QEvent::ContextMenu:
            return contextMenu(watched, static_cast<QContextMenuEvent*>(event));
        case QEvent::DragEnter: {
            // A drop is a paste: text the box would not take is not even offered.
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (!drag->mimeData()->hasText() || !vetted(drag->mimeData()->text())) {
                drag->ignore();
                return true;
            }
            return QObject::eventFilter(watched, event);
        }
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection on systems that have one.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection()) {
                paste(watched, QGuiApplication::clipboard()->text(QClipboard::Selection));
                return true;
            }
            return QObject::eventFilter(watched, event);
        default:
            return QObject::eventFilter(watched, event);
        }
        const int code = keyAsciiOf(static_cast<QKeyEvent*>(event));
        if (code == 0) {
            return false;
        }
        const int result = handler_(code);
        if (result == code) {
            return false;
        }
        // Enter and Escape belong to the form's default and cancel buttons first, whatever the box accepts.
        if (result == 0 && (code == 13 || code == 27)) {
            return false;
        }
        // Codes 1 to 31 have no character to insert, so a handler that swaps a key for one of them
        // drops the key.
        if (result != 0 && result >= 32) {
            insertText(watched, QString(QChar(result)));
        }
        return true;
    }

private:
    // The text as the box takes it: the handler must take the paste key and then every character as if
    // typed (a character it replaces is replaced); nullopt, after the handler's own refusal, otherwise.
    std::optional<QString> vetted(const QString& text)
    {
        if (handler_(kPasteKey) != kPasteKey) {
            return std::nullopt;
        }
        // Built up aside, so the box stays untouched until the last character is accepted.
        // Example: a digits-only handler takes "1" and "2" of "12a" but returns 0 for "a", and
        // nothing is inserted, not even "12".
        QString taken;
        for (const QChar c : text) {
            if (!c.isPrint()) {
                taken += c; // line breaks and tabs are the box's own to keep or drop
                continue;
            }
            const int result = handler_(c.unicode());
            if (result == 0) {
                return std::nullopt;
            }
            taken += result == c.unicode() ? c : QChar(result);
        }
        return taken;
    }

    void paste(QObject* control, const QString& text)
    {
        if (auto* line = qobject_cast<QLineEdit*>(control); line && line->isReadOnly()) {
            return;
        }
        if (const std::optional<QString> taken = vetted(text)) {
            insertText(control, *taken);
        }
    }

    bool contextMenu(QObject* control, QContextMenuEvent* event)
    {
        QWidget* widget = qobject_cast<QWidget*>(control);
        QMenu* menu = standardContextMenu(control, event->pos());
        if (!widget || !menu) {
            return false;
        }
        // The menu's own Paste goes through the same door as the keys.
        for (QAction* action : menu->actions()) {
            if (isPasteAction(action, control)) {
                // The box's own paste slot must be cut off first: with both connected, one click
                // would paste twice, once without asking the handler.
                QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
                // popup() returns at once and the choice comes later from the event loop, so the
                // control is held by a pointer that turns null if it is destroyed meanwhile.
                QPointer<QObject> target(control);
                connect(action, &QAction::triggered, this, [this, target] {
                    if (target) {
                        paste(target, QGuiApplication::clipboard()->text());
                    }
                });
            }
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return true;
    }

    KeyPressHandler handler_;
};

// Multi-line boxes have no length limit of their own: cut what goes beyond it.
class LengthLimit : public QObject {
public:
    LengthLimit(QPlainTextEdit* box, int length) : QObject(box), box_(box), length_(length)
    {
        // SetMaxLength finds an existing limit by this name and adjusts it.
        setObjectName(QStringLiteral("maxLength"));
        connect(box, &QPlainTextEdit::textChanged, this, &LengthLimit::enforce);
        enforce();
    }
    void setLength(int length)
    {
        length_ = length;
        enforce();
    }

private:
    // Cuts at the end of the text, wherever the typing took place. Example: with limit 5, an X
    // typed after the "a" of "abcde" gives "aXbcd" and the cursor stays at 2. A length of 0 or
    // less cuts nothing.
    void enforce()
    {
        if (busy_ || length_ <= 0) {
            return;
        }
        const QString text = box_->toPlainText();
        if (text.size() <= length_) {
            return;
        }
        // setPlainText emits textChanged, which would enter this method again from inside itself.
        busy_ = true;
        QTextCursor cursor = box_->textCursor();
        // Read before setPlainText, which moves the cursor to the start. Position 7 with limit 5
        // becomes 5, the last place the cut text has.
        const int position = std::min<int>(cursor.position(), length_);
        box_->setPlainText(text.left(length_));
        cursor = box_->textCursor();
        cursor.setPosition(position);
        box_->setTextCursor(cursor);
        busy_ = false;
    }

    QPlainTextEdit* box_;
    int length_;
    bool busy_ = false;
};

} // namespace

// FindControl and ControlArray::add both take their names from here, so naming and lookup stay in
// step.
QString ControlName(const QString& arrayName, int index)
{
    return arrayName + QLatin1Char('_') + QString::number(index);
}

int16_t CheckValue(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        return 0;
    }
    return 0;
}

// Example: -1 checks the box, and CheckValue then gives 1. A real change of state also runs the
// handlers set with OnCheckClick, so a handler that sets its own box to another value is entered
// again.
void SetCheckValue(QCheckBox* box, int16_t value)
{
    if (value == 2) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    } else {
        box->setTristate(false);
        box->setCheckState(value != 0 ? Qt::Checked : Qt::Unchecked);
    }
}

void OnCheckClick(QCheckBox* box, std::function<void()> handler)
{
    QObject::connect(box, &QCheckBox::stateChanged, box, [handler = std::move(handler)](int) { handler(); });
}

// A line edit needs a number, so "no limit" becomes 32767, QLineEdit's default. A multi-line box
// gets one LengthLimit, reused by later calls: with two, the smaller would keep cutting after the
// limit was raised.
void SetMaxLength(QWidget* textBox, int length)
{
    if (auto* line = qobject_cast<QLineEdit*>(textBox)) {
        line->setMaxLength(length > 0 ? length : 32767);
    } else if (auto* combo = qobject_cast<QComboBox*>(textBox); combo && combo->lineEdit()) {
        combo->lineEdit()->setMaxLength(length > 0 ? length : 32767);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(textBox)) {
        if (auto* limit = plain->findChild<LengthLimit*>(QStringLiteral("maxLength"), Qt::FindDirectChildrenOnly)) {
            limit->setLength(length);
        } else {
            new LengthLimit(plain, length);
        }
    }
}

// The character is kept as a property for PasswordChar to read. The style sheet wants its code as
// a number, 42 for "*". Either way the box's previous style sheet is replaced.
void SetPasswordChar(QLineEdit* textBox, QChar passwordChar)
{
    textBox->setProperty("PasswordChar", QString(passwordChar));
    if (passwordChar.isNull()) {
        textBox->setEchoMode(QLineEdit::Normal);
        textBox->setStyleSheet(QString());
        return;
    }
    textBox->setEchoMode(QLineEdit::Password);
    textBox->setStyleSheet(
        QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(passwordChar.unicode()));
}

// Null comes out both when no character was set (the string is empty) and after a null one was set
// (the string holds that one null character).
QChar PasswordChar(const QLineEdit* textBox)
{
    const QString c = textBox->property("PasswordChar").toString();
    return c.isEmpty() ? QChar() : c.at(0);
}

void SelectAllText(QWidget* textControl)
{
    if (auto* line = qobject_cast<QLineEdit*>(textControl)) {
        line->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(textControl)) {
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(textControl)) {
        rich->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(textControl); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
    }
}

void SetSelectAllOnFocus(QWidget* textControl)
{
    QPointer<QWidget> control = textControl;
    new FocusHook(textControl, QEvent::FocusIn, [control](Qt::FocusReason reason) {
        SelectAllText(control.data());
        // A mouse press places the cursor after the focus arrives; select again once it has.
        if (reason == Qt::MouseFocusReason) {
            // Passing the control as context cancels the call if it is destroyed before the event
            // loop gets here.
            QTimer::singleShot(0, control.data(), [control] { SelectAllText(control.data()); });
        }
    });
}

// Handlers add up: a second call adds a second hook, and Qt runs the filter installed last first.
void OnGotFocus(QWidget* control, std::function<void()> handler)
{
    new FocusHook(control, QEvent::FocusIn, [handler = std::move(handler)](Qt::FocusReason) { handler(); });
}

void OnLostFocus(QWidget* control, std::function<void()> handler)
{
    new FocusHook(control, QEvent::FocusOut, [handler = std::move(handler)](Qt::FocusReason) { handler(); });
}

void OnKeyPress(QWidget* textControl, KeyPressHandler handler)
{
    new KeyPressHook(textControl, std::move(handler));
}

namespace {

const char* const kFullText = "fullText";

// Starts from the stored text and not from the label's own, which may be cut already and could not
// grow back when the label widens.
void ShowElided(QLabel* label)
{
    const QString text = label->property(kFullText).toString();
    // Example: 100 wide with margin 2 and indent 5 leaves 100 - 4 - 5 = 91. A negative indent,
    // QLabel's default, takes nothing off.
    const int room = label->contentsRect().width() - 2 * label->margin() - label->indent() * (label->indent() > 0);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, room)));
    label->setToolTip(label->text() == text ? QString() : text);
}

class ElideOnResize : public QObject {
public:
    explicit ElideOnResize(QLabel* label) : QObject(label)
    {
        setObjectName(QStringLiteral("ElideOnResize"));
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) {
            ShowElided(static_cast<QLabel*>(watched));
        }
        return false;
    }
};

} // namespace

void SetElidedText(QLabel* label, const QString& text)
{
    QString line = text;
    // The pair must go first, or one line break would become two blanks.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    label->setProperty(kFullText, line);
    label->setProperty("elidesText", true);
    label->setWordWrap(false);
    // In a layout the label takes the room it is given; a long text never widens the window.
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    if (!label->findChild<QObject*>(QStringLiteral("ElideOnResize"), Qt::FindDirectChildrenOnly)) {
        new ElideOnResize(label);
    }
    // New text alone brings no resize event, so the first cut is made here.
    ShowElided(label);
}

QString ElidedFullText(const QLabel* label)
{
    return label->property(kFullText).toString();
}

namespace {

// A double click arrives as press, release, double click, release: the first release runs click_,
// the double click runs dblClick_, and the last release finds pressed_ false. Handled left-button
// events are swallowed; other buttons, and events while the control is disabled, pass through.
class ClickHook : public QObject {
public:
    ClickHook(QWidget* control, std::function<void()> click, std::function<void()> dblClick)
        : QObject(control), click_(std::move(click)), dblClick_(std::move(dblClick))
    {
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
            type != QEvent::MouseButtonDblClick) {
            return false;
        }
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* control = static_cast<QWidget*>(watched);
        if (mouse->button() != Qt::LeftButton || !control->isEnabled()) {
            return false;
        }
        if (type == QEvent::MouseButtonPress) {
            pressed_ = true;
        } else if (type == QEvent::MouseButtonDblClick) {
            pressed_ = false; // the release that ends it is no click
            if (dblClick_) {
                dblClick_();
            }
        } else if (std::exchange(pressed_, false) && control->rect().contains(mouse->position().toPoint()) && click_) {
            click_();
        }
        return true;
    }

private:
    std::function<void()> click_;
    std::function<void()> dblClick_;
    bool pressed_ = false;
};

} // namespace

void OnClickAndDblClick(QWidget* control, std::function<void()> click, std::function<void()> dblClick)
{
    control->setProperty("answersClicks", true);
    new ClickHook(control, std::move(click), std::move(dblClick));
}

// Tries the caption on the button from the most to the least wanted form and stops at the first
// that fits. It measures against the button's present size, so the button must have its size
// before the call. If nothing fits, the last form tried stays.
void ShowWholeCaption(QAbstractButton* button, const QString& caption)
{
    // The first font seen is kept, because the tries below change the button's font: without it a
    // second call would start from a reduced font and shrink it further. A font given to the
    // button later is therefore not picked up.
    const char* const kOwnFont = "velorOwnFont";
    if (!button->property(kOwnFont).isValid()) {
        button->setProperty(kOwnFont, button->font());
    }
    const QFont own = button->property(kOwnFont).value<QFont>();
    auto* tool = qobject_cast<QToolButton*>(button);
    QString text = caption.trimmed();
    text.replace(QLatin1Char('&'), QLatin1String("&&")); // an "&" in the number is no access key
    QString twoLines;
    int widest = 0;
    const QFontMetrics metrics(own);
    // Tries each break at a blank or after a hyphen and keeps the one whose longer line is
    // shortest. Example, counting characters: "Front-left window" can give "Front-" and "left
    // window" (11) or "Front-left" and "window" (10), and the second wins. On a tie the earlier
    // break stays.
    for (qsizetype at = 1; at < text.size(); ++at) {
        if (text.at(at) != QLatin1Char(' ') && text.at(at - 1) != QLatin1Char('-')) {
            continue;
        }
        const QString first = text.left(at).trimmed();
        const QString rest = text.mid(at).trimmed();
        const int width = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(rest));
        if (!first.isEmpty() && !rest.isEmpty() && (twoLines.isEmpty() || width < widest)) {
            twoLines = first + QLatin1Char('\n') + rest;
            widest = width;
        }
    }
    // Sets the form on the button itself and then asks for its size hint, so a try that fits needs
    // no further step. The picture matters for a QToolButton alone.
    const auto shows = [&](const QString& shown, double size, bool picture) {
        QFont font = own;
        font.setPointSizeF(size);
        button->setFont(font);
        if (tool) {
            tool->setToolButtonStyle(picture ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextOnly);
        }
        button->setText(shown);
        const QSize needs = button->sizeHint();
        return needs.width() <= button->width() && needs.height() <= button->height();
    };
    constexpr double kStep = 0.5;
    constexpr double kLittleSmaller = 1.5;
    constexpr double kSmallest = 6;
    const double size = own.pointSizeF();
    // A 10 point font is tried at 10, 9.5, 9 and 8.5.
    for (double smaller = 0; smaller <= kLittleSmaller; smaller += kStep) {
        if (shows(text, size - smaller, true)) {
            return;
        }
    }
    // Back to full size, now without the picture. One line goes before two at the same size, but
    // size counts more: two lines at 10 points win over one line at 9.5.
    for (double at = size; at >= kSmallest; at -= kStep) {
        if (shows(text, at, false) || (!twoLines.isEmpty() && shows(twoLines, at, false))) {
            return;
        }
    }
}

} // namespace platform::ui
