#pragma once

#include <memory>

namespace pf {
class SlideSegmentController;
}

// Registers the screens and actions of this subsystem with Screens (start-up and tests).
void installSocialScreens();

// The chat container "聊天": the conversation list "私信", the contacts page "通讯录" and people
// nearby "附近的人", with the user search behind its right bar button. The own-profile tab
// pushes it (action "pushChatContainer"), the bridge's "/friends" route presents it.
std::shared_ptr<pf::SlideSegmentController> makeChatContainer();
