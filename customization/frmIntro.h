#pragma once

#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace customization {

// The start menu of the customization program: customize the certificate or the mini certificate,
// the location of the databases, the price-catalogue command, about, exit back to the login list.
class frmIntro : public platform::ui::Form {
    Q_OBJECT
public:
    frmIntro();

    void Load() override;
    void Activate() override; // the data folder, which the Database window may have changed

    void cmdMaxi_Click();
    void cmdMini_Click();
    void cmdDB_Click();
    void cmdEXE_Click();
    void cmdAbout_Click();
    void cmdExit_Click();

    QPushButton* cmdMaxi = nullptr;
    QPushButton* cmdMini = nullptr;
    QPushButton* cmdDB = nullptr;
    QLabel* pnlDB = nullptr;
    QPushButton* cmdEXE = nullptr;
    QLineEdit* txtHTTP = nullptr;
    QLabel* pnlEXE = nullptr;
    QPushButton* cmdAbout = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblVersion_Number = nullptr;

private:
    // The backup offered first (label "41"), then the setup menu for the kind.
    void StartCustomizing(int16_t kind);
};

} // namespace customization
