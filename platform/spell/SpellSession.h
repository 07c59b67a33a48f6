#pragma once

#include "platform/spell/WordScanner.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace platform::spell {

class SpellChecker;

// What the user decided about one misspelt word.
struct SpellDecision {
    enum class Action {
        Replace,   // this occurrence becomes `replacement` (an empty replacement deletes the word)
        Ignore,    // leave this occurrence
        IgnoreAll, // leave it and every other occurrence, for the rest of the checker's session
        Add,       // add it to the user lexicon, which keeps it
        Cancel,    // stop; the changes made so far stay in the result
    };
    Action action = Action::Ignore;
    QString replacement;

    static SpellDecision ReplaceWith(const QString& text) { return {Action::Replace, text}; }
    static SpellDecision Ignore() { return {Action::Ignore, {}}; }
    static SpellDecision IgnoreAll() { return {Action::IgnoreAll, {}}; }
    static SpellDecision Add() { return {Action::Add, {}}; }
    static SpellDecision Cancel() { return {Action::Cancel, {}}; }
};

// A word the checker does not know, as the dialog shows it.
struct Misspelling {
    WordSpan word;           // in `text`
    QString text;            // the whole text as it stands, earlier replacements made
    QStringList suggestions; // best first
};

struct SpellSessionResult {
    QString text; // the checked text with the replacements made
    bool cancelled = false;
    int misspellings = 0; // words put to the decision
    int replacements = 0; // replacements made, automatic corrections included
    QStringList errors;   // words that could not be written to the user lexicon, with the reason

    bool changed(const QString& original) const { return text != original; }
};

// One check of a whole text, as the suggestion dialog runs it: each word the checker does not
// know goes to the decision callback, in text order. A word that the correction lexicon names is
// replaced without asking (unless switched off). A replacement is not checked again, so a
// decision can never bring the same word back.
class SpellSession {
public:
    using Decide = std::function<SpellDecision(const Misspelling&)>;

    explicit SpellSession(SpellChecker& checker);

    void setAutoCorrect(bool on) { autoCorrect_ = on; }
    bool autoCorrect() const { return autoCorrect_; }

    // A checker that is not open finds nothing, so the text comes back unchanged.
    SpellSessionResult run(const QString& text, const Decide& decide);

private:
    SpellChecker& checker_;
    bool autoCorrect_ = true;
};

} // namespace platform::spell
