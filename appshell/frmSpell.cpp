/*
 * Asks the user what to do with one misspelled word and keeps the answer for the caller. The
 * constructor shows the word inside its surrounding text and fills the change-to box, which both
 * replace buttons read. Each choice button passes through choose, which stores the decision and
 * accepts; cancelling goes through reject, which stores Cancel. The caller reads decision() and
 * replaceAlways() after the dialog has closed.
 */
#include "appshell/frmSpell.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace appshell {
namespace {

constexpr qsizetype kContextChars = 120; // shown on each side of the word

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Dialog buttons are auto-default in Qt and would take over Enter when focused; with this off,
    // Enter stays with cmdReplace.
    button->setAutoDefault(false);
    return button;
}

QString ContextHtml(const platform::spell::Misspelling& word)
{
    // Cuts a window of text round the word. Position 200 and length 5 in 1000 characters give 80
    // to 325, with an ellipsis at both ends; at position 10 the start is 0 and the leading
    // ellipsis is left out.
    const qsizetype start = std::max<qsizetype>(0, word.word.position - kContextChars);
    const qsizetype end = std::min(word.text.size(), word.word.position + word.word.length + kContextChars);
    QString html;
    if (start > 0) {
        html += QStringLiteral("…");
    }
    // Each piece is escaped on its own, so a "<" in the user's text is shown as written while the
    // tags round the word still work.
    html += word.text.mid(start, word.word.position - start).toHtmlEscaped();
    html += QStringLiteral("<b><font color=\"#c00000\">") +
            word.text.mid(word.word.position, word.word.length).toHtmlEscaped() + QStringLiteral("</font></b>");
    html += word.text.mid(word.word.position + word.word.length, end - word.word.position - word.word.length)
                .toHtmlEscaped();
    if (end < word.text.size()) {
        html += QStringLiteral("…");
    }
    // HTML would show a line break as a mere space. This comes after the escaping, which would
    // otherwise turn the inserted tags into visible text.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

} // namespace

frmSpell::frmSpell(const platform::spell::Misspelling& word, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSpell"));
    setWindowTitle(QStringLiteral("VELOR - Spelling"));
    setModal(true);

    txtContext = new QTextEdit(this);
    txtContext->setObjectName(QStringLiteral("txtContext"));
    txtContext->setReadOnly(true);
    txtContext->setFixedHeight(80);
    txtContext->setHtml(ContextHtml(word));

    auto* lblWord = new QLabel(QStringLiteral("Not in dictionary:"), this);
    lblWord->setObjectName(QStringLiteral("lblWord"));
    txtWord = new QLineEdit(word.word.word, this);
    txtWord->setObjectName(QStringLiteral("txtWord"));
    txtWord->setReadOnly(true);

    auto* lblChangeTo = new QLabel(QStringLiteral("Change &to:"), this);
    lblChangeTo->setObjectName(QStringLiteral("lblChangeTo"));
    // Without suggestions the box starts with the word itself, ready to be corrected by hand.
    txtChangeTo = new QLineEdit(word.suggestions.isEmpty() ? word.word.word : word.suggestions.first(), this);
    txtChangeTo->setObjectName(QStringLiteral("txtChangeTo"));
    lblChangeTo->setBuddy(txtChangeTo);

    auto* lblSuggestions = new QLabel(QStringLiteral("&Suggestions:"), this);
    lblSuggestions->setObjectName(QStringLiteral("lblSuggestions"));
    lstSuggestions = new QListWidget(this);
    lstSuggestions->setObjectName(QStringLiteral("lstSuggestions"));
    lstSuggestions->addItems(word.suggestions);
    lblSuggestions->setBuddy(lstSuggestions);
    if (!word.suggestions.isEmpty()) {
        // Selected before the signals are connected, so the selection handler does not run; the
        // change-to box already holds this first suggestion.
        lstSuggestions->setCurrentRow(0);
    }

    cmdReplace = MakeButton(this, "cmdReplace", QStringLiteral("&Replace"));
    cmdReplaceAlways = MakeButton(this, "cmdReplaceAlways", QStringLiteral("Replace A&lways"));
    cmdIgnore = MakeButton(this, "cmdIgnore", QStringLiteral("&Ignore"));
    cmdIgnoreAll = MakeButton(this, "cmdIgnoreAll", QStringLiteral("I&gnore All"));
    cmdAdd = MakeButton(this, "cmdAdd", QStringLiteral("&Add to List"));
    cmdCancel = MakeButton(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdReplace->setDefault(true);

    auto* fields = new QGridLayout;
    fields->addWidget(lblWord, 0, 0);
    fields->addWidget(txtWord, 0, 1);
    fields->addWidget(lblChangeTo, 1, 0);
    fields->addWidget(txtChangeTo, 1, 1);
    fields->addWidget(lblSuggestions, 2, 0, Qt::AlignTop);
    fields->addWidget(lstSuggestions, 2, 1);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {cmdReplace, cmdReplaceAlways, cmdIgnore, cmdIgnoreAll, cmdAdd, cmdCancel}) {
        buttons->addWidget(button);
    }
    buttons->addStretch();

    auto* lower = new QHBoxLayout;
    lower->addLayout(fields, 1);
    lower->addLayout(buttons);

    // A raised frame round the whole dialog, so that it stands apart from the form whose text it checks
    // whether or not the desktop frames its windows.
    auto* fraSpell = new QFrame(this);
    fraSpell->setObjectName(QStringLiteral("fraSpell"));
    fraSpell->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    fraSpell->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(fraSpell);
    // Adding the controls to this layout makes them children of the frame. As siblings they would
    // lie beneath it, since it was created after them.
    auto* layout = new QVBoxLayout(fraSpell);
    layout->addWidget(txtContext);
    layout->addLayout(lower);

    connect(lstSuggestions, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        // The list reports an empty text when no row is current; passing that on would wipe what
        // the user typed.
        if (!text.isEmpty()) {
            txtChangeTo->setText(text);
        }
    });
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Setting the text first also refreshes the buttons through txtChangeTo_Change; click()
        // has no effect on a disabled button.
        txtChangeTo->setText(item->text());
        cmdReplace->click();
    });
    connect(txtChangeTo, &QLineEdit::textChanged, this, [this] { txtChangeTo_Change(); });
    connect(cmdReplace, &QPushButton::clicked, this,
            [this] { choose(platform::spell::SpellDecision::ReplaceWith(txtChangeTo->text())); });
    connect(cmdReplaceAlways, &QPushButton::clicked, this, [this] {
        // The flag is set before choose closes the dialog. The decision itself is the same as for
        // Replace, so only this flag tells the two apart.
        replaceAlways_ = true;
        choose(platform::spell::SpellDecision::ReplaceWith(txtChangeTo->text()));
    });
    connect(cmdIgnore, &QPushButton::clicked, this, [this] { choose(platform::spell::SpellDecision::Ignore()); });
    connect(cmdIgnoreAll, &QPushButton::clicked, this, [this] { choose(platform::spell::SpellDecision::IgnoreAll()); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { choose(platform::spell::SpellDecision::Add()); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });

    // The box was filled before its signal was connected, so the button states are worked out once
    // by hand.
    txtChangeTo_Change();
    txtChangeTo->setFocus();
    txtChangeTo->selectAll();
}

void frmSpell::txtChangeTo_Change()
{
    // An empty replacement would delete the word: that takes an edit of the text itself.
    const bool canReplace = !txtChangeTo->text().trimmed().isEmpty();
    // Trimming serves only this test, so spaces alone count as empty; the replacement itself is
    // handed over as typed.
    cmdReplace->setEnabled(canReplace);
    cmdReplaceAlways->setEnabled(canReplace);
    // A correction lexicon entry is one line: "wrong<TAB>right".
    if (txtChangeTo->text().contains(QLatin1Char('\t'))) {
        // Must follow the general enabling above, which would switch the button on again. Text
        // with a tab between two words can still be used for a single Replace.
        cmdReplaceAlways->setEnabled(false);
    }
}

void frmSpell::choose(const platform::spell::SpellDecision& decision)
{
    // Stored before accept() closes the dialog, so that the caller finds the decision in place
    // once exec() returns.
    decision_ = decision;
    accept();
}

void frmSpell::reject()
{
    // Both results are reset before the base class closes the dialog, so a cancelled check never
    // reports a replacement to keep.
    decision_ = platform::spell::SpellDecision::Cancel();
    replaceAlways_ = false;
    QDialog::reject();
}

} // namespace appshell
