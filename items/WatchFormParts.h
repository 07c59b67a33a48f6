#pragma once

// Pieces the three watch pages share: option rows and check-box rows with their "other..." boxes, loading
// them from curWatch's pairs and lists, and the refusal of a check.

#include "appraisaldb/records/Records.h"
#include "items/OptionFrames.h"
#include "platform/ui/Controls.h"
#include "platform/ui/OptionGroup.h"

#include <QCheckBox>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace items {

template <std::size_t N> QStringList CaptionList(const std::array<QStringView, N>& captions)
{
    QStringList list;
    for (const QStringView caption : captions)
        list << caption.toString();
    return list;
}

// Options one per grid row from firstRow in the given order; `other` is tagged "other" and has
// otherBox beside it. The group toggles with the form's index.
platform::ui::OptionGroup* AddOptionRows(QWidget* form, QWidget* parent, QGridLayout* grid, const QString& name,
                                         const QStringList& captions, const std::vector<int16_t>& order, int16_t other,
                                         QLineEdit* otherBox, int16_t* index, int firstRow = 0);
// Check boxes one per grid row in column `column`; `other` is tagged "other" and has otherBox beside it.
// A tick of the "other" box shows otherBox (focused), an untick hides it; then onClick(i) runs.
void AddCheckRows(QWidget* parent, QGridLayout* grid, platform::ui::ControlArray<QCheckBox>& boxes,
                  const QStringList& captions, const std::vector<int16_t>& order, int other, QLineEdit* otherBox,
                  int column = 0, const std::function<void(int)>& onClick = {});

bool IsOtherOption(const platform::ui::OptionGroup* group, int16_t index);
QString OptionCaption(const platform::ui::OptionGroup* group, int16_t index);
// A stored pair chosen through the click handling, as a user's click would choose it.
void ChooseStored(platform::ui::OptionGroup* group, int16_t stored, QLineEdit* otherBox, const QString& storedText);

template <std::size_t N> std::array<bool, N> Ticks(const platform::ui::ControlArray<QCheckBox>& boxes)
{
    std::array<bool, N> ticked{};
    for (std::size_t i = 0; i < N; ++i)
        ticked[i] = platform::ui::CheckValue(boxes[static_cast<int>(i)]) == 1;
    return ticked;
}
void TickStored(platform::ui::ControlArray<QCheckBox>& boxes, QLineEdit* otherBox, int other, int index,
                const appraisaldb::ChoiceFlag& stored);
template <std::size_t N>
void TickStoredList(platform::ui::ControlArray<QCheckBox>& boxes, QLineEdit* otherBox, int other,
                    const std::array<appraisaldb::ChoiceFlag, N>& stored)
{
    for (std::size_t i = 0; i < N; ++i)
        TickStored(boxes, otherBox, other, static_cast<int>(i), stored[i]);
}
bool AnyTicked(const platform::ui::ControlArray<QCheckBox>& boxes);

// A failed check: the warning, then the focus (none: it stays where it was).
bool Refuse(const QString& key, QWidget* focus, const QString& extra = QString());
// Digits only, or digits and one locale decimal separator.
void NumericKeysOnly(QLineEdit* box, bool decimals);

} // namespace items
