#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Hunspell;

namespace platform::spell {

// The spelling checker of the programs: Hunspell with an en_US dictionary as the base, and the
// program's four lexicons, all kept in the program folder under these names:
//
//   userdic.tlx   the user lexicon: one word per line, UTF-8. Written when the user adds a word.
//   correct.tlx   the correction lexicon: one entry per line, "wrong<TAB>right", UTF-8. The wrong
//                 word is one word; the right text may hold blanks ("alot<TAB>a lot"). When a wrong
//                 word appears twice, the later line wins. Written when the user adds a correction.
//   ssceam.tlx    main lexicons: extra word lists, one word per line (a line with a tab counts up to
//   ssceam2.clx   the tab). Read when present, never written.
//
// In all four, blank lines and lines beginning with "#" are ignored, a line break may be CR LF,
// and a line that is not valid UTF-8 is read as Windows-1252, so lists made on Windows load.
// New lines are appended, so whatever a user wrote in the files stays.
class SpellChecker {
public:
    static inline const QString UserLexiconName = QStringLiteral("userdic.tlx");
    static inline const QString CorrectionLexiconName = QStringLiteral("correct.tlx");
    static inline const QString MainLexiconName = QStringLiteral("ssceam.tlx");
    static inline const QString SecondMainLexiconName = QStringLiteral("ssceam2.clx");

    SpellChecker();
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // The en_US dictionary of the system, as a path without ".aff"/".dic": the first folder of
    // the usual Hunspell folders that holds both files, or an empty text when none does.
    static QString FindSystemDictionary();

    // Loads the base dictionary (dictionaryBase + ".aff" and ".dic"; by default the system's) and
    // the lexicons of the program folder. False when the base dictionary is missing or cannot be
    // used; errorString() then says why. A lexicon that cannot be read does not stop the checker:
    // it is named in warnings(). Opening again starts a fresh session (ignored words forgotten).
    bool open(const QString& programFolder, const QString& dictionaryBase = FindSystemDictionary());
    bool isOpen() const;
    QString errorString() const; // why open() or the last write failed
    QStringList warnings() const;
    QString programFolder() const;
    QString dictionaryEncoding() const; // the SET of the .aff file, e.g. "UTF-8"

    // True for a word of the dictionary, the lexicons, or this session's ignored words. A lexicon
    // word counts in the capitals Hunspell allows for a dictionary word: "velor" also as "Velor"
    // and "VELOR", "Velor" also as "VELOR" but not as "velor". Any
    // word counts as correct while the checker is not open, so nothing is flagged for nothing.
    bool isCorrect(const QString& word) const;
    // Suggestions, best first: the correction of correct.tlx, then Hunspell's.
    QStringList suggest(const QString& word) const;

    // Adds the word to the user lexicon and appends it to userdic.tlx. False when the word is not
    // a single word (empty, or holds a blank or line break) or the file cannot be written; a word
    // that could not be written is still accepted for this session.
    bool addToUserLexicon(const QString& word);
    bool inUserLexicon(const QString& word) const; // as added, without regard to case
    QStringList userWords() const;

    // Accepts the word, without regard to case, until the checker is opened again or closed.
    void ignoreAll(const QString& word);

    // The replacement correct.tlx gives for the word: an entry for the word as written, else one
    // that matches without regard to case, given the word's capitals ("Teh" -> "The",
    // "TEH" -> "THE"). Empty when there is none.
    std::optional<QString> correctionFor(const QString& word) const;
    // Adds or changes an entry and appends it to correct.tlx. False for a wrong word that is not
    // a single word, a right text that is empty or holds a tab or line break, or a write failure.
    bool addCorrection(const QString& wrong, const QString& right);

private:
    bool hunspellKnows(const QString& word) const;
    bool ownWordsHold(const QString& word) const;
    void addToHunspell(const QString& word);
    bool appendLine(const QString& fileName, const QString& line);
    void loadWordList(const QString& fileName, QStringList* target);
    void loadCorrections();

    struct Encoding;
    std::unique_ptr<Hunspell> hunspell_;
    std::unique_ptr<Encoding> encoding_;
    QString programFolder_;
    QString encodingName_;
    QString error_;
    QStringList warnings_;
    QStringList userWords_;
    QHash<QString, QStringList> ownWords_;      // user and main lexicon words by their case-folded form
    QSet<QString> ignoredFolded_;               // this session's "ignore all" words, case-folded
    QHash<QString, QString> corrections_;       // wrong as written -> right
    QHash<QString, QString> correctionsFolded_; // wrong case-folded -> right
};

} // namespace platform::spell
