#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QPixmap;

namespace stones {

// The hidden picture form that carries the stone catalogue on screen controls: one name label and one
// picture per stone kind, a picture per shape and per cutting method, and a scratch image that shows
// a picture at its natural size. Loaded at start-up and never shown.
//   GemNam_k: caption the kind's display name, Tag the picker tab ("0", "1", "2", "99")
//   GemPic_k: the kind's picture, Tag the specific gravity as written ("0" for kinds 75 and 77)
//   GemShp_s: the shape's picture, Tag the family ("D", "G" or "")
//   GemCut_c: the cutting method's picture
// Every control's Tag is also its "Tag" property. Pictures come from BMPS of the program folder; an
// entry without a picture, or a missing file, shows none.
class frmGemPic : public platform::ui::Form {
    Q_OBJECT
public:
    frmGemPic();
    ~frmGemPic() override;

    void Load() override;
    void Unload() override;

    platform::ui::ControlArray<QLabel> GemNam{QStringLiteral("GemNam")};
    platform::ui::ControlArray<QLabel> GemPic{QStringLiteral("GemPic")};
    platform::ui::ControlArray<QLabel> GemShp{QStringLiteral("GemShp")};
    platform::ui::ControlArray<QLabel> GemCut{QStringLiteral("GemCut")};
    QLabel* imgNormal = nullptr;

    // The Tag text of a control of the form ("" for none).
    static QString Tag(const QLabel* control);

    // The captions of GemNam become the catalogue's display names (StoneName).
    void RefreshStoneNames();

    // Loads a picture file into imgNormal at its natural size; false (and an empty image) when the file
    // is no picture. The image's size in twips is then the picture's.
    bool LoadNormalPicture(const QString& path);
    int NormalWidth() const;  // twips
    int NormalHeight() const; // twips
};

// The live instance of the picture form (nullptr while there is none).
frmGemPic* GemPicForm();

// The pictures the step forms show for a stone kind and a shape: those of the live picture form, read from
// BMPS while there is none; empty for a code without a picture.
QPixmap GemPicPicture(int kind);
QPixmap GemShpPicture(int shape);

} // namespace stones
