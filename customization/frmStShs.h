#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace customization {

// The names of the jewellery types, stone shapes and stone kinds, each in a box at its code's index,
// with the program's default name beside it.
class frmStShs : public platform::ui::Form {
    Q_OBJECT
public:
    frmStShs();

    void Load() override;

    void LoadListsForm();
    int16_t ListsChanged() const;
    void StoreListsForm();

    void cmdTab_Click();
    void cmdRestoreWindow_Click();
    void cmdRestoreAll_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    int CurrentTab() const { return currentTab_; }

    QLabel* lblHeading = nullptr;
    QTabWidget* cmdTab = nullptr;
    platform::ui::ControlArray<QWidget> fraTab1{QStringLiteral("fraTab1")};
    platform::ui::ControlArray<QLineEdit> txtJewelry{QStringLiteral("txtJewelry")};
    platform::ui::ControlArray<QLabel> lblJewelry{QStringLiteral("lblJewelry")};
    platform::ui::ControlArray<QLineEdit> txtShape{QStringLiteral("txtShape")};
    platform::ui::ControlArray<QLabel> lblShape{QStringLiteral("lblShape")};
    platform::ui::ControlArray<QLineEdit> txtStone{QStringLiteral("txtStone")};
    platform::ui::ControlArray<QLabel> lblStone{QStringLiteral("lblStone")};
    QLabel* lblRestore = nullptr;
    QPushButton* cmdRestoreWindow = nullptr;
    QPushButton* cmdRestoreAll = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;

private:
    // Default names into the boxes of that tab (all tabs for -1), within each list's count.
    void RestoreDefaults(int tab);

    int currentTab_ = 0;
};

} // namespace customization
