/*
 * Builds the insert panel, puts a chosen list entry into a text box as a merge token, and offers
 * two checks on text boxes: comparison with the stored text and spelling. BuildInsertPanel fills
 * the list from settings::arrInsertTexts at the moment it is called, and InsertChosenToken later
 * turns the selected row into a token through MergeToken. No state is kept here between calls, so
 * the form passes in the widgets each time.
 */
#include "customization/TextEditorParts.h"

#include "appshell/InputRoutines.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace customization {

using platform::ui::PlaceAt;

QString MergeToken(const QString& entry)
{
    if (entry.startsWith(QLatin1Char('-')))
        return {};
    return QStringLiteral("<<") + entry + QStringLiteral(">>");
}

bool TextDiffers(const QPlainTextEdit* box, const QString& stored)
{
    const QString text = box->toPlainText();
    if (text == stored)
        return false;
    QString unified = stored;
    // A stored "A\r\nB" becomes "A\nB", the form toPlainText returns, so an untouched text does
    // not count as changed.
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text != unified;
}

InsertPanel BuildInsertPanel(QWidget* form, const QString& buttonCaption, const QString& hint, int left, int top,
                             int width, int height)
{
    InsertPanel panel;
    // With a width of 5000 the hint gets 2000, and the list starts at left + 2120 and is 2880
    // wide.
    const int hintWidth = width * 2 / 5;
    panel.hint = new QLabel(hint, form);
    panel.hint->setObjectName(QStringLiteral("lblInsertHint"));
    panel.hint->setWordWrap(true);
    panel.hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceAt(panel.hint, left, top, hintWidth, height - 540);
    panel.cmdInsert = new QPushButton(buttonCaption, form);
    panel.cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    panel.cmdInsert->setAutoDefault(false);
    PlaceAt(panel.cmdInsert, left, top + height - 420, 2100, 420);
    panel.lstInsert = new QListWidget(form);
    panel.lstInsert->setObjectName(QStringLiteral("lstInsert"));
    PlaceAt(panel.lstInsert, left + hintWidth + 120, top, width - hintWidth - 120, height);
    const int count = settings::ListEntryCount(settings::arrInsertTexts);
    for (int i = 0; i < count; ++i)
        panel.lstInsert->addItem(settings::arrInsertTexts.at(i));
    return panel;
}

void InsertChosenToken(const QListWidget* list, QPlainTextEdit* box)
{
    const QListWidgetItem* chosen = list->currentItem();
    // A list can have a current row that is not selected, so both are asked for.
    const QString token = chosen && chosen->isSelected() ? MergeToken(chosen->text()) : QString();
    // An empty token has to be skipped, because inserting it would still delete the selected text.
    if (!token.isEmpty())
        box->insertPlainText(token);
    box->setFocus();
}

bool SpellCheckOnItsTab(QTabWidget* tabs, int tab, QWidget* box)
{
    if (tabs->currentIndex() != tab)
        tabs->setCurrentIndex(tab);
    return appshell::SpellCheckTextBox(box);
}

} // namespace customization
