/*
 * Declares the form that edits the treatments and optical effects of the current stone. Load
 * prepares the page through LoadData, and Choices turns the controls and the four option numbers
 * back into one value for the check, change and save methods. Those three reach the shared step
 * code bundled by Editor.
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/EnhancementRules.h"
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

namespace stones {

// A page of the Attributes step: the treatments of curGem, the treatment colour, and by stone kind
// the bow-tie effect, tone and saturation (diamonds) or the phenomena (coloured stones).
class frmEnhance : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmEnhance");
    static constexpr int kDesignHelpTopic = 5104;

    frmEnhance();

    void Load() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    EnhanceChoices Choices() const;

    void chkEnhancement_Click(int index);
    void cmdOk_Click();
    StepEditor Editor();
    void cmdCancel_Click();

    // The constructor gives the addresses of these four numbers to the option groups, and Choices
    // reads them instead of asking the buttons. -1 means no option is chosen.
    int16_t numColorOption = -1;
    int16_t numBowTieOption = -1;
    int16_t numPhenomenaOption = -1;
    int16_t numToneSatOption = -1;
    // Holds the design topic only until Load replaces it with the one for the stone kind.
    int HelpContextID = kDesignHelpTopic;

    platform::ui::ControlArray<QLabel> lblDisclaimer{QStringLiteral("lblDisclaimer")};
    // The widgets belong to their Qt parents and go with the form, so these pointers are not to be
    // deleted by hand.
    QGroupBox* fraEnhancement = nullptr;
    platform::ui::ControlArray<QCheckBox> chkEnhancement{QStringLiteral("chkEnhancement")};
    QLineEdit* txtEnhancement = nullptr;
    QGroupBox* fraColor = nullptr;
    platform::ui::OptionGroup* btnColor = nullptr;
    platform::ui::ControlArray<QLabel> lblColor{QStringLiteral("lblColor")};
    QLineEdit* txtColor = nullptr;
    QGroupBox* fraBowTie = nullptr;
    platform::ui::OptionGroup* btnBowTie = nullptr;
    QLineEdit* txtBowTie = nullptr;
    QGroupBox* fraPhenomena = nullptr;
    platform::ui::OptionGroup* btnPhenomena = nullptr;
    QLineEdit* txtPhenomena = nullptr;
    QGroupBox* fraToneSat = nullptr;
    platform::ui::OptionGroup* btnToneSat = nullptr;
    QLineEdit* txtToneSat = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    void lblColor_Click(int16_t index);
    void lblColor_DblClick(int16_t index);
};

} // namespace stones
