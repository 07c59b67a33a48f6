#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace workflow {

// The client editor: edits curClient in memory (name, address, contact data, comments, hidden
// notes and an optional photo). Next stores the fields back and closes with OK; the continuation
// below the finder writes the client.
class frmClient : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmClient");
    static constexpr int kMaxNotesLength = 2000;

    frmClient();

    void Load() override;
    void Activate() override;

    // The four editor operations.
    void LoadClientForm();
    bool ClientFormChanged() const;
    bool ValidateClientForm();
    void StoreClientForm();

    void chkPicture_Click();
    void txtPicture_Change();
    void cmdPicture_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Form widths with and without the photo panel, twips.
    int WideWidth() const;
    int NarrowWidth() const;
    void ShowPhotoPanel(bool shown); // the wide form with the photo panel, or the narrow one without
    // Enter presses Next (not while the comments have or had not yet left the focus).
    bool OkIsDefault() const;

    QLabel* lblTitle = nullptr;
    platform::ui::ControlArray<QLabel> lblProcess_Mode{QStringLiteral("lblProcess_Mode")};
    QGroupBox* fraName = nullptr;
    QGroupBox* fraAddress = nullptr;
    QLineEdit* txtSalut = nullptr;
    QLineEdit* txtFirst = nullptr;
    QLineEdit* txtMI = nullptr;
    QLineEdit* txtLast = nullptr;
    QLineEdit* txtStreet = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtState = nullptr;
    QLineEdit* txtZip = nullptr;
    QLineEdit* txtTelephone = nullptr;
    QLineEdit* txtEmail = nullptr;
    QLineEdit* txtMobile = nullptr;
    QLineEdit* txtComm = nullptr;
    QLineEdit* txtCustomer_Id = nullptr;
    QGroupBox* fraComments = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QPlainTextEdit* txtHiddenNotes = nullptr;
    QCheckBox* chkPicture = nullptr;
    QLabel* lblPhoto = nullptr;
    QPushButton* cmdPicture = nullptr;
    QLineEdit* txtPicture = nullptr;
    QFrame* ImageMan1 = nullptr;
    QLabel* imgStretched = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
private:
};

} // namespace workflow
