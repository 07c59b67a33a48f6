#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "workflow/JewelrySearch.h"

#include <QString>

#include <cstdint>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace platform::ui {
class FlexGrid;
}

namespace workflow {

// The appraisals the advanced search found (rsJewelryList, read whole and closed at load), one row
// per item with its client. Select takes the row's item into the item steps; Reset Workflow clears
// the item's workflow mark in the database, the one write of the form.
class frmListSearch : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmListSearch");
    static inline const QString kDesignTag = QStringLiteral("9015\\5025");
    static constexpr int kGridColumns = 18;

    frmListSearch();

    void Load() override;
    void QueryUnload(bool& cancel) override;
    void CloseBox() override; // label "3": Yes ends the program
    void Unload() override;

    void InitSearchResults();
    void SetSearchGridHeaders();
    void FillSearchResults();
    void ShowSearchJewelryCells();
    void ShowSearchClientCells();
    void SetSearchCell(int col, const QString& text, int width);

    void grdJewelrys_Click(); // moves the pointer to the current row
    void cmdUpdate_Click();   // Select; also the grid's double click
    void cmdResetWorkflow_Click();
    void cmdCancel_Click(); // also a click on imgCancel
    void Form_Resize();

    // Form state.
    std::vector<SearchResultRecord> arrSearchResults{1}; // entries 1..numSearchResults
    int32_t numSearchResults = 0;
    int16_t numPointerRow = -1;
    bool numClosing = false;
    int16_t numMinWidth = 0;
    int16_t numMinHeight = 0;

    // Controls.
    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QLabel* lblCount = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QFrame* fraJewelrys = nullptr;
    platform::ui::FlexGrid* grdJewelrys = nullptr;
    QFrame* pnlCommands = nullptr;
    QPushButton* cmdResetWorkflow = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QLabel* imgCancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool resizing_ = false;
};

} // namespace workflow
