#pragma once

// The print options of one job ("VELOR - Print Options"): the components to print, copies, page
// numbers, grand total only, the multi-item summary, photo placement and stock paper. "&Preview>>"
// stores the choices into the job values and opens the preview window modally; when it closes, this
// window closes too: with OK when the job was printed there, otherwise with Cancel.

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <cstdint>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::ui {
class OptionGroup;
}

namespace printing {

class frmPrint : public platform::ui::Form {
    Q_OBJECT
public:
    frmPrint();

    void Load() override;
    void Unload() override;

    // The four operations of the options.
    void LoadPrintOptions();
    bool PrintOptionsChanged() const;
    bool ValidatePrintOptions();
    void StorePrintOptions();

    // Handlers.
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdPrinterSetup_Click();

    QLabel* lblRequirements = nullptr;
    QLabel* lblCertNo = nullptr;
    QLabel* pnlCertNo = nullptr;
    QGroupBox* fraComponents = nullptr;
    platform::ui::ControlArray<QCheckBox> chkPrintedComponent{QStringLiteral("chkPrintedComponent")};
    QLabel* lblMiniNote = nullptr;
    QLabel* lblCopies = nullptr;
    QLineEdit* txtCopies = nullptr;
    platform::ui::OptionGroup* btnPrtPageNumber = nullptr;
    platform::ui::OptionGroup* btnPrtGrandTotalOnly = nullptr;
    platform::ui::OptionGroup* btnMISum = nullptr;
    platform::ui::OptionGroup* btnMISingleline = nullptr;
    platform::ui::OptionGroup* btnTwoPhotosInline = nullptr;
    platform::ui::OptionGroup* btnPhotosAppdxNewPage = nullptr;
    platform::ui::OptionGroup* btnStretchPhotos = nullptr;
    platform::ui::OptionGroup* btnPhotosPerLine = nullptr;
    platform::ui::OptionGroup* btnSuppressLogo = nullptr;
    QLabel* lblStretchNote = nullptr;
    QLabel* lblStockNote = nullptr;
    QPushButton* cmdPrinterSetup = nullptr;
    QLabel* lblEmailNote = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdOk = nullptr;

    // The index last clicked in each option group.
    int16_t numPrtPageNumber = 0;
    int16_t numPrtGrandTotalOnly = 0;
    int16_t numMISum = 0;
    int16_t numMISingleline = 0;
    int16_t numTwoPhotosInline = 0;
    int16_t numPhotosAppdxNewPage = 0;
    int16_t numStretchPhotos = 0;
    int16_t numPhotosPerLine = 0;
    int16_t numSuppressLogo = 0;
    bool numPrinterSetupUsed = false; // the printer set-up was opened

private:
    int32_t CopiesTyped() const;
};

// What "&Preview>>" opens: the preview window (ShowPrintPreview) unless a test set another.
using PreviewOpener = std::function<void()>;
PreviewOpener SetPreviewOpener(PreviewOpener opener); // returns the one it replaces

} // namespace printing
