#pragma once

// The Database Maintenance window: compact, repair, backup, append, import, delete duplicates and delete
// all, each behind its question; the work is done by the operations of DatabaseOperations.h and Backup.h.

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class QLabel;
class QPushButton;

namespace maintenance {

class frmDB : public platform::ui::Form {
public:
    frmDB();

    void Load() override;

    void cmdCompact_Click();
    void cmdRepair_Click();
    void cmdBackup_Click();
    void cmdAppend_Click(int index); // 0 Append, 1 Import
    void cmdDeleteDups_Click();
    void cmdDeleteAll_Click();
    void cmdNext_Click();
    // Bound to no control.
    void ShowNotAvailableMessage();

    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QLabel* pnlDB = nullptr;
    QPushButton* cmdCompact = nullptr;
    QPushButton* cmdRepair = nullptr;
    QPushButton* cmdBackup = nullptr;
    platform::ui::ControlArray<QPushButton> cmdAppend{QStringLiteral("cmdAppend")};
    QPushButton* cmdDeleteDups = nullptr;
    QPushButton* cmdDeleteAll = nullptr;
    QPushButton* cmdNext = nullptr;
};

} // namespace maintenance
