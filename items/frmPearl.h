/*
 * Declares the form for the attributes of pearls, where each option group comes with a text box
 * for an other answer and an index field for the choice. The click handlers update the controls at
 * once, while Entries takes a snapshot of the whole screen for the change test, the checks and the
 * save.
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
class QPlainTextEdit;
class QPushButton;

namespace platform::ui {
class OptionGroup;
}

namespace items {

// The pearl attributes step: shape (and circled), colour on its swatches, luster, blemish, nacre,
// matching, orient, the enhancements found and a description.
class frmPearl : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmPearl");

    frmPearl();

    void Load() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    PearlEntries Entries() const;

    void lblColor_Click(int16_t index);
    void lblColor_DblClick(int16_t index);
    void chkEnhancement_Click(int index);
    void cmdInstrument_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // These seven fields, not the radio buttons, are what Entries reads; -1 means that no option
    // is chosen. The option groups are given their addresses, so they need to stay members of the
    // form.
    int16_t numCurShape = -1;
    int16_t numCurColor = -1;
    int16_t numCurLuster = -1;
    int16_t numCurSurface = -1;
    int16_t numCurNacre = -1;
    int16_t numCurMatching = -1;
    int16_t numCurOrient = -1;

    QLabel* lblHeading = nullptr;
    QGroupBox* fraShape = nullptr;
    platform::ui::OptionGroup* btnShape = nullptr;
    QLineEdit* txtShape = nullptr;
    QCheckBox* chkCircled = nullptr;
    QGroupBox* fraColor = nullptr;
    platform::ui::OptionGroup* btnColor = nullptr;
    // Indexed by colour, as the buttons of btnColor are, and not by row on the screen.
    platform::ui::ControlArray<QLabel> lblColor{QStringLiteral("lblColor")};
    QLineEdit* txtColor = nullptr;
    QGroupBox* fraLuster = nullptr;
    platform::ui::OptionGroup* btnLuster = nullptr;
    QLineEdit* txtLuster = nullptr;
    QGroupBox* fraSurface = nullptr;
    platform::ui::OptionGroup* btnSurface = nullptr;
    QLineEdit* txtSurface = nullptr;
    QGroupBox* fraNacre = nullptr;
    platform::ui::OptionGroup* btnNacre = nullptr;
    QLineEdit* txtNacre = nullptr;
    QGroupBox* fraMatching = nullptr;
    platform::ui::OptionGroup* btnMatching = nullptr;
    QLineEdit* txtMatching = nullptr;
    QGroupBox* fraOrient = nullptr;
    platform::ui::OptionGroup* btnOrient = nullptr;
    QLineEdit* txtOrient = nullptr;
    QGroupBox* fraEnhancement = nullptr;
    platform::ui::ControlArray<QCheckBox> chkEnhancement{QStringLiteral("chkEnhancement")};
    QLineEdit* txtEnhancement = nullptr;
    QGroupBox* fraDesc = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdInstrument = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    stones::StepEditor Editor();
    void showColorOther();
    // True only while LoadData fills the controls, so that a tick it sets does not move the focus.
    bool loading_ = false;
};

} // namespace items
