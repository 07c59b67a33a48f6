/*
 * Declares a form that edits curMetal through one plain value, MetalEntries. Load calls LoadData
 * to fill the widgets, clicks update the numCur indexes, and Entries reads both back.
 * ValidateData, IsDataChanged and SaveData each start from a fresh Entries, and the private Editor
 * bundles them for the Next and Cancel buttons.
 */
#pragma once

#include "items/MetalRules.h"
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
class QScrollBar;

namespace platform::ui {
class OptionGroup;
}

namespace items {

// The metal attributes step: up to three metals of curMetal, the primary one, tested or stamped, the
// gold colour and purity, condition, finish and manufacturing method, and a description.
class frmMetal : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmMetal");

    frmMetal();

    void Load() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    MetalEntries Entries() const;

    void chkMetal_Click(int index);
    void HScrollPurity_Change();
    void cmdInstrument_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Index of the chosen option in each group, -1 for none. These members, not the radio buttons,
    // are what Entries reads, so a choice made in code must update them too.
    int16_t numCurColor = -1;
    int16_t numCurCondition = -1;
    int16_t numCurFinish = -1;
    int16_t numCurMethod = -1;
    int16_t numCurTestedStamped = -1;
    int16_t numCurPrimaryMetal = -1;

    QLabel* lblHeading = nullptr;
    QGroupBox* fraMetal = nullptr;
    // Indexed by metal, not by screen row; the same index selects the primary button.
    platform::ui::ControlArray<QCheckBox> chkMetal{QStringLiteral("chkMetal")};
    QLineEdit* txtMetal = nullptr;
    QLabel* lblPrimary = nullptr;
    platform::ui::OptionGroup* btnPrimaryMetal = nullptr;
    platform::ui::OptionGroup* btnTestedStamped = nullptr;
    // Hidden unless GoldShown says otherwise; colour and purity keep their values meanwhile.
    QGroupBox* fraGold = nullptr;
    QGroupBox* fraColor = nullptr;
    platform::ui::OptionGroup* btnColor = nullptr;
    QLineEdit* txtColor = nullptr;
    QGroupBox* fraPurity = nullptr;
    QScrollBar* HScrollPurity = nullptr;
    QLabel* lblPurity = nullptr;
    QGroupBox* fraCondition = nullptr;
    platform::ui::OptionGroup* btnCondition = nullptr;
    QLineEdit* txtCondition = nullptr;
    QGroupBox* fraFinish = nullptr;
    platform::ui::OptionGroup* btnFinish = nullptr;
    QLineEdit* txtFinish = nullptr;
    QGroupBox* fraMethod = nullptr;
    platform::ui::OptionGroup* btnMethod = nullptr;
    QLineEdit* txtMethod = nullptr;
    QGroupBox* fraDesc = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdInstrument = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

private:
    // Its callbacks point back to this form, so use the result only while the form lives.
    stones::StepEditor Editor();
};

} // namespace items
