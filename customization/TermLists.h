#pragma once

// The program's default names of the jewellery types, shapes and stone kinds (the captions beside the
// terminology editor's boxes), and the sorted brand list of the watch editor.

#include <QString>
#include <QStringList>

namespace customization {

inline constexpr int kJewelryBoxes = 8;
inline constexpr int kShapeBoxes = 22;
inline constexpr int kStoneBoxes = 78;

const QStringList& DefaultJewelryNames(); // 8
const QStringList& DefaultShapeNames();   // 22
const QStringList& DefaultStoneNames();   // 78

// The stone kinds on each stone tab (tabs 2 to 6): first index and count.
struct StoneTabRange {
    int first;
    int count;
};
inline constexpr StoneTabRange kStoneTabs[5] = {{0, 21}, {21, 20}, {41, 15}, {56, 20}, {76, 2}};

// The text without the blanks at its end.
QString WithoutTrailingBlanks(const QString& text);

// Where a name goes in a list kept in alphabetical order (without regard to case): after every entry
// that sorts before it or equal to it.
int SortedPlace(const QStringList& entries, const QString& name);

} // namespace customization
