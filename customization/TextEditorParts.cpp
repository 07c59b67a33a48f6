#include "customization/TextEditorParts.h"

#include "appshell/InputRoutines.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Twips.h"
#include "settings/values/SettingsValues.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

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
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text != unified;
}

InsertPanel BuildInsertPanel(QWidget* form, const QString& buttonCaption, const QString& hint, int left, int top,
                             int width, int height)
{
    InsertPanel panel;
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
    const QString token = chosen && chosen->isSelected() ? MergeToken(chosen->text()) : QString();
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

FinishButtons BuildFinishButtons(QWidget* form, int right, int top)
{
    FinishButtons buttons;
    buttons.cmdCancel = new QPushButton(QStringLiteral("&Cancel"), form);
    buttons.cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons.cmdCancel->setAutoDefault(false);
    PlaceAt(buttons.cmdCancel, right - 3660, top, 1500, 420);
    buttons.cmdOk = new QPushButton(QStringLiteral("&Finish"), form);
    buttons.cmdOk->setObjectName(QStringLiteral("cmdOk"));
    buttons.cmdOk->setAutoDefault(false);
    PlaceAt(buttons.cmdOk, right - 2100, top, 1500, 420);
    buttons.imgFinish = new QToolButton(form);
    buttons.imgFinish->setObjectName(QStringLiteral("imgFinish"));
    buttons.imgFinish->setAutoRaise(true);
    buttons.imgFinish->setFocusPolicy(Qt::NoFocus);
    buttons.imgFinish->setIcon(form->style()->standardIcon(QStyle::SP_DialogApplyButton));
    const int side = platform::ui::TwipsToPixels(420);
    buttons.imgFinish->setIconSize(QSize(side, side));
    PlaceAt(buttons.imgFinish, right - 540, top - 60, 540, 540);
    platform::ui::SetCancelButton(form, buttons.cmdCancel);
    QObject::connect(buttons.imgFinish, &QToolButton::clicked, buttons.cmdOk, &QPushButton::click);
    return buttons;
}

QLabel* EditorHeading(QWidget* form, const QString& text, int left, int top, int width)
{
    auto* heading = new QLabel(text, form);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont font = platform::ui::ApplicationFont();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);
    heading->setWordWrap(true);
    PlaceAt(heading, left, top, width, 330);
    return heading;
}

} // namespace customization
