/*
 * Checks the control helpers against real Qt widgets created inside the tests, with no form of the
 * program behind them. Input is simulated by sending key, context menu, drag and focus events
 * straight to a widget, so a result can be read on the next line without running an event loop.
 * Hooks record what reached them in local variables, which are compared with the widget's final
 * state. The paste test runs a table of texts against a table of paste routes, with a fresh box
 * for each pair.
 */
#include "platform/ui/Controls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>

#include <functional>

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {
void typeKey(QWidget* w, Qt::Key key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Only the press is sent, with no release. The text matters as much as the key, because
    // QLineEdit inserts the event's text.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
}
} // namespace

TEST(ControlArray, NamesElementsByIndex)
{
    QWidget form;
    ControlArray<QLabel> Label0("Label0");
    Label0.add(1, new QLabel(&form));
    Label0.add(4, new QLabel(&form));
    EXPECT_EQ(ControlName("btnAppraisalType", 3), "btnAppraisalType_3");
    EXPECT_EQ(Label0[1]->objectName(), "Label0_1");
    EXPECT_EQ(FindControl<QLabel>(&form, "Label0", 4), Label0[4]);
    // Indexes may have gaps: with 1 and 4 filled, 2 gives null, the bounds are 1 and 4, and the
    // count is 2, not 4.
    EXPECT_EQ(Label0[2], nullptr);
    EXPECT_EQ(Label0.lowerBound(), 1);
    EXPECT_EQ(Label0.upperBound(), 4);
    EXPECT_EQ(Label0.count(), 2);
    EXPECT_EQ(Label0.indexOf(Label0[4]), 4);
    delete Label0[4];
    EXPECT_EQ(Label0[4], nullptr); // a deleted element does not dangle
}

TEST(CheckBox, HoldsOneAndZero)
{
    QCheckBox chkMetal;
    int clicks = 0;
    OnCheckClick(&chkMetal, [&] { ++clicks; });
    EXPECT_EQ(CheckValue(&chkMetal), 0);
    SetCheckValue(&chkMetal, 1);
    EXPECT_EQ(CheckValue(&chkMetal), 1);
    SetCheckValue(&chkMetal, -1); // a stored True checks the box
    EXPECT_EQ(CheckValue(&chkMetal), 1);
    SetCheckValue(&chkMetal, 2);
    EXPECT_EQ(CheckValue(&chkMetal), 2);
    SetCheckValue(&chkMetal, 0);
    EXPECT_EQ(CheckValue(&chkMetal), 0);
    // Qt turns tristate on when a box is set to partially checked, as the value 2 did. Left on,
    // the click below would go from 0 to 2 instead of 1.
    EXPECT_FALSE(chkMetal.isTristate());
    chkMetal.click(); // the user
    EXPECT_EQ(CheckValue(&chkMetal), 1);
    EXPECT_EQ(clicks, 4); // code changes raise it as the user's do; setting 1 over 1 does not
}

TEST(TextBox, MaximumLengthAndPasswordCharacter)
{
    QLineEdit txtName;
    SetMaxLength(&txtName, 5);
    txtName.setText("abcdefgh");
    EXPECT_EQ(txtName.text(), "abcde");
    // Zero lifts the limit rather than allowing no text.
    SetMaxLength(&txtName, 0);
    txtName.setText(QString(300, 'x'));
    EXPECT_EQ(txtName.text().size(), 300);

    QPlainTextEdit txtComments;
    SetMaxLength(&txtComments, 4);
    txtComments.setPlainText("123456");
    EXPECT_EQ(txtComments.toPlainText(), "1234");
    // Lowering the limit also cuts text already in the box: "1234" becomes "12" without a new
    // setPlainText.
    SetMaxLength(&txtComments, 2);
    EXPECT_EQ(txtComments.toPlainText(), "12");

    QLineEdit txtPassword;
    SetPasswordChar(&txtPassword, '*');
    EXPECT_EQ(txtPassword.echoMode(), QLineEdit::Password);
    EXPECT_EQ(PasswordChar(&txtPassword), QChar('*'));
    txtPassword.setText("secret");
    EXPECT_EQ(txtPassword.text(), "secret");
    EXPECT_NE(txtPassword.displayText(), "secret");
    SetPasswordChar(&txtPassword, QChar());
    EXPECT_EQ(txtPassword.echoMode(), QLineEdit::Normal);
}

TEST(TextBox, KeyPressHookDropsOrReplacesKeys)
{
    QLineEdit txtQty;
    std::vector<int> seen;
    // The handler's result decides what is typed: 0 drops the key, the same code lets it through,
    // and another code replaces it. 'X' is cast to int because both returns of the lambda must
    // deduce the same type.
    OnKeyPress(&txtQty, [&](int key) {
        seen.push_back(key);
        if (key == 'x') {
            return int('X');
        }
        // Backspace arrives as code 8 and has to be let through, or the box could not be
        // corrected.
        return (key >= '0' && key <= '9') || key == 8 ? key : 0;
    });
    typeKey(&txtQty, Qt::Key_1, "1");
    typeKey(&txtQty, Qt::Key_A, "a");
    typeKey(&txtQty, Qt::Key_2, "2");
    typeKey(&txtQty, Qt::Key_X, "x");
    EXPECT_EQ(txtQty.text(), "12X");
    typeKey(&txtQty, Qt::Key_Backspace, "\b");
    EXPECT_EQ(txtQty.text(), "12");
    typeKey(&txtQty, Qt::Key_Left, ""); // not a character: no KeyPress
    typeKey(&txtQty, Qt::Key_V, "\x16", Qt::ControlModifier);
    // Ctrl+V arrives as 22 (0x16), for which the handler returns 0, so nothing is pasted whatever
    // the clipboard holds.
    EXPECT_EQ(seen, (std::vector<int>{'1', 'a', '2', 'x', 8, 22}));
    EXPECT_EQ(txtQty.text(), "12");
}

// Pasted text takes the box's KeyPress door however it comes (Ctrl+V, Shift+Insert, the context menu's
// Paste, a drop): a box that takes only digits refuses "1e39", one that refuses only the backslash takes
// a text without one (with the handler's replacements) and refuses a text with one.
TEST(TextBox, PastedTextIsTakenOnlyAsTypedKeysWouldBe)
{
    // The ASSERT macros need a function returning void, and a failure leaves only this lambda, not
    // the test.
    auto pasteByMenu = [](QLineEdit* box) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(box, &menuEvent);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            // Matched by its start, since Qt may append the shortcut to the action's text.
            if (action->text().startsWith(QStringLiteral("&Paste")))
                paste = action;
        }
        ASSERT_NE(paste, nullptr);
        paste->trigger();
        menu->close();
    };
    // Sends only the drag's entry and reports whether the box would take it. No drop follows, so
    // the box's text stays as it was.
    auto dropped = [](QLineEdit* box, const QString& text) {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        return enter.isAccepted();
    };
    struct Route {
        const char* name;
        std::function<void(QLineEdit*)> paste;
    };
    const Route routes[] = {
        {"Ctrl+V", [](QLineEdit* box) { typeKey(box, Qt::Key_V, "\x16", Qt::ControlModifier); }},
        {"Shift+Insert", [](QLineEdit* box) { typeKey(box, Qt::Key_Insert, QString(), Qt::ShiftModifier); }},
        {"context menu", pasteByMenu},
    };
    struct Case {
        const char* clipboard;
        bool digitsOnly;
        const char* after; // the box held "12"
    };
    // A refusal is all or nothing: "1e39" leaves "12", not "12139". In "ab" the handler keeps a
    // and turns b into B, giving "12aB".
    const Case cases[] = {
        {"1e39", true, "12"},
        {"345", true, "12"}, // the paste key itself is refused by a numeric box
        {"a\\b", false, "12"},
        {"ab", false, "12aB"},
    };
    for (const Case& c : cases) {
        for (const Route& route : routes) {
            SCOPED_TRACE(std::string(c.clipboard) + " by " + route.name);
            QLineEdit box;
            box.show();
            box.setText(QStringLiteral("12"));
            OnKeyPress(&box, [&c](int key) {
                if (c.digitsOnly)
                    return (key >= '0' && key <= '9') || key == 8 ? key : 0;
                // Code 22 passes through here unchanged, so Ctrl+V itself is not refused and the
                // pasted characters decide.
                return key == '\\' ? 0 : key == 'b' ? int('B') : key;
            });
            QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
            route.paste(&box);
            EXPECT_EQ(box.text(), QString::fromLatin1(c.after));
            // The drop must agree with the paste; of the four texts only "ab" is expected to be
            // accepted.
            EXPECT_EQ(dropped(&box, QString::fromLatin1(c.clipboard)), !c.digitsOnly && std::string(c.after) != "12");
        }
    }
}

TEST(TextBox, SelectsItsWholeTextOnFocus)
{
    QLineEdit txtFirst;
    txtFirst.setText("Jane");
    // Starts with the cursor mid-text and nothing selected, so the selection can only come from
    // the focus event.
    txtFirst.setCursorPosition(2);
    SetSelectAllOnFocus(&txtFirst);
    int gotFocus = 0;
    OnGotFocus(&txtFirst, [&] { ++gotFocus; });
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&txtFirst, &focus);
    EXPECT_EQ(txtFirst.selectedText(), "Jane");
    EXPECT_EQ(gotFocus, 1);

    QPlainTextEdit txtNotes;
    txtNotes.setPlainText("two\nlines");
    SelectAllText(&txtNotes);
    // The line break counts as one selected character: 3 + 1 + 5 = 9.
    EXPECT_EQ(txtNotes.textCursor().selectedText().size(), 9);
}
