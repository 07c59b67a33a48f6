/*
 * Declares a form that edits one part of the shared watch record. LoadData fills the controls, the
 * click handlers keep the chosen indexes and the optional parts in step, and Editor wraps
 * ValidateData, IsDataChanged and SaveData for the code that accepts or cancels the page. The
 * checkbox and label arrays are indexed by option number, not by screen position.
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/StepFormParts.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform::ui {
class OptionGroup;
}

namespace items {

// Page 2 of a watch's attributes (curWatch): dial colour, numbering, band with the buckle, strap colour.
class frmWatchColors : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmWatchColors");

    frmWatchColors();

    void Load() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    // The callbacks in the result hold a pointer to this form, so they must not be used after it
    // is destroyed.
    stones::StepEditor Editor();

    void chkBand_Click(int index);
    void lblDialColor_Click(int index, bool twice);
    void lblStrapColor_Click(int index, bool twice);
    void cmdOk_Click();
    void cmdCancel_Click();

    // -1 means that no colour is chosen. The option groups are given the address of these fields,
    // so a choice can change them without a call to the form.
    int16_t numCurDialColor = -1;
    int16_t numCurStrapColor = -1;

    QGroupBox* fraDialColor = nullptr;
    platform::ui::OptionGroup* btnDialColor = nullptr;
    platform::ui::ControlArray<QLabel> lblDialColor{QStringLiteral("lblDialColor")};
    QLineEdit* txtDialColor = nullptr;
    QGroupBox* fraNumericSystem = nullptr;
    platform::ui::ControlArray<QCheckBox> chkNumericSystem{QStringLiteral("chkNumericSystem")};
    QLineEdit* txtNumericSystem = nullptr;
    QGroupBox* fraBand = nullptr;
    platform::ui::ControlArray<QCheckBox> chkBand{QStringLiteral("chkBand")};
    QLineEdit* txtBand = nullptr;
    QWidget* fraBuckle = nullptr;
    QCheckBox* chkBuckle = nullptr;
    platform::ui::ControlArray<QLabel> lblMetalNote{QStringLiteral("lblMetalNote")};
    QGroupBox* fraStrapColor = nullptr;
    platform::ui::OptionGroup* btnStrapColor = nullptr;
    platform::ui::ControlArray<QLabel> lblStrapColor{QStringLiteral("lblStrapColor")};
    QLineEdit* txtStrapColor = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace items
