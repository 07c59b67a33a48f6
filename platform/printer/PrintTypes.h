#pragma once

// Units, colours and fonts of the printer layer. Every position is in twips (1440 per inch) with the
// origin at the top left of the printable area.

#include <QRgb>
#include <QString>

#include <cstdint>

namespace platform::printer {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPoint = 20;
// A picture's natural size: each of its pixels counts 15 twips (a pixel of a 96 dpi screen).
inline constexpr int kTwipsPerPicturePixel = 15;
// One unit of DrawWidth, the same on paper, PDF and preview: 15 twips (1/96 inch, 0.75 point).
inline constexpr int kTwipsPerDrawWidth = 15;

// Windows colour values hold red in the low byte, then green, then blue.
QRgb WindowsColorToRgb(int32_t value);
int32_t RgbToWindowsColor(QRgb rgb);
// The 16 basic colours by number (0 black, 2 green, 3 cyan, 12 light red, 15 white) as a Windows
// colour value; a number outside 0..15 gives black.
int32_t QBColor(int number);

struct FontSpec {
    QString name = QStringLiteral("Arial");
    double size = 12; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

// Orientation values as the printer object reports them.
inline constexpr int kPortrait = 1;
inline constexpr int kLandscape = 2;

// A sheet of paper and where its printable area lies on it.
struct PaperGeometry {
    int width = 12240;  // twips, in the orientation of the page
    int height = 15840; // twips
    int offsetX = 0;    // the printable area's top left on the paper
    int offsetY = 0;
    int orientation = kPortrait;
    int unprintableRight = 0; // the strips along the right and bottom edges the printer cannot print on
    int unprintableBottom = 0;
    bool operator==(const PaperGeometry&) const = default;
};

// Text lines: CR LF, a lone CR and a lone LF each end a line.
QStringList SplitTextLines(const QString& text);
int CountLineBreaks(const QString& text);

} // namespace platform::printer
