/*
 * Declares the form on which the weight data of the current stone is edited. The controls are
 * public members, and the chosen option of each group is also kept as a number, so code can test a
 * choice without asking the widgets. Input gathers the form's values into one WeightStepInput,
 * which lets computations and checks work on plain values instead of on line edits and sliders.
 * Loading, comparing, validating and saving are separate operations, so a caller can ask whether
 * something changed or is valid without storing it.
 */
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/StoneMeasurements.h"

#include <QString>

#include <cstdint>

// Forward declarations are enough for the pointer members below. Code that calls into these
// widgets or creates them needs the full Qt headers.
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class QWidget;

namespace platform::ui {
class OptionGroup;
}

namespace stones {

// The Weight step of a stone line: quantity, mounted, how the weight is known, the measurements and
// proportions (diamonds), girdle, bulge and curvature, and the line's total weight. Edits curGem only.
class frmGemWeight : public platform::ui::Form {
    Q_OBJECT
public:
    // Being inline, this is one object shared by all translation units that include the header, so
    // the form name is spelled in one place.
    static inline const QString kFormName = QStringLiteral("frmGemWeight");

    frmGemWeight();

    void Load() override;

    // The editor operations; the checks are ValidateData.
    void LoadData();
    // Const, so asking for differences cannot reassign the form's own fields.
    bool IsDataChanged() const;
    bool ValidateData();
    // Returns nothing and so cannot report a refusal to its caller; bad input has to be stopped by
    // ValidateData beforehand.
    void SaveData();

    // Not const, unlike Input: because the depth box may be filled during the call, a
    // WeightStepInput taken before it can differ from one taken after it.
    float ComputeStoneWeight(); // may fill an empty depth with its estimate
    QString FormatTotalWeight();
    void ShowSpecifications(bool hide);

    // The controls as plain values for the computations and checks.
    WeightStepInput Input() const;

    void btnWeight_Click(int16_t index);
    void btnMountedUnmounted_Click(int16_t index);
    void btnActualEstimated_Click(int16_t index);
    void btnPresent_Click(int16_t index);
    void btnGirdleVisible_Click(int16_t index);
    void btnGirdleVisible_DblClick(int16_t index);
    void btnGirdle2_Click(int16_t index);
    void btnGirdle2_DblClick(int16_t index);
    void HScrollGirdle_Change();
    void HScrollBulge_Change();
    void HScrollCurvature_Change();
    void txtQuantity_Change();
    void txtGivenStoneWeight_Change();
    void cmdCompute_Click();
    void cmdDepth_Click();
    void cmdTable_Click();
    void cmdCrownHeight_Click();
    void cmdCrownAngle_Click();
    void cmdPavilionDepth_Click();
    void cmdPavilionAngle_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void picCalculator_Click();

    // Form state: the chosen option of each group, -1 for none.
    int16_t numCurWeightMethod = -1;
    // Compare these fields with 0 or -1 instead of testing them as true or false: -1 counts as
    // true in C++, so a group without a choice would look chosen.
    int16_t numCurMounted = -1;
    int16_t numCurActualEstimated = -1;
    int16_t numCurGirdleVisible = -1;
    int16_t numCurGirdle2 = -1;
    int16_t numCurBulgePresent = -1;

    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    // The widget pointers start as null, so use before creation can be detected. They are plain
    // pointers and delete nothing themselves; a widget needs a Qt parent to be destroyed along
    // with the form.
    QLabel* picStone = nullptr;
    QLabel* lblStone = nullptr;
    QLabel* picShape = nullptr;
    QLabel* lblShape = nullptr;
    QLabel* picCutMethod = nullptr;
    QLabel* lblCutMethod = nullptr;
    QLineEdit* txtQuantity = nullptr;
    QWidget* fraMountedUnmounted = nullptr;
    platform::ui::OptionGroup* btnMountedUnmounted = nullptr;

    QGroupBox* fraTypeOfWeight = nullptr;
    platform::ui::OptionGroup* btnWeight = nullptr;
    QLineEdit* txtGivenStoneWeight = nullptr;
    QLineEdit* txtGivenTotalWeight = nullptr;
    QLabel* txtComputedWeight = nullptr;
    QPushButton* cmdCompute = nullptr;
    QWidget* fraActualEstimated = nullptr;
    platform::ui::OptionGroup* btnActualEstimated = nullptr;
    QLabel* lblWeight = nullptr;
    QLabel* lblTotalWeight = nullptr;
    QLabel* txtTotalWeight = nullptr;

    QGroupBox* fraDimensions = nullptr;
    QLabel* lblLength = nullptr;
    QLineEdit* txtLength = nullptr;
    QLabel* lblWidth = nullptr;
    QLineEdit* txtWidth = nullptr;
    QLabel* lblWidth2 = nullptr;
    QLineEdit* txtWidth2 = nullptr;
    QLabel* lblMm2 = nullptr;
    QLabel* lblDepth = nullptr;
    QPushButton* cmdDepth = nullptr;
    QLineEdit* txtDepth = nullptr;

    QWidget* fraTablePercent = nullptr;
    QLineEdit* txtTable = nullptr;
    QPushButton* cmdTable = nullptr;
    QLineEdit* txtTablePercent = nullptr;
    QLineEdit* txtCrownHeight = nullptr;
    QPushButton* cmdCrownHeight = nullptr;
    QLineEdit* txtCrownHeightPercent = nullptr;
    QPushButton* cmdCrownAngle = nullptr;
    QLineEdit* txtCrownAngle = nullptr;
    QLineEdit* txtPavilionDepth = nullptr;
    QPushButton* cmdPavilionDepth = nullptr;
    QLineEdit* txtPavilionDepthPercent = nullptr;
    QPushButton* cmdPavilionAngle = nullptr;
    QLineEdit* txtPavilionAngle = nullptr;
    QLineEdit* txtStarPercent = nullptr;
    QLineEdit* txtLowerHalfPercent = nullptr;

    QGroupBox* fraGirdle = nullptr;
    platform::ui::OptionGroup* btnGirdleVisible = nullptr;
    QSlider* HScrollGirdle = nullptr;
    QLabel* lblGirdle = nullptr;
    QWidget* fraGirdleText = nullptr;
    platform::ui::OptionGroup* btnGirdle2 = nullptr;
    QLineEdit* txtGirdle2 = nullptr;
    platform::ui::ControlArray<QCheckBox> chkGirdle{QStringLiteral("chkGirdle")};
    QLineEdit* txtGirdleThicknessPercent = nullptr;

    QGroupBox* fraBulge = nullptr;
    platform::ui::OptionGroup* btnPresent = nullptr;
    QWidget* fraBulgePresent = nullptr;
    QSlider* HScrollBulge = nullptr;
    QLabel* lblBulge = nullptr;

    QGroupBox* fraCurvature = nullptr;
    QSlider* HScrollCurvature = nullptr;
    QLabel* lblCurvature = nullptr;

    QLabel* lblReference = nullptr;
    QLineEdit* txtReference = nullptr;
    platform::ui::ControlArray<QLabel> lblDisclaimer{QStringLiteral("lblDisclaimer")};
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* picCalculator = nullptr;

private:
    void SetFocusTo(const QString& controlName);
    void FitToContents();
    // "carats" beside the weight box of the method, and the actual/estimated choice on its row.
    void PlaceWeightLabels(int row);
    QString OptionCaption(const platform::ui::OptionGroup* group, int16_t index) const;
    // The optional keeps a missing estimate apart from an estimate of 0, which a plain float could
    // not do.
    void ShowEstimate(QLineEdit* box, const std::optional<float>& value, const QString& key);

    QGridLayout* weightGrid_ = nullptr;
    bool loading_ = false;
};

} // namespace stones
