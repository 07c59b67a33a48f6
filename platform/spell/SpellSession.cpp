/*
 * Walks a text word by word with NextWord: the automatic correction comes first, then the
 * checker's verdict, then the caller's decision. The result's text is the working copy, so
 * replacements are made in it and the scan goes on in it. Ignored and added words go into the
 * shared checker and so count for the words after them.
 */
#include "platform/spell/SpellSession.h"

#include "platform/spell/SpellChecker.h"

namespace platform::spell {

SpellSession::SpellSession(SpellChecker& checker) : checker_(checker) {}

SpellSessionResult SpellSession::run(const QString& text, const Decide& decide)
{
    SpellSessionResult result;
    result.text = text;
    if (!checker_.isOpen())
        return result;
    qsizetype pos = 0;
    while (auto word = NextWord(result.text, pos)) {
        pos = word->position + word->length;
        if (autoCorrect_) {
            // An entry that gives the word itself is no change, so it falls through to the
            // ordinary check.
            if (auto correction = checker_.correctionFor(word->word); correction && *correction != word->word) {
                result.text = ReplaceWord(result.text, *word, *correction);
                // Spans refer to the text as it now stands: "alot" at 4 replaced by "a lot"
                // resumes at 4 + 5 = 9, behind the new text.
                pos = word->position + correction->size();
                ++result.replacements;
                continue;
            }
        }
        if (checker_.isCorrect(word->word))
            continue;
        ++result.misspellings;
        // Without a callback the first unknown word cancels the run, already counted as a
        // misspelling.
        const SpellDecision decision =
            decide ? decide(Misspelling{*word, result.text, checker_.suggest(word->word)}) : SpellDecision::Cancel();
        switch (decision.action) {
        case SpellDecision::Action::Replace:
            if (decision.replacement != word->word) {
                result.text = ReplaceWord(result.text, *word, decision.replacement);
                pos = word->position + decision.replacement.size();
                ++result.replacements;
            }
            break;
        case SpellDecision::Action::Ignore:
            break;
        case SpellDecision::Action::IgnoreAll:
            checker_.ignoreAll(word->word);
            break;
        case SpellDecision::Action::Add:
            // A failed write is only noted; the run goes on.
            if (!checker_.addToUserLexicon(word->word))
                result.errors << checker_.errorString();
            break;
        case SpellDecision::Action::Cancel:
            result.cancelled = true;
            return result;
        }
    }
    return result;
}

} // namespace platform::spell
