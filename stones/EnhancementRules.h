#pragma once

// The enhancements page and the instruments form on plain values: their options, which groups a stone
// shows, the checks of Next, the change test and the store.

#include "appraisaldb/records/Records.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>

namespace stones {

// ---- Enhancements and phenomena ----

inline constexpr int kTreatmentCount = appraisaldb::kGemEnhancementCount; // 18
inline constexpr int16_t kOtherTreatment = 8;
inline constexpr int16_t kNoneTreatment = 9;
inline constexpr int16_t kNoneApparentTreatment = 17;

struct OptionEntry {
    const char* caption;
    const char* tag; // "other", "none" or ""
};
const std::array<OptionEntry, kTreatmentCount>& Treatments();
// The order the treatment boxes stand in on screen: "None", "None Apparent", the rest by caption,
// "other..." last.
const std::array<int16_t, kTreatmentCount>& TreatmentScreenOrder();

struct ColorOption {
    const char* caption;
    QColor back; // invalid: the window's button face (Colorless) or transparent (other...)
    bool whiteText;
};
inline constexpr int kEnhanceColorCount = 13;
inline constexpr int16_t kOtherEnhanceColor = 12;
const std::array<ColorOption, kEnhanceColorCount>& EnhanceColors();

// The other groups: bow-tie effect, phenomena and tone and saturation; "other..." in each.
QStringList BowTieCaptions();
QStringList PhenomenaCaptions();
QStringList ToneSatCaptions();
inline constexpr int16_t kOtherBowTie = 5;
inline constexpr int16_t kOtherPhenomenon = 6;
inline constexpr int16_t kOtherToneSat = 3;

// Which groups the page shows for a stone: the treatment colour when it applies; for a diamond the
// bow-tie for a shape that is not round and tone and saturation for colour grade "Z"; for a coloured
// stone the phenomena.
struct EnhanceGroups {
    bool color = false;
    bool bowTie = false;
    bool phenomena = false;
    bool toneSat = false;
};
EnhanceGroups GroupsFor(const appraisaldb::GemRecord& gem);

// What the page holds: the ticked treatments with the typed "other..." text, and each group's choice
// (-1 none) with the text typed for its "other..." option.
struct EnhanceChoices {
    std::array<bool, kTreatmentCount> ticked{};
    QString txtEnhancement;
    int16_t color = -1;
    QString txtColor;
    int16_t bowTie = -1;
    QString txtBowTie;
    int16_t phenomena = -1;
    QString txtPhenomena;
    int16_t toneSat = -1;
    QString txtToneSat;
};
// The page as it loads for the stone: groups the stone does not show have no choice.
EnhanceChoices LoadEnhanceChoices(const appraisaldb::GemRecord& gem);

// A refused check: the message key and the objectName of the control that gets the focus.
struct Refusal {
    QString key;
    QString focus;
    explicit operator bool() const { return !key.isEmpty(); }
};
Refusal ValidateEnhanceChoices(const EnhanceChoices& choices);
bool EnhanceChoicesChanged(const EnhanceChoices& choices, const appraisaldb::GemRecord& gem);
void StoreEnhanceChoices(const EnhanceChoices& choices, appraisaldb::GemRecord& gem);

// ---- Instruments ----

inline constexpr int kInstrumentCount = appraisaldb::kInstrumentCount; // 22
inline constexpr int16_t kAllInstruments = 18;
inline constexpr int16_t kOtherInstrument = 19;
const std::array<OptionEntry, kInstrumentCount>& Instruments();
// The two columns of boxes on screen, top to bottom.
const std::array<int16_t, 11>& InstrumentsLeftColumn();
const std::array<int16_t, 11>& InstrumentsRightColumn();

struct InstrumentChoices {
    std::array<bool, kInstrumentCount> ticked{};
    QString txtInstrument;
};
InstrumentChoices LoadInstrumentChoices(const appraisaldb::JewelryRecord& jewelry);
// Select all / Deselect all: every box without a Tag; "All applicable instruments" and "other..." keep
// their state.
void SelectAllInstruments(InstrumentChoices& choices, bool ticked);
Refusal ValidateInstrumentChoices(const InstrumentChoices& choices);
bool InstrumentChoicesChanged(const InstrumentChoices& choices, const appraisaldb::JewelryRecord& jewelry);
void StoreInstrumentChoices(const InstrumentChoices& choices, appraisaldb::JewelryRecord& jewelry);

} // namespace stones
