#pragma once

#include <QString>

class QFont;
class QIcon;

namespace platform::ui {

// The font the forms' twips geometry was laid out for: a small 8-point sans serif. Liberation Sans
// has the widths of the face the layouts were measured with; its size is 11 pixels whatever the
// screen's resolution setting.
QFont ApplicationFont();
inline constexpr int ApplicationFontPixels = 11;

// Everything a program's windows share, set once at start-up before the first window: the
// application font, the keyboard rules (FormKeys.h) and, when iconFile names a picture, the
// program's icon on every window.
void InstallApplicationLook(const QString& iconFile = QString());

// A picture file as an icon for a window or a button; an empty icon when the file is missing or no picture.
QIcon PictureIcon(const QString& file);

} // namespace platform::ui
