/*
 * Drives the editors for the cover letter and its attachments, for the texts of the twelve
 * appraisal types and for the phrases, then reads the settings back. A test opens a form, edits
 * its boxes, queues answers or names the words at which the spell check shall stop, and then
 * clicks. Finishing runs the spell check before it stores, so a check that is stopped and answered
 * with No leaves both form and settings as they were. Cancelling asks only when something has
 * changed.
 */
#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "customization/frmPhrases.h"
#include "customization/frmText.h"
#include "customization/frmText0.h"
#include "settings/values/SettingsValues.h"
#include "tests/editors2/EditorsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>

namespace editorstest {
namespace {

using customization::frmPhrases;
using customization::frmText;
using customization::frmText0;
using platform::ui::MsgResult;

class TextEditorsTest : public EditorsTest {
protected:
    // Chooses the list entry of that text.
    void chooseEntry(QListWidget* list, const QString& text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        // A failed ASSERT leaves this helper only; the calling test goes on with the old choice.
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        list->setCurrentItem(found.front());
    }
    // The first setPosition moves caret and anchor together, and the second moves the caret alone,
    // which selects that many characters, or none for 0. textCursor() returns a copy, so the box
    // changes only when the cursor is set back.
    static void placeCaret(QPlainTextEdit* box, int position, int selected = 0)
    {
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(position);
        cursor.setPosition(position + selected, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }
    // Finds the first list entry that starts with a dash, whichever place the settings give it;
    // empty if there is none.
    QString separator() const
    {
        for (const QString& entry : settings::arrInsertTexts) {
            if (entry.startsWith(QLatin1Char('-')))
                return entry;
        }
        return {};
    }
};

TEST_F(TextEditorsTest, TextsLoadAndCancelWithoutAChangeAsksNothing)
{
    frmText* form = open<frmText>(QStringLiteral("frmText"));
    EXPECT_EQ(form->Caption(), QStringLiteral("VELOR - Text"));
    // Stored line breaks may be Windows ones.
    EXPECT_EQ(form->txtTab[0]->toPlainText(),
              QString(settings::txtCoverLetter).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(form->txtTab[2]->toPlainText(),
              QString(settings::txtAppendix).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Makes sure the comparison of the cover letter above was not between two empty texts.
    EXPECT_FALSE(settings::txtCoverLetter.isEmpty());
    EXPECT_EQ(form->lstInsert->count(), settings::ListEntryCount(settings::arrInsertTexts));
    // Font and print flag of the tab with index 0 come from lyoExtras[0]; the tab with index 1
    // uses lyoExtras[1] in the same way.
    EXPECT_EQ(form->txtTab[0]->font().family(), settings::lyoExtras[0].FontName);
    EXPECT_EQ(form->chkPrintThisArea->isChecked(), settings::lyoExtras[0].Printme != 0);
    EXPECT_EQ(form->TextsChanged(), 0);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(ui.messages.count(), 0u);
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
}

TEST_F(TextEditorsTest, TokenGoesAtTheCaretOrReplacesTheSelection)
{
    frmText* form = open<frmText>(QStringLiteral("frmText"));
    QPlainTextEdit* box = form->txtTab[0];
    box->setPlainText(QStringLiteral("Dear , thank you"));
    // Between the blank and the comma: "Dear " is five characters long.
    placeCaret(box, 5);
    chooseEntry(form->lstInsert, QStringLiteral("Customer Name"));
    click(QStringLiteral("cmdInsert"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Dear <<Customer Name>>, thank you"));

    // The token is 17 characters long with its brackets, so it ends at 22. The comma and a blank
    // follow, and "thank" begins at 24.
    placeCaret(box, 24, 5); // "thank"
    chooseEntry(form->lstInsert, QStringLiteral("City"));
    // Sends the list's signal directly in place of a real double click, which has to insert just
    // as the button does.
    emit form->lstInsert->itemDoubleClicked(form->lstInsert->currentItem());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Dear <<Customer Name>>, <<City>> you"));

    // A separator inserts nothing; the focus still goes to the text.
    form->cmdOk->setFocus();
    chooseEntry(form->lstInsert, separator());
    click(QStringLiteral("cmdInsert"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("Dear <<Customer Name>>, <<City>> you"));
    // An inactive window need not have the focus widget, as when the tests run without a window
    // manager, so the focus is only checked for an active one.
    EXPECT_EQ(QApplication::focusWidget() == box || !form->isActiveWindow(), true);

    // The appendix tab inserts into its own box.
    form->cmdTab->setCurrentIndex(2);
    form->txtTab[2]->clear();
    chooseEntry(form->lstInsert, QStringLiteral("Zip"));
    click(QStringLiteral("cmdInsert"));
    EXPECT_EQ(form->txtTab[2]->toPlainText(), QStringLiteral("<<Zip>>"));
}

TEST_F(TextEditorsTest, LimitingConditionsTabSetsItsPrintFlagAndFontOnly)
{
    frmText* form = open<frmText>(QStringLiteral("frmText"));
    // On this tab the text and the insert list are disabled; just the print flag and the font can
    // be set.
    form->cmdTab->setCurrentIndex(1);
    EXPECT_FALSE(form->cmdInsert->isEnabled());
    EXPECT_FALSE(form->lstInsert->isEnabled());
    EXPECT_FALSE(form->txtTab[1]->isEnabled());
    // Read before the click, so the test holds whichever way the flag is set in the settings.
    const bool printed = settings::lyoExtras[1].Printme != 0;
    EXPECT_EQ(form->chkPrintThisArea->isChecked(), printed);
    form->chkPrintThisArea->setChecked(!printed);
    fonts.answer({QStringLiteral("Liberation Serif"), 12, false, true, false, 0x800000});
    click(QStringLiteral("cmdFont"));
    EXPECT_EQ(fonts.asked().back().title, settings::lyoExtras[1].Value);
    // Back on the cover letter the check box shows that attachment again.
    form->cmdTab->setCurrentIndex(0);
    // The one check box serves all tabs. The flag changed on tab 1 must stay with that tab and not
    // show up or be stored for the cover letter.
    EXPECT_EQ(form->chkPrintThisArea->isChecked(), settings::lyoExtras[0].Printme != 0);

    click(QStringLiteral("cmdOk"));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    // A checked box is stored as -1 and an unchecked one as 0.
    EXPECT_EQ(settings::lyoExtras[1].Printme, printed ? 0 : -1);
    EXPECT_EQ(settings::lyoExtras[1].FontName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(settings::lyoExtras[1].FontItalic, -1);
    EXPECT_EQ(settings::lyoExtras[1].FontColor, 0x800000);
}

TEST_F(TextEditorsTest, OnlyAChangedTextPrintedByDefaultIsSpellChecked)
{
    // The first half needs a cover letter that is not printed by default; otherwise its unknown
    // word would be spell checked.
    ASSERT_EQ(settings::lyoExtras[0].Printme, 0);
    frmText* form = open<frmText>(QStringLiteral("frmText"));
    form->txtTab[0]->setPlainText(QStringLiteral("Dear qqzxwv client"));
    click(QStringLiteral("cmdOk"));
    EXPECT_TRUE(spellChecked.isEmpty());
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(settings::txtCoverLetter, QStringLiteral("Dear qqzxwv client"));

    // Printed by default: a check that is stopped asks label 28, and No keeps the form.
    form = open<frmText>(QStringLiteral("frmText"));
    // This flag is set in the form only, and the spell check already goes by it, not by the stored
    // one.
    form->chkPrintThisArea->setChecked(true);
    form->txtTab[0]->setPlainText(QStringLiteral("Dear zzqxwv client"));
    stopSpellingAt << QStringLiteral("zzqxwv");
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdOk"));
    // Only the unknown word is logged, not "Dear" or "client". The unprinted text from the first
    // round left nothing in the log.
    EXPECT_EQ(spellChecked, QStringList{QStringLiteral("zzqxwv")});
    ASSERT_EQ(ui.messages.count(), 1u);
    EXPECT_TRUE(ui.messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("28"))));
    EXPECT_EQ(topName(), QStringLiteral("frmText"));
    // Still the text stored in the first round, as the stopped check came before the store.
    EXPECT_EQ(settings::txtCoverLetter, QStringLiteral("Dear qqzxwv client"));

    // No stays in the form and Yes leaves it, which drops the text and the print flag together.
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(topName(), QStringLiteral("frmText"));
    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(settings::lyoExtras[0].Printme, 0);
}

TEST_F(TextEditorsTest, LimitsAreCheckedFromTheShownTypeRoundAndStoredAsTyped)
{
    frmText0* form = open<frmText0>(QStringLiteral("frmText0"));
    EXPECT_EQ(form->cmdTab->count(), 12);
    EXPECT_EQ(form->txtLblValue[3]->text(), settings::arrPurposeLabel[3]);
    // All types share one font, that of the limiting conditions in lyoExtras[1].
    EXPECT_EQ(form->txtTab[0]->font().family(), settings::lyoExtras[1].FontName);
    // Four different unknown words, in types 0, 1, 2 and 11 and in limiting conditions, title and
    // label, so the log tells in which order they were checked.
    form->txtTab[0]->setPlainText(QStringLiteral("Type zero aaqxv"));
    form->txtTtlValue[1]->setText(QStringLiteral("Title bbqxv"));
    form->txtTab[2]->setPlainText(QStringLiteral("Estate ccqxv"));
    form->txtLblValue[11]->setText(QStringLiteral("Fair ddqxv"));
    form->cmdTab->setCurrentIndex(2);
    EXPECT_EQ(form->CurrentTab(), 2);

    // The renewal period: digits only, stored as typed.
    form->txtExpiration[2]->clear();
    // The letter and the point are refused as they are typed, which leaves "12".
    typeKeys(QStringLiteral("txtExpiration_2"), QStringLiteral("1a.2"));
    EXPECT_EQ(form->txtExpiration[2]->text(), QStringLiteral("12"));
    // An empty period is accepted and is stored as an empty string, not as 0.
    form->txtExpiration[3]->clear();

    // Insertion goes into the limiting conditions of the type shown.
    placeCaret(form->txtTab[2], 0);
    chooseEntry(form->lstInsert, QStringLiteral("Store Name"));
    click(QStringLiteral("cmdInsert"));
    EXPECT_EQ(form->txtTab[2]->toPlainText(), QStringLiteral("<<Store Name>>Estate ccqxv"));

    click(QStringLiteral("cmdOk"));
    // The check starts at the type shown, 2, runs up to 11 and then goes on from 0 to 1. That
    // gives the words of types 2, 11, 0 and 1.
    EXPECT_EQ(spellChecked, (QStringList{QStringLiteral("ccqxv"), QStringLiteral("ddqxv"), QStringLiteral("aaqxv"),
                                         QStringLiteral("bbqxv")}));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(settings::arrLimitConditions[2], QStringLiteral("<<Store Name>>Estate ccqxv"));
    EXPECT_EQ(settings::arrPurposeExp[2], QStringLiteral("12"));
    EXPECT_EQ(settings::arrPurposeExp[3], QString());
    EXPECT_EQ(settings::arrPurposeTitle[1], QStringLiteral("Title bbqxv"));
    EXPECT_EQ(settings::arrPurposeLabel[11], QStringLiteral("Fair ddqxv"));
}

TEST_F(TextEditorsTest, StoppedLimitsCheckKeepsTheFormAndItsTexts)
{
    frmText0* form = open<frmText0>(QStringLiteral("frmText0"));
    const QString before = settings::arrLimitConditions[5];
    // Changed without switching to its tab, so that the tab found afterwards is the one the check
    // has brought up.
    form->txtTab[5]->setPlainText(QStringLiteral("Replacement eeqxv"));
    stopSpellingAt << QStringLiteral("eeqxv");
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdOk"));
    EXPECT_EQ(topName(), QStringLiteral("frmText0"));
    // The stopped check leaves the type with the unknown word on screen, ready to be corrected.
    EXPECT_EQ(form->cmdTab->currentIndex(), 5);
    EXPECT_EQ(settings::arrLimitConditions[5], before);
    EXPECT_EQ(appraisaldb::numDataChanged, 0);

    ui.messages.answer(MsgResult::Yes);
    click(QStringLiteral("cmdCancel"));
    // The first message was the question about the stopped check, the second is the one on cancel,
    // with label 17.
    EXPECT_EQ(ui.messages.count(), 2u);
    EXPECT_TRUE(ui.messages.last().request.text.contains(appshell::GetLabelText(QStringLiteral("17"))));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(settings::arrLimitConditions[5], before);

    // Opened again, the form holds the stored texts and not the dropped edit, so cancel asks
    // nothing and the count stays at 2.
    open<frmText0>(QStringLiteral("frmText0"));
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(ui.messages.count(), 2u);
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
}

TEST_F(TextEditorsTest, PhrasesAreStoredAndCancelAsksOnlyAfterAChange)
{
    frmPhrases* form = open<frmPhrases>(QStringLiteral("frmPhrases"));
    // The tabs are lettered, so index 11 is the twelfth letter; the ampersand marks it as the
    // shortcut key.
    EXPECT_EQ(form->cmdTab->tabText(11), QStringLiteral("&L"));
    EXPECT_EQ(form->txtTab[0]->toPlainText(), settings::arrPhrases[0]);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(ui.messages.count(), 0u);
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));

    form = open<frmPhrases>(QStringLiteral("frmPhrases"));
    // Shown while finishing, so the check starts here. Phrase 10 comes before phrase 3, although 3
    // is the lower index.
    form->cmdTab->setCurrentIndex(10);
    form->txtTab[10]->setPlainText(QStringLiteral("ffqxv"));
    form->txtTab[3]->setPlainText(QStringLiteral("set in <<Date>> ggqxv"));
    // No keeps the form and both edits, which imgFinish then stores.
    ui.messages.answer(MsgResult::No);
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(topName(), QStringLiteral("frmPhrases"));
    click(QStringLiteral("imgFinish"));
    // The token in phrase 3 and the ordinary words around it are not logged, just the unknown
    // word.
    EXPECT_EQ(spellChecked, (QStringList{QStringLiteral("ffqxv"), QStringLiteral("ggqxv")}));
    EXPECT_EQ(topName(), QStringLiteral("frmMain"));
    EXPECT_EQ(appraisaldb::numDataChanged, -1);
    EXPECT_EQ(settings::arrPhrases[3], QStringLiteral("set in <<Date>> ggqxv"));
    EXPECT_EQ(settings::arrPhrases[10], QStringLiteral("ffqxv"));
}

TEST_F(TextEditorsTest, LookRightOnScreen)
{
    open<frmText>(QStringLiteral("frmText"));
    grab(QStringLiteral("editors2-frmText.png"));
    // The tab control is looked up by name on the open form, as no pointer to that form was kept.
    control<QTabWidget>(QStringLiteral("cmdTab"))->setCurrentIndex(1);
    grab(QStringLiteral("editors2-frmText-limits.png"));
    click(QStringLiteral("cmdCancel"));
    frmText0* limits = open<frmText0>(QStringLiteral("frmText0"));
    limits->cmdTab->setCurrentIndex(3);
    grab(QStringLiteral("editors2-frmText0.png"));
    // Nothing was edited in any of these forms, so they can be cancelled without queued answers.
    click(QStringLiteral("cmdCancel"));
    open<frmPhrases>(QStringLiteral("frmPhrases"));
    grab(QStringLiteral("editors2-frmPhrases.png"));
}

} // namespace
} // namespace editorstest
