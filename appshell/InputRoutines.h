#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QWidget;

namespace platform::spell {
class SpellChecker;
struct Misspelling;
struct SpellDecision;
} // namespace platform::spell

namespace platform::ui {
class FlexGrid;
}

namespace appshell {

// ---- Option groups, text boxes, check boxes ----

// Click (show true) and DblClick (show false) routine of option groups with an "other..." text box:
// a click on the remembered option clears the group; the box shows only for the option tagged "other".
void ToggleOptionWithOther(QAbstractButton* option, int16_t index, bool show, QWidget* companion, int16_t& remembered);

// KeyPress filter of numeric boxes: digits, backspace (8), and the locale's decimal separator once
// when decimals are allowed. Anything else beeps and gives false (the handler drops the key).
bool IsNumericKey(const QString& currentText, int16_t keyAscii, bool decimalsAllowed);

// The number PasteNumber takes from a clipboard text, or nullopt when there is none: digits from the
// start, thousands separators and a one-character currency symbol skipped, the decimal separator
// once when allowed. A thousands separator with digits after the decimal separator (a number written
// in another locale's format) gives nullopt, since it would be read a thousand times too small.
std::optional<QString> ClipboardNumber(const QString& clipboardText, bool decimalsAllowed);
// The clipboard's number replaces the box's text; "Prc3" when there is none.
void PasteNumber(QWidget* textBox, bool decimalsAllowed);

void SelectAllText(QWidget* textControl);

// List grid start: n columns 10 twips wide, two rows, a double-height header, column 0 square.
void InitFlexGrid(platform::ui::FlexGrid* grid, int16_t columns);

int16_t IsNonZero(int16_t flag);      // 1 when set, else 0 (a check box value)
bool IsChecked(const QCheckBox* box); // true only for the value 1

// Text of a text control (line edit, plain or rich text edit, combo box, label); "" for others.
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

// ---- Spelling ----

// The main window's spelling check of one text control, in place. Results:
inline constexpr int16_t kSpellFinished = 0;     // checked to the end (replacements made in the box)
inline constexpr int16_t kSpellCancelled = 1;    // the user stopped; changes made so far stay
inline constexpr int16_t kSpellUnavailable = -1; // no dictionary: the text was not checked
int16_t MDISpellCheck(QWidget* textControl);

// Spell check before a form is left: true when the caller may go on. Blank texts pass unchecked;
// after a check that did not finish cleanly the user is asked (label "28"), and No puts the focus
// back in the box.
bool SpellCheckTextBox(QWidget* textBox);
// The same for a control whose type the caller does not know.
bool SpellCheckControl(QWidget* control);

// The checker of the program folder, opened on first use (again when the program folder changed).
platform::spell::SpellChecker& ProgramSpellChecker();
void CloseSpellChecker();

// Asks the user about one misspelt word. The default shows frmSpell; tests replace it. The checker
// is passed so that a "replace always" choice can record its correction.
using SpellDecider = std::function<platform::spell::SpellDecision(platform::spell::SpellChecker& checker,
                                                                  const platform::spell::Misspelling& word)>;
SpellDecider SetSpellDecider(SpellDecider decider); // an empty function restores the default

} // namespace appshell
