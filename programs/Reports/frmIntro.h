#pragma once

#include "platform/ui/Form.h"

class QPushButton;
class QLabel;

namespace reports {

// The report program's start menu: selection by client or by the advanced search, about, and exit
// back to the login list.
class frmIntro : public platform::ui::Form {
    Q_OBJECT
public:
    frmIntro();

    void Load() override;

    void cmdClient_Click();
    void cmdJewelry_Click();
    void cmdAbout_Click();
    void cmdExit_Click();

    QPushButton* cmdClient = nullptr;
    QPushButton* cmdJewelry = nullptr;
    QPushButton* cmdAbout = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblVersion_Number = nullptr;

private:
    // Settings, disk space and the appraisal database, then the selection form by name.
    void OpenSelection(const QString& formName);
};

inline constexpr int32_t kReportFreeSpaceBytes = 1000000; // less free: "Spc1"

} // namespace reports
