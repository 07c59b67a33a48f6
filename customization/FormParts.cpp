/*
 * Builds the labels, option rows and text boxes of the customization editors. Nothing is kept
 * between calls: the widgets are made under the parent passed in, and Qt deletes them with it. The
 * richer functions rest on the plainer ones: EditorHeading restyles a HeadingLabel, OptionRow
 * fills its row through AddOption, and NumberBox adds a key filter to a TextBox.
 */
#include "customization/FormParts.h"

#include "appshell/InputRoutines.h"
#include "platform/ui/ApplicationLook.h"
#include "platform/ui/Controls.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/Twips.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>

namespace customization {

QLabel* HeadingLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* EditorHeading(QWidget* form, const QString& text, int left, int top, int width)
{
    QLabel* heading = HeadingLabel(form, QStringLiteral("lblHeading"), text);
    // Starts again from the application font, which replaces the one HeadingLabel set, so bold has
    // to be set once more. A 10 point font gives a 12 point heading.
    QFont font = platform::ui::ApplicationFont();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    heading->setFont(font);
    heading->setWordWrap(true);
    platform::ui::PlaceAt(heading, left, top, width, 330);
    return heading;
}

QLabel* PlainLabel(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

QLabel* NoteLabel(QWidget* parent, const QString& text, bool wrap)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(wrap);
    QPalette palette = label->palette();
    // Without a colour group, setColor changes the active, inactive and disabled groups alike, so
    // the label looks greyed while it stays enabled.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
    return label;
}

QAbstractButton* AddOption(platform::ui::OptionGroup* group, QWidget* parent, int16_t index, const QString& caption)
{
    auto* option = new QRadioButton(caption, parent);
    group->add(option, index);
    return option;
}

platform::ui::OptionGroup* OptionRow(QObject* form, QWidget* parent, QGridLayout* grid, int row, const QString& label,
                                     const QString& name, const QStringList& captions)
{
    auto* group = new platform::ui::OptionGroup(name, platform::ui::OptionGroup::ClickOnChosen::Raise, form);
    grid->addWidget(new QLabel(label, parent), row, 0);
    // A caption's position is its option index: captions[2] gets index 2 and stands in column 3,
    // so reordering the captions changes which option an index selects.
    for (int16_t i = 0; i < static_cast<int16_t>(captions.size()); ++i)
        grid->addWidget(AddOption(group, parent, i, captions[i]), row, i + 1);
    return group;
}

QLineEdit* TextBox(QWidget* parent, const QString& name, int maxLength, bool selectOnFocus)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    platform::ui::SetMaxLength(box, maxLength);
    if (selectOnFocus)
        platform::ui::SetSelectAllOnFocus(box);
    return box;
}

QLineEdit* NumberBox(QWidget* parent, const QString& name, int maxLength, bool decimals)
{
    QLineEdit* box = TextBox(parent, name, maxLength, true);
    // A refused key becomes 0. The box pointer is captured by value because this function has
    // returned by the time keys arrive.
    platform::ui::OnKeyPress(box, [box, decimals](int keyAscii) {
        return appshell::IsNumericKey(box->text(), static_cast<int16_t>(keyAscii), decimals) ? keyAscii : 0;
    });
    return box;
}

} // namespace customization
