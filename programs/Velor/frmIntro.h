#pragma once

#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace velor {

// The start menu: appraise, maintain the database, about, the support page, and exit back to the
// login list.
class frmIntro : public platform::ui::Form {
    Q_OBJECT
public:
    frmIntro();

    void Load() override;

    void cmdAppraise_Click();
    void cmdDB_Click();
    void cmdAbout_Click();
    void cmdWWW_Click();
    void cmdExit_Click();

    // The stone names of the settings become the name labels of the picture form.
    static void FillStoneNames();

    QPushButton* cmdAppraise = nullptr;
    QLabel* pnlAppraiser = nullptr;
    QPushButton* cmdDB = nullptr;
    QLabel* pnlDB = nullptr;
    QPushButton* cmdAbout = nullptr;
    QPushButton* cmdWWW = nullptr;
    QPushButton* cmdExit = nullptr;
    QLabel* lblVersion_Number = nullptr;
};

// The disk checks of the Appraise sequence. Tests put a disk of known size in their place; an empty
// function uses the shell's HasFreeSpace and GetFileLength.
struct AppraiseDiskChecks {
    std::function<bool(const QString& path, int32_t bytes)> hasFreeSpace;
    std::function<int32_t(const QString& path)> fileLength;
};
AppraiseDiskChecks SetAppraiseDiskChecks(AppraiseDiskChecks checks); // returns the ones it replaces

inline constexpr int32_t kAppraiseFreeSpaceBytes = 1000000;     // less free: "Spc1"
inline constexpr int32_t kAppraiseDatabaseLimitBytes = 900000000; // larger: "Spc2"

} // namespace velor
