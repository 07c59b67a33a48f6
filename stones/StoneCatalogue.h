#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The fixed catalogue of stone kinds, shapes and cutting methods that every stone form draws on.
// Stone records keep kind, shape and cutting-method codes that index these tables (-1: none).
namespace stones {

inline constexpr int16_t kStoneKindCount = 78;
inline constexpr int16_t kShapeCount = 22;
inline constexpr int16_t kCutMethodCount = 10;

inline constexpr int16_t kCustomStoneKind = 75; // described in words; no picture, gravity 0
inline constexpr int16_t kDiamondKind = 76;
inline constexpr int16_t kPearlKind = 77;

// The stone picker: three tabs of at most 28 buttons; kinds 76 and 77 carry tab "99" and are never offered.
inline constexpr int kStonePickerTabCount = 3;
inline constexpr int kStonePickerButtonCount = 28;
inline constexpr int16_t kLastPickableStoneKind = 75;

struct StoneKindEntry {
    const char* builtInName;
    const char* specificGravityText; // as written ("4", "4.0" and "5.0" occur); parsed where used
    const char* pickerTabText;       // "0", "1", "2" or "99"
    bool hasPicture;
};

struct ShapeEntry {
    const char* familyTag; // "D" diamonds only, "G" coloured stones only, "" both
    const char* builtInName;
    bool hasPicture;
};

struct CutMethodEntry {
    const char* name;
    bool hasPicture;
};

const std::array<StoneKindEntry, kStoneKindCount>& StoneKinds();
const std::array<ShapeEntry, kShapeCount>& Shapes();
const std::array<CutMethodEntry, kCutMethodCount>& CutMethods();

bool IsValidStoneKind(int kind);
bool IsValidShape(int shape);
bool IsValidCutMethod(int cutMethod);

// Texts of the entries; empty for a code outside the catalogue.
QString BuiltInStoneName(int kind);
QString SpecificGravityText(int kind);
QString StonePickerTabText(int kind);
QString ShapeFamilyTag(int shape);
QString BuiltInShapeName(int shape);
QString CutMethodName(int cutMethod);

// The tab the stone picker opens on for the current kind: the numeric value of the kind's tab text,
// 0 when no kind is chosen (or the code is outside the catalogue). Kinds 76 and 77 answer 99.
int StonePickerTab(int kind);
// Captions of the picker's three tabs: "A..G", "H...Q", "R...Z".
QStringList StonePickerTabCaptions();
// Kinds 0 to 75 whose tab is `tab`, in code order (the picker fills its buttons with them).
std::vector<int16_t> StoneKindsOnTab(int tab);

enum class ShapePicker { Diamond, Gemstone };
// Shape codes 0 to shapeNameCount - 1 that the picker offers: family tag exactly "D" (diamond picker)
// or "G" (gemstone picker), or empty. Codes beyond the catalogue's 22 shapes are never offered.
std::vector<int16_t> OfferedShapes(ShapePicker picker, int shapeNameCount);

// Picture files in the BMPS folder of the program folder, written by tools/stonepics:
//   stone kind k -> "GemPic<k>.png", shape s -> "GemShp<s>.png", cutting method c -> "GemCut<c>.png"
// (decimal code without leading zeros). Entries without a picture (kind 75, shapes 18 and 19,
// cutting method 6) and codes outside the catalogue answer an empty name: show no picture.
QString StoneKindPictureFile(int kind);
QString ShapePictureFile(int shape);
QString CutMethodPictureFile(int cutMethod);

// Display names of the stone kinds (the captions the stone forms show). The built-in names are in
// force until FillStoneNames puts the settings' stone list over them.
QString StoneName(int kind);
// Names 0 to n - 1 replace the display names of kinds 0 to n - 1 (an empty name gives an empty caption);
// the kinds from n on keep theirs. Names beyond the 78 kinds are ignored.
void FillStoneNames(std::span<const QString> names);
void FillStoneNames(const QStringList& names);
// Back to the built-in names (the catalogue is loaded afresh).
void ResetStoneNames();

} // namespace stones
