#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

class QLabel;

namespace appshell {

// The welcome window: the product, the version, the owner, and the traffic lights that run
// while the main window starts.
class frmVelorWelcome : public platform::ui::Form {
    Q_OBJECT
public:
    frmVelorWelcome();

    static constexpr int kWidth = 7575;  // twips
    static constexpr int kHeight = 4770; // twips

    void Load() override;
    void Activate() override; // the first activation runs StartSequence
    void Unload() override;

    // Red, yellow, green; then the welcome window goes and the program's start routine runs.
    void StartSequence();

    void Label0_Click(int index);

    platform::ui::ControlArray<QLabel> picVelor{QStringLiteral("picVelor")}; // 1, 2, 3
    QLabel* picRed = nullptr;
    QLabel* picYellow = nullptr;
    QLabel* picGreen = nullptr;
    QLabel* lblVersion_Number = nullptr;
    QLabel* picOwnerName = nullptr;
    QLabel* picOwnerCompany = nullptr;
    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")}; // 0 to 4

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool sequenceStarted_ = false;
};

// The welcome picture the command line chooses: "P" 3, "S" 2, anything else 1 (whole text, with case).
int WelcomePictureIndex(const QString& commandLine);

// The program's welcome window: the instance while it lives, nullptr before and after.
frmVelorWelcome* VelorWelcome();
frmVelorWelcome* CreateVelorWelcome();

} // namespace appshell
