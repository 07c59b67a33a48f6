/*
 * Renders each page into an image and hands it to the sink. BeginPage makes a white image and
 * opens the painter on it; Finish closes the painter and delivers, from EndPage at a page break
 * and from EndDocument for the last page. Aborting closes the painter without delivering the page.
 */
#include "platform/printer/PreviewPicture.h"

#include "platform/printer/PainterTarget.h"

#include <cmath>

namespace platform::printer {

class PreviewImageTarget : public PainterTarget {
public:
    PreviewPicture::PageSink sink;
    QImage image;
    int number = 0;

    void BeginPage(const PaperGeometry& paper) override
    {
        image = QImage(PreviewPicture::ImageSize(paper), QImage::Format_RGB32);
        image.fill(Qt::white);
        ++number;
        painter_.begin(&image);
        // With 1440 twips to the inch and 15 to a pixel, this is 96 dpi.
        SetUpPainter(static_cast<double>(kTwipsPerInch) / kTwipsPerPicturePixel, QPointF(paper.offsetX, paper.offsetY));
    }
    void EndPage() override { Finish(); }
    bool EndDocument() override
    {
        Finish();
        number = 0;
        return true;
    }
    void AbortDocument() override
    {
        if (painter_.isActive()) {
            painter_.end();
        }
        number = 0;
    }

private:
    void Finish()
    {
        // The painter is closed first, so that the sink gets an image no longer being painted on.
        if (painter_.isActive()) {
            painter_.end();
        }
        if (sink) {
            sink(image, number);
        }
    }
};

PreviewPicture::PreviewPicture(TextMetrics* metrics)
    : PrintSurface(metrics, nullptr), images_(std::make_unique<PreviewImageTarget>())
{
    SetTarget(images_.get());
}

PreviewPicture::~PreviewPicture() = default;

void PreviewPicture::SizeToPaper(const PaperGeometry& paper)
{
    paper_ = paper;
}

void PreviewPicture::SetPageSink(PageSink sink)
{
    images_->sink = std::move(sink);
}

QImage PreviewPicture::PageImage() const
{
    // After NewPage the image still holds the previous page until something is drawn, so PageDrawn
    // decides between it and a blank one.
    if (Target() != images_.get() || images_->image.isNull() || !DocumentStarted() || !PageDrawn()) {
        QImage blank(ImageSize(paper_), QImage::Format_RGB32);
        blank.fill(Qt::white);
        return blank;
    }
    return images_->image.copy();
}

QSize PreviewPicture::ImageSize(const PaperGeometry& paper)
{
    // A width of 11906 twips gives 793.7, rounded to 794 pixels; the minimum of 1 keeps the image
    // from being null.
    return QSize(std::max(1, static_cast<int>(std::lround(static_cast<double>(paper.width) / kTwipsPerPicturePixel))),
                 std::max(1, static_cast<int>(std::lround(static_cast<double>(paper.height) / kTwipsPerPicturePixel))));
}

void PreviewPicture::UseRecording(PrintTarget* target)
{
    SetTarget(target ? target : images_.get());
}

} // namespace platform::printer
