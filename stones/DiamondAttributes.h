#pragma once

#include "stones/GradingScales.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace appraisaldb {
struct GemRecord;
struct JewelryRecord;
} // namespace appraisaldb

// What the diamond attributes step edits, without its window: the choice groups, the form state loaded from
// the current stone, whether it differs from the stone, its checks and how it is stored.
namespace stones {

// The four option groups; the last option of each is "other..." with a text box of its own.
enum class DiamondGroup { Culet, Fluorescence, Polish, Symmetry };
inline constexpr int kDiamondGroupCount = 4;

struct DiamondGroupInfo {
    QString frameName;   // "raCulet", "fraFluorescence", ...
    QString frameTitle;  // "Culet:"
    QString optionName;  // "btnCulet"
    QString textBoxName; // "txtCulet"
    QStringList captions;
    int maxLength = 0;    // of the text box
    QString emptyTextKey; // warning when "other..." is chosen without a text; empty: accepted
    int16_t otherIndex() const { return static_cast<int16_t>(captions.size() - 1); }
};
const DiamondGroupInfo& DiamondGroupOf(DiamondGroup group);

inline constexpr int kDiamondDescriptionMaxLength = 2000;

struct DiamondChoice {
    int16_t current = -1; // the chosen option, -1 none
    QString otherText;    // what the group's text box holds
};

// The state of the step's controls.
struct DiamondAttributes {
    GradeScale clarityScale;
    GradeScale colorScale;
    int16_t numCurClarity = -1;
    int16_t numCurColor = -1;
    int16_t numLastColorCell = -1;
    std::array<DiamondChoice, kDiamondGroupCount> choices{}; // by DiamondGroup
    QString description;

    DiamondChoice& choice(DiamondGroup group) { return choices[static_cast<size_t>(group)]; }
    const DiamondChoice& choice(DiamondGroup group) const { return choices[static_cast<size_t>(group)]; }
};

// The scales of the system in force (settings), the stored grades that may be shown on them, the stored
// choices (a code outside its group opens as no choice) and the description.
DiamondAttributes LoadDiamondAttributes(const appraisaldb::GemRecord& gem, const appraisaldb::JewelryRecord& jewelry);

// True at the first difference: clarity, colour, each group (its option, or for "other..." its text),
// then the description.
bool IsDiamondDataChanged(const DiamondAttributes& state, const appraisaldb::GemRecord& gem);

// The first check that fails, in screen order; the description's spell check is left to the form. A missing
// clarity that the question allowed (Yes) is waived for the checks after it.
struct DiamondCheck {
    enum Kind { Passed, Warning, Question };
    Kind kind = Passed;
    QString key;
    QString focus; // the control that gets the focus afterwards, empty: unchanged
};
DiamondCheck CheckDiamondAttributes(const DiamondAttributes& state, int16_t quantity, bool clarityWaived = false);

// Writes the grades, the grading system in force, the four choices and the description.
void StoreDiamondAttributes(const DiamondAttributes& state, appraisaldb::GemRecord& gem,
                            appraisaldb::JewelryRecord& jewelry);

// The page after the diamond attributes: the cut grade for one round stone, else the enhancements.
QString NextDiamondPage(const appraisaldb::GemRecord& gem);

} // namespace stones
