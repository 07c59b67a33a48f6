#pragma once

// What the text, limiting-conditions and phrase editors share: the mail-merge token list with its insert
// button.

#include <QString>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace customization {

// The token an insert-list entry puts into a text ("<<Date>>"); "" for a separator line ("-...").
QString MergeToken(const QString& entry);

// Whether a multi-line box holds another text than the stored one; a stored Windows line break (CR LF)
// reads as the box's line break.
bool TextDiffers(const QPlainTextEdit* box, const QString& stored);

struct InsertPanel {
    QLabel* hint = nullptr;
    QPushButton* cmdInsert = nullptr;
    QListWidget* lstInsert = nullptr;
};
// The hint and the button on the left, the list of the insert texts (entries 0 to n-1) on the right, in
// the given place (twips).
InsertPanel BuildInsertPanel(QWidget* form, const QString& buttonCaption, const QString& hint, int left, int top,
                             int width, int height);
// The chosen entry's token replaces the box's selection (at the caret when nothing is selected); then
// the focus goes to the box. No entry or a separator only moves the focus.
void InsertChosenToken(const QListWidget* list, QPlainTextEdit* box);

// The spelling check of a box before the form closes, with the tab holding it brought to the front so
// that the user sees the text checked and the focus can go back into it.
bool SpellCheckOnItsTab(QTabWidget* tabs, int tab, QWidget* box);

} // namespace customization
