#include "tools/stonepics/SideViews.h"

#include "stones/CutRatings.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Units of the view at its screen size (15 twips); the picture is drawn at twice that.
constexpr double kDetail = 2;

const QColor kOutline(0, 0, 128);
const QColor kFacet(0, 128, 128);
const QColor kDimension(128, 128, 128);
const QColor kAngle(128, 0, 0);
const QColor kCrownFill(210, 235, 245);
const QColor kPavilionFill(185, 220, 238);
const QColor kGirdleFill(160, 190, 210);

enum class Facets {
    Brilliant, // stars and bezels above, lower halves below, a pointed culet
    OldCut,    // a high crown with a small table, an open culet
    Single,    // eight bezels and eight pavilion mains
    Mixed,     // a stepped crown over a brilliant pavilion (princess, radiant)
    Step       // rows of facets parallel to the girdle above and below, a keel for a culet
};

Facets FacetsOf(int shape)
{
    if (IsStepCut(shape))
        return Facets::Step;
    switch (shape) {
    case 3:
        return Facets::Single;
    case 4:
    case 5:
    case 8:
        return Facets::OldCut;
    case 14:
    case 15:
        return Facets::Mixed;
    default:
        return Facets::Brilliant;
    }
}

// The fixed frame of every view, kept clear of the labels: the girdle runs from just right of the girdle
// names to just left of the angle labels, the table lies under the table and star labels, the culet just
// above its label.
constexpr double kLeft = 112;
constexpr double kRight = 282;
constexpr double kCentre = (kLeft + kRight) / 2;
constexpr double kGirdleTop = 72;
constexpr double kGirdleBottom = 82;
constexpr double kCuletY = 210;

struct Geometry {
    double tableY = 30;
    double tableHalf = (kRight - kLeft) * 0.57 / 2;
    double culetHalf = 0; // half the width of an open culet or keel
};

Geometry GeometryOf(Facets facets)
{
    Geometry g;
    switch (facets) {
    case Facets::OldCut:
        g.tableY = 24;
        g.tableHalf = (kRight - kLeft) * 0.45 / 2;
        g.culetHalf = 7;
        break;
    case Facets::Single:
        g.tableY = 32;
        g.tableHalf = (kRight - kLeft) * 0.6 / 2;
        break;
    case Facets::Mixed:
        g.tableY = 32;
        g.tableHalf = (kRight - kLeft) * 0.62 / 2;
        break;
    case Facets::Step:
        g.tableY = 34;
        g.tableHalf = (kRight - kLeft) * 0.64 / 2;
        g.culetHalf = 24;
        break;
    case Facets::Brilliant:
        break;
    }
    return g;
}

QPointF Between(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

// A double-headed arrow with a dashed shaft.
void Arrow(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(kDimension, 1, Qt::DashLine));
    p.drawLine(from, to);
    p.setPen(QPen(kDimension, 1));
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    for (const auto& [tip, back] : {std::pair{from, d}, std::pair{to, -d}}) {
        p.drawLine(tip, tip + back * 6 + n * 3);
        p.drawLine(tip, tip + back * 6 - n * 3);
    }
}

} // namespace

bool IsStepCut(int shape)
{
    return shape == 6 || shape == 7 || shape == 9 || shape == 16 || shape == 20;
}

QImage DrawSideView(int shape)
{
    const int width = static_cast<int>(std::lround(stones::kCutDiagramWidth / 15.0 * kDetail));
    const int height = static_cast<int>(std::lround(stones::kCutDiagramHeight / 15.0 * kDetail));
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kDetail, kDetail);

    const Facets facets = FacetsOf(shape);
    const Geometry g = GeometryOf(facets);
    const QPointF tableLeft(kCentre - g.tableHalf, g.tableY), tableRight(kCentre + g.tableHalf, g.tableY);
    const QPointF crownLeft(kLeft, kGirdleTop), crownRight(kRight, kGirdleTop);
    const QPointF pavilionLeft(kLeft, kGirdleBottom), pavilionRight(kRight, kGirdleBottom);
    const QPointF culetLeft(kCentre - g.culetHalf, kCuletY), culetRight(kCentre + g.culetHalf, kCuletY);
    const bool stepped = facets == Facets::Step;
    const bool steppedCrown = stepped || facets == Facets::Mixed;

    // The outlines, with the breaks of a stepped crown and pavilion.
    QPolygonF crown({crownLeft, tableLeft, tableRight, crownRight});
    if (steppedCrown) {
        const double y = kGirdleTop - (kGirdleTop - g.tableY) * 0.55;
        const double inset = (tableLeft.x() - kLeft) * 0.3;
        crown = QPolygonF(
            {crownLeft, QPointF(kLeft + inset, y), tableLeft, tableRight, QPointF(kRight - inset, y), crownRight});
    }
    QPolygonF pavilion({pavilionLeft, culetLeft, culetRight, pavilionRight});
    std::vector<std::pair<QPointF, QPointF>> pavilionSteps;
    if (stepped) {
        pavilion = QPolygonF({pavilionLeft});
        std::vector<QPointF> right;
        for (const auto& [across, down] : {std::pair{0.3, 0.38}, std::pair{0.62, 0.72}}) {
            const QPointF l(kLeft + (culetLeft.x() - kLeft) * across, kGirdleBottom + (kCuletY - kGirdleBottom) * down);
            const QPointF r(2 * kCentre - l.x(), l.y());
            pavilion << l;
            right.push_back(r);
            pavilionSteps.emplace_back(l, r);
        }
        pavilion << culetLeft << culetRight;
        for (auto it = right.rbegin(); it != right.rend(); ++it)
            pavilion << *it;
        pavilion << pavilionRight;
    }

    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kCrownFill);
    p.drawPolygon(crown);
    p.setBrush(kPavilionFill);
    p.drawPolygon(pavilion);
    p.setBrush(kGirdleFill);
    p.drawRect(QRectF(kLeft, kGirdleTop, kRight - kLeft, kGirdleBottom - kGirdleTop));

    p.setPen(QPen(kFacet, 1));
    p.setBrush(Qt::NoBrush);
    const auto girdleAt = [](double t, double y) { return QPointF(kLeft + (kRight - kLeft) * t, y); };
    if (steppedCrown) {
        // The edge between the two rows of crown facets, and the corners' facets seen edge on.
        p.drawLine(crown[1], crown[4]);
        for (double t : {0.25, 0.75}) {
            p.drawLine(Between(tableLeft, tableRight, t), Between(crown[1], crown[4], t));
            p.drawLine(Between(crown[1], crown[4], t), girdleAt(t, kGirdleTop));
        }
    } else {
        // Stars from the table's edge, bezels down to the girdle.
        const double starY = g.tableY + (kGirdleTop - g.tableY) * 0.45;
        const std::vector<double> at =
            facets == Facets::Single ? std::vector<double>{0.5} : std::vector<double>{0.2, 0.5, 0.8};
        for (double t : at) {
            const double x = tableLeft.x() + (tableRight.x() - tableLeft.x()) * t;
            const QPointF star(x + (x - kCentre) * 0.35, starY);
            if (facets == Facets::Single) {
                p.drawLine(QPointF(x, g.tableY), girdleAt(t, kGirdleTop));
            } else {
                p.drawLine(QPointF(x, g.tableY), star);
                p.drawLine(star, girdleAt(t, kGirdleTop));
            }
        }
        p.drawLine(tableLeft, girdleAt(0.1, kGirdleTop));
        p.drawLine(tableRight, girdleAt(0.9, kGirdleTop));
    }
    if (stepped) {
        for (const auto& [l, r] : pavilionSteps)
            p.drawLine(l, r);
        for (double t : {0.25, 0.75}) {
            QPointF from = girdleAt(t, kGirdleBottom);
            for (const auto& [l, r] : pavilionSteps) {
                const QPointF to = Between(l, r, t);
                p.drawLine(from, to);
                from = to;
            }
            p.drawLine(from, Between(culetLeft, culetRight, t));
        }
    } else {
        // Lower halves from the girdle most of the way down; the mains meet at the culet.
        const std::vector<double> halves =
            facets == Facets::Single ? std::vector<double>{0.3, 0.7} : std::vector<double>{0.12, 0.35, 0.65, 0.88};
        for (double t : halves) {
            const QPointF top = girdleAt(t, kGirdleBottom);
            const QPointF culet = Between(culetLeft, culetRight, t);
            p.drawLine(top, Between(top, culet, facets == Facets::Single ? 1.0 : 0.75));
        }
        p.drawLine(QPointF(kCentre, kGirdleBottom), QPointF(kCentre, kCuletY));
    }

    // The measures: total depth through the middle, crown height and pavilion depth right of it, the table
    // above the stone.
    Arrow(p, QPointF(181, g.tableY), QPointF(181, kCuletY));
    Arrow(p, QPointF(209, g.tableY), QPointF(209, kGirdleTop));
    Arrow(p, QPointF(209, kGirdleBottom), QPointF(209, kCuletY));
    Arrow(p, QPointF(tableLeft.x(), g.tableY - 6), QPointF(tableRight.x(), g.tableY - 6));

    // The crown and pavilion angles at the girdle's right end, measured from the girdle's plane.
    p.setPen(QPen(kAngle, 1.2));
    p.drawLine(crownRight, crownRight + QPointF(8, 0));
    p.drawLine(pavilionRight, pavilionRight + QPointF(8, 0));
    const QPointF crownEdge = crown[crown.size() - 2];
    const QPointF pavilionEdge = pavilion[pavilion.size() - 2];
    const double crownAngle = std::atan2(kGirdleTop - crownEdge.y(), kRight - crownEdge.x()) * 180 / std::numbers::pi;
    const double pavilionAngle =
        std::atan2(pavilionEdge.y() - kGirdleBottom, kRight - pavilionEdge.x()) * 180 / std::numbers::pi;
    p.drawArc(QRectF(kRight - 36, kGirdleTop - 36, 72, 72), 180 * 16, static_cast<int>(-crownAngle * 16));
    p.drawArc(QRectF(kRight - 36, kGirdleBottom - 36, 72, 72), 180 * 16, static_cast<int>(pavilionAngle * 16));
    return image;
}
