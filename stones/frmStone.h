#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QTabBar;
class QToolButton;

namespace stones {

// The stone picker: the kinds of coloured stones on three tabs of 28 picture buttons; a click on a
// kind chooses it for curGem and closes.
class frmStone : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmStone");
    static constexpr int kButtonCount = 28;

    frmStone();

    void Load() override;
    void Activate() override;

    void InitState();
    void FillStoneTab();
    void MarkCurrentStone();
    bool IsDataChanged() const;
    void SaveData();

    void cmdTab_Click(int previousTab);
    void cmdStone_Click(int index);
    void cmdCancel_Click();

    int16_t numLoadedStone = -1;
    int16_t numClickedButton = -1;

    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QTabBar* cmdTab = nullptr;
    QFrame* fraTab = nullptr;
    platform::ui::ControlArray<QToolButton> cmdStone{QStringLiteral("cmdStone")};
    QPushButton* cmdCancel = nullptr;

private:
    int16_t ButtonKind(int index) const; // the kind in the button's Tag, -1 for none
    int shownTab_ = -1;
};

} // namespace stones
