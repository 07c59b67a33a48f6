#pragma once

#include "platform/ui/Form.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace settings {

// The login editor (opened by the name "frmLogin"): adds one login with its name and title, an
// optional password kept only as a checksum, and an optional signature picture.
class frmlogin : public platform::ui::Form {
    Q_OBJECT
public:
    frmlogin();

    // Window widths in twips: without and with the picture area.
    static constexpr int kNarrowWidth = 6495;
    static constexpr int kWideWidth = 9525;

    void Load() override;
    void Activate() override;
    // The typed password goes from the box and from curLogin, overwritten.
    void Unload() override;

    void chkPicture_Click();
    void cmdPicture_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The edit form's four operations.
    bool FormChanged() const;
    bool ValidateForm();
    // Stores the boxes into curLogin and adds the login; false when its picture could not be copied
    // (nothing is stored, the editor stays open).
    bool SaveLogin();

    QLabel* Label0_0 = nullptr;
    QLabel* lblProcess_Mode_0 = nullptr;
    QLabel* Label0_2 = nullptr;
    QLabel* Label0_5 = nullptr;
    QLineEdit* txtName = nullptr;
    QLabel* Label0_1 = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkPicture = nullptr;
    QLabel* Label0_11 = nullptr;
    QLineEdit* txtPicture = nullptr;
    QPushButton* cmdPicture = nullptr;
    QFrame* ImageMan1 = nullptr;
    QLabel* imgStretched = nullptr;
    QGroupBox* fraComments = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QPlainTextEdit* txtHiddenNotes = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    void FitWidth();
    void txtPicture_Change();
};

} // namespace settings
