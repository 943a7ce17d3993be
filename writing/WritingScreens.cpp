/*
 * Registers the writing screens with Screens under their names, each maker reading its settings
 * from the screen arguments, and registers the showReplyBoxView action. The action looks for the
 * page's ReplyBoxView among its subviews, or creates one at the bottom. It then points the box at
 * the page and the post, adds it to the page's view and focuses its text input.
 */
#include "writing/WritingScreens.h"

#include "core/ScreenKeys.h"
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
    // No page: the action reports false and shows nothing.
    if (!page)
        return false;
    auto host = page->view();
    std::shared_ptr<ReplyBoxView> box;
    // Only direct subviews are searched; the first ReplyBoxView found is reused, so repeated calls
    // do not stack boxes.
    for (const auto& sub : host->subviews())
        if ((box = std::dynamic_pointer_cast<ReplyBoxView>(sub)))
            break;
    if (!box)
        box = ReplyBoxView::create({0, host->bounds().size.height - ReplyBoxView::kHeight, host->bounds().size.width,
                                    ReplyBoxView::kHeight});
    box->postId = args.get(keys::postId);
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
        if (auto pindao = args.get(keys::selectedPindao))
            screen->setSelectedPindao(pindao);
        return screen;
    });
    Screens::add("SelectLocationTVC", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto picker = SelectLocationTVC::create();
        // Set only when passed, so otherwise the picker keeps its empty default.
        if (args.has(keys::selectedLocation))
            picker->selectedLocation = args.get(keys::selectedLocation);
        // Stored as a weak pointer; the opener has to keep the delegate alive itself.
        picker->delegate = args.get(keys::selectLocationDelegate);
        return picker;
    });
    Screens::add("SubReplyViewController", [](const ScreenArgs& args) -> std::shared_ptr<pf::ViewController> {
        auto screen = SubReplyViewController::create();
        screen->replyId = args.get(keys::replyId);
        // Handed back unchanged in subReplySuccessWithIndex.
        screen->index = args.get(keys::index);
        screen->delegate = args.get(keys::subReplyDelegate);
        return screen;
    });
    Screens::addAction("showReplyBoxView", showReplyBoxView);
}
