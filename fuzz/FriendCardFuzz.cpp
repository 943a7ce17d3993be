// The friend card over a personal page (social/AddFriendView): every request it sends answered
// by the input, the user's information ("flag", the names it shows) and, signed in, the answers
// to adding the user as a friend ("have_no_card", "ret", "msg") and to ending the friendship.
// Whatever the replies hold, the card shows them, alerts or not, and draws.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Rendering.h"
#include "platform/ui/View.h"
#include "social/AddFriendView.h"
#include "users/UserSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pf::fuzz::prepare();
    pf::fuzz::Input input(data, size);
    const std::uint8_t level = input.byte();
    pf::fuzz::answerRequestsWith(std::string(input.rest()));
    pf::fuzz::installScreens();
    (void)UserSession::signIn({{"ret", 1}, {"uid", "10001"}, {"phone", "13900000001"}, {"session_id", "s-1"}});

    auto card = AddFriendView::create({0, 0, 320, 0}, "20002");
    pf::fuzz::settleRequests();
    card->makeFriend(1 + level % 2);
    pf::fuzz::settleRequests();
    card->delFriend();
    pf::fuzz::settleRequests();
    card->layoutIfNeeded();
    (void)pf::renderView(*card, 1);
    card.reset();
    pf::fuzz::settleRequests();
    pf::fuzz::resetProcess();
    return 0;
}
