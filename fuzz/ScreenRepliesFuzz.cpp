// The screens that read their replies themselves, each opened against a server that answers
// every request with the input: the channel page, its fans, friends and friend requests,
// messages, the card, the personal pages and the searches. The first byte picks the screen;
// whatever the reply holds, the screen takes it and draws its rows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "core/ApiUrl.h"
#include "core/Screens.h"
#include "fuzz/support/FuzzSupport.h"
#include "platform/foundation/Http.h"
#include "platform/foundation/ProcessState.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace {

const std::pair<const char*, const char*> kScreens[] = {
    {"PindaoIndexViewController", "pindaoId"}, {"PindaoFansViewController", "kind_id"},
    {"FriendViewController", ""},              {"FriendReqsViewController", ""},
    {"MyMsgViewController", ""},               {"MyCardViewController", ""},
    {"PersonageCardTableVC", "userId"},        {"PersonageTopicTableVC", "userId"},
    {"PersonageDynamicTableVC", "userId"},     {"PersonageFocusTableVC", "userId"},
    {"PersonageVisitorTableVC", "userId"},     {"PersonageSlideVC", "userId"},
    {"SearchTableViewController", ""},         {"SearchUserViewController", ""},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const auto& [name, key] = kScreens[input.byte() % std::size(kScreens)];
    pf::fuzz::setReply(std::string(input.rest()));
    if (!Screens::isInstalled())
        Screens::installAll();
    ApiUrl::setServerRoot(pf::fuzz::replyServer());

    pf::Json values = pf::Json::object();
    if (*key)
        values[key] = "101";
    auto screen = Screens::make(name, ScreenArgs(values));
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
