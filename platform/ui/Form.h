#pragma once

#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QMdiArea;

namespace platform::ui {

// The MDI client area that child forms are shown in; the main window registers it.
void SetMdiArea(QMdiArea* area);
QMdiArea* MdiArea();

enum class WindowState : int16_t { Normal = 0, Minimized = 1, Maximized = 2 };

// Base of every window. The form stack drives the life cycle: LoadForm (runs Load once),
// Show / Hide, Activate (resume, called by the stack itself, never from Qt's activation
// events) and UnloadForm (QueryUnload, then Unload, then unloaded()). A user close of the window
// (its close box, the system menu, Ctrl+F4 or Alt+F4) never unloads the form behind the stack's
// back: a form without a close box ignores it, one with a close box runs CloseBox.
//
// Show activates the window and puts the focus inside it: on the control that had it when the
// form last opened a child or was hidden, else on the one the form chose (setFocus while loading),
// else on its first control in tab order.
//
// An MDI child lives in a QMdiSubWindow of the registered area, created when the form loads;
// with no area registered it falls back to a top-level window. Geometry is in twips and is
// the outer window's (the sub-window in the MDI client's coordinates, or the top-level frame).
// The object outlives UnloadForm; its owner deletes it (deleting it removes its sub-window).
class Form : public QWidget {
    Q_OBJECT
public:
    enum class Placement { MdiChild, TopLevel };

    explicit Form(const QString& formName, Placement placement = Placement::MdiChild);
    ~Form() override;

    const QString& formName() const { return formName_; }
    Placement placement() const { return placement_; }

    // Life-cycle hooks.
    virtual void Load() {}
    virtual void Activate() {}
    virtual void QueryUnload(bool& cancel) { (void)cancel; }
    virtual void Unload() {}
    // The close box: by default it presses the form's Cancel button, which asks what Cancel asks
    // and leaves through the form stack.
    virtual void CloseBox();

    void LoadForm(); // runs Load() unless already loaded
    bool isLoaded() const { return loaded_; }
    void Show();          // loads when needed, shows (not modal) and brings to the front
    void Hide();          // remembers the focused control for the next Show
    void RememberFocus(); // the focused control of this form comes back at the next Show
    bool UnloadForm();    // false when QueryUnload cancelled
    bool Visible() const;

    QString Caption() const;
    void setCaption(const QString& caption);
    QString Tag() const;
    void setTag(const QString& tag);

    // Outer geometry in twips.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void Move(int left, int top);
    void Move(int left, int top, int width, int height);
    // Inner (client) size in twips.
    int ScaleWidth() const;
    int ScaleHeight() const;

    WindowState windowStateValue() const;
    void setWindowStateValue(WindowState state);

    // Window decorations; applied to the sub-window or the top-level window.
    void setControlBox(bool on);
    void setMinButton(bool on);
    void setMaxButton(bool on);
    void setFixedBorder(bool fixed); // no resizing by the user
    bool hasControlBox() const { return controlBox_; }

    // Fixes the form at the size its layout needs for what it shows now, its wrapped texts at the
    // width it takes; a sub-window follows.
    void FixSizeToLayout();

    // Text extent in twips with the form's font.
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    QMdiSubWindow* subWindow() const { return subWindow_; }
    QWidget* outerWindow() const; // the sub-window, or the form itself

signals:
    void unloaded(platform::ui::Form* form);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ensureContainer();
    void applyFlags();
    void takeFocus();
    void fitWindowToForm();

    QString formName_;
    Placement placement_;
    QPointer<QMdiSubWindow> subWindow_;
    QPointer<QWidget> rememberedFocus_;
    bool loaded_ = false;
    bool unloading_ = false;
    bool fitting_ = false;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool fixedBorder_ = false;
};

// Base of the MDI main window: a QMainWindow whose central widget is the MDI area, registered
// for the child forms while the frame lives. Same hooks as Form; closing the window runs
// QueryUnload, and only then Unload.
class MdiFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MdiFrame(const QString& formName);
    ~MdiFrame() override;

    const QString& formName() const { return formName_; }
    QMdiArea* mdiArea() const; // nullptr once the area has been deleted

    virtual void Load() {}
    virtual void QueryUnload(bool& cancel) { (void)cancel; }
    virtual void Unload() {}

    void LoadForm();
    bool isLoaded() const { return loaded_; }
    void Show();
    bool UnloadForm(); // false when QueryUnload cancelled

    QString Caption() const;
    void setCaption(const QString& caption);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setWidth(int twips);
    void setHeight(int twips);
    void Move(int left, int top);
    // The MDI client area in twips (where child forms are placed).
    int ScaleWidth() const;
    int ScaleHeight() const;

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString formName_;
    QPointer<QMdiArea> area_;
    bool loaded_ = false;
    bool unloading_ = false;
};

} // namespace platform::ui
