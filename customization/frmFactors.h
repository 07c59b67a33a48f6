/*
 * Declares a tabbed settings window as a Form subclass: public pointers to its option groups,
 * boxes and buttons, the handlers that react to them, and private builders that each return one
 * page. Load, LoadFactorsForm, FactorsFormChanged, ValidateFactors and StoreFactors split the work
 * into filling, comparing, checking and storing. Entries() reads the window into one
 * FactorsEntries value and is const, so taking a reading can't alter the form.
 */
#pragma once

#include "customization/FactorsRules.h"
#include "platform/ui/Form.h"

#include <QString>

#include <array>
#include <cstdint>

// The header holds just pointers to these widgets, so forward declarations are enough. A source
// that calls into one of them has to include its Qt header itself.
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace platform::ui {
class OptionGroup;
}

namespace customization {

// The grading system, units, rounding and display precision, depth factor, taxes and the general print
// options, edited in memory; Finish stores them for the setup menu to write.
class frmFactors : public platform::ui::Form {
    Q_OBJECT
public:
    // Being inline, this is one shared QString for the whole program, however many sources include
    // the header.
    static inline const QString kFormName = QStringLiteral("frmFactors");

    frmFactors();

    void Load() override;

    void LoadFactorsForm();
    bool FactorsFormChanged() const;
    bool ValidateFactors();
    void StoreFactors();
    // A click on the option already chosen keeps it chosen.
    void ToggleOtherText(QAbstractButton* option, int16_t index, bool show, QWidget* companion, int16_t& current);

    void cmdOk_Click();
    void cmdCancel_Click();
    void btnDepthFactor_Click(int16_t index);
    void btnNumbering_Click(int16_t index);
    void txtNumbering_Change();

    // What the window holds now.
    FactorsEntries Entries() const;

    // The control pointers from here on start null, so none may be used before the code that
    // creates the widgets has run.
    QLabel* lblHeading = nullptr;
    QTabWidget* cmdTab = nullptr;
    platform::ui::OptionGroup* btnGradingSystem = nullptr;
    QCheckBox* chkNoSI3 = nullptr;
    platform::ui::OptionGroup* btnWeightUnits = nullptr;
    platform::ui::OptionGroup* btnLengthUnits = nullptr;
    platform::ui::OptionGroup* btnWidthUnits = nullptr;
    platform::ui::OptionGroup* btnRoundCarat = nullptr;
    platform::ui::OptionGroup* btnRoundGram = nullptr;
    platform::ui::OptionGroup* btnRoundMoney = nullptr;
    platform::ui::OptionGroup* btnDisplayCarat = nullptr;
    platform::ui::OptionGroup* btnDisplayGram = nullptr;
    platform::ui::OptionGroup* btnDisplayMoney = nullptr;
    platform::ui::OptionGroup* btnDepthFactor = nullptr;
    QLineEdit* txtDepthFactor = nullptr;
    QLineEdit* txtTaxPercent = nullptr;
    QLineEdit* txtTaxPercent2 = nullptr;
    platform::ui::OptionGroup* btnDate = nullptr;
    platform::ui::OptionGroup* btnSort = nullptr;
    platform::ui::OptionGroup* btnNumbering = nullptr;
    QGroupBox* fraNumbering = nullptr;
    QLineEdit* txtNumberingPrefix = nullptr;
    QLineEdit* txtNumberingSuffix = nullptr;
    QLabel* lblNumbering = nullptr;
    platform::ui::OptionGroup* btnLineBeforeDesc = nullptr;
    platform::ui::OptionGroup* btnLineBeforeTotal = nullptr;
    platform::ui::OptionGroup* btnFrameAroundPhotos = nullptr;
    platform::ui::OptionGroup* btnMISeparator = nullptr;
    platform::ui::OptionGroup* btnPrtClientEveryPage = nullptr;
    platform::ui::OptionGroup* btnPrtPhotosAtEnd = nullptr;
    platform::ui::OptionGroup* btnPrtSignatureAtBottom = nullptr;
    platform::ui::OptionGroup* btnPrtPageNumber = nullptr;
    platform::ui::OptionGroup* btnPrtGrandTotalOnly = nullptr;
    platform::ui::OptionGroup* btnSpaciousPrint = nullptr;
    platform::ui::OptionGroup* btnTwoPhotosInline = nullptr;
    platform::ui::OptionGroup* btnPhotosAppdxNewPage = nullptr;
    platform::ui::OptionGroup* btnPhotosPerLine = nullptr;
    platform::ui::OptionGroup* btnPhotosPerSummary = nullptr;
    platform::ui::OptionGroup* btnPrtPrintingDate = nullptr;
    platform::ui::OptionGroup* btnPrtLastUpdatedDate = nullptr;
    platform::ui::OptionGroup* btnPrtExpirationDate = nullptr;
    // The braces set each pointer to null. The size comes from kPlotBoxCount, so a new plot box
    // enlarges the array and needs an edit box of its own.
    std::array<QLineEdit*, kPlotBoxCount> txtHeights{};         // txtMinArtworkPlot .. by PlotBox
    std::array<QLineEdit*, kMiniPlotBoxCount> txtMiniHeights{}; // txtMinArtworkPlotM ..
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;
    QToolButton* imgFinish = nullptr;

private:
    QWidget* GradingTab();
    QWidget* UnitsTab();
    // One builder serves both values of the flag, so a change here has to suit either page.
    QWidget* PrecisionTab(bool rounding);
    QWidget* FactorsTaxTab();
    QWidget* FormatSortTab();
    QWidget* PrintTab();

    // Has the type of the index that btnDepthFactor_Click receives; -1 can't be mistaken for an
    // index counted from 0.
    int16_t depthIndex_ = -1;
};

} // namespace customization
