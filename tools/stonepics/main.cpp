// Draws the icons of the stone catalogue: one per stone kind, shape and cutting method that has a picture;
// the top and bottom charts of the inclusion plot and the side view of every charted shape (the cut grade
// step shows the round brilliant's under its measurements; certificates print them with the proportions).
// Usage: stonepics <output folder>
#include "stones/CutGrade.h"
#include "stones/CutRatings.h"
#include "stones/InclusionPlot.h"
#include "stones/StoneCatalogue.h"
#include "tools/stonepics/ProgramPictures.h"
#include "tools/stonepics/SideViews.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// The sixteen colours of the classic icon palette; the background is transparent, as an icon's mask was.
enum Colour {
    // The enumerators count up from 0 and serve as indexes into kPalette, so the two lists must
    // keep the same order: Teal is 3 here and qRgb(0, 128, 128) is entry 3 there.
    Black,
    Navy,
    Green,
    Teal,
    Maroon,
    Purple,
    Olive,
    Silver,
    Gray,
    Blue,
    Lime,
    Aqua,
    Red,
    Fuchsia,
    Yellow,
    White
};
// Read in two ways: C() picks a drawing colour from it by Colour, and ToSixteenColours copies it
// as the head of the saved icons' colour table. Changing an entry therefore changes both what is
// drawn and what is written.
constexpr std::array<QRgb, 16> kPalette{
    qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
};
constexpr QRgb kBlack = qRgb(0, 0, 0); // outlines

// Turns a palette index into a QColor for pens and brushes, so that the icons are painted in
// colours that survive the later reduction to the palette unchanged.
QColor C(Colour c)
{
    return QColor::fromRgb(kPalette[c]);
}

struct StoneLook {
    // Fills the whole outline of the stone.
    Colour body;
    // Fills the table of a faceted stone, or the small highlight of a polished one.
    Colour light;
    bool opaque; // polished as a cabochon rather than faceted
};

// By stone kind: the usual body colour, a highlight, and whether the material is shown polished.
constexpr std::array<StoneLook, stones::kStoneKindCount> kLooks{{
    {Silver, White, false},   {White, Silver, false},  {Teal, Purple, false},    {Maroon, Red, false},
    {Aqua, Teal, true},       {Olive, Yellow, true},   {Purple, Fuchsia, false}, {Olive, Lime, false},
    {Aqua, White, false},     {Green, Lime, true},     {Lime, White, false},     {Red, Fuchsia, false},
    {White, Silver, true},    {Silver, Aqua, true},    {Yellow, Olive, false},   {Yellow, White, false},
    {Red, Fuchsia, true},     {Olive, Yellow, true},   {White, Aqua, false},     {Lime, Green, false},
    {Green, Lime, false},     {Green, Lime, false},    {White, Silver, false},   {Purple, Aqua, false},
    {Maroon, Red, false},     {White, Silver, false},  {Aqua, White, false},     {Yellow, White, false},
    {Gray, Silver, true},     {Olive, Maroon, false},  {Lime, White, false},     {Green, Olive, false},
    {Blue, Navy, false},      {White, Yellow, true},   {Green, Lime, true},      {Gray, Silver, true},
    {Fuchsia, White, false},  {Gray, Blue, true},      {Navy, Yellow, true},     {Green, Lime, true},
    {Fuchsia, White, false},  {Green, Olive, true},    {Silver, White, false},   {Gray, Silver, true},
    {White, Aqua, true},      {Yellow, White, false},  {Lime, Yellow, false},    {Red, Yellow, true},
    {Olive, Yellow, true},    {Red, Maroon, false},    {White, Silver, false},   {Fuchsia, White, true},
    {Purple, Fuchsia, false}, {Fuchsia, Gray, true},   {Red, Fuchsia, false},    {Maroon, Yellow, false},
    {Blue, Aqua, false},      {Green, Olive, true},    {White, Fuchsia, true},   {Navy, White, true},
    {Red, Yellow, false},     {Red, Fuchsia, false},   {Fuchsia, White, false},  {Gray, White, true},
    {White, Aqua, false},     {Blue, Purple, false},   {Olive, Yellow, true},    {Yellow, Olive, false},
    {Olive, Maroon, true},    {Green, Fuchsia, false}, {Lime, Green, false},     {Aqua, Teal, true},
    {White, Silver, false},   {Aqua, Blue, false},     {Purple, Blue, false},    {Black, Black, false},
    {White, Aqua, false},     {White, Silver, true},
}};

// Makes the blank 32 x 32 canvas of an icon. Pixels that no drawing touches keep alpha 0, which is
// how ToSixteenColours later tells background from picture.
QImage NewIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Places the corners evenly on a circle, the first at the angle turn in radians. As y grows
// downwards, they run clockwise on the screen and a turn of -pi/2 puts the first corner at the
// top. With 8 corners, radius 13.5 and turn 0 the first is (29, 15.5). The first point is not
// repeated at the end, so a path built from the result has to be closed by its user.
QPolygonF Regular(int corners, double radius, double turn, QPointF centre = {15.5, 15.5})
{
    QPolygonF polygon;
    for (int i = 0; i < corners; ++i) {
        const double angle = turn + 2 * std::numbers::pi * i / corners;
        polygon << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    return polygon;
}

// Gives the eight corners of a rectangle with bevelled corners, clockwise from the left end of the
// top edge. The order is the same for any rectangle, so Spokes can join an outer and an inner one
// corner to corner. The cut should be no more than half the shorter side, or neighbouring corners
// would cross over. The last point is not joined back to the first.
QPolygonF CutCorners(QRectF r, double cut)
{
    return QPolygonF({QPointF(r.left() + cut, r.top()), QPointF(r.right() - cut, r.top()),
                      QPointF(r.right(), r.top() + cut), QPointF(r.right(), r.bottom() - cut),
                      QPointF(r.right() - cut, r.bottom()), QPointF(r.left() + cut, r.bottom()),
                      QPointF(r.left(), r.bottom() - cut), QPointF(r.left(), r.top() + cut)});
}

// Joins corners by index, so both polygons must list their corners in the same order and from
// matching starts. If one has more corners than the other, its surplus corners get no line.
void Spokes(QPainter& p, const QPolygonF& outer, const QPolygonF& inner)
{
    for (int i = 0; i < outer.size() && i < inner.size(); ++i)
        p.drawLine(outer[i], inner[i]);
}

// The kind indexes kLooks directly and must lie from 0 to kStoneKindCount - 1. Colours and finish
// come from that table, while the outline is varied by the remainders of the kind, so renumbering
// the kinds would also change their outlines.
QImage DrawStoneKind(int kind)
{
    const StoneLook look = kLooks[kind];
    QImage image = NewIcon();
    QPainter p(&image);
    p.setPen(QPen(QColor::fromRgb(kBlack), 1));
    p.setBrush(C(look.body));
    if (look.opaque) {
        // A polished stone: an oval, round or cushion face with a highlight.
        const QRectF face = kind % 2 ? QRectF(3, 6, 26, 20) : QRectF(5, 5, 22, 22);
        // Together with the face chosen above, this gives the variety: kind 4 has the square face
        // and becomes a circle, kind 9 has the wide face and becomes an oval, and kind 5 has the
        // wide face and becomes a cushion.
        if (kind % 3 == 2)
            p.drawRoundedRect(face, 6, 6);
        else
            p.drawEllipse(face);
        // Without this the highlight would get a black outline like the stone's own.
        p.setPen(Qt::NoPen);
        p.setBrush(C(look.light));
        p.drawEllipse(QRectF(face.left() + 5, face.top() + 4, 6, 4));
    } else {
        // A faceted stone seen from above: outline, table and the facets between them.
        const int corners = 6 + 2 * (kind % 2);
        // Even kinds have six corners and odd ones eight. Kinds divisible by 3 start with a corner
        // at the right; the others are turned by half a step, which puts the middle of a side
        // there. The table takes the same turn, so the spokes run straight outwards.
        const QPolygonF outer = Regular(corners, 14, kind % 3 == 0 ? 0 : std::numbers::pi / corners);
        const QPolygonF table = Regular(corners, 7, kind % 3 == 0 ? 0 : std::numbers::pi / corners);
        p.drawPolygon(outer);
        // The table is painted after the outline because its fill has to cover the body colour.
        p.setBrush(C(look.light));
        p.drawPolygon(table);
        Spokes(p, outer, table);
    }
    return image;
}

// Starts at the bottom tip, goes up the left lobe to the notch at (16, 10) and comes back down the
// right one, mirrored about x = 16. It ends where it began, so the outline is complete without
// closing it. The units are those of the 32-unit square, which lets ChartOutline use it as well.
QPainterPath HeartPath()
{
    QPainterPath path(QPointF(16, 28));
    path.cubicTo(QPointF(2, 18), QPointF(2, 4), QPointF(10, 4));
    path.cubicTo(QPointF(14, 4), QPointF(16, 8), QPointF(16, 10));
    path.cubicTo(QPointF(16, 8), QPointF(18, 4), QPointF(22, 4));
    path.cubicTo(QPointF(30, 4), QPointF(30, 18), QPointF(16, 28));
    return path;
}

// Runs clockwise from the point at the top, round the bottom at y = 30 and back to the point, so
// it needs no closing either.
QPainterPath PearPath()
{
    QPainterPath path(QPointF(16, 2));
    path.cubicTo(QPointF(22, 10), QPointF(27, 15), QPointF(27, 20));
    path.cubicTo(QPointF(27, 26), QPointF(22, 30), QPointF(16, 30));
    path.cubicTo(QPointF(10, 30), QPointF(5, 26), QPointF(5, 20));
    path.cubicTo(QPointF(5, 15), QPointF(10, 10), QPointF(16, 2));
    return path;
}

// The control points at y = 0 and y = 32 are not reached: a quadratic curve passes halfway between
// its chord and its control point, so the outline spans y = 8 to y = 24, with its points at x = 2
// and x = 30.
QPainterPath MarquisePath()
{
    QPainterPath path(QPointF(2, 16));
    path.quadTo(QPointF(16, 0), QPointF(30, 16));
    path.quadTo(QPointF(16, 32), QPointF(2, 16));
    return path;
}

// Draws the catalogue icon of a shape. A number without a case leaves the icon fully transparent;
// whether it reaches the disk depends on the file name handed to Save.
QImage DrawShape(int shape)
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setPen(QPen(QColor::fromRgb(kBlack), 1));
    p.setBrush(C(shape == 1 || shape == 8 || shape == 16 ? Aqua : White)); // coloured-stone shapes tinted
    // Its centre is (15.5, 15.5), the default centre of Regular, so the round and square outlines
    // line up with the polygons drawn inside them.
    const QRectF full(2, 2, 27, 27);
    // Fills the outer polygon with whatever brush is set at the call, then switches to silver for
    // the inner one. The brush stays silver afterwards, so anything filled later must set its own.
    auto facets = [&](const QPolygonF& outer, const QPolygonF& inner) {
        p.drawPolygon(outer);
        p.setBrush(C(Silver));
        p.drawPolygon(inner);
        Spokes(p, outer, inner);
    };
    switch (shape) {
    case 0: // round brilliant: star of facets under an octagonal table
        p.drawEllipse(full);
        // The table is turned by half a step against the outer octagon, so the spokes slant and
        // the facets look like a star. In the full cut below both have the same turn and the
        // spokes run straight outwards.
        facets(Regular(8, 13.5, 0), Regular(8, 6, std::numbers::pi / 8));
        break;
    case 1:
        p.drawEllipse(full);
        p.setBrush(C(Silver));
        p.drawEllipse(QRectF(9, 9, 13, 13));
        break;
    case 2: // full cut
        p.drawEllipse(full);
        facets(Regular(8, 13.5, std::numbers::pi / 8), Regular(8, 7, std::numbers::pi / 8));
        break;
    case 3: // single cut: a square table and eight facets
        p.drawEllipse(full);
        facets(Regular(4, 13.5, std::numbers::pi / 4), Regular(4, 7, std::numbers::pi / 4));
        break;
    case 4: // old mine: cushion outline, small high table
        p.drawRoundedRect(full, 8, 8);
        facets(Regular(8, 12, std::numbers::pi / 8), Regular(8, 4, std::numbers::pi / 8));
        break;
    case 5: // old European: round, small round table
        p.drawEllipse(full);
        p.setBrush(C(Silver));
        p.drawEllipse(QRectF(12, 12, 7, 7));
        // Here the polygons serve just as end points and are not drawn themselves: the lines run
        // from the rim at radius 13.5 to the edge of the table at radius 3.5.
        Spokes(p, Regular(8, 13.5, 0), Regular(8, 3.5, 0));
        break;
    case 6:
        facets(QPolygonF(QRectF(8, 2, 15, 27)), QPolygonF(QRectF(12, 6, 7, 19)));
        break;
    case 7:
        facets(QPolygonF({QPointF(6, 2), QPointF(25, 2), QPointF(21, 29), QPointF(10, 29)}),
               QPolygonF({QPointF(10, 6), QPointF(21, 6), QPointF(18, 25), QPointF(13, 25)}));
        break;
    case 8: // antique: a softly rounded oblong
        p.drawRoundedRect(QRectF(4, 2, 23, 27), 7, 7);
        p.setBrush(C(Silver));
        p.drawRoundedRect(QRectF(10, 8, 11, 15), 3, 3);
        break;
    case 9: // emerald: step cut with cut corners
        facets(CutCorners(QRectF(5, 2, 21, 27), 5), CutCorners(QRectF(10, 8, 11, 15), 2));
        break;
    case 10:
        p.drawPath(HeartPath());
        break;
    case 11:
        p.drawPath(MarquisePath());
        p.setBrush(C(Silver));
        p.drawEllipse(QRectF(11, 13, 9, 6));
        break;
    case 12:
        p.drawEllipse(QRectF(6, 2, 19, 27));
        p.setBrush(C(Silver));
        p.drawEllipse(QRectF(11, 9, 9, 13));
        break;
    case 13:
        p.drawPath(PearPath());
        p.setBrush(C(Silver));
        p.drawEllipse(QRectF(12, 15, 8, 9));
        break;
    case 14: // princess: square with crossing facets
        p.drawRect(full);
        // The diagonals come before the table, whose fill then hides their crossing. For the
        // radiant they come after it and run across the table from corner to corner.
        p.drawLine(full.topLeft(), full.bottomRight());
        p.drawLine(full.topRight(), full.bottomLeft());
        p.setBrush(C(Silver));
        p.drawRect(QRectF(10, 10, 11, 11));
        break;
    case 15: // radiant
        facets(CutCorners(QRectF(4, 2, 23, 27), 4), CutCorners(QRectF(10, 8, 11, 15), 2));
        p.drawLine(QPointF(10, 8), QPointF(21, 23));
        p.drawLine(QPointF(21, 8), QPointF(10, 23));
        break;
    case 16:
        facets(QPolygonF(full), QPolygonF(QRectF(9, 9, 13, 13)));
        break;
    case 17:
        // The centre is moved down to y = 18 because a triangle reaches twice as far up from its
        // centre as down: with radius 14 it spans y = 4 to y = 25.
        facets(Regular(3, 14, -std::numbers::pi / 2, {15.5, 18}), Regular(3, 6, -std::numbers::pi / 2, {15.5, 18}));
        break;
    case 20: // Asscher: square step cut, deep cut corners
        facets(CutCorners(full, 7), CutCorners(QRectF(9, 9, 13, 13), 3));
        break;
    case 21: // cushion
        p.drawRoundedRect(full, 9, 9);
        facets(Regular(8, 12.5, std::numbers::pi / 8), Regular(8, 6, 0));
        break;
    default:
        break;
    }
    return image;
}

// Draws the catalogue icon of a cutting method. As in DrawShape, a number without a case, such as
// 6, leaves the icon transparent.
QImage DrawCutMethod(int cut)
{
    QImage image = NewIcon();
    QPainter p(&image);
    p.setPen(QPen(QColor::fromRgb(kBlack), 1));
    p.setBrush(C(Aqua));
    switch (cut) {
    case 0: // faceted, side view: crown over pavilion
        p.drawPolygon(QPolygonF({QPointF(9, 6), QPointF(22, 6), QPointF(30, 13), QPointF(15.5, 29), QPointF(1, 13)}));
        p.drawLine(QPointF(1, 13), QPointF(30, 13));
        break;
    case 1: { // cabochon: a dome on a flat base
        QPainterPath dome(QPointF(2, 24));
        dome.cubicTo(QPointF(2, 4), QPointF(29, 4), QPointF(29, 24));
        // Closing the path draws the flat base from (29, 24) back to (2, 24). The curve itself
        // rises to y = 9, not to its control points at y = 4.
        dome.closeSubpath();
        p.drawPath(dome);
        break;
    }
    case 2: // cameo: a raised head on an oval ground
        p.setBrush(C(Maroon));
        p.drawEllipse(QRectF(3, 1, 25, 29));
        p.setBrush(C(White));
        p.drawEllipse(QRectF(11, 6, 10, 11));
        // Overlaps the lower edge of the ellipse above it by one unit, so the two read as head and
        // shoulders.
        p.drawEllipse(QRectF(9, 16, 14, 9));
        break;
    case 3: // intaglio: a figure cut into the face
        p.setBrush(C(Green));
        p.drawEllipse(QRectF(3, 1, 25, 29));
        p.setPen(QPen(QColor::fromRgb(kBlack), 2));
        p.drawLine(QPointF(11, 9), QPointF(20, 22));
        p.drawLine(QPointF(20, 9), QPointF(11, 22));
        p.drawLine(QPointF(15.5, 7), QPointF(15.5, 24));
        break;
    case 4: { // chevee: a dome with a dished top
        QPainterPath body(QPointF(2, 26));
        body.lineTo(QPointF(4, 10));
        // The control point lies below the ends, so the top sags from y = 10 at the sides to y =
        // 15 in the middle.
        body.quadTo(QPointF(15.5, 20), QPointF(27, 10));
        body.lineTo(QPointF(29, 26));
        body.closeSubpath();
        p.drawPath(body);
        break;
    }
    case 5: // cuvette: a raised plateau inside a rim
        p.setBrush(C(Teal));
        p.drawEllipse(QRectF(2, 3, 27, 25));
        p.setBrush(C(Aqua));
        p.drawEllipse(QRectF(8, 8, 15, 15));
        break;
    case 7: { // carved: a leaf with veins
        p.setBrush(C(Lime));
        QPainterPath leaf(QPointF(4, 28));
        leaf.cubicTo(QPointF(2, 10), QPointF(14, 2), QPointF(29, 2));
        leaf.cubicTo(QPointF(29, 18), QPointF(20, 29), QPointF(4, 28));
        p.drawPath(leaf);
        p.drawLine(QPointF(4, 28), QPointF(24, 7));
        p.drawLine(QPointF(12, 19), QPointF(12, 11));
        p.drawLine(QPointF(17, 14), QPointF(24, 15));
        break;
    }
    case 8: // inlay: stones set flush into a ground
        p.setBrush(C(Olive));
        p.drawRect(QRectF(2, 2, 27, 27));
        p.setBrush(C(Blue));
        p.drawRect(QRectF(6, 6, 9, 9));
        p.setBrush(C(Red));
        p.drawRect(QRectF(17, 17, 8, 8));
        p.setBrush(C(White));
        p.drawRect(QRectF(17, 6, 8, 9));
        p.setBrush(C(Lime));
        p.drawRect(QRectF(6, 17, 9, 8));
        break;
    case 9: // bead: drilled sphere
        p.setBrush(C(Fuchsia));
        p.drawEllipse(QRectF(4, 4, 23, 23));
        // Runs past the sphere on both sides, so the line reads as a thread or drill hole through
        // it.
        p.drawLine(QPointF(0, 15.5), QPointF(31, 15.5));
        break;
    default:
        break;
    }
    return image;
}

// The outline of a shape seen from above, in the 32-unit square of the icons.
QPainterPath ChartOutline(int shape)
{
    // DrawChart both strokes this path and walks along it by length, so it has to be one closed
    // line. A gap would show in the outline and shift the ends of the facet lines.
    QPainterPath path;
    const QRectF full(2, 2, 28, 28);
    switch (shape) {
    case 4:
    case 21:
        path.addRoundedRect(full, 8, 8);
        break;
    case 6:
        path.addRect(QRectF(9, 2, 14, 28));
        break;
    case 7:
        // The first point is repeated at the end, which closes the outline without a call to
        // closeSubpath.
        path.addPolygon(QPolygonF({QPointF(7, 2), QPointF(25, 2), QPointF(21, 30), QPointF(11, 30), QPointF(7, 2)}));
        break;
    case 8:
        path.addRoundedRect(QRectF(5, 2, 22, 28), 7, 7);
        break;
    case 9:
        path.addPolygon(CutCorners(QRectF(6, 2, 20, 28), 5));
        // addPolygon leaves the polygon open, so without this the edge from the last corner to the
        // first would be missing.
        path.closeSubpath();
        break;
    case 10:
        path = HeartPath();
        break;
    case 11:
        path = MarquisePath();
        break;
    case 12:
        path.addEllipse(QRectF(7, 2, 18, 28));
        break;
    case 13:
        path = PearPath();
        break;
    case 14:
    case 16:
        path.addRect(full);
        break;
    case 15:
        path.addPolygon(CutCorners(QRectF(5, 2, 22, 28), 4));
        path.closeSubpath();
        break;
    case 17:
        path.addPolygon(Regular(3, 15, -std::numbers::pi / 2, {16, 18.5}));
        path.closeSubpath();
        break;
    case 20:
        path.addPolygon(CutCorners(full, 7));
        path.closeSubpath();
        break;
    default: // the round shapes
        path.addEllipse(full);
        break;
    }
    return path;
}

// The outline shrunk towards its centre.
QPainterPath Shrunk(const QPainterPath& outline, double factor)
{
    // The centre is that of the bounding box, which for the triangle or the pear is not the centre
    // of its area.
    const QPointF centre = outline.boundingRect().center();
    QTransform t;
    // The steps apply to a point in reverse order: move the centre to the origin, scale, move
    // back. With the centre at 16 and a factor of 0.5, x = 2 becomes 9. Since the scaling is even,
    // the same percentage along the outline and the shrunk copy gives points on one ray from the
    // centre.
    t.translate(centre.x(), centre.y());
    t.scale(factor, factor);
    t.translate(-centre.x(), -centre.y());
    return t.map(outline);
}

// A chart of the plot: the shape's outline from above (view 0: the crown with its table) or from below
// (view 1: the pavilion down to the culet), black lines on white, drawn large so that it stays clean
// when stretched over the chart.
QImage DrawChart(int shape, int view)
{
    // With 32 units to the side, one unit is 15 pixels, so the outline's pen of 0.3 is 4.5 pixels
    // wide and the facets' pen of 0.12 is 1.8.
    constexpr int side = 480;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 32.0, side / 32.0);
    const QPainterPath outline = ChartOutline(shape);
    const QPointF centre = outline.boundingRect().center();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(160, 160, 160), 0.12));
    const int spokes = 16;
    if (IsStepCut(shape)) {
        // Step cut: rows of facets parallel to the girdle.
        const std::vector<double> rows =
            view == 0 ? std::vector<double>{0.82, 0.64} : std::vector<double>{0.75, 0.5, 0.25};
        for (double f : rows)
            p.drawPath(Shrunk(outline, f));
        // Must use the factor of the innermost row above, so that the lines across the rows end
        // exactly on it.
        const QPainterPath inner = Shrunk(outline, view == 0 ? 0.64 : 0.25);
        for (int i = 0; i < 8; ++i) {
            // The offset of a sixteenth spreads the lines at 1/16, 3/16 and so on up to 15/16,
            // clear of the point where the outline starts.
            const double at = i / 8.0 + 1 / 16.0;
            p.drawLine(outline.pointAtPercent(at), inner.pointAtPercent(at));
        }
    } else if (view == 0) {
        // Brilliant crown: the table, the star and the upper girdle facets.
        const QPainterPath table = Shrunk(outline, 0.5);
        const QPainterPath star = Shrunk(outline, 0.78);
        p.drawPath(table);
        for (int i = 0; i < spokes; ++i) {
            const double at = i / double(spokes);
            // From the girdle to a point on the star ring half a spoke further on; for i = 0 that
            // is from 0 to 1/32 of the way round.
            p.drawLine(outline.pointAtPercent(at), star.pointAtPercent(at + 0.5 / spokes));
            // Neighbouring spokes are paired on one point of the table: i = 0 and i = 1 both end
            // at 1/16, i = 2 and i = 3 both at 3/16. That makes eight points on the table for
            // sixteen on the girdle, and no position goes beyond 15/16.
            p.drawLine(star.pointAtPercent(at + 0.5 / spokes), table.pointAtPercent(i % 2 ? at : at + 1.0 / spokes));
        }
    } else {
        // Brilliant pavilion: the main facets meet at the culet, the lower halves at the girdle.
        const QPainterPath lower = Shrunk(outline, 0.55);
        for (int i = 0; i < spokes; ++i) {
            const double at = i / double(spokes);
            // Even spokes are the mains and run to the centre; odd ones stop at the ring of 0.55,
            // which is not drawn itself.
            if (i % 2 == 0)
                p.drawLine(outline.pointAtPercent(at), centre);
            else
                p.drawLine(outline.pointAtPercent(at), lower.pointAtPercent(at));
        }
    }
    // The outline comes last so that its wider black line covers the grey ends of the facet lines.
    p.setPen(QPen(Qt::black, 0.3));
    p.drawPath(outline);
    return image;
}

bool SaveChart(const QImage& image, const QDir& folder, const QString& fileName)
{
    // An empty name means that there is no chart to write, which counts as success and leaves the
    // exit code alone.
    if (fileName.isEmpty())
        return true;
    if (!image.convertToFormat(QImage::Format_RGB888).save(folder.filePath(fileName), "BMP")) {
        std::fprintf(stderr, "stonepics: cannot write %s\n", qPrintable(folder.filePath(fileName)));
        return false;
    }
    return true;
}

// Down to the sixteen colours, plus one transparent entry for the background.
QImage ToSixteenColours(const QImage& drawn)
{
    // Entries 0 to 15 are the palette and 16 is the transparent one. The search below stops before
    // 16, so a solid pixel can't become background.
    QList<QRgb> table(kPalette.begin(), kPalette.end());
    const int transparent = static_cast<int>(table.size());
    table.append(qRgba(0, 0, 0, 0));
    QImage indexed(drawn.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            int best = transparent;
            // The indexed icon has no half-transparent entries, so a pixel is either dropped to
            // background or treated as fully solid.
            if (qAlpha(pixel) >= 128) {
                // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075, so
                // the first colour is sure to be taken. On a tie the lower index stays: (160, 160,
                // 160) is 3072 from both Silver and Gray and becomes Silver.
                int bestDistance = 1 << 30;
                for (int i = 0; i < transparent; ++i) {
                    const int dr = qRed(pixel) - qRed(table[i]);
                    const int dg = qGreen(pixel) - qGreen(table[i]);
                    const int db = qBlue(pixel) - qBlue(table[i]);
                    const int distance = dr * dr + dg * dg + db * db;
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = i;
                    }
                }
            }
            // For an indexed image setPixel takes the position in the colour table, not a colour.
            indexed.setPixel(x, y, static_cast<uint>(best));
        }
    }
    return indexed;
}

bool Save(const QImage& image, const QDir& folder, const QString& fileName)
{
    // Lets main loop over all numbers and leave it to the catalogue which of them have a picture.
    if (fileName.isEmpty())
        return true;
    if (!ToSixteenColours(image).save(folder.filePath(fileName), "PNG")) {
        std::fprintf(stderr, "stonepics: cannot write %s\n", qPrintable(folder.filePath(fileName)));
        return false;
    }
    return true;
}

// Writes the picture in its full colours. Unlike Save and SaveChart it doesn't treat an empty name
// as nothing to do, so the caller has to decide whether there is a picture.
bool SaveBitmap(const QImage& image, const QDir& folder, const QString& fileName)
{
    if (!image.save(folder.filePath(fileName), "BMP")) {
        std::fprintf(stderr, "stonepics: cannot write %s\n", qPrintable(folder.filePath(fileName)));
        return false;
    }
    return true;
}

} // namespace

// Returns 0 when all pictures were written, 1 when the folder or a picture failed and 2 for a
// wrong number of arguments, so a build step can tell from the exit code.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: stonepics <output folder>\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with any missing parents, and succeeds if it is already there.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "stonepics: cannot create %s\n", argv[1]);
        return 1;
    }
    // In the lines below the call stands before "&& ok" on purpose: the other way round, the first
    // failure would short-circuit the rest, and later pictures would be neither written nor
    // reported.
    bool ok = true;
    for (int k = 0; k < stones::kStoneKindCount; ++k)
        ok = Save(DrawStoneKind(k), folder, stones::StoneKindPictureFile(k)) && ok;
    for (int s = 0; s < stones::kShapeCount; ++s)
        ok = Save(DrawShape(s), folder, stones::ShapePictureFile(s)) && ok;
    for (int c = 0; c < stones::kCutMethodCount; ++c)
        ok = Save(DrawCutMethod(c), folder, stones::CutMethodPictureFile(c)) && ok;

    for (int s = 0; s < stones::kShapeCount; ++s) {
        // DrawChart takes view 0 as the crown and any other number as the pavilion.
        for (int view = 0; view < stones::kChartCount; ++view)
            ok = SaveChart(DrawChart(s, view), folder, stones::ChartPictureFile(s, view)) && ok;
        // Every charted shape has its side view beside its charts.
        if (!stones::ChartPictureFile(s, 0).isEmpty())
            ok = SaveBitmap(DrawSideView(s), folder, stones::CutDiagramPictureFile(static_cast<int16_t>(s))) && ok;
    }

    // Also runs after earlier failures, for the same reason as the loops above.
    ok = DrawProgramPictures(folder) && ok;
    return ok ? 0 : 1;
}
