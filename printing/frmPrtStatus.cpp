#include "printing/frmPrtStatus.h"

#include "platform/printer/PreviewPicture.h"
#include "platform/printer/PrintTypes.h"
#include "platform/ui/Twips.h"
#include "printing/PreviewPages.h"
#include "settings/values/SettingsValues.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>

namespace printing {

namespace {

// Places in twips.
constexpr int kFrameLeft = 120;
constexpr int kPageBarTop = 1500;
constexpr int kFrameTop = 1800;
constexpr int kBarThickness = 255;

template <typename T> T* Named(T* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QSize TwipsOf(const QImage& image)
{
    return image.size() * platform::printer::kTwipsPerPicturePixel;
}

} // namespace

frmPrtStatus::frmPrtStatus() : Form(QStringLiteral("frmPrtStatus"), Placement::TopLevel)
{
    using platform::ui::PlaceAt;
    setCaption(QStringLiteral("Print Preview"));

    lblStatus = Named(new QLabel(this), "lblStatus");
    PlaceAt(lblStatus, 120, 120, 8760, 285);

    fraControls = Named(new QFrame(this), "fraControls");
    fraControls->setFrameShape(QFrame::StyledPanel);
    PlaceAt(fraControls, 120, 420, 8760, 1005);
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
    lblHint = Named(new QLabel(QStringLiteral("Use scroll bar above to flip pages. Use scroll bars on right and top to "
                                              "scroll within each page"),
                               fraControls),
                    "lblHint");
    PlaceAt(lblHint, 120, 630, 8520, 285);

    hsPage = Named(new QScrollBar(Qt::Horizontal, this), "hsPage");
    picFrame = Named(new QWidget(this), "picFrame");
    picFrame->setAutoFillBackground(true);
    QPalette grey = picFrame->palette();
    grey.setColor(QPalette::Window, Qt::darkGray);
    picFrame->setPalette(grey);
    picPage = Named(new QLabel(picFrame), "picPage");
    picPage->setScaledContents(true); // the image control stretches the page to its own size
    vsPage = Named(new QScrollBar(Qt::Vertical, this), "vsPage");
    hsPage->hide();
    vsPage->hide();
    fraControls->hide();
    picFrame->hide();

    connect(hsPages, &QScrollBar::valueChanged, this, [this] { hsPages_Change(); });
    connect(hsPage, &QScrollBar::valueChanged, this, [this] { hsPage_Change(); });
    connect(vsPage, &QScrollBar::valueChanged, this, [this] { vsPage_Change(); });
    connect(cmdZoomIn, &QPushButton::clicked, this, [this] { cmdZoomIn_Click(); });
    connect(cmdZoomOut, &QPushButton::clicked, this, [this] { cmdZoomOut_Click(); });
}

void frmPrtStatus::Load()
{
    Move(0, 0, 9240, 2400);
    loadedSize_ = QSize(Width(), Height());
}

void frmPrtStatus::ShowRenderedJob()
{
    lblStatus->setText(settings::arrPrtLabels.value(33).trimmed());
    const int count = numPreviewPageCount;
    lblPages->setText(QString::number(count));
    hsPages->setMaximum(std::max(1, count));
    hsPages->setPageStep(PagesLargeChange(count));
    fraControls->show();
    picFrame->show();
    pageTwips_ = TwipsOf(LoadPreviewPage(1));
    SetZoom(100);
    const QSignalBlocker quiet(hsPages); // page 1 is shown once, below
    hsPages->setValue(1);
    lblPage->setText(QStringLiteral("1"));
    ShowPreviewPage(1);
    setWindowStateValue(platform::ui::WindowState::Minimized);
    setWindowStateValue(platform::ui::WindowState::Normal);
    outerWindow()->raise();
}

void frmPrtStatus::ShowPreviewPage(int number)
{
    const QImage page = LoadPreviewPage(number);
    picPage->setPixmap(QPixmap::fromImage(page));
    if (TwipsOf(page) != pageTwips_) {
        pageTwips_ = TwipsOf(page); // a page of another paper or orientation
        lblZoom_Change();
    }
}

int frmPrtStatus::Zoom() const
{
    return lblZoom->text().toInt();
}

void frmPrtStatus::SetZoom(int zoom)
{
    lblZoom->setText(QString::number(zoom));
    lblZoom_Change();
}

void frmPrtStatus::hsPages_Change()
{
    lblPage->setText(QString::number(hsPages->value()));
    ShowPreviewPage(hsPages->value());
}

void frmPrtStatus::hsPage_Change()
{
    picPage->move(-platform::ui::TwipsToPixels(hsPage->value()), picPage->y());
}

void frmPrtStatus::vsPage_Change()
{
    picPage->move(picPage->x(), -platform::ui::TwipsToPixels(vsPage->value()));
}

void frmPrtStatus::cmdZoomIn_Click()
{
    const int zoom = ZoomIn(Zoom());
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

void frmPrtStatus::lblZoom_Change()
{
    using platform::ui::PlaceAt;
    PageViewPlaces places;
    places.paper = pageTwips_;
    if (places.paper.isEmpty()) {
        places.paper = QSize(PreviewPicture().Width(), PreviewPicture().Height());
    }
    places.screen = QSize(platform::ui::ScreenWidth(), platform::ui::ScreenHeight());
    places.loadedWindow = loadedSize_;
    places.frameLeft = kFrameLeft;
    places.frameTop = kFrameTop;
    places.verticalBarWidth = kBarThickness;
    places.statusLeft = platform::ui::LeftOf(lblStatus);
    const PageViewLayout view = LayOutPageView(Zoom(), places);

    PlaceAt(picPage, 0, 0, view.page.width(), view.page.height());
    PlaceAt(picFrame, kFrameLeft, kFrameTop, view.frame.width(), view.frame.height());
    const auto setUp = [](QScrollBar* bar, const ScrollRange& range) {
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

} // namespace printing
