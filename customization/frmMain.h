#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QPushButton;

namespace customization {

// The setup menu: each button opens an editor of the settings in memory, Print shows the sample
// certificate with them, Finish writes every setting (when an editor changed something) and Cancel
// leaves without writing.
class frmMain : public platform::ui::Form {
    Q_OBJECT
public:
    frmMain();

    void Load() override;
    void Activate() override; // an editor that closed with OK and changed data marks the settings changed

    void cmdCommon_Click(int index);
    void cmdCancel_Click();

    // The form the button of that index opens ("" for Finish).
    static QString EditorFormName(int index);
    static constexpr int kFinish = 7;
    static constexpr int kPrint = 6;

    bool SettingsChanged() const { return settingsChanged_; }

    platform::ui::ControlArray<QPushButton> cmdCommon{QStringLiteral("cmdCommon")}; // 0 to 10
    platform::ui::ControlArray<QLabel> lblCommon{QStringLiteral("lblCommon")};      // the description beside each
    QPushButton* cmdCancel = nullptr;
    QLabel* lblMini_Maxi = nullptr;

private:
    bool firstActivation_ = true;
    bool settingsChanged_ = false;
};

} // namespace customization
