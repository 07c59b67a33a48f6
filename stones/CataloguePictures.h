#pragma once

// The pictures and names of the stone catalogue as the hidden picture form holds them. A code outside
// the catalogue, an entry without a picture, or no picture form answers an empty picture.

#include <QPixmap>
#include <QString>

namespace stones {

QPixmap StonePicture(int kind);          // GemPic(kind)
QPixmap ShapePicture(int shape);         // GemShp(shape)
QPixmap CutMethodPicture(int cutMethod); // GemCut(cutMethod)
// The caption of GemNam(kind): the kind's display name; "" outside the catalogue.
QString StoneCaption(int kind);

} // namespace stones
