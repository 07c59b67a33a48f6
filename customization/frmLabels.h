#pragma once

#include "customization/LabelsRules.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace customization {

// The labels printed on a certificate before each value, one box per label on the tab of its subject,
// edited in memory; the defaults can be restored for the shown tab or for all.
class frmLabels : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmLabels");

    frmLabels();

    void Load() override;

    void LoadLabelsForm();
    bool LabelsChanged() const;
    void StoreLabelsForm();

    void cmdTab_Click(int tab);
    void cmdRestoreWindow_Click();
    void cmdRestoreAll_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    // The box texts by label index.
    std::vector<QString> BoxTexts() const;

    QLabel* lblHeading = nullptr;
    QTabWidget* cmdTab = nullptr;
    platform::ui::ControlArray<QWidget> fraTab{QStringLiteral("fraTab")};
    platform::ui::ControlArray<QLineEdit> txtLabel{QStringLiteral("txtLabel")};
    platform::ui::ControlArray<QLabel> lblLabel{QStringLiteral("lblLabel")};
    QPushButton* cmdRestoreWindow = nullptr;
    QPushButton* cmdRestoreAll = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;

private:
    // Boxes of the tab (all tabs for -1) take their default texts.
    void RestoreDefaults(int tab);

    int shownTab_ = 0;
};

} // namespace customization
