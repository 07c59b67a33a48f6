#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "workflow/OptionCaptions.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class OptionGroup;
}

namespace workflow {

// The first step of an item: appraisal type, printed components, certificate number, renewal months,
// day metal prices, reference and identification lines. Edits curJewelry only; the certificate counter
// and the settings' day prices are written at once when the appraiser asks for them.
class frmCertype : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmCertype");
    static constexpr int kTypeCount = kAppraisalTypes;
    static constexpr int16_t kOtherType = kOtherAppraisalType;
    static constexpr int16_t kEstateType = 2;

    frmCertype();

    void Load() override;

    // The four operations of the step, and the settings' day prices.
    void LoadCertypeForm();
    void LoadTodaysPrices();
    bool CertypeChanged() const;
    bool ValidateCertype();
    void StoreCertype();
    void SaveTodaysPrices();

    void btnAppraisalType_Click(int16_t index);
    void btnAppraisalType_DblClick(int16_t index);
    void cmdAssignNewCertificate_Click();
    void cmdAssignTodays_Click();
    void cmdSaveTodays_Click();
    void cmdCancel_Click();
    void cmdOK_Click();

    int16_t numTypeIndex = -1;

    QLabel* lblHeading = nullptr;
    QLabel* lblClient = nullptr;
    QGroupBox* fraType = nullptr;
    platform::ui::OptionGroup* btnAppraisalType = nullptr;
    QLineEdit* txtAppraisalType = nullptr;
    QGroupBox* fraComponents = nullptr;
    platform::ui::ControlArray<QCheckBox> chkPrintedComponent{QStringLiteral("chkPrintedComponent")};
    QGroupBox* fraAssign = nullptr;
    QLineEdit* txtCertNo = nullptr;
    QPushButton* cmdAssignNewCertificate = nullptr;
    QGroupBox* fraPrices = nullptr;
    QLineEdit* txtTodayGold = nullptr;
    QLineEdit* txtTodayPlatinum = nullptr;
    QLineEdit* txtTodaySilver = nullptr;
    QLineEdit* txtPMTodayGold = nullptr;
    QLineEdit* txtPMTodayPlatinum = nullptr;
    QLineEdit* txtPMTodaySilver = nullptr;
    QLabel* lblPMTodayDate = nullptr;
    QPushButton* cmdAssignTodays = nullptr;
    QPushButton* cmdSaveTodays = nullptr;
    QLabel* lblTodayGold = nullptr;
    QGroupBox* fraId = nullptr;
    QLabel* lblExecutor = nullptr;
    QLabel* lblDeceased = nullptr;
    QLabel* lblDOD = nullptr;
    QLineEdit* txtExecutor = nullptr;
    QLineEdit* txtDeceased = nullptr;
    QLineEdit* txtDOD = nullptr;
    platform::ui::ControlArray<QLabel> lblDisclaimer{QStringLiteral("lblDisclaimer")};
    QGroupBox* frmExpiration = nullptr;
    QLineEdit* txtExpiration = nullptr;
    QLabel* lblExpiration = nullptr;
    QGroupBox* fraReference = nullptr;
    QLineEdit* txtAppraisalReference = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    // Enter presses Next, Esc Cancel.

private:
    // The next number of the counter into txtCertNo; a file held by another program is said and
    // leaves the box as it was.
    void AssignNextCertificateNumber();
    // lblDisclaimer(0) covers the three identification captions while it shows.
    void SetDisclaimersVisible(bool visible);
    bool OtherTypeChosen() const;
};

} // namespace workflow
