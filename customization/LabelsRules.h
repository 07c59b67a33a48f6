#pragma once

// The printed-label editor without its window: the program's default label texts by tab, and how the
// boxes are compared with and stored into the label list.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace customization {

inline constexpr int kLabelBoxCount = 125;
inline constexpr int kLabelMaxLength = 50;

struct LabelDefault {
    int index;
    const char* text;
};
struct LabelTab {
    const char* caption;
    std::vector<LabelDefault> labels;
};
// The nine tabs in order, each with its labels (index and default text).
const std::array<LabelTab, 9>& LabelTabs();
// The default text of a label index ("" for an index no tab holds).
QString DefaultLabelText(int index);

// A box's text as it is stored and compared: without surrounding blanks, with one blank after a
// text that is not empty.
QString NormalLabel(const QString& text);
// An entry as its box shows it: without trailing blanks.
QString LabelBoxText(const QString& entry);

// How many entries of the list have a box: the list's count, at most the number of boxes.
int EditedLabelCount(const QStringList& list);
// boxes: the texts by label index (missing ones count as empty).
bool LabelsDiffer(const std::vector<QString>& boxes, const QStringList& list);
// Entries beyond the boxes are kept as they are.
void StoreLabels(const std::vector<QString>& boxes, QStringList& list);

} // namespace customization
