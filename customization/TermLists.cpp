/*
 * Supplies fixed lists of jewelry, shape and stone names, and two helpers for working with
 * entries: one strips blanks at the end, the other finds where a name belongs in a sorted list.
 * The lists are built on the first call and handed out by reference, so callers must copy one
 * before changing it.
 */
#include "customization/TermLists.h"

namespace customization {

const QStringList& DefaultJewelryNames()
{
    static const QStringList names = {
        QStringLiteral("Bracelet"), QStringLiteral("Brooch"), QStringLiteral("Earrings"), QStringLiteral("Gems"),
        QStringLiteral("Necklace"), QStringLiteral("Ring"),   QStringLiteral("Watch"),    QStringLiteral("other...")};
    return names;
}

const QStringList& DefaultShapeNames()
{
    static const QStringList names = {QStringLiteral("Round Brilliant cut"),
                                      QStringLiteral("Round"),
                                      QStringLiteral("Full cut"),
                                      QStringLiteral("Single cut"),
                                      QStringLiteral("Old Mine cut"),
                                      QStringLiteral("Old European cut"),
                                      QStringLiteral("Straight Baguette"),
                                      QStringLiteral("Tapered Baguette"),
                                      QStringLiteral("Antique"),
                                      QStringLiteral("Emerald"),
                                      QStringLiteral("Heart"),
                                      QStringLiteral("Marquise"),
                                      QStringLiteral("Oval"),
                                      QStringLiteral("Pear"),
                                      QStringLiteral("Princess"),
                                      QStringLiteral("Radiant"),
                                      QStringLiteral("Square"),
                                      QStringLiteral("Trillion"),
                                      QStringLiteral("other round..."),
                                      QStringLiteral("other fancy..."),
                                      QStringLiteral("Asscher"),
                                      QStringLiteral("Cushion")};
    return names;
}

const QStringList& DefaultStoneNames()
{
    // The pieces are joined into one text before the split, so each line but the last has to end
    // with a bar. Without it two names would merge, and a bar at the very end would add an empty
    // entry.
    static const QStringList names =
        QStringLiteral(
            "Adularia|Albite|Alexandrite|Almandite|Amazonite|Amber|Amethyst|Andalusite|Aquamarine|Aventurine|Beryl|"
            "Bixbite|Calcite|Chalcedony|Chrysoberyl|Citrine|Coral|Cymophane|CZ|Demantoid|Diopside|"
            "Emerald|Fabulite|Fluorite|Garnet|GGG|Glass|Heliodor|Hematite|Hessonite|Hiddenite|Idocrase|Iolite|Ivory|"
            "Jade|Jet|Kunzite|Labradorite|Lapis Lazuli|Malachite|Morganite|"
            "Nephrite|Oligoclase|Onyx|Opal|Orthoclase|Peridot|Plastic|Pyrite|Pyrope|Quartz|Rhodochrosite|Rhodolite|"
            "Rhodonite|Ruby|Rutile|"
            "Sapphire|Serpenite|Shell|Sodalite|Spessartite|Spinel|Spodumene|Star Diopside|Strontium Titanate|"
            "Tanzanite|Tiger Eye|Topaz|Tortoise Shell|Tourmaline|Tsavorite|Turquise|YAG|Zircon|Zoisite|other...|"
            "Diamond|Pearl")
            .split(QLatin1Char('|'));
    return names;
}

// Removes spaces at the end and nothing else: tabs and leading spaces stay. "Opal" with two spaces
// goes from length 6 to 4, and a text of spaces alone becomes empty.
QString WithoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

// Expects entries already in order, since the scan stops at the first one that sorts after the
// name. In Bracelet, Necklace, Ring, the name Pendant gets place 2, and "ring" gets 3, because
// case is ignored and an equal entry is passed. An empty list gives 0.
int SortedPlace(const QStringList& entries, const QString& name)
{
    int place = 0;
    while (place < entries.size() && QString::compare(entries.at(place), name, Qt::CaseInsensitive) <= 0)
        ++place;
    return place;
}

} // namespace customization
