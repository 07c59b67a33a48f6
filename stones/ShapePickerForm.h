#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/StepFormParts.h"
#include "stones/StoneStepRules.h"

#include <QString>

#include <cstdint>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace stones {

// The two shape pickers: shape buttons in two frames, the "other round..." and "other fancy..." buttons
// with a text box each, and for coloured stones the ten cutting methods. They edit the shape (and
// cutting method) of curGem.
class ShapePickerForm : public platform::ui::Form {
    Q_OBJECT
public:
    struct Design {
        QString formName;
        QString caption;
        QString frame0;
        std::vector<int16_t> shapes0;
        QString frame1;
        std::vector<int16_t> shapes1; // empty for the coloured-stone picker, whose second frame holds
        bool withCutMethod = false;   // the cutting methods
    };
    explicit ShapePickerForm(const Design& design);

    void Load() override;
    void Activate() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();

    void cmdShape_Click(int index);
    void cmdCutMethod_Click(int index);
    void cmdOk_Click();
    StepEditor Editor();
    void cmdCancel_Click();

    int16_t numShapeOption = -1;
    int16_t numCutOption = -1;

    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QLabel* picStone = nullptr;
    QLabel* lblStone = nullptr;
    platform::ui::ControlArray<QGroupBox> fraShape{QStringLiteral("fraShape")};
    platform::ui::ControlArray<QToolButton> cmdShape{QStringLiteral("cmdShape")};
    platform::ui::ControlArray<QLineEdit> txtShape{QStringLiteral("txtShape")};
    platform::ui::ControlArray<QToolButton> cmdCutMethod{QStringLiteral("cmdCutMethod")};
    platform::ui::ControlArray<QLineEdit> txtCutMethod{QStringLiteral("txtCutMethod")};
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The picker's choices as the rules see them.
    ShapeChoice Choice() const;

private:
    bool withCutMethod_;
};

} // namespace stones
