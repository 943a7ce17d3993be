#include "home/HotDotSlideView.h"

#include "core/ApiUrl.h"
#include "core/ArchiverAndUnarchiver.h"
#include "core/NetRequest.h"
#include "core/RecordText.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Home.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/WeakBind.h"
#include "platform/ui/CarouselView.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TableView.h"

namespace {
constexpr const char* kArchiveKey = "lanternDict";
}

std::shared_ptr<HotDotSlideView> HotDotSlideView::create(const pf::Rect& frame)
{
    auto view = std::shared_ptr<HotDotSlideView>(new HotDotSlideView(frame));
    view->homeScrollView = pf::CarouselView::create({0, 0, frame.size.width, kHeight});
    view->homeScrollView->scrollView()->setShowsHorizontalScrollIndicator(false);
    view->setClipsToBounds(true);
    view->setBackgroundColor(pf::Color::orange());
    view->addSubview(view->homeScrollView);
    view->page = pf::PageControl::create();
    view->addSubview(view->page);
    view->homeScrollView->onTap = pf::weakBind(view, [](HotDotSlideView& v, const pf::CarouselView::Slide& slide, int) {
        Post post;
        post.postId = pf::json::describe(slide.record, "post_id");
        post.postUrl = pf::json::text(slide.record, "url").value_or("");
        if (auto d = v.delegate.lock())
            d->hotDotSlideViewDidClick(v, post);
    });
    view->homeScrollView->onPageChange = pf::weakBind(view, [](HotDotSlideView& v, int current, int total) {
        v.page->setCurrentPage(current);
        if (auto d = v.delegate.lock())
            d->hotDotSlideViewCurrentPage(v, current, total);
    });
    return view;
}

std::string HotDotSlideView::archivePath() { return pf::Home::documentPath("lantern.txt"); }

void HotDotSlideView::layoutSubviews()
{
    // Painting changes this view's frame and the table's header, which lays out again: the
    // first layout paints, later ones leave the carousel where it is.
    if (painted_)
        return;
    painted_ = true;
    manyImageSetup();
}

void HotDotSlideView::refresh()
{
    if (requesting_)
        return;
    requesting_ = true;
    NetRequest().urlStr(ApiUrl::imagePost(), pf::Json{{"s_ulm_kind", pf::Bundle::main().string("app_kind").value_or("")}},
                        // The archive is written even when the tab editor or a new language has
                        // replaced the view meanwhile: the next list paints from it.
                        pf::keepBind(self<HotDotSlideView>(), [](HotDotSlideView& v, const pf::Json& reply) {
                            v.requesting_ = false;
                            if (pf::json::intValue(reply, "ret") == 0)
                                return;
                            ArchiverAndUnarchiver().archiverPath(archivePath(), reply, kArchiveKey);
                            v.painted_ = true;
                            v.manyImageSetup();
                        }));
}

void HotDotSlideView::manyImageSetup()
{
    auto stored = pf::KeyedArchive::unarchiveJson(archivePath(), kArchiveKey);
    const pf::Json* list = stored ? pf::json::find(*stored, "list") : nullptr;
    std::vector<pf::CarouselView::Slide> slides;
    const double width = homeScrollView->bounds().size.width;
    if (list && list->is_array()) {
        for (const pf::Json& entry : *list) {
            // An entry without a topic id has nothing to open: no slide for it. Any id is kept
            // as it came, a null one and the text "null" too.
            const pf::Json* postId = pf::json::find(entry, "post_id");
            if (!postId)
                continue;
            // A missing or null address is none; a text is the address, whatever it reads.
            pf::Json record = {{"post_id", *postId}, {"url", pf::json::text(entry, "url").value_or("")}};
            slides.push_back({ApiUrl::getImageUrlStrFromID(pf::json::intValue(entry, "img_id"), long(width * 2)),
                              RecordText::value(entry, "subject").value_or(""), pf::Image::named("频道默认图片.png"),
                              std::move(record)});
        }
    }
    if (slides.empty())
        return;
    const int n = int(slides.size());
    homeScrollView->setSlides(std::move(slides));
    setFrame(homeScrollView->frame());
    if (auto table = delegateTab.lock())
        table->setTableHeaderView(self<HotDotSlideView>());
    const pf::Rect b = bounds();
    page->setFrame({b.size.width - (n * 12 + 12), b.size.height - 27, double(n * 12), 20});
    page->setNumberOfPages(n);
    page->setCurrentPage(homeScrollView->currentPage());
}
