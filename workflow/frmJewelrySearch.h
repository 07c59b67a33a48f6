#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "workflow/JewelrySearch.h"

#include <QString>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class OptionGroup;
}

namespace workflow {

// The advanced search over past appraisals: the criteria, their checks, and the search that opens
// rsJewelryList and hands it to the results form "frmListSearch" (numReportMode 1). The form writes
// nothing; the report program opens it by the same name and lists the same selection.
class frmJewelrySearch : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmJewelrySearch");

    frmJewelrySearch();

    void Load() override;

    void cmdFind_Click(int index); // 0 Search, 1 Show Workflow Queue
    void cmdCancel_Click();
    void btnTime_Click(int16_t index);
    void btnTime_DblClick(int16_t index);

    // The criteria as they stand on the form.
    SearchCriteria Criteria() const;
    // Checks and counts the criteria; on failure the warning is shown and the box at fault has the
    // focus. Sets numFromDate and numToDate.
    bool ValidateSearchCriteria();
    // Opens the list (the criteria's filter for 0, the workflow queue for 1) and the results form.
    void RunJewelrySearch(int index);
    QWidget* SearchBoxControl(SearchBox box) const;

    // Form state.
    double numToday = 0;
    int16_t numTimeIndex = -1;
    int16_t numAppraisalTypeIndex = -1;
    int16_t numJewelryIndex = -1;
    int16_t numWorkflowIndex = -1;
    double numFromDate = 0;
    double numToDate = 0;

    // Controls.
    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QLabel* lblToday = nullptr;
    QGroupBox* fraDescription = nullptr;
    platform::ui::ControlArray<QLineEdit> txtDesc{QStringLiteral("txtDesc")};
    QGroupBox* fraCertificate = nullptr;
    QLineEdit* txtCertNo = nullptr;
    QGroupBox* fraOptional = nullptr;
    platform::ui::ControlArray<QLabel> lblCurrency{QStringLiteral("lblCurrency")};
    QLineEdit* txtFromVal = nullptr;
    QLineEdit* txtToVal = nullptr;
    QGroupBox* fraManufacturer = nullptr;
    QLineEdit* txtManufacturerCode = nullptr;
    QGroupBox* Frame1 = nullptr;
    platform::ui::ControlArray<QLineEdit> txtHiddenNotes{QStringLiteral("txtHiddenNotes")};
    QGroupBox* Frame2 = nullptr;
    platform::ui::ControlArray<QLineEdit> txtChangeLog{QStringLiteral("txtChangeLog")};
    QGroupBox* Frame3 = nullptr;
    QLineEdit* txtAppraiserName = nullptr;
    QGroupBox* fraAppraisalType = nullptr;
    platform::ui::OptionGroup* btnAppraisalType = nullptr;
    QLineEdit* txtAppraisalType = nullptr;
    QGroupBox* fraJewelry = nullptr;
    platform::ui::OptionGroup* btnJewelry = nullptr;
    QComboBox* txtJewelry = nullptr;
    QGroupBox* fraDateTime = nullptr;
    QGroupBox* fraTime = nullptr;
    platform::ui::OptionGroup* btnTime = nullptr;
    QLineEdit* txtperiod = nullptr;
    QGroupBox* fraDate = nullptr;
    QLineEdit* txtFromYY = nullptr;
    QLineEdit* txtFromMM = nullptr;
    QLineEdit* txtFromDD = nullptr;
    QLineEdit* txtToYY = nullptr;
    QLineEdit* txtToMM = nullptr;
    QLineEdit* txtToDD = nullptr;
    QGroupBox* fraWorkflow = nullptr;
    platform::ui::OptionGroup* btnWorkflow = nullptr;
    QLineEdit* txtWorkflow = nullptr;
    platform::ui::ControlArray<QPushButton> cmdFind{QStringLiteral("cmdFind")};
    QPushButton* cmdCancel = nullptr;
    platform::ui::ControlArray<QLabel> lblDisclaimer{QStringLiteral("lblDisclaimer")};
};

} // namespace workflow
