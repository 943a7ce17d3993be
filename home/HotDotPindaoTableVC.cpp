/*
 * Builds the hot-spot list, which asks the hot-spot address for fifteen topics a page. Once the
 * view loads it puts a table-wide slide header over the table, has that header ask the server
 * again on each appearance, and opens a slide's topic when the slide is tapped.
 */
#include "home/HotDotPindaoTableVC.h"

#include "core/ApiUrl.h"
#include "platform/ui/TableView.h"
#include "reading/QNPostJumpTool.h"

std::shared_ptr<HotDotPindaoTableVC> HotDotPindaoTableVC::create()
{
    return std::shared_ptr<HotDotPindaoTableVC>(new HotDotPindaoTableVC());
}

std::string HotDotPindaoTableVC::actionPath() const { return ApiUrl::hotDotInHotDotUrlStr(); }

std::string HotDotPindaoTableVC::urlCacherStr() const { return actionPath() + "#ulm_kind:" + appKind(); }

pf::Json HotDotPindaoTableVC::parameters() const
{
    return {{"ulm_kind", appKind()}, {"index", pageBegin(rowsHeld())}, {"size", "15"},
            {"need_img", "yes"},     {"need_imgs", "yes"},              {"need_whs", "yes"}};
}

void HotDotPindaoTableVC::viewDidLoad()
{
    HomeTopicListVC::viewDidLoad();
    auto table = tableView();
    // The header starts 0 high; it grows only once it has slides to paint.
    slideView = HotDotSlideView::create({0, 0, table->bounds().size.width, 0});
    // delegateTab lets the header set itself as the table header again after its height changes.
    slideView->delegate = weakSelf<HotDotSlideViewDelegate>();
    slideView->delegateTab = table;
    table->setTableHeaderView(slideView);
}

void HotDotPindaoTableVC::viewWillAppear(bool animated)
{
    HomeTopicListVC::viewWillAppear(animated);
    if (slideView)
        slideView->refresh();
}

void HotDotPindaoTableVC::prepareTopic(Post& post) const
{
    // The default rows name the channel where they name the author.
    if (!sarvoStyle())
        post.userName = post.pindaoName;
}

void HotDotPindaoTableVC::hotDotSlideViewDidClick(HotDotSlideView&, const Post& post)
{
    // Page 0 and no extra arguments; a slide without an address passes an empty one.
    QNPostJumpTool::intoPage(post.postId, 0, {}, self<pf::ViewController>(), post.postUrl.value_or(""));
}
