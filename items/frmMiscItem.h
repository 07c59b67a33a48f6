/*
 * Declares a small form that edits a quantity and a description, with Load filling the controls
 * and Editor bundling the check, change and save methods for the step buttons.
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/StepFormParts.h"

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace items {

// Both limits count characters: three digits let the quantity reach 999 at most.
inline constexpr int kMiscQuantityMaxLength = 3;
inline constexpr int kMiscDescriptionMaxLength = 2000;

// The attributes step of an other item: how many, and what it is (curMisc).
class frmMiscItem : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmMiscItem");

    frmMiscItem();

    void Load() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    stones::StepEditor Editor();

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdInstrument_Click();

    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QLineEdit* txtQuantity = nullptr;
    QPushButton* cmdInstrument = nullptr;
    QGroupBox* fraDesc = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace items
