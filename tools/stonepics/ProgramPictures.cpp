// The programs' icons: one faceted gem per program, in its own colour. The workflow's button pictures: the
// jewellery types of the general item step and the menu's printer.
#include "tools/stonepics/ProgramPictures.h"

#include "workflow/ButtonPictures.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <utility>

namespace {

constexpr int kIconSize = 64;   // window icons: the window system scales them down
constexpr int kButtonSize = 32; // the buttons show them at this size

const QColor kOutline(40, 40, 48);
const QColor kGold(222, 178, 60);
const QColor kGoldDark(150, 110, 20);
const QColor kGoldLight(255, 232, 150);
const QColor kSteel(150, 156, 166);

QImage Canvas(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Smooth(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QColor Shade(const QColor& c, int factor)
{
    return factor >= 100 ? c.lighter(factor) : c.darker(10000 / factor);
}

// A brilliant seen from the side inside the rectangle: crown facets over a pavilion, lit from the top left.
void Brilliant(QPainter& p, const QRectF& r, const QColor& body, double outline)
{
    const double girdle = r.top() + r.height() * 0.36;
    const double tableInset = r.width() * 0.24;
    const QPointF tl(r.left() + tableInset, r.top()), tr(r.right() - tableInset, r.top());
    const QPointF gl(r.left(), girdle), gr(r.right(), girdle);
    const QPointF culet(r.center().x(), r.bottom());
    const QPointF crownMid(r.center().x(), girdle);

    p.setPen(Qt::NoPen);
    // Crown: three facets, light to dark.
    p.setBrush(Shade(body, 150));
    p.drawPolygon(QPolygonF({tl, crownMid, gl}));
    p.setBrush(Shade(body, 125));
    p.drawPolygon(QPolygonF({tl, tr, crownMid}));
    p.setBrush(Shade(body, 100));
    p.drawPolygon(QPolygonF({tr, gr, crownMid}));
    // Pavilion: two halves, the right one in shadow, and a bright sliver.
    p.setBrush(Shade(body, 110));
    p.drawPolygon(QPolygonF({gl, crownMid, culet}));
    p.setBrush(Shade(body, 70));
    p.drawPolygon(QPolygonF({crownMid, gr, culet}));
    const QPointF inner(r.left() + r.width() * 0.33, girdle);
    p.setBrush(Shade(body, 165));
    p.drawPolygon(QPolygonF({gl, inner, culet}));

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Shade(body, 45), outline * 0.6));
    p.drawLine(gl, gr);
    p.drawLine(tl, crownMid);
    p.drawLine(tr, crownMid);
    p.drawLine(crownMid, culet);
    p.setPen(QPen(kOutline, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(QPolygonF({tl, tr, gr, culet, gl}));
}

// A small round stone seen from above, with a glint.
void Stone(QPainter& p, QPointF centre, double radius, const QColor& body)
{
    QRadialGradient fill(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.4);
    fill.setColorAt(0, Shade(body, 170));
    fill.setColorAt(1, Shade(body, 80));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(centre - QPointF(radius * 0.35, radius * 0.35), radius * 0.3, radius * 0.3);
}

QPen GoldPen(double width)
{
    return QPen(kGold, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A gold band: a dark edge under a lighter middle.
void Band(QPainter& p, const QPainterPath& path, double width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGoldDark, width + 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(GoldPen(width));
    p.drawPath(path);
    p.setPen(QPen(kGoldLight, std::max(1.0, width / 3), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

QPainterPath Ellipse(const QRectF& r)
{
    QPainterPath path;
    path.addEllipse(r);
    return path;
}

QImage ProgramIcon(const QColor& body)
{
    QImage image = Canvas(kIconSize);
    QPainter p(&image);
    Smooth(p);
    Brilliant(p, QRectF(4, 10, 56, 46), body, 2.5);
    // A sparkle at the crown's corner.
    p.setPen(QPen(QColor(255, 255, 255, 230), 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF spark(16, 16);
    p.drawLine(spark - QPointF(6, 0), spark + QPointF(6, 0));
    p.drawLine(spark - QPointF(0, 6), spark + QPointF(0, 6));
    return image;
}

void DrawBracelet(QPainter& p)
{
    // A bangle in perspective with three stones on its front.
    Band(p, Ellipse(QRectF(3, 9, 26, 15)), 3);
    Stone(p, QPointF(10, 22), 2.6, QColor(40, 90, 210));
    Stone(p, QPointF(16, 23.8), 2.8, QColor(200, 30, 40));
    Stone(p, QPointF(22, 22), 2.6, QColor(40, 90, 210));
}

void DrawBrooch(QPainter& p)
{
    // A flower: six gold petals around a stone.
    const QPointF centre(16, 16);
    p.setPen(QPen(kGoldDark, 1));
    for (int i = 0; i < 6; ++i) {
        const double a = i * std::numbers::pi / 3;
        const QPointF c = centre + QPointF(8.5 * std::cos(a), 8.5 * std::sin(a));
        QRadialGradient fill(c, 6);
        fill.setColorAt(0, kGoldLight);
        fill.setColorAt(1, kGold);
        p.setBrush(fill);
        p.drawEllipse(c, 6, 6);
    }
    Stone(p, centre, 6, QColor(20, 150, 90));
}

void Drop(QPainter& p, QPointF hook, const QColor& colour)
{
    QPainterPath wire(hook);
    wire.cubicTo(hook + QPointF(-1, -6), hook + QPointF(5, -6), hook + QPointF(4, -1));
    p.setBrush(Qt::NoBrush);
    p.setPen(GoldPen(1.6));
    p.drawPath(wire);
    p.drawLine(hook, hook + QPointF(0, 5));
    const QPointF top = hook + QPointF(0, 6);
    QPainterPath drop(top);
    drop.cubicTo(top + QPointF(6, 7), top + QPointF(6, 15), top + QPointF(0, 15));
    drop.cubicTo(top + QPointF(-6, 15), top + QPointF(-6, 7), top);
    QLinearGradient fill(top + QPointF(-5, 0), top + QPointF(5, 15));
    fill.setColorAt(0, Shade(colour, 170));
    fill.setColorAt(1, Shade(colour, 75));
    p.setPen(QPen(kOutline, 1));
    p.setBrush(fill);
    p.drawPath(drop);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(top + QPointF(-1.8, 8), 1.3, 2.2);
}

void DrawEarrings(QPainter& p)
{
    Drop(p, QPointF(9, 8), QColor(130, 40, 180));
    Drop(p, QPointF(23, 8), QColor(130, 40, 180));
}

void DrawGems(QPainter& p)
{
    Brilliant(p, QRectF(1, 12, 17, 15), QColor(200, 30, 40), 1);
    Brilliant(p, QRectF(14, 14, 16, 13), QColor(20, 150, 90), 1);
    Brilliant(p, QRectF(7, 2, 18, 15), QColor(70, 150, 235), 1);
}

void DrawNecklace(QPainter& p)
{
    // A chain of beads hanging in a curve, a pendant at its lowest point.
    QPainterPath chain(QPointF(4, 3));
    chain.cubicTo(QPointF(4, 19), QPointF(28, 19), QPointF(28, 3));
    p.setPen(QPen(kGoldDark, 1));
    p.setBrush(kGold);
    for (int i = 0; i <= 12; ++i) {
        p.drawEllipse(chain.pointAtPercent(i / 12.0), 1.5, 1.5);
    }
    const QPointF bottom = chain.pointAtPercent(0.5);
    Brilliant(p, QRectF(bottom.x() - 6, bottom.y() + 2, 12, 12), QColor(40, 90, 210), 1);
}

void DrawRing(QPainter& p)
{
    // A band seen from the front with a brilliant set on top.
    Band(p, Ellipse(QRectF(6, 12, 20, 18)), 3);
    p.setPen(QPen(kGoldDark, 1));
    p.setBrush(kGold);
    p.drawPolygon(QPolygonF({QPointF(12, 12), QPointF(20, 12), QPointF(18, 15), QPointF(14, 15)}));
    Brilliant(p, QRectF(8, 1, 16, 13), QColor(200, 235, 250), 1);
}

void DrawWatch(QPainter& p)
{
    // Straps above and below a round case with hands at ten past ten.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(110, 70, 40));
    p.drawRoundedRect(QRectF(10.5, 0.5, 11, 10), 2, 2);
    p.drawRoundedRect(QRectF(10.5, 21.5, 11, 10), 2, 2);
    QRadialGradient metal(QPointF(13, 13), 12);
    metal.setColorAt(0, kGoldLight);
    metal.setColorAt(1, kGoldDark);
    p.setBrush(metal);
    p.drawEllipse(QPointF(16, 16), 10.5, 10.5);
    p.setBrush(QColor(252, 250, 240));
    p.drawEllipse(QPointF(16, 16), 8, 8);
    p.setPen(QPen(kOutline, 1.2));
    for (int h = 0; h < 12; h += 3) {
        const double a = h * std::numbers::pi / 6;
        p.drawLine(QPointF(16 + 6.2 * std::sin(a), 16 - 6.2 * std::cos(a)),
                   QPointF(16 + 7.4 * std::sin(a), 16 - 7.4 * std::cos(a)));
    }
    p.setPen(QPen(kOutline, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(12, 13));
    p.drawLine(QPointF(16, 16), QPointF(20.5, 11.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 40));
    p.drawEllipse(QPointF(16, 16), 1.2, 1.2);
    // The crown on the right.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(kGold);
    p.drawRect(QRectF(26.5, 14.5, 2.5, 3));
}

void DrawPrinter(QPainter& p)
{
    // The sheet going in at the back, the body, the printed sheet coming out at the front.
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8.5, 2.5, 15, 10));
    QLinearGradient body(QPointF(0, 11), QPointF(0, 25));
    body.setColorAt(0, QColor(215, 218, 224));
    body.setColorAt(1, kSteel);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(2.5, 10.5, 27, 14), 2.5, 2.5);
    p.setBrush(QColor(60, 62, 70));
    p.drawRect(QRectF(6.5, 19.5, 19, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 190, 80));
    p.drawEllipse(QPointF(25, 14.5), 1.4, 1.4);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(8.5, 21), QPointF(23.5, 21), QPointF(25.5, 30.5), QPointF(6.5, 30.5)}));
    p.setPen(QPen(QColor(120, 130, 150), 1));
    for (double y : {24.5, 27.0}) {
        p.drawLine(QPointF(10, y), QPointF(22, y));
    }
}

QImage ButtonPicture(const std::function<void(QPainter&)>& draw)
{
    QImage image = Canvas(kButtonSize);
    QPainter p(&image);
    Smooth(p);
    draw(p);
    return image;
}

bool Write(const QImage& image, const QDir& folder, const QString& fileName)
{
    if (!image.convertToFormat(QImage::Format_ARGB32).save(folder.filePath(fileName), "PNG")) {
        std::fprintf(stderr, "stonepics: cannot write %s\n", qPrintable(folder.filePath(fileName)));
        return false;
    }
    return true;
}

} // namespace

bool DrawProgramPictures(const QDir& folder)
{
    bool ok = true;
    // Velor a sapphire blue, Marvane an emerald green, Reports a ruby red.
    const std::array<std::pair<const char*, QColor>, 3> programs = {{
        {"Velor.png", QColor(40, 100, 220)},
        {"Marvane.png", QColor(20, 160, 90)},
        {"Reports.png", QColor(205, 30, 50)},
    }};
    for (const auto& [file, colour] : programs) {
        ok = Write(ProgramIcon(colour), folder, QString::fromLatin1(file)) && ok;
    }
    const std::array<void (*)(QPainter&), workflow::kTypeButtonPictureFiles.size()> types = {
        DrawBracelet, DrawBrooch, DrawEarrings, DrawGems, DrawNecklace, DrawRing, DrawWatch};
    for (std::size_t i = 0; i < types.size(); ++i) {
        ok = Write(ButtonPicture(types[i]), folder, QString::fromLatin1(workflow::kTypeButtonPictureFiles[i])) && ok;
    }
    ok = Write(ButtonPicture(DrawPrinter), folder, QString::fromLatin1(workflow::kPrintButtonPictureFile)) && ok;
    return ok;
}
