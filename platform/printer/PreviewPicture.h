#pragma once

// The preview picture: a print surface of the printer's paper size whose pages are images at screen
// resolution (15 twips a pixel), white where nothing was drawn, drawn in the same twips and with the
// same measure as the printer, so a preview page shows what the paper will.

#include "platform/printer/PrintSurface.h"

#include <QImage>

#include <functional>
#include <memory>

namespace platform::printer {

class PreviewImageTarget;

class PreviewPicture : public PrintSurface {
public:
    // Each finished page: its image and its number in the document (1 for the first).
    using PageSink = std::function<void(const QImage& page, int number)>;

    explicit PreviewPicture(TextMetrics* metrics);
    ~PreviewPicture() override;

    // The paper of the pages that begin from now on (the printer's paper and orientation).
    void SizeToPaper(const PaperGeometry& paper);
    const PaperGeometry& Paper() const { return paper_; }
    int Width() const { return paper_.width; }
    int Height() const { return paper_.height; }

    // Finished pages go to the sink: at the page break that follows them (deferred until the next page
    // is drawn on) and, for the last page, at EndDoc.
    void SetPageSink(PageSink sink);
    // The image of the page being drawn: the whole paper, white where nothing was drawn.
    QImage PageImage() const;
    // The pixel size of a page image of this paper.
    static QSize ImageSize(const PaperGeometry& paper);

    // Tests: draw onto a recording instead of images (not owned); null goes back to images.
    void UseRecording(PrintTarget* target);

protected:
    PaperGeometry NextPagePaper() const override { return paper_; }

private:
    std::unique_ptr<PreviewImageTarget> images_;
    PaperGeometry paper_;
};

} // namespace platform::printer
