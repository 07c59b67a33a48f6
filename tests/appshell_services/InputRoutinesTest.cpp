/*
 * Exercises the input helpers behind the forms: key filtering, numbers from the clipboard, flags
 * and check boxes, grid set-up and spell checking. The number tests write the regional settings
 * before each case, since the accepted characters depend on them. The spelling tests run the
 * program's own checker and replace just the point where a user is asked: a decider records the
 * word and takes the next step from a script. A step returns a fixed decision or clicks through a
 * frmSpell, and the text, the messages and the lexicon files show the effect.
 */
#include "ServiceFixture.h"

#include "appshell/InputRoutines.h"
#include "appshell/frmSpell.h"
#include "appshell/modIniErr.h"
#include "platform/spell/SpellChecker.h"
#include "platform/system/Desktop.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <deque>
#include <functional>

using namespace appshell;
using platform::spell::Misspelling;
using platform::spell::SpellChecker;
using platform::spell::SpellDecision;
using platform::ui::MsgResult;

namespace {

class InputRoutinesTest : public servicetest::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        // Counts beeps in place of sounding them. The handler captures this, so TearDown has to
        // clear it before the fixture is destroyed.
        platform::system::SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        platform::system::SetBeepHandler({});
        ServiceTest::TearDown();
    }
    int beeps = 0;
};

// The text is what the box already holds, which decides whether a decimal sign may still be typed:
// a point is accepted after "12" but refused after "1.5". Just the configured sign counts, so with
// a comma locale the point is refused. With decimals off, the sign is refused even in a whole
// number.
TEST_F(InputRoutinesTest, NumericKeys)
{
    struct Case {
        const char* decimal;
        const char* text;
        int key;
        bool decimals;
        bool accepted;
    };
    const Case cases[] = {
        {".", "", '7', true, true},     {".", "12", 8, false, true},    {".", "12", '.', true, true},
        {".", "12", '.', false, false}, {".", "1.5", '.', true, false}, {".", "12", ',', true, false},
        {".", "12", 'a', true, false},  {".", "12", 22, true, false},   {".", "12", '-', true, false},
        {",", "12", ',', true, true},   {",", "12", '.', true, false},  {",", "1,5", ',', true, false},
    };
    for (const Case& c : cases) {
        setIntl(QStringLiteral("$"), QString::fromLatin1(c.decimal), QStringLiteral(" "));
        // Reset for each row, because a refused key must beep exactly once and an accepted one not
        // at all.
        beeps = 0;
        EXPECT_EQ(IsNumericKey(QString::fromLatin1(c.text), static_cast<int16_t>(c.key), c.decimals), c.accepted)
            << c.text << " key " << c.key;
        EXPECT_EQ(beeps, c.accepted ? 0 : 1) << c.text << " key " << c.key;
    }
}

// Reading starts at the first character, skips a currency symbol of one character and drops
// thousands separators. "$1,234.50 USD" gives 1234.50 and ends at the space; without decimals it
// ends at the point and gives 1234. A leading space or word refuses the text, because no number
// starts there.
TEST_F(InputRoutinesTest, ClipboardNumbers)
{
    struct Case {
        const char* currency;
        const char* decimal;
        const char* thousand;
        const char* clipboard;
        bool decimals;
        const char* expected; // nullptr: refused
    };
    // A separator after the decimals is judged by what follows. In "1.50, 2.00" a space comes
    // next, so the number ends at 1.50. In "1.234,50" digits come next, which marks the other
    // notation, and the text is refused. Returning 1.234 would turn a price of over a thousand
    // into about one, and this holds with decimals off too.
    const Case cases[] = {
        {"$", ".", ",", "$1,234.50 USD", true, "1234.50"},
        {"$", ".", ",", "$1,234.50 USD", false, "1234"},
        {"$", ".", ",", "12.5.6", true, "12.5"},
        {"$", ".", ",", " 12", true, nullptr},
        {"$", ".", ",", "", true, nullptr},
        {"$", ".", ",", "USD 12", true, nullptr},
        {"$", ".", ",", ".5", true, ".5"},
        {"$", ".", ",", "1.50, 2.00", true, "1.50"},
        {"US$", ".", ",", "US$12", true, nullptr},  // a longer symbol is not skipped
        {"$", ".", ",", "1.234,50", true, nullptr}, // written in a comma locale
        {"$", ".", ",", "1.234,50", false, nullptr},
        {"$", ".", ",", "1.234.567,89", true, nullptr},
        {"EUR", ",", ".", "1.234,50", true, "1234,50"},
        {"EUR", ",", ".", "1,234.50", true, nullptr}, // written in a point locale
        {"$", ".", ",", "$", true, nullptr},
    };
    for (const Case& c : cases) {
        setIntl(QString::fromLatin1(c.currency), QString::fromLatin1(c.decimal), QString::fromLatin1(c.thousand));
        const auto got = ClipboardNumber(QString::fromLatin1(c.clipboard), c.decimals);
        if (c.expected) {
            // ASSERT and not EXPECT: it leaves the test before an empty optional is dereferenced
            // on the next line.
            ASSERT_TRUE(got.has_value()) << c.clipboard;
            EXPECT_EQ(*got, QString::fromLatin1(c.expected)) << c.clipboard;
        } else {
            EXPECT_FALSE(got.has_value()) << c.clipboard << " gave " << got.value_or(QString()).toStdString();
        }
    }
}

// A paste replaces the whole content, so the old 99 is gone and not joined to the new digits. A
// refused text leaves the box as it was and shows the Prc3 warning.
TEST_F(InputRoutinesTest, PasteNumberReplacesTheBoxOrWarns)
{
    platform::ui::ScriptedMessages messages;
    QLineEdit box(QStringLiteral("99"));
    QGuiApplication::clipboard()->setText(QStringLiteral("$1,234.50 USD"));
    PasteNumber(&box, true);
    EXPECT_EQ(box.text(), QStringLiteral("1234.50"));
    EXPECT_EQ(messages.count(), 0u);

    QGuiApplication::clipboard()->setText(QStringLiteral(" 12"));
    messages.pressEnter();
    PasteNumber(&box, false);
    EXPECT_EQ(box.text(), QStringLiteral("1234.50"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_TRUE(messages.last().request.text.startsWith(QStringLiteral("Prc3")));
}

TEST_F(InputRoutinesTest, FlagsAndCheckBoxes)
{
    // Negative values count as set too, and the result is exactly 1, not the value passed in.
    EXPECT_EQ(IsNonZero(-1), 1);
    EXPECT_EQ(IsNonZero(0), 0);
    EXPECT_EQ(IsNonZero(5), 1);
    QCheckBox box;
    // Of the three check box states just 1 counts as checked; the third state, 2, does not.
    for (int16_t value : {0, 1, 2}) {
        platform::ui::SetCheckValue(&box, value);
        EXPECT_EQ(IsChecked(&box), value == 1) << value;
    }
}

TEST_F(InputRoutinesTest, InitFlexGrid)
{
    platform::ui::FlexGrid grid;
    grid.setCols(5);
    grid.setRows(9);
    // Read before the call, because InitFlexGrid doubles the height the grid has at that moment.
    const int rowHeight = grid.RowHeight(0);
    InitFlexGrid(&grid, 2);
    // The grid shrinks from 5 columns and 9 rows: the columns follow the argument and the rows
    // become 2.
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.ColWidth(1), 10);
    EXPECT_EQ(grid.ColAlignment(1), platform::ui::GridAlign::LeftCenter);
    EXPECT_EQ(grid.ColAlignment(0), platform::ui::GridAlign::CenterCenter);
    EXPECT_EQ(grid.RowHeight(0), rowHeight * 2);
    // The first column is as wide as the doubled row is high, which makes the corner cell square.
    EXPECT_EQ(grid.ColWidth(0), grid.RowHeight(0));
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Col(), 0);
}

// ---- Spelling ----

class SpellTest : public InputRoutinesTest {
protected:
    void SetUp() override
    {
        InputRoutinesTest::SetUp();
        // A fatal failure here makes the test framework skip the test body, but TearDown still
        // runs and clears what the base set up.
        ASSERT_TRUE(ProgramSpellChecker().isOpen()) << ProgramSpellChecker().errorString().toStdString();
        SetSpellDecider([this](SpellChecker& checker, const Misspelling& word) {
            asked.push_back(word);
            // Reads the selection of the fixture's own box, so the entry is meaningful only in
            // tests that check that box.
            selectedWhenAsked.push_back(box.selectedText());
            // A question the script does not foresee is answered with Cancel, so the check ends
            // and no dialog waits.
            if (script.empty()) {
                return SpellDecision::Cancel();
            }
            // The step is moved out before pop_front destroys its slot in the queue, and runs from
            // the local variable afterwards.
            auto next = std::move(script.front());
            script.pop_front();
            return next(checker, word);
        });
    }
    // The decider goes first because it captures the fixture. The checker is closed before the
    // base fixture is torn down, so the next test opens it anew.
    void TearDown() override
    {
        SetSpellDecider({});
        CloseSpellChecker();
        InputRoutinesTest::TearDown();
    }

    using Step = std::function<SpellDecision(SpellChecker&, const Misspelling&)>;
    // Makes a step that gives the same decision whatever the word is.
    static Step decide(SpellDecision decision)
    {
        return [decision](SpellChecker&, const Misspelling&) { return decision; };
    }
    // The user answers in the suggestion dialog itself.
    static Step inDialog(std::function<void(frmSpell&)> act)
    {
        return [act](SpellChecker& checker, const Misspelling& word) {
            // The dialog is built but never run modally. The clicks made by act call its handlers
            // directly, so the decision is ready when act returns.
            frmSpell dialog(word);
            act(dialog);
            // The decision carries the replacement but does not store it for later. Replace Always
            // therefore has to be handed to the checker here, before the word is replaced.
            if (dialog.replaceAlways()) {
                checker.addCorrection(word.word.word, dialog.decision().replacement);
            }
            return dialog.decision();
        };
    }

    QLineEdit box;
    std::deque<Step> script;
    std::vector<Misspelling> asked;
    std::vector<QString> selectedWhenAsked;
};

// Spaces alone and an empty box both count as nothing to check, through either entry point, so the
// decider is not called.
TEST_F(SpellTest, BlankTextPassesWithoutChecking)
{
    box.setText(QStringLiteral("   "));
    EXPECT_TRUE(SpellCheckTextBox(&box));
    box.clear();
    EXPECT_TRUE(SpellCheckControl(&box));
    EXPECT_TRUE(asked.empty());
}

TEST_F(SpellTest, ReplacementsAreMadeInTheBoxAndNeedNoQuestion)
{
    platform::ui::ScriptedMessages messages;
    box.setText(QStringLiteral("A diamnod ring with a saphire"));
    // One step for each misspelt word, in text order. The first changes the box; the second leaves
    // "saphire" standing, and the check still counts as finished.
    script = {decide(SpellDecision::ReplaceWith(QStringLiteral("diamond"))), decide(SpellDecision::Ignore())};
    EXPECT_EQ(MDISpellCheck(&box), kSpellFinished);
    EXPECT_EQ(box.text(), QStringLiteral("A diamond ring with a saphire"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(selectedWhenAsked[0], QStringLiteral("diamnod")); // shown in the box while asked
    EXPECT_EQ(asked[1].word.word, QStringLiteral("saphire"));

    box.setText(QStringLiteral("Correct words only."));
    EXPECT_TRUE(SpellCheckTextBox(&box));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(SpellTest, CancelAsksLabel28)
{
    platform::ui::ScriptedMessages messages;
    QWidget window;
    auto* field = new QPlainTextEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    // The focus starts elsewhere, so finding it in the checked field later proves that the refusal
    // moved it there.
    other->setFocus();
    // Activation and focus changes arrive as events, so they must be processed before the state
    // can be relied on.
    QApplication::processEvents();
    field->setPlainText(QStringLiteral("Brillant cut"));

    // No means the text is not accepted: the check returns false and the focus goes to the field
    // for correction. Yes accepts the text as it stands and returns true.
    messages.answer(MsgResult::No);
    EXPECT_FALSE(SpellCheckTextBox(field)); // the script is empty: the dialog is cancelled
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_TRUE(messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("28"))));
    QApplication::processEvents();
    EXPECT_TRUE(field->hasFocus());

    messages.answer(MsgResult::Yes);
    EXPECT_TRUE(SpellCheckControl(field));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Brillant cut"));
}

// Four words get four choices: add, replace always, replace once and cancel. Cancelling at
// "pendnat" keeps the changes already made, so "the" and "diamond" stay in the box.
TEST_F(SpellTest, DialogChoicesReachTheBoxAndTheLexicons)
{
    platform::ui::ScriptedMessages messages;
    box.setText(QStringLiteral("Velorite stone, teh diamnod, a pendnat"));
    script = {
        inDialog([](frmSpell& d) {
            EXPECT_EQ(d.txtWord->text(), QStringLiteral("Velorite"));
            d.cmdAdd->click();
        }),
        inDialog([](frmSpell& d) {
            // Picking a suggestion fills the change-to box; Replace Always keeps the correction.
            const auto found = d.lstSuggestions->findItems(QStringLiteral("the"), Qt::MatchExactly);
            // ASSERT leaves only this lambda, not the test. It still keeps first() from being
            // called on an empty list.
            ASSERT_FALSE(found.isEmpty());
            d.lstSuggestions->setCurrentItem(found.first());
            EXPECT_EQ(d.txtChangeTo->text(), QStringLiteral("the"));
            d.cmdReplaceAlways->click();
        }),
        inDialog([](frmSpell& d) {
            d.txtChangeTo->clear();
            EXPECT_FALSE(d.cmdReplace->isEnabled()); // no replacement that deletes the word
            // Text in the box enables the button again. This matters because click() does nothing
            // on a disabled button.
            d.txtChangeTo->setText(QStringLiteral("diamond"));
            d.cmdReplace->click();
        }),
        inDialog([](frmSpell& d) { d.cmdCancel->click(); }),
    };
    EXPECT_EQ(MDISpellCheck(&box), kSpellCancelled);
    EXPECT_EQ(box.text(), QStringLiteral("Velorite stone, the diamond, a pendnat"));
    ASSERT_EQ(asked.size(), 4u);

    QFile user(home.filePath(QStringLiteral("userdic.tlx")));
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(user.readAll()).contains(QStringLiteral("Velorite")));
    QFile corrections(home.filePath(QStringLiteral("correct.tlx")));
    ASSERT_TRUE(corrections.open(QIODevice::ReadOnly));
    // A correction is stored as the wrong word, a tab and the right word.
    EXPECT_TRUE(QString::fromUtf8(corrections.readAll()).contains(QStringLiteral("teh\tthe")));

    // A new check knows the added word and corrects "teh" without asking.
    asked.clear();
    box.setText(QStringLiteral("Velorite and teh ring"));
    EXPECT_EQ(MDISpellCheck(&box), kSpellFinished);
    EXPECT_EQ(box.text(), QStringLiteral("Velorite and the ring"));
    EXPECT_TRUE(asked.empty());
}

TEST_F(SpellTest, DialogEscapeCancelsAndSuggestionsComeFirst)
{
    // The word is given by start, length and text: "diamnod" begins at index 2, after "A ", and
    // has 7 letters.
    const Misspelling word{{2, 7, QStringLiteral("diamnod")},
                           QStringLiteral("A diamnod ring"),
                           {QStringLiteral("diamond"), QStringLiteral("domain")}};
    frmSpell dialog(word);
    // The first suggestion is already filled in, so it can be accepted without picking it from the
    // list.
    EXPECT_EQ(dialog.txtChangeTo->text(), QStringLiteral("diamond"));
    EXPECT_EQ(dialog.lstSuggestions->count(), 2);
    EXPECT_TRUE(dialog.txtContext->toPlainText().contains(QStringLiteral("A diamnod ring")));
    dialog.cmdIgnoreAll->click();
    EXPECT_EQ(dialog.decision().action, SpellDecision::Action::IgnoreAll);
    // Closing the dialog overrides an earlier choice: Ignore All was set, yet Cancel is what
    // remains.
    dialog.reject(); // Esc or the close button
    EXPECT_EQ(dialog.decision().action, SpellDecision::Action::Cancel);

    // With no suggestions the change-to box offers the word itself, so there is something to edit.
    frmSpell none({{0, 4, QStringLiteral("qzxv")}, QStringLiteral("qzxv"), {}});
    EXPECT_EQ(none.txtChangeTo->text(), QStringLiteral("qzxv"));
    none.cmdIgnore->click();
    EXPECT_EQ(none.decision().action, SpellDecision::Action::Ignore);
}

TEST_F(SpellTest, TheDialogIsFramedWhetherOrNotTheDesktopFramesIt)
{
    frmSpell dialog({{2, 7, QStringLiteral("diamnod")}, QStringLiteral("A diamnod ring"), {}});
    dialog.show();
    QApplication::processEvents();
    // A raised border along every edge of the dialog, around all it shows.
    const auto* frame = dialog.findChild<QFrame*>(QStringLiteral("fraSpell"));
    ASSERT_NE(frame, nullptr);
    // geometry() is relative to the parent, so equality with rect() means the frame begins at the
    // corner and covers the whole dialog.
    EXPECT_EQ(frame->geometry(), dialog.rect());
    EXPECT_GT(frame->frameWidth(), 0);
    EXPECT_EQ(frame->frameShadow(), QFrame::Raised);
    // The frame must contain the controls; one that merely lay beside or over them would fail
    // here.
    EXPECT_TRUE(frame->isAncestorOf(dialog.txtContext));
    EXPECT_TRUE(frame->isAncestorOf(dialog.cmdIgnore));
}

} // namespace
