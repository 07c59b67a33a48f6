#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/DiamondAttributes.h"

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace platform::ui {
class OptionGroup;
}

namespace stones {

class GradeScaleRow;

// The attributes step of a diamond: clarity and colour on the scales of the grading system in force,
// culet, fluorescence, polish and symmetry with their "other..." texts, and a description. Next goes on to
// the cut grade for one round stone, else to the enhancements.
class frmDiamond : public platform::ui::Form {
    Q_OBJECT
public:
    static constexpr const char* kFormName = "frmDiamond";

    frmDiamond();

    void Load() override;

    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QLabel* picStone = nullptr;
    QLabel* lblStone = nullptr;
    QLabel* picShape = nullptr;
    QLabel* lblShape = nullptr;
    QGroupBox* fraClarity = nullptr;
    QGroupBox* fraColor = nullptr;
    GradeScaleRow* lblClarity = nullptr; // cells lblClarity_i
    GradeScaleRow* lblColor = nullptr;   // cells lblColor_i
    QGroupBox* raCulet = nullptr;
    QGroupBox* fraFluorescence = nullptr;
    QGroupBox* fraPolish = nullptr;
    QGroupBox* fraSymmetry = nullptr;
    platform::ui::OptionGroup* btnCulet = nullptr;
    platform::ui::OptionGroup* btnFluorescence = nullptr;
    platform::ui::OptionGroup* btnPolish = nullptr;
    platform::ui::OptionGroup* btnSymmetry = nullptr;
    QLineEdit* txtCulet = nullptr;
    QLineEdit* txtFluorescence = nullptr;
    QLineEdit* txtPolish = nullptr;
    QLineEdit* txtSymmetry = nullptr;
    QGroupBox* fraDesc = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdInstrument = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    // Form state: the marked cells and the current option of each group (-1 none).
    int16_t numCurClarity = -1;
    int16_t numCurColor = -1;
    int16_t numLastColorCell = -1;
    int16_t numCurCulet = -1;
    int16_t numCurFluorescence = -1;
    int16_t numCurPolish = -1;
    int16_t numCurSymmetry = -1;

    void LoadData();
    bool IsDataChanged();
    bool ValidateData();
    void SaveData();

    void lblClarity_Click(int16_t index);
    void lblColor_Click(int16_t index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdInstrument_Click();

private:
    struct Group {
        DiamondGroup group;
        platform::ui::OptionGroup* options;
        QLineEdit* text;
        int16_t* current;
    };
    std::array<Group, kDiamondGroupCount> groups() const;
    QGroupBox* buildGroup(DiamondGroup group, int left, int top, int width, platform::ui::OptionGroup*& options,
                          QLineEdit*& text, int16_t* current);
    void buildScales();
    DiamondAttributes state() const; // the controls as the core sees them

    DiamondAttributes loaded_; // the scales built at load
};

} // namespace stones
