#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/CutGrade.h"
#include "stones/CutRatings.h"

#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;

namespace platform::ui {
class OptionGroup;
}

namespace stones {

class GradeScaleRow;

// The cut grade of a single round diamond: its proportions and finish rated at every "Estimate", the side
// view with the measurements over it, four ways to predict the grade, and the grade the appraiser marks on
// the cut scale, with the choice whether the certificate prints the diagram. Next goes on to the
// enhancements.
class frmDiaCut : public platform::ui::Form {
    Q_OBJECT
public:
    static constexpr const char* kFormName = "frmDiaCut";

    frmDiaCut();

    void Load() override;

    QLabel* picStone = nullptr;
    QLabel* lblStone = nullptr;
    QLabel* picShape = nullptr;
    QLabel* lblShape = nullptr;
    // The attribute table: caption, Input Value and Rating of each row.
    platform::ui::ControlArray<QLabel> lblAttribute{QStringLiteral("lblAttribute")};
    platform::ui::ControlArray<QLabel> lblInputValue{QStringLiteral("lblInputValue")};
    platform::ui::ControlArray<QLabel> lblRating{QStringLiteral("lblRating")};
    QLabel* lblRequired = nullptr;
    QLabel* lblFluorescence = nullptr;
    QLabel* lblWeight = nullptr;
    QLabel* lblClarity = nullptr;
    QLabel* lblColor = nullptr;
    QLabel* imgCutEstimation = nullptr;
    platform::ui::ControlArray<QLabel> lblCutchart{QStringLiteral("lblCutchart")};
    QGroupBox* fraEstimation = nullptr;
    platform::ui::OptionGroup* btnEstimationMethod = nullptr;
    platform::ui::ControlArray<QLabel> pnlCutEstimation{QStringLiteral("pnlCutEstimation")};
    QPushButton* cmdCutEstimation = nullptr;
    QGroupBox* fraCut = nullptr;
    GradeScaleRow* lblCut = nullptr; // cells lblCut_i
    QGroupBox* fraPrint = nullptr;
    platform::ui::OptionGroup* btnPrint_Cut = nullptr;
    QPushButton* cmdInstrument = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOK = nullptr;

    int16_t numCurCut = -1;
    int16_t numCurPrintCut = -1;
    int16_t numCurMethod = kSimpleGiaTables;
    CutRatingCounts arrCutRatingCount{};

    void LoadData();
    bool IsDataChanged();
    bool ValidateData();
    void SaveData();
    int16_t RateCutAttributes(); // writes the Rating column; the cut table index or -1
    void PredictCutGrade(int16_t method, int16_t index);

    void cmdCutEstimation_Click();
    void lblCut_Click(int16_t index);
    void lblCut_DblClick(int16_t index);
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdInstrument_Click();

private:
    void setupRows();

    CutRows rows_;
};

} // namespace stones
