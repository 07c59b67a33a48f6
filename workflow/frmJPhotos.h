#pragma once

#include "appraisaldb/records/Records.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace workflow {

// The last step of an item: its photos, one band per photo built at run time from a hidden template
// band (index 0). Works on a private copy of the list that is written back only on Next; the pictures
// are chosen in the image selection dialog through curPhoto.
class frmJPhotos : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmJPhotos");
    // Designed sizes in twips.
    static constexpr int kDisclaimerTop = 120;
    static constexpr int kBandTop = 1320;
    static constexpr int kBandHeight = 2280;
    static constexpr int kBandWidth = 10200;
    static constexpr int kButtonHeight = 435;
    static constexpr int kBandStep = kDisclaimerTop + kBandHeight; // 2400

    frmJPhotos();

    void Load() override;
    void Activate() override;

    void LoadPhotoList();
    void CreatePhotoRow(int n);
    void ShowPhotoRow(int n);
    bool PhotosChanged() const;
    void StorePhotoList();
    bool ValidatePhotoList() const { return true; }

    // Vertical offset of band n and the window height that holds n bands (twips).
    static int BandOffset(int n) { return (n - 1) * kBandStep; }
    static int WindowHeightFor(int n);

    void cmdAdd_Click(int band);
    void cmdSelect_Click(int band);
    void cmdDelete_Click(int band);
    void cmdUnDel_Click(int band);
    void cmdOK_Click();
    void cmdCancel_Click();

    std::vector<appraisaldb::PhotoRecord> arrPhotoRows; // 1..numRowCount, element 0 spare
    int16_t numRowCount = 0;
    bool numClosing = false;

    QLabel* lblHeading = nullptr;
    QLabel* lblDisclaimer = nullptr;
    platform::ui::ControlArray<QLabel> Label1{QStringLiteral("Label1")};
    QLabel* lblClient = nullptr;
    platform::ui::ControlArray<QLabel> lblProcess_Mode{QStringLiteral("lblProcess_Mode")};
    QLineEdit* txtTotalPhotos = nullptr;
    QLabel* imgPointL = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    platform::ui::ControlArray<QFrame> fraPicture{QStringLiteral("fraPicture")};
    platform::ui::ControlArray<QLabel> lblId{QStringLiteral("lblId")};
    platform::ui::ControlArray<QFrame> ImageMan1{QStringLiteral("ImageMan1")};
    platform::ui::ControlArray<QLabel> imgStretched{QStringLiteral("imgStretched")};
    platform::ui::ControlArray<QLabel> lblPicture{QStringLiteral("lblPicture")};
    platform::ui::ControlArray<QLineEdit> txtPicture{QStringLiteral("txtPicture")};
    platform::ui::ControlArray<QLabel> lblDesc{QStringLiteral("lblDesc")};
    platform::ui::ControlArray<QPlainTextEdit> txtDesc{QStringLiteral("txtDesc")};
    platform::ui::ControlArray<QLabel> lblHiddenNotes{QStringLiteral("lblHiddenNotes")};
    platform::ui::ControlArray<QPlainTextEdit> txtHiddenNotes{QStringLiteral("txtHiddenNotes")};
    platform::ui::ControlArray<QPushButton> cmdAdd{QStringLiteral("cmdAdd")};
    platform::ui::ControlArray<QPushButton> cmdSelect{QStringLiteral("cmdSelect")};
    platform::ui::ControlArray<QPushButton> cmdDelete{QStringLiteral("cmdDelete")};
    platform::ui::ControlArray<QPushButton> cmdUnDel{QStringLiteral("cmdUnDel")};

protected:
    void CloseBox() override; // label "3": Yes ends the program, No keeps the window

private:
    // Creates element n of every band array (the template when n is 0).
    void MakeBand(int n);
    void PointAt(int band);
    void SetIdColour(int band, bool deleted);
};

} // namespace workflow
