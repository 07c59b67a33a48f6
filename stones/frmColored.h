/*
 * Declares the form that edits a stone's attributes as a set of index fields, one per choice
 * group, next to the widgets that show them. Load fills both from the current record, the click
 * handlers and option groups change them, and cmdOK_Click checks them and writes them back. The
 * table in the source file reaches the group, box and index members by pointer to member, so these
 * must keep matching types.
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/ColoredAttributes.h"

#include <QString>

#include <cstdint>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class OptionGroup;
}

namespace stones {

class ClickLabel;

// The attributes step of a coloured stone: nature, symmetry, two colours, intensity, transparency, tone,
// clarity type, a clarity grade on a scale of 13 cells and a description. Edits curGem only, and stamps
// the settings' grading system on curJewelry when it stores a change.
class frmColored : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmColored");
    static constexpr int kClarityFrameWidth = 7455; // twips
    // Left edge of cell 0 in twips, from which the rest of the scale is laid out.
    static constexpr int kClarityFirstLeft = 120;
    static constexpr int kOtherTextLength = 50;
    static constexpr int kDescLength = 2000;
    static constexpr int kDescHeight = 2100; // twips, the most the description box takes

    frmColored();

    void Load() override;

    void LoadData();
    // Needs cell 0, which the constructor places, and clears any mark on the scale.
    void BuildClarityScale();
    void ToggleClarityCell(int16_t cell);
    // Compares with curGem, so it is meaningful only after LoadData and before SaveData.
    bool IsDataChanged() const;
    // May open questions and warnings and move the focus; false means the user has to stay on the
    // form.
    bool ValidateData();
    void SaveData();

    void lblColor_Click(int16_t index);
    void lblColor_DblClick(int16_t index);
    void lblClarity_Click(int16_t cell);
    void lblClarity_DblClick(int16_t cell);
    void cmdInstrument_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Chosen index per group (-1 none) and the chosen clarity cell.
    int16_t numNatureIndex = -1;
    // The option groups hold the addresses of these fields and update them, so they must remain
    // plain members of the same type.
    int16_t numSymmetryIndex = -1;
    int16_t numColorIndex = -1;
    int16_t numColor2Index = -1;
    int16_t numIntensityIndex = -1;
    int16_t numTransparencyIndex = -1;
    int16_t numToneIndex = -1;
    int16_t numClarityTypeIndex = -1;
    // Has no option group behind it. It must name the cell now marked on the scale, because the
    // next toggle uses it to remove that mark.
    int16_t numClarityCell = -1;

    QLabel* lblHeading = nullptr;
    QLabel* picStone = nullptr;
    QLabel* lblStone = nullptr;
    QLabel* picShape = nullptr;
    QLabel* lblShape = nullptr;
    QLabel* picCutMethod = nullptr;
    QLabel* lblCutMethod = nullptr;

    QGroupBox* fraNature = nullptr;
    platform::ui::OptionGroup* btnNature = nullptr;
    QLineEdit* txtNature = nullptr;
    QGroupBox* fraSymmetry = nullptr;
    platform::ui::OptionGroup* btnSymmetry = nullptr;
    QLineEdit* txtSymmetry = nullptr;
    QGroupBox* fraColor = nullptr;
    platform::ui::OptionGroup* btnColor = nullptr;
    platform::ui::OptionGroup* btnColor2 = nullptr;
    // Indexed by colour code, the same number as in btnColor and btnColor2.
    platform::ui::ControlArray<ClickLabel> lblColor{QStringLiteral("lblColor")};
    // Holds just the caption of the secondary "other...", under that option's index.
    platform::ui::ControlArray<ClickLabel> lblColor2{QStringLiteral("lblColor2")};
    QLineEdit* txtColor = nullptr;
    QLineEdit* txtColor2 = nullptr;
    QGroupBox* fraIntensity = nullptr;
    platform::ui::OptionGroup* btnIntensity = nullptr;
    QLineEdit* txtIntensity = nullptr;
    QGroupBox* fraTransparency = nullptr;
    platform::ui::OptionGroup* btnTransparency = nullptr;
    QLineEdit* txtTransparency = nullptr;
    QGroupBox* fraTone = nullptr;
    platform::ui::OptionGroup* btnTone = nullptr;
    QLineEdit* txtTone = nullptr;
    QGroupBox* fraClarityType = nullptr;
    platform::ui::OptionGroup* btnClarityType = nullptr;
    QLineEdit* txtClarityType = nullptr;

    QGroupBox* fraClarity = nullptr;
    // Cell 0 is made by the constructor, the others by the first BuildClarityScale.
    platform::ui::ControlArray<ClickLabel> lblClarity{QStringLiteral("lblClarity")};
    platform::ui::ControlArray<QLabel> lblClarityDesc{QStringLiteral("lblClarityDesc")};
    // Separators between the bands, one fewer than lblClarityDesc has.
    platform::ui::ControlArray<QFrame> lnClarityVertical{QStringLiteral("lnClarityVertical")};
    QFrame* lnClarityTop = nullptr;
    QFrame* lnClarityBottom = nullptr;

    QGroupBox* fraDesc = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdInstrument = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    // True only for an option tagged "other", whose text comes from the box; false for -1.
    bool OtherChosen(const platform::ui::OptionGroup* group, int16_t chosen) const;
    // Empty for -1; colorRows selects the colour captions instead of the button's text.
    QString ChosenText(const platform::ui::OptionGroup* group, int16_t chosen, const QLineEdit* other,
                       bool colorRows) const;
    void PlaceHeader();
};

} // namespace stones
