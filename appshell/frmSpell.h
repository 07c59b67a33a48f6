#pragma once

#include "platform/spell/SpellSession.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace appshell {

// The spelling checker's suggestion dialog for one word: the text around it, the word, a change-to
// box filled with the best suggestion, the suggestions, and the choices. Modal when shown with exec();
// a click on a choice closes it, and decision() tells what the user chose (Cancel when closed).
class frmSpell : public QDialog {
    Q_OBJECT
public:
    explicit frmSpell(const platform::spell::Misspelling& word, QWidget* parent = nullptr);

    platform::spell::SpellDecision decision() const { return decision_; }
    // "Replace Always": the replacement is also to be kept in the correction lexicon.
    bool replaceAlways() const { return replaceAlways_; }

    QTextEdit* txtContext = nullptr;
    QLineEdit* txtWord = nullptr;
    QLineEdit* txtChangeTo = nullptr;
    QListWidget* lstSuggestions = nullptr;
    QPushButton* cmdReplace = nullptr;
    QPushButton* cmdReplaceAlways = nullptr;
    QPushButton* cmdIgnore = nullptr;
    QPushButton* cmdIgnoreAll = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdCancel = nullptr;

    void reject() override; // Esc and the window's close button cancel the check

private:
    void choose(const platform::spell::SpellDecision& decision);
    void txtChangeTo_Change();

    platform::spell::SpellDecision decision_ = platform::spell::SpellDecision::Cancel();
    bool replaceAlways_ = false;
};

} // namespace appshell
