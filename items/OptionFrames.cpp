/*
 * Builds radio button frames for forms. Each button joins an OptionGroup under its stored index,
 * not its screen position, so the screen order can differ from the numbers kept in records.
 * OptionFrame has to run first, as ChooseStored works on the group it returns; InIndexOrder
 * supplies an order for frames whose screen and index order agree. NumericOnly stands apart and
 * filters the keys of a text box.
 */
#include "items/OptionFrames.h"

#include "appshell/InputRoutines.h"
#include "platform/ui/Controls.h"
#include "platform/ui/OptionGroup.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace items {

using platform::ui::OptionGroup;

OptionGroup* OptionFrame(QWidget* form, QGroupBox* frame, const QString& name, const QStringList& captions,
                         const std::vector<int16_t>& order, int16_t other, QLineEdit* otherBox, int16_t* remembered,
                         int rows)
{
    auto* group = new OptionGroup(name, OptionGroup::ClickOnChosen::Ignore, form);
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(2);
    // Columns fill from top to bottom. With rows 0 everything stands in one column; with rows 4
    // the option at position 5 goes to row 1, column 1.
    const int perColumn = rows > 0 ? rows : static_cast<int>(order.size());
    int position = 0;
    for (const int16_t index : order) {
        auto* option = new QRadioButton(captions.value(index), frame);
        group->add(option, index);
        const int row = position % perColumn;
        const int column = position / perColumn;
        if (index == other) {
            platform::ui::SetTag(option, QStringLiteral("other"));
            auto* place = new QHBoxLayout;
            place->addWidget(option);
            if (otherBox)
                place->addWidget(otherBox, 1);
            grid->addLayout(place, row, column);
        } else {
            grid->addWidget(option, row, column);
        }
        ++position;
    }
    group->useToggleWithOther(remembered, otherBox);
    return group;
}

std::vector<int16_t> InIndexOrder(int count)
{
    std::vector<int16_t> order;
    for (int16_t i = 0; i < count; ++i)
        order.push_back(i);
    return order;
}

void ChooseStored(OptionGroup* group, int16_t stored, QLineEdit* otherBox, int16_t other, const QString& text)
{
    // A negative index or one without a button leaves both the group and the text box untouched.
    if (stored < 0 || !group->contains(stored))
        return;
    if (stored == other && otherBox)
        otherBox->setText(text);
    group->choose(stored);
}

void NumericOnly(QLineEdit* box, bool decimals)
{
    platform::ui::OnKeyPress(box, [box, decimals](int keyAscii) {
        return appshell::IsNumericKey(box->text(), static_cast<int16_t>(keyAscii), decimals) ? keyAscii : 0;
    });
}

} // namespace items
