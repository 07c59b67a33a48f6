#pragma once

// The preview window: shows the page files of the last rendering one at a time, flips them with the
// page scroll bar, scrolls within a page and zooms from 25 to 200 per cent. The print job fills in the
// rest of the window (its status, progress and print buttons) around this page view.

#include "platform/ui/Form.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

namespace printing {

class frmPrtStatus : public platform::ui::Form {
    Q_OBJECT
public:
    frmPrtStatus();

    void Load() override;

    // The end of the window's activation: the rendered job's first page at 100 %.
    void ShowRenderedJob();
    // The page file of that number in the page picture, laid out at its own size and orientation.
    void ShowPreviewPage(int number);
    int Zoom() const; // the number in lblZoom

    // Handlers.
    void hsPages_Change();
    void hsPage_Change();
    void vsPage_Change();
    void cmdZoomIn_Click();
    void cmdZoomOut_Click();
    void lblZoom_Change();

    QLabel* lblStatus = nullptr;
    QFrame* fraControls = nullptr;
    QPushButton* cmdZoomOut = nullptr;
    QPushButton* cmdZoomIn = nullptr;
    QLabel* lblZoom = nullptr;
    QLabel* lblPercent = nullptr;
    QScrollBar* hsPages = nullptr;
    QLabel* lblPage = nullptr;
    QLabel* lblOf = nullptr;
    QLabel* lblPages = nullptr;
    QLabel* lblHint = nullptr;
    QScrollBar* hsPage = nullptr;
    QWidget* picFrame = nullptr;
    QLabel* picPage = nullptr;
    QScrollBar* vsPage = nullptr;

private:
    void SetZoom(int zoom);

    QSize loadedSize_; // twips: the least the window takes
    QSize pageTwips_;  // the page shown, at 100 %
};

} // namespace printing
