#pragma once

// A surface that lays out without drawing: what a layout would take on a page, found with the same
// metrics as the page, while the page itself and its cursor stay as they are. It starts where the page
// it measures for stands (cursor, font, colour); a page break on it is only noted.

#include "platform/printer/PrintSurface.h"

#include <memory>

namespace platform::printer {

class MeasuringSurface : public PrintSurface {
public:
    // Measures with the page's metrics, from its cursor and font.
    explicit MeasuringSurface(const PrintSurface& page);
    ~MeasuringSurface() override;

    void NewPage() override { ++breaks_; }
    int Breaks() const { return breaks_; }

protected:
    PaperGeometry NextPagePaper() const override { return {}; } // it never begins a page

private:
    std::unique_ptr<PrintTarget> nothing_;
    int breaks_ = 0;
};

} // namespace platform::printer
