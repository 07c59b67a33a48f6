/*
 * Gives the section tests a known starting state and turns the recorded output into text they can
 * compare. SetUp resets the current record, loads the labels into the settings and empties the
 * recording; a test then prints through the engine and reads the result back with Lines or Texts.
 * LoadSectionLabels and Ticked are free functions, so a test that prints to a real file can use
 * them without the fixture class. The records and settings are globals, so changes made by a test
 * last until something resets them.
 */
#pragma once

#include "../printing/EngineFixture.h"

#include <QStringList>

#include <map>

namespace sectionstest {

// The printed labels the sections use, with the captions the labels editor shows.
inline const std::map<int, const char*>& LabelCaptions()
{
    // The key is the index in settings::arrPrtLabels; numbers missing here stay empty in the
    // loaded list. The map is built once, on the first call.
    static const std::map<int, const char*> captions = {
        {0, "Color:"},
        {3, "Description:"},
        {5, "Quantity:"},
        {6, "Metal:"},
        {7, "Purity:"},
        {9, "Value:"},
        {10, "Metal(s):"},
        {11, "Pearl(s):"},
        {17, "Diameter-"},
        {23, "GemStone(s):"},
        {24, "Total:"},
        {32, "Weight:"},
        {33, "Style:"},
        {34, "Enhancements:"},
        {43, "Additional Description:"},
        {44, "Shape:"},
        {46, "Length:"},
        {47, "Width:"},
        {48, "Diamond(s):"},
        {49, "Size:"},
        {50, "Min. Size:"},
        {51, "Max. Size:"},
        {52, "Composition:"},
        {53, "Blemish:"},
        {54, "Nacre:"},
        {55, "Luster:"},
        {56, "Orient:"},
        {57, "Instruments used in evaluation:"},
        {58, "Nature:"},
        {59, "Length:"},
        {60, "Style:"},
        {61, "Color:"},
        {62, "Additional Value/Cost (such as labor):"},
        {64, "Value of items not priced individually:"},
        {65, "Tax"},
        {69, "gemstones"},
        {70, "Condition:"},
        {71, "Finish:"},
        {72, "Manufaturing Method:"},
        {73, "Today's prices:"},
        {74, "Trademarks/Engraving/Identification Marks:"},
        {75, "per ounce"},
        {76, "Primary"},
        {78, "Sub Total:"},
        {79, "Number of items in this certificate:"},
        {80, "Total value of items in this certificate:"},
        {82, "Item sold by us for:"},
        {83, "Other:"},
        {84, "Gold-"},
        {85, "Platinum-"},
        {86, "Silver-"},
        {87, "Local Tax"},
        {88, "Watch(es):"},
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
        {103, "Band:"},
        {104, "Circled"},
        {105, "Matching:"},
        {117, "Appraisal must be reviewed no later than:"},
        {120, "Finger Size:"},
        {121, "Tax not included."},
        {122, "Local Tax not included."},
        {123, "Item not sold by us."},
        {124, "Devaluation (such as damage):"},
    };
    return captions;
}

// A ticked entry of a multiple choice.
inline appraisaldb::ChoiceFlag Ticked(const char* text)
{
    // -1 marks the entry as chosen; the flag is not a bool.
    return {-1, QString::fromLatin1(text)};
}

// Loads the labels as the settings loader does: each caption with one blank appended.
inline void LoadSectionLabels()
{
    // 126 slots hold the indexes 0 to 125, so a key of 126 or more needs a longer list. The added
    // blank separates caption and value: "Sub Total:" and "$500" print as "Sub Total: $500".
    settings::arrPrtLabels = QStringList(126, QString());
    for (const auto& [number, caption] : LabelCaptions()) {
        settings::arrPrtLabels[number] = QString::fromLatin1(caption) + u' ';
    }
    settings::arrScrLabels = QStringList(20, QString());
    settings::arrScrLabels[6] = QStringLiteral("mm ");
}

// The engine fixture with the section labels, and what was printed read back line by line.
class SectionsTest : public printingtest::EngineTest {
protected:
    // Tests also call this by hand between the cases of a table, so it has to work repeatedly
    // within one test. Emptying the recording here keeps one case's lines out of the next.
    void SetUp() override
    {
        EngineTest::SetUp();
        appraisaldb::curJewelry = appraisaldb::JewelryRecord{}; // the job's print values too
        appraisaldb::ClearCurrentJewelry();
        LoadSectionLabels();
        recording.Clear();
        called.clear();
    }

    // Every printed line as "y text": the texts of one page and height joined from left to right,
    // trailing blanks dropped.
    QStringList Lines(int page = 1) const
    {
        // The map sorts the rows from top to bottom. Texts share a row only when their heights are
        // exactly equal.
        std::map<double, std::vector<std::pair<double, QString>>> rows;
        for (const auto& d : recording.Of(printingtest::Kind::Text, page)) {
            rows[d.from.y()].push_back({d.from.x(), d.text});
        }
        QStringList lines;
        for (auto& [y, cells] : rows) {
            // The sort is stable, so texts at the same x keep the order in which they were
            // recorded.
            std::stable_sort(cells.begin(), cells.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            QString line;
            for (const auto& cell : cells) {
                line += cell.second;
            }
            while (!line.isEmpty() && line.back().isSpace()) {
                line.chop(1);
            }
            lines.append(QString::number(y) + u' ' + line);
        }
        return lines;
    }
    // The texts of the lines alone, in order.
    QStringList Texts(int page = 1) const
    {
        QStringList texts;
        for (const QString& line : Lines(page)) {
            // Cuts at the first blank, which ends the height: "1680 Sub Total: $500" gives "Sub
            // Total: $500".
            texts.append(line.section(u' ', 1));
        }
        return texts;
    }
};

} // namespace sectionstest
