#pragma once

#include "platform/jet/Recordset.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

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
class FlexGrid;
class OptionGroup;
} // namespace platform::ui

namespace reportprogram {

// The reports list: builds the work table from the selection, shows it in sets of 100 rows, lets the
// user mark rows and choose the marked or the unmarked ones, and runs one command on them.
class frmListSearch : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmListSearch");
    static inline const QString kDesignTag = QStringLiteral("9015\\7065");
    static constexpr int kGridColumns = 23;
    static constexpr int32_t kSetRows = 100;

    frmListSearch();
    ~frmListSearch() override;

    void Load() override;
    void QueryUnload(bool& cancel) override;
    void CloseBox() override; // label "3": Yes ends the program
    void Unload() override;

    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdPrint_Click();
    void cmdSave_Click();
    void cmdExport_Click();
    void cmdUpdate_Click(int index);
    void cmdCancel_Click();
    void grdReports_Click();
    void grdReports_DblClick();
    void btnScope_Click(int16_t index);
    void btnScope_DblClick(int16_t index);
    void Form_Resize();

    void InitReportsGrid();
    void OpenReportsSet();
    void ShowReportPage();
    void ShowReportRow(int32_t i);
    void SetReportCell(int col, const QString& text);
    void SaveReportMarks();
    bool CheckReportScope(bool silent);
    // The file chosen in the save dialog, or "" after Cancel.
    static QString AskSaveFileName();
    void CloseReportsSet();

    // Form state.
    int16_t numScope = -1;
    std::vector<platform::jet::Bookmark> arrSetBookmarks;
    int32_t numFirstRow = 1;
    int32_t numLastRow = 0;
    bool numMarksChanged = false;
    int numLastClickedRow = -1;
    bool numClosingByCode = false;
    int16_t numMinWidth = 0;
    int16_t numMinHeight = 0;
    int numMargin = 120;

    // Controls.
    QLabel* lblHeading = nullptr;
    QLabel* lblCountCaption = nullptr;
    QLabel* lblCount = nullptr;
    QLabel* lblSetCaption = nullptr;
    QLabel* lblSet = nullptr;
    QLabel* lblOf = nullptr;
    QLabel* lblSets = nullptr;
    QLabel* lblSetsCaption = nullptr;
    QFrame* fraJewelrys = nullptr;
    QLabel* lblStep1 = nullptr;
    QLabel* lblStep1Text = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    platform::ui::FlexGrid* grdReports = nullptr;
    QFrame* pnlCommands = nullptr;
    QLabel* lblStep2 = nullptr;
    QLabel* lblStep2Text = nullptr;
    QGroupBox* fraPopulation = nullptr;
    platform::ui::OptionGroup* btnScope = nullptr;
    QLineEdit* txtScope = nullptr;
    QLabel* lblStep3 = nullptr;
    QLabel* lblStep3Text = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExport = nullptr;
    platform::ui::ControlArray<QPushButton> cmdUpdate{QStringLiteral("cmdUpdate")};
    QPushButton* cmdCancel = nullptr;
    QLabel* imgCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The commands' common start: marks saved, a scope chosen, rows in it; the rows in scope, or 0.
    int32_t StartCommand();
    void PositionOnRow(int32_t row);
    bool resizing_ = false;
};

} // namespace reportprogram
