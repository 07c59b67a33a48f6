#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace appshell {

// The image selection dialog: the user chooses a picture file and writes its description and
// hidden notes. The opener fills curPhoto (numPicture, txtPicture, txtDesc, txtHiddenNotes) and
// goes to the form by its name; the result comes back in curPhoto (numPicture -1 after Cancel).
class frmIconDial : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmIconDial");
    static constexpr int kMaxTextLength = 2000;
    static constexpr int32_t kLargePictureBytes = 250000; // larger files need the user's Yes
    static constexpr int kPreviewWidth = 6405;            // twips
    static constexpr int kPreviewHeight = 3480;

    frmIconDial();

    void Load() override;
    void Unload() override;

    // The dialog differs from curPhoto.
    bool Changed() const;
    // The size question and the spelling of changed texts; false keeps the dialog open.
    bool Validate();

    void cmdPicture_Click();
    void lblPicture_Change();
    void cmdOk_Click();
    void cmdCancel_Click();

    // Sets lblPicture's caption; a new caption shows its preview.
    void setPictureCaption(const QString& path);

    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QLabel* lblPicture = nullptr;
    QPushButton* cmdPicture = nullptr;
    QWidget* ImageMan1 = nullptr;
    QLabel* imgStretched = nullptr;
    QLabel* lblDesc = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QLabel* lblHiddenNotes = nullptr;
    QPlainTextEdit* txtHiddenNotes = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;

protected:
    // Enter answers the default button (cmdOk, unless a text box holds the focus), Esc cmdCancel.
};

} // namespace appshell
