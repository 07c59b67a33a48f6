/*
 * Runs the preview window from rendering a job to leaving it. ShowPrintPreview loads and shows the
 * form, and Activate renders the job synchronously before ShowRenderedJob sets up the page bar and
 * shows page 1. From then on the handlers act on that state: the page bar picks a page file, the
 * zoom label holds the zoom, and lblZoom_Change turns both into places for the page, its bars and
 * the window. Jobs run on the calling thread and let events in through the progress observer, so
 * SetBusy must bracket each of them. Sizes are kept in twips and turned into pixels when controls
 * are placed or moved.
 */
#include "printing/frmPrtStatus.h"

#include "appraisaldb/records/CurrentRecords.h"
#include "appshell/frmMDIMain.h"
#include "appshell/modDispatch.h"
#include "appshell/modIniErr.h"
#include "appshell/modService.h"
#include "platform/printer/PreviewPicture.h"
#include "platform/printer/PrintTypes.h"
#include "platform/profile/Locale.h"
#include "platform/system/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/Twips.h"
#include "printing/CertificateFrame.h"
#include "printing/PageEngine.h"
#include "printing/PreviewPages.h"
#include "printing/PrintJob.h"
#include "settings/values/SettingsValues.h"

#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>
#include <memory>

namespace printing {

namespace {

// Places in twips.
constexpr int kFrameLeft = 120;
// The progress bar and the controls frame share this top. The frame ends at 540 + 1680 = 2220, the
// horizontal page bar runs from 2280 to 2535, and the page frame starts at 2580; a taller controls
// frame means moving the other two down.
constexpr int kControlsTop = 540;
constexpr int kPageBarTop = 2280;
constexpr int kFrameTop = 2580;
constexpr int kBarThickness = 255;
constexpr int kLoadedWidth = 9240;
constexpr int kLoadedHeight = 1500;

template <typename T> T* Named(T* control, const char* name)
{
    return platform::ui::Named(control, QString::fromLatin1(name));
}

// The page's size at 100 per cent, taken from the pixels of its image. An image that failed to
// load gives 0 x 0, which lblZoom_Change treats as no size.
QSize TwipsOf(const QImage& image)
{
    return image.size() * platform::printer::kTwipsPerPicturePixel;
}

QString TodayText()
{
    return appshell::FormatLongDate(platform::profile::FormatShortDate(platform::system::Today()));
}

} // namespace

frmPrtStatus::frmPrtStatus() : Form(QStringLiteral("frmPrtStatus"), Placement::TopLevel)
{
    using platform::ui::PlaceAt;
    setCaption(QStringLiteral("VELOR - Print Preview"));

    lblStatus = Named(new QLabel(this), "lblStatus");
    PlaceAt(lblStatus, 120, 120, 5460, 285);
    lblDate = Named(new QLabel(this), "lblDate");
    lblDate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceAt(lblDate, 5640, 120, 2040, 285);
    cmdCancel = Named(new QPushButton(QStringLiteral("&Finish"), this), "cmdCancel");
    PlaceAt(cmdCancel, 7800, 75, 1080, 375);
    pbarPrint = Named(new QProgressBar(this), "pbarPrint");
    pbarPrint->setRange(0, 100);
    pbarPrint->setTextVisible(false);
    PlaceAt(pbarPrint, 120, kControlsTop, 8760, 285);

    fraControls = Named(new QFrame(this), "fraControls");
    fraControls->setFrameShape(QFrame::StyledPanel);
    PlaceAt(fraControls, 120, kControlsTop, 8760, 1680);
    cmdZoomOut = Named(new QPushButton(QStringLiteral("Zoom &Out"), fraControls), "cmdZoomOut");
    PlaceAt(cmdZoomOut, 120, 120, 1215, 375);
    cmdZoomIn = Named(new QPushButton(QStringLiteral("Zoom &In"), fraControls), "cmdZoomIn");
    PlaceAt(cmdZoomIn, 1440, 120, 1215, 375);
    lblZoom = Named(new QLabel(fraControls), "lblZoom");
    lblZoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceAt(lblZoom, 2760, 165, 480, 285);
    lblPercent = Named(new QLabel(QStringLiteral("%"), fraControls), "lblPercent");
    PlaceAt(lblPercent, 3270, 165, 240, 285);
    hsPages = Named(new QScrollBar(Qt::Horizontal, fraControls), "hsPages");
    // The bar counts from 1, so its value is the page number itself and needs no offset.
    hsPages->setMinimum(1);
    hsPages->setMaximum(1);
    PlaceAt(hsPages, 3720, 180, 3000, kBarThickness);
    lblPage = Named(new QLabel(fraControls), "lblPage");
    lblPage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceAt(lblPage, 6840, 165, 600, 285);
    lblOf = Named(new QLabel(QStringLiteral("of"), fraControls), "lblOf");
    lblOf->setAlignment(Qt::AlignCenter);
    PlaceAt(lblOf, 7470, 165, 360, 285);
    lblPages = Named(new QLabel(fraControls), "lblPages");
    PlaceAt(lblPages, 7860, 165, 780, 285);

    fraDraft = Named(new QGroupBox(QStringLiteral("Draft Print:"), fraControls), "fraDraft");
    PlaceAt(fraDraft, 120, 600, 4200, 720);
    cmdPrintAll = Named(new QPushButton(QStringLiteral("&All Pages"), fraDraft), "cmdPrintAll");
    PlaceAt(cmdPrintAll, 120, 300, 1890, 330);
    cmdPrintCurrent = Named(new QPushButton(QStringLiteral("&This Page"), fraDraft), "cmdPrintCurrent");
    PlaceAt(cmdPrintCurrent, 2160, 300, 1890, 330);
    fraQuality = Named(new QGroupBox(QStringLiteral("Quality Print:"), fraControls), "fraQuality");
    PlaceAt(fraQuality, 4440, 600, 2160, 720);
    cmdPrintHQ = Named(new QPushButton(QStringLiteral("All &Pages"), fraQuality), "cmdPrintHQ");
    PlaceAt(cmdPrintHQ, 120, 300, 1890, 330);

    lblHint = Named(new QLabel(QStringLiteral("Use scroll bar above to flip pages. Use scroll bars on right and top to "
                                              "scroll within each page"),
                               fraControls),
                    "lblHint");
    PlaceAt(lblHint, 120, 1380, 8520, 285);

    hsPage = Named(new QScrollBar(Qt::Horizontal, this), "hsPage");
    picFrame = Named(new QWidget(this), "picFrame");
    picFrame->setAutoFillBackground(true);
    QPalette grey = picFrame->palette();
    grey.setColor(QPalette::Window, Qt::darkGray);
    picFrame->setPalette(grey);
    picPage = Named(new QLabel(picFrame), "picPage");
    picPage->setScaledContents(true); // the image control stretches the page to its own size
    vsPage = Named(new QScrollBar(Qt::Vertical, this), "vsPage");
    // These stay hidden while the job renders. ShowRenderedJob brings back the controls and the
    // page frame, and lblZoom_Change shows each scroll bar only when the layout asks for it.
    hsPage->hide();
    vsPage->hide();
    fraControls->hide();
    picFrame->hide();
    platform::ui::SetCancelButton(this, cmdCancel);
    // Modal however it is opened: the job values must not change while the window is open.
    setWindowModality(Qt::ApplicationModal);

    // Connected last, so the ranges and values set above reach no handler while the window is half
    // built.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPrintAll, &QPushButton::clicked, this, [this] { cmdPrintAll_Click(); });
    connect(cmdPrintCurrent, &QPushButton::clicked, this, [this] { cmdPrintCurrent_Click(); });
    connect(cmdPrintHQ, &QPushButton::clicked, this, [this] { cmdPrintHQ_Click(); });
    connect(hsPages, &QScrollBar::valueChanged, this, [this] { hsPages_Change(); });
    connect(hsPage, &QScrollBar::valueChanged, this, [this] { hsPage_Change(); });
    connect(vsPage, &QScrollBar::valueChanged, this, [this] { vsPage_Change(); });
    connect(cmdZoomIn, &QPushButton::clicked, this, [this] { cmdZoomIn_Click(); });
    connect(cmdZoomOut, &QPushButton::clicked, this, [this] { cmdZoomOut_Click(); });
}

void frmPrtStatus::Load()
{
    objPrintTarget = &PreviewPicture();
    // A form loaded again renders again; otherwise Activate would return early and show the former
    // job.
    rendered_ = false;
    PreparePreviewForm();
    Move(0, 0, kLoadedWidth, kLoadedHeight);
    appshell::CenterForm(this);
    // Taken after the move, so that it holds the size the window really got; lblZoom_Change hands
    // it to every layout.
    loadedSize_ = QSize(Width(), Height());
}

void frmPrtStatus::PreparePreviewForm()
{
    lblDate->setText(TodayText());
    // The job value gets the very text of the window's label, so the two dates cannot differ.
    txtListDateLabel = lblDate->text();
    lblStatus->setText(appshell::GetLabelText(QStringLiteral("27")));
    PreparePreviewJob();
}

void frmPrtStatus::Activate()
{
    if (rendered_) {
        return; // coming back to the window shows the pages already rendered
    }
    // Set before rendering, because the job lets events in and a second activation arriving then
    // must not start another rendering.
    rendered_ = true;
    SetBusy(true);
    RenderPreview();
    SetBusy(false);
    // Checked only after SetBusy(false): while busy_ is set, QueryUnload refuses to close the
    // window and Leave would have no effect.
    if (JobCancelled()) {
        Leave();
        return;
    }
    ShowRenderedJob();
}

void frmPrtStatus::QueryUnload(bool& cancel)
{
    if (busy_) {
        // Closing the window while a job runs stops the job; the window closes with Finish afterwards.
        numCancelPrint = -1;
        // The job is still further down the call stack, having let this event in through DoEvents,
        // so the window has to outlive it.
        cancel = true;
    }
}

void frmPrtStatus::Unload()
{
    // The observer captures this window, so it must not stay installed once the window is
    // unloaded.
    SetJobProgressObserver({});
}

void frmPrtStatus::SetBusy(bool busy)
{
    busy_ = busy;
    if (busy) {
        pbarPrint->setValue(0);
        pbarPrint->show();
        // The controls frame has the same place and was created later, so it lies on top; without
        // this the bar would be covered during a print from the open preview.
        pbarPrint->raise();
        SetJobProgressObserver([this](float value) {
            // The job reports a fraction of 100 and the bar takes whole steps: 41.6 shows as 42.
            pbarPrint->setValue(static_cast<int>(std::lround(value)));
            platform::ui::DoEvents(); // Finish stays pressable
        });
    } else {
        SetJobProgressObserver({});
        pbarPrint->hide();
        platform::ui::SetMousePointer(platform::ui::MousePointer::Default);
    }
    fraControls->setEnabled(!busy);
    picFrame->setEnabled(!busy);
    hsPage->setEnabled(!busy);
    vsPage->setEnabled(!busy);
}

void frmPrtStatus::ShowRenderedJob()
{
    const int count = numPreviewPageCount;
    pbarPrint->hide();
    if (count < 1) {
        // Nothing to show or print: the status says so and Finish is all there is.
        lblStatus->setText(appshell::GetLabelText(QStringLiteral("Prn3")));
        fraControls->hide();
        picFrame->hide();
        return;
    }
    lblStatus->setText(appshell::GetLabelText(QStringLiteral("33")));
    lblPages->setText(QString::number(count));
    hsPages->setMaximum(std::max(1, count));
    hsPages->setPageStep(PagesLargeChange(count));
    fraControls->show();
    picFrame->show();
    // The size is set before the zoom so that SetZoom lays out for the real page.
    // ShowPreviewPage(1) below then finds the same size and does not lay out a second time.
    pageTwips_ = TwipsOf(LoadPreviewPage(1));
    SetZoom(100);
    const QSignalBlocker quiet(hsPages); // page 1 is shown once, below
    hsPages->setValue(1);
    // Written by hand because the blocked signal keeps hsPages_Change from doing it.
    lblPage->setText(QStringLiteral("1"));
    ShowPreviewPage(1);
    setWindowStateValue(platform::ui::WindowState::Minimized);
    setWindowStateValue(platform::ui::WindowState::Normal);
    outerWindow()->raise();
}

// During a job this only raises the cancel flag and returns, so that the job can end by itself. A
// cancelled rendering then makes Activate leave the window, while a cancelled print returns to the
// open preview.
void frmPrtStatus::cmdCancel_Click()
{
    if (busy_) {
        numCancelPrint = -1;
        return;
    }
    Leave();
}

void frmPrtStatus::Leave()
{
    // Opened by name through the form stack (the report program's list), it leaves through the stack
    // too, so the window below it is resumed; opened modally by the print options, it just closes.
    if (appshell::TopForm() == this) {
        appshell::CloseFormAndResume();
    } else {
        UnloadForm();
    }
}

// Brackets a print job with the busy state. The job runs to its end inside this call, and the
// disabled controls keep a second one from being started from the events it lets in.
template <typename Job> void frmPrtStatus::RunPrinting(Job job)
{
    SetBusy(true);
    job();
    SetBusy(false);
}

void frmPrtStatus::cmdPrintAll_Click()
{
    RunPrinting([] { PrintDraftPages(); });
}

void frmPrtStatus::cmdPrintCurrent_Click()
{
    const auto page = static_cast<int16_t>(hsPages->value());
    RunPrinting([page] { PrintDraftPage(page); });
}

void frmPrtStatus::cmdPrintHQ_Click()
{
    RunPrinting([] { PrintQualityPages(); });
}

void frmPrtStatus::ShowPreviewPage(int number)
{
    const QImage page = LoadPreviewPage(number);
    picPage->setPixmap(QPixmap::fromImage(page));
    // Laying out sets both scroll bars back to 0 and moves the window, so it is done only when the
    // size changes. Flipping between pages of equal size keeps the zoom, the scroll position and
    // the window's place.
    if (TwipsOf(page) != pageTwips_) {
        pageTwips_ = TwipsOf(page); // a page of another paper or orientation
        lblZoom_Change();
    }
}

// The label is the only store of the zoom. Before the first SetZoom its text is empty and this
// returns 0.
int frmPrtStatus::Zoom() const
{
    return lblZoom->text().toInt();
}

void frmPrtStatus::SetZoom(int zoom)
{
    lblZoom->setText(QString::number(zoom));
    // QLabel has no signal for a changed text, so the layout is called directly.
    lblZoom_Change();
}

void frmPrtStatus::hsPages_Change()
{
    lblPage->setText(QString::number(hsPages->value()));
    ShowPreviewPage(hsPages->value());
}

void frmPrtStatus::hsPage_Change()
{
    // The page is a child of picFrame, which clips it: moving it left by the bar's value brings
    // its right part into view. At 1440 twips the page's left inch is out of sight.
    picPage->move(-platform::ui::TwipsToPixels(hsPage->value()), picPage->y());
}

void frmPrtStatus::vsPage_Change()
{
    picPage->move(picPage->x(), -platform::ui::TwipsToPixels(vsPage->value()));
}

void frmPrtStatus::cmdZoomIn_Click()
{
    const int zoom = ZoomIn(Zoom());
    // At the end of the zoom range the value comes back unchanged; skipping the layout then keeps
    // the scroll position.
    if (zoom != Zoom()) {
        SetZoom(zoom);
    }
}

void frmPrtStatus::cmdZoomOut_Click()
{
    const int zoom = ZoomOut(Zoom());
    if (zoom != Zoom()) {
        SetZoom(zoom);
    }
}

// Collects the measures in twips, lets LayOutPageView work out the places for the current zoom,
// then applies them: page, frame, bars and finally the window around them.
void frmPrtStatus::lblZoom_Change()
{
    using platform::ui::PlaceAt;
    PageViewPlaces places;
    places.paper = pageTwips_;
    // True before a page was measured and after one that could not be loaded; the preview
    // picture's own size stands in.
    if (places.paper.isEmpty()) {
        places.paper = QSize(PreviewPicture().Width(), PreviewPicture().Height());
    }
    // No larger than the screen, nor than the main window's client area when there is one.
    places.screen = QSize(platform::ui::ScreenWidth(), platform::ui::ScreenHeight());
    if (const appshell::frmMDIMain* main = appshell::MDIMain(); main && main->isVisible()) {
        // boundedTo takes the smaller width and the smaller height separately: a 15360 x 11520
        // screen and a 14000 x 12000 client area give 14000 x 11520.
        places.screen = places.screen.boundedTo(QSize(main->ScaleWidth(), main->ScaleHeight()));
    }
    places.loadedWindow = loadedSize_;
    places.frameLeft = kFrameLeft;
    places.frameTop = kFrameTop;
    places.verticalBarWidth = kBarThickness;
    places.statusLeft = platform::ui::LeftOf(lblStatus);
    // The height of the title bar and borders, which the window's own height leaves out.
    places.windowFrameHeight = platform::ui::PixelsToTwips(window()->frameGeometry().height() - window()->height());
    const PageViewLayout view = LayOutPageView(Zoom(), places);

    PlaceAt(picPage, 0, 0, view.page.width(), view.page.height());
    PlaceAt(picFrame, kFrameLeft, kFrameTop, view.frame.width(), view.frame.height());
    const auto setUp = [](QScrollBar* bar, const ScrollRange& range) {
        // The page was just placed at 0, 0, which matches the value 0 set below, so the scroll
        // handlers need not run; the blocker ends with each call.
        const QSignalBlocker quiet(bar);
        bar->setVisible(range.visible);
        bar->setRange(0, std::max(0, range.maximum));
        bar->setPageStep(range.largeChange);
        bar->setSingleStep(range.smallChange);
        bar->setValue(0);
    };
    setUp(vsPage, view.vertical);
    setUp(hsPage, view.horizontal);
    PlaceAt(vsPage, view.verticalBarLeft, kFrameTop, kBarThickness, view.frame.height());
    PlaceAt(hsPage, kFrameLeft, kPageBarTop, view.frame.width(), kBarThickness);
    Move(view.windowLeft, view.windowTop, view.window.width(), view.window.height());
}

void ShowPrintPreview()
{
    auto form = std::make_unique<frmPrtStatus>();
    form->LoadForm();
    form->Show();
    form->Activate();
    // A cancelled rendering unloads the form inside Activate. Its unloaded signal has then already
    // gone, and a loop started now would wait for it without end.
    if (form->isLoaded()) {
        QEventLoop loop;
        QObject::connect(form.get(), &platform::ui::Form::unloaded, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace printing
