/*
 * Sends key events to a form's controls and checks which buttons click, where the focus lands and
 * what text the boxes hold. The keyboard tests share one fixture whose buttons append their
 * captions to a list, so a single comparison shows both what was pressed and in which order. Keys
 * go to the focused control of the application, or straight to the form's own focused control when
 * another window is the active one. The remaining tests need no such form: they check blank
 * trimming, twip placement, list grid helpers and the application font directly.
 */
#include "platform/ui/FormKeys.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

// A key as the keyboard delivers it: to the control that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
{
    // The assertion leaves only this helper, so a calling test goes on after the failure is
    // recorded. There is no focused widget while no window of the application is active.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    // The event is handled before sendEvent returns, so a test can check the outcome on its next
    // line unless the click is animated.
    QApplication::sendEvent(target, &event);
}

// A button pressed through the shortcut map is held down for its short press animation and clicks as it
// comes up: waits until no button is down, within a bound only a button that never comes up reaches.
void WaitForAnimatedClicks()
{
    // Looks at the widgets of every window, not just the form's, and is evaluated afresh on each
    // call.
    const auto anyDown = [] {
        for (QWidget* widget : QApplication::allWidgets()) {
            const auto* button = qobject_cast<QAbstractButton*>(widget);
            if (button && button->isDown()) {
                return true;
            }
        }
        return false;
    };
    const QDeadlineTimer bound(std::chrono::seconds(30));
    // The button comes up on a timer, and timers fire only while events are processed, so merely
    // sleeping here would never end the wait.
    while (anyDown() && !bound.hasExpired()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(anyDown()) << "a button pressed by its shortcut never came up";
}

// A shown, active form with a text box, a multi-line box, a check box and three buttons. Find is
// its default button and Cancel its cancel button. Each test gets a new form and an empty click
// list.
class KeysForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form is the Qt parent of the controls below and deletes them with itself, so the
        // plain pointers are valid only as long as it lives.
        form = std::make_unique<Form>(QStringLiteral("frmKeys"), Form::Placement::TopLevel);
        txtName = new QLineEdit(form.get());
        txtNotes = new QPlainTextEdit(form.get());
        chkDone = new QCheckBox(QStringLiteral("&Done"), form.get());
        cmdNew = new QPushButton(QStringLiteral("&New"), form.get());
        cmdFind = new QPushButton(QStringLiteral("&Find Now"), form.get());
        cmdCancel = new QPushButton(QStringLiteral("&Cancel"), form.get());
        PlaceAt(txtName, 120, 120, 2000, 300);
        PlaceAt(txtNotes, 120, 480, 2000, 900);
        PlaceAt(chkDone, 120, 1500, 2000, 300);
        PlaceAt(cmdNew, 2400, 120, 1200, 375);
        PlaceAt(cmdFind, 2400, 600, 1200, 375);
        PlaceAt(cmdCancel, 2400, 1080, 1200, 375);
        for (auto* button : {cmdNew, cmdFind, cmdCancel}) {
            // The caption is recorded with its ampersand, which is why the expected lists read
            // "&New" and not "New".
            QObject::connect(button, &QPushButton::clicked, [this, button] { clicked.append(button->text()); });
        }
        SetDefaultButton(form.get(), cmdFind);
        SetCancelButton(form.get(), cmdCancel);
        form->Show();
        // QApplication::focusWidget() gives a control only in an active window, and the activation
        // arrives with the events processed next.
        form->activateWindow();
        QApplication::processEvents();
    }
    // Moves the focus and proves that it arrived, as press() sends its key to whatever has the
    // focus. The reason given is one for which a line edit does not select its text by itself.
    void focus(QWidget* control)
    {
        control->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), control);
    }

    std::unique_ptr<Form> form;
    QLineEdit* txtName = nullptr;
    QPlainTextEdit* txtNotes = nullptr;
    QCheckBox* chkDone = nullptr;
    QPushButton* cmdNew = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Captions of the buttons clicked so far, in the order of the clicks.
    QStringList clicked;
};

} // namespace

TEST_F(KeysForm, EnterPressesTheDefaultButtonAndEscapeTheCancelButton)
{
    focus(txtName);
    press(Qt::Key_Return);
    // The Enter of the keypad is a key of its own in Qt, so both are tried: two presses give two
    // "&Find Now" entries.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    focus(chkDone);
    press(Qt::Key_Escape);
    EXPECT_EQ(clicked, QStringList({"&Find Now", "&Find Now", "&Cancel"}));
    EXPECT_TRUE(cmdFind->isDefault());
    EXPECT_EQ(DefaultButton(form.get()), cmdFind);
    EXPECT_EQ(CancelButton(form.get()), cmdCancel);

    // Cleared once for both presses that follow: the empty list at the end covers the disabled
    // default and the removed one.
    clicked.clear();
    cmdFind->setEnabled(false); // a disabled default is not pressed
    focus(txtName);
    press(Qt::Key_Return);
    SetDefaultButton(form.get(), nullptr);
    EXPECT_FALSE(cmdFind->isDefault());
    // Enabled again before the second Return, so that only the missing default can explain why
    // nothing is clicked.
    cmdFind->setEnabled(true);
    press(Qt::Key_Return);
    EXPECT_TRUE(clicked.isEmpty());
}

// The focused button wins over the default: Find is still the default here, yet it does not appear
// in the list.
TEST_F(KeysForm, EnterOnAFocusedButtonPressesThatButton)
{
    focus(cmdNew);
    press(Qt::Key_Return);
    focus(cmdCancel);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicked, QStringList({"&New", "&Cancel"}));
}

TEST_F(KeysForm, AMultiLineBoxKeepsItsEnterWhileTheDefaultIsSuspended)
{
    // Takes the default away from the form while the box has the focus and gives it back when the
    // focus leaves, as the checks on both sides of the move to txtName show.
    SuspendDefaultWhileFocused(form.get(), txtNotes);
    focus(txtNotes);
    EXPECT_FALSE(cmdFind->isDefault());
    EXPECT_EQ(DefaultButton(form.get()), nullptr);
    press(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_TRUE(clicked.isEmpty());
    // The box keeps the Return as a line break, which toPlainText() gives as "\n" although the key
    // carried "\r".
    EXPECT_EQ(txtNotes->toPlainText(), "\n");
    focus(txtName);
    EXPECT_TRUE(cmdFind->isDefault());
    press(Qt::Key_Return);
    EXPECT_EQ(clicked, QStringList({"&Find Now"}));
}

TEST_F(KeysForm, MnemonicsWorkFromATextBox)
{
    focus(txtName);
    // The event carries the letter as text, so a box that took the key would show an "n". The
    // empty box proves that the mnemonic used it up.
    press(Qt::Key_N, Qt::AltModifier, QStringLiteral("n"));
    WaitForAnimatedClicks();
    EXPECT_EQ(txtName->text(), "");
    EXPECT_EQ(clicked, QStringList({"&New"}));
}

TEST_F(KeysForm, MnemonicsWorkInAWindowThatWasNeverActivated)
{
    // Keys reach the window's focused control while another window is the active one, as on a
    // display without a window manager: the shortcut map takes nothing there.
    focus(txtName);
    // Takes the activation away from the form. The form still remembers its own focused control,
    // but QApplication::focusWidget() no longer names it, so press() cannot be used from here on.
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(form->focusWidget(), txtName);
    auto type = [this](Qt::Key key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::AltModifier, text);
        QApplication::sendEvent(form->focusWidget(), &event); // where the window system sends keys
    };
    type(Qt::Key_N, QStringLiteral("n"));
    type(Qt::Key_F, QStringLiteral("f"));
    EXPECT_EQ(txtName->text(), "");
    // Compared without waiting for an animation: in a window that is not active the click has
    // happened by the time sendEvent returns.
    EXPECT_EQ(clicked, QStringList({"&New", "&Find Now"}));
    // The check box is toggled and takes the focus too, so the focus has to be put back into
    // txtName before the next key.
    type(Qt::Key_D, QStringLiteral("d"));
    EXPECT_TRUE(chkDone->isChecked());
    EXPECT_EQ(form->focusWidget(), chkDone);

    // A hidden button is not reached, and the letter is not typed either.
    cmdNew->hide();
    txtName->setFocus();
    type(Qt::Key_N, QStringLiteral("n"));
    // Still the two clicks from before: the hidden New button added none.
    EXPECT_EQ(clicked.size(), 2);
    EXPECT_EQ(txtName->text(), "");
}

// An Alt+letter that no caption underlines does nothing at all: the selected text of the box stays; one
// that a label underlines puts the focus into the label's box.
TEST_F(KeysForm, AnAltLetterThatNoControlHasChangesNoBox)
{
    auto* lblNotes = new QLabel(QStringLiteral("&Title:"), form.get());
    // The label takes no focus itself; its underlined letter leads to its buddy, the multi-line
    // box.
    lblNotes->setBuddy(txtNotes);
    lblNotes->show();
    txtName->setText(QStringLiteral("Mr."));
    focus(txtName);
    // With all the text selected a typed letter would replace "Mr." as a whole, so the unchanged
    // text shows that nothing was typed.
    txtName->selectAll();
    press(Qt::Key_J, Qt::AltModifier, QStringLiteral("j"));
    EXPECT_EQ(txtName->text(), "Mr.");
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), txtName);
    press(Qt::Key_T, Qt::AltModifier, QStringLiteral("t"));
    EXPECT_EQ(QApplication::focusWidget(), txtNotes);
    // The focus is now in the multi-line box, so this checks the same rule for the other kind of
    // text box.
    press(Qt::Key_Q, Qt::AltModifier, QStringLiteral("q"));
    EXPECT_EQ(txtNotes->toPlainText(), "");
    EXPECT_EQ(txtName->text(), "Mr.");
}

TEST_F(KeysForm, AButtonPressedByItsMnemonicTakesTheFocus)
{
    // Through the shortcut map of the active window, and through the key rules in a window that was
    // never activated.
    for (const bool active : {true, false}) {
        // Has to come before the other window is shown, because focus() asserts on the
        // application's focus and the form must be active for that. It also undoes the focus that
        // the previous round left on New.
        focus(txtName);
        clicked.clear();
        QWidget other;
        if (!active) {
            other.show();
            other.activateWindow();
            QApplication::processEvents();
        }
        if (active) {
            press(Qt::Key_N, Qt::AltModifier, QStringLiteral("n"));
        } else {
            // Sent to the text box by name, since the active window is now the other one.
            QKeyEvent event(QEvent::KeyPress, Qt::Key_N, Qt::AltModifier, QStringLiteral("n"));
            QApplication::sendEvent(txtName, &event);
        }
        // Needed for the round with the animated click; when no button is down it returns at once.
        WaitForAnimatedClicks();
        EXPECT_EQ(clicked, QStringList({"&New"})) << active;
        EXPECT_EQ(form->focusWidget(), cmdNew) << active;
    }
}

// A tab shown by its letter takes the focus onto the first control of its page (the strip itself for a
// page without one), through the shortcut map of the active window and through the key rules in a window
// that was never activated; the control of the page it hid keeps none.
TEST_F(KeysForm, ATabShownByItsLetterPutsTheFocusOnItsPage)
{
    auto* tabs = new QTabWidget(form.get());
    PlaceAt(tabs, 120, 1900, 3400, 1400);
    // Each box is created with its page as parent. addTab() then takes the page over, so the tab
    // widget and through it the form owns them.
    auto* txtAddress = new QLineEdit(new QWidget);
    auto* txtTitle = new QLineEdit(new QWidget);
    tabs->addTab(txtAddress->parentWidget(), QStringLiteral("Addre&ss"));
    tabs->addTab(txtTitle->parentWidget(), QStringLiteral("&Title"));
    tabs->addTab(new QWidget, QStringLiteral("&Empty"));
    // Makes room for the tabs, which reach 120 + 3400 = 3520 twips across and 1900 + 1400 = 3300
    // down.
    form->resize(TwipsToPixels(3800), TwipsToPixels(3500));
    // A child added to a form that is already visible stays hidden until it is shown itself.
    tabs->show();
    QApplication::processEvents();
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        QWidget other;
        if (!active) {
            other.show();
            other.activateWindow();
            QApplication::processEvents();
        }
        // The target is looked up at each key, so the second key goes to the control that the
        // first one moved the focus to.
        auto type = [this](Qt::Key key, const QString& text) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::AltModifier, text);
            QApplication::sendEvent(form->focusWidget(), &event);
            QApplication::processEvents();
        };
        tabs->setCurrentIndex(0);
        txtAddress->setFocus();
        type(Qt::Key_T, QStringLiteral("t"));
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(form->focusWidget(), txtTitle);
        type(Qt::Key_E, QStringLiteral("e"));
        EXPECT_EQ(tabs->currentIndex(), 2);
        EXPECT_EQ(form->focusWidget(), tabs->tabBar());
        // Shown by code, the page it hid keeps no focus either.
        type(Qt::Key_T, QStringLiteral("t"));
        tabs->setCurrentIndex(0);
        EXPECT_EQ(form->focusWidget(), txtAddress);
    }
}

TEST_F(KeysForm, TheFocusedTextBoxIsSelectedAgainAfterAMessageBox)
{
    SetSelectAllOnFocus(txtName);
    focus(txtName);
    txtName->setText(QStringLiteral("wrong"));
    // Nothing is selected before the box comes up, so the selection found afterwards must come
    // from the focus returning.
    txtName->deselect();
    {
        ScriptedMessages messages;
        // The answer is set up first, because MsgBox returns only when the box has been answered.
        messages.pressEnter();
        // The box takes the focus while it is up.
        cmdNew->setFocus();
        MsgBox(QStringLiteral("Log3"), MsgStyle::Exclamation, QStringLiteral("VELOR"));
    }
    txtName->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), txtName);
    EXPECT_EQ(txtName->selectedText(), "wrong");
    // Return presses Find and not New, although New had the focus for a while.
    press(Qt::Key_Return);
    EXPECT_EQ(clicked, QStringList({"&Find Now"}));
}

TEST(Blanks, OnlySpacesAreBlanks)
{
    // One text with the result expected from each of the three functions.
    struct Case {
        const char* text;
        const char* trimmed;
        const char* leading;
        bool blank;
    };
    // Tabs and line ends count as text. " \t " loses its outer spaces and leaves "\t", keeps the
    // trailing one as "\t " when only the leading blanks go, and is not blank.
    const Case cases[] = {
        {"", "", "", true},
        {"   ", "", "", true},
        {"  Smith  ", "Smith", "Smith  ", false},
        {"\tSmith\n", "\tSmith\n", "\tSmith\n", false},
        {" a b ", "a b", "a b ", false},
        {" \t ", "\t", "\t ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed);
        EXPECT_EQ(WithoutLeadingBlanks(c.text), c.leading);
        EXPECT_EQ(IsBlank(c.text), c.blank);
    }
}

TEST(Placement, ControlsArePlacedAndReadInTwips)
{
    QWidget parent;
    QLabel label(&parent);
    // A pixel is 15 twips: 120 / 15 = 8, 240 / 15 = 16, 1335 / 15 = 89 and 375 / 15 = 25. As these
    // divide evenly, the values read back are exactly those set.
    PlaceAt(&label, 120, 240, 1335, 375);
    EXPECT_EQ(label.geometry(), QRect(8, 16, 89, 25));
    EXPECT_EQ(LeftOf(&label), 120);
    EXPECT_EQ(TopOf(&label), 240);
    EXPECT_EQ(WidthOf(&label), 1335);
    EXPECT_EQ(HeightOf(&label), 375);
}

TEST(ListGrid, ColumnsWidenToTheirTexts)
{
    // The arguments are the width so far, the text's width and a given width, where -1 means none.
    // Here 1.2 * 1000 = 1200 beats 500; in the next call it loses to 1500.
    EXPECT_EQ(ListColumnWidth(500, 1000, -1), 1200);  // 1.2 times the text
    EXPECT_EQ(ListColumnWidth(1500, 1000, -1), 1500); // never narrower
    EXPECT_EQ(ListColumnWidth(1500, 500, 700), 700);  // a given width stands
    // Zero counts as no given width: the result is the 1500 so far and not 0.
    EXPECT_EQ(ListColumnWidth(1500, 1000, 0), 1500);
    EXPECT_EQ(ListColumnWidth(0, 1500, -1), 1800);
    // A short text and a given width too narrow for it: the text and its margins.
    EXPECT_EQ(ListColumnWidth(0, 360, -1), 360 + ListCellMargins);
    // The given 210 cannot hold the text of 300, so the text and its margins decide. The 1500 so
    // far plays no part once a width is given.
    EXPECT_EQ(ListColumnWidth(1500, 300, 210), 300 + ListCellMargins);
}

TEST(ListGrid, OnePointerPictureAndTheProgramIconInTheHeader)
{
    const QPixmap pointer = ListPointerPicture();
    ASSERT_FALSE(pointer.isNull());
    EXPECT_EQ(pointer.toImage(), ListPointerPicture().toImage());
    const QImage right = PointerArrow(16, Qt::RightArrow).toImage();
    EXPECT_EQ(right, pointer.toImage());
    const QImage left = PointerArrow(16, Qt::LeftArrow).toImage();
    // The head's upper edge leans towards the tip.
    EXPECT_GT(right.pixelColor(8, 3).alpha(), 150);
    // Row 3 is solid at x = 8 and clear at x = 6. The left arrow is the mirror image in a picture
    // 16 wide: 15 - 8 = 7 is solid and 15 - 6 = 9 is clear.
    EXPECT_LT(right.pixelColor(6, 3).alpha(), 30);
    EXPECT_GT(left.pixelColor(7, 3).alpha(), 150);
    EXPECT_LT(left.pixelColor(9, 3).alpha(), 30);
    EXPECT_FALSE(ListHeaderIcon().isNull());

    // The window icon belongs to the whole application, so it is kept here and put back at the end
    // for the tests that follow.
    const QIcon before = QApplication::windowIcon();
    QPixmap icon(32, 32);
    icon.fill(Qt::green);
    QApplication::setWindowIcon(QIcon(icon));
    // The header icon is made from the icon set at the time of the call, so the green one shows at
    // once.
    EXPECT_EQ(ListHeaderIcon().toImage().pixelColor(8, 8), QColor(Qt::green));
    QApplication::setWindowIcon(before);
}

TEST(ListGrid, ThePointerMovesToTheCurrentRowAndTheCancelPictureActsWhenAsked)
{
    FlexGrid grid;
    grid.setRows(4);
    grid.setCols(2);
    // Holds the row that shows the pointer, with -1 for none yet. MoveListPointer takes it by
    // reference, clears the picture of the old row and stores the new one.
    int16_t pointer = -1;
    grid.setRow(2);
    MoveListPointer(&grid, pointer);
    EXPECT_EQ(pointer, 2);
    grid.setRow(3);
    MoveListPointer(&grid, pointer);
    EXPECT_EQ(pointer, 3);
    EXPECT_TRUE(grid.item(2, 0)->icon().isNull());
    EXPECT_FALSE(grid.item(3, 0)->icon().isNull());

    QWidget panel;
    int clicks = 0;
    QLabel* acting = MakeCancelPicture(&panel, [&clicks] { ++clicks; });
    QLabel* decorative = MakeCancelPicture(&panel);
    EXPECT_EQ(acting->objectName(), QStringLiteral("imgCancel"));
    EXPECT_FALSE(decorative->pixmap().isNull());
    // Both pictures get the same press and release, so a count of one shows that the picture
    // without a handler does nothing.
    for (QLabel* picture : {acting, decorative}) {
        const QPointF at(4, 4);
        QMouseEvent press(QEvent::MouseButtonPress, at, picture->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, picture->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(picture, &press);
        QApplication::sendEvent(picture, &release);
    }
    EXPECT_EQ(clicks, 1);
}

TEST(ApplicationLook, OneMetricCompatibleFontForEveryWindow)
{
    const QFont font = QApplication::font();
    // QFontInfo tells which font was really matched, while QFont only repeats the family asked
    // for. That is how the old family name below can be seen to end up at the same font.
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(font).pixelSize(), ApplicationFontPixels);
    QFont old(QStringLiteral("MS Sans Serif"));
    old.setPointSizeF(8.25);
    EXPECT_EQ(QFontInfo(old).family(), "Liberation Sans");
}
