/*
 * Declares the form on which the pearls' details are shown, edited and checked. Its widgets,
 * control arrays and current choices are public members, so outside code can read and change them
 * without going through a method. The click handlers are public as well and can be called
 * directly, those of the style group with the index of the option concerned.
 */
#pragma once

#include "items/PearlRules.h"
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

namespace platform::ui {
class OptionGroup;
}

namespace items {

// The pearl size step: nature, number and size of the pearls, and for a strand its largest pearl, style,
// the length of each strand with their unit, and its composition.
class frmPearlSize : public platform::ui::Form {
    Q_OBJECT
public:
    // Inline lets the header define the string itself, and the files that include it share one
    // object.
    static inline const QString kFormName = QStringLiteral("frmPearlSize");

    frmPearlSize();

    void Load() override;

    void LoadData();
    void ShowStrandFrames(bool hide);
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    PearlSizeEntries Entries() const;

    void chkStrand_Click();
    void btnStyle_Click(int16_t index);
    void btnStyle_DblClick(int16_t index);
    void cmdOk_Click();
    void cmdCancel_Click();

    // -1 means that nothing is chosen, since 0 is an option index of its own; the length unit
    // starts at 0 and so has no empty state at first.
    int16_t numCurNature = -1;
    int16_t numCurComposition = -1;
    int16_t numCurStyle = -1;
    int16_t numCurLengthUnits = 0;

    QLabel* lblHeading = nullptr;
    QLineEdit* txtQuantity = nullptr;
    QCheckBox* chkStrand = nullptr;
    QLabel* lblSize = nullptr;
    QLineEdit* txtSize = nullptr;
    QWidget* fraSpace = nullptr;
    QLineEdit* txtMaxSize = nullptr;
    QGroupBox* fraNature = nullptr;
    platform::ui::OptionGroup* btnNature = nullptr;
    QLineEdit* txtNature = nullptr;
    QGroupBox* fraStyle = nullptr;
    platform::ui::OptionGroup* btnStyle = nullptr;
    QLineEdit* txtStyle = nullptr;
    platform::ui::OptionGroup* btnLengthUnits = nullptr;
    platform::ui::ControlArray<QLineEdit> txtLength{QStringLiteral("txtLength")};
    platform::ui::ControlArray<QLabel> lblLength{QStringLiteral("lblLength")};
    QGroupBox* fraComposition = nullptr;
    platform::ui::OptionGroup* btnComposition = nullptr;
    QLineEdit* txtComposition = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;

private:
    stones::StepEditor Editor();
    bool loading_ = false;
};

} // namespace items
