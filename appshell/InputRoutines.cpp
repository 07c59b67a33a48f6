/*
 * Filters typed and pasted numbers, reads and writes the text of several widget kinds through one
 * pair of functions, prepares grids and spell-checks a control. A spell check reads the control's
 * text, runs a session over it and calls a replaceable decider for the words the session asks
 * about, keeping the control in step with the session's text. The checker and the decider live in
 * function-local statics, so all callers share them and a change to either affects later checks.
 */
#include "appshell/InputRoutines.h"

#include "appshell/frmSpell.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/spell/SpellChecker.h"
#include "platform/spell/SpellSession.h"
#include "platform/system/Desktop.h"
#include "platform/system/ProgramFolder.h"
#include "platform/ui/Blanks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FocusReturn.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Pointer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

namespace appshell {

void ToggleOptionWithOther(QAbstractButton* option, int16_t index, bool show, QWidget* companion, int16_t& remembered)
{
    platform::ui::ToggleOptionWithOther(option, index, show, companion, remembered);
}

bool IsNumericKey(const QString& currentText, int16_t keyAscii, bool decimalsAllowed)
{
    // Backspace (8) arrives as a character too and has to pass, or the user could not correct the
    // entry.
    if ((keyAscii >= '0' && keyAscii <= '9') || keyAscii == 8) {
        return true;
    }
    const QString decimal = DecimalSeparator();
    if (decimalsAllowed && keyAscii == decimal.at(0).unicode() && !currentText.contains(decimal)) {
        return true;
    }
    platform::system::Beep();
    return false;
}

// Reads a number from the start of the text and stops at the first character that cannot belong to
// it. With "." for decimals and "," for thousands, "1,234.50 m" gives "1234.50", while "abc" gives
// nothing. The result keeps the local decimal separator but no grouping.
std::optional<QString> ClipboardNumber(const QString& clipboardText, bool decimalsAllowed)
{
    const QChar decimal = DecimalSeparator().at(0);
    const QChar thousand = ThousandSeparator().at(0);
    // A longer currency symbol is not skipped: text that starts with "EUR" ends the scan at once
    // and gives nothing.
    const bool currencyIsOneCharacter = txtCurrencySymbol.size() == 1;
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // A thousands separator directly followed by a digit, in the digits from i on.
    auto groupingFollows = [&](qsizetype i) {
        for (; i < clipboardText.size(); ++i) {
            const QChar c = clipboardText.at(i);
            if (c == thousand) {
                return i + 1 < clipboardText.size() && isDigit(clipboardText.at(i + 1));
            }
            if (!isDigit(c)) {
                return false;
            }
        }
        return false;
    };

    QString result;
    bool hasDecimal = false;
    for (qsizetype i = 0; i < clipboardText.size(); ++i) {
        const QChar c = clipboardText.at(i);
        if (isDigit(c)) {
            result += c;
        } else if (c == decimal) {
            // A decimal separator with grouping after it means the text uses the other convention:
            // "1.234,5" is refused where "." is the decimal sign, instead of being cut to 1.234.
            // This comes before the decimalsAllowed test, so a box for whole numbers refuses it
            // too and does not take 1.
            if (groupingFollows(i + 1)) {
                return std::nullopt;
            }
            // The digits read so far stand: "12.7" gives "12" without decimals, and "1.2.3" gives
            // "1.2" with them.
            if (!decimalsAllowed || hasDecimal) {
                break;
            }
            result += c;
            hasDecimal = true;
        } else if (c == thousand || (currencyIsOneCharacter && c == txtCurrencySymbol.at(0))) {
            continue;
        } else {
            break;
        }
    }
    if (result.isEmpty()) {
        return std::nullopt;
    }
    return result;
}

// Replaces the whole text of the box, not just the selection. When no number can be read, the
// warning is shown and the box keeps what it had.
void PasteNumber(QWidget* textBox, bool decimalsAllowed)
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const std::optional<QString> number = ClipboardNumber(clipboard ? clipboard->text() : QString(), decimalsAllowed);
    if (!number) {
        ShowWarning(QStringLiteral("Prc3"), QString());
        return;
    }
    SetControlText(textBox, *number);
}

void SelectAllText(QWidget* textControl)
{
    platform::ui::SelectAllText(textControl);
}

void InitFlexGrid(platform::ui::FlexGrid* grid, int16_t columns)
{
    using platform::ui::GridAlign;
    grid->setCols(columns);
    grid->setRows(2);
    for (int c = 0; c < columns; ++c) {
        grid->setColWidth(c, 10);
        grid->setColAlignment(c, GridAlign::LeftCenter);
    }
    grid->setRow(0);
    grid->setCol(0);
    if (columns > 0) {
        grid->setColAlignment(0, GridAlign::CenterCenter);
    }
    // Doubles the height row 0 has at this point, so a second call without a reset in between
    // would double it again.
    grid->setRowHeight(0, grid->RowHeight(0) * 2);
    if (columns > 0) {
        // Read after the doubling, so column 0 becomes as wide as the heading row is now high.
        grid->setColWidth(0, grid->RowHeight(0));
    }
}

// Brings any flag to 0 or 1; -1, for example, becomes 1.
int16_t IsNonZero(int16_t flag)
{
    return flag != 0 ? 1 : 0;
}

bool IsChecked(const QCheckBox* box)
{
    return box && platform::ui::CheckValue(box) == 1;
}

// A null pointer fails every cast, so it gives an empty string just as an unlisted widget kind
// does.
QString ControlText(const QWidget* control)
{
    if (auto* line = qobject_cast<const QLineEdit*>(control)) {
        return line->text();
    }
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control)) {
        return plain->toPlainText();
    }
    if (auto* rich = qobject_cast<const QTextEdit*>(control)) {
        return rich->toPlainText();
    }
    if (auto* combo = qobject_cast<const QComboBox*>(control)) {
        return combo->currentText();
    }
    if (auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    return QString();
}

void SetControlText(QWidget* control, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A combo box that is not editable keeps its current entry, so reading it back may not
        // give the text that was set.
        if (combo->isEditable()) {
            combo->setEditText(text);
        }
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    }
}

namespace {

// Shows the word being asked about in the box itself.
void SelectWord(QWidget* control, qsizetype position, qsizetype length)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        line->setSelection(static_cast<int>(position), static_cast<int>(length));
        return;
    }
    // The first move drops the old selection and sets the anchor at the word's start; the second
    // extends from there to its end. The cursor is a copy, so it must be set on the control again
    // to show.
    auto select = [&](QTextCursor cursor) {
        cursor.setPosition(static_cast<int>(position));
        cursor.setPosition(static_cast<int>(position + length), QTextCursor::KeepAnchor);
        return cursor;
    };
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setTextCursor(select(plain->textCursor()));
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setTextCursor(select(rich->textCursor()));
    }
}

std::unique_ptr<platform::spell::SpellChecker>& CheckerSlot()
{
    static std::unique_ptr<platform::spell::SpellChecker> checker;
    return checker;
}

platform::spell::SpellDecision AskWithDialog(platform::spell::SpellChecker& checker,
                                             const platform::spell::Misspelling& word)
{
    // The dialog is shown with the default pointer, and whatever pointer was in force comes back
    // once it closes.
    const platform::ui::MousePointer pointer = platform::ui::CurrentMousePointer();
    platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    // Declared before the dialog, so it is destroyed after it; it also supplies the dialog's
    // parent window.
    const platform::ui::FocusReturn focusBack;
    frmSpell dialog(word, focusBack.window());
    dialog.exec();
    platform::ui::SetMousePointer(pointer);
    const platform::spell::SpellDecision decision = dialog.decision();
    if (dialog.replaceAlways()) {
        // The correction goes to the shared checker, which outlives the session, and not only into
        // this one decision.
        checker.addCorrection(word.word.word, decision.replacement);
    }
    return decision;
}

SpellDecider& Decider()
{
    static SpellDecider decider = AskWithDialog;
    return decider;
}

// True means the control may be left. Blank text passes unchecked; a check that was cancelled or
// could not run leaves the choice to the user, and No returns false with the focus put back where
// possible.
bool CheckBeforeLeaving(QWidget* control)
{
    if (!control || platform::ui::IsBlank(ControlText(control))) {
        return true;
    }
    if (MDISpellCheck(control) == kSpellFinished) {
        return true;
    }
    if (ConfirmYesNo(GetLabelText(QStringLiteral("28")))) {
        return true;
    }
    if (control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
        control->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

} // namespace

// Opens the checker on first use and replaces it when it is not open or the program folder has
// changed. After a failed open the next call tries again. A reference kept from an earlier call is
// invalid once the checker is replaced or closed, so fetch it anew for each check.
platform::spell::SpellChecker& ProgramSpellChecker()
{
    auto& checker = CheckerSlot();
    const QString folder = platform::system::ProgramFolder();
    if (!checker || !checker->isOpen() || checker->programFolder() != folder) {
        checker = std::make_unique<platform::spell::SpellChecker>();
        checker->open(folder);
    }
    return *checker;
}

void CloseSpellChecker()
{
    CheckerSlot().reset();
}

SpellDecider SetSpellDecider(SpellDecider decider)
{
    SpellDecider previous = Decider();
    // An empty decider brings the dialog back, so the stored one can always be called.
    Decider() = decider ? std::move(decider) : SpellDecider(AskWithDialog);
    return previous;
}

int16_t MDISpellCheck(QWidget* textControl)
{
    if (!textControl) {
        return kSpellFinished;
    }
    platform::spell::SpellChecker& checker = ProgramSpellChecker();
    if (!checker.isOpen()) {
        return kSpellUnavailable;
    }
    platform::spell::SpellSession session(checker);
    // A copy, so replacing the decider while the session runs does not affect the call in
    // progress.
    const SpellDecider decide = Decider();
    const platform::spell::SpellSessionResult result =
        session.run(ControlText(textControl), [&](const platform::spell::Misspelling& word) {
            // Positions refer to the session's text, which earlier replacements may have changed,
            // so the control has to show that text before the word is selected in it.
            if (ControlText(textControl) != word.text) {
                SetControlText(textControl, word.text);
            }
            SelectWord(textControl, word.word.position, word.word.length);
            return decide(checker, word);
        });
    // Done after a cancel as well, with the text the session returned. Equal text is not set
    // again, which would needlessly reset the cursor.
    if (ControlText(textControl) != result.text) {
        SetControlText(textControl, result.text);
    }
    return result.cancelled ? kSpellCancelled : kSpellFinished;
}

bool SpellCheckTextBox(QWidget* textBox)
{
    return CheckBeforeLeaving(textBox);
}

bool SpellCheckControl(QWidget* control)
{
    return CheckBeforeLeaving(control);
}

} // namespace appshell
