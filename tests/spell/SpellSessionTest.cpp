/*
 * Runs a spelling session over short texts with scripted answers in place of a user, then compares
 * the text, the counts and the questions asked. The script hands the session a callback; on a
 * doubtful word the session calls it with the word, its position and the current text, and acts on
 * the decision returned. The fixture opens one checker in a temporary program folder for each
 * test, so words added or ignored in one session still count in a later session of the same test.
 */
#include "platform/spell/SpellSession.h"

#include "platform/spell/SpellChecker.h"
#include "tests/support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <deque>

using platform::spell::Misspelling;
using platform::spell::SpellChecker;
using platform::spell::SpellDecision;
using platform::spell::SpellSession;

namespace {

// Plays the given decisions in order and records what was asked.
struct ScriptedUser {
    // Consumed from the front, one per question.
    std::deque<SpellDecision> decisions;
    std::vector<Misspelling> asked;

    SpellSession::Decide callback()
    {
        // Captures this, so the script object has to outlive the callback; the tests keep it as a
        // local beside the session.
        return [this](const Misspelling& m) {
            asked.push_back(m);
            // An unexpected extra question is still recorded and then ends the session, since
            // taking the front of an empty deque is undefined.
            if (decisions.empty())
                return SpellDecision::Cancel();
            SpellDecision next = decisions.front();
            decisions.pop_front();
            return next;
        };
    }
};

class SpellSessionTest : public testsupport::ProgramFolderTest {
protected:
    void SetUp() override { ASSERT_TRUE(checker.open(home.path())) << checker.errorString().toStdString(); }
    SpellChecker checker;
};

TEST_F(SpellSessionTest, DecisionsReplaceIgnoreAndAdd)
{
    const QString text = QStringLiteral("A diamnod ring, a diamnod pendant, 18K VS2, Velorite and Velorite.");
    ScriptedUser user{
        {SpellDecision::ReplaceWith(QStringLiteral("round diamond")), SpellDecision::Ignore(), SpellDecision::Add()},
        {}};
    SpellSession session(checker);
    const auto result = session.run(text, user.callback());

    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.text, QStringLiteral("A round diamond ring, a diamnod pendant, 18K VS2, Velorite and Velorite."));
    EXPECT_EQ(result.misspellings, 3);
    EXPECT_EQ(result.replacements, 1);
    EXPECT_TRUE(result.errors.isEmpty());
    ASSERT_EQ(user.asked.size(), 3u); // the second "Velorite" was added by then
    EXPECT_EQ(user.asked[0].word.position, 2);
    // The order of suggestions is left open; only the presence of the right one matters.
    EXPECT_TRUE(user.asked[0].suggestions.contains(QStringLiteral("diamond")));
    // Later words are reported in the text as it stands after the replacement.
    EXPECT_EQ(user.asked[1].word.position, 24);
    // The second word began at 18. Replacing 7 letters with the 13 of "round diamond" moves it by
    // 6, to 24.
    EXPECT_EQ(user.asked[1].text.mid(24, 7), QStringLiteral("diamnod"));
    EXPECT_EQ(user.asked[2].word.word, QStringLiteral("Velorite"));
    EXPECT_TRUE(checker.inUserLexicon(QStringLiteral("Velorite")));
    QFile file(home.filePath(QStringLiteral("userdic.tlx")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read while the checker is still open, so the added word must have reached the disk by the
    // end of the run.
    EXPECT_EQ(file.readAll(), QByteArray("Velorite\n"));
}

TEST_F(SpellSessionTest, IgnoreAllCoversLaterWordsAndLaterSessions)
{
    ScriptedUser user{{SpellDecision::IgnoreAll()}, {}};
    SpellSession session(checker);
    const auto result = session.run(QStringLiteral("xyzzy and Xyzzy"), user.callback());
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(user.asked.size(), 1u);
    EXPECT_EQ(result.text, QStringLiteral("xyzzy and Xyzzy"));

    // With an empty script a question would show up twice: as an entry in asked and as a cancelled
    // result.
    ScriptedUser nobody;
    EXPECT_FALSE(session.run(QStringLiteral("XYZZY"), nobody.callback()).cancelled);
    EXPECT_TRUE(nobody.asked.empty());
    // Ignoring a word for good lasts as long as the checker and leaves no user lexicon file
    // behind.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("userdic.tlx"))));
}

TEST_F(SpellSessionTest, CancelKeepsEarlierChangesAndStops)
{
    ScriptedUser user{{SpellDecision::ReplaceWith(QStringLiteral("diamond")), SpellDecision::Cancel()}, {}};
    SpellSession session(checker);
    const auto result = session.run(QStringLiteral("one diamnod two recieve three xyzzy"), user.callback());
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.text, QStringLiteral("one diamond two recieve three xyzzy"));
    // The third wrong word, "xyzzy", is never put to the user.
    EXPECT_EQ(user.asked.size(), 2u);
}

TEST_F(SpellSessionTest, CorrectionLexiconReplacesWithoutAsking)
{
    ASSERT_TRUE(checker.addCorrection(QStringLiteral("teh"), QStringLiteral("the")));
    SpellSession session(checker);
    ScriptedUser nobody;
    const auto result = session.run(QStringLiteral("Teh ring and teh box"), nobody.callback());
    EXPECT_EQ(result.text, QStringLiteral("The ring and the box"));
    EXPECT_EQ(result.replacements, 2);
    // Automatic corrections count as replacements, not as misspellings, and keep the capital:
    // "Teh" becomes "The".
    EXPECT_EQ(result.misspellings, 0);
    EXPECT_TRUE(nobody.asked.empty());

    session.setAutoCorrect(false);
    ScriptedUser user{{SpellDecision::Ignore()}, {}};
    EXPECT_EQ(session.run(QStringLiteral("Teh ring"), user.callback()).text, QStringLiteral("Teh ring"));
    ASSERT_EQ(user.asked.size(), 1u);
    // With automatic correction off, the stored correction becomes the first suggestion. value(0)
    // gives an empty string for an empty list, so a failure is reported without an invalid access.
    EXPECT_EQ(user.asked[0].suggestions.value(0), QStringLiteral("The"));
}

TEST_F(SpellSessionTest, AReplacementIsNotCheckedAgain)
{
    // A user who keeps typing a wrong word cannot make the session loop.
    ScriptedUser user{{SpellDecision::ReplaceWith(QStringLiteral("diamnodd diamnod")), SpellDecision::Ignore()}, {}};
    SpellSession session(checker);
    const auto result = session.run(QStringLiteral("diamnod ring diamnod"), user.callback());
    EXPECT_EQ(result.text, QStringLiteral("diamnodd diamnod ring diamnod"));
    EXPECT_EQ(user.asked.size(), 2u);
    // The replacement has 16 characters in place of 7, so the last word moves from 13 to 22.
    EXPECT_EQ(user.asked[1].word.position, 22);
}

TEST_F(SpellSessionTest, ClosedCheckerLeavesTheTextAlone)
{
    // Used instead of the fixture's checker, which SetUp has already opened.
    SpellChecker closed;
    SpellSession session(closed);
    ScriptedUser nobody;
    const auto result = session.run(QStringLiteral("diamnod"), nobody.callback());
    EXPECT_EQ(result.text, QStringLiteral("diamnod"));
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(nobody.asked.empty());
}

} // namespace
