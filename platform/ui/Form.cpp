#include "platform/ui/Form.h"

#include <QStyle>
#include <QStyleOptionTitleBar>

#include "platform/ui/FormKeys.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace platform::ui {

namespace {
QPointer<QMdiArea> registeredArea;

// The sub-window of an MDI child form. Left to Qt, a sub-window deletes its widget from QWidget's
// destructor, when it is no longer a QMdiSubWindow and its form would tear down against a
// half-destroyed window; this one takes the form out and deletes it while it is still whole
// (the MDI area or the main window going with forms open).
class FormWindow final : public QMdiSubWindow {
public:
    ~FormWindow() override
    {
        if (QWidget* form = widget()) {
            setWidget(nullptr);
            delete form;
        }
    }
};

// The frame's MDI area: unregistered before it starts going, so that forms torn down with it
// never find it half-destroyed.
class FrameArea final : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    ~FrameArea() override
    {
        if (registeredArea == this) {
            registeredArea = nullptr;
        }
    }
};

// Outer geometry of a window in pixels: a sub-window is its own frame; a top-level window
// adds the decorations the window system gives it.
QRect outerPixels(const QWidget* window)
{
    return window->isWindow() ? window->frameGeometry() : window->geometry();
}

void setOuterPixels(QWidget* window, const QRect& outer)
{
    const QRect frame = outerPixels(window);
    const int extraWidth = window->isWindow() ? frame.width() - window->width() : 0;
    const int extraHeight = window->isWindow() ? frame.height() - window->height() : 0;
    window->move(outer.topLeft());
    window->resize(std::max(0, outer.width() - extraWidth), std::max(0, outer.height() - extraHeight));
}

void setOuterTwips(QWidget* window, int left, int top, int width, int height)
{
    setOuterPixels(window, QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)));
}

bool CanTakeFocus(const QWidget* control, const QWidget* form)
{
    return control && form->isAncestorOf(control) && control->isVisibleTo(form) && control->isEnabled() &&
           control->focusPolicy() != Qt::NoFocus;
}

} // namespace

void SetMdiArea(QMdiArea* area)
{
    registeredArea = area;
}

QMdiArea* MdiArea()
{
    return registeredArea.data();
}

// ---------------------------------------------------------------------------------------------

Form::Form(const QString& formName, Placement placement) : formName_(formName), placement_(placement)
{
    setObjectName(formName);
}

Form::~Form()
{
    // Deleted first: take this widget out of its sub-window, so that deleting the sub-window does
    // not delete it a second time. When the sub-window is the one going, it has already taken the
    // form out (FormWindow) and deletes itself.
    if (QMdiSubWindow* sub = subWindow_.data()) {
        subWindow_ = nullptr;
        if (sub->widget() == this) {
            sub->setWidget(nullptr);
            delete sub;
        }
    }
}

void Form::ensureContainer()
{
    if (subWindow_ || placement_ == Placement::TopLevel) {
        return;
    }
    QMdiArea* area = MdiArea();
    if (!area) {
        return; // shown as a top-level window
    }
    // A form built before it is loaded has its size already; the sub-window must hold it.
    const QSize inner = testAttribute(Qt::WA_Resized) ? size() : QSize();
    auto* sub = new FormWindow;
    // Without WA_DeleteOnClose a closed sub-window only hides, so the form stays the stack's.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWidget(this);
    sub->setObjectName(formName_ + "_window");
    area->addSubWindow(sub);
    sub->hide();
    subWindow_ = sub;
    applyFlags();
    if (inner.isValid() && !inner.isEmpty()) {
        QStyleOptionTitleBar option;
        option.initFrom(sub);
        const int titleHeight = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub);
        const int frameWidth = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        sub->resize(inner.width() + 2 * frameWidth, inner.height() + titleHeight + frameWidth);
    }
}

void Form::applyFlags()
{
    QWidget* window = outerWindow();
    Qt::WindowFlags flags = subWindow_ ? Qt::SubWindow : Qt::Window;
    if (!controlBox_ || !minButton_ || !maxButton_) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (controlBox_) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (minButton_) {
                flags |= Qt::WindowMinimizeButtonHint;
            }
            if (maxButton_) {
                flags |= Qt::WindowMaximizeButtonHint;
            }
        }
    }
    if (fixedBorder_ && !subWindow_) {
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    }
    const bool wasHidden = window->isHidden();
    window->setWindowFlags(flags);
    if (!wasHidden) {
        window->show();
    }
    if (subWindow_) {
        subWindow_->setOption(QMdiSubWindow::RubberBandResize, false);
    }
}

QWidget* Form::outerWindow() const
{
    if (subWindow_) {
        return subWindow_.data();
    }
    return const_cast<Form*>(this);
}

void Form::LoadForm()
{
    if (loaded_) {
        return;
    }
    ensureContainer();
    loaded_ = true;
    Load();
}

void Form::Show()
{
    LoadForm();
    QWidget* window = outerWindow();
    QWidget::show();
    window->show();
    fitWindowToForm(); // the sub-window's frame is known once it shows
    window->raise();
    if (subWindow_ && subWindow_->mdiArea()) {
        subWindow_->mdiArea()->setActiveSubWindow(subWindow_);
    }
    takeFocus();
}

bool Form::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Resize) {
        fitWindowToForm();
    }
    return handled;
}

void Form::fitWindowToForm()
{
    // A form of a fixed size (its layout's, or one it sets) is shown whole: its sub-window grows or
    // shrinks with it, so no button falls below the window's edge.
    if (fitting_ || !subWindow_ || minimumSize() != maximumSize() ||
        (subWindow_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        return;
    }
    const QMargins frame =
        subWindow_->contentsMargins() + (subWindow_->layout() ? subWindow_->layout()->contentsMargins() : QMargins());
    const QSize wanted = size().grownBy(frame);
    if (wanted != subWindow_->size()) {
        fitting_ = true;
        subWindow_->resize(wanted);
        fitting_ = false;
    }
}

void Form::takeFocus()
{
    // Keys reach only the focused control of the active window: without both, Alt+letter, Enter
    // and Escape would wait for a click into the form.
    // Asked even when Qt counts the window active already: the window system may still hold an
    // activation of another window asked for before (a child shown and closed again), which would
    // otherwise arrive after this one.
    outerWindow()->window()->activateWindow();
    QWidget* const remembered = rememberedFocus_.data();
    rememberedFocus_ = nullptr;
    QWidget* target = nullptr;
    for (QWidget* candidate : {remembered, QApplication::focusWidget(), focusWidget()}) {
        if (CanTakeFocus(candidate, this)) {
            target = candidate;
            break;
        }
    }
    if (!target) {
        target = NextTabStop(this, nullptr, true);
    }
    (target ? target : static_cast<QWidget*>(this))->setFocus(Qt::OtherFocusReason);
}

void Form::RememberFocus()
{
    // Hiding a window moves its focus on to the next control: once hidden, the form keeps the control
    // it remembered when it was hidden.
    if (outerWindow()->isHidden()) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus)) {
        rememberedFocus_ = focus;
    }
}

void Form::Hide()
{
    RememberFocus();
    outerWindow()->hide();
}

bool Form::Visible() const
{
    return loaded_ && !outerWindow()->isHidden();
}

bool Form::UnloadForm()
{
    if (unloading_) {
        return true;
    }
    bool cancel = false;
    QueryUnload(cancel);
    if (cancel) {
        return false;
    }
    unloading_ = true;
    Unload();
    outerWindow()->hide();
    loaded_ = false;
    unloading_ = false;
    emit unloaded(this);
    return true;
}

void Form::closeEvent(QCloseEvent* event)
{
    if (unloading_ || !loaded_) {
        event->accept();
        return;
    }
    // Unloading here would hide the form without the stack knowing: its parent would never come back.
    event->ignore();
    if (controlBox_) {
        CloseBox();
    }
}

void Form::CloseBox()
{
    QAbstractButton* cancel = CancelButton(this);
    if (cancel && cancel->isEnabled() && cancel->isVisibleTo(this)) {
        cancel->click();
    }
}

QString Form::Caption() const
{
    return windowTitle();
}

void Form::setCaption(const QString& caption)
{
    setWindowTitle(caption); // a sub-window follows its widget's title
}

QString Form::Tag() const
{
    return platform::ui::Tag(this);
}

void Form::setTag(const QString& tag)
{
    platform::ui::SetTag(this, tag);
}

int Form::Left() const
{
    return PixelsToTwips(outerPixels(outerWindow()).x());
}

int Form::Top() const
{
    return PixelsToTwips(outerPixels(outerWindow()).y());
}

int Form::Width() const
{
    return PixelsToTwips(outerPixels(outerWindow()).width());
}

int Form::Height() const
{
    return PixelsToTwips(outerPixels(outerWindow()).height());
}

void Form::setLeft(int twips)
{
    Move(twips, Top(), Width(), Height());
}

void Form::setTop(int twips)
{
    Move(Left(), twips, Width(), Height());
}

void Form::setWidth(int twips)
{
    Move(Left(), Top(), twips, Height());
}

void Form::setHeight(int twips)
{
    Move(Left(), Top(), Width(), twips);
}

void Form::Move(int left, int top)
{
    Move(left, top, Width(), Height());
}

void Form::Move(int left, int top, int width, int height)
{
    ensureContainer();
    setOuterTwips(outerWindow(), left, top, width, height);
}

int Form::ScaleWidth() const
{
    if (subWindow_) {
        // The sub-window lays its widget out only when shown; its frame margins are known before.
        const QMargins m = subWindow_->contentsMargins() +
                           (subWindow_->layout() ? subWindow_->layout()->contentsMargins() : QMargins());
        return PixelsToTwips(std::max(0, subWindow_->width() - m.left() - m.right()));
    }
    return PixelsToTwips(width());
}

int Form::ScaleHeight() const
{
    if (subWindow_) {
        const QMargins m = subWindow_->contentsMargins() +
                           (subWindow_->layout() ? subWindow_->layout()->contentsMargins() : QMargins());
        return PixelsToTwips(std::max(0, subWindow_->height() - m.top() - m.bottom()));
    }
    return PixelsToTwips(height());
}

WindowState Form::windowStateValue() const
{
    const Qt::WindowStates state = outerWindow()->windowState();
    if (state & Qt::WindowMinimized) {
        return WindowState::Minimized;
    }
    if (state & Qt::WindowMaximized) {
        return WindowState::Maximized;
    }
    return WindowState::Normal;
}

void Form::setWindowStateValue(WindowState state)
{
    ensureContainer();
    QWidget* window = outerWindow();
    switch (state) {
    case WindowState::Minimized:
        window->setWindowState((window->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case WindowState::Maximized:
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    case WindowState::Normal:
        window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    }
}

void Form::setControlBox(bool on)
{
    controlBox_ = on;
    applyFlags();
}

void Form::setMinButton(bool on)
{
    minButton_ = on;
    applyFlags();
}

void Form::setMaxButton(bool on)
{
    maxButton_ = on;
    applyFlags();
}

void Form::setFixedBorder(bool fixed)
{
    fixedBorder_ = fixed;
    applyFlags();
}

void Form::FixSizeToLayout()
{
    QLayout* top = layout();
    if (!top) {
        return;
    }
    // A form that is not shown lays nothing out by itself: the layouts of its frames would keep the
    // sizes of what they held before (a frame hidden since would still take its room). Every nested
    // layout is settled, innermost first (the reverse of the depth-first order of the children).
    QList<QWidget*> widgets = findChildren<QWidget*>();
    std::reverse(widgets.begin(), widgets.end());
    widgets << this;
    for (QWidget* widget : widgets) {
        if (QLayout* own = widget->layout()) {
            own->invalidate();
            own->activate();
        }
    }
    // The height its wrapped texts need at the width it takes, not at the narrow width the size hint
    // wraps them for: the rest would stay an empty band.
    QSize fitting = top->sizeHint();
    if (top->hasHeightForWidth()) {
        fitting.setHeight(top->totalHeightForWidth(fitting.width()));
    }
    setFixedSize(fitting);
    fitWindowToForm();
}

int Form::TextWidth(const QString& text) const
{
    return PixelsToTwips(QFontMetrics(font()).horizontalAdvance(text));
}

int Form::TextHeight(const QString& text) const
{
    const int lines = std::max<int>(1, static_cast<int>(text.count(QLatin1Char('\n'))) + 1);
    return PixelsToTwips(QFontMetrics(font()).height() * lines);
}

// ---------------------------------------------------------------------------------------------

MdiFrame::MdiFrame(const QString& formName) : formName_(formName)
{
    setObjectName(formName);
    area_ = new FrameArea(this);
    area_->setObjectName(formName + "_client");
    // A form larger than the window can be scrolled to, its buttons included.
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    SetMdiArea(area_);
}

MdiFrame::~MdiFrame()
{
    if (area_ && MdiArea() == area_) {
        SetMdiArea(nullptr);
    }
}

QMdiArea* MdiFrame::mdiArea() const
{
    return area_.data();
}

void MdiFrame::LoadForm()
{
    if (loaded_) {
        return;
    }
    loaded_ = true;
    Load();
}

void MdiFrame::Show()
{
    LoadForm();
    show();
    raise();
}

bool MdiFrame::UnloadForm()
{
    if (unloading_) {
        return true;
    }
    bool cancel = false;
    QueryUnload(cancel);
    if (cancel) {
        return false;
    }
    unloading_ = true;
    Unload();
    hide();
    loaded_ = false;
    unloading_ = false;
    emit unloaded();
    return true;
}

void MdiFrame::closeEvent(QCloseEvent* event)
{
    if (unloading_ || !loaded_) {
        event->accept();
        return;
    }
    if (UnloadForm()) {
        event->accept();
    } else {
        event->ignore();
    }
}

QString MdiFrame::Caption() const
{
    return windowTitle();
}

void MdiFrame::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

int MdiFrame::Left() const
{
    return PixelsToTwips(frameGeometry().x());
}

int MdiFrame::Top() const
{
    return PixelsToTwips(frameGeometry().y());
}

int MdiFrame::Width() const
{
    return PixelsToTwips(frameGeometry().width());
}

int MdiFrame::Height() const
{
    return PixelsToTwips(frameGeometry().height());
}

void MdiFrame::setWidth(int twips)
{
    setOuterTwips(this, Left(), Top(), twips, Height());
}

void MdiFrame::setHeight(int twips)
{
    setOuterTwips(this, Left(), Top(), Width(), twips);
}

void MdiFrame::Move(int left, int top)
{
    setOuterTwips(this, left, top, Width(), Height());
}

int MdiFrame::ScaleWidth() const
{
    return area_ ? PixelsToTwips(area_->viewport()->width()) : 0;
}

int MdiFrame::ScaleHeight() const
{
    return area_ ? PixelsToTwips(area_->viewport()->height()) : 0;
}

} // namespace platform::ui
