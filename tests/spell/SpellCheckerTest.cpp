/*
 * Exercises the spell checker against the installed English dictionary, small dictionaries written
 * by the tests, and the word list files in the program folder. Each test works in its own folder:
 * it writes the files it needs, opens a checker on the folder, and then asks for verdicts,
 * suggestions or corrections. Files must be written before open, as that is when they are loaded.
 * Persistence is tested by opening a second checker on the same folder and by comparing the files
 * byte for byte.
 */
#include "platform/spell/SpellChecker.h"

#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>

using platform::spell::SpellChecker;

namespace {

// Returns the raw bytes with no line ending or encoding conversion. A file that cannot be opened
// reads as empty, so tests for absence use QFile::exists instead.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file. The ASSERTs leave only this helper; the calling test is marked as
// failed but carries on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class SpellCheckerTest : public testsupport::ProgramFolderTest {
protected:
    // Opens a checker on the system dictionary and this test's program folder.
    void Open(SpellChecker& checker) { ASSERT_TRUE(checker.open(home.path())) << checker.errorString().toStdString(); }
    QString File(const char* name) const { return home.filePath(QString::fromUtf8(name)); }
};

// Needs the system's en_US dictionary to be installed. Covers the case rules (a capital first
// letter or all capitals is fine, "dIAMOND" is not) and both the straight and the typographic
// apostrophe.
TEST_F(SpellCheckerTest, SystemDictionaryJudgesWords)
{
    SpellChecker checker;
    Open(checker);
    EXPECT_EQ(checker.dictionaryEncoding(), QStringLiteral("UTF-8"));
    for (const char* word : {"diamond", "Diamond", "DIAMOND", "carats", "jewelry", "don't", "don’t", "appraisal"})
        EXPECT_TRUE(checker.isCorrect(QString::fromUtf8(word))) << word;
    for (const char* word : {"diamnod", "recieve", "teh", "apprasial", "dIAMOND"})
        EXPECT_FALSE(checker.isCorrect(QString::fromUtf8(word))) << word;

    EXPECT_TRUE(checker.suggest(QStringLiteral("diamnod")).contains(QStringLiteral("diamond")));
    EXPECT_TRUE(checker.suggest(QStringLiteral("recieve")).contains(QStringLiteral("receive")));
    // The suggestion takes over the capital of the misspelt word.
    EXPECT_TRUE(checker.suggest(QStringLiteral("Apprasial")).contains(QStringLiteral("Appraisal")));
}

// Without a dictionary the checker accepts every word instead of underlining the whole text, and
// refuses to add words, so no lexicon file appears.
TEST_F(SpellCheckerTest, MissingDictionaryIsReportedAndFlagsNothing)
{
    SpellChecker checker;
    // The dictionary is given as a path without extension; the error names the .aff file that was
    // looked for.
    EXPECT_FALSE(checker.open(home.path(), home.filePath(QStringLiteral("nowhere/en_US"))));
    EXPECT_FALSE(checker.isOpen());
    EXPECT_TRUE(checker.errorString().contains(QStringLiteral("en_US.aff"))) << checker.errorString().toStdString();
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("diamnod")));
    EXPECT_TRUE(checker.suggest(QStringLiteral("diamnod")).isEmpty());
    EXPECT_FALSE(checker.addToUserLexicon(QStringLiteral("Velor")));
    EXPECT_FALSE(QFile::exists(File("userdic.tlx")));

    // An empty path means no dictionary was found, and the message then names the package to
    // install.
    EXPECT_FALSE(checker.open(home.path(), QString()));
    EXPECT_TRUE(checker.errorString().contains(QStringLiteral("hunspell-en-us")));
}

TEST_F(SpellCheckerTest, UserLexiconPersistsAcrossSessions)
{
    {
        // The inner block ends this checker's life before the second one opens, so what the second
        // knows can come only from the file.
        SpellChecker checker;
        Open(checker);
        // Makes sure the word is unknown beforehand; otherwise the later checks would prove
        // nothing.
        EXPECT_FALSE(checker.isCorrect(QStringLiteral("Velor")));
        ASSERT_TRUE(checker.addToUserLexicon(QStringLiteral("Velor")));
        ASSERT_TRUE(checker.addToUserLexicon(QStringLiteral("Château")));
        EXPECT_TRUE(checker.addToUserLexicon(QStringLiteral("Velor"))); // already there: not written twice
        EXPECT_TRUE(checker.isCorrect(QStringLiteral("Velor")));
        EXPECT_TRUE(checker.suggest(QStringLiteral("Velorr")).contains(QStringLiteral("Velor")));
    }
    EXPECT_EQ(ReadFile(File("userdic.tlx")), QStringLiteral("Velor\nChâteau\n").toUtf8());

    SpellChecker checker;
    Open(checker);
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Velor")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("VELOR")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("velor"))); // a capitalised entry keeps its capital
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Château")));
    // Membership ignores case although the verdict on "velor" does not.
    EXPECT_TRUE(checker.inUserLexicon(QStringLiteral("velor")));
    EXPECT_EQ(checker.userWords(), (QStringList{QStringLiteral("Velor"), QStringLiteral("Château")}));
}

// The lexicon is a text file with one word a line and # for comments. An entry that is blank or
// contains a blank, tab or line break, or starts with #, would be read back as something else, so
// it is refused and not even the file is created.
TEST_F(SpellCheckerTest, UserLexiconRefusesWhatWouldBreakItsLines)
{
    SpellChecker checker;
    Open(checker);
    for (const QString& word : {QString(), QStringLiteral("   "), QStringLiteral("two words"), QStringLiteral("a\nb"),
                                QStringLiteral("#hash"), QStringLiteral("tab\tbed")})
        EXPECT_FALSE(checker.addToUserLexicon(word)) << word.toStdString();
    EXPECT_FALSE(QFile::exists(File("userdic.tlx")));
}

TEST_F(SpellCheckerTest, WindowsWrittenLexiconLoadsAndKeepsItsLines)
{
    // Windows-1252, CR LF, a comment, and no line break after the last word.
    WriteFile(File("userdic.tlx"), QByteArray("# mine\r\nCh\xe2teau\r\n\r\nVelorite"));
    SpellChecker checker;
    Open(checker);
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Château")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Velorite")));
    ASSERT_TRUE(checker.addToUserLexicon(QStringLiteral("Dévaux")));
    // Existing bytes stay as they are, including the Windows-1252 letter. A line break is put in
    // first, or the new word would run on from "Velorite", and the word itself is added in UTF-8.
    EXPECT_EQ(ReadFile(File("userdic.tlx")),
              QByteArray("# mine\r\nCh\xe2teau\r\n\r\nVelorite\n") + QStringLiteral("Dévaux\n").toUtf8());

    // The file now mixes two encodings, so it cannot be decoded as a whole in either one; all
    // three words must still load.
    SpellChecker again;
    Open(again);
    for (const char* word : {"Château", "Velorite", "Dévaux"})
        EXPECT_TRUE(again.isCorrect(QString::fromUtf8(word))) << word;
}

// The extra lists widen what is accepted without becoming the user's own words. In a line with a
// tab, the word is the part before it. The words are invented so that the system dictionary cannot
// know them.
TEST_F(SpellCheckerTest, MainLexiconsAreExtraWordLists)
{
    WriteFile(File("ssceam.tlx"), "moissanitey\nGemolite\n");
    WriteFile(File("ssceam2.clx"), "tsavoritey\tnoun\n");
    SpellChecker checker;
    Open(checker);
    for (const char* word : {"moissanitey", "Moissanitey", "Gemolite", "tsavoritey"})
        EXPECT_TRUE(checker.isCorrect(QString::fromUtf8(word))) << word;
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("noun-ish-thing")));
    EXPECT_TRUE(checker.userWords().isEmpty());
    EXPECT_TRUE(checker.warnings().isEmpty());
}

TEST_F(SpellCheckerTest, CorrectionLexicon)
{
    // Besides valid pairs, the file has a comment, a line without a tab and a repeated pair; these
    // must be passed over without spoiling the rest.
    WriteFile(File("correct.tlx"), "teh\tthe\nalot\ta lot\n# comment\nno tab here\nteh\tthe\n");
    {
        SpellChecker checker;
        Open(checker);
        EXPECT_EQ(checker.correctionFor(QStringLiteral("teh")), QStringLiteral("the"));
        // One entry serves three spellings: teh gives the, Teh gives The and TEH gives THE.
        EXPECT_EQ(checker.correctionFor(QStringLiteral("Teh")), QStringLiteral("The"));
        EXPECT_EQ(checker.correctionFor(QStringLiteral("TEH")), QStringLiteral("THE"));
        EXPECT_EQ(checker.correctionFor(QStringLiteral("alot")), QStringLiteral("a lot"));
        EXPECT_FALSE(checker.correctionFor(QStringLiteral("ring")).has_value());
        EXPECT_FALSE(checker.correctionFor(QStringLiteral("no")).has_value());
        // A known correction is offered ahead of the dictionary's own guesses.
        EXPECT_EQ(checker.suggest(QStringLiteral("teh")).value(0), QStringLiteral("the"));

        ASSERT_TRUE(checker.addCorrection(QStringLiteral("recieve"), QStringLiteral("receive")));
        ASSERT_TRUE(checker.addCorrection(QStringLiteral("teh"), QStringLiteral("ten")));
        EXPECT_EQ(checker.correctionFor(QStringLiteral("teh")), QStringLiteral("ten"));
        // The wrong word may not contain a blank, while the replacement may, as "a lot" shows. A
        // tab in the replacement would break the line format, and a blank one would erase the
        // word.
        EXPECT_FALSE(checker.addCorrection(QStringLiteral("two words"), QStringLiteral("x")));
        EXPECT_FALSE(checker.addCorrection(QStringLiteral("x"), QStringLiteral("a\tb")));
        EXPECT_FALSE(checker.addCorrection(QStringLiteral("x"), QStringLiteral(" ")));
    }
    SpellChecker checker;
    Open(checker);
    EXPECT_EQ(checker.correctionFor(QStringLiteral("recieve")), QStringLiteral("receive"));
    EXPECT_EQ(checker.correctionFor(QStringLiteral("teh")), QStringLiteral("ten")); // the later line wins
    // A changed correction is appended and the old line stays, so loading has to let later lines
    // override earlier ones.
    EXPECT_TRUE(ReadFile(File("correct.tlx")).endsWith("teh\tthe\nrecieve\treceive\nteh\tten\n"));
}

// Ignored words match in any case, are not written to the user lexicon, and are forgotten when the
// same checker is opened again.
TEST_F(SpellCheckerTest, IgnoreAllLastsForTheSession)
{
    SpellChecker checker;
    Open(checker);
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("Xyzzy")));
    checker.ignoreAll(QStringLiteral("xyzzy"));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Xyzzy")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("XYZZY")));
    EXPECT_FALSE(QFile::exists(File("userdic.tlx")));
    Open(checker);
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("Xyzzy")));
}

TEST_F(SpellCheckerTest, DictionaryInItsOwnEncodingIsConverted)
{
    // Both files are in Latin-1. TRY lists the letters Hunspell tries when it looks for
    // suggestions, and with \xe9 among them "cafe" can lead to "café".
    WriteFile(File("latin.aff"), "SET ISO8859-1\nTRY esianrtolcdugmfphbyvkw\xe9\xef\n");
    // "caf?" stands for a word that a lossy conversion would wrongly match.
    WriteFile(File("latin.dic"), "4\ncaf\xe9\nna\xefve\nring\ncaf?\n");
    SpellChecker checker;
    ASSERT_TRUE(checker.open(home.path(), home.filePath(QStringLiteral("latin"))))
        << checker.errorString().toStdString();
    EXPECT_EQ(checker.dictionaryEncoding(), QStringLiteral("ISO8859-1"));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("café")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("naïve")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("cafe")));
    EXPECT_TRUE(checker.suggest(QStringLiteral("cafe")).contains(QStringLiteral("café")));
    // Outside the dictionary's encoding: not a dictionary word.
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("caf\u014d")));
    EXPECT_TRUE(checker.suggest(QStringLiteral("caf\u014d")).isEmpty());
    // The lexicons of ours hold any word, and Hunspell offers those it can encode.
    ASSERT_TRUE(checker.addToUserLexicon(QStringLiteral("Łódź")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Łódź")));
    ASSERT_TRUE(checker.addToUserLexicon(QStringLiteral("Brésil")));
    EXPECT_TRUE(checker.suggest(QStringLiteral("Bresil")).contains(QStringLiteral("Brésil")));
}

// The SET line decides how the word bytes are read. The two Cyrillic cases hold the same word in
// different bytes, so mixing up their encodings would fail. The files are overwritten in each
// round and read by a new checker.
TEST_F(SpellCheckerTest, OtherDictionaryEncodings)
{
    struct Case {
        const char* set;
        QByteArray word; // in the dictionary's encoding
        QString text;
    };
    const Case cases[] = {{"ISO8859-15", "\xa6koda", QStringLiteral("Škoda")},
                          {"microsoft-cp1251", "\xe4\xee\xec", QStringLiteral("дом")},
                          {"KOI8-R", "\xc4\xcf\xcd", QStringLiteral("дом")}};
    for (const Case& c : cases) {
        WriteFile(File("other.aff"), QByteArray("SET ") + c.set + "\n");
        WriteFile(File("other.dic"), "1\n" + c.word + "\n");
        SpellChecker checker;
        ASSERT_TRUE(checker.open(home.path(), home.filePath(QStringLiteral("other"))))
            << c.set << ": " << checker.errorString().toStdString();
        EXPECT_TRUE(checker.isCorrect(c.text)) << c.set;
    }

    // The word file of the last round is still there, so the failure comes from the unknown
    // encoding and not from a missing file.
    WriteFile(File("other.aff"), "SET NO-SUCH-ENCODING\n");
    SpellChecker checker;
    EXPECT_FALSE(checker.open(home.path(), home.filePath(QStringLiteral("other"))));
    EXPECT_TRUE(checker.errorString().contains(QStringLiteral("NO-SUCH-ENCODING")));
}

} // namespace
