#pragma once

#include "appraisaldb/records/Records.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "workflow/DetailsGrids.h"
#include "workflow/ValuationTotals.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;

namespace platform::ui {
class FlexGrid;
class OptionGroup;
} // namespace platform::ui

namespace workflow {

// The Details step: the components of the current item in six tabbed grids (diamonds, coloured stones,
// pearls, metals, watches, other items), added, opened and deleted through the component hubs, and the
// valuation of the whole item. The form works on copies of the component arrays; Finish and Save write
// them and the valuation back into the current appraisal only when something changed, Cancel never.
class frmDetails : public platform::ui::Form {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmDetails");
    static inline const QString kDesignTag = QStringLiteral("9015\\6270");
    static constexpr int16_t kInstrumentsCode = -1;

    frmDetails();

    void Load() override;
    void Activate() override;
    void QueryUnload(bool& cancel) override;
    void CloseBox() override; // label "3": Yes ends the program

    void LoadDetailsForm();
    void SetDetailsGridHeaders(int tab);
    void LoadDetailsGrid(int tab);
    // Writes grid row of the tab from the current record of its kind.
    void ShowDetailsRow(int tab, int row);
    void SetDetailsCell(platform::ui::FlexGrid* grid, int col, const QString& text, int width);
    void MoveDetailsPointer(int tab, int row, bool scroll);
    void PlaceDetailsCommands();
    void StoreDetails();
    void ComputeJewelryTotals();
    bool ValuationChanged() const;
    // What the valuation boxes and options hold now.
    ValuationEntries ShownValuation() const;

    void cmdTab_Click(int previousTab);
    void grdTab_Click(int tab);
    void grdTab_DblClick(int tab);
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdInstrument_Click();
    void cmdCalculator_Click();
    void cmdOK_Click(); // Finish, also a click on picFinish
    void cmdSave_Click();
    void cmdCancel_Click();
    void btnTax_Click(int16_t index);
    void btnTax2_Click(int16_t index);
    void btnSale_Click(int16_t index);
    void Form_Resize();

    int16_t numCurrentTab = 0;
    int16_t numMinHeight = 0;
    int16_t numMinWidth = 0;
    std::array<int, kDetailsTabCount> arrPointerRow{};
    std::array<QString, kDetailsTabCount> arrTabCaption{};
    std::array<int, kDetailsTabCount> arrTabCount{};
    int16_t numTaxOption = -1;
    int16_t numTaxOption2 = -1;
    int16_t numSaleOption = -1;
    bool numLoading = false;
    bool numChanged = false;
    int16_t numEditCode = 0;
    // Working copies of the component arrays, entries 1..count (element 0 spare).
    std::vector<appraisaldb::GemRecord> arrDetDiamonds;
    std::vector<appraisaldb::GemRecord> arrDetGemstones;
    std::vector<appraisaldb::PearlRecord> arrDetPearls;
    std::vector<appraisaldb::MetalRecord> arrDetMetals;
    std::vector<appraisaldb::WatchRecord> arrDetWatches;
    std::vector<appraisaldb::MiscRecord> arrDetMiscs;
    // The results of the last computation: the subtotals, valComputed ... valGrandTotal.
    ValuationTotals valuation;
    bool numClosing = false;

    platform::ui::ControlArray<QLabel> Label0{QStringLiteral("Label0")};
    QTabBar* cmdTab = nullptr;
    QFrame* fraTab = nullptr;
    platform::ui::ControlArray<platform::ui::FlexGrid> grdTab{QStringLiteral("grdTab")};
    QFrame* pnlCommands = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QFrame* pnlTotals = nullptr;
    platform::ui::ControlArray<QLabel> pnlSubTotalValue{QStringLiteral("pnlSubTotalValue")};

    QFrame* pnlBottom = nullptr;
    QLabel* pnlJewelryComputedValue = nullptr;
    platform::ui::ControlArray<QLabel> lblCurrency{QStringLiteral("lblCurrency")};
    QLineEdit* txtJewelryManualValue = nullptr;
    QLineEdit* txtAdditionalCosts_Percent = nullptr;
    QLineEdit* txtAdditionalCosts = nullptr;
    QLineEdit* txtDevaluation_Percent = nullptr;
    QLineEdit* txtDevaluation = nullptr;
    platform::ui::OptionGroup* btnTax = nullptr;
    QFrame* fraTax = nullptr;
    QLineEdit* txtTaxPercent = nullptr;
    QLabel* pnlTax = nullptr;
    platform::ui::OptionGroup* btnTax2 = nullptr;
    QFrame* fraTax2 = nullptr;
    QLineEdit* txtTaxPercent2 = nullptr;
    QLabel* pnlTax2 = nullptr;
    QLabel* lblJewelry = nullptr;
    QLabel* pnlGrandTotalValue = nullptr;
    platform::ui::OptionGroup* btnSale = nullptr;
    QFrame* fraSale = nullptr;
    QLineEdit* txtSalePrice = nullptr;
    QToolButton* cmdCalculator = nullptr;
    QPushButton* cmdInstrument = nullptr;
    QLabel* picJewelry = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdOK = nullptr;
    QLabel* picFinish = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildValuationArea();
    void NewComponent(int tab);
    void ShowTabGrid(int tab);
    void ShowJewelryPicture();
    // Runs f(workingCopy, currentRecord, rowOf) for the tab's kind.
    template <class F> void ForKind(int tab, F&& f);

    bool computing_ = false;
    bool resizing_ = false;
    int shownTab_ = -1;
};

} // namespace workflow
