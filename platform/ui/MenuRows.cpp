/*
 * Builds the rows of a menu window and its foot from Qt widgets. Button rows and panel rows share
 * one row counter, so they appear from top to bottom in the order of the calls. The widgets are
 * made as children of the form, which owns them; the returned pointers are for connecting and
 * filling them.
 */
#include "platform/ui/MenuRows.h"

#include "platform/ui/Twips.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace platform::ui {

MenuRows::MenuRows(QWidget* form, QGridLayout* grid) : form_(form), grid_(grid)
{
    grid_->setHorizontalSpacing(TwipsToPixels(kMenuSpacingTwips));
}

QPushButton* MenuRows::addButton(const QString& name, const QString& caption, const QString& line, bool wrap,
                                 QLabel** explanation)
{
    auto* button = new QPushButton(caption, form_);
    // An array button comes with an empty name and stays unnamed.
    if (!name.isEmpty())
        button->setObjectName(name);
    // In a dialog a push button is auto-default unless told otherwise, and would become the
    // default button on getting the focus.
    button->setAutoDefault(false);
    button->setMinimumWidth(TwipsToPixels(kMenuButtonTwips));
    grid_->addWidget(button, row_, 0);
    auto* text = new QLabel(line, form_);
    text->setWordWrap(wrap);
    // The line spans both text columns, which addPanel uses separately for its caption and panel.
    grid_->addWidget(text, row_, 1, 1, 2);
    if (explanation)
        *explanation = text;
    ++row_;
    return button;
}

QPushButton* MenuRows::addArrayButton(ControlArray<QPushButton>& buttons, ControlArray<QLabel>& explanations, int index,
                                      const QString& caption, const QString& line, int explanationTwips)
{
    // Filled by addButton through the pointer, so the button must be made before the label can be
    // added to its array under the same index.
    QLabel* explanation = nullptr;
    QPushButton* button = buttons.add(index, addButton(QString(), caption, line, true, &explanation));
    explanations.add(index, explanation)->setMinimumWidth(TwipsToPixels(explanationTwips));
    return button;
}

void MenuRows::addPanel(const QString& caption, QWidget* panel)
{
    auto* label = new QLabel(caption, form_);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid_->addWidget(label, row_, 1);
    grid_->addWidget(panel, row_, 2);
    ++row_;
}

QLabel* MakeSunkenPanel(QWidget* parent, const QString& name, int minimumTwips)
{
    auto* panel = new QLabel(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(TwipsToPixels(minimumTwips));
    panel->setTextInteractionFlags(Qt::NoTextInteraction);
    panel->setProperty("elidesText", true); // the data text is cut at its end on purpose
    return panel;
}

QLabel* AddVersionAndHelpLines(QWidget* form, QBoxLayout* layout)
{
    auto* versionRow = new QHBoxLayout;
    // The stretch takes the spare width, which pushes the caption and number to the right edge.
    versionRow->addStretch(1);
    versionRow->addWidget(new QLabel(QStringLiteral("VELOR Version"), form));
    auto* number = new QLabel(form);
    number->setObjectName(QStringLiteral("lblVersion_Number"));
    versionRow->addWidget(number);
    layout->addLayout(versionRow);

    auto* help = new QLabel(QStringLiteral("Help is always available by pressing F1"), form);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setAlignment(Qt::AlignCenter);
    layout->addWidget(help);
    // Still without text; the caller sets the version.
    return number;
}

} // namespace platform::ui
