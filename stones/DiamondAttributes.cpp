/*
 * Moves a diamond's grades, option groups and description between the records and an editable form
 * state, and judges that state in between. Loading builds the clarity and colour scales from the
 * settings and fits the stored values to them; storing takes its texts from the same scales and
 * group table. The check returns the first problem and changes nothing, while storing writes
 * whatever the state holds, so the check has to come first. The grading system is read from the
 * settings at both ends and must stay the same while a state is open, or the cells would be saved
 * under the wrong system.
 */
#include "stones/DiamondAttributes.h"

#include "appraisaldb/records/Records.h"
#include "platform/basic/Numbers.h"
#include "platform/ui/Blanks.h"
#include "settings/values/SettingsValues.h"

namespace stones {

namespace {

// The values are positional and follow the field order of DiamondGroupInfo; two swapped strings
// would still compile.
DiamondGroupInfo Group(const char* frame, const char* title, const char* option, const char* textBox,
                       QStringList captions, int maxLength, const char* emptyTextKey)
{
    return {QString::fromLatin1(frame),       QString::fromLatin1(title), QString::fromLatin1(option),
            QString::fromLatin1(textBox),     std::move(captions),        maxLength,
            QString::fromLatin1(emptyTextKey)};
}

// Rows stand in the order of DiamondGroup, because DiamondGroupOf indexes them with the enum
// value. Caption positions are the stored codes, so moving a caption changes the meaning of stones
// already saved.
const std::array<DiamondGroupInfo, kDiamondGroupCount>& Groups()
{
    static const std::array<DiamondGroupInfo, kDiamondGroupCount> groups{
        Group("raCulet", "Culet:", "btnCulet", "txtCulet",
              {"None", "Very Small", "Small", "Medium", "Slightly Large", "Large", "Very Large", "Extremely Large",
               "other..."},
              50, ""),
        Group("fraFluorescence", "Fluorescence:", "btnFluorescence", "txtFluorescence",
              {"None", "Faint", "Medium", "Strong", "Very Strong", "other..."}, 64, "Flu2"),
        Group("fraPolish", "Polish:", "btnPolish", "txtPolish",
              {"Excellent", "Very Good", "Good", "Fair", "Poor", "other..."}, 50, "Pol2"),
        Group("fraSymmetry", "Symmetry:", "btnSymmetry", "txtSymmetry",
              {"Excellent", "Very Good", "Good", "Fair", "Poor", "other..."}, 50, "Sym2"),
    };
    return groups;
}

struct StoredChoice {
    int16_t code;
    QString text;
};

// Ties a group to its two record fields so that loading and comparing can loop over the groups.
// Store must name the same fields, or a choice would come back under another group.
StoredChoice Stored(const appraisaldb::GemRecord& gem, DiamondGroup group)
{
    switch (group) {
    case DiamondGroup::Culet:
        return {gem.numCulet, gem.txtCulet};
    case DiamondGroup::Fluorescence:
        return {gem.numFluorescence, gem.txtFluorescence};
    case DiamondGroup::Polish:
        return {gem.numPolish, gem.txtPolish};
    case DiamondGroup::Symmetry:
        return {gem.numSymmetry, gem.txtSymmetry};
    }
    return {-1, QString()};
}

void Store(appraisaldb::GemRecord& gem, DiamondGroup group, int16_t code, const QString& text)
{
    switch (group) {
    case DiamondGroup::Culet:
        gem.numCulet = code;
        gem.txtCulet = text;
        break;
    case DiamondGroup::Fluorescence:
        gem.numFluorescence = code;
        gem.txtFluorescence = text;
        break;
    case DiamondGroup::Polish:
        gem.numPolish = code;
        gem.txtPolish = text;
        break;
    case DiamondGroup::Symmetry:
        gem.numSymmetry = code;
        gem.txtSymmetry = text;
        break;
    }
}

constexpr std::array<DiamondGroup, kDiamondGroupCount> kGroupOrder{DiamondGroup::Culet, DiamondGroup::Fluorescence,
                                                                   DiamondGroup::Polish, DiamondGroup::Symmetry};

} // namespace

const DiamondGroupInfo& DiamondGroupOf(DiamondGroup group)
{
    return Groups()[static_cast<size_t>(group)];
}

DiamondAttributes LoadDiamondAttributes(const appraisaldb::GemRecord& gem, const appraisaldb::JewelryRecord& jewelry)
{
    DiamondAttributes state;
    const int16_t system = settings::numGradingIndex;
    state.clarityScale = ClarityScale(system, platform::basic::FlagIsSet(settings::numNoSI3));
    state.colorScale = ColorScale(system);
    state.numLastColorCell = LastColorCell(system);
    // The stored cell goes in with its text and the system it was saved under, because a cell
    // number has a meaning only on its own system's scale.
    state.numCurClarity =
        StoredGradeCell(state.clarityScale, gem.numClarity, gem.txtClarity, jewelry.numGrading_System, system);
    state.numCurColor =
        StoredGradeCell(state.colorScale, gem.numColor, gem.txtColor, jewelry.numGrading_System, system);
    for (DiamondGroup group : kGroupOrder) {
        const StoredChoice stored = Stored(gem, group);
        const DiamondGroupInfo& info = DiamondGroupOf(group);
        DiamondChoice& choice = state.choice(group);
        // Polish has six captions, so otherIndex is 5: a stored 5 selects "other..." and brings
        // its text, while 6 or -1 leaves the choice at -1.
        if (stored.code >= 0 && stored.code <= info.otherIndex()) {
            choice.current = stored.code;
            if (stored.code == info.otherIndex())
                choice.otherText = stored.text;
        }
    }
    state.description = gem.txtDesc;
    return state;
}

// Compares with the record, not with the state as loaded, so a stored code that loading could not
// show, such as 9 for Polish, counts as a change before any edit.
bool IsDiamondDataChanged(const DiamondAttributes& state, const appraisaldb::GemRecord& gem)
{
    if (state.numCurClarity != gem.numClarity || state.numCurColor != gem.numColor)
        return true;
    for (DiamondGroup group : kGroupOrder) {
        const StoredChoice stored = Stored(gem, group);
        const DiamondChoice& choice = state.choice(group);
        if (choice.current != stored.code)
            return true;
        if (choice.current >= 0 && choice.current == DiamondGroupOf(group).otherIndex() &&
            choice.otherText != stored.text)
            return true;
    }
    return state.description != gem.txtDesc;
}

DiamondCheck CheckDiamondAttributes(const DiamondAttributes& state, int16_t quantity, bool clarityWaived)
{
    if (state.numCurColor == -1)
        return {DiamondCheck::Warning, QStringLiteral("Clr1"), QString()};
    // After a yes the caller must repeat the call with clarityWaived set; without it the same
    // question returns and the group texts below are not reached.
    if (state.numCurClarity == -1 && !clarityWaived) {
        // A fancy colour or a line of several stones may go without a clarity, after a question.
        if (state.numCurColor != state.numLastColorCell && quantity <= 1)
            return {DiamondCheck::Warning, QStringLiteral("Cla1"), QString()};
        return {DiamondCheck::Question, QStringLiteral("Cla1"), QString()};
    }
    for (DiamondGroup group : kGroupOrder) {
        const DiamondGroupInfo& info = DiamondGroupOf(group);
        const DiamondChoice& choice = state.choice(group);
        // Culet has an empty key, so its "other..." passes with a blank text.
        if (!info.emptyTextKey.isEmpty() && choice.current == info.otherIndex() &&
            platform::ui::IsBlank(choice.otherText))
            return {DiamondCheck::Warning, info.emptyTextKey, info.textBoxName};
    }
    return {};
}

void StoreDiamondAttributes(const DiamondAttributes& state, appraisaldb::GemRecord& gem,
                            appraisaldb::JewelryRecord& jewelry)
{
    jewelry.numGrading_System = settings::numGradingIndex;
    jewelry.txtGrading_System = settings::txtGradingSystem;
    gem.numClarity = state.numCurClarity;
    gem.txtClarity = state.clarityScale.text(state.numCurClarity);
    gem.numColor = state.numCurColor;
    gem.txtColor = state.colorScale.text(state.numCurColor);
    // GroupsFor reads this flag to decide whether the enhancement colour group is shown. The test
    // for >= 0 keeps a stone without a colour from matching a last cell that is -1 as well.
    gem.numColor_Enhancible = platform::basic::ToFlag(gem.numColor >= 0 && gem.numColor == state.numLastColorCell);
    for (DiamondGroup group : kGroupOrder) {
        const DiamondGroupInfo& info = DiamondGroupOf(group);
        const DiamondChoice& choice = state.choice(group);
        QString text;
        // With -1 neither branch applies and an empty text is stored. Text typed under "other..."
        // is dropped once another option is chosen.
        if (choice.current == info.otherIndex())
            text = choice.otherText;
        else if (choice.current >= 0 && choice.current < info.captions.size())
            text = info.captions[choice.current];
        Store(gem, group, choice.current, text);
    }
    gem.txtDesc = state.description;
}

QString NextDiamondPage(const appraisaldb::GemRecord& gem)
{
    // Both conditions must hold: a line of two stones with shape 0, or a single stone of another
    // shape, goes to the enhancements.
    return gem.numQuantity == 1 && gem.numShape == 0 ? QStringLiteral("frmDiaCut") : QStringLiteral("frmEnhance");
}

} // namespace stones
