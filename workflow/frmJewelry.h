/*
 * Declares the form that edits the general data of one jewelry item. The control pointers start as
 * null and are set by the constructor, so the other methods need a fully built form. Load copies
 * curJewelry into the controls, the click handlers change the two index fields, and the record
 * itself changes only in StoreJewelryForm, which Next calls after validation.
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "workflow/OptionCaptions.h"

#include <QString>

#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace platform::ui {
class OptionGroup;
}

namespace workflow {

// The second step of an item: jewellery type, manufacturer code, description with the phrase library,
// workflow mark, the appraiser's notes and the change log (shown only). Edits curJewelry only.
class frmJewelry : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmJewelry");
    static constexpr int kTypeButtonCount = 8;
    static constexpr int16_t kOtherType = 7;
    static constexpr int kWorkflowCount = kWorkflowStates;
    static constexpr int16_t kOtherWorkflow = kOtherWorkflowState;

    frmJewelry();

    void Load() override;

    void LoadJewelryForm();
    void SetJewelTypeCaptions();
    bool JewelryFormChanged() const;
    bool ValidateJewelryForm();
    void StoreJewelryForm();

    void pnlJewel_Click(int index);
    void cmdInsert_Click();
    void cmdShow_Click();
    void fraHistory_Click();
    void cmdCancel_Click();
    void cmdOK_Click();

    // Index of the chosen type button, or -1 for none. Change it through pnlJewel_Click, which
    // keeps the button's look and the combo box in step.
    int16_t numJewelIndex = -1;
    // Index of the chosen workflow option, or -1 for none; btnWorkflow is given its address.
    int16_t numWorkflowIndex = -1;

    QLabel* lblHeading = nullptr;
    QLabel* lblClient = nullptr;
    platform::ui::ControlArray<QLabel> lblProcess_Mode{QStringLiteral("lblProcess_Mode")};
    platform::ui::ControlArray<QToolButton> pnlJewel{QStringLiteral("pnlJewel")};
    QComboBox* txtJewel = nullptr;
    QLineEdit* txtJewelry_Code = nullptr;
    QGroupBox* fraDesc = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QGroupBox* fraNoPrint = nullptr;
    QPushButton* cmdInsert = nullptr;
    QListWidget* lstInsert = nullptr;
    QGroupBox* fraWorkflow = nullptr;
    platform::ui::OptionGroup* btnWorkflow = nullptr;
    QLineEdit* txtWorkflow = nullptr;
    QPushButton* cmdShow = nullptr;
    QGroupBox* fraHistory = nullptr;
    QPlainTextEdit* txtHiddenNotes = nullptr;
    QPlainTextEdit* txtChangeLog = nullptr;
    QLineEdit* txtSpellCheckMe = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    // Enter presses Next (the multi-line boxes keep it for new lines), Esc Cancel.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Goes by the fixed index, so the button at kOtherType must be the one tagged "other".
    bool OtherTypeChosen() const { return numJewelIndex == kOtherType; }
    bool OtherWorkflowChosen() const;
    QString JewelText() const;
};

} // namespace workflow
