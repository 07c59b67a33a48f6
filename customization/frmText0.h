#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace customization {

// For each of the twelve appraisal types: the limiting conditions, the label of the certificate's value
// line, the suggested renewal period in months and the certificate title.
class frmText0 : public platform::ui::Form {
    Q_OBJECT
public:
    frmText0();

    void Load() override;

    void LoadLimitsForm();
    int16_t LimitsChanged() const;
    int16_t ValidateLimits();
    void StoreLimitsForm();

    void cmdTab_Click();
    void cmdInsert_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    int CurrentTab() const { return currentTab_; }

    QLabel* lblHeading = nullptr;
    QTabWidget* cmdTab = nullptr;
    platform::ui::ControlArray<QPlainTextEdit> txtTab{QStringLiteral("txtTab")};
    platform::ui::ControlArray<QLineEdit> txtLblValue{QStringLiteral("txtLblValue")};
    platform::ui::ControlArray<QLineEdit> txtExpiration{QStringLiteral("txtExpiration")};
    platform::ui::ControlArray<QLineEdit> txtTtlValue{QStringLiteral("txtTtlValue")};
    QLabel* lblInsertHint = nullptr;
    QListWidget* lstInsert = nullptr;
    QPushButton* cmdInsert = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;

private:
    int currentTab_ = 0;
};

} // namespace customization
