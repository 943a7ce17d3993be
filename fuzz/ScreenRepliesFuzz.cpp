// The screens that read their replies themselves, each opened with every request answered by
// the input: the channel page, its fans, friends and friend requests, messages, the card, the
// personal pages and the searches; the lists on the paged-list base (the home lists, the
// likers, visitors, feeds, favourites and conversations), the topic page, the photo wall, the
// community tab and the channel lists, people nearby, and the screenshot comment's reply. The
// first byte picks the screen; whatever the reply holds, the screen takes it and draws its rows.
//
// The first byte also picks whether the screen stays until its replies are handled or is popped
// or dismissed first (pf::fuzz::Stage): a reply must take its steps, or find its screen gone,
// safely either way.
//
// The replies come straight from the request layer's reply source (pf::fuzz::answerRequestsWith).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/ApiUrl.h"
#include "core/NetRequest.h"
#include "core/QNVRefreshTableVC.h"
#include "core/RefreshFooterView.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"
#include "web/QNVSuperCSReplyView.h"

namespace {

// Each screen with the one id it is opened for (none: nullptr).
const std::pair<const char*, const ScreenKey<std::string>*> kScreens[] = {
    {"PindaoIndexViewController", &keys::pindaoId}, {"PindaoFansViewController", &keys::pindaoId},
    {"FriendViewController", nullptr},              {"FriendReqsViewController", nullptr},
    {"MyMsgViewController", nullptr},               {"MyCardViewController", nullptr},
    {"PersonageCardTableVC", &keys::userId},        {"PersonageTopicTableVC", &keys::userId},
    {"PersonageDynamicTableVC", &keys::userId},     {"PersonageFocusTableVC", &keys::userId},
    {"PersonageVisitorTableVC", &keys::userId},     {"PersonageSlideVC", &keys::userId},
    {"SearchTableViewController", nullptr},         {"SearchUserViewController", nullptr},
    // Later additions: a seed's first byte keeps naming the screen it was made for.
    {"PostViewController", &keys::postId},          {"PraisePersonTableVC", &keys::postId},
    {"QNWaterfallVC", &keys::pindaoId},             {"PlateTableViewController", nullptr},
    {"ShequPindaoKindVC", nullptr},                 {"ShequPindaoTableVC", nullptr},
    {"NearHotPindaoTableVC", nullptr},              {"SelectedPindaoTVC", nullptr},
    {"CreatePindaoTableVC", nullptr},               {"NearbyUsersViewController", nullptr},
    {"MyMsgTableVC", nullptr},                      {"RecentlyVisitTableVC", &keys::postId},
    {"QNVMyFeedTableVC", &keys::anyFeedStr},        {"MyCollectionTableVC", nullptr},
    {"HotNewInteractionTableVC", nullptr},          {"HotGeneralPindaoTableVC", &keys::pindaoId},
    {"HotPhotoPindaoTableVC", nullptr},             {"HotActivityPindaoTableVC2", nullptr},
    {"QNVSuperCSReplyView", nullptr},  // not a screen: the comment's reply is read directly
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t choice = input.byte();
    const auto& [name, key] = kScreens[choice % std::size(kScreens)];
    const auto leave = pf::fuzz::Stage::leaveFor(choice, std::size(kScreens));
    pf::fuzz::answerRequestsWith(std::string(input.rest()));
    pf::fuzz::installScreens();

    if (std::string(name) == "QNVSuperCSReplyView") {
        auto panel = QNVSuperCSReplyView::create();
        panel->replyPost("好", "101");
        // Leaving, the panel goes with its screen before the reply comes.
        if (leave != pf::fuzz::Stage::Leave::Stays)
            panel.reset();
        pf::fuzz::settleRequests();
        panel.reset();
        pf::fuzz::resetProcess();
        return 0;
    }
    ScreenArgs args;
    if (key)
        args.set(*key, std::string("101"));
    auto screen = Screens::make(name, args);
    if (leave != pf::fuzz::Stage::Leave::Stays) {
        {
            // Opened as the client opens it, then gone before anything it asked is answered.
            pf::fuzz::Stage stage(leave);
            stage.show(screen);
            stage.leave();
            screen.reset();
            pf::fuzz::settleRequests();
        }
        pf::fuzz::settleRequests();
        pf::fuzz::resetProcess();
        return 0;
    }
    screen->view()->setFrame({0, 0, 320, 568});
    screen->viewWillAppear(false);
    screen->viewDidAppear(false);
    pf::fuzz::settleRequests();
    // Then it lays out and draws its rows; a paged list asks its next page as well, answered
    // the same way, and its footer goes back to idle a moment later.
    screen->view()->layoutIfNeeded();
    if (auto list = std::dynamic_pointer_cast<QNVRefreshTableVC>(screen); list && list->footer) {
        list->footer->beginRefreshing();
        pf::fuzz::settleRequests();
        pf::RunLoop::main().advance(0.5);
        pf::fuzz::settleRequests();
        screen->view()->layoutIfNeeded();
    }
    screen->viewWillDisappear(false);
    screen->viewDidDisappear(false);
    screen.reset();
    pf::fuzz::settleRequests();
    pf::fuzz::resetProcess();
    return 0;
}
