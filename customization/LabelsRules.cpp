/*
 * Holds the default texts of the printed labels and moves label texts between the label list and
 * the editor's boxes. A label's index is the key throughout: it selects the default, the box and
 * the list entry. LabelBoxText turns an entry into what its box shows, and NormalLabel turns box
 * text into the stored form. LabelsDiffer and StoreLabels share NormalLabel and the range of
 * EditedLabelCount, so right after a store the same boxes and list no longer differ.
 */
#include "customization/LabelsRules.h"

#include "platform/ui/Blanks.h"
#include "settings/values/SettingsValues.h"

#include <algorithm>

namespace customization {

// The table is built on the first call and shared by later ones, so callers get a reference to the
// same data. Together the tabs hold each index from 0 to 124 exactly once, matching
// kLabelBoxCount. A label can move to another tab as long as it keeps its index, since the index
// ties it to its list entry. The & in a caption marks its shortcut letter, and the nine letters
// differ: Common uses o because Client has C.
const std::array<LabelTab, 9>& LabelTabs()
{
    static const std::array<LabelTab, 9> tabs = {{
        {"&Client", {{1, "Customer:"}, {2, "Address:"}}},
        {"&Jewelry",
         {{3, "Description:"},
          {4, "Jewelry:"},
          {24, "Total:"},
          {62, "Additional Value/Cost (such as labor):"},
          {64, "Value of items not priced individually:"},
          {65, "Tax"},
          {78, "Sub Total:"},
          {83, "Other:"},
          {87, "Local Tax"},
          {106, "Executor:"},
          {107, "Deceased:"},
          {108, "Date of death:"},
          {117, "Appraisal must be reviewed no later than:"},
          {124, "Devaluation (such as damage):"}}},
        {"&Diamonds",
         {{21, "Girdle:"},
          {29, "Table Percentage:"},
          {36, "Culet:"},
          {37, "Polish:"},
          {39, "Fluorescence:"},
          {48, "Diamond(s):"},
          {66, "Pavilion Depth Percentage:"},
          {67, "Crown Angle (in degrees):"},
          {68, "Bow-Tie Effect:"},
          {111, "Pavilion Angle (in degrees):"},
          {112, "Star Percentage:"},
          {113, "Lower Half Percentage:"},
          {114, "Crown Height Percentage:"},
          {115, "Girdle Thickness Percentage:"},
          {119, "Z"}}},
        {"&Gems",
         {{12, "GemStone:"},
          {22, "Bulge:"},
          {23, "GemStone(s):"},
          {40, "Color Intensity:"},
          {41, "Transparency:"},
          {42, "Tone:"},
          {45, "Nature:"},
          {76, "Primary"},
          {77, "Secondary"},
          {109, "Phenomena:"}}},
        {"&Pearls",
         {{11, "Pearl(s):"},
          {44, "Shape:"},
          {49, "Size:"},
          {50, "Min. Size:"},
          {51, "Max. Size:"},
          {52, "Composition:"},
          {53, "Blemish:"},
          {54, "Nacre:"},
          {55, "Luster:"},
          {56, "Orient:"},
          {58, "Nature:"},
          {59, "Length:"},
          {60, "Style:"},
          {61, "Color:"},
          {104, "Circled"},
          {105, "Matching:"}}},
        {"&Metals",
         {{0, "Color:"},
          {6, "Metal:"},
          {7, "Purity:"},
          {10, "Metal(s):"},
          {32, "Weight:"},
          {33, "Style:"},
          {46, "Length:"},
          {47, "Width:"},
          {69, "gemstones"},
          {70, "Condition:"},
          {71, "Finish:"},
          {72, "Manufaturing Method:"},
          {74, "Trademarks/Engraving/Identification Marks:"},
          {120, "Finger Size:"}}},
        {"&Watches",
         {{88, "Watch(es):"},
          {89, "Type:"},
          {90, "Brand:"},
          {91, "Model:"},
          {92, "Serial Number:"},
          {93, "Size/Gender:"},
          {94, "Crystal:"},
          {95, "Dial Color:"},
          {96, "Strap Color:"},
          {97, "Mechanism:"},
          {98, "Display Attributes:"},
          {99, "Numbering System:"},
          {100, "Features:"},
          {101, "with deployment buckle"},
          {102, "jewels"},
          {103, "Band:"}}},
        {"C&ommon",
         {{8, "Weight:"},
          {13, "Color:"},
          {14, "Shape:"},
          {15, "Clarity:"},
          {16, "Dimensions:"},
          {17, "Diameter-"},
          {18, "Length-"},
          {19, "Width-"},
          {20, "Depth-"},
          {27, "Internal Inclusions:"},
          {30, "Depth Percentage:"},
          {34, "Enhancements:"},
          {35, "External Inclusions:"},
          {38, "Symmetry:"},
          {63, "Reference:"},
          {110, "Cut:"}}},
        {"Gene&ral",
         {{5, "Quantity:"},
          {9, "Replacement Value:"},
          {25, "Max."},
          {26, "Min."},
          {28, "Average"},
          {31, "Page Number:"},
          {43, "Additional Description:"},
          {57, "Instruments used in evaluation:"},
          {73, "Today's prices:"},
          {75, "per ounce"},
          {79, "Number of items in this certificate:"},
          {80, "Total value of items in this certificate:"},
          {81, "Multi-Item Summary"},
          {82, "Item sold by us for:"},
          {84, "Gold-"},
          {85, "Platinum-"},
          {86, "Silver-"},
          {116, "Appraisal last updated on:"},
          {118, "Mini-Certificate"},
          {121, "Tax not included."},
          {122, "Local Tax not included."},
          {123, "Item not sold by us."}}},
    }};
    return tabs;
}

// Searches tab by tab and stops at the first match, which is the only one because no index
// repeats. Index 65 is found on the Jewelry tab as "Tax"; 125 matches nothing and gives the empty
// string.
QString DefaultLabelText(int index)
{
    for (const LabelTab& tab : LabelTabs()) {
        for (const LabelDefault& label : tab.labels) {
            if (label.index == index)
                return QString::fromLatin1(label.text);
        }
    }
    return {};
}

QString NormalLabel(const QString& text)
{
    const QString trimmed = platform::ui::TrimBlanks(text);
    // Trimming comes before the blank is added, so normalizing twice gives the same text as once.
    // A text of blanks alone becomes empty and gets no closing blank.
    return trimmed.isEmpty() ? trimmed : trimmed + u' ';
}

QString LabelBoxText(const QString& entry)
{
    qsizetype end = entry.size();
    // Only spaces at the end are dropped; leading ones stay visible in the box. "Color: " shows as
    // "Color:", and the test for end > 0 lets an entry of blanks alone end as the empty string.
    while (end > 0 && entry.at(end - 1) == u' ')
        --end;
    return entry.left(end);
}

int EditedLabelCount(const QStringList& list)
{
    // A list of 100 entries gives 100 and one of 130 gives 125, which limits the loops below to
    // entries that have a box.
    return std::min(settings::ListEntryCount(list), kLabelBoxCount);
}

bool LabelsDiffer(const std::vector<QString>& boxes, const QStringList& list)
{
    const int n = EditedLabelCount(list);
    for (int i = 0; i < n; ++i) {
        const QString box = static_cast<std::size_t>(i) < boxes.size() ? boxes[static_cast<std::size_t>(i)] : QString();
        // The comparison is with the entry exactly as stored, so "Tax" without its closing blank
        // counts as different even when the box also shows "Tax": storing would turn it into "Tax
        // ".
        if (NormalLabel(box) != list.at(i))
            return true;
    }
    return false;
}

void StoreLabels(const std::vector<QString>& boxes, QStringList& list)
{
    const int n = EditedLabelCount(list);
    for (int i = 0; i < n; ++i) {
        // A box missing from the vector empties its entry, so the caller has to pass the texts of
        // all edited labels, not just the changed ones.
        const QString box = static_cast<std::size_t>(i) < boxes.size() ? boxes[static_cast<std::size_t>(i)] : QString();
        list[i] = NormalLabel(box);
    }
}

} // namespace customization
