#include "writing/WritingScreens.h"

#include "core/Praise.h"
#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Json.h"
#include "reading/PostViewController.h"
#include "writing/NewPostViewController.h"
#include "writing/ReplyBoxView.h"
#include "writing/SelectLocationTVC.h"
#include "writing/SubReplyViewController.h"

namespace {

// What a topic page does with a reply's outcome when it answers none itself: the replies after
// those it shows come in, and a toast says how it went.
class TopicReplyOutcome : public ReplyBoxViewDelegate {
public:
    explicit TopicReplyOutcome(std::weak_ptr<pf::ViewController> page)
        : page_(std::move(page))
    {
    }
    void finishedReplyWithReplyBoxView(ReplyBoxView&) override
    {
        auto page = page_.lock();
        if (!page)
            return;
        if (auto topic = std::dynamic_pointer_cast<PostViewController>(page))
            topic->requestReplys();
        Praise::hudShowTextOnly(YTLocalizable::localized("回复成功"), page);
    }
    void failedReplyWithReplyBoxView(ReplyBoxView&, const std::string& msg) override
    {
        Praise::hudShowTextOnly(YTLocalizable::localized("回复失败") + ":" + msg, page_.lock());
    }

private:
    std::weak_ptr<pf::ViewController> page_;
};

// The page's reply box: made on the first request and kept among the page's views.
bool showReplyBoxView(const ScreenArgs& args, const std::shared_ptr<pf::ViewController>& page)
{
    if (!page)
        return false;
    auto host = page->view();
    std::shared_ptr<ReplyBoxView> box;
    for (const auto& sub : host->subviews())
        if ((box = std::dynamic_pointer_cast<ReplyBoxView>(sub)))
            break;
    if (!box)
        box = ReplyBoxView::create({0, host->bounds().size.height - ReplyBoxView::kHeight, host->bounds().size.width,
                                    ReplyBoxView::kHeight});
    box->postId = args.text("postId");
    box->delegate = page;
    if (auto own = std::dynamic_pointer_cast<ReplyBoxViewDelegate>(page)) {
        box->replyDelegate = own;
        box->ownedReplyDelegate.reset();
    } else {
        box->ownedReplyDelegate = std::make_shared<TopicReplyOutcome>(page);
        box->replyDelegate = box->ownedReplyDelegate;
    }
    box->setBackgroundColor(pf::Color::rgb255(241, 241, 241));
    host->addSubview(box);
    box->inputTV->becomeFirstResponder();
    return true;
}

}  // namespace

void installWritingScreens()
{
    Screens::add("NewPostViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = NewPostViewController::create();
        // A channel's home page opens it with that channel chosen.
        if (!args.text("pindaoId").empty()) {
            auto pindao = std::make_shared<Pindao>();
            pindao->pindaoId = args.text("pindaoId");
            pindao->name = args.text("pindaoName");
            screen->setSelectedPindao(pindao);
        }
        return screen;
    });
    Screens::add("SelectLocationTVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto picker = SelectLocationTVC::create();
        if (const pf::Json* name = pf::json::find(args.values, "selectedLocation"); name && name->is_string())
            picker->selectedLocation = name->get<std::string>();
        picker->delegate = args.object<std::weak_ptr<SelectLocationDelegate>>("delegate");
        picker->didSelect = args.object<std::function<void(const std::optional<std::string>&)>>("didSelect");
        return picker;
    });
    Screens::add("SubReplyViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = SubReplyViewController::create();
        screen->replyId = pf::json::intValue(args.values, "replyId");
        screen->index = pf::json::intValue(args.values, "index");
        screen->delegate = args.object<std::weak_ptr<SubReplyDelegate>>("delegate");
        return screen;
    });
    Screens::addAction("showReplyBoxView", showReplyBoxView);
}
