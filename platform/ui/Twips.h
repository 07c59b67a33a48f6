#pragma once

#include <QSize>

class QWidget;

namespace platform::ui {

// Window geometry is kept in twips (1/1440 inch); widgets work in device-independent pixels,
// which Qt keeps at 96 per inch.
inline constexpr int TwipsPerPixel = 15;

int TwipsToPixels(double twips); // nearest pixel, halves away from zero
int PixelsToTwips(int pixels);

// The screen in twips. Tests pin it (an empty size goes back to the real screen).
int ScreenWidth();
int ScreenHeight();
void SetScreenSizeTwips(QSize twips);

// A control's place in its parent, in twips.
void PlaceAt(QWidget* control, int left, int top, int width, int height);
int LeftOf(const QWidget* control);
int TopOf(const QWidget* control);
int WidthOf(const QWidget* control);
int HeightOf(const QWidget* control);

} // namespace platform::ui
