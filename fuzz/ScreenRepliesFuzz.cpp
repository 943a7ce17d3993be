// The screens that read their replies themselves, each opened against a server that answers
// every request with the input: the channel page, its fans, friends and friend requests,
// messages, the card, the personal pages and the searches. The first byte picks the screen;
// whatever the reply holds, the screen takes it and draws its rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/ApiUrl.h"
#include "core/ScreenKeys.h"
#include "core/Screens.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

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
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const auto& [name, key] = kScreens[input.byte() % std::size(kScreens)];
    pf::fuzz::setReply(std::string(input.rest()));
    pf::fuzz::installScreens();
    ApiUrl::setServerRoot(pf::fuzz::replyServer());

    ScreenArgs args;
    if (key)
        args.set(*key, std::string("101"));
    auto screen = Screens::make(name, args);
    screen->view()->setFrame({0, 0, 320, 568});
    screen->viewWillAppear(false);
    screen->viewDidAppear(false);
    // Its requests come back (or fail) within the wait; then it lays out and draws its rows.
    pf::RunLoop::main().runUntil([] { return pf::HttpClient::shared().activeCount() == 0; }, 5);
    pf::RunLoop::main().runUntilIdle();
    screen->view()->layoutIfNeeded();
    screen->viewWillDisappear(false);
    screen->viewDidDisappear(false);
    screen.reset();
    pf::ProcessState::resetAll();
    return 0;
}
