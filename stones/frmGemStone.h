#pragma once

#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;
class QToolButton;

namespace stones {

// The stone step hub: one stone line (curGem) walks Stone (coloured stones only), Shape, Weight,
// Attributes and Price, then Finish. The step chains of the workflow steer the buttons, labels and
// pointer by name; the hub itself only opens the steps and hands the result to the details form.
class frmGemStone : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmGemStone");
    static constexpr int kDesignHelpTopic = 5101; // the diamond topic; coloured stones use the next

    frmGemStone();

    void Load() override;
    void Activate() override;

    void ShowStoneButton();
    void ShowShapeButton();
    void FocusCurrentStep();

    void cmdStone_Click();
    void cmdShape_Click();
    void cmdWeight_Click();
    void cmdAttributes_Click();
    void cmdPrice_Click();
    void cmdNext_Click();
    void cmdCancel_Click();

    bool numFirstActivation = true;
    bool numChanged = false;
    int HelpContextID = kDesignHelpTopic;

    QToolButton* cmdStone = nullptr;
    QToolButton* cmdShape = nullptr;
    QToolButton* cmdWeight = nullptr;
    QToolButton* cmdAttributes = nullptr;
    QToolButton* cmdPrice = nullptr;
    QToolButton* cmdNext = nullptr;
    QLabel* lblStone = nullptr;
    QLabel* lblShape = nullptr;
    QLabel* lblWeight = nullptr;
    QLabel* lblAttributes = nullptr;
    QLabel* lblPrice = nullptr;
    QLabel* lblNext = nullptr;
    QLabel* imgPointer = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void OpenStep(int16_t step);
};

} // namespace stones
