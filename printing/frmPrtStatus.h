#pragma once

// The preview window, the driver of a print job: on its first activation it renders the job into the
// preview's page files and shows them one at a time (flip with the page scroll bar, scroll within a
// page, zoom from 25 to 200 per cent); its buttons print the pages as they are (draft) or render the job
// again onto the printer (quality). While a job runs only Finish can be pressed, and it stops the job.

#include "platform/ui/Form.h"

class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace printing {

class frmPrtStatus : public platform::ui::Form {
    Q_OBJECT
public:
    frmPrtStatus();

    void Load() override;
    // Renders the job on the first activation only; a cancelled rendering unloads the window.
    void Activate() override;
    void QueryUnload(bool& cancel) override;
    void Unload() override;

    // Today's date and the "preparing" status, the logos and the signature picture.
    void PreparePreviewForm();
    // The end of the window's activation: the rendered job's first page at 100 %, or, for a job without
    // pages, the status that says so and no printing.
    void ShowRenderedJob();
    // The page file of that number in the page picture, laid out at its own size and orientation.
    void ShowPreviewPage(int number);
    int Zoom() const; // the number in lblZoom
    bool Busy() const { return busy_; }

    // Handlers.
    void cmdCancel_Click();
    void cmdPrintAll_Click();
    void cmdPrintCurrent_Click();
    void cmdPrintHQ_Click();
    void hsPages_Change();
    void hsPage_Change();
    void vsPage_Change();
    void cmdZoomIn_Click();
    void cmdZoomOut_Click();
    void lblZoom_Change();

    QLabel* lblStatus = nullptr;
    QLabel* lblDate = nullptr;
    QPushButton* cmdCancel = nullptr;
    QProgressBar* pbarPrint = nullptr;
    QFrame* fraControls = nullptr;
    QPushButton* cmdZoomOut = nullptr;
    QPushButton* cmdZoomIn = nullptr;
    QLabel* lblZoom = nullptr;
    QLabel* lblPercent = nullptr;
    QScrollBar* hsPages = nullptr;
    QLabel* lblPage = nullptr;
    QLabel* lblOf = nullptr;
    QLabel* lblPages = nullptr;
    QGroupBox* fraDraft = nullptr;
    QPushButton* cmdPrintAll = nullptr;
    QPushButton* cmdPrintCurrent = nullptr;
    QGroupBox* fraQuality = nullptr;
    QPushButton* cmdPrintHQ = nullptr;
    QLabel* lblHint = nullptr;
    QScrollBar* hsPage = nullptr;
    QWidget* picFrame = nullptr;
    QLabel* picPage = nullptr;
    QScrollBar* vsPage = nullptr;

private:
    // Closes the window, through the form stack when it was opened through it.
    void Leave();
    void SetZoom(int zoom);
    // While a job runs: the progress bar shown and every control but Finish disabled.
    void SetBusy(bool busy);
    template <typename Job> void RunPrinting(Job job);

    QSize loadedSize_; // twips: the least the window takes
    QSize pageTwips_;  // the page shown, at 100 %
    bool rendered_ = false;
    bool busy_ = false;
};

// Opens the preview window for the job values set, modally: it renders, shows and prints the job, and
// returns when the user leaves it with Finish (or the rendering was cancelled).
void ShowPrintPreview();

} // namespace printing
