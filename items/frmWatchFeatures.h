/*
 * Declares a Qt form that holds one page of watch data as widgets plus a number for the mechanism
 * chosen. Loading, comparing, checking and saving are separate methods, and Editor() hands out a
 * StepEditor, the same shape the first page uses to drive its Next and Cancel buttons.
 */
#pragma once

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
class QWidget;

namespace platform::ui {
class OptionGroup;
}

namespace items {

// Page 3 of a watch's attributes (curWatch): mechanism and jewels, features, where diamonds and coloured
// stones are set, a description and the instruments; its Next ends the three pages.
class frmWatchFeatures : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmWatchFeatures");

    frmWatchFeatures();

    void Load() override;

    void LoadData();
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    stones::StepEditor Editor();

    void btnMechanism_Click(int16_t index);
    void btnMechanism_DblClick(int16_t index);
    void HScrollJewels_Change(int value);
    void cmdInstrument_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    // -1 stands for no mechanism chosen yet; the first page uses the same mark and takes a
    // negative number as no choice.
    int16_t numCurMechanism = -1;

    // The pointers are null until the widgets are built, so nothing may use them earlier. The
    // class declares no destructor that frees them: a Qt widget goes with its parent.
    QGroupBox* fraMechanism = nullptr;
    platform::ui::OptionGroup* btnMechanism = nullptr;
    QLineEdit* txtMechanism = nullptr;
    QWidget* fraJewels = nullptr;
    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QScrollBar* HScrollJewels = nullptr;
    QLabel* lblJewels = nullptr;
    QGroupBox* fraFeatures = nullptr;
    platform::ui::ControlArray<QCheckBox> chkFeature{QStringLiteral("chkFeature")};
    QLineEdit* txtFeature = nullptr;
    QGroupBox* fraDiamonds = nullptr;
    platform::ui::ControlArray<QCheckBox> chkDiamond{QStringLiteral("chkDiamond")};
    QLineEdit* txtDiamond = nullptr;
    QGroupBox* fraGemstomes = nullptr;
    platform::ui::ControlArray<QCheckBox> chkGemstone{QStringLiteral("chkGemstone")};
    QLineEdit* txtGemstone = nullptr;
    QGroupBox* fraDesc = nullptr;
    QPlainTextEdit* txtDesc = nullptr;
    QPushButton* cmdInstrument = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdCancel = nullptr;
};

} // namespace items
