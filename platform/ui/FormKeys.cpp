#include "platform/ui/FormKeys.h"

#include "platform/ui/FocusReturn.h"
#include "platform/ui/Form.h"
#include "platform/ui/TabOrder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace platform::ui {

namespace {

bool IsEnterKey(const QKeyEvent* event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool IsEscapeKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
}

bool CanPress(const QAbstractButton* button)
{
    return button && button->isEnabled() && button->isVisibleTo(button->window());
}

void SetDrawnAsDefault(QAbstractButton* button, bool on)
{
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setDefault(on);
    }
}

// Kept as a child of the form and filtering the form's own key events, which are the ones its
// controls did not take.
class FormKeyFilter : public QObject {
public:
    explicit FormKeyFilter(QWidget* form) : QObject(form), form_(form)
    {
        setObjectName(QStringLiteral("FormKeyFilter"));
        form->installEventFilter(this);
    }

    static FormKeyFilter* of(const QWidget* form)
    {
        return form ? form->findChild<FormKeyFilter*>(QStringLiteral("FormKeyFilter"), Qt::FindDirectChildrenOnly)
                    : nullptr;
    }
    static FormKeyFilter* make(QWidget* form)
    {
        FormKeyFilter* filter = of(form);
        return filter ? filter : new FormKeyFilter(form);
    }

    void setDefault(QAbstractButton* button)
    {
        if (defaultButton_ && defaultButton_ != button) {
            SetDrawnAsDefault(defaultButton_, false);
        }
        defaultButton_ = button;
        if (defaultButton_ && suspended_ == 0) {
            SetDrawnAsDefault(defaultButton_, true);
        }
    }
    void suspend(bool on)
    {
        suspended_ = on ? 1 : 0;
        if (defaultButton_) {
            SetDrawnAsDefault(defaultButton_, !on);
        }
    }

    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
    int suspended_ = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != form_ || event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEnterKey(key) && suspended_ == 0 && CanPress(defaultButton_)) {
            defaultButton_->click();
            return true;
        }
        if (IsEscapeKey(key) && CanPress(cancelButton_)) {
            cancelButton_->click();
            return true;
        }
        return false;
    }

private:
    QWidget* form_;
};

// The widget whose controls a mnemonic may reach: the form holding the control, else its window.
QWidget* MnemonicScope(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<Form*>(w) || w->isWindow()) {
            return w;
        }
    }
    return nullptr;
}

bool IsArrowKey(const QKeyEvent* event)
{
    const int key = event->key();
    return (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right) &&
           !(event->modifiers() & ~Qt::KeypadModifier);
}

// A button Qt moves the focus from by an arrow as by Tab, in its own chain: one of no group of options.
bool ArrowLeavesLikeTab(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return button && !button->group() && !button->autoExclusive() &&
           !(button->parentWidget() && qobject_cast<QAbstractItemView*>(button->parentWidget()->parentWidget()));
}

bool IsTabKey(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A control that types the Tab key itself.
bool KeepsTab(const QWidget* widget)
{
    if (const auto* box = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !box->tabChangesFocus() && !box->isReadOnly();
    }
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget)) {
        return !rich->tabChangesFocus() && !rich->isReadOnly();
    }
    if (const auto* view = qobject_cast<const QAbstractItemView*>(widget)) {
        return view->tabKeyNavigation();
    }
    return false;
}

// The widget itself or the nearest of its parents that is a T.
template <class T> T* EnclosingOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* found = qobject_cast<T*>(w)) {
            return found;
        }
    }
    return nullptr;
}

QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (text.at(i + 1) == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return text.at(i + 1).toUpper();
        }
    }
    return {};
}

bool Reachable(const QWidget* control, const QWidget* scope)
{
    return control->isEnabled() && control->isVisibleTo(scope) && control->isVisible();
}

// The first control of the tab the strip shows, in Tab order: the first stop after the strip (inside its tab
// control, for the strip of one), else the strip itself.
QWidget* FirstControlOfShownTab(QTabBar* bar)
{
    QWidget* form = MnemonicScope(bar);
    if (!form) {
        return nullptr;
    }
    const QWidget* owner = qobject_cast<QTabWidget*>(bar->parentWidget()) ? bar->parentWidget() : nullptr;
    const QList<QWidget*> order = ScreenOrder(form);
    const QList<QWidget*> stops = TabStops(form);
    for (qsizetype i = order.indexOf(bar) + 1; i > 0 && i < order.size(); ++i) {
        QWidget* control = order.at(i);
        if (owner && !owner->isAncestorOf(control)) {
            break;
        }
        if (stops.contains(control)) {
            return control;
        }
    }
    return stops.contains(bar) ? bar : nullptr;
}

void FocusShownTab(QTabBar* bar)
{
    if (QWidget* control = FirstControlOfShownTab(bar)) {
        control->setFocus(Qt::ShortcutFocusReason);
    }
}

// The tab that shows by the letter: enabled, of a strip the user can reach; of two with one letter, the
// next after the one shown. -1 when none.
int TabOfMnemonic(const QTabBar* bar, const QKeySequence& letter)
{
    if (!bar->isEnabled() || !bar->isVisible()) {
        return -1;
    }
    const int count = bar->count();
    for (int step = 1; step <= count; ++step) {
        const int i = (bar->currentIndex() + step) % count;
        if (bar->isTabEnabled(i) && bar->isTabVisible(i) && QKeySequence::mnemonic(bar->tabText(i)) == letter) {
            return i;
        }
    }
    return -1;
}

// A tab shown by its letter takes the focus onto the first control of its page, which the user sees.
bool ShowTabOfMnemonic(QTabBar* bar, const QKeySequence& letter)
{
    const int tab = TabOfMnemonic(bar, letter);
    if (tab < 0) {
        return false;
    }
    bar->setCurrentIndex(tab);
    FocusShownTab(bar);
    return true;
}

// Presses the button, shows the tab or focuses the labelled control whose mnemonic is letter; false when
// none has it.
bool RunMnemonic(QWidget* scope, QChar letter)
{
    for (QAbstractButton* button : scope->findChildren<QAbstractButton*>()) {
        if (MnemonicOf(button->text()) == letter && Reachable(button, scope)) {
            if (button->focusPolicy() & Qt::TabFocus) {
                button->setFocus(Qt::ShortcutFocusReason);
            }
            button->click();
            return true;
        }
    }
    const QKeySequence sequence(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(letter.unicode())));
    for (QTabBar* bar : scope->findChildren<QTabBar*>()) {
        if (Reachable(bar, scope) && ShowTabOfMnemonic(bar, sequence)) {
            return true;
        }
    }
    for (QLabel* label : scope->findChildren<QLabel*>()) {
        if (label->buddy() && MnemonicOf(label->text()) == letter && Reachable(label->buddy(), scope)) {
            label->buddy()->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return false;
}

// A page that the shown tab hid keeps no focus: it goes on to the first control of the shown tab.
void KeepFocusOnShownTab(QTabBar* bar)
{
    // Connected at the strip's polish, after its tab control and its form: the shown page stands already.
    QObject::connect(bar, &QTabBar::currentChanged, bar, [bar] {
        QWidget* focused = bar->window()->focusWidget();
        QWidget* form = MnemonicScope(bar);
        if (form && (!focused || (form->isAncestorOf(focused) && !focused->isVisible()))) {
            FocusShownTab(bar);
        }
    });
}

class ApplicationKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Shortcut) {
            const auto* shortcut = static_cast<QShortcutEvent*>(event);
            if (auto* bar = qobject_cast<QTabBar*>(watched)) {
                // As the key rules show a tab by its letter: of two with one letter, the next after the
                // shown one, not the one the shortcut map takes its turn at.
                return ShowTabOfMnemonic(bar, shortcut->key());
            }
            // A button pressed by its mnemonic takes the focus, as a click gives it: a form that the
            // button hides for a child gets it back when the child closes, not the control before.
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button && !shortcut->isAmbiguous() && button->isEnabled() &&
                (button->focusPolicy() & Qt::TabFocus)) {
                button->setFocus(Qt::ShortcutFocusReason);
            }
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            // A click on a button that Tab stops at takes the focus with it, so Space and Enter act on the
            // button clicked last; Qt's tool buttons take the focus only by Tab.
            auto* button = qobject_cast<QAbstractButton*>(watched);
            if (button && button->isEnabled() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                (button->focusPolicy() & Qt::TabFocus) && !(button->focusPolicy() & Qt::ClickFocus)) {
                button->setFocus(Qt::MouseFocusReason);
            }
            return false;
        }
        if (event->type() == QEvent::Polish) {
            // Tab leaves a multi-line box as it leaves every other control.
            if (auto* box = qobject_cast<QPlainTextEdit*>(watched)) {
                box->setTabChangesFocus(true);
            } else if (auto* rich = qobject_cast<QTextEdit*>(watched)) {
                rich->setTabChangesFocus(true);
            } else if (auto* bar = qobject_cast<QTabBar*>(watched)) {
                KeepFocusOnShownTab(bar);
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        // Only the first delivery, to the focused control of its window. The window need not be
        // the active one: without a window manager keys reach a window that Qt never activated,
        // and then the shortcut map takes no mnemonic.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget != widget->window()->focusWidget()) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsTabKey(key)) {
            // Tab goes on in the order the controls stand now (some show, hide or move as the form
            // is used).
            QWidget* form = EnclosingOf<Form>(widget);
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            QWidget* next = form && !KeepsTab(widget) ? NextTabStop(form, widget, forward) : nullptr;
            if (next) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            return false;
        }
        if (IsArrowKey(key) && ArrowLeavesLikeTab(widget)) {
            // The arrows go where Tab and Shift+Tab go, so they enter a group of options at its chosen
            // option, never at one that Space would then choose unasked.
            QWidget* form = EnclosingOf<Form>(widget);
            const bool forward = key->key() == Qt::Key_Right || key->key() == Qt::Key_Down;
            if (!form) {
                return false;
            }
            if (QWidget* next = NextTabStop(form, widget, forward)) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            }
            return true;
        }
        if (key->key() == Qt::Key_F4 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            // Ctrl+F4 closes the window inside the main window, as its close box does.
            if (auto* sub = EnclosingOf<QMdiSubWindow>(widget)) {
                sub->close();
                return true;
            }
            return false;
        }
        if (IsEnterKey(key)) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            if ((qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) && button->isEnabled()) {
                button->click();
                return true;
            }
            return false;
        }
        // A mnemonic that the shortcut map did not take. One that no control has does nothing: the
        // focused box would type the letter.
        if (key->modifiers() == Qt::AltModifier && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_Z) {
            if (QWidget* scope = MnemonicScope(widget)) {
                RunMnemonic(scope, QChar(key->key()).toUpper());
            }
            return true;
        }
        return false;
    }
};

} // namespace

void SetDefaultButton(QWidget* form, QAbstractButton* button)
{
    FormKeyFilter::make(form)->setDefault(button);
}

void SetCancelButton(QWidget* form, QAbstractButton* button)
{
    FormKeyFilter::make(form)->cancelButton_ = button;
}

QAbstractButton* DefaultButton(const QWidget* form)
{
    const FormKeyFilter* filter = FormKeyFilter::of(form);
    return filter && filter->suspended_ == 0 ? filter->defaultButton_.data() : nullptr;
}

QAbstractButton* CancelButton(const QWidget* form)
{
    const FormKeyFilter* filter = FormKeyFilter::of(form);
    return filter ? filter->cancelButton_.data() : nullptr;
}

void SuspendDefaultWhileFocused(QWidget* form, QWidget* control)
{
    class FocusWatch : public QObject {
    public:
        FocusWatch(QWidget* form, QWidget* control) : QObject(control), form_(form)
        {
            control->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (form_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
                FormKeyFilter::make(form_)->suspend(event->type() == QEvent::FocusIn);
            }
            return false;
        }

    private:
        QPointer<QWidget> form_;
    };
    new FocusWatch(form, control);
}

void InstallKeyboardRules()
{
    TrackActiveWindows();
    static QPointer<ApplicationKeyFilter> installed;
    if (!installed && qApp) {
        installed = new ApplicationKeyFilter(qApp);
        qApp->installEventFilter(installed);
    }
}

} // namespace platform::ui
