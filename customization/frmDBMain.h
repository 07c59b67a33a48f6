#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class QLabel;
class QPushButton;

namespace customization {

// The database window of the customization program: the location of the databases, saving and switching
// settings copies, and the backup of the data folder.
class frmDBMain : public platform::ui::Form {
    Q_OBJECT
public:
    frmDBMain();

    void Activate() override; // the data folder

    // 0 Location, 1 Save, 2 Switch, 3 Finish, 4 Backup.
    void cmdCommon_Click(int index);

    platform::ui::ControlArray<QPushButton> cmdCommon{QStringLiteral("cmdCommon")};
    platform::ui::ControlArray<QLabel> lblCommon{QStringLiteral("lblCommon")};
    QLabel* lblDB = nullptr;
    QLabel* pnlDB = nullptr;
};

} // namespace customization
