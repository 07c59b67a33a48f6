/*
 * Converts colours between Qt's form and the Windows form, and cuts text into lines. The functions
 * keep no state. Counting breaks goes through the same splitting, so the two agree on what ends a
 * line.
 */
#include "platform/printer/PrintTypes.h"

#include <QStringList>

#include <array>

namespace platform::printer {

QRgb WindowsColorToRgb(int32_t value)
{
    // The unsigned copy keeps sign bits out of the shifts, and anything above the low 24 bits is
    // ignored: 0x0000ff gives pure red.
    const auto v = static_cast<uint32_t>(value);
    return qRgb(static_cast<int>(v & 0xffu), static_cast<int>((v >> 8) & 0xffu), static_cast<int>((v >> 16) & 0xffu));
}

int32_t RgbToWindowsColor(QRgb rgb)
{
    return static_cast<int32_t>(static_cast<uint32_t>(qRed(rgb)) | (static_cast<uint32_t>(qGreen(rgb)) << 8) |
                                (static_cast<uint32_t>(qBlue(rgb)) << 16));
}

int32_t QBColor(int number)
{
    // Windows values (blue in the high byte): black, blue, green, cyan, red, magenta, yellow, white, grey,
    // and the light blue to bright white of 9 to 15.
    static constexpr std::array<uint32_t, 16> colours = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                                         0x008080, 0xc0c0c0, 0x808080, 0xff0000, 0x00ff00, 0xffff00,
                                                         0x0000ff, 0xff00ff, 0x00ffff, 0xffffff};
    if (number < 0 || number > 15) {
        return 0;
    }
    return static_cast<int32_t>(colours[static_cast<std::size_t>(number)]);
}

QStringList SplitTextLines(const QString& text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(line);
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
                // The LF of a CR LF pair is passed over, or the pair would give an extra empty
                // line.
                ++i;
            }
        } else {
            line.append(c);
        }
    }
    // Added even when empty, so the result has at least one entry: "a" and a final LF give "a" and
    // an empty line.
    lines.append(line);
    return lines;
}

int CountLineBreaks(const QString& text)
{
    return static_cast<int>(SplitTextLines(text).size()) - 1;
}

} // namespace platform::printer
