#include "writing/WritingScreens.h"

#include "core/Screens.h"
#include "core/YTLocalizable.h"
#include "platform/foundation/Json.h"
#include "writing/NewPostViewController.h"
#include "writing/ReplyBoxView.h"
#include "writing/SelectLocationTVC.h"
#include "writing/SubReplyViewController.h"

namespace {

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
    // The topic page hears the reply's outcome itself.
    box->replyDelegate = std::dynamic_pointer_cast<ReplyBoxViewDelegate>(page);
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
