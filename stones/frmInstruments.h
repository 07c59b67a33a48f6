#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/EnhancementRules.h"
#include "stones/StepFormParts.h"

#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace stones {

// The instruments used to examine the current appraisal (curJewelry's list, shared by all its
// components), opened as a side form from the steps that offer it.
class frmInstruments : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmInstruments");

    frmInstruments();

    void Load() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    InstrumentChoices Choices() const;

    void chkInstrument_Click(int index);
    void cmdSelect_Click(int index);
    void cmdOk_Click();
    StepEditor Editor();
    void cmdCancel_Click();

    platform::ui::ControlArray<QLabel> lblDisclaimer{QStringLiteral("lblDisclaimer")};
    QGroupBox* fraInstrument = nullptr;
    platform::ui::ControlArray<QCheckBox> chkInstrument{QStringLiteral("chkInstrument")};
    QLineEdit* txtInstrument = nullptr;
    platform::ui::ControlArray<QPushButton> cmdSelect{QStringLiteral("cmdSelect")};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace stones
