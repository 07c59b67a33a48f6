/*
 * Holds the fixed tables of stone kinds, shapes and cutting methods and answers questions about
 * them by code. A code is an index into its table, and the lookups check its range first, so a
 * code outside gives an empty text, or tab 0, instead of a read past the end. The tables are
 * constant; the one thing that changes is the list of display names, which starts as a copy of the
 * built-in names and is altered by FillStoneNames and ResetStoneNames. StoneName reads that list,
 * while BuiltInStoneName keeps answering from the table.
 */
#include "stones/StoneCatalogue.h"

#include <algorithm>

namespace stones {

namespace {

// Kinds 0 to 74 stand in alphabetical order of their built-in names.
constexpr std::array<StoneKindEntry, kStoneKindCount> kStoneKinds{{
    {"Adularia", "2.56", "0", true},
    {"Albite", "2.64", "0", true},
    {"Alexandrite", "3.71", "0", true},
    {"Almandite", "4.0", "0", true},
    {"Amazonite", "2.56", "0", true},
    {"Amber", "1.08", "0", true},
    {"Amethyst", "2.65", "0", true},
    {"Andalusite", "3.16", "0", true},
    {"Aquamarine", "2.69", "0", true},
    {"Aventurine", "2.65", "0", true},
    {"Beryl", "2.75", "0", true},
    {"Bixbite", "2.75", "0", true},
    {"Calcite", "2.71", "0", true},
    {"Chalcedony", "2.61", "0", true},
    {"Chrysoberyl", "3.71", "0", true},
    {"Citrine", "2.65", "0", true},
    {"Coral", "2.68", "0", true},
    {"Cymophane", "3.71", "0", true},
    {"CZ", "5.65", "0", true},
    {"Demantoid", "3.85", "0", true},
    {"Diopside", "3.29", "0", true},
    {"Emerald", "2.71", "0", true},
    {"Fabulite", "5.13", "0", true},
    {"Fluorite", "3.18", "0", true},
    {"Garnet", "4.0", "0", true},
    {"GGG", "7.05", "0", true},
    {"Glass", "3.4", "0", true},
    {"Heliodor", "2.75", "1", true},
    {"Hematite", "5.2", "1", true},
    {"Hessonite", "3.65", "1", true},
    {"Hiddenite", "3.18", "1", true},
    {"Idocrase", "3.4", "1", true},
    {"Iolite", "2.63", "1", true},
    {"Ivory", "1.9", "1", true},
    {"Jade", "3.33", "1", true},
    {"Jet", "1.33", "1", true},
    {"Kunzite", "3.18", "1", true},
    {"Labradorite", "2.7", "1", true},
    {"Lapis Lazuli", "2.75", "1", true},
    {"Malachite", "3.8", "1", true},
    {"Morganite", "2.75", "1", true},
    {"Nephrite", "2.96", "1", true},
    {"Oligoclase", "2.64", "1", true},
    {"Onyx", "2.61", "1", true},
    {"Opal", "2.1", "1", true},
    {"Orthoclase", "2.56", "1", true},
    {"Peridot", "3.34", "1", true},
    {"Plastic", "1.3", "1", true},
    {"Pyrite", "5.0", "1", true},
    {"Pyrope", "3.8", "1", true},
    {"Quartz", "2.65", "1", true},
    {"Rhodochrosite", "3.6", "2", true},
    {"Rhodolite", "3.84", "2", true},
    {"Rhodonite", "3.6", "2", true},
    {"Ruby", "4", "2", true},
    {"Rutile", "4.25", "2", true},
    {"Sapphire", "4", "2", true},
    {"Serpenite", "2.6", "2", true},
    {"Shell", "1.3", "2", true},
    {"Sodalite", "2.27", "2", true},
    {"Spessartite", "4.16", "2", true},
    {"Spinel", "3.6", "2", true},
    {"Spodumene", "3.18", "2", true},
    {"Star Diopside", "3.29", "2", true},
    {"Strontium Titanate", "5.13", "2", true},
    {"Tanzanite", "3.35", "2", true},
    {"Tiger Eye", "2.65", "2", true},
    {"Topaz", "3.54", "2", true},
    {"Tortoise Shell", "1.3", "2", true},
    {"Tourmaline", "3.06", "2", true},
    {"Tsavorite", "3.61", "2", true},
    {"Turquise", "2.8", "2", true},
    {"YAG", "4.55", "2", true},
    {"Zircon", "4.69", "2", true},
    {"Zoisite", "3.35", "2", true},
    {"(custom)", "0", "2", false},
    {"Diamond", "3.52", "99", true}, // the diamond's gravity is already in its weight factors
    {"Pearl", "0", "99", true},
}};

// A row's position is its shape code, which stone records keep, so inserting or moving a row would
// give recorded stones another shape. The first column decides which picker offers the shape.
constexpr std::array<ShapeEntry, kShapeCount> kShapes{{
    {"D", "Round Brilliant cut", true},
    {"G", "Round", true},
    {"D", "Full cut", true},
    {"D", "Single cut", true},
    {"D", "Old Mine cut", true},
    {"D", "Old European cut", true},
    {"", "Straight Baguette", true},
    {"", "Tapered Baguette", true},
    {"G", "Antique", true},
    {"", "Emerald", true},
    {"", "Heart", true},
    {"", "Marquise", true},
    {"", "Oval", true},
    {"", "Pear", true},
    {"D", "Princess", true},
    {"", "Radiant", true},
    {"G", "Square", true},
    {"", "Trillion", true},
    {"", "other round...", false}, // described in words
    {"", "other fancy...", false},
    {"D", "Asscher", true},
    {"D", "Cushion", true},
}};

// Position is the code here too. "other..." stands at 6 in the middle of the list, so the named
// methods are 0 to 5 and 7 to 9, not one unbroken range.
constexpr std::array<CutMethodEntry, kCutMethodCount> kCutMethods{{
    {"Faceted", true},
    {"Cabochon", true},
    {"Cameo", true},
    {"Intaglio", true},
    {"Chevee", true},
    {"Cuvette", true},
    {"other...", false},
    {"Carved", true},
    {"Inlay", true},
    {"Bead", true},
}};

// Returns a reference to the single shared list, so what a caller writes through it is what
// StoneName answers from then on.
std::array<QString, kStoneKindCount>& DisplayNames()
{
    // Built on the first call, so the names are in place whichever function asks first.
    static std::array<QString, kStoneKindCount> names = [] {
        std::array<QString, kStoneKindCount> built;
        for (int k = 0; k < kStoneKindCount; ++k)
            built[k] = QString::fromLatin1(kStoneKinds[k].builtInName);
        return built;
    }();
    return names;
}

// Callers pass a false flag for an invalid code as well as for an entry without a picture; both
// give an empty name. Prefix "GemShp" and code 3 give "GemShp3.png".
QString PictureFile(const char* prefix, int code, bool hasPicture)
{
    if (!hasPicture)
        return {};
    return QString::fromLatin1(prefix) + QString::number(code) + QStringLiteral(".png");
}

} // namespace

const std::array<StoneKindEntry, kStoneKindCount>& StoneKinds()
{
    return kStoneKinds;
}
const std::array<ShapeEntry, kShapeCount>& Shapes()
{
    return kShapes;
}
const std::array<CutMethodEntry, kCutMethodCount>& CutMethods()
{
    return kCutMethods;
}

// The upper bound is exclusive: kinds 0 to 77 are valid, while 78 and the "none" code -1 are not.
bool IsValidStoneKind(int kind)
{
    return kind >= 0 && kind < kStoneKindCount;
}
bool IsValidShape(int shape)
{
    return shape >= 0 && shape < kShapeCount;
}
bool IsValidCutMethod(int cutMethod)
{
    return cutMethod >= 0 && cutMethod < kCutMethodCount;
}

QString BuiltInStoneName(int kind)
{
    return IsValidStoneKind(kind) ? QString::fromLatin1(kStoneKinds[kind].builtInName) : QString();
}

// Gives the text as the table has it, so "4" and "4.0" stay different strings although they are
// the same number.
QString SpecificGravityText(int kind)
{
    return IsValidStoneKind(kind) ? QString::fromLatin1(kStoneKinds[kind].specificGravityText) : QString();
}

QString StonePickerTabText(int kind)
{
    return IsValidStoneKind(kind) ? QString::fromLatin1(kStoneKinds[kind].pickerTabText) : QString();
}

// An empty result has two meanings: a valid shape that both pickers offer, or a code outside the
// catalogue. Check IsValidShape first where the difference matters.
QString ShapeFamilyTag(int shape)
{
    return IsValidShape(shape) ? QString::fromLatin1(kShapes[shape].familyTag) : QString();
}

QString BuiltInShapeName(int shape)
{
    return IsValidShape(shape) ? QString::fromLatin1(kShapes[shape].builtInName) : QString();
}

QString CutMethodName(int cutMethod)
{
    return IsValidCutMethod(cutMethod) ? QString::fromLatin1(kCutMethods[cutMethod].name) : QString();
}

// The tab is read from the table and not worked out from the name: kind 27 (Heliodor) has "1" and
// gives 1, kind 76 gives 99. An invalid kind gives 0, the same answer as a kind on the first tab.
int StonePickerTab(int kind)
{
    if (!IsValidStoneKind(kind))
        return 0;
    return QString::fromLatin1(kStoneKinds[kind].pickerTabText).toInt();
}

// The position of a caption is its tab number, so the order must match the tab texts "0", "1" and
// "2" in the kinds table.
QStringList StonePickerTabCaptions()
{
    return {QStringLiteral("A..G"), QStringLiteral("H...Q"), QStringLiteral("R...Z")};
}

// Tab 0 yields kinds 0 to 26, tab 1 kinds 27 to 50 and tab 2 kinds 51 to 75. Another tab number
// yields an empty list, 99 included, because the loop ends before the kinds that carry it.
std::vector<int16_t> StoneKindsOnTab(int tab)
{
    std::vector<int16_t> kinds;
    for (int16_t k = 0; k <= kLastPickableStoneKind; ++k) {
        if (StonePickerTab(k) == tab)
            kinds.push_back(k);
    }
    return kinds;
}

// Codes come back in ascending order. With 22 or more names the diamond picker gets 19 shapes, 8
// of its own and 11 shared, and the gemstone picker 14, 3 of its own and the same 11.
std::vector<int16_t> OfferedShapes(ShapePicker picker, int shapeNameCount)
{
    const QString own = picker == ShapePicker::Diamond ? QStringLiteral("D") : QStringLiteral("G");
    std::vector<int16_t> shapes;
    // The smaller count bounds the loop, so a caller can index its own name list with any code
    // returned. A count of zero or less offers nothing.
    const int last = std::min<int>(shapeNameCount, kShapeCount);
    for (int16_t s = 0; s < last; ++s) {
        const QString tag = ShapeFamilyTag(s);
        if (tag.isEmpty() || tag == own)
            shapes.push_back(s);
    }
    return shapes;
}

QString StoneKindPictureFile(int kind)
{
    // The validity test must stand first: && then skips the table access for a code outside the
    // range. The shape and cutting-method versions below rely on the same order.
    return PictureFile("GemPic", kind, IsValidStoneKind(kind) && kStoneKinds[kind].hasPicture);
}

QString ShapePictureFile(int shape)
{
    return PictureFile("GemShp", shape, IsValidShape(shape) && kShapes[shape].hasPicture);
}

QString CutMethodPictureFile(int cutMethod)
{
    return PictureFile("GemCut", cutMethod, IsValidCutMethod(cutMethod) && kCutMethods[cutMethod].hasPicture);
}

QString StoneName(int kind)
{
    return IsValidStoneKind(kind) ? DisplayNames()[kind] : QString();
}

// The kinds past the end of the list keep their current names, which may come from an earlier
// call. To have built-in names there after a shorter list, call ResetStoneNames first.
void FillStoneNames(std::span<const QString> names)
{
    auto& shown = DisplayNames();
    // Bounds the copy on both sides: 80 names fill the 78 kinds and the last two are dropped, and
    // an empty list changes nothing.
    const std::size_t count = std::min<std::size_t>(names.size(), shown.size());
    for (std::size_t i = 0; i < count; ++i)
        shown[i] = names[i];
}

void FillStoneNames(const QStringList& names)
{
    // The span only views the list's own storage, which is enough because the names are copied
    // before this call returns.
    FillStoneNames(std::span<const QString>(names.constData(), static_cast<std::size_t>(names.size())));
}

// Overwrites the names in place, so every kind is restored, including those an earlier fill set to
// an empty text.
void ResetStoneNames()
{
    auto& shown = DisplayNames();
    for (int k = 0; k < kStoneKindCount; ++k)
        shown[k] = BuiltInStoneName(k);
}

} // namespace stones
