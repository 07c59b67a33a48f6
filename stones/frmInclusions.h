#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "stones/InclusionPlot.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class OptionGroup;
}

namespace stones {

class ClickLabel;

// The inclusion and blemish plot of a stone: marks anchored on the top and bottom charts of its shape,
// two imported plot pictures and what the certificate prints of them. Edits curGem only.
class frmInclusions : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmInclusions");
    static constexpr int kChartTop = 285; // twips in picPlot, under the captions
    static constexpr int kChartLeft[kChartCount] = {0, 3840};
    static constexpr double kMarkPointSize = 8.25;
    static constexpr int kOtherTextLength = 50;
    static constexpr int kPathLength = 2000;
    static constexpr int kPlotSlotCount = 2;

    frmInclusions();

    void Load() override;
    void Activate() override;

    void LoadData();
    void LoadPlotPictures();
    void ShowPlotPicture(int16_t slot);
    void AddPlotMark(const appraisaldb::InclBlemEntry& entry);
    void ReadPlotMark(int mark);
    bool IsDataChanged() const;
    bool ValidateData();
    void SaveData();
    void SavePlotPictures();

    void btnInclBlem_Click(int16_t code);
    void btnInclBlem_DblClick(int16_t code);
    void imgChart_MouseDown(int16_t chart, QPoint pixels);
    void imgChart_Click(int16_t chart);
    void lblIncl_Blem_Click(int mark);
    void cmdPicture_Click(int16_t slot);
    void cmdPictureRemove_Click(int16_t slot);
    void txtPicture_Change(int16_t slot);
    void cmdOk_Click();
    void cmdCancel_Click();

    // The marks created while the form is open; mark k is element k - 1 (places in twips on its chart).
    const std::vector<PlotMark>& Marks() const { return marks_; }
    int MarkCount() const { return static_cast<int>(marks_.size()); }

    int16_t numCodeIndex = -1;  // the code the next click anchors
    int16_t numPrintIndex = -1; // 0 chart, 1 none, 2 plot
    int numPressX = 0;          // twips in the chart pressed last
    int numPressY = 0;

    QLabel* lblInternal = nullptr;
    QLabel* lblExternal = nullptr;
    // One option group of the 24 codes: btnIncl(0..15) and btnBlem(16..23).
    platform::ui::OptionGroup* optCodes = nullptr;
    platform::ui::ControlArray<QRadioButton> btnIncl{QStringLiteral("btnIncl")};
    platform::ui::ControlArray<QRadioButton> btnBlem{QStringLiteral("btnBlem")};
    QLineEdit* txtIncl = nullptr;
    QLineEdit* txtBlem = nullptr;
    platform::ui::ControlArray<QLabel> lblGuide{QStringLiteral("lblGuide")};
    QGroupBox* fraPrint = nullptr;
    platform::ui::OptionGroup* btnPrint = nullptr;

    QWidget* picPlot = nullptr; // holds both charts and the marks
    platform::ui::ControlArray<QLabel> lblChart{QStringLiteral("lblChart")};
    platform::ui::ControlArray<ClickLabel> imgChart{QStringLiteral("imgChart")};
    platform::ui::ControlArray<ClickLabel> lblIncl_Blem{QStringLiteral("lblIncl_Blem")}; // 0 the hidden template

    platform::ui::ControlArray<QPushButton> cmdPicture{QStringLiteral("cmdPicture")};
    platform::ui::ControlArray<QPushButton> cmdPictureRemove{QStringLiteral("cmdPictureRemove")};
    platform::ui::ControlArray<QLineEdit> txtPicture{QStringLiteral("txtPicture")};
    platform::ui::ControlArray<QLineEdit> txtComments{QStringLiteral("txtComments")};
    platform::ui::ControlArray<QLineEdit> txtHiddenNotes{QStringLiteral("txtHiddenNotes")};
    platform::ui::ControlArray<QFrame> ImageMan1{QStringLiteral("ImageMan1")};
    platform::ui::ControlArray<QLabel> imgStretched{QStringLiteral("imgStretched")};

    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;

private:
    int16_t ChosenCode() const;
    void LoadMarks(const std::array<appraisaldb::InclBlemEntry, appraisaldb::kInclBlemCount>& list,
                   QLineEdit* otherBox);

    std::vector<PlotMark> marks_;
};

} // namespace stones
