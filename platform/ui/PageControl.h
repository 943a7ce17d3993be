#pragma once

#include "platform/ui/Control.h"

namespace pf {

// A row of dots, one per page, the current one highlighted. A tap right of the current dot
// goes one page on, left of it one back, and sends ValueChanged.
class PageControl : public Control {
public:
    static std::shared_ptr<PageControl> create(const Rect& frame = {});

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    void setCurrentPage(int page);
    bool hidesForSinglePage = false;
    Color pageIndicatorTintColor = Color::white(1, 0.3);
    Color currentPageIndicatorTintColor = Color::white();

    static Size sizeForNumberOfPages(int pages);
    Size sizeThatFits(Size size) const override { return sizeForNumberOfPages(pages_); }
    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    explicit PageControl(const Rect& frame);
    void endTracking(const Touch& touch) override;

private:
    int pages_ = 0;
    int current_ = 0;
};

}  // namespace pf
