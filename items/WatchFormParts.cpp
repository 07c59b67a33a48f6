/*
 * Helpers for forms that offer choices as grid rows of radio buttons or check boxes, one of which
 * may be an "other" choice with a text box. The Add functions build the rows and tag the "other"
 * control; the remaining ones recognise it by that tag or by its index, restore stored choices and
 * support validation.
 */
#include "items/WatchFormParts.h"

#include "appshell/InputRoutines.h"
#include "appshell/modIniErr.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace items {

platform::ui::OptionGroup* AddOptionRows(QWidget* form, QWidget* parent, QGridLayout* grid, const QString& name,
                                         const QStringList& captions, const std::vector<int16_t>& order, int16_t other,
                                         QLineEdit* otherBox, int16_t* index, int firstRow)
{
    auto* group = new platform::ui::OptionGroup(name, platform::ui::OptionGroup::ClickOnChosen::Ignore, form);
    int row = firstRow;
    for (const int16_t i : order) {
        // order sets only the position on screen; i stays the option's number and caption index.
        // With order {2, 0}, option 2 comes first and option 0 below it, and stored numbers keep
        // their meaning.
        auto* option = new QRadioButton(captions[i], parent);
        group->add(option, i);
        grid->addWidget(option, row, 0);
        if (i == other) {
            platform::ui::SetTag(option, QStringLiteral("other"));
            grid->addWidget(otherBox, row, 1);
        }
        ++row;
    }
    group->useToggleWithOther(index, otherBox);
    return group;
}

void AddCheckRows(QWidget* parent, QGridLayout* grid, platform::ui::ControlArray<QCheckBox>& boxes,
                  const QStringList& captions, const std::vector<int16_t>& order, int other, QLineEdit* otherBox,
                  int column, const std::function<void(int)>& onClick)
{
    int row = 0;
    for (const int16_t i : order) {
        auto* box = boxes.add(i, new QCheckBox(captions[i], parent));
        // Each column of boxes takes two grid columns, one for the box and one for the text:
        // column 1 uses 2 and 3. row has already moved on here, hence row - 1 below.
        grid->addWidget(box, row++, column * 2);
        if (i == other) {
            platform::ui::SetTag(box, QStringLiteral("other"));
            grid->addWidget(otherBox, row - 1, column * 2 + 1);
        }
        // Everything is captured by value, since the click comes long after this function has
        // returned. Unticking "other" hides its text but does not clear it.
        platform::ui::OnCheckClick(box, [box, otherBox, onClick, i] {
            if (platform::ui::Tag(box) == QLatin1String("other")) {
                const bool ticked = platform::ui::CheckValue(box) == 1;
                otherBox->setVisible(ticked);
                if (ticked)
                    otherBox->setFocus();
            }
            if (onClick)
                onClick(i);
        });
    }
}

bool IsOtherOption(const platform::ui::OptionGroup* group, int16_t index)
{
    // The sign is tested first, so a negative index, meaning no choice, never reaches the group.
    return index >= 0 && platform::ui::Tag(group->option(index)) == QLatin1String("other");
}

QString OptionCaption(const platform::ui::OptionGroup* group, int16_t index)
{
    const QAbstractButton* option = group->option(index);
    return option ? option->text() : QString();
}

void ChooseStored(platform::ui::OptionGroup* group, int16_t stored, QLineEdit* otherBox, const QString& storedText)
{
    // A negative number or one the group doesn't have leaves the present choice and text as they
    // are.
    if (stored < 0 || !group->contains(stored))
        return;
    group->choose(stored);
    if (IsOtherOption(group, stored) && otherBox)
        otherBox->setText(storedText);
}

void TickStored(platform::ui::ControlArray<QCheckBox>& boxes, QLineEdit* otherBox, int other, int index,
                const appraisaldb::ChoiceFlag& stored)
{
    platform::ui::SetCheckValue(boxes[index], stored.num != 0 ? 1 : 0);
    // The text is restored only for a ticked "other" box, so the remaining entries cannot
    // overwrite it.
    if (stored.num != 0 && index == other)
        otherBox->setText(stored.txt);
}

bool AnyTicked(const platform::ui::ControlArray<QCheckBox>& boxes)
{
    bool any = false;
    boxes.forEach([&any](int, QCheckBox* box) { any = any || platform::ui::CheckValue(box) == 1; });
    return any;
}

// The result is false every time, so a validation can warn, move the focus and fail in a single
// return statement.
bool Refuse(const QString& key, QWidget* focus, const QString& extra)
{
    appshell::ShowWarning(key, extra);
    if (focus)
        focus->setFocus();
    return false;
}

void NumericKeysOnly(QLineEdit* box, bool decimals)
{
    platform::ui::OnKeyPress(box, [box, decimals](int keyAscii) {
        // A key that is not accepted is answered with 0 instead of its code. The text is read at
        // each key press, so the check sees what the box holds then.
        return appshell::IsNumericKey(box->text(), static_cast<int16_t>(keyAscii), decimals) ? keyAscii : 0;
    });
}

} // namespace items
