/*
 * Paints small pictures with QPainter on transparent pixmaps, their shapes placed by fractions of
 * the size asked for. DrawWelcomePicture picks one of three helpers by its index and gives it a
 * rectangle 2 pixels inside the pixmap, which leaves room for the outlines. DrawTrafficLight works
 * alone and makes a picture half as wide as it is high.
 */
#include "appshell/WelcomePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace appshell {

QPixmap DrawTrafficLight(int lit, int size)
{
    QPixmap picture(size / 2, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF housing(1, 1, size / 2 - 2, size - 2);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(QColor(45, 45, 50));
    p.drawRoundedRect(housing, size / 10.0, size / 10.0);
    const QColor on[3] = {QColor(235, 30, 30), QColor(250, 205, 20), QColor(40, 200, 60)};
    const double lamp = housing.width() * 0.7;
    for (int i = 0; i < 3; ++i) {
        // Each lamp sits in the middle of its third of the housing: at size 100 the housing starts
        // at 1 and is 98 high, so the centres lie at about 17.3, 50 and 82.7.
        const QPointF centre(housing.center().x(), housing.top() + housing.height() * (i + 0.5) / 3.0);
        // An unlit lamp keeps its hue at a fraction of the brightness; a lit outside 0 to 2 leaves
        // all three dark.
        QColor colour = i == lit ? on[i] : on[i].darker(350);
        QRadialGradient glow(centre, lamp / 2);
        glow.setColorAt(0, i == lit ? colour.lighter(150) : colour);
        glow.setColorAt(1, colour);
        p.setBrush(glow);
        p.setPen(QPen(QColor(15, 15, 15), 1));
        p.drawEllipse(centre, lamp / 2, lamp / 2);
    }
    return picture;
}

namespace {

void DrawDiamond(QPainter& p, const QRectF& r)
{
    const double w = r.width();
    const double h = r.height();
    const QPointF tl(r.left() + w * 0.25, r.top() + h * 0.2);
    const QPointF tr(r.left() + w * 0.75, r.top() + h * 0.2);
    const QPointF l(r.left() + w * 0.05, r.top() + h * 0.4);
    const QPointF rr(r.left() + w * 0.95, r.top() + h * 0.4);
    const QPointF tip(r.left() + w * 0.5, r.top() + h * 0.92);
    QLinearGradient shine(r.topLeft(), r.bottomRight());
    shine.setColorAt(0, QColor(235, 248, 255));
    shine.setColorAt(1, QColor(120, 170, 220));
    p.setBrush(shine);
    p.setPen(QPen(QColor(40, 70, 120), 1.5));
    // The outline runs clockwise from the top left corner, through the widest points at 40 percent
    // of the height, to the tip at 92 percent.
    p.drawPolygon(QPolygonF({tl, tr, rr, tip, l}));
    p.drawLine(l, rr);
    p.drawLine(tl, QPointF(r.left() + w * 0.38, r.top() + h * 0.4));
    p.drawLine(tr, QPointF(r.left() + w * 0.62, r.top() + h * 0.4));
    p.drawLine(QPointF(r.left() + w * 0.38, r.top() + h * 0.4), tip);
    p.drawLine(QPointF(r.left() + w * 0.62, r.top() + h * 0.4), tip);
}

void DrawGemstone(QPainter& p, const QRectF& r)
{
    const QRectF outer = r.adjusted(r.width() * 0.1, r.height() * 0.15, -r.width() * 0.1, -r.height() * 0.15);
    // These insets are quarters of outer, not of r, so the table is half as wide and half as high
    // as the stone around it.
    const QRectF table = outer.adjusted(outer.width() * 0.25, outer.height() * 0.25, -outer.width() * 0.25,
                                        -outer.height() * 0.25);
    QRadialGradient body(outer.center(), outer.width() / 2);
    body.setColorAt(0, QColor(90, 220, 120));
    body.setColorAt(1, QColor(10, 110, 50));
    p.setBrush(body);
    p.setPen(QPen(QColor(5, 60, 25), 1.5));
    p.drawRoundedRect(outer, 6, 6);
    // The alpha of 160 lets the body's gradient show through the table.
    p.setBrush(QColor(150, 240, 170, 160));
    p.drawRect(table);
    p.drawLine(outer.topLeft(), table.topLeft());
    p.drawLine(outer.topRight(), table.topRight());
    p.drawLine(outer.bottomLeft(), table.bottomLeft());
    p.drawLine(outer.bottomRight(), table.bottomRight());
}

void DrawPearls(QPainter& p, const QRectF& r)
{
    const int count = 9;
    const double radius = r.width() / 11.0;
    for (int i = 0; i < count; ++i) {
        // The angle goes from 0.1 to 0.9 pi. Pearl 4 gets pi / 2, where the sine is 1, and as y
        // grows downwards it hangs lowest. 0.8 * i comes first, so the division is not an integer
        // one.
        const double angle = M_PI * (0.1 + 0.8 * i / (count - 1));
        const QPointF centre(r.center().x() - std::cos(angle) * r.width() * 0.38,
                             r.top() + r.height() * 0.2 + std::sin(angle) * r.height() * 0.55);
        // The gradient's centre is shifted up and to the left, which puts the highlight there.
        QRadialGradient lustre(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
        lustre.setColorAt(0, Qt::white);
        lustre.setColorAt(1, QColor(215, 205, 190));
        p.setBrush(lustre);
        p.setPen(QPen(QColor(150, 140, 125), 1));
        p.drawEllipse(centre, radius, radius);
    }
}

} // namespace

QPixmap DrawWelcomePicture(int index, int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(2, 2, size - 4, size - 4);
    switch (index) {
    case 2: DrawGemstone(p, r); break;
    case 3: DrawPearls(p, r); break;
    // Index 1 and numbers without a picture of their own give the diamond.
    default: DrawDiamond(p, r); break;
    }
    return picture;
}

} // namespace appshell
