/*
 * Loads the catalogue's names and pictures into hidden labels and serves them to other forms. The
 * newest picture form registers itself in liveForm, and the free functions at the end read from it
 * once it is loaded, or straight from the picture files otherwise.
 */
#include "stones/frmGemPic.h"

#include "platform/system/ProgramFolder.h"
#include "platform/ui/Twips.h"
#include "stones/StoneCatalogue.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace stones {

namespace {

// A QPointer turns null by itself when the form is destroyed, so callers do not get a dangling
// pointer.
QPointer<frmGemPic> liveForm;

const char* const kTagProperty = "Tag";

QLabel* MakeControl(QWidget* parent, const QString& tag)
{
    auto* label = new QLabel(parent);
    label->setProperty(kTagProperty, tag);
    label->setVisible(false);
    return label;
}

QPixmap CataloguePicture(const QString& fileName)
{
    if (fileName.isEmpty())
        return QPixmap();
    return QPixmap(platform::system::ProgramFile(QStringLiteral("BMPS/") + fileName));
}

void SetPicture(QLabel* image, const QString& fileName)
{
    // A missing or unreadable file gives a null pixmap; clearing the label then keeps a picture
    // from an earlier load from staying on.
    const QPixmap picture = CataloguePicture(fileName);
    if (picture.isNull())
        image->clear();
    else
        image->setPixmap(picture);
}

} // namespace

frmGemPic::frmGemPic() : Form(QStringLiteral("frmGemPic"))
{
    liveForm = this;
    setCaption(QStringLiteral("frmGemPic"));
    // Each label's index is the catalogue number itself, which is why the lookups below can use
    // kind and shape directly.
    for (int k = 0; k < kStoneKindCount; ++k) {
        GemNam.add(k, MakeControl(this, StonePickerTabText(k)));
        GemPic.add(k, MakeControl(this, SpecificGravityText(k)));
    }
    for (int s = 0; s < kShapeCount; ++s)
        GemShp.add(s, MakeControl(this, ShapeFamilyTag(s)));
    for (int c = 0; c < kCutMethodCount; ++c)
        GemCut.add(c, MakeControl(this, QString()));
    imgNormal = MakeControl(this, QString());
    imgNormal->setObjectName(QStringLiteral("imgNormal"));
    imgNormal->setScaledContents(false);
}

frmGemPic::~frmGemPic()
{
    // Another instance may have registered since; its entry must be left alone.
    if (liveForm == this)
        liveForm = nullptr;
}

void frmGemPic::Load()
{
    // Unload clears the entry, so a form that is loaded again has to register again.
    liveForm = this;
    // A fresh load carries the built-in names until appraising puts the settings' names over them.
    ResetStoneNames();
    // The captions must be copied after the reset, or they would still show the earlier names.
    RefreshStoneNames();
    for (int k = 0; k < kStoneKindCount; ++k)
        SetPicture(GemPic[k], StoneKindPictureFile(k));
    for (int s = 0; s < kShapeCount; ++s)
        SetPicture(GemShp[s], ShapePictureFile(s));
    for (int c = 0; c < kCutMethodCount; ++c)
        SetPicture(GemCut[c], CutMethodPictureFile(c));
}

void frmGemPic::Unload()
{
    if (liveForm == this)
        liveForm = nullptr;
}

QString frmGemPic::Tag(const QLabel* control)
{
    return control ? control->property(kTagProperty).toString() : QString();
}

void frmGemPic::RefreshStoneNames()
{
    for (int k = 0; k < kStoneKindCount; ++k)
        GemNam[k]->setText(StoneName(k));
}

bool frmGemPic::LoadNormalPicture(const QString& path)
{
    const QPixmap picture(path);
    if (picture.isNull()) {
        imgNormal->clear();
        // The zero size makes NormalWidth and NormalHeight report no extent after a failed load.
        imgNormal->resize(0, 0);
        return false;
    }
    imgNormal->setPixmap(picture);
    // The pixmap counts device pixels while widgets use logical ones: 200 pixels at a ratio of 2
    // make a width of 100.
    imgNormal->resize(picture.size() / picture.devicePixelRatio());
    return true;
}

int frmGemPic::NormalWidth() const
{
    return platform::ui::PixelsToTwips(imgNormal->width());
}

int frmGemPic::NormalHeight() const
{
    return platform::ui::PixelsToTwips(imgNormal->height());
}

frmGemPic* GemPicForm()
{
    return liveForm.data();
}

QPixmap GemPicPicture(int kind)
{
    if (!IsValidStoneKind(kind))
        return QPixmap();
    // Before Load the labels exist but hold no pictures, so a live form alone is not enough.
    if (liveForm && liveForm->isLoaded())
        return liveForm->GemPic[kind]->pixmap();
    return CataloguePicture(StoneKindPictureFile(kind));
}

QPixmap GemShpPicture(int shape)
{
    if (!IsValidShape(shape))
        return QPixmap();
    if (liveForm && liveForm->isLoaded())
        return liveForm->GemShp[shape]->pixmap();
    return CataloguePicture(ShapePictureFile(shape));
}

} // namespace stones
