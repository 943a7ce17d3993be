#pragma once

#include <memory>

#include "core/Post.h"
#include "platform/foundation/Json.h"
#include "platform/ui/View.h"

namespace pf {
class CarouselView;
class PageControl;
class TableView;
}
class HotDotSlideView;

class HotDotSlideViewDelegate {
public:
    virtual ~HotDotSlideViewDelegate() = default;
    // `post` holds only the topic's id and web address.
    virtual void hotDotSlideViewDidClick(HotDotSlideView& view, const Post& post) {}
    virtual void hotDotSlideViewCurrentPage(HotDotSlideView& view, int page, int total) {}
};

// The hot-spot list's header: promoted topics as sliding pictures, 210 high once there are
// any, 0 high before. It paints from the archive "lantern.txt" at its first layout and after
// each good reply; the owner asks the server once per appearance (`refresh`).
class HotDotSlideView : public pf::View {
public:
    static constexpr double kHeight = 210;

    static std::shared_ptr<HotDotSlideView> create(const pf::Rect& frame);

    std::weak_ptr<HotDotSlideViewDelegate> delegate;
    std::weak_ptr<pf::TableView> delegateTab;
    std::shared_ptr<pf::CarouselView> homeScrollView;
    std::shared_ptr<pf::PageControl> page;

    // Sends "app/app_main_img_post" unless a request is still out.
    void refresh();
    void manyImageSetup();
    void layoutSubviews() override;

    static std::string archivePath();

protected:
    explicit HotDotSlideView(const pf::Rect& frame) : pf::View(frame) {}

private:
    bool painted_ = false;
    bool requesting_ = false;
};
