/*
 * Declares the form behind the first step of entering a watch. Its working state is split between
 * the numCur numbers, which hold the option chosen in each group, and the widgets, which hold the
 * rest; both have to agree before SaveData copies them out. Load only calls LoadData, and the two
 * command buttons reach the data methods through Editor().
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/StepFormParts.h"

#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class OptionGroup;
}

namespace items {

// Page 1 of a watch's attributes (curWatch): type and cover, brand, model and serial, size or gender
// with the diameter, display, case shape, crystal and the number of watches.
class frmWatched : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmWatched");

    frmWatched();

    void Load() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    stones::StepEditor Editor();

    void btnType_Click(int16_t index);
    void btnType_DblClick(int16_t index);
    void cmdOk_Click();
    void cmdCancel_Click();

    // Each number is the index of the chosen option, counted from 0, and -1 means none; validation
    // relies on testing for below zero.
    int16_t numCurType = -1;
    // Keeps its value while the cover panel is hidden, so read it together with fraWithCover.
    int16_t numCurCover = -1;
    int16_t numCurSizeGender = -1;
    int16_t numCurShape = -1;
    int16_t numCurCrystal = -1;

    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QLineEdit* txtQuantity = nullptr;
    QGroupBox* fraType = nullptr;
    platform::ui::OptionGroup* btnType = nullptr;
    QLineEdit* txtType = nullptr;
    QWidget* fraWithCover = nullptr;
    platform::ui::OptionGroup* btnCover = nullptr;
    QGroupBox* fraBrand = nullptr;
    QComboBox* lstBrand = nullptr;
    QLineEdit* txtModel = nullptr;
    QLineEdit* txtSerial = nullptr;
    QGroupBox* fraSizeGender = nullptr;
    platform::ui::OptionGroup* btnSizeGender = nullptr;
    QLineEdit* txtSizeGender = nullptr;
    QLineEdit* txtDiameter = nullptr;
    QGroupBox* fraDisplay = nullptr;
    // Several boxes may be ticked at once, so there is no numCur number for the display: the ticks
    // themselves are the state.
    platform::ui::ControlArray<QCheckBox> chkDisplay{QStringLiteral("chkDisplay")};
    QLineEdit* txtDisplay = nullptr;
    QGroupBox* fraShape = nullptr;
    platform::ui::OptionGroup* btnShape = nullptr;
    QLineEdit* txtShape = nullptr;
    QGroupBox* fraCrystal = nullptr;
    platform::ui::OptionGroup* btnCrystal = nullptr;
    QLineEdit* txtCrystal = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace items
