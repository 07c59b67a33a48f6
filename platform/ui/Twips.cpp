/*
 * Converts between twips and pixels by one fixed scale and applies it to widget geometry, while
 * the screen size comes from a pinned value or, without one, from the primary screen.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace platform::ui {

namespace {
// Held in twips already, so it is returned unconverted; a size with either side at zero or less
// counts as empty.
QSize pinnedScreen;

QSize realScreenTwips()
{
    // The cast gives null without a GUI application, so no screen is asked for and 800 by 600
    // pixels, 12000 by 9000 twips, is answered.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) {
        return {PixelsToTwips(800), PixelsToTwips(600)};
    }
    const QSize pixels = screen->geometry().size();
    return {PixelsToTwips(pixels.width()), PixelsToTwips(pixels.height())};
}
} // namespace

int TwipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

int PixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

int ScreenWidth()
{
    return pinnedScreen.isEmpty() ? realScreenTwips().width() : pinnedScreen.width();
}

int ScreenHeight()
{
    return pinnedScreen.isEmpty() ? realScreenTwips().height() : pinnedScreen.height();
}

void SetScreenSizeTwips(QSize twips)
{
    pinnedScreen = twips;
}

void PlaceAt(QWidget* control, int left, int top, int width, int height)
{
    // Each value is rounded by itself, so one that is no multiple of 15 reads back changed: left
    // 100 goes to pixel 7, and LeftOf then gives 105.
    control->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

int LeftOf(const QWidget* control)
{
    return PixelsToTwips(control->x());
}

int TopOf(const QWidget* control)
{
    return PixelsToTwips(control->y());
}

int WidthOf(const QWidget* control)
{
    return PixelsToTwips(control->width());
}

int HeightOf(const QWidget* control)
{
    return PixelsToTwips(control->height());
}

} // namespace platform::ui
