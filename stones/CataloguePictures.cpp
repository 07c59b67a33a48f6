/*
 * Reads pictures and captions from the labels of the form that GemPicForm() returns. The three
 * picture functions differ only in the member array they hand to PictureOf.
 */
#include "stones/CataloguePictures.h"

#include "stones/StoneCatalogue.h"
#include "stones/frmGemPic.h"

#include <QLabel>

namespace stones {

namespace {

QPixmap PictureOf(const platform::ui::ControlArray<QLabel> frmGemPic::*array, int index)
{
    frmGemPic* pictures = GemPicForm();
    if (!pictures)
        return QPixmap();
    const QLabel* image = (pictures->*array).at(index);
    return image ? image->pixmap() : QPixmap();
}

} // namespace

QPixmap StonePicture(int kind)
{
    return PictureOf(&frmGemPic::GemPic, kind);
}

QPixmap ShapePicture(int shape)
{
    return PictureOf(&frmGemPic::GemShp, shape);
}

QPixmap CutMethodPicture(int cutMethod)
{
    return PictureOf(&frmGemPic::GemCut, cutMethod);
}

QString StoneCaption(int kind)
{
    // Tested first, so that a code outside the catalogue reaches neither the form nor StoneName.
    if (!IsValidStoneKind(kind))
        return QString();
    if (frmGemPic* pictures = GemPicForm()) {
        if (const QLabel* name = pictures->GemNam.at(kind))
            return name->text();
    }
    // Reached when there is no form or no label for this kind.
    return StoneName(kind);
}

} // namespace stones
