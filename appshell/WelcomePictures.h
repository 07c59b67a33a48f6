#pragma once

#include <QColor>
#include <QPixmap>

namespace appshell {

// The welcome window's pictures, drawn in code.
QPixmap DrawTrafficLight(int lit, int size); // lit: 0 red, 1 yellow, 2 green
QPixmap DrawWelcomePicture(int index, int size); // 1 a cut diamond, 2 a gemstone, 3 a pearl strand

} // namespace appshell
