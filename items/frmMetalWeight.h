/*
 * Declares a data entry form that keeps its option choices as index fields beside the widgets and
 * can hand the whole screen over as one MetalWeightEntries value. ValidateData, IsDataChanged and
 * SaveData are the three operations a step editor is made of, and the private Editor() returns
 * such an editor. The widget pointers start null, so methods that read them depend on the form
 * having been built first.
 */
#pragma once

#include "items/MetalRules.h"
#include "platform/ui/Form.h"
#include "stones/StepFormParts.h"

#include <QString>

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace platform::ui {
class OptionGroup;
}

namespace items {

// The metal weight step: quantity, the weight of each item with its unit, whether gems are included,
// length, width, diameter, style, trademarks and the finger size; Next computes the total weight.
class frmMetalWeight : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmMetalWeight");

    frmMetalWeight();

    void Load() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    MetalWeightEntries Entries() const;

    void HScrollFinger_Size_Change();
    void picCalculator_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Each of these four holds the index of the chosen option in its group; -1 is the starting
    // value, before an option has been chosen.
    int16_t numCurWeightUnits = -1;
    int16_t numCurWeightInclGems = -1;
    int16_t numCurLengthUnits = -1;
    int16_t numCurWidthUnits = -1;

    QLabel* lblHeading = nullptr;
    QLabel* lblMetalNam = nullptr;
    QLineEdit* txtQuantity = nullptr;
    QLineEdit* txtGivenWeight = nullptr;
    QGroupBox* fraWeightUnits = nullptr;
    platform::ui::OptionGroup* btnWeightUnits = nullptr;
    QGroupBox* fraWeightInclGems = nullptr;
    platform::ui::OptionGroup* btnWeightInclGems = nullptr;
    QLineEdit* txtLength = nullptr;
    QGroupBox* fraLengthUnits = nullptr;
    platform::ui::OptionGroup* btnLengthUnits = nullptr;
    QLineEdit* txtWidth = nullptr;
    QGroupBox* fraWidthUnits = nullptr;
    platform::ui::OptionGroup* btnWidthUnits = nullptr;
    QLineEdit* txtDiameter = nullptr;
    QLineEdit* txtStyle = nullptr;
    QLineEdit* txtTradeMarks = nullptr;
    QScrollBar* HScrollFinger_Size = nullptr;
    QLabel* lblFinger_Size = nullptr;
    QPushButton* picCalculator = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    stones::StepEditor Editor();
};

} // namespace items
